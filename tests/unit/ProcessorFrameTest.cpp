/*
 * Runs the plug-in processor block by block and checks what reaches the output, the scope rings,
 * the listeners and the render probes. A probe attached to the processor sees the MIDI slice, the
 * control chunks and the rendered audio of a sub-block, and can overwrite that audio to trace it
 * to the output. The fixture tests share one processor, so settings and probes must be put back
 * after a test. The lifecycle, MIDI channel and sample archive tests build their own, because
 * construction or the state before prepare matters there.
 */
#include <gtest/gtest.h>

#include "support/AudioMeasure.h"
#include "support/PitchAssertions.h"
#include "CPT/bvlCPTWriter.h"
#include "support/ProcessorFixture.h"
#include "support/SharedProcessorSuite.h"
#include "support/WavFixtures.h"

using yev::test::ProcessorHarness;

namespace
{
/** Records the block loop's sub-blocks and control chunks; optionally writes
    a constant into every rendered sub-block so the road out can be measured. */
struct RecordingProbe : PluginProcessor::RenderProbe
{
    // Pairs of start and length. A sub-block start counts from the host block, a chunk start from
    // its sub-block, so the chunks begin at 0 again with the next sub-block.
    std::vector<std::pair<int, int>> chunks, subBlocks;
    float injectedLevel = 0.0f;

    RecordingProbe()
    {
        // Reserved up front so that recording within a render call doesn't reallocate for the
        // first 1024 entries.
        chunks.reserve (1024);
        subBlocks.reserve (1024);
    }

    void controlChunk (int start, int n) override { chunks.emplace_back (start, n); }

    // The fill starts at sample 0 of the buffer and not at pos: the buffer holds the sub-block
    // itself, while pos is its place in the host block.
    void subBlockRendered (juce::AudioBuffer<float>& buffer, int pos, int n) override
    {
        subBlocks.emplace_back (pos, n);

        if (injectedLevel != 0.0f)
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), injectedLevel, n);
    }
};

void setInstance (PluginProcessor& p, const juce::Identifier& key, const juce::var& value)
{
    p.getInstanceSettings().setProperty (key, value);
}
} // namespace

// One processor serves the whole suite; each test leaves it as it found it.
class ProcessorFrame : public yev::test::SharedProcessorSuite
{
protected:
    // Prepares again for every test, since some tests leave another sample rate or block size
    // behind.
    void SetUp() override
    {
        harness->prepare (48000.0, 512);
        proc().setRenderProbe (&probe);
    }

    // The probe dies with the fixture while the processor lives on in the suite, so it has to be
    // detached here. The tone settings go back to off and 440 Hz for the next test.
    void TearDown() override
    {
        proc().setRenderProbe (nullptr);
        setInstance (proc(), StateIDs::referenceToneState, false);
        setInstance (proc(), StateIDs::referenceToneTuning, 440.0);
    }

    static PluginProcessor& proc() { return harness->processor(); }

    RecordingProbe probe;
};

TEST_F (ProcessorFrame, HostBlocksAreCutIntoSubBlocksAndControlChunks)
{
    // The expected lists follow from the two sizes: maxBlock sets the sub-block size, hostBlock
    // the length to be cut.
    struct Case
    {
        int maxBlock, hostBlock;
        std::vector<std::pair<int, int>> subBlocks, chunks;
    };

    const Case cases[] = {
        // 100 samples: sub-blocks of 64 and 36; the second has a 32-sample
        // chunk and a 4-sample remainder.
        { 512, 100, { { 0, 64 }, { 64, 36 } }, { { 0, 32 }, { 32, 32 }, { 0, 32 }, { 32, 4 } } },
        // A maximum block of 16: every chunk is one 16-sample remainder.
        { 16, 16, { { 0, 16 } }, { { 0, 16 } } },
        { 16, 40, { { 0, 16 }, { 16, 16 }, { 32, 8 } }, { { 0, 16 }, { 0, 16 }, { 0, 8 } } },
        { 512, 64, { { 0, 64 } }, { { 0, 32 }, { 32, 32 } } },
        { 512, 1, { { 0, 1 } }, { { 0, 1 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.maxBlock) + " / " + juce::String (c.hostBlock));
        harness->prepare (48000.0, c.maxBlock);
        // The sub-block size is the maximum block capped at 64: 512 gives 64, 16 stays 16.
        EXPECT_EQ (proc().getSubBlockSize(), std::min (c.maxBlock, 64));

        // One probe records all cases, so the lists must be emptied after prepare and before the
        // measured block.
        probe.chunks.clear();
        probe.subBlocks.clear();
        juce::AudioBuffer<float> buffer (2, c.hostBlock);
        juce::MidiBuffer midi;
        harness->processBlock (buffer, midi);

        EXPECT_EQ (probe.subBlocks, c.subBlocks);
        EXPECT_EQ (probe.chunks, c.chunks);
    }
}

TEST_F (ProcessorFrame, SubBlocksReachTheOutputWithTheFixedGain)
{
    // With a level of 1 the output samples equal the output gain itself.
    probe.injectedLevel = 1.0f;
    proc().editorOpened(); // the output tap is fed while an editor shows it
    const auto out = harness->render (1000, {}, 100);
    proc().editorClosed();

    // 10 to the power of -0.3 is about 0.5012, a gain of -6 dB.
    const auto expected = std::pow (10.0f, -0.3f);
    EXPECT_NEAR (expected, 0.501187f, 1.0e-6f);

    for (int c = 0; c < 2; ++c)
    {
        // When the minimum and maximum both equal the expected level, every sample in the channel
        // does, including those at sub-block borders.
        auto range = juce::FloatVectorOperations::findMinAndMax (out.getReadPointer (c), out.getNumSamples());
        EXPECT_FLOAT_EQ (range.getStart(), expected);
        EXPECT_FLOAT_EQ (range.getEnd(), expected);
    }

    // The output tap sees the sub-block before the output gain.
    const auto& ring = proc().getScopeTap().getRing (1);
    ASSERT_TRUE (ring.isReady());
    float newest[32];
    ring.readNewest (newest, 32);
    for (auto v : newest)
        EXPECT_FLOAT_EQ (v, 1.0f);
}

TEST_F (ProcessorFrame, WithoutNotesTheOutputIsSilentAndMidiIsCleared)
{
    // The buffer starts with a level of 0.3, so silence afterwards shows that the processor
    // replaces what the host passed in instead of adding to it.
    juce::AudioBuffer<float> buffer (2, 256);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.3f, 256);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 10);
    midi.addEvent (juce::MidiMessage::programChange (1, 3), 200);

    harness->processBlock (buffer, midi);

    EXPECT_TRUE (midi.isEmpty());
    // A threshold of 0 asks for exact zeros, not just a very low level.
    for (int c = 0; c < 2; ++c)
        EXPECT_TRUE (yev::test::isSilent (buffer.getReadPointer (c), 256, 0.0f));
}

TEST_F (ProcessorFrame, ReferenceTonePlaysTheTriangleAtTheSetTuning)
{
    struct Case
    {
        double tuning, sampleRate;
    };

    for (const auto& c : { Case { 440.0, 48000.0 }, Case { 442.0, 48000.0 }, Case { 430.0, 44100.0 } })
    {
        SCOPED_TRACE (juce::String (c.tuning) + " Hz at " + juce::String (c.sampleRate));
        harness->prepare (c.sampleRate, 512);
        // The tuning is set before the tone is switched on, so the first rendered block already
        // uses it.
        setInstance (proc(), StateIDs::referenceToneTuning, c.tuning);
        setInstance (proc(), StateIDs::referenceToneState, true);

        // Two seconds of audio, which gives the frequency measurements many periods to work with.
        const int n = (int) c.sampleRate * 2;
        const auto out = harness->render (n);

        // The table wraps one step early, so the tone sounds a hair sharp.
        const auto expected = c.tuning * 65536.0 / 65535.0;
        EXPECT_NEAR (yev::test::frequencyByZeroCrossings (out.getReadPointer (0), n, c.sampleRate), expected, 0.02);
        EXPECT_TRUE (yev::test::isPitch (yev::test::frequencyByFFT (out.getReadPointer (1), n, c.sampleRate), expected));

        // Level 0.7, untouched by the output gain, on both channels.
        EXPECT_NEAR (yev::test::peak (out.getReadPointer (0), n), 0.7f, 0.001f);
        // A triangle's RMS is its peak divided by the square root of 3, here about 0.404. A sine
        // or square of the same peak would fail.
        EXPECT_NEAR (yev::test::rms (out.getReadPointer (0), n), 0.7f / std::sqrt (3.0f), 0.002f);
        // Compares the bytes, so the two channels must be identical and not merely close.
        EXPECT_EQ (0, std::memcmp (out.getReadPointer (0), out.getReadPointer (1), sizeof (float) * (size_t) n));

        setInstance (proc(), StateIDs::referenceToneState, false);
    }
}

// A new tuning is held until the next block starts. Two changes before one block collapse into a
// single call with the last value, and a block without a change makes no call.
TEST_F (ProcessorFrame, TuningChangesReachListenersAtTheNextBlockOnce)
{
    struct Listener : GlobalTuningProvider::Listener
    {
        std::vector<float> heard;
        void tuningChanged (float f) override { heard.push_back (f); }
    } listener;

    auto& tuning = proc().getGlobalTuning();
    tuning.addListener (&listener);

    tuning.setFrequency (441.0f);
    tuning.setFrequency (442.0f);
    // Still empty after two calls: setFrequency doesn't notify by itself.
    EXPECT_TRUE (listener.heard.empty());

    harness->render (64);
    EXPECT_EQ (listener.heard, std::vector<float> { 442.0f });
    EXPECT_FLOAT_EQ (listener.cachedFrequency.load(), 442.0f);

    harness->render (64);
    EXPECT_EQ (listener.heard.size(), 1u);

    // Serves as a second change to be heard and also returns the shared processor to 440 Hz.
    tuning.setFrequency (440.0f);
    harness->render (64);
    // The listener is a local object, so it must be removed before the test ends and it goes out
    // of scope.
    tuning.removeListener (&listener);
    EXPECT_EQ (listener.heard, (std::vector<float> { 442.0f, 440.0f }));
    EXPECT_EQ (listener.registrationCount, 0);
}

TEST_F (ProcessorFrame, MidiIsSlicedIntoSubBlocksAtRelativePositions)
{
    // Keeps the sub-block's start next to the event's position within the slice; their sum is the
    // event's position in the host block.
    struct MidiProbe : RecordingProbe
    {
        std::vector<std::tuple<int, int, int>> seen;  // host position, slice position, note
        void subBlockMidi (const juce::MidiBuffer& slice, int pos) override
        {
            for (const auto e : slice)
                seen.emplace_back (pos, e.samplePosition, e.getMessage().getNoteNumber());
        }
    } midiProbe;

    proc().setRenderProbe (&midiProbe);

    juce::MidiBuffer midi;
    // The positions sit on both sides of the 64-sample border. Event 63 is the last sample of the
    // first sub-block, 64 becomes position 0 of the second, and 99 becomes 99 - 64 = 35.
    for (auto [position, note] : { std::pair { 0, 60 }, { 63, 61 }, { 64, 62 }, { 99, 63 } })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.5f), position);

    juce::AudioBuffer<float> buffer (2, 100);
    harness->processBlock (buffer, midi);

    const std::vector<std::tuple<int, int, int>> expected {
        { 0, 0, 60 }, { 0, 63, 61 }, { 64, 0, 62 }, { 64, 35, 63 }
    };
    EXPECT_EQ (midiProbe.seen, expected);
    EXPECT_TRUE (midi.isEmpty());
}

TEST (ProcessorMidiChannel, StandaloneKeepsOnlyTheChosenChannel)
{
    // Records the channel of the messages that survive the filter. JUCE returns channel 0 for
    // system messages such as the MIDI clock.
    struct MidiProbe : PluginProcessor::RenderProbe
    {
        std::vector<int> channels;
        void subBlockMidi (const juce::MidiBuffer& slice, int) override
        {
            for (const auto e : slice)
                channels.push_back (e.getMessage().getChannel());
        }
    };

    struct Case
    {
        const char* name;
        bool standalone, mpe;
        int activeChannel;
        std::vector<int> expected;  // 0 = a system message
    };

    // The input channels are 1, 3, 0, 3 and 16. Filtering for channel 3 leaves two messages, so
    // the clock is dropped as well. A chosen channel of 0 lets everything through, and so does MPE
    // mode, where notes are spread over several channels.
    const Case cases[] = {
        { "standalone, channel 3", true, false, 3, { 3, 3 } },
        { "standalone, all channels", true, false, 0, { 1, 3, 0, 3, 16 } },
        { "standalone in MPE mode", true, true, 3, { 1, 3, 0, 3, 16 } },
        { "plug-in ignores the setting", false, false, 3, { 1, 3, 0, 3, 16 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness harness (c.standalone);
        auto& p = harness.processor();
        // The user settings are in place before prepare and before the first block.
        p.getUserSettings().setProperty (StateIDs::activeMidiChannel, c.activeChannel);
        p.getUserSettings().setProperty (StateIDs::mpe, c.mpe);
        harness.prepare (48000.0, 128);

        MidiProbe probe;
        p.setRenderProbe (&probe);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
        midi.addEvent (juce::MidiMessage::noteOn (3, 61, 0.5f), 1);
        midi.addEvent (juce::MidiMessage::midiClock(), 2);
        // A controller on channel 3 shows that the filter goes by channel and not by message type.
        midi.addEvent (juce::MidiMessage::controllerEvent (3, 7, 100), 3);
        midi.addEvent (juce::MidiMessage::noteOff (16, 62), 4);

        juce::AudioBuffer<float> buffer (2, 128);
        harness.processBlock (buffer, midi);
        p.setRenderProbe (nullptr);

        EXPECT_EQ (probe.channels, c.expected);
    }
}

TEST (ProcessorLifecycle, BlocksBeforePrepareAreSilentAndReturn)
{
    // The harness is left unprepared on purpose; prepare is not called anywhere in this test.
    ProcessorHarness harness;
    juce::AudioBuffer<float> buffer (2, 128);
    buffer.applyGain (0.0f);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, 128);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);

    // The tone and the note would both ask for sound, and the buffer holds 0.5, so exact silence
    // shows that the block was cleared and not rendered.
    harness.processor().getInstanceSettings().setProperty (StateIDs::referenceToneState, true);
    harness.processBlock (buffer, midi);

    EXPECT_TRUE (midi.isEmpty());
    EXPECT_TRUE (yev::test::isSilent (buffer.getReadPointer (0), 128, 0.0f));
    EXPECT_TRUE (yev::test::isSilent (buffer.getReadPointer (1), 128, 0.0f));
}

TEST (ProcessorLifecycle, MonoOutputFeedsBothTapRings)
{
    ProcessorHarness harness;
    auto& p = harness.processor();
    // The bus layout is changed before prepare, so that the processor is prepared for one channel.
    ASSERT_TRUE (p.setBusesLayout ({ {}, { juce::AudioChannelSet::mono() } }));
    EXPECT_FALSE (p.checkBusesLayoutSupported ({ {}, { juce::AudioChannelSet::create5point1() } }));

    harness.prepare (48000.0, 256);
    RecordingProbe probe;
    probe.injectedLevel = 0.25f;
    p.setRenderProbe (&probe);
    p.editorOpened();

    const auto out = harness.render (256);
    p.setRenderProbe (nullptr);
    p.editorClosed();

    ASSERT_EQ (out.getNumChannels(), 1);
    // The output carries the gain, whereas the rings below hold the plain 0.25.
    EXPECT_FLOAT_EQ (out.getSample (0, 100), 0.25f * PluginProcessor::outputGain());

    // With one output channel both rings must receive the same signal, so that a reader of the
    // second ring doesn't find it empty.
    float left[16], right[16];
    p.getScopeTap().getRing (0).readNewest (left, 16);
    p.getScopeTap().getRing (1).readNewest (right, 16);
    EXPECT_FLOAT_EQ (left[15], 0.25f);
    EXPECT_FLOAT_EQ (right[15], 0.25f);
}

TEST (ProcessorLifecycle, ReportsItsIdentity)
{
    ProcessorHarness harness;
    auto& p = harness.processor();
    EXPECT_EQ (p.getName(), "YEV");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    // The default sound has its effects off: its tail is Env A's release.
    EXPECT_NEAR (p.getTailLengthSeconds(), 0.0251, 1.0e-3);
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
}

// Rebuilds the tone sample by sample with a phase of its own. Any difference in the table, the
// increment, the wrap or the resume point shows up as a mismatch.
TEST (ProcessorLifecycle, ReferenceToneFollowsItsTableAndResumesWhereItStopped)
{
    ProcessorHarness harness;
    auto& p = harness.processor();
    harness.prepare (48000.0, 512);

    // The phase is cut to a whole table index, without interpolation, and mapped to -pi..pi. The
    // arcsine of the sine is a triangle of height pi/2, which the factor -2/pi scales to 1 and
    // flips. The tone therefore starts near 0 and rises to 0.7 at index 16384, a quarter of the
    // way.
    auto triangle = [] (float phase)
    {
        const float x = 6.2831855f * (float) (int) phase / 65535.0f - 3.1415927f;
        return 0.7f * std::asin (std::sin (x)) * -0.63661975f;
    };

    // Table steps per sample: 65536 / 48000 * 440 is about 600.75, so a period takes roughly 109
    // samples.
    const auto increment = 65536.0f / 48000.0f * 440.0f;
    float phase = 0.0f;

    p.getInstanceSettings().setProperty (StateIDs::referenceToneState, true);
    const auto first = harness.render (300);

    // The first sample already reads the advanced phase.
    for (int i = 0; i < 300; ++i)
    {
        phase = std::fmod (phase + increment, 65535.0f);
        ASSERT_NEAR (first.getSample (0, i), triangle (phase), 1.0e-6f) << "sample " << i;
    }

    p.getInstanceSettings().setProperty (StateIDs::referenceToneState, false);
    // The expected phase isn't advanced for these 512 samples. The check after them thus proves
    // that the tone's phase stands still while it is off and goes on from sample 300, without a
    // restart at 0.
    const auto silent = harness.render (512);
    EXPECT_TRUE (yev::test::isSilent (silent.getReadPointer (0), 512, 0.0f));

    p.getInstanceSettings().setProperty (StateIDs::referenceToneState, true);
    const auto resumed = harness.render (2);

    for (int i = 0; i < 2; ++i)
    {
        phase = std::fmod (phase + increment, 65535.0f);
        EXPECT_NEAR (resumed.getSample (0, i), triangle (phase), 1.0e-6f);
    }
}

// The archive state is fixed before the processor is built, and the banks are then read from its
// sample manager. The blocks in braces end the lifetime of one processor and its folders before
// the next case begins.
TEST (ProcessorSampleArchive, StartsWithOrWithoutItsArchive)
{
    // Without an archive: no crash, empty banks, the reason kept.
    {
        ProcessorHarness harness;
        auto& samples = harness.processor().getSynth().getSampleManager();
        EXPECT_TRUE (samples.isArchiveMissing());
        EXPECT_TRUE (samples.getListOscA().isEmpty());
        EXPECT_TRUE (samples.getArchiveProblem().isNotEmpty());

        // Rendering must also work with empty banks, and no note is playing, so the output is
        // exact silence.
        harness.prepare (48000.0, 256);
        const auto out = harness.render (1024);
        EXPECT_TRUE (yev::test::isSilent (out.getReadPointer (0), 1024, 0.0f));
    }

    // A damaged archive: the same, with the reader's message.
    {
        // Declared before the processor, so the folders are set up first and outlive it. The
        // archive path is asked for after that.
        yev::test::ScopedTestFolders folders;
        const auto archive = YEV_AudioSampleManager::getSampleArchivePath();
        // JUCE's create also makes missing parent folders, so the text can be written next.
        ASSERT_TRUE (archive.create().wasOk());
        ASSERT_TRUE (archive.replaceWithText ("not an archive at all"));

        PluginProcessor processor (false);
        auto& samples = processor.getSynth().getSampleManager();
        EXPECT_FALSE (samples.isArchiveAvailable());
        EXPECT_TRUE (samples.getListNoise().isEmpty());
        EXPECT_TRUE (samples.getArchiveProblem().isNotEmpty());
    }

    // A small archive of our own: the banks list its files.
    {
        yev::test::ScopedTestFolders folders;
        // One full sine period over 2048 samples; the same bytes serve for both files below.
        std::vector<float> frame (2048);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = std::sin (juce::MathConstants<float>::twoPi * (float) i / 2048.0f);
        const auto wave = yev::test::wavBytes (frame);

        brenvo::bvl::CPTWriter writer;
        // The folder in the archive name decides the bank: OSCA fills list A and Noise Samples the
        // noise list. No file is added for list B, which must therefore stay empty.
        writer.addFile ("OSCA/001 Test Sine.wav", wave);
        writer.addFile ("Noise Samples/1 WHITE.wav", wave);
        juce::String error;
        // The archive has to be written before the processor is constructed below.
        ASSERT_TRUE (writer.writeTo (YEV_AudioSampleManager::getSampleArchivePath(), error)) << error;

        PluginProcessor processor (false);
        auto& samples = processor.getSynth().getSampleManager();
        EXPECT_TRUE (samples.isArchiveAvailable());
        EXPECT_EQ (samples.getListOscA().size(), 1);
        EXPECT_EQ (samples.getListNoise().size(), 1);
        EXPECT_TRUE (samples.getListOscB().isEmpty());
    }
}
