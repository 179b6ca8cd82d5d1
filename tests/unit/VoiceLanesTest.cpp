#include <gtest/gtest.h>

#include <hwy/targets.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/FilterA.h"
#include "dsp/FilterBSection.h"
#include "dsp/GainStage.h"
#include "dsp/LaneKernels.h"
#include "dsp/WavetableOscillator.h"
#include "parameters/FastApproximations.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "processor/StateIDs.h"
#include "support/AudioMeasure.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

/*  Voices run their stages in groups of vector lanes. A voice must sound the
    same to the bit whichever lane count runs it and wherever its group
    boundaries fall, and a lane with no voice must change nothing. */

namespace
{
namespace IDs = ParameterIDs;
using juce::MidiMessage;
using yev::test::ProcessorHarness;

constexpr double rate = 48000.0;
constexpr int hostBlock = 256;

int ms (double milliseconds) { return (int) std::lround (milliseconds * rate / 1000.0); }
double noteHz (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

std::vector<int> laneCountsToCompare()
{
    std::vector<int> counts;

    for (auto count : { 1, 4, 8 })
        if (count <= plugin::dsp::lanes::maxLaneCount())
            counts.push_back (count);

    return counts;
}

/** One processor per lane count, each fixed to its count; every test runs
    the same steps on all of them, so their histories (free-running
    modulators, filter states) are the same and their outputs comparable. */
class VoiceLanesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        for (auto count : laneCountsToCompare())
        {
            auto& h = *harnesses.emplace_back (std::make_unique<ProcessorHarness>());
            h.prepare (rate, hostBlock);
            h.useSineWavetables();
            h.processor().getSynth().setLaneCount (count);
        }
    }

    static void TearDownTestSuite() { harnesses.clear(); }

    static plugin::Parameters& parameters() { return current->processor().getParameters(); }
    static plugin::dsp::Synth& synth() { return current->processor().getSynth(); }

    /** Sets a parameter of the processor being set up. */
    static void set (const juce::String& id, float value)
    {
        ASSERT_TRUE (yev::test::setPlainValue (parameters().getValueTreeState(), id, value)) << id;
    }

    static void setMpe (bool on)
    {
        current->processor().getUserSettings().getTree().setProperty (StateIDs::mpe, on, nullptr);
    }

    /** The plain voice with setup applied, rendered from cleared voice
        states and repeatable noise on the processor of lane count index k. */
    static juce::AudioBuffer<float> renderWith (size_t k, const std::function<void()>& setup,
                                                const juce::MidiBuffer& midi, int numSamples)
    {
        current = harnesses[k].get();
        current->resetToPlainVoice();
        setup();

        // The parameter ramps settle with no note held and every channel's
        // bend and pressure at rest; prepare then clears the filter and
        // oscillator states.
        juce::MidiBuffer rest;
        for (int channel = 1; channel <= 16; ++channel)
        {
            rest.addEvent (MidiMessage::pitchWheel (channel, 8192), 0);
            rest.addEvent (MidiMessage::channelPressureChange (channel, 0), 0);
        }
        current->render (ms (300), rest);
        current->prepare (rate, hostBlock);

        for (auto* voice : synth().getVoiceList())
            voice->getGeneratorStage().getNoise().setRandomSeed (100 + voice->getVoiceIndex());

        return current->render (numSamples, midi);
    }

    static double tone (const juce::AudioBuffer<float>& b, double hz, int start, int n)
    {
        return yev::test::toneAmplitude (b.getReadPointer (0, start), n, hz, rate);
    }

    static inline std::vector<std::unique_ptr<ProcessorHarness>> harnesses;
    static inline ProcessorHarness* current = nullptr;
};

juce::MidiBuffer events (std::initializer_list<std::pair<int, MidiMessage>> list)
{
    juce::MidiBuffer midi;

    for (const auto& [sample, message] : list)
        midi.addEvent (message, sample);

    return midi;
}
} // namespace

//==============================================================================
TEST_F (VoiceLanesTest, EveryLaneCountRendersTheSameSamples)
{
    struct Case
    {
        const char* name;
        std::function<void()> setup;
        juce::MidiBuffer midi;
    };

    const auto busyVoice = []
    {
        set (IDs::vcaMode, 0.0f);
        set (IDs::oscBGain, 0.7f);
        set (IDs::modOscGain, 0.3f);
        set (IDs::noiseOscGain, 0.2f);
        set (IDs::Osc::prefixA + IDs::Osc::fm, 0.4f);
        set (IDs::Osc::prefixB + IDs::Osc::shapeMod, 0.5f);
        set (IDs::gain, 2.0f);
        set (IDs::filterAOffOn, 1.0f);
        for (const auto& id : { IDs::filterAGain1, IDs::filterAGain3, IDs::filterAGain5 })
            set (id, 1.4f);
        set (IDs::filterAGain2, 0.6f);
        set (IDs::filterBOffOn, 1.0f);
        set (IDs::filterBPoles, 1.0f);
        set (IDs::filterBFrequencyMod, 0.5f);
        set (IDs::filterBResonance, 0.4f);
    };

    // Sixteen notes starting inside host blocks and control chunks, six of
    // them released while the others hold.
    juce::MidiBuffer sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen.addEvent (MidiMessage::noteOn (1, 40 + 3 * i, (juce::uint8) (60 + 4 * i)), 37 * i);
    for (int i = 0; i < 6; ++i)
        sixteen.addEvent (MidiMessage::noteOff (1, 40 + 9 * i), ms (150) + 11 * i);

    // The seventeenth note steals; released voices start again in other groups.
    juce::MidiBuffer seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen.addEvent (MidiMessage::noteOn (1, 36 + 3 * i, (juce::uint8) 90), 150 * i + 5);
    for (int i = 0; i < 5; ++i)
        seventeen.addEvent (MidiMessage::noteOff (1, 42 + 6 * i), ms (120) + 50 * i);
    for (int i = 0; i < 4; ++i)
        seventeen.addEvent (MidiMessage::noteOn (1, 90 + i, (juce::uint8) 80), ms (200) + 70 * i);

    const auto monoLine = events ({ { 0, MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
                                    { ms (60), MidiMessage::noteOn (1, 64, (juce::uint8) 100) },
                                    { ms (120), MidiMessage::noteOn (1, 67, (juce::uint8) 100) },
                                    { ms (180), MidiMessage::noteOff (1, 67) },
                                    { ms (240), MidiMessage::noteOff (1, 64) },
                                    { ms (300), MidiMessage::noteOff (1, 60) } });

    const auto unisonNotes = events ({ { 3, MidiMessage::noteOn (1, 57, (juce::uint8) 100) },
                                       { ms (150), MidiMessage::noteOn (1, 64, (juce::uint8) 100) },
                                       { ms (250), MidiMessage::noteOff (1, 64) } });

    // Member channels 2 to 7 land on voices 0 to 5, across the boundary of
    // a four-lane group; each note bends and presses on its own.
    juce::MidiBuffer mpeNotes;
    for (int i = 0; i < 6; ++i)
    {
        mpeNotes.addEvent (MidiMessage::noteOn (2 + i, 45 + 5 * i, (juce::uint8) 100), 20 * i);
        mpeNotes.addEvent (MidiMessage::pitchWheel (2 + i, 8192 + (i % 2 == 0 ? 1 : -1) * 900 * (i + 1)), ms (50) + 30 * i);
        mpeNotes.addEvent (MidiMessage::channelPressureChange (2 + i, 20 * i), ms (80) + 30 * i);
    }
    mpeNotes.addEvent (MidiMessage::noteOff (3, 50), ms (200));
    mpeNotes.addEvent (MidiMessage::noteOff (6, 65), ms (220));

    const Case cases[] = {
        { "busy voices, the gain stage before the filters", busyVoice, sixteen },
        { "busy voices, the gain stage after parallel filters", [busyVoice]
          {
              busyVoice();
              set (IDs::gainStage, 1.0f);
              set (IDs::filterRouting, 2.0f);
          }, sixteen },
        { "busy voices, two-pole Filter B before Filter A", [busyVoice]
          {
              busyVoice();
              set (IDs::filterRouting, 1.0f);
              set (IDs::filterBPoles, 0.0f);
              set (IDs::filterBMode, 0.6f);
          }, sixteen },
        { "seventeen notes with stealing", [] { set (IDs::gain, 1.5f); }, seventeen },
        { "mono", [] { set (IDs::voiceMode, 0.0f); }, monoLine },
        { "legato with glide", []
          {
              set (IDs::voiceMode, 1.0f);
              set (IDs::portamentoTime, 0.3f);
          }, monoLine },
        { "unison", []
          {
              set (IDs::voices, 6.0f);
              set (IDs::unison, 1.0f);
              set (IDs::detune, 0.3f);
          }, unisonNotes },
        { "member-channel bends", []
          {
              setMpe (true);
              set (IDs::gain, 3.0f);
          }, mpeNotes },
    };

    const auto counts = laneCountsToCompare();
    ASSERT_GE (counts.size(), 2u); // 1 and 4 on every x86-64 machine

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto reference = renderWith (0, c.setup, c.midi, ms (400));
        ASSERT_GT (yev::test::rms (reference.getReadPointer (0), reference.getNumSamples()), 1.0e-3f);

        for (size_t k = 1; k < counts.size(); ++k)
        {
            SCOPED_TRACE (testing::Message() << counts[k] << " lanes");
            const auto out = renderWith (k, c.setup, c.midi, ms (400));
            ASSERT_EQ (synth().getLaneCount(), counts[k]);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < out.getNumSamples(); ++i)
                    ASSERT_EQ (out.getSample (ch, i), reference.getSample (ch, i)) << "channel " << ch << ", sample " << i;
        }
    }
}

TEST_F (VoiceLanesTest, NotesSharingAGroupKeepTheirOwnPitchAndLevel)
{
    // Voices 0 to 4: in four lanes a full group and one voice left over,
    // in eight one group with three idle lanes. One note bends two
    // octaves up, another a fifth down; no note lies on another's harmonics.
    const auto midi = events ({ { 0, MidiMessage::noteOn (2, 48, (juce::uint8) 100) },
                                { 0, MidiMessage::noteOn (3, 51, (juce::uint8) 100) },
                                { 0, MidiMessage::noteOn (4, 54, (juce::uint8) 100) },
                                { 0, MidiMessage::noteOn (5, 65, (juce::uint8) 100) },
                                { 0, MidiMessage::noteOn (6, 69, (juce::uint8) 100) },
                                { ms (20), MidiMessage::pitchWheel (3, 12288) },
                                { ms (20), MidiMessage::pitchWheel (5, 6997) },
                                { ms (300), MidiMessage::noteOff (3, 51) },
                                { ms (300), MidiMessage::noteOff (6, 69) } });

    const auto counts = laneCountsToCompare();

    for (size_t k = 0; k < counts.size(); ++k)
    {
        SCOPED_TRACE (testing::Message() << counts[k] << " lanes");
        const auto b = renderWith (k, [] { setMpe (true); }, midi, ms (500));

        // Voices start in index order: channel 2 + v sounds on voice v.
        for (int v : { 0, 2, 3 })
            EXPECT_EQ ((int) synth().getSynthVoice (v)->getCurrentlyPlayingNote().midiChannel, 2 + v);

        const struct { double note; bool sounds; } tones[] = {
            { 48, true }, { 51 + 24, true }, { 51, false }, { 54, true }, { 65 - 7, true }, { 65, false }, { 69, true },
        };

        std::vector<double> levels;

        for (const auto& t : tones)
        {
            const auto amplitude = tone (b, noteHz (t.note), ms (100), ms (150));

            if (t.sounds)
            {
                EXPECT_GT (amplitude, 0.05) << t.note;
                levels.push_back (amplitude);
            }
            else
            {
                EXPECT_LT (amplitude, 0.01) << t.note;
            }
        }

        // Equal velocities: every note at about the level of the others.
        const auto [low, high] = std::minmax_element (levels.begin(), levels.end());
        EXPECT_LT (*high / *low, 1.5);

        // The released notes stop; their group neighbours keep sounding.
        const auto after = ms (350);
        EXPECT_LT (tone (b, noteHz (51 + 24), after, ms (150)), 0.002);
        EXPECT_LT (tone (b, noteHz (69), after, ms (150)), 0.002);
        EXPECT_GT (tone (b, noteHz (54), after, ms (150)), 0.05);
        EXPECT_GT (tone (b, noteHz (65 - 7), after, ms (150)), 0.05);
        EXPECT_FALSE (synth().getSynthVoice (1)->isActive());
        EXPECT_FALSE (synth().getSynthVoice (4)->isActive());
        EXPECT_TRUE (synth().getSynthVoice (3)->isActive());
    }
}

//==============================================================================
/*  A group's gain stages run one voice per lane (the widest groups with the
    chain of one oversampled input spread over the loop's steps); each busy
    lane must give what its stage alone gives, for chunks as short as one
    sample and as long as a control chunk, on every vector target the
    processor runs. */
TEST (GainStageLanesTest, BusyLanesMatchTheirStageAloneAndIdleLanesAreLeftAlone)
{
    juce::Random random (5);

    // Also the widest group, in which the voices run their gain stages
    // where a vector holds 16 floats (elsewhere it runs as several vectors).
    auto counts = laneCountsToCompare();
    counts.push_back (GainStage::maxLanes);

    for (const auto target : hwy::SupportedAndGeneratedTargets())
    {
        SCOPED_TRACE (hwy::TargetName (target));
        hwy::SetSupportedTargetsForTest (target);

        for (const auto n : { 1, 2, 29, 32 })
        {
            for (auto count : counts)
            {
                SCOPED_TRACE (testing::Message() << count << " lanes, chunks of " << n);
                const auto first = n == 32 ? 0 : 3;

                // Lanes 0, 2 and the last are busy, each with its own gain, history
                // and input; the others are idle.
                std::vector<GainStage> grouped ((size_t) count), alone ((size_t) count);
                std::vector<juce::AudioBuffer<float>> groupedBuffers, aloneBuffers;
                std::vector<GainStage::Lane> lanes ((size_t) count);

                for (int l = 0; l < count; ++l)
                {
                    juce::AudioBuffer<float> buffer (2, 64);
                    buffer.clear(); // a new buffer holds whatever memory it was given

                    for (int i = 0; i < 64; ++i)
                        buffer.setSample (0, i, (random.nextFloat() * 2.0f - 1.0f) * (0.2f + 0.3f * (float) l));
                    buffer.setSample (1, 40, 0.25f);

                    groupedBuffers.push_back (buffer);
                    aloneBuffers.push_back (buffer);
                }

                for (int l = 0; l < count; ++l)
                {
                    const bool busy = l == 0 || l == 2 || l == count - 1;

                    for (auto* stage : { &grouped[(size_t) l], &alone[(size_t) l] })
                    {
                        stage->prepare (44100.0f + 1000.0f * (float) l);
                        stage->setGain (0.5f + (float) l);
                    }

                    if (busy)
                        lanes[(size_t) l] = { &grouped[(size_t) l], &groupedBuffers[(size_t) l], 2 };
                }

                // Two calls, so the second starts from the state the first left.
                for (const auto start : { first, first + n })
                {
                    GainStage::processLanes (lanes.data(), count, start, n);

                    for (int l = 0; l < count; ++l)
                        if (lanes[(size_t) l].stage != nullptr)
                            alone[(size_t) l].process (aloneBuffers[(size_t) l], 2, start, n);
                }

                for (int l = 0; l < count; ++l)
                {
                    const bool busy = lanes[(size_t) l].stage != nullptr;
                    const auto& expected = aloneBuffers[(size_t) l];
                    const auto& actual = groupedBuffers[(size_t) l];

                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 64; ++i)
                            ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i)) << "lane " << l << ", channel " << ch << ", " << i;

                    // A busy lane's result is written into both channels.
                    if (busy)
                        for (int i = first; i < first + 2 * n; ++i)
                            ASSERT_EQ (actual.getSample (1, i), actual.getSample (0, i)) << "lane " << l << ", " << i;
                    else
                        EXPECT_EQ (actual.getSample (1, 40), 0.25f);
                }
            }
        }
    }

    hwy::SetSupportedTargetsForTest (0);
}

/*  The group's lane arrays are cleared only as far as the group uses them.
    A busy lane whose buffer was cleared (flagged, not written) takes no
    input from it: it must run on silence, not on what an earlier group
    left in those arrays. */
TEST (GainStageLanesTest, ALaneWhoseBufferWasClearedRunsOnSilence)
{
    juce::Random random (9);
    auto counts = laneCountsToCompare();
    counts.push_back (GainStage::maxLanes);

    for (auto count : counts)
    {
        SCOPED_TRACE (testing::Message() << count << " lanes");
        std::vector<GainStage> stages ((size_t) count);
        GainStage twin;
        std::vector<juce::AudioBuffer<float>> buffers ((size_t) count, juce::AudioBuffer<float> (2, 32));
        juce::AudioBuffer<float> twinBuffer (2, 32);
        std::vector<GainStage::Lane> lanes;

        for (auto* stage : { &twin, &stages[0] })
        {
            stage->prepare (48000.0f);
            stage->setGain (2.0f);
        }

        for (int l = 1; l < count; ++l)
        {
            stages[(size_t) l].prepare (48000.0f);
            stages[(size_t) l].setGain (3.0f);
        }

        const auto loud = [&]
        {
            for (auto& buffer : buffers)
                for (int i = 0; i < 32; ++i)
                    buffer.setSample (0, i, random.nextFloat() * 2.0f - 1.0f);
        };

        for (int l = 0; l < count; ++l)
            lanes.push_back ({ &stages[(size_t) l], &buffers[(size_t) l], 2 });

        // A loud call first, which leaves its values behind; the twin plays
        // lane 0's part alone.
        loud();
        twinBuffer.copyFrom (0, 0, buffers[0], 0, 0, 32);
        GainStage::processLanes (lanes.data(), count, 0, 32);
        twin.process (twinBuffer, 2, 0, 32);

        // Then lane 0's buffer is cleared, while the other lanes play on; the
        // twin gets written zeros.
        loud();
        buffers[0].clear();
        for (int i = 0; i < 32; ++i)
            twinBuffer.setSample (0, i, 0.0f);

        GainStage::processLanes (lanes.data(), count, 0, 32);
        twin.process (twinBuffer, 2, 0, 32);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 32; ++i)
                ASSERT_EQ (buffers[0].getSample (ch, i), twinBuffer.getSample (ch, i)) << "channel " << ch << ", " << i;

        // What sounds is the filters' ringing after the loud call.
        EXPECT_GT (yev::test::peak (twinBuffer.getReadPointer (0), 32), 1.0e-4f);
    }
}

/*  The gain stage as written out plainly: the chunk times the gain,
    zero-stuffed to four times the rate and scaled by 4, each of the up
    cascade's four sections iterated twice per sample, the saturator in
    double precision, the down cascade, every fourth sample kept. */
class PlainGainStage
{
public:
    explicit PlainGainStage (float sampleRate)
        : f (2.0f * std::sin (17500.0f * 1.5707964f / (4.0f * sampleRate)))
    {
    }

    void process (float* samples, float gain, int n)
    {
        for (int j = 0; j < n; ++j)
        {
            const auto x = samples[j] * gain;

            for (int k = 0; k < 4; ++k)
            {
                auto u = run (up, k == 0 ? 4.0f * x : 0.0f);
                const auto e = 2.718281828459045 * (double) u;
                const auto e2 = e * e, e4 = e2 * e2, e6 = e4 * e2;
                u = (float) (e * (e6 + 378.0 * e4 + 17325.0 * e2 + 135135.0)
                             / (28.0 * e6 + 3150.0 * e4 + 62370.0 * e2 + 135135.0));
                u = run (down, u);

                if (k == 0)
                    samples[j] = u;
            }
        }
    }

private:
    struct Section
    {
        float low = 0.0f, band = 0.0f;
    };

    float run (std::array<Section, 4>& cascade, float x) const
    {
        for (auto& section : cascade)
        {
            for (int iteration = 0; iteration < 2; ++iteration)
            {
                section.low = section.low + f * section.band;
                const auto high = x - section.low - section.band;
                section.band = section.band + f * high;
            }

            x = section.low;
        }

        return x;
    }

    float f;
    std::array<Section, 4> up {}, down {};
};

/*  The vector kernels skew the stages of the chain over their steps (a
    lone voice's sections in the lanes of a vector, a group's voices in
    lanes). Whatever the path, every sample must be the plain iterations'
    to the bit, on every vector target, for a lone voice and a group, with
    quiet and overdriven input, tones near the top of the band, and chunks
    of every kind of length. */
TEST (GainStageLanesTest, EveryPathGivesThePlainIterationsToTheBit)
{
    struct Case
    {
        const char* name;
        float gain;
        float level;
        double hz; // 0: noise
        float rate;
    };

    const Case cases[] = {
        { "quiet tone", 0.25f, 0.5f, 220.0, 48000.0f },
        { "unit gain, noise", 1.0f, 1.0f, 0.0, 48000.0f },
        { "overdriven tone near the top", 8.0f, 1.0f, 17000.0, 44100.0f },
        { "overdriven noise at 96 kHz", 6.0f, 1.0f, 0.0, 96000.0f },
    };

    constexpr int length = 4096;

    for (const auto target : hwy::SupportedAndGeneratedTargets())
    {
        SCOPED_TRACE (hwy::TargetName (target));
        hwy::SetSupportedTargetsForTest (target);

        for (const auto& c : cases)
        {
            for (const auto lanes : { 1, 4 })
            {
                for (const auto n : { 1, 2, 13, 32 })
                {
                    SCOPED_TRACE (testing::Message() << c.name << ", " << lanes << " lanes, chunks of " << n);
                    juce::Random random (3);
                    juce::AudioBuffer<float> buffer (1, length);

                    for (int i = 0; i < length; ++i)
                        buffer.setSample (0, i, c.level * (c.hz > 0.0 ? (float) std::sin (2.0 * juce::MathConstants<double>::pi * c.hz * i / c.rate)
                                                                      : random.nextFloat() * 2.0f - 1.0f));

                    std::vector<float> expected (buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
                    PlainGainStage plain (c.rate);

                    // The voice sits in lane 0 of its group; the other lanes are idle.
                    GainStage stage;
                    stage.prepare (c.rate);
                    stage.setGain (c.gain);
                    std::vector<GainStage::Lane> group ((size_t) lanes);
                    group[0] = { &stage, &buffer, 1 };

                    for (int start = 0; start < length; start += n)
                    {
                        const auto count = std::min (n, length - start);
                        GainStage::processLanes (group.data(), lanes, start, count);
                        plain.process (expected.data() + start, c.gain, count);
                    }

                    for (int i = 0; i < length; ++i)
                        ASSERT_EQ (buffer.getSample (0, i), expected[(size_t) i]) << "sample " << i;

                    EXPECT_GT (yev::test::peak (expected.data() + length / 2, length / 2), 0.05f);
                }
            }
        }
    }

    hwy::SetSupportedTargetsForTest (0);
}

/*  A table oscillator's reads of a run have their cubics worked out in
    vector lanes; each must be the read alone to the bit on every vector
    target: anywhere in the cycle (the four points wrapping past its end),
    reads of different tables side by side, and reads whose sample was
    already known (no table), for runs of every length up to a chunk. */
TEST (TableReadLanesTest, EveryVectorTargetReadsARunAsEachReadAlone)
{
    juce::Random random (21);
    constexpr int size = WavetableOscillator::tableSize;
    std::vector<float> first ((size_t) size), second ((size_t) size);

    for (int i = 0; i < size; ++i)
    {
        first[(size_t) i] = random.nextFloat() * 2.0f - 1.0f;
        second[(size_t) i] = (random.nextFloat() * 2.0f - 1.0f) * 1.0e-30f; // tiny differences
    }

    // Runs that mix both frames and known samples, and runs on one frame.
    std::vector<WavetableOscillator::PendingRead> mixed, oneFrame;

    for (int j = 0; j < 320; ++j)
    {
        const auto phase = j % 5 == 0 ? (float) size - std::ldexp (1.0f, -(j % 13)) // near the end of the cycle
                                      : random.nextFloat() * (float) size;
        const auto* frame = j % 11 == 3 ? nullptr : j % 3 == 0 ? second.data() : first.data();
        mixed.push_back ({ frame, phase, frame == nullptr ? random.nextFloat() : 0.0f });
        oneFrame.push_back ({ first.data(), phase, 0.0f });
    }

    for (const auto target : hwy::SupportedAndGeneratedTargets())
    {
        SCOPED_TRACE (hwy::TargetName (target));
        hwy::SetSupportedTargetsForTest (target);

        for (const auto* reads : { &mixed, &oneFrame })
        {
            SCOPED_TRACE (reads == &mixed ? "mixed runs" : "runs on one frame");

            for (int length = 1; length <= 32; ++length)
            {
                for (size_t start = 0; start + (size_t) length <= reads->size(); start += (size_t) length)
                {
                    std::array<float, 32> out {};
                    WavetableOscillator::readAll (reads->data() + start, out.data(), length);

                    for (int j = 0; j < length; ++j)
                    {
                        const auto& read = (*reads)[start + (size_t) j];
                        ASSERT_EQ (out[(size_t) j], WavetableOscillator::read (read))
                            << "a run of " << length << ", read " << j << " at phase " << read.phase;
                    }
                }
            }
        }
    }

    hwy::SetSupportedTargetsForTest (0);
}

TEST (FilterALanesTest, BusyLanesMatchTheirFilterAloneAndIdleLanesAreLeftAlone)
{
    juce::Random random (9);

    // A group runs its five bands as a pipeline: calls shorter than it are
    // the ones whose first and last samples must still pass every band.
    for (const int n : { 27, 1, 3, 4, 5, 30 })
    for (auto count : laneCountsToCompare())
    {
        SCOPED_TRACE (testing::Message() << count << " lanes, " << n << " samples");

        // Every other lane is busy; busy lanes differ in their band modes
        // (boost, cut, flat, high- and low-pass) and in being on or off.
        std::vector<FilterA> grouped ((size_t) count), alone ((size_t) count);
        std::vector<juce::AudioBuffer<float>> groupedBuffers, aloneBuffers;
        std::vector<FilterA::Lane> lanes ((size_t) count);

        for (int l = 0; l < count; ++l)
        {
            juce::AudioBuffer<float> buffer (1, 64);

            for (int i = 0; i < 64; ++i)
                buffer.setSample (0, i, random.nextFloat() * 2.0f - 1.0f);

            groupedBuffers.push_back (buffer);
            aloneBuffers.push_back (buffer);

            for (auto* filter : { &grouped[(size_t) l], &alone[(size_t) l] })
            {
                filter->prepare (48000.0f, 64);

                for (int b = 0; b < FilterA::numBands; ++b)
                {
                    auto& band = filter->getBand (b);
                    band.setCutoff (0.2f + 0.12f * (float) b + 0.01f * (float) l);
                    band.setQ (0.5f + (float) ((b + l) % 4));
                    band.setGain (std::array { 3.0f, 0.3f, 1.0f, 1.8f, 0.7f }[(size_t) ((b + l) % 5)]);
                }

                filter->getBand (0).setHighpass (l % 4 == 2);
                filter->getBand (FilterA::numBands - 1).setLowpass (l % 3 == 1);
            }

            if (l % 2 == 0 || count == 1)
                lanes[(size_t) l] = { &grouped[(size_t) l], &groupedBuffers[(size_t) l], l % 6 != 4 };
        }

        for (const auto start : { 2, 2 + n })
        {
            FilterA::processLanes (lanes.data(), count, start, n);

            for (int l = 0; l < count; ++l)
                if (lanes[(size_t) l].filter != nullptr)
                    alone[(size_t) l].process (aloneBuffers[(size_t) l], start, n, lanes[(size_t) l].isOn);
        }

        for (int l = 0; l < count; ++l)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ (groupedBuffers[(size_t) l].getSample (0, i), aloneBuffers[(size_t) l].getSample (0, i)) << "lane " << l << ", " << i;

        // The states moved on too: one more chunk alone gives the same again.
        for (int l = 0; l < count; l += 2)
        {
            juce::AudioBuffer<float> a (1, 32), b (1, 32);
            a.clear();
            b.clear();
            a.setSample (0, 0, 1.0f);
            b.setSample (0, 0, 1.0f);
            grouped[(size_t) l].process (a, 0, 32, true);
            alone[(size_t) l].process (b, 0, 32, true);

            for (int i = 0; i < 32; ++i)
                ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << "lane " << l << ", " << i;
        }
    }
}

/** Call lengths from one sample to a whole control chunk: a lone voice runs
    its gain stage and Filter A as pipelines a few samples deep, so the
    calls shorter than that pipeline are the ones to get right. */
constexpr int callLengths[] = { 1, 2, 3, 4, 5, 7, 13, 32, 1, 3 };

TEST (LoneVoiceStagesTest, EveryCallLengthGivesWhatTheVoiceGivesInAGroup)
{
    constexpr int total = 71; // the sum of callLengths
    juce::Random random (17);
    juce::AudioBuffer<float> input (1, total);

    for (int i = 0; i < total; ++i)
        input.setSample (0, i, (random.nextFloat() * 2.0f - 1.0f) * 0.8f);

    // The voice alone and the same voice in lane 0 of a group of four
    // whose other lanes are idle.
    GainStage gainAlone, gainGrouped;
    FilterA filterAlone, filterGrouped;

    for (auto* stage : { &gainAlone, &gainGrouped })
    {
        stage->prepare (48000.0f);
        stage->setGain (2.5f);
    }

    for (auto* filter : { &filterAlone, &filterGrouped })
    {
        filter->prepare (48000.0f, total);

        for (int b = 0; b < FilterA::numBands; ++b)
        {
            auto& band = filter->getBand (b);
            band.setCutoff (0.15f + 0.15f * (float) b);
            band.setQ (0.7f + (float) b);
            band.setGain (std::array { 3.0f, 0.3f, 1.0f, 1.8f, 0.7f }[(size_t) b]);
        }
    }

    for (const bool filterOn : { true, false })
    {
        SCOPED_TRACE (filterOn ? "Filter A on" : "Filter A off");
        juce::AudioBuffer<float> alone (2, total), grouped (2, total);
        alone.makeCopyOf (input);
        alone.setSize (2, total, true, true);
        grouped.makeCopyOf (alone);

        const std::array<GainStage::Lane, 4> gainLanes { { { &gainGrouped, &grouped, 2 }, {}, {}, {} } };
        const std::array<FilterA::Lane, 4> filterLanes { { { &filterGrouped, &grouped, filterOn }, {}, {}, {} } };
        int start = 0;

        for (const auto length : callLengths)
        {
            gainAlone.process (alone, 2, start, length);
            GainStage::processLanes (gainLanes.data(), 4, start, length);
            filterAlone.process (alone, start, length, filterOn);
            FilterA::processLanes (filterLanes.data(), 4, start, length);
            start += length;
        }

        ASSERT_EQ (start, total);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < total; ++i)
                ASSERT_EQ (alone.getSample (ch, i), grouped.getSample (ch, i)) << "channel " << ch << ", sample " << i;

        // The sound changed, so the test compares something.
        EXPECT_NE (alone.getSample (0, total - 1), input.getSample (0, total - 1));
    }
}

TEST (FilterBLanesTest, BusyLanesMatchTheirSectionsAloneAndIdleLanesAreLeftAlone)
{
    constexpr int length = 96;
    juce::Random random (11);

    // Runs shorter than a chunk too: a four-pole group runs its second
    // section one sample behind the first, so a run's first and last
    // samples are where the two must still meet.
    constexpr int runs[] = { FilterBSection::maxRun, 1, 5, 26, FilterBSection::maxRun };
    std::vector<float> modTap ((size_t) length);

    for (auto& m : modTap)
        m = random.nextFloat() * 2.0f - 1.0f;

    for (auto count : laneCountsToCompare())
    {
        SCOPED_TRACE (testing::Message() << count << " lanes");

        // Lane 3 is idle; the busy lanes differ in their mode (every mix of
        // outputs), poles, cutoff, resonance and modulation.
        const auto busy = [count] (int l) { return count == 1 || l != 3; };
        std::vector<FilterBSection> grouped ((size_t) (2 * count)), alone ((size_t) (2 * count));
        std::vector<std::vector<float>> groupedData, aloneData;

        for (int l = 0; l < count; ++l)
        {
            std::vector<float> data ((size_t) length);

            for (auto& x : data)
                x = random.nextFloat() * 2.0f - 1.0f;

            groupedData.push_back (data);
            aloneData.push_back (data);

            for (auto* sections : { &grouped, &alone })
            {
                for (int s = 0; s < 2; ++s)
                {
                    auto& section = (*sections)[(size_t) (2 * l + s)];
                    section.prepare (l % 2 == 0 ? 48000.0f : 44100.0f);
                    section.setFrequency (0.2f + 0.1f * (float) l);
                    section.setResonance (0.15f * (float) (l % 7));
                    section.setMode (std::array { 0.0f, 0.3f, 0.5f, 0.6f, 0.75f, 0.9f, 1.0f, 0.2f }[(size_t) l]);
                    section.setFmAmount (l % 3 == 0 ? 0.0f : 0.6f);
                    section.setModSource (modTap.data());
                }
            }
        }

        const auto fourPoles = [] (int l) { return l % 2 == 1 || l == 4; };

        for (int start = 0, r = 0; start < length; start += runs[r++])
        {
            const auto run = runs[r];
            std::vector<FilterBSection::Coefficients> coefficients ((size_t) count);
            std::vector<FilterBSection::Lane> lanes ((size_t) count);

            for (int l = 0; l < count; ++l)
            {
                if (! busy (l))
                    continue;

                auto& first = grouped[(size_t) (2 * l)];
                first.computeCoefficients (coefficients[(size_t) l], start, run);
                lanes[(size_t) l] = { &first, fourPoles (l) ? &grouped[(size_t) (2 * l + 1)] : nullptr,
                                      groupedData[(size_t) l].data(), &coefficients[(size_t) l] };

                auto& firstAlone = alone[(size_t) (2 * l)];
                firstAlone.process (aloneData[(size_t) l].data(), start, run);

                if (fourPoles (l))
                    alone[(size_t) (2 * l + 1)].process (aloneData[(size_t) l].data(), start, run);
            }

            FilterBSection::processLanes (lanes.data(), count, start, run);
        }

        for (int l = 0; l < count; ++l)
        {
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (groupedData[(size_t) l][(size_t) i], aloneData[(size_t) l][(size_t) i]) << "lane " << l << ", " << i;

            for (int s = 0; s < 2; ++s)
            {
                const auto& a = grouped[(size_t) (2 * l + s)];
                const auto& b = alone[(size_t) (2 * l + s)];
                EXPECT_EQ (a.getState1(), b.getState1()) << "lane " << l << ", section " << s;
                EXPECT_EQ (a.getState2(), b.getState2()) << "lane " << l << ", section " << s;
            }
        }

        // The idle lane's sections never moved, nor did an unused second section.
        if (count > 3)
        {
            EXPECT_EQ (grouped[6].getState1(), 0.0);
        }

        EXPECT_EQ (grouped[1].getState1(), 0.0);
    }
}

/*  Filter B's coefficients under audio-rate modulation come from the vector
    library's tangent: each must lie within a few units in the last place of
    the C library's, and a four-pole filter swept by a fast modulator over a
    second of noise must null against the same filter on the C library's
    coefficients to far below −100 dB, at every rate. */
TEST (FilterBLanesTest, ModulatedCoefficientsAndSoundMatchTheCLibraryTangent)
{
    const auto exactCoefficients = [] (float f, float resonance, int sampleRate, FilterBSection::Coefficients& c, int j)
    {
        const auto g = std::tan (juce::MathConstants<double>::pi * FilterBSection::cutoffHz ((double) f) / (2.0 * (double) sampleRate));
        const auto Q = resonance * resonance * resonance * (0.7f * f + 0.3f) * 21.549999237060547f + 0.44999998807907104f;
        c.g[(size_t) j] = g;
        c.k[(size_t) j] = 1.0 / (double) Q + g;
        c.h[(size_t) j] = 1.0 / (c.k[(size_t) j] * g + 1.0);
    };

    for (const int sampleRate : { 22050, 44100, 96000, 192000 })
    {
        constexpr int length = 48000;
        constexpr int run = FilterBSection::maxRun;
        constexpr float resonance = 0.8f;
        std::vector<float> modTap ((size_t) length), input ((size_t) length);
        juce::Random random (3);

        for (int i = 0; i < length; ++i)
        {
            modTap[(size_t) i] = (float) std::sin (0.05 * i);
            input[(size_t) i] = random.nextFloat() * 2.0f - 1.0f;
        }

        std::array<FilterBSection, 4> sections;
        for (auto& section : sections)
        {
            section.prepare ((float) sampleRate);
            section.setFrequency (0.6f);
            section.setResonance (resonance);
            section.setMode (0.3f);
            section.setFmAmount (0.5f);
            section.setModSource (modTap.data());
        }

        auto vectorOut = input, exactOut = input;
        double worstRelative = 0.0;

        for (int start = 0; start < length; start += run)
        {
            FilterBSection::Coefficients fromLanes, exact;
            sections[0].computeCoefficients (fromLanes, start, run);

            for (int j = 0; j < run; ++j)
            {
                const auto f = std::clamp (0.6f * 0.6f + 0.5f * modTap[(size_t) (start + j)], 0.0f, 1.0f);
                exactCoefficients (f, resonance, sampleRate, exact, j);

                for (const auto* table : { &fromLanes.g, &fromLanes.k, &fromLanes.h })
                {
                    const auto& reference = table == &fromLanes.g ? exact.g : (table == &fromLanes.k ? exact.k : exact.h);
                    worstRelative = std::max (worstRelative, std::abs ((*table)[(size_t) j] / reference[(size_t) j] - 1.0));
                }
            }

            FilterBSection::processInSeries (sections[0], sections[1], vectorOut.data(), start, run, fromLanes);
            FilterBSection::processInSeries (sections[2], sections[3], exactOut.data(), start, run, exact);
        }

        EXPECT_LT (worstRelative, 1.0e-14) << sampleRate << " Hz";

        double signal = 0.0, difference = 0.0;
        for (int i = 0; i < length; ++i)
        {
            signal += (double) exactOut[(size_t) i] * exactOut[(size_t) i];
            const auto d = (double) vectorOut[(size_t) i] - exactOut[(size_t) i];
            difference += d * d;
        }

        ASSERT_GT (signal, 0.0);
        EXPECT_LT (10.0 * std::log10 (std::max (difference, 1.0e-300) / signal), -100.0) << sampleRate << " Hz";
    }
}

/*  Four poles run both sections sample by sample in step; that must be
    exactly one section after the other over the run. */
TEST (FilterBLanesTest, SectionsInStepEqualOneAfterTheOther)
{
    std::vector<float> modTap (256), inStep (256), oneByOne (256);
    juce::Random random (5);

    for (size_t i = 0; i < modTap.size(); ++i)
    {
        modTap[i] = random.nextFloat() * 2.0f - 1.0f;
        inStep[i] = oneByOne[i] = random.nextFloat() * 2.0f - 1.0f;
    }

    for (const float fmAmount : { 0.0f, 0.7f })
    {
        std::array<FilterBSection, 4> sections;
        for (auto& section : sections)
        {
            section.prepare (48000.0f);
            section.setFrequency (0.4f);
            section.setResonance (0.6f);
            section.setMode (0.8f);
            section.setFmAmount (fmAmount);
            section.setModSource (modTap.data());
        }

        for (int start = 0; start < 256; start += FilterBSection::maxRun)
        {
            FilterBSection::Coefficients c;
            sections[0].computeCoefficients (c, start, FilterBSection::maxRun);
            FilterBSection::processInSeries (sections[0], sections[1], inStep.data(), start, FilterBSection::maxRun, c);
            sections[2].process (oneByOne.data(), start, FilterBSection::maxRun);
            sections[3].process (oneByOne.data(), start, FilterBSection::maxRun);
        }

        for (size_t i = 0; i < inStep.size(); ++i)
            ASSERT_EQ (inStep[i], oneByOne[i]) << "fm " << fmAmount << ", sample " << i;
    }
}

/*  A table oscillator's pitch for a run of samples comes from vector lanes:
    every frequency must be a4 · fastExp2 ((semitones − 69) / 12) to the bit,
    including exponents outside its fast range and a pitch that is not a
    number, and every level the one a frequency alone gets, for runs of every
    length up to a chunk. */
TEST (OscillatorPitchLanesTest, RunFrequenciesAndLevelsEqualOneSampleAtATime)
{
    std::vector<float> pitches;

    for (float s = -400.0f; s < 500.0f; s += 0.37f)
        pitches.push_back (s);

    for (const auto s : { 69.0f, 81.0f, 57.0f, -303.0f, 441.0f, 440.99997f, 0.0f, -0.0f,
                          std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        pitches.push_back (s);

    for (const auto a4 : { 440.0f, 432.5f })
    {
        for (int length = 1; length <= 32; ++length)
        {
            for (size_t first = 0; first + (size_t) length <= pitches.size(); first += (size_t) length)
            {
                std::array<float, 32> hz {};
                std::array<int, 32> levels {};
                plugin::dsp::lanes::oscillatorPitch (pitches.data() + first, a4, 21, hz.data(), levels.data(), length);

                for (int j = 0; j < length; ++j)
                {
                    const auto semitones = pitches[first + (size_t) j];
                    const auto expected = a4 * fastExp2 ((semitones - 69.0f) / 12.0f);
                    const auto same = hz[(size_t) j] == expected || (std::isnan (hz[(size_t) j]) && std::isnan (expected));
                    ASSERT_TRUE (same) << semitones << " semitones: " << hz[(size_t) j] << " against " << expected;
                    ASSERT_EQ (levels[(size_t) j], WavetableOscillator::levelForFrequency (expected)) << semitones << " semitones";
                }
            }
        }
    }
}
