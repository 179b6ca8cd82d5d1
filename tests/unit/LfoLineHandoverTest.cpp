#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "modulation/LineGeneratorOscillator.h"
#include "modulation/ModulationSource.h"
#include "modulation/Modulators.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/AudioMeasure.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

/*  An LFO's line reaches the audio thread as a whole copy written on the
    thread that changed the line: the audio thread takes the newest one over
    without copying it and without waiting for anyone (an editor reading the
    line under its lock, a patch load rendering the next line). */

namespace
{
/** A line that stands at y everywhere: its table holds y in every place,
    so a table mixed from two renders shows as two values. */
juce::ValueTree flatLine (float y)
{
    juce::ValueTree line (LineGeneratorIDs::lineGenerator);
    line.setProperty (LineGeneratorIDs::name, "flat", nullptr);

    for (const auto x : { 0.0f, 1.0f })
    {
        juce::ValueTree point (LineGeneratorIDs::point);
        point.setProperty (LineGeneratorIDs::x, (double) x, nullptr);
        point.setProperty (LineGeneratorIDs::y, (double) y, nullptr);
        point.setProperty (LineGeneratorIDs::power, 0.0, nullptr);
        line.appendChild (point, nullptr);
    }

    return line;
}
} // namespace

/*  A reader on another thread keeps taking and reading the line while this
    thread renders 2,000 lines one after the other: every table it reads is
    one whole render, and it never goes back to an older one. */
TEST (LfoLineHandover, LinesRenderedWhileTheAudioThreadPlaysAreTakenWholeAndInOrder)
{
    constexpr int numLines = 2000;
    LineGenerator line;
    line.copyFrom (flatLine (0.0f));
    LineGenerator::Oscillator reader (line);
    reader.refreshTable();

    std::atomic<bool> done { false };
    int torn = 0, backwards = 0, reads = 0;
    float newest = 0.0f;

    std::thread audio ([&]
    {
        while (! done.load (std::memory_order_acquire))
        {
            if (reader.isRefreshPending())
                reader.refreshTable();

            const auto* table = reader.getTable();
            const auto first = table[0];

            for (int i = 1; i < LineGenerator::tableSize; ++i)
            {
                if (table[i] != first)
                {
                    ++torn;
                    break;
                }
            }

            backwards += first < newest ? 1 : 0;
            newest = std::max (newest, first);
            ++reads;
        }
    });

    for (int k = 1; k <= numLines; ++k)
        line.copyFrom (flatLine ((float) k / (float) numLines));

    done.store (true, std::memory_order_release);
    audio.join();

    EXPECT_EQ (torn, 0) << "of " << reads << " reads";
    EXPECT_EQ (backwards, 0);
    EXPECT_GT (newest, 0.0f) << "the reader took none of the new lines";

    reader.refreshTable();
    EXPECT_EQ (reader.getSample (1000), 1.0f) << "the last line is the one played at last";
}

/*  Through the processor: LFO A moves Osc A's pitch, a held note plays a
    flat line at 0 and then one at 1. The block after the change plays the
    new line, although an editor holds the line's lock all the while. */
TEST (LfoLineHandover, TheBlockAfterALineChangePlaysTheNewLineWhileAnEditorHoldsTheLinesLock)
{
    namespace IDs = ParameterIDs;
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    yev::test::ProcessorHarness harness;
    harness.prepare (rate, block);
    harness.useSineWavetables();
    harness.resetToPlainVoice();

    auto& parameters = harness.processor().getParameters();
    EXPECT_TRUE (yev::test::setPlainValue (parameters.getValueTreeState(), IDs::LFO::prefixA + IDs::LFO::rate, 0.48860776f));
    parameters.getParameter (IDs::Osc::prefixA + IDs::Osc::fineTune)->setModAmount (Modulation::LfoASlot, 0.1f);

    auto& line = harness.processor().getModulators().getSlot (Modulation::LfoASlot).getLine();
    line.copyFrom (flatLine (0.0f));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
    harness.render (8 * block, midi, block);

    const auto centsOf = [rate] (const juce::AudioBuffer<float>& out)
    {
        // From the second block on: the first may still glide.
        const auto hz = yev::test::frequencyByZeroCrossings (out.getReadPointer (0, block), out.getNumSamples() - block, rate);
        return 1200.0 * std::log2 (hz / 440.0);
    };

    const auto atZero = centsOf (harness.render (8 * block, {}, block));
    EXPECT_NEAR (atZero, 0.0, 3.0);

    line.copyFrom (flatLine (1.0f));
    juce::AudioBuffer<float> afterChange;

    {
        const juce::SpinLock::ScopedLockType editorReads (line.getLock());
        afterChange = harness.render (8 * block, {}, block);
    }

    EXPECT_GT (centsOf (afterChange), atZero + 40.0) << "the new line is not heard";

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::allSoundOff (1), 0);
    harness.render (block, off, block);
}
