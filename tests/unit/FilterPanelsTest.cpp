/*
 * Opens the plugin editor on a processor and checks the filter section's panels: where controls
 * sit on the page, which band sliders are visible, and the colours and knob frames drawn. Tests
 * drive the panels through parameters, the instance settings tree, button clicks or direct calls,
 * then read the state back from the panels. Changes made through parameters, settings or clicks
 * are followed by running the message loop, because the panels may only catch up there. The
 * fixture resets the processor and its settings before each test, so no test depends on what
 * another one left behind.
 */
#include <gtest/gtest.h>

#include "gui/bv_ImageDesignScale.h"
#include "editor/PluginEditor.h"
#include "editor/YEV_GUI_V2.h"
#include "editor/panels/YEV_FilterSectionPanel.h"
#include "processor/StateIDs.h"
#include "support/EditorFixture.h"
#include "support/PageAreas.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"
#include "support/SharedProcessorSuite.h"
#include "support/Waiting.h"

using namespace yev::test;

namespace
{
class FilterSection : public yev::test::SharedProcessorSuite
{
protected:
    void SetUp() override
    {
        resetToPlainVoice (processor());
        // The selected band lives in this tree and tests overwrite it. Without the reset, a stored
        // index could break the test that expects band 1 when the editor opens.
        processor().getInstanceSettings().setDefaults();
    }

    static juce::AudioProcessorValueTreeState& state() { return processor().getParameters().getValueTreeState(); }
    static juce::ValueTree& instance() { return processor().getInstanceSettings().getTree(); }

    /** The bands whose three sliders are visible (as a string of band numbers). */
    static juce::String visibleBands (YEV_FilterAPanel& a)
    {
        juce::String bands;

        for (int band = 0; band < YEV_FilterAPanel::numBands; ++band)
        {
            int shown = 0;

            for (int kind = 0; kind < 3; ++kind)
                shown += a.getBandSlider (band, kind).isVisible() ? 1 : 0;

            // Indices are zero-based and the text one-based, so index 3 gives "4". One or two
            // visible sliders give "?", which no expected string contains, so a half-shown band
            // fails instead of passing as hidden.
            if (shown == 3)
                bands << (band + 1);
            else if (shown != 0)
                bands << "?";
        }

        return bands;
    }

};
} // namespace

TEST_F (FilterSection, EveryControlLiesAtItsPageRectangleInBothGainStageLayouts)
{
    OpenEditor open (processor());
    auto& page = open.editor().getPanel().getPage();
    auto& section = page.filterSectionPanel;

    struct Case
    {
        float gainStage;
        juce::Rectangle<int> gain, routing, vca;
    };

    // Gain and routing swap sides with the gain stage, and the VCA control moves with gain: both
    // shift by 176, from 1272 to 1448 and from 1312 to 1488. The third case repeats the first to
    // prove that the layout also switches back.
    for (const auto& c : { Case { 0.0f, { 1272, 388, 120, 120 }, { 1464, 396, 112, 112 }, { 1312, 528, 36, 36 } },
                           Case { 1.0f, { 1448, 388, 120, 120 }, { 1264, 396, 112, 112 }, { 1488, 528, 36, 36 } },
                           Case { 0.0f, { 1272, 388, 120, 120 }, { 1464, 396, 112, 112 }, { 1312, 528, 36, 36 } } })
    {
        ASSERT_TRUE (setPlainValue (state(), "Gain Stage", c.gainStage));
        // The positions below are only meaningful once the panel has taken over the new gain
        // stage.
        ASSERT_TRUE (runMessagesUntil ([&] { return section.isGainPost() == (c.gainStage != 0.0f); }));
        EXPECT_EQ (pageAreaOf (page, section.gain), c.gain) << c.gainStage;
        EXPECT_EQ (pageAreaOf (page, section.routing), c.routing) << c.gainStage;
        EXPECT_EQ (pageAreaOf (page, section.vcaMode), c.vca) << c.gainStage;

        // The layout is fetched anew in each pass, so children are compared with the arrangement
        // now in force. The literal rectangles above do not rely on this table.
        for (auto& [child, area] : section.getLayout())
            EXPECT_EQ (pageAreaOf (page, *child), area) << child->getName() << " " << c.gainStage;
    }

    auto& a = section.filterA;
    EXPECT_EQ (pageAreaOf (page, a.getGraphView()), YEV_FilterAPanel::viewArea);
    EXPECT_EQ (pageAreaOf (page, a.getFaderView()), YEV_FilterAPanel::viewArea);

    // The expected area depends on the kind alone: all bands stack their sliders on the same three
    // rectangles, so only one band can sensibly be visible at a time.
    for (int band = 0; band < YEV_FilterAPanel::numBands; ++band)
        for (int kind = 0; kind < 3; ++kind)
            EXPECT_EQ (pageAreaOf (page, a.getBandSlider (band, kind)), YEV_FilterAPanel::bandSliderAreas[(size_t) kind]);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (pageAreaOf (page, a.getButton (i)), YEV_FilterAPanel::buttonRows[(size_t) i].area) << i;

    for (auto& [child, area] : section.filterB.getLayout())
        EXPECT_EQ (pageAreaOf (page, *child), area) << child->getName();

    EXPECT_FALSE (section.routing.getSlider().midiOverlayEnabled);
    // Band index 3 is the fourth band, and kind 1 is its gain slider.
    EXPECT_EQ (a.getBandSlider (3, 1).getSlider().getName(), "Filter A Gain 4");
}

TEST_F (FilterSection, FilterAShowsTheGraphAndOnlyTheSelectedBandsSliders)
{
    OpenEditor open (processor());
    auto& a = open.editor().getPanel().getPage().filterSectionPanel.filterA;

    // One pass of the message loop performs the view button's first click.
    ASSERT_TRUE (runMessagesUntil ([&] { return a.getViewMode() == 1; }));
    flushMessages();
    EXPECT_TRUE (a.getGraphView().isVisible());
    EXPECT_FALSE (a.getFaderView().isVisible());
    EXPECT_TRUE (a.getViewButton().getToggleState());
    EXPECT_EQ (visibleBands (a), "1");

    struct Step
    {
        const char* what;
        std::function<void()> act;
        int viewMode;
        juce::String bands;
    };

    // The steps build on each other. Index 1, chosen in fader view, shows nothing until the graph
    // returns and then appears as "2"; the out-of-range index 9 must leave that band showing.
    const std::vector<Step> steps {
        { "band 3 selected", [&] { instance().setProperty (StateIDs::selectedFilterABandIndex, 3, nullptr); }, 1, "4" },
        { "fader view", [&] { a.getViewButton().triggerClick(); }, 0, "" },
        { "band change in fader view", [&] { instance().setProperty (StateIDs::selectedFilterABandIndex, 1, nullptr); }, 0, "" },
        { "an unrelated property", [&] { instance().setProperty ("somethingElse", 4, nullptr); }, 0, "" },
        { "graph view again", [&] { a.getViewButton().triggerClick(); }, 1, "2" },
        { "a band out of range", [&] { instance().setProperty (StateIDs::selectedFilterABandIndex, 9, nullptr); }, 1, "2" },
    };

    for (const auto& step : steps)
    {
        step.act();
        ASSERT_TRUE (runMessagesUntil ([&] { return a.getViewMode() == step.viewMode; })) << step.what;
        // Several steps keep the view mode, so the wait above can already be satisfied before the
        // change has been handled. Flushing gives pending messages their turn before visibility is
        // read.
        flushMessages();
        EXPECT_EQ (visibleBands (a), step.bands) << step.what;
        EXPECT_EQ (a.getGraphView().isVisible(), step.viewMode == 1) << step.what;
        EXPECT_EQ (a.getFaderView().isVisible(), step.viewMode == 0) << step.what;
    }
}

TEST_F (FilterSection, AReopenedEditorShowsTheStoredBand)
{
    // Set before the editor exists, so the panel has to read the stored index while opening rather
    // than react to a change.
    instance().setProperty (StateIDs::selectedFilterABandIndex, 2, nullptr);
    OpenEditor open (processor());
    auto& a = open.editor().getPanel().getPage().filterSectionPanel.filterA;
    ASSERT_TRUE (runMessagesUntil ([&] { return a.getViewMode() == 1; }));
    EXPECT_EQ (visibleBands (a), "3");
}

TEST_F (FilterSection, OutlineColoursAndModeKnobFrames)
{
    OpenEditor open (processor());
    auto& section = open.editor().getPanel().getPage().filterSectionPanel;

    section.filterA.themeChanged (0);
    EXPECT_EQ (section.filterA.getOutlineColour().getARGB(), 0x00000000u);
    section.filterA.themeChanged (1);
    EXPECT_EQ (section.filterA.getOutlineColour().getARGB(), 0x4C383C3Fu);

    const auto& lf = section.filterB.getMode().getLookAndFeelForTests();
    // The value scales to the last frame index: 0.5 * 126 = 63. Indices 0 to 126 make 127 frames,
    // stacked vertically, which must fill the film strip's height exactly.
    EXPECT_EQ (lf.frameIndex (1.0f), 126);
    EXPECT_EQ (lf.frameIndex (0.5f), 63);
    EXPECT_EQ (lf.frameIndex (0.0f), 0);
    EXPECT_EQ (lf.frameHeight * 127, brenvo::gui::getDesignBounds (lf.filmStrip).getHeight());
    EXPECT_EQ (lf.frameWidth, 72);
}
