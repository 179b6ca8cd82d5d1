/*
 * Tests the oscillator section of the editor: where its controls lie, which knobs a mode shows,
 * and what the waveform display holds, draws and does when clicked. Most tests open the full
 * editor on a processor shared by the suite, set a parameter, run the message loop until the
 * control has followed, and only then compare. The drawing tests count repaints or compare pixels
 * with those of a newly made display. The click test hosts the section alone on a small page and
 * also watches what the host is told.
 */
#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "editor/YEV_GUI_V2.h"
#include "editor/panels/YEV_OscillatorPanel.h"
#include "support/ControlsFixture.h"
#include "support/EditorFixture.h"
#include "support/PageAreas.h"
#include "support/ParameterSetting.h"
#include "support/Waiting.h"

using namespace yev::test;

namespace
{
// One processor with the built data serves the whole suite, so a parameter set by one test would
// reach the next without the reset in SetUp. Each test opens its own editor on it.
class OscillatorSection : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = std::make_unique<ProcessorHarness>();
        ASSERT_TRUE (harness->installBuiltData (juce::File (YEV_BUILD_DATA_DIR)));
    }

    static void TearDownTestSuite() { harness.reset(); }

    void SetUp() override { resetToPlainVoice (processor()); }

    static PluginProcessor& processor() { return harness->processor(); }
    static juce::AudioProcessorValueTreeState& state() { return processor().getParameters().getValueTreeState(); }

    static inline std::unique_ptr<ProcessorHarness> harness;
};
} // namespace

TEST_F (OscillatorSection, EveryControlLiesAtItsPageRectangle)
{
    OpenEditor open (processor());
    auto& page = open.editor().getPanel().getPage();
    auto& section = page.oscillatorPanel;

    for (auto& [child, area] : section.getLayout())
        EXPECT_EQ (pageAreaOf (page, *child), area) << child->getName();

    // Osc A and Osc B: one design, their own rows.
    for (auto* panel : { &section.oscA, &section.oscB })
    {
        const auto areas = panel->pageAreas();
        const auto controls = panel->getControls();
        // Areas and controls are paired by index below, so a difference in number has to end the
        // test before areas[i] is read.
        ASSERT_EQ (areas.size(), controls.size());

        for (size_t i = 0; i < controls.size(); ++i)
            EXPECT_EQ (pageAreaOf (page, *controls[i]), areas[i]) << panel->getName() << " control " << i;
    }

    // A sample of the Osc B rows, against the page's numbers.
    EXPECT_EQ (pageAreaOf (page, section.oscB.getWaveform()), juce::Rectangle<int> (48, 600, 216, 176));
    EXPECT_EQ (pageAreaOf (page, *section.oscB.getControls()[4]), juce::Rectangle<int> (492, 664, 120, 120));
    EXPECT_EQ (pageAreaOf (page, *section.oscA.getControls().back()), juce::Rectangle<int> (780, 260, 36, 36));

    const auto modAreas = section.modOsc.pageAreas();
    const auto modControls = section.modOsc.getControls();

    for (size_t i = 0; i < modControls.size(); ++i)
        EXPECT_EQ (pageAreaOf (page, *modControls[i]), modAreas[i]) << "Mod Osc control " << i;

    EXPECT_EQ (pageAreaOf (page, section.noise.getTitle()), YEV_NoisePanel::titleArea);
    EXPECT_EQ (pageAreaOf (page, section.noise.getType()), YEV_NoisePanel::typeArea);
    EXPECT_EQ (pageAreaOf (page, section.noise.getSpeed()), YEV_NoisePanel::speedArea);

    // The manager placeholder starts hidden; the button flips it and stays on.
    EXPECT_FALSE (section.manager.isVisible());
    EXPECT_TRUE (section.pad.isVisible());
    // triggerClick only posts the click, so nothing has changed until the message loop has run.
    section.managerButton.triggerClick();
    ASSERT_TRUE (runMessagesUntil ([&] { return section.manager.isVisible(); }));
    EXPECT_TRUE (section.managerButton.getToggleState());
    // The second click hides the manager again while the button's toggle state stays on, so that
    // state does not tell whether the manager is visible.
    section.managerButton.triggerClick();
    ASSERT_TRUE (runMessagesUntil ([&] { return ! section.manager.isVisible(); }));
    EXPECT_TRUE (section.managerButton.getToggleState());
}

TEST_F (OscillatorSection, TheFrequencyModeShowsItsKnobs)
{
    OpenEditor open (processor());
    auto& mod = open.editor().getPanel().getPage().oscillatorPanel.modOsc;

    struct Case
    {
        float mode;
        std::array<bool, 6> shown; // Key, Free, LFO, Fine Tune, Multiplier, Waveshape
    };

    // Knob 5 shows in every mode. The last row goes back to mode 0 after the others, so knobs 0
    // and 3 have to reappear and knobs 1 and 4 have to hide again.
    for (const auto& c : { Case { 0.0f, { true, false, false, true, false, true } },
                           Case { 2.0f, { false, false, true, false, true, true } },
                           Case { 1.0f, { false, true, false, false, true, true } },
                           Case { 0.0f, { true, false, false, true, false, true } } })
    {
        ASSERT_TRUE (setPlainValue (state(), "Mod Osc Frequency Mode", c.mode));
        ASSERT_TRUE (runMessagesUntil ([&] { return mod.getKnob (0).isVisible() == c.shown[0]; })) << c.mode;

        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (mod.getKnob (i).isVisible(), c.shown[(size_t) i]) << "mode " << c.mode << " knob " << i;
    }
}

TEST_F (OscillatorSection, TheDisplayDrawsTheWaveshapesFrameAndFollowsTheWaveform)
{
    OpenEditor open (processor());
    auto& display = open.editor().getPanel().getPage().oscillatorPanel.oscA.getWaveform();
    auto& bank = processor().getSynth().getSampleManager().getBankA();

    // The last frame, 100, stays set and is the one the waveform check further down compares.
    for (const float frame : { 255.0f, 0.0f, 100.0f })
    {
        ASSERT_TRUE (setPlainValue (state(), "Osc A Waveshape", frame));
        ASSERT_TRUE (runMessagesUntil ([&] { return display.getShownFrame() == (int) frame; })) << frame;
        // The samples start frameSamplesOffset into the block. They are compared for exact
        // equality, so the display has to hold the bank's values unscaled.
        const auto* block = bank.getFrameBlock ((int) frame) + Wavetable::frameSamplesOffset;
        EXPECT_TRUE (std::equal (display.getCycle().begin(), display.getCycle().end(), block)) << frame;
    }

    // Another waveform: the bank reloads and the display shows its frame and name.
    const auto nameBefore = bank.getName();
    ASSERT_TRUE (setPlainValue (state(), "Osc A Waveform", 3.0f));
    // The name shows that the bank has reloaded and the cycle that the display has followed, so
    // the wait needs both. The block is fetched anew on each pass, because a pointer taken before
    // the reload could be out of date.
    ASSERT_TRUE (runMessagesUntil ([&] {
        const auto* block = bank.getFrameBlock (100) + Wavetable::frameSamplesOffset;
        return bank.getName() != nameBefore
               && std::equal (display.getCycle().begin(), display.getCycle().end(), block);
    }, 5000)) << bank.getName();
}

namespace
{
/** Sits in a component's cached-image slot and counts its repaints. */
struct RepaintCount : juce::CachedComponentImage
{
    explicit RepaintCount (juce::Component& c) : owner (c) {}
    // Nothing is cached: the component is drawn straight through, so it looks the same while it is
    // being counted.
    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    // The comparison is true after the increment, which lets JUCE pass the repaint on to the
    // parent. Returning false would stop it here.
    bool invalidateAll() override { return ++count > 0; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++count > 0; }
    void releaseResources() override {}

    juce::Component& owner;
    int count = 0;
};
} // namespace

TEST_F (OscillatorSection, TheDisplayIsDrawnAgainOnlyWhenItsCycleOrNameChanges)
{
    OpenEditor open (processor());
    auto& display = open.editor().getPanel().getPage().oscillatorPanel.oscA.getWaveform();
    // The component takes ownership of the counter, so the raw pointer may be used only until the
    // slot is cleared at the end of the test.
    auto* repaints = new RepaintCount (display);
    display.setCachedComponentImage (repaints);

    ASSERT_TRUE (setPlainValue (state(), "Osc A Waveshape", 40.0f));
    ASSERT_TRUE (runMessagesUntil ([&] { return display.getShownFrame() == 40; }));
    // Lets repaints still pending from the move to frame 40 arrive before the count is set to
    // zero.
    flushMessages (50);

    // Told again of the frame it shows, as a patch load tells it: nothing new.
    repaints->count = 0;
    display.wavetableChanged();
    ASSERT_TRUE (setPlainValue (state(), "Osc A Waveshape", 40.0f));
    flushMessages (50);
    EXPECT_EQ (repaints->count, 0);

    // Another frame of the same waveform is drawn.
    ASSERT_TRUE (setPlainValue (state(), "Osc A Waveshape", 41.0f));
    ASSERT_TRUE (runMessagesUntil ([&] { return display.getShownFrame() == 41; }));
    // Above zero rather than exactly one, since one change may invalidate the display more than
    // once.
    EXPECT_GT (repaints->count, 0);

    // Deletes the counter, so repaints must not be used after this.
    display.setCachedComponentImage (nullptr);
}

TEST_F (OscillatorSection, AfterAFrameAWaveformOrASizeChangeTheDisplayDrawsWhatANewDisplayDraws)
{
    OpenEditor open (processor());
    auto& display = open.editor().getPanel().getPage().oscillatorPanel.oscA.getWaveform();
    display.themeChanged (0);

    const auto drawn = [] (YEV_WaveformDisplay& d)
    {
        // Half size, with one pixel more so that an odd size is covered: a width of 217 needs
        // 108.5 pixels and gets 109. The image starts out transparent, so areas neither display
        // draws compare equal.
        juce::Image image (juce::Image::ARGB, d.getWidth() / 2 + 1, d.getHeight() / 2 + 1, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (0.5f));
        d.paintEntireComponent (g, false);
        return image;
    };

    // The new display has the same parameters, theme and size but no earlier drawing, so anything
    // the old one wrongly kept from a previous frame, waveform or size shows up as a differing
    // pixel. The first such pixel settles it.
    const auto differsFromANewDisplay = [&]
    {
        YEV_WaveformDisplay fresh (state(), "Osc A Waveform", "Osc A Waveshape", YEV_WaveformDisplay::oscA);
        fresh.themeChanged (0);
        fresh.setBounds (display.getLocalBounds());
        const auto expected = drawn (fresh), shown = drawn (display);

        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
                if (expected.getPixelAt (x, y) != shown.getPixelAt (x, y))
                    return true;

        return false;
    };

    ASSERT_TRUE (setPlainValue (state(), "Osc A Waveshape", 40.0f));
    ASSERT_TRUE (runMessagesUntil ([&] { return display.getShownFrame() == 40; }));
    // Drawn once with the result dropped, so the comparison below already looks at a repeated
    // drawing.
    drawn (display);
    EXPECT_FALSE (differsFromANewDisplay()) << "frame 40";

    ASSERT_TRUE (setPlainValue (state(), "Osc A Waveshape", 200.0f));
    ASSERT_TRUE (runMessagesUntil ([&] { return display.getShownFrame() == 200; }));
    EXPECT_FALSE (differsFromANewDisplay()) << "frame 200";

    auto& bank = processor().getSynth().getSampleManager().getBankA();
    const auto nameBefore = display.getShownName();
    ASSERT_TRUE (setPlainValue (state(), "Osc A Waveform", 3.0f));
    // Waits until the shown name is both new and the bank's own, as drawing before the display has
    // caught up would compare the old waveform with the new one.
    ASSERT_TRUE (runMessagesUntil ([&] { return display.getShownName() != nameBefore && display.getShownName() == bank.getName(); }, 5000));
    EXPECT_FALSE (differsFromANewDisplay()) << "another waveform";

    // Width and height both change. The new display takes its bounds from this one, so the two
    // images still have equal dimensions.
    display.setSize (display.getWidth() + 40, display.getHeight() - 20);
    EXPECT_FALSE (differsFromANewDisplay()) << "another size";
}

//==============================================================================
namespace
{
// A page with nothing but the oscillator section, for the on-screen fixture. The section ends at
// 16 + 1024 = 1040 and 16 + 792 = 808, inside the 1060 x 820 page.
struct OscillatorPage : juce::Component
{
    OscillatorPage (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters, juce::ValueTree&)
        : section (state, parameters, this)
    {
        addAndMakeVisible (section);
        section.setBounds (16, 16, 1024, 792);
        setSize (1060, 820);
    }

    YEV_OscillatorPanel section;
};

using OscillatorOnScreen = ControlsOnScreen<OscillatorPage>;
} // namespace

TEST_F (OscillatorOnScreen, ClicksOnTheDisplayStepTheWaveformWithWrap)
{
    YEV_REQUIRE_TEST_DISPLAY();
    auto& display = page->section.oscA.getWaveform();
    const auto w = (float) display.getWidth(), h = (float) display.getHeight();

    struct Case
    {
        const char* what;
        float start;
        juce::Point<float> at;
        float expected;
    };

    // The values run from 0 to 6, so a step up from 6 gives 0 and a step down from 0 gives 6. The
    // last two rows click in the half that steps up, but at a tenth and nine tenths of the height,
    // where the value has to stay 2.
    for (const auto& c : { Case { "right half at 6 wraps to 0", 6.0f, { 0.75f * w, 0.5f * h }, 0.0f },
                           Case { "left half at 0 wraps to 6", 0.0f, { 0.25f * w, 0.5f * h }, 6.0f },
                           Case { "right half steps up", 2.0f, { 0.9f * w, 0.5f * h }, 3.0f },
                           Case { "above the middle half", 2.0f, { 0.75f * w, 0.1f * h }, 2.0f },
                           Case { "below the middle half", 2.0f, { 0.75f * w, 0.9f * h }, 2.0f } })
    {
        // The host side works with normalised values, so the start value is converted on the way
        // in and the result converted back before it is compared.
        setFromHost ("Osc A Waveform", parameter ("Osc A Waveform").convertTo0to1 (c.start));
        ASSERT_TRUE (runMessagesUntil ([&] { return display.getSlider().getValue() == c.start; })) << c.what;
        // The parameter's change reaches the state tree later than the parameter itself. Clearing
        // the undo history before that would let the start value's own change land in it
        // afterwards.
        ASSERT_TRUE (waitForStateToFollowParameters());
        undoManager().clearUndoHistory();

        // Created after the start value is set, so that change is not counted with the click.
        HostWatch watch (parameter ("Osc A Waveform"));
        host->click (display, c.at);
        flushMessages (50);
        const auto value = parameter ("Osc A Waveform").convertFrom0to1 (parameter ("Osc A Waveform").getValue());
        EXPECT_EQ (value, c.expected) << c.what;
        // A step has to reach the host as exactly one begin and one end, and a click that changes
        // nothing as neither.
        EXPECT_EQ (watch.counts().begins, c.expected != c.start ? 1 : 0) << c.what;
        EXPECT_EQ (watch.counts().ends, c.expected != c.start ? 1 : 0) << c.what;
    }
}
