#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "editor/panels/YEV_WaveformDisplay.h"
#include "support/ProcessorFixture.h"
#include "support/Waiting.h"

/*  The waveform display while waveforms are loaded on threads other than
    the message thread: a host automating Osc B's waveform during an
    offline render, whose thread loads each change before its block. The
    display must always draw one waveform's name with that waveform's
    cycle, and end where a display made afresh starts. */

using namespace yev::test;

namespace
{
const juce::String waveformID = "Osc B Waveform";
const juce::String waveshapeID = "Osc B Waveshape";

class WaveformDisplayLoads : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = std::make_unique<ProcessorHarness>();
        ASSERT_TRUE (harness->installBuiltData (juce::File (YEV_BUILD_DATA_DIR)));
        harness->prepare (48000.0, 64);
    }

    static void TearDownTestSuite() { harness.reset(); }

    static PluginProcessor& processor() { return harness->processor(); }
    static juce::AudioProcessorValueTreeState& state() { return processor().getParameters().getValueTreeState(); }
    static Wavetable& bankB() { return processor().getSynth().getSampleManager().getBankB(); }

    static void setWaveform (juce::RangedAudioParameter& parameter, int index)
    {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) index));
    }

    static std::vector<float> cycleOf (const YEV_WaveformDisplay& display)
    {
        return { display.getCycle().begin(), display.getCycle().end() };
    }

    static inline std::unique_ptr<ProcessorHarness> harness;
};
} // namespace

TEST_F (WaveformDisplayLoads, NameAndCycleStayOneWaveformsWhileAnOfflineRenderLoadsThem)
{
    auto* waveform = state().getParameter (waveformID);
    auto* waveshape = state().getParameter (waveshapeID);
    ASSERT_NE (waveform, nullptr);
    ASSERT_NE (waveshape, nullptr);
    waveshape->setValueNotifyingHost (waveshape->convertTo0to1 (100.0f));

    YEV_WaveformDisplay display (state(), waveformID, waveshapeID, YEV_WaveformDisplay::oscB);
    display.setSize (216, 176);

    // What the display draws for each of two waveforms, loaded here.
    std::map<juce::String, std::vector<float>> cycleByName;

    for (const int index : { 1, 0 })
    {
        setWaveform (*waveform, index);
        ASSERT_TRUE (runMessagesUntil ([&] { return bankB().getCurrentIndex() == index; }, 10000)) << index;
        flushMessages (20);
        ASSERT_TRUE (display.getShownName().isNotEmpty()) << index;
        cycleByName[display.getShownName()] = cycleOf (display);
    }

    ASSERT_EQ (cycleByName.size(), 2u);
    ASSERT_NE (cycleByName.begin()->second, cycleByName.rbegin()->second);

    // The render thread plays blocks as fast as it can; the host's thread
    // switches the waveform between them.
    processor().setNonRealtime (true);
    std::atomic<bool> automating { true };

    std::thread render ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        while (automating.load())
            harness->processBlock (buffer, midi);
    });

    std::thread host ([&]
    {
        for (int k = 0; k < 300; ++k)
        {
            setWaveform (*waveform, k % 2);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }

        automating.store (false);
    });

    int looks = 0, mixed = 0;
    juce::String firstMixed;

    while (automating.load())
    {
        flushMessages (1);
        display.createComponentSnapshot (display.getLocalBounds());
        const auto found = cycleByName.find (display.getShownName());
        ++looks;

        if (found == cycleByName.end() || found->second != cycleOf (display))
        {
            if (mixed++ == 0)
                firstMixed = display.getShownName();
        }
    }

    host.join();
    render.join();
    processor().setNonRealtime (false);
    flushMessages (100);

    EXPECT_GT (looks, 10);
    EXPECT_EQ (mixed, 0) << "of " << looks << " looks, the first drawing the name " << firstMixed
                         << " over another waveform's cycle";

    // The last change shown, as a display opened now shows it.
    const YEV_WaveformDisplay fresh (state(), waveformID, waveshapeID, YEV_WaveformDisplay::oscB);
    EXPECT_EQ (display.getShownName(), fresh.getShownName());
    EXPECT_EQ (cycleOf (display), cycleOf (fresh));
    EXPECT_EQ (bankB().getCurrentIndex(), (int) waveform->convertFrom0to1 (waveform->getValue()));
}
