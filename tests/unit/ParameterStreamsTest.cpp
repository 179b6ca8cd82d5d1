/*
 * Follows parameter values from a change to the per-voice streams that the audio code reads. A
 * change puts the parameter in the update queue. Each pass over the queue writes one chunk slot
 * per 32 samples, and the parameter leaves the queue once all its slots hold the target, or stays
 * in it while it is modulated. The tests prepare the parameters first, drain the queue so that
 * they start from settled values, and then count passes or compare slots. The rest covers the mono
 * stream, which follows one voice, and the linkers through which readers look up a stream by
 * sample position.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterStreamLinker.h"
#include "support/ConstantSource.h"
#include "support/ParameterTestProcessor.h"

namespace
{
using yev::test::ParameterTestProcessor;

// The sample counts in the tests derive from this rate: a 50 ms ramp is 2400 samples and a 3 ms
// slew is 144.
constexpr float rate = 48000.0f;

/** Stream values of voices [from, to) at chunk slot `block`. */
std::vector<float> streamValues (const ParameterBase& p, int from, int to, size_t block)
{
    std::vector<float> values;

    for (int v = from; v < to; ++v)
        values.push_back (p.getVoiceStream (v)[block]);

    return values;
}

/** A voice that only remembers its note, so that the synthesiser's voice
    search and note bookkeeping are the framework's own. */
struct SilentVoice : juce::MPESynthesiserVoice
{
    void noteStarted() override {}
    // Clearing the note at once, with no tail, frees the voice for the framework's next search.
    void noteStopped (bool) override { clearCurrentNote(); }
    void notePressureChanged() override {}
    void notePitchbendChanged() override {}
    void noteTimbreChanged() override {}
    void noteKeyStateChanged() override {}
    void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
    void renderNextBlock (juce::AudioBuffer<double>&, int, int) override {}
};

// Gives each test real voice allocation to look notes up in. The synthesiser owns the voices it is
// given and deletes them.
struct SixteenVoiceSynth : juce::MPESynthesiser
{
    SixteenVoiceSynth()
    {
        for (int i = 0; i < 16; ++i)
            addVoice (new SilentVoice());
    }

    /** Starts the notes in order; with all voices free, note i lands on voice i. */
    void play (std::initializer_list<int> notes)
    {
        juce::MidiBuffer midi;
        int position = 0;

        // Each note starts one sample after the one before it, which fixes the order in which
        // voices are taken. Channel 2 is a member channel of an MPE lower zone, whose master is
        // channel 1.
        for (auto note : notes)
            midi.addEvent (juce::MidiMessage::noteOn (2, note, (juce::uint8) 100), position++);

        juce::AudioBuffer<float> buffer (2, 64);
        renderNextBlock (buffer, midi, 0, 64);
    }
};
} // namespace

//==============================================================================
TEST (ParameterStreams, PrepareSizesEveryStreamToOneValuePer32Samples)
{
    struct Case { int blockSize; size_t values; };

    // The slot count is the block size divided by 32, rounded up: 20 and 32 samples need one slot,
    // 33 already need a second.
    for (const auto& c : { Case { 64, 2 }, Case { 20, 1 }, Case { 32, 1 }, Case { 33, 2 } })
    {
        ParameterTestProcessor processor;
        processor.prepareParameters (rate, c.blockSize);

        for (auto* p : processor.parameters())
        {
            EXPECT_EQ (p->getNumBlocks(), c.values) << c.blockSize;
            EXPECT_EQ (p->getMonoVoiceIndex(), 0);
            // Compares addresses, not values: the mono stream is voice 0's own memory and no copy
            // of it.
            EXPECT_EQ (p->getMonoStream(), p->getVoiceStream (0));

            for (int v = 0; v < 16; ++v)
                for (size_t b = 0; b < c.values; ++b)
                    EXPECT_EQ (p->getVoiceStream (v)[b], 0.0f);
        }
    }
}

TEST (ParameterStreams, FirstPassAfterPrepareGivesTheCurrentValueWithoutRamp)
{
    ParameterTestProcessor processor;
    // Set before prepareParameters, so the streams have to start at 80 and not ramp there from the
    // default of 50.
    ParameterTestProcessor::setDenormalised (processor.cutoff(), 80.0f);
    processor.prepareParameters (rate, 64);

    processor.runSubBlock (64);

    for (auto value : streamValues (processor.cutoff(), 0, 16, 0))
        EXPECT_FLOAT_EQ (value, 80.0f);
    for (auto value : streamValues (processor.cutoff(), 0, 16, 1))
        EXPECT_FLOAT_EQ (value, 80.0f);

    // "Mode" keeps its default of 1.
    EXPECT_EQ (processor.mode().getVoiceStream (15)[1], 1.0f);
}

TEST (ParameterStreams, AChangeRampsFor50msThenPassesUntilEverySlotHoldsIt)
{
    // 2400 samples at 48 kHz: 75 chunks of 32, or 120 sub-blocks of 20. A
    // ramp that lands in the first chunk slot has every slot filled at once;
    // one that lands in the second needs one more pass for the first slot.
    struct Case { int blockSize; int firstChunk; int chunksToTarget; size_t numBlocks; int extraPasses; };

    // The ramp's last chunk decides the extra pass. Starting at chunk 0, update 75 has index 74
    // and starts at 74 * 32 % 64 = 0, the first slot. Starting at chunk 1 it has index 75 and
    // starts at sample 32, the second slot, so the first slot still holds a ramp value.
    for (const auto& c : { Case { 64, 0, 75, 2, 0 }, Case { 64, 1, 75, 2, 1 }, Case { 20, 0, 120, 1, 0 } })
    {
        SCOPED_TRACE (c.blockSize);
        SCOPED_TRACE (c.firstChunk);
        ParameterTestProcessor processor;
        processor.prepareParameters (rate, c.blockSize);
        // Drains what prepareParameters queued. Otherwise the passes counted below would include
        // that work and the ramp might not start from a settled 50.
        processor.runUntilIdle (c.blockSize);
        auto& cutoff = processor.cutoff();
        const auto index = (unsigned) cutoff.getQueueIndex();
        const auto chunkLength = juce::jmin (32, c.blockSize);

        ParameterTestProcessor::setDenormalised (cutoff, 90.0f);
        ASSERT_TRUE (processor.queue().isQueued (index));

        int updates = 0;
        float previous = 50.0f;

        // The limit of 1000 ends the loop if the parameter never leaves the queue; the count check
        // after the loop then fails instead of the test hanging.
        while (processor.queue().isQueued (index) && updates < 1000)
        {
            // Walks through the sub-block and wraps at its end, as a run of full sub-blocks would.
            // With 64 samples start alternates between 0 and 32, and with 20 it stays 0.
            const auto start = ((updates + c.firstChunk) * chunkLength) % c.blockSize;
            processor.queue().processQueued (start, chunkLength);
            ++updates;

            const auto block = (size_t) (start / 32);
            const auto value = cutoff.getVoiceStream (0)[block];

            if (updates < c.chunksToTarget)
            {
                EXPECT_GT (value, previous) << updates;
                EXPECT_LT (value, 90.0f) << updates;
            }
            else
            {
                EXPECT_FLOAT_EQ (value, 90.0f) << updates;
            }

            // Without modulation all voices share one value, so the last voice must match the
            // first exactly.
            EXPECT_EQ (cutoff.getVoiceStream (15)[block], value);
            previous = value;
        }

        EXPECT_EQ (updates, c.chunksToTarget + c.extraPasses);

        for (size_t b = 0; b < c.numBlocks; ++b)
            for (auto v : streamValues (cutoff, 0, 16, b))
                EXPECT_FLOAT_EQ (v, 90.0f);
    }
}

TEST (ParameterStreams, HostBlocksShorterThanAChunkStillSettleEverySlot)
{
    // Prepared for sub-blocks of 64 (two slots), but the host sends blocks of
    // 5 samples for a while: only slot 0 is ever updated then. A full
    // sub-block afterwards must not read a stale slot 1.
    ParameterTestProcessor processor;
    ParameterTestProcessor::setDenormalised (processor.cutoff(), 80.0f);
    processor.prepareParameters (rate, 64);
    auto& cutoff = processor.cutoff();

    for (int pass = 0; pass < 10 && processor.queue().getNumQueued() > 0; ++pass)
        processor.queue().processQueued (0, 5);

    for (size_t b = 0; b < 2; ++b)
        for (auto v : streamValues (cutoff, 0, 16, b))
            EXPECT_FLOAT_EQ (v, 80.0f) << "slot " << b << " after prepare";

    ParameterTestProcessor::setDenormalised (cutoff, 90.0f);

    // At 5 samples a pass the 2400-sample ramp takes about 480 passes, so the limit of 2000 leaves
    // ample room and only guards against an endless loop.
    for (int pass = 0; pass < 2000 && processor.queue().getNumQueued() > 0; ++pass)
        processor.queue().processQueued (0, 5);

    for (size_t b = 0; b < 2; ++b)
        for (auto v : streamValues (cutoff, 0, 16, b))
            EXPECT_FLOAT_EQ (v, 90.0f) << "slot " << b << " after a change";
}

TEST (ParameterStreams, LockedParameterIgnoresSetValueAndKeepsItsStream)
{
    ParameterTestProcessor processor;
    processor.prepareParameters (rate, 64);
    processor.runUntilIdle (64);

    // One float and one integer parameter, both reached through the host's interface, so that the
    // lock is tested on the path a host's automation takes.
    for (auto* host : { static_cast<juce::RangedAudioParameter*> (&processor.cutoff()),
                        static_cast<juce::RangedAudioParameter*> (&processor.mode()) })
    {
        auto* base = dynamic_cast<ParameterBase*> (host);
        const auto before = base->getVoiceStream (0)[0];
        const auto normalisedBefore = host->getValue();

        dynamic_cast<brenvo::ProcessorParameterBase*> (host)->setLocked (true);
        EXPECT_TRUE (base->isLocked());
        // Picks the end of the range farther from the present value, so that the lock has a real
        // change to refuse.
        host->setValueNotifyingHost (normalisedBefore > 0.5f ? 0.0f : 1.0f);

        EXPECT_EQ (host->getValue(), normalisedBefore);
        EXPECT_FALSE (processor.queue().isQueued ((unsigned) base->getQueueIndex()));
        processor.runSubBlock (64);
        EXPECT_EQ (base->getVoiceStream (0)[0], before);
    }
}

TEST (ParameterStreams, IntegerParameterFillsAllVoicesAndBlocksInOneUpdate)
{
    ParameterTestProcessor processor;
    processor.prepareParameters (rate, 64);
    processor.runUntilIdle (64);

    // Only four voices are active from here on, yet the integer parameter is expected to fill all
    // sixteen below. The float parameter in the voice count test leaves the inactive ones alone.
    for (auto* p : processor.parameters())
        p->setActiveVoiceCount (4);
    processor.runUntilIdle (64);

    ParameterTestProcessor::setDenormalised (processor.mode(), 2.0f);
    EXPECT_EQ (processor.mode().getCurrentInt(), 2);

    // One update, at the second chunk, writes every block of every voice.
    processor.queue().processQueued (32, 32);

    for (int v = 0; v < 16; ++v)
        for (size_t b = 0; b < 2; ++b)
            EXPECT_EQ (processor.mode().getVoiceStream (v)[b], 2.0f);

    EXPECT_EQ (processor.queue().getNumQueued(), 0u);

    // A patch sets every parameter; one that keeps its value has nothing to
    // write, and the block that takes the patch updates only the others.
    ParameterTestProcessor::setDenormalised (processor.mode(), 2.0f);
    EXPECT_EQ (processor.queue().getNumQueued(), 0u);

    ParameterTestProcessor::setDenormalised (processor.mode(), 1.0f);
    EXPECT_EQ (processor.queue().getNumQueued(), 1u);
}

TEST (ParameterStreams, VoiceCountLimitsTheVoicesComputedAndMovesTheMonoStream)
{
    ParameterTestProcessor processor;
    processor.prepareParameters (rate, 64);
    processor.runUntilIdle (64);

    // Notes 60..66 take voices 0..6; the newest sits on voice 6.
    SixteenVoiceSynth synth;
    synth.play ({ 60, 61, 62, 63, 64, 65, 66 });

    auto& level = processor.level();
    level.setMonoVoiceForNote (synth, 66);
    ASSERT_EQ (level.getMonoVoiceIndex(), 6);
    ASSERT_EQ (level.getMonoStream(), level.getVoiceStream (6));

    // A mono reader keeps the slot's address and follows it.
    struct MonoReader : ParameterStreamLinkerMono
    {
        MonoReader() { allocateStreams (1); }
    } reader;
    reader.setStream (0, level.getMonoStreamSlot());

    level.setActiveVoiceCount (4);
    // With four voices the stream is taken from the last active one, min (6, 4 - 1) = 3, while the
    // chosen index stays 6 and is not overwritten by the limit.
    EXPECT_EQ (level.getMonoStream(), level.getVoiceStream (3));
    EXPECT_EQ (level.getMonoVoiceIndex(), 6);
    EXPECT_TRUE (processor.queue().isQueued ((unsigned) level.getQueueIndex()));

    ParameterTestProcessor::setDenormalised (level, 0.5f);
    processor.runUntilIdle (64);

    for (auto v : streamValues (level, 0, 4, 1))
        EXPECT_FLOAT_EQ (v, 0.5f);
    // Voices 4 to 15 are no longer computed, so they still hold what they held before the change
    // to 0.5.
    for (auto v : streamValues (level, 4, 16, 1))
        EXPECT_FLOAT_EQ (v, 0.0f);

    // Sample 40 lies in the second slot, 40 / 32 = 1, and the value comes from voice 3, although
    // the reader was linked while the stream was still voice 6's.
    EXPECT_FLOAT_EQ (reader.getMonoValue (0, 40), 0.5f);

    // The same count again changes nothing and queues nothing.
    level.setActiveVoiceCount (4);
    EXPECT_FALSE (processor.queue().isQueued ((unsigned) level.getQueueIndex()));
}

TEST (ParameterStreams, MonoStreamFollowsOnlyAVoiceThatPlaysTheNote)
{
    ParameterTestProcessor processor;
    processor.prepareParameters (rate, 64);

    SixteenVoiceSynth synth;
    synth.play ({ 70, 71, 72 });
    auto& cutoff = processor.cutoff();

    // The third note played sits on voice 2. The calls that follow find no playing voice and must
    // leave this index as it is.
    cutoff.setMonoVoiceForNote (synth, 72);
    EXPECT_EQ (cutoff.getMonoVoiceIndex(), 2);

    // No voice plays note 40, and the idle voices (whose empty note reads
    // as note 0) do not count as playing note 0.
    cutoff.setMonoVoiceForNote (synth, 40);
    EXPECT_EQ (cutoff.getMonoVoiceIndex(), 2);
    cutoff.setMonoVoiceForNote (synth, 0);
    EXPECT_EQ (cutoff.getMonoVoiceIndex(), 2);
    EXPECT_EQ (cutoff.getMonoStream(), cutoff.getVoiceStream (2));
}

//==============================================================================
class ModulatedStreams : public ::testing::Test
{
protected:
    // Every test starts with settled streams, where the cutoff's base value of 50 stands in both
    // slots and the queue is empty.
    void SetUp() override
    {
        processor.prepareParameters (rate, 64);
        processor.runUntilIdle (64);
    }

    /** Update passes over consecutive 32-sample chunks of 64-sample sub-blocks. */
    void runChunks (int chunks)
    {
        for (int i = 0; i < chunks; ++i, ++chunk)
            processor.queue().processQueued ((chunk % 2) * 32, 32);
    }

    /** The chunk slot the last pass wrote. */
    size_t lastBlock() const { return (size_t) ((chunk - 1) % 2); }

    float voice (int v, size_t block) { return processor.cutoff().getVoiceStream (v)[block]; }

    ParameterTestProcessor processor;
    // Counts on across runChunks calls, so even counts put the next pass in the first slot and odd
    // ones in the second. lastBlock() needs at least one chunk to have run: with 0 here it would
    // compute -1 % 2, which is no slot.
    int chunk = 0;
};

TEST_F (ModulatedStreams, FullAmountOfAFullSourceAddsTheWholeRangeClamped)
{
    auto& slot = processor.slot (2);
    yev::test::setConstantSourceValue (slot, 0, 1.0f);
    yev::test::setConstantSourceValue (slot, 1, -1.0f);
    yev::test::setConstantSourceValue (slot, 2, 0.25f);
    yev::test::setConstantSourceValue (slot, 3, 0.0f);

    processor.cutoff().setModAmount (2, 1.0f);
    ASSERT_TRUE (processor.queue().isQueued ((unsigned) processor.cutoff().getQueueIndex()));

    // Ten chunks are 320 samples, well past the 144 of the slew, and the tenth writes slot 1,
    // which is the slot read below.
    runChunks (10);

    EXPECT_FLOAT_EQ (voice (0, 1), 100.0f); // 50 + 100, clamped to the end
    EXPECT_FLOAT_EQ (voice (1, 1), 0.0f);   // 50 - 100, clamped to the start
    EXPECT_FLOAT_EQ (voice (2, 1), 75.0f);
    EXPECT_FLOAT_EQ (voice (3, 1), 50.0f);

    // A modulated parameter stays queued in every chunk.
    EXPECT_TRUE (processor.queue().isQueued ((unsigned) processor.cutoff().getQueueIndex()));
}

TEST_F (ModulatedStreams, OffsetSlewsOver3ms)
{
    // 144 samples at 48 kHz: four chunks of 32 are still on the way, the
    // fifth arrives.
    yev::test::setConstantSourceValue (processor.slot (9), 0, 0.25f);
    processor.cutoff().setModAmount (9, 1.0f);

    // The source at 0.25 with full amount is worth 25 of the range of 100. It arrives in equal
    // steps of 25 * 32 / 144, about 5.56 a chunk, so the first value is about 55.56.
    float expected[] = { 50.0f + 25.0f * 32.0f / 144.0f,
                         50.0f + 25.0f * 64.0f / 144.0f,
                         50.0f + 25.0f * 96.0f / 144.0f,
                         50.0f + 25.0f * 128.0f / 144.0f,
                         75.0f,
                         75.0f };

    for (int i = 0; i < 6; ++i)
    {
        runChunks (1);
        EXPECT_NEAR (voice (0, lastBlock()), expected[i], 1.0e-3f) << i;
    }
}

TEST_F (ModulatedStreams, SeveralMappingsAddUpPerVoice)
{
    yev::test::setConstantSourceValue (processor.slot (2), 5, 0.5f);
    yev::test::setConstantSourceValue (processor.slot (7), 5, 0.5f);
    processor.cutoff().setModAmount (2, 0.2f);  // +10
    processor.cutoff().setModAmount (7, -0.6f); // -30

    runChunks (8);
    EXPECT_NEAR (voice (5, 1), 30.0f, 1.0e-4f);
    // Voice 4 was given no source value in either slot, so the same two amounts leave it at the
    // base.
    EXPECT_FLOAT_EQ (voice (4, 1), 50.0f);
}

TEST_F (ModulatedStreams, BypassedOrNegligibleAmountsGiveTheBaseValue)
{
    yev::test::setConstantSourceValue (processor.slot (2), 0, 1.0f);
    processor.cutoff().setModAmount (2, 0.5f);
    runChunks (8);
    ASSERT_FLOAT_EQ (voice (0, 1), 100.0f);

    processor.cutoff().setModBypassed (true);
    // Two chunks are 64 samples, less than the 144 of a slew, so the base value has to be back at
    // once in both slots and not glide there.
    runChunks (2);
    EXPECT_FLOAT_EQ (voice (0, 0), 50.0f);
    EXPECT_FLOAT_EQ (voice (0, 1), 50.0f);

    // A denormal amount is approximately 0: the parameter is not modulated.
    processor.cutoff().setModBypassed (false);
    processor.cutoff().setModAmount (2, 1.0e-40f);
    EXPECT_FALSE (processor.cutoff().isModulated());
    runChunks (2);
    EXPECT_FLOAT_EQ (voice (0, 0), 50.0f);
    EXPECT_FLOAT_EQ (voice (0, 1), 50.0f);
}

TEST_F (ModulatedStreams, RemovingTheLastMappingLeavesTheQueueOnceEverySlotHoldsTheBase)
{
    const auto index = (unsigned) processor.cutoff().getQueueIndex();
    yev::test::setConstantSourceValue (processor.slot (2), 0, 1.0f);
    processor.cutoff().setModAmount (2, 0.1f);
    runChunks (8);

    processor.cutoff().removeModulation (2);
    EXPECT_FALSE (processor.cutoff().isModulated());

    int passes = 0;
    // Eight chunks have run, so the next pass falls on the first slot, and the removed offset is
    // gone without a slew.
    while (processor.queue().isQueued (index) && passes < 100)
    {
        runChunks (1);
        ++passes;
    }

    EXPECT_EQ (passes, 1); // a first-slot chunk fills both slots
    EXPECT_FLOAT_EQ (voice (0, 0), 50.0f);
    EXPECT_FLOAT_EQ (voice (0, 1), 50.0f);
}

//==============================================================================
TEST (ParameterStreamLinker, ReadsTheChunkThatHoldsTheSample)
{
    ParameterTestProcessor processor;
    processor.prepareParameters (rate, 64);
    processor.runUntilIdle (64);

    // The test writes its own marks into the stream. The queue is already idle, so no update pass
    // overwrites them before they are read.
    auto* stream = processor.cutoff().getVoiceStream (7);
    stream[0] = 1.0f;
    stream[1] = 2.0f;

    struct Reader : ParameterStreamLinker
    {
        Reader() { allocateStreams (2); }
    } reader;

    EXPECT_EQ (reader.getNumStreams(), 2u);
    // A slot that has been allocated but not linked reads as null, and linking slot 1 leaves slot
    // 0 alone.
    EXPECT_EQ (reader.getStream (0), nullptr);
    reader.setStream (1, stream);

    // The four positions are the first and last sample of each slot: 31 / 32 = 0 still reads the
    // first value and 32 / 32 = 1 the second.
    EXPECT_EQ (reader.getStreamValue (1, 0), 1.0f);
    EXPECT_EQ (reader.getStreamValue (1, 31), 1.0f);
    EXPECT_EQ (reader.getStreamValue (1, 32), 2.0f);
    EXPECT_EQ (reader.getStreamValue (1, 63), 2.0f);
}
