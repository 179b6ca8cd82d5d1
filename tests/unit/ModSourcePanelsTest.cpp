/*
 * Checks the envelope, LFO and noise LFO panels of the editor against the processor behind them.
 * Input goes in as clicks, parameter values or properties of the instance settings tree, and comes
 * out as visible sources, slider steps, fill paths, page rectangles and pixels. ViewSwitch clicks
 * a lone switch on a small page, while the ModSourcePanels tests open a whole editor, except the
 * one that only loads images. The view settings and the line shape belong to the processor and not
 * to an editor, so they are put back when a test ends.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "editor/ThemeAssets.h"
#include "editor/YEV_GUI_V2.h"
#include "modulation/LineGenerator.h"
#include "modulation/Modulators.h"
#include "processor/StateIDs.h"
#include "support/ControlsFixture.h"
#include "support/EditorFixture.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
/** The positions a slider offers: its step count while stepped, 0 while
    continuous. */
int stepsOf (YEV_Slider& slider)
{
    // Both ends of the normalised range count as positions, hence the + 1: an interval of 1/22
    // gives 22 + 1 = 23. Rounding matters because the quotient may fall just short of a whole
    // number, and a plain cast would then lose a step.
    return slider.isStepped() ? (int) std::lround (1.0 / slider.getStepRange().interval) + 1 : 0;
}

/** The label a text slider draws. */
juce::String labelOf (YEV_TextSlider& slider)
{
    // A slider with another look-and-feel gives a null pointer here and so an empty label, which
    // fails the caller's text comparison instead of crashing the test.
    auto* lf = dynamic_cast<YEV_TextSlider::LF*> (&slider.getSlider().getLookAndFeel());
    return lf != nullptr ? lf->labelText : juce::String();
}

/** A view switch 150 wide, so its thirds fall on whole units. */
struct SwitchPage : juce::Component
{
    // Only the settings tree is used: the switch reads and writes its view under the
    // currentLfoView key, and the other two arguments stay unnamed.
    SwitchPage (juce::AudioProcessorValueTreeState&, plugin::Parameters&, juce::ValueTree& instanceSettings)
        : viewSwitch (instanceSettings, StateIDs::currentLfoView)
    {
        addAndMakeVisible (viewSwitch);
        // With a width of 150 the views meet at x = 50 and x = 100 in the switch's own
        // coordinates. The 5 units of margin on each side give the page its 160 by 50.
        viewSwitch.setBounds (5, 5, 150, 40);
        setSize (160, 50);
    }

    YEV_ModViewSwitch viewSwitch;
};

class ViewSwitch : public ControlsOnScreen<SwitchPage>
{
protected:
    void TearDown() override
    {
        // The clicks leave their last view in the settings tree, so the key goes back to the first
        // view before the base class takes the page down.
        settings().setProperty (StateIDs::currentLfoView, 0, nullptr);
        ControlsOnScreen<SwitchPage>::TearDown();
    }

    static juce::ValueTree& settings() { return processor().getInstanceSettings().getTree(); }
};

class ModSourcePanels : public ControlsSuite
{
protected:
    void TearDown() override
    {
        // Tests here store other views for both panels. An editor opened later reads these keys as
        // it is built, so a leftover 2 would hide the first envelope or LFO from it.
        settings().setProperty (StateIDs::currentAdsrView, 0, nullptr);
        settings().setProperty (StateIDs::currentLfoView, 0, nullptr);
    }

    static juce::ValueTree& settings() { return processor().getInstanceSettings().getTree(); }

    static YEV_GUI_V2& pageOf (OpenEditor& open) { return open.editor().getPanel().getPage(); }

    // Sets a parameter from the host's side and then runs the waiting messages, so that the editor
    // has caught up before the caller reads a slider or a graph. Without the flush an expectation
    // could still see the state before the change.
    static void setAndSettle (const juce::String& id, float normalised)
    {
        setFromHost (id, normalised);
        flushMessages();
    }
};
} // namespace

TEST_F (ViewSwitch, ThirdsOfTheWidthSelectTheViewsWithoutAnUndoStep)
{
    YEV_REQUIRE_TEST_DISPLAY();

    struct Case
    {
        float x;
        int view;
    };

    // Taken before the first click and compared after the last, so a transaction opened by any of
    // the clicks shows up as a difference.
    const auto transactions = undoTransactions();

    // Each case expects another view than the one before it, so a click that does nothing cannot
    // pass. The values sit on both sides of the borders: 49.5 is still view 0 and 50 is view 1,
    // 99.5 is still view 1 and 100 is view 2.
    for (const auto c : { Case { 100.0f, 2 }, Case { 50.0f, 1 }, Case { 49.5f, 0 }, Case { 99.5f, 1 },
                          Case { 149.0f, 2 }, Case { 0.0f, 0 } })
    {
        host->click (page->viewSwitch, { c.x, 20.0f });
        // The stored property and the switch's own index are checked apart, since either could
        // change without the other.
        EXPECT_EQ ((int) settings().getProperty (StateIDs::currentLfoView), c.view) << c.x;
        EXPECT_EQ (page->viewSwitch.getViewIndex(), c.view) << c.x;
    }

    EXPECT_EQ (undoTransactions(), transactions);

    // Exactly a third and two thirds, whatever the width.
    for (const float w : { 160.0f, 150.0f, 80.0f })
    {
        // A border belongs to the view on its right. At 160 wide the borders are 53.33 and 106.67,
        // which a float cannot hold exactly, so viewAt must not let rounding push them into the
        // view on the left.
        EXPECT_EQ (YEV_ModViewSwitch::viewAt (w / 3.0f, w), 1) << w;
        EXPECT_EQ (YEV_ModViewSwitch::viewAt (2.0f * w / 3.0f, w), 2) << w;
    }
}

TEST_F (ModSourcePanels, TheStoredViewIsTheOnlySourceShown)
{
    // Stored before the editor opens, so this part covers the view read during construction; the
    // changes further down cover the one followed while the editor is open.
    settings().setProperty (StateIDs::currentLfoView, 2, nullptr);
    OpenEditor open (processor());
    auto& lfo = pageOf (open).lfoPanel;

    EXPECT_FALSE (lfo.lfoA.isVisible());
    EXPECT_FALSE (lfo.lfoB.isVisible());
    EXPECT_TRUE (lfo.lfoC.isVisible());
    EXPECT_EQ (lfo.viewSwitch.getViewIndex(), 2);

    // The switch shows the third image: its drawing is that icon's.
    auto& viewSwitch = lfo.viewSwitch;
    // The same size as the two reference drawings below, so the pictures can be compared pixel by
    // pixel.
    viewSwitch.setBounds (0, 0, 160, 40);
    const auto shown = takeSnapshot (viewSwitch);
    // Icon names count from 1 and views from 0, so view 2 is drawn with the icon numbered 3.
    const auto third = drawToSnapshot (160, 40, [] (juce::Graphics& g)
                                       {
                                           getThemedDrawable (0, "switch_abc_3_svg")
                                               ->drawWithin (g, { 0.0f, 0.0f, 160.0f, 40.0f },
                                                             juce::RectanglePlacement::centred, 1.0f);
                                       });
    // The second icon is the counter-check: if the comparison were too coarse to tell two icons
    // apart, the match with the third would prove nothing.
    const auto second = drawToSnapshot (160, 40, [] (juce::Graphics& g)
                                        {
                                            getThemedDrawable (0, "switch_abc_2_svg")
                                                ->drawWithin (g, { 0.0f, 0.0f, 160.0f, 40.0f },
                                                              juce::RectanglePlacement::centred, 1.0f);
                                        });
    ASSERT_FALSE (shown.isBlank());
    int differentFromThird = 0, differentFromSecond = 0;

    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x)
        {
            // Counts the pixels that differ by more than a tolerance of 2, out of 160 x 40 = 6400.
            // The third icon must give 0, the second at least 1.
            differentFromThird += coloursMatch (shown.colourAt (x, y), third.colourAt (x, y), 2) ? 0 : 1;
            differentFromSecond += coloursMatch (shown.colourAt (x, y), second.colourAt (x, y), 2) ? 0 : 1;
        }

    EXPECT_EQ (differentFromThird, 0);
    EXPECT_GT (differentFromSecond, 0);

    // Later changes of the key follow; values that name no view change nothing.
    settings().setProperty (StateIDs::currentLfoView, 1, nullptr);
    // Read straight after the property is set, with no messages run between, so the panel has to
    // follow the tree synchronously.
    EXPECT_EQ (lfo.getVisibleSource(), 1);

    // One index past the last view, one below the first, and a text that is no number. JUCE
    // converts "x" to the integer 0, so a bare cast would jump to the first view; the panel has to
    // tell it from a real 0.
    for (const juce::var& bad : { juce::var (3), juce::var (-1), juce::var ("x") })
    {
        settings().setProperty (StateIDs::currentLfoView, bad, nullptr);
        EXPECT_EQ (lfo.getVisibleSource(), 1) << bad.toString();
        // The panel keeps its last good source while the switch shows no image at all, so the two
        // deliberately disagree until a valid view is stored.
        EXPECT_EQ (lfo.viewSwitch.getShownImage(), nullptr) << bad.toString();
    }

    // A host state read back from XML holds the view as text.
    settings().setProperty (StateIDs::currentLfoView, "0", nullptr);
    EXPECT_EQ (lfo.getVisibleSource(), 0);

    auto& adsr = pageOf (open).adsrPanel;
    EXPECT_EQ (adsr.getVisibleSource(), 0);
    // The envelope panel has a key of its own: the LFO key changed several times above and left
    // this panel at 0.
    settings().setProperty (StateIDs::currentAdsrView, 2, nullptr);
    EXPECT_EQ (adsr.getVisibleSource(), 2);
    EXPECT_FALSE (adsr.envelopeA.isVisible());
}

TEST_F (ModSourcePanels, SyncedKnobsStepThroughTheTableTheEngineReads)
{
    OpenEditor open (processor());
    auto& page = pageOf (open);
    auto& envelope = page.adsrPanel.envelopeA;
    auto& lfo = page.lfoPanel.lfoB;
    auto& noise = page.noiseLfoPanel;

    // Envelope A: times step to the 23 envelope divisions, the level never;
    // the graph handles snap with them.
    for (const bool synced : { true, false })
    {
        // Synced comes first, so the second pass also proves that the steps and the snapping are
        // taken away again and not merely absent at the start.
        setAndSettle ("Env A Sync", synced ? 1.0f : 0.0f);
        const auto steps = synced ? 23 : 0;
        EXPECT_EQ (stepsOf (envelope.attack.getSlider()), steps) << synced;
        EXPECT_EQ (stepsOf (envelope.decay.getSlider()), steps) << synced;
        EXPECT_EQ (stepsOf (envelope.release.getSlider()), steps) << synced;
        EXPECT_EQ (stepsOf (envelope.sustain.getSlider()), 0) << synced;

        for (auto* point : { &envelope.graph.attackPoint, &envelope.graph.decaySustainPoint, &envelope.graph.releasePoint })
            EXPECT_EQ (point->isSnapEnabled(), synced);

        // The other envelopes keep their own state.
        EXPECT_EQ (stepsOf (page.adsrPanel.envelopeB.attack.getSlider()), 0);
    }

    // LFO B's rate: 24 rate divisions as an LFO, 23 time divisions as an envelope.
    struct LfoCase
    {
        float sync, mode;
        int steps;
    };

    // The first three cases change one parameter at a time: Mode alone turns 24 steps into 23,
    // then Sync alone turns them into 0. The last one changes both, passing through synced
    // envelope mode on its way, and must end at 24 again.
    for (const auto c : { LfoCase { 1.0f, 0.0f, 24 }, LfoCase { 1.0f, 1.0f, 23 }, LfoCase { 0.0f, 1.0f, 0 },
                          LfoCase { 1.0f, 0.0f, 24 } })
    {
        setAndSettle ("LFO B Sync", c.sync);
        setAndSettle ("LFO B Mode", c.mode);
        EXPECT_EQ (stepsOf (lfo.rate.getSlider()), c.steps) << c.sync << " " << c.mode;
        EXPECT_EQ (stepsOf (lfo.phase.getSlider()), 0);
    }

    // Noise LFO: S&H rate and slew on the 24 rate divisions, bitcrush never.
    for (const bool synced : { true, false })
    {
        setAndSettle ("Noise LFO Sync", synced ? 1.0f : 0.0f);
        EXPECT_EQ (stepsOf (noise.sampleAndHoldRate.getSlider()), synced ? 24 : 0);
        EXPECT_EQ (stepsOf (noise.slew.getSlider()), synced ? 24 : 0);
        EXPECT_EQ (stepsOf (noise.bitcrush.getSlider()), 0);
    }
}

TEST_F (ModSourcePanels, PolarityOnFillsTheShapeToTheCentreLine)
{
    // Slot 10 is addressed by number here; the getLineGenerator check below confirms that it is
    // the line LFO B's editor shows.
    auto& line = processor().getModulators().getSlot (10).getLine();
    // A ValueTree is a handle to shared data, so only a deep copy is sure to keep the old shape
    // while the line is overwritten.
    const auto savedShape = line.getValueTree().createCopy();

    // A flat line at three quarters of the height.
    juce::ValueTree flat ("LineGenerator");
    // Heights count upwards, so this line lies a quarter of the way down from the top. Filled to
    // the centre line the shape ends at 0.5 of the height, filled to the floor it ends at 1.0,
    // which the cases below tell apart.
    for (const float x : { 0.0f, 1.0f })
        flat.appendChild (juce::ValueTree ("Point", { { "x", x }, { "y", 0.75f }, { "power", 0.0f } }), nullptr);
    line.copyFrom (flat);

    {
        // The editor lives in this inner block only, so it is closed before the polarity and the
        // shape are put back.
        OpenEditor open (processor());
        auto& lfoB = pageOf (open).lfoPanel.lfoB;
        auto& editor = lfoB.lfoGraph.lineEditor;
        EXPECT_TRUE (editor.isTransparent());
        EXPECT_FALSE (editor.isOpaque());
        EXPECT_EQ (editor.getGrid().getColumns(), 16);
        EXPECT_EQ (editor.getLineGenerator(), &line);

        // Y grows downwards in the path, so the bottom of its bounds is the lowest edge of the
        // fill. The lambda fetches the path anew on each call because it changes with the
        // polarity.
        const auto fillBottom = [&editor] { return editor.getRenderer().getFillPath().getBounds().getBottom(); };
        const auto height = (float) editor.getRenderer().getHeight();
        // Keeps the division below meaningful: the tolerance of 0.03 is then at least 3 units, and
        // a renderer that was never laid out stops the test here.
        ASSERT_GT (height, 100.0f);

        struct Case
        {
            float polarity;
            float bottom; // where the fill ends, as a fraction of the height
        };

        // On, off and on again, so that both directions of the change are seen to redraw the fill.
        for (const auto c : { Case { 1.0f, 0.5f }, Case { 0.0f, 1.0f }, Case { 1.0f, 0.5f } })
        {
            setAndSettle ("LFO B Polarity", c.polarity);
            EXPECT_EQ (line.isBipolar(), c.polarity != 0.0f);
            EXPECT_EQ (editor.getRenderer().isBipolar(), c.polarity != 0.0f);
            EXPECT_NEAR (fillBottom() / height, c.bottom, 0.03f) << c.polarity;
        }

        // The other LFOs keep their own polarity.
        EXPECT_FALSE (processor().getModulators().getSlot (9).getLine().isBipolar());
    }

    // The fixture's TearDown resets only the view keys, so what this test changed in the processor
    // is undone here.
    setAndSettle ("LFO B Polarity", 0.0f);
    line.copyFrom (savedShape);
}

TEST_F (ModSourcePanels, TextsAndPlaces)
{
    OpenEditor open (processor());
    auto& page = pageOf (open);
    auto& envelope = page.adsrPanel.envelopeA;
    auto& lfo = page.lfoPanel.lfoA;
    auto& noise = page.noiseLfoPanel;

    // Converts a component's own bounds to page coordinates, whatever panels it is nested in, so
    // they compare directly with the design rectangles.
    const auto onPage = [&page] (juce::Component& c) { return page.getLocalArea (&c, c.getLocalBounds()); };

    struct Case
    {
        juce::String text;
        juce::String shown;
        juce::Rectangle<int> place;
        juce::Rectangle<int> design;
    };

    // Rectangles are x, y, width and height on the page. The last three rows repeat their name as
    // the shown text, so only their place is really tested and the name serves as the failure
    // message.
    const Case cases[] = {
        { "ENV", page.adsrPanel.title.getText(), onPage (page.adsrPanel.title), { 2288, 354, 112, 40 } },
        { "LFO", page.lfoPanel.title.getText(), onPage (page.lfoPanel.title), { 2288, 758, 112, 40 } },
        { "NOISE LFO", noise.title.getText(), onPage (noise.title), { 44, 1012, 272, 40 } },
        { "ATT", labelOf (envelope.attack), onPage (envelope.attack), { 1920, 312, 132, 32 } },
        { "DEC", labelOf (envelope.decay), onPage (envelope.decay), { 2048, 312, 132, 32 } },
        { "SUS", labelOf (envelope.sustain), onPage (envelope.sustain), { 2176, 312, 132, 32 } },
        { "REL", labelOf (envelope.release), onPage (envelope.release), { 2304, 312, 132, 32 } },
        { "A CURVE", envelope.attackCurve.getLabel().getText(), onPage (envelope.attackCurve), { 2448, 64, 120, 120 } },
        { "DR CURVE", envelope.decayReleaseCurve.getLabel().getText(), onPage (envelope.decayReleaseCurve), { 2448, 184, 120, 120 } },
        { "RATE", lfo.rate.getLabel().getText(), onPage (lfo.rate), { 2448, 616, 120, 120 } },
        { "PHASE", lfo.phase.getLabel().getText(), onPage (lfo.phase), { 2448, 496, 120, 120 } },
        { "BITCRUSH", noise.bitcrush.getLabel().getText(), onPage (noise.bitcrush), { 44, 864, 104, 130 } },
        { "S&H RATE", noise.sampleAndHoldRate.getLabel().getText(), onPage (noise.sampleAndHoldRate), { 180, 864, 104, 130 } },
        { "SLEW RATE", noise.slew.getLabel().getText(), onPage (noise.slew), { 316, 864, 104, 130 } },
        { "graph", "graph", onPage (envelope.graph), { 1920, 60, 512, 236 } },
        { "LFO graph", "LFO graph", onPage (lfo.lfoGraph), { 1924, 496, 508, 240 } },
        { "view switch", "view switch", onPage (page.lfoPanel.viewSwitch), { 2400, 756, 160, 40 } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.shown, c.text) << c.text;
        EXPECT_EQ (c.place, c.design) << c.text;
    }

    // The shape picker of each LFO edits its own line.
    ASSERT_NE (lfo.presetPicker, nullptr);
    // Dereferencing the picker relies on the assertion before it, which ends the test if there is
    // none.
    EXPECT_EQ (onPage (*lfo.presetPicker), juce::Rectangle<int> (2040, 432, 272, 32));

    EXPECT_EQ (envelope.syncSwitch.getButtonText(), "Envelope Sync");
    EXPECT_EQ (envelope.loopSwitch.getButtonText(), "Envelope ADS Loop");
    EXPECT_EQ (lfo.syncSwitch.getButtonText(), "LFO Sync");
    EXPECT_EQ (lfo.retriggerSwitch.getButtonText(), "LFO Retrigger");
    EXPECT_EQ (lfo.polaritySwitch.getButtonText(), "LFO Polarity");
    EXPECT_EQ (noise.syncSwitch.getButtonText(), "Noise LFO Sync");
    EXPECT_EQ (noise.retriggerSwitch.getButtonText(), "Noise LFO Retrigger");
}

TEST_F (ModSourcePanels, EveryIconAndFilmStripIsThereInBothThemes)
{
    juce::StringArray icons;
    icons.addArray (YEV_ModViewSwitch::getIconNames());
    icons.addArray (YEV_AdsrModSource::getIconNames());
    icons.addArray (YEV_LfoModSource::getIconNames());
    icons.addArray (YEV_NoiseLfoPanel::getIconNames());
    const auto strips = YEV_NoiseLfoPanel::getImageNames();
    // An empty list would let the image loop below pass without looking at anything.
    ASSERT_EQ (strips.size(), 3);

    for (int theme = 0; theme < 2; ++theme)
    {
        for (const auto& name : icons)
            EXPECT_NE (getThemedDrawable (theme, name), nullptr) << name << " " << themeName (theme);

        // 104 wide, whole frames of 88, one per knob position.
        for (const auto& name : strips)
        {
            const auto image = getThemedImage (theme, name);
            EXPECT_EQ (image.getWidth(), 104) << name << " " << themeName (theme);
            // Frame n starts at y = 88 * n, so a strip that is short or has a partial frame would
            // show a knob cut off or shifted at some positions.
            EXPECT_EQ (image.getHeight(), 88 * YEV_FilmStripKnob::numFrames) << name << " " << themeName (theme);
        }
    }
}
