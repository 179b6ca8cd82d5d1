/*
 * Exercises the level meter and the mixer and control panels, from audio rings up to mouse edits.
 * Most meter tests push blocks into a ScopeTap and call tick() by hand, so the frame follows from
 * a known number of readings. InstrumentPanels tests open the whole editor on a processor shared
 * between tests; PanelsOnScreen tests put just the two panels on a small page and work them by
 * mouse or by host changes. Controls and state follow parameters through the message loop, so
 * those tests run messages until a condition holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/PluginEditor.h"
#include "editor/YEV_GUI_V2.h"
#include "editor/panels/YEV_ControlPanel.h"
#include "editor/panels/YEV_LevelMeter.h"
#include "editor/panels/YEV_MixerPanel.h"
#include "support/ControlsFixture.h"
#include "support/EditorFixture.h"
#include "support/PageAreas.h"
#include "support/ParameterSetting.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/SharedProcessorSuite.h"

using namespace yev::test;

namespace
{
/** Fills both rings of a tap with blocks of a sine of the given amplitude
    and period, the way the audio thread pushes its sub-blocks. */
void pushSine (ScopeTap& tap, int blockSize, float amplitude, int period, int blocks)
{
    juce::AudioBuffer<float> block (2, blockSize);

    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // The phase restarts with each block, so blocks join without a jump only if blockSize
            // is a multiple of period, as 64 and 16 are of 16. At that period the 0.3 offset makes
            // the samples of a half cycle average 0.637, close to 2/pi; without it they would
            // average 0.628.
            const auto v = amplitude * std::sin (juce::MathConstants<float>::twoPi * (float) i / (float) period + 0.3f);
            block.setSample (0, i, v);
            block.setSample (1, i, v);
        }

        tap.push (block, blockSize);
    }
}

void pushConstant (ScopeTap& tap, int blockSize, float value)
{
    juce::AudioBuffer<float> block (2, blockSize);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (c, i, value);

    tap.push (block, blockSize);
}
} // namespace

//==============================================================================
TEST (LevelMeter, ReadsWhatTheRingHoldsWhateverItsLength)
{
    struct Case
    {
        const char* what;
        int ringSize;
        float value; // NaN: a sine of amplitude 1
        int expectedFrame;
    };

    const auto sine = std::numeric_limits<float>::quiet_NaN();

    // A steady sine of amplitude 1 has a mean absolute value near 2/pi: frame
    // 36 x 0.637^0.415 = 29, with rings of one 64- or one 16-sample block.
    for (const auto& c : { Case { "sine, 64-sample rings", 64, sine, 29 }, Case { "sine, 16-sample rings", 16, sine, 29 },
                           Case { "full scale", 16, 1.0f, 36 }, Case { "far beyond full scale", 64, 1.0e6f, 36 },
                           Case { "infinite output", 64, std::numeric_limits<float>::infinity(), 0 },
                           Case { "NaN output", 16, std::numeric_limits<float>::quiet_NaN(), 29 } })
    {
        ScopeTap tap;
        tap.prepare (c.ringSize);
        YEV_LevelMeter meter (tap.getRing (0));

        // The sine cases and "NaN output" both carry NaN as their value, so the label decides
        // which signal is pushed. Rewording a label can therefore change what its case feeds the
        // meter.
        const auto isSine = std::isnan (c.value) && std::string (c.what).find ("sine") != std::string::npos;

        // Forty readings let the smoothed level settle before the frame is compared. An infinite
        // reading must count as silence, so that case never leaves frame 0.
        for (int tick = 0; tick < 40; ++tick)
        {
            if (isSine || std::string (c.what) == "NaN output")
                pushSine (tap, c.ringSize, 1.0f, 16, 2);
            else
                pushConstant (tap, c.ringSize, c.value);

            meter.tick();
        }

        if (std::string (c.what) == "NaN output")
        {
            // A sine, then one block of NaN: the reading counts as silence
            // and the level halves, never turning into NaN.
            pushConstant (tap, c.ringSize, c.value);
            // One halving takes the level from about 0.637 to 0.318, and 36 x 0.318^0.415 is about
            // 22.4, hence a frame below 29 but not negative.
            meter.tick();
            EXPECT_TRUE (std::isfinite (meter.getLevel())) << c.what;
            EXPECT_GE (meter.getFrameIndex(), 0) << c.what;
            EXPECT_LT (meter.getFrameIndex(), c.expectedFrame) << c.what;
            continue;
        }

        // The frame is cut to a whole number, not rounded: the sine gives about 29.86 and shows
        // frame 29. Constants above 1 are limited to full level, so 1.0e6 shows frame 36 just as
        // 1.0 does.
        EXPECT_EQ (meter.getFrameIndex(), c.expectedFrame) << c.what;
        EXPECT_TRUE (std::isfinite (meter.getLevel())) << c.what;
    }
}

// The level halves on each silent tick. After 12 ticks 36 x (2^-12)^0.415 is about 1.14, frame 1;
// after 13 it is about 0.86, frame 0. Changing the fall rate, the exponent or the number of frames
// moves this count. No messages run here, so the meter's own timer adds no ticks.
TEST (LevelMeter, SilenceFromFullLevelFallsToTheSilentFrameAfterThirteenTicks)
{
    ScopeTap tap;
    tap.prepare (32);
    YEV_LevelMeter meter (tap.getRing (1));

    for (int tick = 0; tick < 40; ++tick)
    {
        pushConstant (tap, 32, 2.0f);
        meter.tick();
    }

    // The input is 2 but the level must stop at exactly 1. The countdown below relies on that
    // start: from a level of 2 it would take one tick more.
    ASSERT_EQ (meter.getLevel(), 1.0f);
    pushConstant (tap, 32, 0.0f);

    for (int tick = 1; tick <= 13; ++tick)
    {
        meter.tick();
        EXPECT_EQ (meter.getFrameIndex() == 0, tick == 13) << tick;
    }

    meter.tick();
    EXPECT_EQ (meter.getFrameIndex(), 0);
}

TEST (LevelMeter, WithoutAFilmStripItDrawsNothingAndKeepsReading)
{
    ScopeTap tap;
    tap.prepare (64);
    YEV_LevelMeter meter (tap.getRing (0));
    meter.setBounds (0, 0, 24, 88);
    meter.setFilmStrip ({});

    // One block is enough: it stays in the ring, so repeated timer readings climb towards frame 29
    // and pass 20 on the way.
    pushSine (tap, 64, 1.0f, 16, 1);
    // The timer keeps reading: the level rises without a manual tick.
    ASSERT_TRUE (runMessagesUntil ([&] { return meter.getFrameIndex() > 20; }, 3000));

    juce::Image picture (juce::Image::ARGB, 24, 88, true);
    juce::Graphics g (picture);
    meter.paintEntireComponent (g, false);

    for (int y = 0; y < 88; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ (picture.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

//==============================================================================
namespace
{
class InstrumentPanels : public yev::test::SharedProcessorSuite
{
protected:
    // Tests share one processor, so each must first shed what an earlier one left. The history is
    // cleared last, so nothing the reset may record stays undoable.
    void SetUp() override
    {
        resetToPlainVoice (processor());
        processor().getParameters().getUndoManager().clearUndoHistory();
    }

    static juce::AudioProcessorValueTreeState& state() { return processor().getParameters().getValueTreeState(); }

};
} // namespace

TEST_F (InstrumentPanels, EveryMixerAndControlPanelControlLiesAtItsPageRectangle)
{
    OpenEditor open (processor());
    auto& page = open.editor().getPanel().getPage();
    auto& mixer = page.mixerPanel;
    auto& control = page.controlPanel;

    struct Case
    {
        juce::String what;
        juce::Component* component;
        juce::Rectangle<int> area;
    };

    // Areas are x, y, width and height on the page, so a shifted panel fails here too. The meters
    // sit 4 in from either side of the 120 wide volume control: the right one ends at 92 + 24 =
    // 116.
    std::vector<Case> cases {
        { "MIX title", &mixer.getTitle(), { 1080, 740, 112, 40 } },
        { "OSC A", &mixer.getKnob (0), { 1076, 80, 120, 120 } },
        { "OSC B", &mixer.getKnob (1), { 1076, 244, 120, 120 } },
        { "MOD OSC", &mixer.getKnob (2), { 1076, 408, 120, 120 } },
        { "NOISE OSC", &mixer.getKnob (3), { 1076, 572, 120, 120 } },
        { "Detune", &control.getKnob (0), { 2052, 864, 104, 80 } },
        { "Pan Spread", &control.getKnob (1), { 2180, 864, 104, 80 } },
        { "Portamento", &control.getKnob (2), { 2308, 864, 104, 80 } },
        { "PB RANGE", &control.getBendRange(), { 1904, 1000, 136, 176 } },
        { "UNISON", &control.getUnison(), { 2056, 1016, 96, 32 } },
        { "HOLD", &control.getHold(), { 2320, 1016, 80, 32 } },
        { "Voice Mode", &control.getSelector (0), { 1908, 864, 128, 32 } },
        { "Voices", &control.getSelector (1), { 1924, 912, 96, 32 } },
        { "Pan Mode", &control.getSelector (2), { 2168, 1016, 136, 32 } },
        { "VOLUME", &control.getVolume(), { 2436, 856, 120, 120 } },
        { "Transpose", &control.getTranspose(), { 2420, 1016, 154, 26 } },
        { "VOICES label", &control.getLabel (0), { 1908, 945, 128, 32 } },
        { "DETUNE label", &control.getLabel (1), { 2056, 945, 96, 32 } },
        { "PAN SPREAD label", &control.getLabel (2), { 2168, 945, 128, 32 } },
        { "PORTA label", &control.getLabel (3), { 2312, 945, 96, 32 } },
        { "TRANSPOSE label", &control.getLabel (4), { 2440, 1041, 112, 32 } },
        { "left meter", &control.getVolume().getMeter (0), { 2436 + 4, 856 + 8, 24, 88 } },
        { "right meter", &control.getVolume().getMeter (1), { 2436 + 92, 856 + 8, 24, 88 } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (pageAreaOf (page, *c.component), c.area) << c.what;
        EXPECT_TRUE (c.component->isVisible()) << c.what;
    }

    // Bound controls carry their parameter's ID as their slider's or button's name.
    for (int i = 0; i < YEV_MixerPanel::numKnobs; ++i)
        EXPECT_EQ (mixer.getKnob (i).getSlider().getName(), YEV_MixerPanel::knobRows[(size_t) i].parameterID);

    EXPECT_EQ (control.getKnob (0).getSlider().getName(), "Detune");
    EXPECT_EQ (control.getBendRange().getSlider().getName(), "Pitch Bend Range");
    EXPECT_EQ (control.getUnison().getButton().getName(), "Unison");
    EXPECT_EQ (control.getSelector (0).getSlider().getName(), "Voice Mode");
    EXPECT_EQ (control.getVolume().getSlider().getName(), "Master Volume");
    EXPECT_EQ (control.getTranspose().getName(), "Transpose");
}

TEST_F (InstrumentPanels, SelectorsListTheParametersValueTexts)
{
    // The order matters: a text's position is its plain value, so 2 is POLY, which the Unison test
    // below relies on.
    EXPECT_EQ (YEV_ControlPanel::valueStrings (state(), "Voice Mode").joinIntoString ("|"), "MONO|LEGATO|POLY");
    EXPECT_EQ (YEV_ControlPanel::valueStrings (state(), "Voices").size(), 16);
    EXPECT_EQ (YEV_ControlPanel::valueStrings (state(), "No Such Parameter").size(), 0);
}

TEST_F (InstrumentPanels, UnisonIsInactiveUnderPolyAndKeepsItsParameter)
{
    auto& unisonParameter = *state().getParameter ("Unison");
    setPlainValue (state(), "Unison", 1.0f);
    setPlainValue (state(), "Voice Mode", 2.0f);

    OpenEditor open (processor());
    auto& unison = open.editor().getPanel().getPage().controlPanel.getUnison();

    struct Case
    {
        float voiceMode;
        bool active;
    };

    // MONO (0) and LEGATO (1) allow unison, POLY (2) does not. Going back to 2 in between tests
    // the switch in both directions.
    for (const auto& c : { Case { 2.0f, false }, Case { 0.0f, true }, Case { 2.0f, false }, Case { 1.0f, true } })
    {
        setPlainValue (state(), "Voice Mode", c.voiceMode);
        ASSERT_TRUE (runMessagesUntil ([&] { return unison.isActive() == c.active; })) << c.voiceMode;
        EXPECT_EQ (unison.getButton().isEnabled(), c.active) << c.voiceMode;
        EXPECT_EQ (unison.getCover().isVisible(), ! c.active) << c.voiceMode;
        // Only the control is blocked. The parameter stays on, so unison is still set when POLY is
        // left.
        EXPECT_EQ (unisonParameter.getValue(), 1.0f) << c.voiceMode;
    }

    EXPECT_TRUE (open.editor().getPanel().getPage().controlPanel.getHold().isActive());
}

//==============================================================================
namespace
{
/** The instrument page's mixer and control panels, the page shifted so
    that its control area shows in a small window. */
struct PanelsPage : juce::Component
{
    PanelsPage (juce::AudioProcessorValueTreeState& state, plugin::Parameters&, juce::ValueTree&)
        : mixer (state, &page), control (state, &page)
    {
        addAndMakeVisible (page);
        page.addAndMakeVisible (mixer);
        page.addAndMakeVisible (control);
        // The offset brings the control panel to 7, 8 in the window, ending at 705, 266 and so
        // inside 720 by 280, where the mouse can reach it. The mixer's right edge falls at 1216 -
        // 1880 = -664, outside the window: its knobs can be read but not clicked.
        page.setBounds (-1880, -816, 2600, 1100);
        mixer.setBounds (1056, 16, 160, 792);
        control.setBounds (1887, 824, 698, 258);
        setSize (720, 280);
    }

    // Must stay declared before the panels: they are constructed with its address, and reverse
    // destruction order lets it outlive them.
    juce::Component page;
    YEV_MixerPanel mixer;
    YEV_ControlPanel control;
};

using PanelsOnScreen = ControlsOnScreen<PanelsPage>;
} // namespace

TEST_F (PanelsOnScreen, AUserEditIsOneGestureAndOneUndoStep)
{
    YEV_REQUIRE_TEST_DISPLAY();
    auto& control = page->control;

    struct Case
    {
        const char* id;
        std::function<void()> edit;
    };

    const std::vector<Case> cases {
        { "Hold", [&] { host->click (control.getHold().getButton()); } },
        { "Voices", [&] { host->click (control.getSelector (1), { 80.0f, 16.0f }); } },
        { "Master Volume",
          [&] { host->drag (control.getVolume().getSlider(), { 48.0f, 60.0f }, { 48.0f, 20.0f }); } },
        { "Transpose", [&] { host->click (control.getTranspose(), { 130.0f, 12.0f }); } },
    };

    for (const auto& c : cases)
    {
        // Parameter changes reach the state tree, and with it the undo history, only later.
        // Anything still pending from the previous case must land before the clear, or it would be
        // counted as part of this edit.
        ASSERT_TRUE (waitForStateToFollowParameters());
        undoManager().clearUndoHistory();
        auto& p = parameter (c.id);
        const auto before = p.getValue();

        HostWatch watch (p);
        c.edit();
        ASSERT_TRUE (runMessagesUntil ([&] { return p.getValue() != before; }, 2000)) << c.id;
        // The parameter has moved, but its undo step exists only once the tree has caught up;
        // counting sooner could find none.
        ASSERT_TRUE (waitForStateToFollowParameters());

        EXPECT_EQ (watch.counts().begins, 1) << c.id;
        EXPECT_EQ (watch.counts().ends, 1) << c.id;
        EXPECT_EQ (undoTransactions(), 1) << c.id;

        ASSERT_TRUE (undoManager().undo()) << c.id;
        EXPECT_EQ (p.getValue(), before) << c.id;
    }
}

TEST_F (PanelsOnScreen, AHostChangeShowsInTheControlAfterOneTurn)
{
    YEV_REQUIRE_TEST_DISPLAY();
    setFromHost ("Noise Osc Gain", 0.25f);
    setFromHost ("Transpose", parameter ("Transpose").convertTo0to1 (1.0f));
    // The slider's value is converted back to its proportion of travel, which must match the
    // host's 0.25; the tolerance absorbs rounding on the way through the slider's range.
    ASSERT_TRUE (runMessagesUntil ([&] {
        return std::abs (page->mixer.getKnob (3).getSlider().valueToProportionOfLength (
                   page->mixer.getKnob (3).getSlider().getValue()) - 0.25) < 1.0e-4
               && page->control.getTranspose().getShownValue() == 1;
    }));
}
