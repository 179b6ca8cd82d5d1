#include <gtest/gtest.h>
#include "support/ParameterSetting.h"

#include <array>
#include <cstring>
#include <vector>

#include "modulation/LineGenerator.h"
#include "modulation/ModulationComplex.h"
#include "modulation/ModulationIDs.h"
#include "modulation/Modulators.h"
#include "modulation/TimeInfoProvider.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/ProcessorFixture.h"

/*  Voices whose LFO output is read only at the start of each chunk render
    just that sample and step their phase: the sound must not change by a
    single bit. Each case renders the same thing twice, once with every
    sample rendered, and compares sample for sample. */

namespace
{
namespace IDs = ParameterIDs;
using yev::test::ProcessorHarness;

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

//==============================================================================
/** Two LFO voices on one line with the same streams; one renders in full,
    the other only its first samples. */
struct LfoPair
{
    static constexpr int subBlock = 64;

    explicit LfoPair (std::array<float, Modulation::Complex::numStreams> values)
    {
        for (size_t s = 0; s < streams.size(); ++s)
        {
            streams[s].fill (values[s]);
            full.setStream (s, streams[s].data());
            first.setStream (s, streams[s].data());
        }

        for (auto* lfo : { &full, &first })
        {
            lfo->prepare (48000.0f, subBlock);
            timeInfo.addListener (lfo);
        }

        timeInfo.setSampleRate (48000.0f);
        timeInfo.notifyListeners();
    }

    ~LfoPair()
    {
        timeInfo.removeListener (&full);
        timeInfo.removeListener (&first);
    }

    LineGenerator line;
    TimeInfoProvider timeInfo { false };
    Modulation::Complex full { line };
    Modulation::Complex first { line };
    std::array<std::array<float, subBlock>, Modulation::Complex::numStreams> streams {};
};

TEST (LfoFirstSample, FirstSamplesAndPhaseMatchAFullRender)
{
    using C = Modulation::Complex;

    struct Case
    {
        const char* name;
        float rate, phase, sync, mode;
        std::vector<int> chunks; // range lengths within each 64-sample sub-block
    };

    // Fast rates wrap the table several times per second; an offset phase
    // wraps the read position separately; odd ranges leave remainders; ENV
    // mode falls back to the full render.
    const Case cases[] {
        { "slow", 0.2f, 0.0f, 0.0f, 0.0f, { 32, 32 } },
        { "fast with phase", 0.95f, 0.7f, 0.0f, 0.0f, { 32, 32 } },
        { "odd ranges", 0.8f, 0.3f, 0.0f, 0.0f, { 1, 31, 17, 15 } },
        { "synced", 0.6f, 0.5f, 1.0f, 0.0f, { 32, 32 } },
        { "envelope mode", 0.3f, 0.0f, 0.0f, 1.0f, { 32, 32 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        std::array<float, C::numStreams> values {};
        values[C::rateStream] = c.rate;
        values[C::phaseStream] = c.phase;
        values[C::syncStream] = c.sync;
        values[C::modeStream] = c.mode;
        values[C::sustainStream] = 0.6f;
        values[C::depthStream] = 0.8f;

        LfoPair pair (values);
        pair.full.noteStarted();
        pair.first.noteStarted();

        for (int block = 0; block < 3000; ++block)
        {
            int start = 0;

            for (const auto n : c.chunks)
            {
                pair.full.process (start, n);
                pair.first.processFirstSample (start, n);

                ASSERT_TRUE (sameBits (pair.full.getOutputValue (start), pair.first.getOutputValue (start)))
                    << "block " << block << " sample " << start;
                ASSERT_TRUE (sameBits (pair.full.getOscillator().getPhase(), pair.first.getOscillator().getPhase()));

                start += n;
            }

            if (block == 2000)
            {
                pair.full.noteStopped (true);
                pair.first.noteStopped (true);
            }
        }
    }
}

//==============================================================================
/** Held and released notes with all three LFOs moving voice parameters, on
    two processors: one renders every LFO sample of every voice. */
void setLfoPatch (plugin::Parameters& parameters, int lfoCMode)
{
    auto& tree = parameters.getValueTreeState();
    const auto set = [&tree] (const juce::String& id, float value) { yev::test::setPlainValue (tree, id, value); };

    set (IDs::voices, 16.0f);
    set (IDs::oscAGain, 0.7f);
    set (IDs::oscBGain, 0.7f);
    set (IDs::filterBOffOn, 1.0f);
    set (IDs::filterBResonance, 0.4f);
    set (IDs::LFO::prefixA + IDs::LFO::rate, 0.9f);
    set (IDs::LFO::prefixB + IDs::LFO::rate, 0.5f);
    set (IDs::LFO::prefixB + IDs::LFO::phase, 0.4f);
    set (IDs::LFO::prefixC + IDs::LFO::mode, (float) lfoCMode);

    parameters.getParameter (IDs::filterBFrequency)->setModAmount (Modulation::LfoASlot, 0.5f);
    parameters.getParameter (IDs::Osc::prefixA + IDs::Osc::waveshape)->setModAmount (Modulation::LfoBSlot, 0.4f);
    parameters.getParameter (IDs::Osc::prefixB + IDs::Osc::waveshape)->setModAmount (Modulation::LfoCSlot, 0.4f);
    parameters.getParameter (IDs::oscAGain)->setModAmount (Modulation::LfoASlot, 0.3f);
}

juce::AudioBuffer<float> renderNotes (bool allSamples, int lfoCMode, int blockSize)
{
    ProcessorHarness harness;
    setLfoPatch (harness.processor().getParameters(), lfoCMode);
    harness.prepare (48000.0, blockSize);
    harness.useSineWavetables();

    if (allSamples)
        for (int slot = 0; slot < plugin::Modulators::numSlots; ++slot)
            harness.processor().getModulators().getSlot (slot).setOnlyFirstSamplesRead (false);

    // Notes start and stop at odd positions, so voices fall silent, the
    // displayed voice changes and voices are reused mid-render.
    juce::MidiBuffer midi;
    constexpr int length = 48000;

    for (int i = 0; i < 12; ++i)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 5 * i, (juce::uint8) (60 + 5 * i)), 37 + i * 1901);
        midi.addEvent (juce::MidiMessage::noteOff (1, 40 + 5 * i), 37 + i * 1901 + 6007 + 131 * i);
    }

    return harness.render (length, midi, blockSize);
}

TEST (LfoFirstSample, ProcessorOutputIsBitIdentical)
{
    struct Case
    {
        int lfoCMode, blockSize;
    };

    for (const auto c : { Case { 0, 64 }, Case { 1, 64 }, Case { 0, 100 } })
    {
        SCOPED_TRACE (testing::Message() << "LFO C mode " << c.lfoCMode << ", block " << c.blockSize);

        const auto reference = renderNotes (true, c.lfoCMode, c.blockSize);
        const auto fast = renderNotes (false, c.lfoCMode, c.blockSize);

        ASSERT_EQ (reference.getNumSamples(), fast.getNumSamples());

        float peak = 0.0f;

        for (int ch = 0; ch < reference.getNumChannels(); ++ch)
        {
            for (int i = 0; i < reference.getNumSamples(); ++i)
            {
                peak = std::max (peak, std::abs (reference.getSample (ch, i)));
                ASSERT_TRUE (sameBits (reference.getSample (ch, i), fast.getSample (ch, i)))
                    << "channel " << ch << " sample " << i;
            }
        }

        EXPECT_GT (peak, 0.01f); // the comparison is of sound, not of silence
    }
}
} // namespace
