// The whole editor on a real processor, worked through its window as a
// musician does: value tips on hover that follow the value and take typed
// values, tips that show texts for the user or nothing, one undo step per
// click, and the Filter A view switch lighting the view it shows.

#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "editor/YEV_GUI_V2.h"
#include "editor/YEV_Slider.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "support/EditorFixture.h"
#include "support/PageAreas.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"
#include "support/SharedProcessorSuite.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"

using namespace yev::test;

namespace
{
class EditorTipsAndUndo : public SharedProcessorSuite
{
protected:
    void SetUp() override
    {
        resetToPlainVoice (processor());
        processor().getInstanceSettings().setDefaults();
        undoManager().clearUndoHistory();
    }

    static juce::AudioProcessorValueTreeState& state() { return processor().getParameters().getValueTreeState(); }
    static juce::UndoManager& undoManager() { return processor().getParameters().getUndoManager(); }
    static juce::RangedAudioParameter& parameter (const juce::String& id) { return *state().getParameter (id); }

    /** Sets values as a host does, then starts the history afresh. */
    static void startFrom (std::initializer_list<std::pair<const char*, float>> values)
    {
        for (const auto& [id, value] : values)
            setPlainValue (state(), id, value);

        juce::ignoreUnused (state().copyState()); // the tree holds them now
        undoManager().clearUndoHistory();
    }

    /** The editor in its window, with the page's tooltip handler and tip. */
    struct Shown
    {
        ShownEditor shown { processor() };
        WindowHost& host = shown.host();
        YEV_GUI_V2& page = shown.editor().getPanel().getPage();
        YEV_TooltipHandler& handler = page.getTooltipHandler();
        brenvo::gui::TooltipHandler::Tip& tip = handler.getTip();
    };

    static float plain (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    static juce::String valueText (const juce::String& id)
    {
        auto& p = parameter (id);
        return p.getText (p.getValue(), 6) + p.getLabel();
    }

    /** Rests the pointer on the component and lets the hover delay pass. */
    static void hover (WindowHost& host, YEV_TooltipHandler& handler, juce::Component& c)
    {
        host.moveTo (c);

        if (handler.getHoverTimer().isTimerRunning())
        {
            EXPECT_EQ (handler.getHoverTimer().getTimerInterval(), YEV_TooltipHandler::hoverDelayMs);
            handler.getHoverTimer().timerCallback();
        }
    }

    /** Pixels of the switch's accent fill (saturated, unlike its grey ink
        and plate) in its left and right halves. */
    static std::pair<int, int> litPixels (juce::Component& c)
    {
        const auto shot = takeSnapshot (c, 1.0f);
        const auto& image = shot.getImage();
        std::pair<int, int> lit;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto colour = image.getPixelAt (x, y); colour.getAlpha() > 128 && colour.getSaturation() > 0.4f)
                    (x < image.getWidth() / 2 ? lit.first : lit.second) += 1;

        return lit;
    }
};
} // namespace

TEST_F (EditorTipsAndUndo, AKnobsTipAppearsOnHoverFollowsWheelAndUndoAndTakesATypedValue)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Shown editor;
    auto& [shown, host, page, handler, tip] = editor;
    const juce::String id ("Filter B Frequency");

    auto* knob = findVisible<YEV_Slider> (page, id);
    ASSERT_NE (knob, nullptr);

    // Resting on the knob: nothing at first, the tip once the delay passed.
    host.moveTo (*knob);
    EXPECT_FALSE (tip.isVisible());
    ASSERT_TRUE (handler.getHoverTimer().isTimerRunning());
    hover (host, handler, *knob);
    ASSERT_TRUE (tip.isVisible());
    EXPECT_EQ (tip.label.getText(), valueText (id));

    // A wheel step and an undo move the value; the visible tip follows.
    const auto before = valueText (id);
    host.wheel (*knob, WindowHost::centreOf (*knob), 0.25f);
    ASSERT_NE (valueText (id), before);
    EXPECT_TRUE (runMessagesUntil ([&] { return tip.label.getText() == valueText (id); }, 3000));
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (valueText (id), before);
    EXPECT_TRUE (runMessagesUntil ([&] { return tip.label.getText() == before; }, 3000));

    // Travelling from the knob onto the tip keeps it; there the value is typed.
    host.moveTo (*knob, { (float) knob->getWidth() - 1.0f, (float) knob->getHeight() - 1.0f });
    host.moveTo (tip.label);
    ASSERT_TRUE (tip.isVisible());
    EXPECT_FALSE (handler.getLeaveTimer().isTimerRunning());
    host.click (tip.label);
    ASSERT_TRUE (tip.label.isBeingEdited());
    host.pressKey (juce::KeyPress (juce::KeyPress::backspaceKey));
    host.type ("2000");
    host.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (runMessagesUntil ([&] { return ! tip.label.isBeingEdited(); }, 3000));
    EXPECT_NEAR (parameter (id).getValue(), parameter (id).getValueForText ("2000"), 1.0e-6f);
    EXPECT_EQ (tip.label.getText(), valueText (id));

    // Going anywhere else hides it once the grace has passed.
    host.moveTo (page, { 10.0f, 10.0f });
    EXPECT_TRUE (tip.isVisible());
    ASSERT_TRUE (handler.getLeaveTimer().isTimerRunning());
    handler.getLeaveTimer().timerCallback();
    EXPECT_FALSE (tip.isVisible());
}

TEST_F (EditorTipsAndUndo, TipsShowTextsForTheUserOrNothingAndModeNamesItsResponse)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Shown editor;
    auto& [shown, host, page, handler, tip] = editor;

    // Buttons named for the code, not for the user: no tip at all.
    auto& oscillators = page.oscillatorPanel;
    for (auto* button : std::initializer_list<YEV_IconButton*> {
             &oscillators.managerButton, &oscillators.presetPicker.getNextButton(),
             &oscillators.presetPicker.getPreviousButton(), &oscillators.presetPicker.getSaveButton(),
             &oscillators.manager.getCloseButton(), &page.modulationPanel.getModSettingsButton(),
             &page.modulationPanel.getModMatrixButton(), &page.filterSectionPanel.filterA.getViewButton() })
    {
        SCOPED_TRACE (button->getName());
        EXPECT_TRUE (button->getTooltipText().isEmpty());

        if (button->isShowing())
        {
            hover (host, handler, *button);
            EXPECT_FALSE (tip.isVisible());
        }
    }

    // A switch whose tip is a text for the user shows it.
    auto* highPass = findVisible<YEV_DualIconButton> (page, "Band 1 Highpass");
    ASSERT_NE (highPass, nullptr);
    hover (host, handler, *highPass);
    ASSERT_TRUE (tip.isVisible());
    EXPECT_EQ (tip.label.getText(), "Filter A High Pass");

    // Filter B's mode names the responses it blends.
    auto* mode = findVisible<YEV_Slider> (page, "Filter B Mode");
    ASSERT_NE (mode, nullptr);
    setPlainValue (state(), "Filter B Mode", 0.7f);
    host.moveTo (page, { 10.0f, 10.0f });
    handler.hideTip();
    hover (host, handler, *mode);
    ASSERT_TRUE (tip.isVisible());
    EXPECT_EQ (tip.label.getText(), "HP>BP 80%");
}

TEST_F (EditorTipsAndUndo, EachClickOnADifferentSwitchIsItsOwnUndoStep)
{
    YEV_REQUIRE_TEST_DISPLAY();
    startFrom ({ { "Voice Mode", 1.0f }, { "Unison", 0.0f } });
    ShownEditor shown (processor());
    auto& host = shown.host();
    auto& control = shown.editor().getPanel().getPage().controlPanel;
    auto& voiceMode = control.getSelector (0);
    auto& unison = control.getUnison().getButton();

    // Two quick clicks, no time for the state's own timer in between.
    host.click (voiceMode, { 4.0f, (float) voiceMode.getHeight() / 2.0f });
    ASSERT_EQ (plain ("Voice Mode"), 0.0f);
    host.click (unison);
    ASSERT_EQ (plain ("Unison"), 1.0f);

    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (plain ("Unison"), 0.0f);
    EXPECT_EQ (plain ("Voice Mode"), 0.0f) << "the voice mode click is a step of its own";

    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (plain ("Voice Mode"), 1.0f);
    EXPECT_EQ (plain ("Unison"), 0.0f);
}

TEST_F (EditorTipsAndUndo, TheFilterAViewSwitchLightsTheViewItShows)
{
    YEV_REQUIRE_TEST_DISPLAY();
    ShownEditor shown (processor());
    auto& host = shown.host();
    auto& filterA = shown.editor().getPanel().getPage().filterSectionPanel.filterA;
    auto& view = filterA.getViewButton();

    // The graph comes up after the first pass of the message loop.
    ASSERT_TRUE (runMessagesUntil ([&] { return filterA.getViewMode() == 1; }, 3000));

    for (const auto graphShown : { true, false, true })
    {
        SCOPED_TRACE (graphShown ? "graph" : "faders");
        EXPECT_EQ (filterA.getViewMode() == 1, graphShown);
        const auto [left, right] = litPixels (view);
        EXPECT_GT (graphShown ? left : right, 4 * (graphShown ? right : left) + 10)
            << "GRAPH is the left half, PARAM the right: " << left << " / " << right;

        host.click (view);
    }
}
