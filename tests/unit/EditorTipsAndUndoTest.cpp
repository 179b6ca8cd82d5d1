// The whole editor on a real processor, worked through its window as a
// musician does: value tips on hover that follow the value and take typed
// values, tips that show texts for the user or nothing, one undo step per
// click, every icon button's tip in plain words, and the Filter A view
// switch lighting the view it shows.

#include <gtest/gtest.h>

#include <typeinfo>

#include "editor/PluginEditor.h"
#include "editor/YEV_GUI_V2.h"
#include "editor/YEV_Slider.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "processor/StateIDs.h"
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

/** What an icon button says on hover: its own text (the page's tips) or
    the framework's tooltip (header, footer, browser). */
juce::String tipOf (juce::Button& button)
{
    if (auto* own = dynamic_cast<YEV_TooltipClient*> (&button); own != nullptr && own->getTooltipText().isNotEmpty())
        return own->getTooltipText();

    return button.getTooltip();
}

/** Words for the user: no code names ("Mod Matrix Button", "PrevPatch",
    "osc_sync_svg"), no markup. */
bool isPlainWords (const juce::String& text)
{
    if (text.trim().isEmpty() || text.containsAnyOf ("_{}=;"))
        return false;

    for (const auto& word : juce::StringArray::fromTokens (text, " ", {}))
    {
        if (word == "Button" || word == "Component")
            return false;

        for (int i = 1; i < word.length(); ++i)
            if (juce::CharacterFunctions::isLowerCase (word[i - 1]) && juce::CharacterFunctions::isUpperCase (word[i]))
                return false;
    }

    return true;
}

/** Every button that shows an icon instead of a text and takes clicks (a
    badge that does not is no button to the user), anywhere in the editor,
    hidden ones too: the browser, the pad managers, the matrix. */
void collectIconButtons (juce::Component& root, juce::Array<juce::Button*>& found)
{
    for (auto* child : root.getChildren())
    {
        if (dynamic_cast<juce::ScrollBar*> (child) != nullptr)
            continue; // the framework's own arrows

        bool takesClicks = false, childrenTakeClicks = false;
        child->getInterceptsMouseClicks (takesClicks, childrenTakeClicks);

        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && takesClicks)
        {
            const bool showsText = (dynamic_cast<juce::TextButton*> (button) != nullptr
                                    || dynamic_cast<juce::ToggleButton*> (button) != nullptr)
                                   && button->getButtonText().isNotEmpty();

            if (! showsText)
                found.add (button);
        }

        collectIconButtons (*child, found);
    }
}

TEST_F (EditorTipsAndUndo, ATipStaysWhileThePointerRestsOnItAndGoesWhenItLeaves)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Shown editor;
    auto& [shown, host, page, handler, tip] = editor;
    handler.setTimeout (300); // short, so that several time-outs pass below

    auto* knob = findVisible<YEV_Slider> (page, "Filter B Frequency");
    ASSERT_NE (knob, nullptr);
    hover (host, handler, *knob);
    ASSERT_TRUE (tip.isVisible());

    // Over onto the tip, and resting there while the time-out runs out
    // several times: the tip stays, and a click opens its entry.
    host.moveTo (*knob, { (float) knob->getWidth() - 1.0f, (float) knob->getHeight() - 1.0f });
    host.moveTo (tip.label);
    ASSERT_TRUE (runMessagesUntil ([&] { return handler.isTimerRunning(); }, 2000)) << "the time-out started";
    runMessagesUntil ([&] { return ! tip.isVisible(); }, 1500);
    ASSERT_TRUE (tip.isVisible());
    host.click (tip.label);
    EXPECT_TRUE (tip.label.isBeingEdited());
    host.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (runMessagesUntil ([&] { return ! tip.label.isBeingEdited(); }, 3000));

    // Leaving it lets it go.
    host.moveTo (page, { 10.0f, 10.0f });
    EXPECT_TRUE (runMessagesUntil ([&] { return ! tip.isVisible(); }, 3000));
}

TEST_F (EditorTipsAndUndo, EveryIconButtonSaysInPlainWordsWhatItDoes)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Shown editor;
    auto& [shown, host, page, handler, tip] = editor;

    // Open the modulation matrix so its rows' buttons exist too.
    processor().getInstanceSettings().setProperty (StateIDs::isModMatrixVisible, true);
    flushMessages();

    juce::Array<juce::Button*> buttons;
    collectIconButtons (shown.editor(), buttons);
    ASSERT_GT (buttons.size(), 40);

    juce::StringArray wrong;

    for (auto* button : buttons)
        if (! isPlainWords (tipOf (*button)))
            wrong.add (juce::String (typeid (*button).name()) + " \"" + button->getName() + "\" tip \"" + tipOf (*button) + "\"");

    EXPECT_TRUE (wrong.isEmpty()) << wrong.joinIntoString ("\n");

    // The ones the last audit found silent, by what they do.
    auto& header = shown.editor().getPanel().getFrame().getHeader();
    auto& footer = shown.editor().getPanel().getFrame().getFooter();
    auto& oscillators = page.oscillatorPanel;
    auto& picker = oscillators.presetPicker;
    const std::pair<juce::Button*, const char*> named[] {
        { &header.getFavouriteButton(), "Favourite Patch" },
        { &header.getPreviousButton(), "Previous Patch" },
        { &header.getNextButton(), "Next Patch" },
        { &footer.getReferenceToneButton(), "Reference Tone" },
        { &picker.getSaveButton(), "Save Osc Preset" },
        { &picker.getPreviousButton(), "Previous Preset" },
        { &picker.getNextButton(), "Next Preset" },
        { &oscillators.managerButton, "Pad Assignments" },
        { &oscillators.manager.getCloseButton(), "Close Pad Assignments" },
        { &page.modulationPanel.getModSettingsButton(), "Modulation Source Settings" },
        { &page.modulationPanel.getModMatrixButton(), "Modulation Matrix" },
        { &page.filterSectionPanel.filterA.getViewButton(), "Graph or Fader View" },
    };

    for (const auto& [button, text] : named)
        EXPECT_EQ (tipOf (*button), text) << button->getName();

    // A page button's tip shows on hover, as a value tip does.
    handler.hideTip();
    hover (host, handler, oscillators.managerButton);
    ASSERT_TRUE (tip.isVisible());
    EXPECT_EQ (tip.label.getText(), "Pad Assignments");
    host.moveTo (page, { 10.0f, 10.0f });
    handler.hideTip();
    processor().getInstanceSettings().setDefaults();
}

TEST_F (EditorTipsAndUndo, ASwitchShowsItsTipAndModeNamesItsResponse)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Shown editor;
    auto& [shown, host, page, handler, tip] = editor;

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
