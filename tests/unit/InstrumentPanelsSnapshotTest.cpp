/*
 * Renders the instrument page off screen and checks the result by counting pixels and comparing
 * colours. The tests that need a live editor run on one fixture: they open an editor, let pending
 * messages run so the layout and theme settle, then take snapshots of the page or of a single
 * slider. One test walks the component tree to find the controls to check, another looks sliders
 * up by parameter ID, and the asset test needs no editor because it only looks up strips and
 * icons. The processor outlives a single test, so settings are reset before each one, and the
 * bodies undo the theme, visibility, parameter and learn changes they make.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/PluginEditor.h"
#include "editor/YEV_GUI_V2.h"
#include "editor/YEV_Slider.h"
#include "editor/controls/YEV_FilmStripKnob.h"
#include "editor/controls/YEV_FilterModeKnob.h"
#include "editor/controls/YEV_PadAssignDraggable.h"
#include "editor/panels/YEV_ControlPanel.h"
#include "editor/panels/YEV_FilterAPanel.h"
#include "editor/panels/YEV_FilterBPanel.h"
#include "editor/panels/YEV_FilterSectionPanel.h"
#include "editor/panels/YEV_LevelMeter.h"
#include "editor/panels/YEV_ModOscillatorPanel.h"
#include "editor/panels/YEV_NoisePanel.h"
#include "editor/panels/YEV_OscillatorABPanel.h"
#include "editor/panels/YEV_OscillatorPanel.h"
#include "editor/panels/YEV_VolumeKnob.h"
#include "gui/bv_MidiMappable_GUI_Base.h"
#include "processor/StateIDs.h"
#include "support/AssetTables.h"
#include "support/EditorFixture.h"
#include "support/PageAreas.h"
#include "support/ProcessorFixture.h"
#include "support/SharedProcessorSuite.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"

using namespace yev::test;

namespace
{
// Static helpers around the suite's processor. The two that return component lists hand out raw
// pointers into the open editor, so use them only while that editor exists.
class PanelPictures : public yev::test::SharedProcessorSuite
{
protected:
    void SetUp() override
    {
        // Both settings stores are reset here because a theme or option changed by an earlier test
        // would otherwise show up in the next test's pictures.
        processor().getUserSettings().setDefaults();
        processor().getInstanceSettings().setDefaults();
    }

    static void setTheme (int theme)
    {
        // Theme 0 is the dark one and 1 the light one. The property is written straight into the
        // settings tree without an undo manager. The message flush afterwards gives listeners that
        // react asynchronously time to run, so a snapshot taken right after this call shows the
        // new colours.
        processor().getUserSettings().getTree().setProperty (StateIDs::lightMode, theme, nullptr);
        flushMessages (100);
    }

    /** The page's panels of the oscillator, mixer, filter, control and arpeggiator sections. */
    static std::vector<juce::Component*> sections (YEV_GUI_V2& page)
    {
        return { &page.oscillatorPanel, &page.mixerPanel, &page.filterSectionPanel, &page.controlPanel, &page.arpPanel };
    }

    /** Every visible control that a panel of these sections places. */
    static std::vector<juce::Component*> controlsOf (juce::Component& panel)
    {
        std::vector<juce::Component*> found;

        for (auto* child : panel.getChildren())
        {
            // A hidden child is skipped together with everything below it, since hiding it again
            // could not change the picture.
            if (! child->isVisible())
                continue;

            // A nested panel is not a control itself: it is replaced by the controls found inside
            // it. With a panel holding a knob and a sub-panel of two buttons, the result is three
            // controls.
            if (dynamic_cast<YEV_GUIBase*> (child) != nullptr)
            {
                const auto inner = controlsOf (*child);
                found.insert (found.end(), inner.begin(), inner.end());
            }
            else if (typeid (*child) != typeid (juce::Component)) // placeholders draw nothing
            {
                // The exact type comparison drops only bare juce::Component objects. Any subclass
                // passes, so a new control class is picked up without a change here.
                found.push_back (child);
            }
        }

        return found;
    }

};
} // namespace

TEST_F (PanelPictures, BothThemesAtTwoScales)
{
    OpenEditor open (processor());
    auto& page = open.editor().getPanel().getPage();
    flushMessages (100);

    // Two themes at two scales give four pictures, and two ground points in each give eight
    // contrast checks.
    for (const int theme : { 0, 1 })
    {
        setTheme (theme);

        for (const float scale : { 0.5f, 1.0f })
        {
            const auto snapshot = takeSnapshot (page, scale);
            EXPECT_FALSE (snapshot.isBlank());
            EXPECT_GT (snapshot.countDistinctColours (64), 16);
            // The scale is written with one decimal, so the names end in 0.5 and 1.0 and the two
            // sizes do not overwrite each other.
            snapshot.save ("panels", "page_scale" + juce::String (scale, 1), themeName (theme));

            // The noise and Mod Osc titles keep their fixed light grey in both
            // themes, so the ground under them is dark in both (points inside
            // the titles' rectangles, left of their glyphs).
            for (const auto& p : { juce::Point<int> (51, 343), juce::Point<int> (763, 343) })
            {
                // The same page points serve both scales. The difference is signed, so a ground
                // brighter than the title fails as well: for a title brightness of 0.8 the ground
                // must stay below 0.35.
                const auto ground = snapshot.colourAt (p);
                EXPECT_GT (juce::Colour (YEV_ModOscillatorPanel::titleColour).getPerceivedBrightness()
                               - ground.getPerceivedBrightness(),
                           0.45f)
                    << p.toString() << " " << toHex (ground) << " " << themeName (theme);
            }
        }

        // The Osc A display has no fill in the dark theme, a tint of the text
        // colour in the light one; the Filter A outline likewise.
        EXPECT_EQ (page.oscillatorPanel.oscA.getWaveform().getBackgroundColour().getARGB(),
                   theme == 0 ? 0x00000000u : 0x33383C3Fu);
        // The top byte is alpha. Both light colours share the RGB value 383C3F, with 0x33 (51 of
        // 255, 20 %) for the display and 0x4C (76 of 255, about 30 %) for this outline. In the
        // dark theme both must be fully transparent.
        EXPECT_EQ (page.filterSectionPanel.filterA.getOutlineColour().getARGB(), theme == 0 ? 0x00000000u : 0x4C383C3Fu);
    }

    setTheme (0);
}

// Hiding a control changes the picture inside its own rectangle and nowhere
// else: every control draws, and draws only where the layout puts it.
TEST_F (PanelPictures, EachControlDrawsOnlyInsideItsRectangle)
{
    OpenEditor open (processor());
    auto& page = open.editor().getPanel().getPage();
    flushMessages (100);

    // The first view click of Filter A shows its button pressed until it
    // has been painted once.
    auto& viewButton = page.filterSectionPanel.filterA.getViewButton();
    // The order matters: wait for the click to arrive, paint once at a small scale just to trigger
    // the release, then wait for the button to come up. If the reference were taken earlier, it
    // would hold the pressed button and later pictures would not, which would count as a change
    // outside the other controls.
    ASSERT_TRUE (runMessagesUntil ([&] { return viewButton.getToggleState(); }));
    takeSnapshot (page, 0.25f);
    ASSERT_TRUE (runMessagesUntil ([&] { return ! viewButton.isDown(); }));

    const auto reference = takeSnapshot (page, 1.0f).getImage();
    int checked = 0;

    for (auto* section : sections (page))
        for (auto* control : controlsOf (*section))
        {
            // At scale 1.0 page coordinates equal image pixels, so this rectangle can be tested
            // against pixel positions directly. The extra pixel on each side allows for soft
            // edges: 40 x 30 at (10, 20) becomes 42 x 32 at (9, 19).
            const auto area = page.getLocalArea (control, control->getLocalBounds()).expanded (1);
            control->setVisible (false);
            const auto hidden = takeSnapshot (page, 1.0f).getImage();
            // Shown again before the next control is hidden, so that each picture differs from the
            // reference by one control only.
            control->setVisible (true);

            int inside = 0, outside = 0;
            juce::Point<int> firstOutside;

            for (int y = 0; y < reference.getHeight(); ++y)
                for (int x = 0; x < reference.getWidth(); ++x)
                    if (reference.getPixelAt (x, y) != hidden.getPixelAt (x, y))
                    {
                        // The scan runs row by row, so the point kept for the failure message is
                        // the topmost stray pixel, and the leftmost within that row.
                        if (area.contains (x, y))
                            ++inside;
                        else if (outside++ == 0)
                            firstOutside = { x, y };
                    }

            const auto what = control->getName() + " (" + typeid (*control).name() + ") at " + area.toString();
            EXPECT_GT (inside, 0) << what;
            EXPECT_EQ (outside, 0) << what << ", first at " << firstOutside.toString();
            ++checked;
        }

    // Without this, an empty control list would let the test pass having compared nothing.
    EXPECT_GT (checked, 0);
}

//==============================================================================
// The strips and icons that the oscillator, filter and control sections name
// in their tables exist in both themes, with the frames their controls cut.
TEST (InstrumentPanelAssets, EveryStripAndIconOfTheSectionTablesExistsInBothThemes)
{
    // Most frame counts come from the control classes' own constants, so changing a constant also
    // changes what the artwork must provide.
    std::vector<StripGeometry> strips {
        { YEV_NoisePanel::typeStrip, 104, 80, YEV_NoisePanel::typeFrames },
        { YEV_FilterSectionPanel::routingStrip, 112, 80, 3 },
        { YEV_VolumeKnob::leftStrip, 24, 88, YEV_LevelMeter::numFrames },
        { YEV_VolumeKnob::rightStrip, 24, 88, YEV_LevelMeter::numFrames },
        { YEV_FilterModeKnob::stripName, 72, 40, YEV_FilterModeKnob::numFrames },
    };

    // Rows are read from the panel's table, so a knob added there is checked automatically, with
    // the same geometry as the others.
    for (const auto& row : YEV_ControlPanel::knobRows)
        strips.push_back ({ row.strip, 104, 80, YEV_FilmStripKnob::numFrames });

    juce::StringArray icons { YEV_OscillatorABPanel::syncOnIcon,          YEV_OscillatorABPanel::syncOffIcon,
                              YEV_ModOscillatorPanel::retriggerOnIcon,    YEV_ModOscillatorPanel::retriggerOffIcon,
                              YEV_OscillatorPanel::managerIcon,           YEV_FilterSectionPanel::managerIcon,
                              YEV_FilterSectionPanel::vcaOnIcon,          YEV_FilterSectionPanel::vcaOffIcon,
                              YEV_FilterSectionPanel::gainStageOnIcon,    YEV_FilterSectionPanel::gainStageOffIcon };

    for (const int slot : { 13, 14, 15, 16 })
        icons.add (YEV_PadAssignDraggable::iconNameForSlot (slot));

    for (const auto& row : YEV_FilterAPanel::buttonRows)
        icons.addArray ({ row.onIcon, row.offIcon });

    for (const auto& row : YEV_FilterBPanel::buttonRows)
        icons.addArray ({ row.onIcon, row.offIcon });

    for (const auto& strip : strips)
        EXPECT_TRUE (isThemedStrip (strip));

    for (const auto& icon : icons)
        EXPECT_TRUE (isThemedIcon (icon));
}

//==============================================================================
// One bound slider of every panel class: its tip shows the parameter's value
// text, and while MIDI learn is on it draws the learn box.
TEST_F (PanelPictures, ASliderOfEachPanelShowsItsValueTipAndTheLearnBox)
{
    struct Sample
    {
        // Used only to label failures; the lookup relies on the other two fields.
        const char* panel;
        std::function<juce::Component& (YEV_GUI_V2&)> root;
        const char* parameterID;
    };

    // The explicit return type is needed: with a deduced one the lambda would return the panel by
    // value, and JUCE components cannot be copied.
    const std::vector<Sample> samples {
        { "YEV_OscillatorABPanel", [] (YEV_GUI_V2& p) -> juce::Component& { return p.oscillatorPanel.oscA; }, "Osc A Shape Mod" },
        { "YEV_ModOscillatorPanel", [] (YEV_GUI_V2& p) -> juce::Component& { return p.oscillatorPanel.modOsc; }, "Mod Osc Fine Tune" },
        { "YEV_NoisePanel", [] (YEV_GUI_V2& p) -> juce::Component& { return p.oscillatorPanel.noise; }, "Noise Osc Rate" },
        { "YEV_OscillatorPanel", [] (YEV_GUI_V2& p) -> juce::Component& { return p.oscillatorPanel; }, "Osc Pad X" },
        { "YEV_MixerPanel", [] (YEV_GUI_V2& p) -> juce::Component& { return p.mixerPanel; }, "Osc B Gain" },
        { "YEV_ControlPanel", [] (YEV_GUI_V2& p) -> juce::Component& { return p.controlPanel; }, "Pitch Bend Range" },
        { "YEV_FilterSectionPanel", [] (YEV_GUI_V2& p) -> juce::Component& { return p.filterSectionPanel; }, "Filter Pad Y" },
        { "YEV_FilterAPanel", [] (YEV_GUI_V2& p) -> juce::Component& { return p.filterSectionPanel.filterA; }, "Filter A Frequency 1" },
        { "YEV_FilterBPanel", [] (YEV_GUI_V2& p) -> juce::Component& { return p.filterSectionPanel.filterB; }, "Filter B Resonance" },
        { "YEV_ArpPanel", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel; }, "Arp Swing" },
        { "YEV_ColourPanel", [] (YEV_GUI_V2& p) -> juce::Component& { return p.colourPanel; }, "Colour Mix" },
        { "YEV_TimePanel", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel; }, "Time Level" },
        { "YEV_SpacePanel", [] (YEV_GUI_V2& p) -> juce::Component& { return p.spacePanel; }, "Space Swirl Depth" },
    };

    OpenEditor open (processor());
    auto& page = open.editor().getPanel().getPage();
    auto& state = processor().getParameters().getValueTreeState();
    auto& learn = processor().getMidiCCManager();
    flushMessages (100);

    for (const auto& sample : samples)
    {
        SCOPED_TRACE (sample.panel);
        auto* found = findVisible<YEV_Slider> (sample.root (page), sample.parameterID);
        // A missing slider ends the whole test, not just this sample, so the samples after it go
        // unchecked.
        ASSERT_NE (found, nullptr) << sample.parameterID;
        auto& slider = *found;
        auto* parameter = state.getParameter (sample.parameterID);
        ASSERT_NE (parameter, nullptr);

        // The tip is the parameter's value text with its unit, and follows it.
        EXPECT_EQ (slider.parameter, parameter);
        for (const float value : { 0.25f, 0.75f })
        {
            // The value is normalised to 0..1. The expected text is built from the value read
            // back, because a stepped parameter may settle on a neighbouring step. A text of
            // "50.0" with the label "%" would have to give "50.0%".
            parameter->setValueNotifyingHost (value);
            EXPECT_EQ (slider.getTooltipText(), parameter->getText (parameter->getValue(), 6) + parameter->getLabel());
        }
        // Puts the default back so that 0.75 does not stay behind in the processor.
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

        const auto notLearning = takeSnapshot (slider);
        // The target is cleared before learning starts, so the slider is pictured without a target
        // set by an earlier step.
        learn.setLearnTarget ({});
        learn.setLearning (true);
        const auto learning = takeSnapshot (slider);
        // Learning must be off again before the next sample, whose baseline picture would
        // otherwise already contain the box.
        learn.setLearning (false);

        const auto white = juce::Colour (brenvo::gui::MidiMappable_GUI_Base::textColour);
        // A slider may already draw pixels close to this colour, so the test asks for more of them
        // than in the baseline rather than for any at all.
        EXPECT_GT (learning.countColour (slider.getLocalBounds(), white, 48),
                   notLearning.countColour (slider.getLocalBounds(), white, 48));
    }
}
