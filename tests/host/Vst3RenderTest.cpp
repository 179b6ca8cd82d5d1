/*
 * Renders notes through a hosted plug-in instance and judges the audio by measuring it. The
 * parameterised tests run once per sample rate: one holds a chord through each entry of the block
 * table on a single re-prepared instance, the other measures the pitch of one note on both
 * channels. The last test plays from an audio thread while two more threads and the message thread
 * move parameters, until the audio thread sets an atomic flag.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "HostTestSupport.h"
#include "support/AudioMeasure.h"
#include "support/PitchAssertions.h"

/*  What a strict host and a plug-in validator check of the audio path: every
    sample rate a host offers, host blocks of any size up to the prepared
    maximum (odd sizes, one sample, a size that changes from block to block),
    and parameters moved from other threads while the audio thread renders.
    Every sample is checked: no NaN, no infinity, no denormal. */

using namespace yev::test::host;

namespace
{
class HostRendering : public RealHostSuite
{
protected:
    // This hides the base's static set-up, which GoogleTest would otherwise call, so the base
    // version is called by hand, before folders is dereferenced.
    static void SetUpTestSuite()
    {
        RealHostSuite::SetUpTestSuite();
        writeSineArchive (*folders);
    }
};

void expectEverySampleNormal (const juce::AudioBuffer<float>& out)
{
    for (int c = 0; c < out.getNumChannels(); ++c)
    {
        // The result is the index of the first bad sample or -1, so a channel reports one failure
        // at most and the message never reads the buffer at -1.
        const auto bad = firstBadSample (out.getReadPointer (c), out.getNumSamples());
        EXPECT_EQ (bad, -1) << "channel " << c << " sample " << bad << " is "
                            << (bad >= 0 ? out.getSample (c, bad) : 0.0f);
    }
}

constexpr int chord[] = { 57, 61, 64 };
// Each lies one or two semitones from a struck key, so a 61 played a semitone sharp would show up
// at 62.
constexpr int keysBetween[] = { 59, 62, 66 };

juce::MidiBuffer chordOn()
{
    juce::MidiBuffer midi;
    // Where sample 3 falls depends on the blocks: in the fourth block of 1, but at offset 3 in a
    // first block of 7.
    for (const int note : chord)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 3);
    return midi;
}

/** Ends whatever still sounds, so the next case starts from silence. A host
    never passes more samples than it prepared for. */
void silence (juce::AudioPluginInstance& instance)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    midi.addEvent (juce::MidiMessage::allSoundOff (1), 0);
    // The minimum matters for the small cases: prepared for 7 it renders in blocks of 7, prepared
    // for 1024 in blocks of 256.
    render (instance, 4096, { std::min (256, instance.getBlockSize()) }, midi);
}

struct BlockCase
{
    const char* name;
    int prepared;
    // No entry may exceed prepared, or the case would break the host's promise to the plug-in.
    std::vector<int> blocks;
};

const BlockCase blockCases[] = {
    { "prepared 512, blocks of 512", 512, { 512 } },
    { "prepared 1024, blocks of 1", 1024, { 1 } },
    { "prepared 1024, blocks of 7", 1024, { 7 } },
    { "prepared 1024, blocks of 63", 1024, { 63 } },
    { "prepared 1024, blocks of 64", 1024, { 64 } },
    { "prepared 1024, blocks of 100", 1024, { 100 } },
    { "prepared 1024, blocks of 333", 1024, { 333 } },
    { "prepared 1024, blocks of 512", 1024, { 512 } },
    { "prepared 1024, blocks of 1024", 1024, { 1024 } },
    { "prepared 1, blocks of 1", 1, { 1 } },
    { "prepared 7, blocks of 7", 7, { 7 } },
    { "prepared 100, blocks of 100", 100, { 100 } },
    { "prepared 333, blocks of 333", 333, { 333 } },
    { "prepared 1024, a varying block size", 1024, { 1, 7, 1024, 63, 64, 2, 100, 333, 17, 512, 1000, 5 } },
    { "prepared 100, a varying block size", 100, { 100, 1, 99, 37, 64, 3 } },
};

class HostRates : public HostRendering, public ::testing::WithParamInterface<double>
{
};
} // namespace

TEST_P (HostRates, AHeldChordRendersCleanlyWithAnyHostBlocks)
{
    const auto rate = GetParam();
    auto instance = createInstance (*description, rate, 512);
    ASSERT_NE (instance, nullptr);

    // At 48000 Hz this renders 14400 samples, skips the first 2400 and measures 12000, which keeps
    // the notes' onset out of the levels.
    const auto length = (int) (0.3 * rate);
    const auto skip = (int) (0.05 * rate);
    const auto window = length - skip;
    // Zero means not yet set. The first case stores its own level here and later ones must stay
    // within 5 percent of it: 0.2 allows 0.19 to 0.21.
    float referenceLevel = 0.0f;

    for (const auto& c : blockCases)
    {
        SCOPED_TRACE (c.name);
        // One instance serves the whole table, so each case also tests a change of the prepared
        // size, with resources released before it is prepared again.
        instance->releaseResources();
        instance->prepareToPlay (rate, c.prepared);

        const auto out = render (*instance, length, c.blocks, chordOn());
        expectEverySampleNormal (out);

        // Every chord note sounds and the keys between them do not, at the
        // same level whatever the host's blocks.
        const auto* left = out.getReadPointer (0, skip);
        // Taking the minimum means one missing chord note is enough to fail. With a weakest note
        // of 0.05, the unplayed keys must stay below 0.01.
        double weakest = 1.0;
        for (const int note : chord)
            weakest = std::min (weakest, yev::test::toneAmplitude (left, window, noteHz (note), rate));

        EXPECT_GT (weakest, 0.01);
        for (const int note : keysBetween)
            EXPECT_LT (yev::test::toneAmplitude (left, window, noteHz (note), rate), weakest * 0.2) << note;

        const auto level = yev::test::rms (left, window);
        if (referenceLevel == 0.0f)
            referenceLevel = level;
        EXPECT_NEAR (level, referenceLevel, referenceLevel * 0.05f);

        // The chord has no note-offs, so without this it would sound on into the next case's
        // measurements.
        silence (*instance);
    }

    instance->releaseResources();
}

TEST_P (HostRates, ANotePlaysAtItsPitch)
{
    const auto rate = GetParam();
    auto instance = createInstance (*description, rate, 333);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (rate, 333);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, 0.8f), 0);
    const auto out = render (*instance, (int) (0.4 * rate), midi);
    expectEverySampleNormal (out);

    const auto skip = (int) (0.05 * rate);
    const auto* left = out.getReadPointer (0, skip);
    const auto n = out.getNumSamples() - skip;

    // Two different methods must both find 440 Hz on the left channel; the right one is checked by
    // zero crossings alone.
    EXPECT_TRUE (yev::test::isPitch (yev::test::frequencyByZeroCrossings (left, n, rate), 440.0));
    EXPECT_TRUE (yev::test::isPitch (yev::test::frequencyByFFT (left, n, rate), 440.0));
    EXPECT_TRUE (yev::test::isPitch (yev::test::frequencyByZeroCrossings (out.getReadPointer (1, skip), n, rate), 440.0));

    instance->releaseResources();
}

// GoogleTest allows no dots in test names, so the rate is rounded to whole digits: 44100.0 becomes
// 44100Hz.
INSTANTIATE_TEST_SUITE_P (Rates, HostRates, ::testing::Values (44100.0, 48000.0, 96000.0),
                          [] (const auto& info) { return juce::String (juce::roundToInt (info.param)).toStdString() + "Hz"; });

TEST_F (HostRendering, ParametersMovedFromSeveralThreadsWhileTheAudioThreadRenders)
{
    auto instance = createInstance (*description, 48000.0, 256);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 256);

    const auto parameters = productParameters (*instance);
    ASSERT_FALSE (parameters.isEmpty());

    juce::MemoryBlock stateBefore;
    // Taken before any thread starts, as the baseline for the comparison at the end.
    instance->getStateInformation (stateBefore);

    std::atomic<bool> audioDone { false };
    // The audio thread only counts, and the check waits until it has been joined. A block that is
    // bad in both channels counts twice.
    std::atomic<int> badBlocks { 0 };
    std::atomic<int> setterCalls { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        auto midi = chordOn();

        for (int i = 0; i < 150; ++i)
        {
            block.clear();
            instance->processBlock (block, midi);
            // Without this the same note-ons would be sent again with every block.
            midi.clear();

            // True for i = 25, 75 and 125, which strike the chord as written, an octave lower and
            // an octave higher. The events are added after processBlock, so they sound in the
            // following block.
            if (i % 50 == 25)
                for (const int note : chord)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note + 12 * (i % 3 - 1), 0.9f), 17);

            for (int c = 0; c < 2; ++c)
                if (firstBadSample (block.getReadPointer (c), 256) >= 0)
                    ++badBlocks;

            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }

        audioDone = true;
    });

    // Each thread gets its own generator, as std::mt19937 must not be shared unguarded. The notify
    // flag picks between the two JUCE setters, so both paths run at once.
    auto mover = [&] (unsigned seed, bool notify)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);

        while (! audioDone)
        {
            auto* parameter = parameters[(int) (random() % (unsigned) parameters.size())];

            if (notify)
                parameter->setValueNotifyingHost (value (random));
            else
                parameter->setValue (value (random));

            ++setterCalls;
            std::this_thread::sleep_for (std::chrono::microseconds (50));
        }
    };

    std::thread first (mover, 1u, false);
    std::thread second (mover, 2u, true);

    // The message thread moves parameters too, and runs the timers that hand
    // queued values on to the plug-in's edit controller.
    std::mt19937 random (3);
    while (! audioDone)
    {
        parameters[(int) (random() % (unsigned) parameters.size())]->setValueNotifyingHost ((float) (random() % 1000) / 999.0f);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    // The threads use this function's locals by reference, so all must end before it returns. An
    // ASSERT that returned before these joins would destroy a joinable std::thread and terminate
    // the program.
    audio.join();
    first.join();
    second.join();

    EXPECT_EQ (badBlocks.load(), 0);
    // Guards against a pass in which the two mover threads hardly ran; the message thread's own
    // calls are not counted.
    EXPECT_GT (setterCalls.load(), 100);

    // The values did reach the plug-in: its stored parameters moved.
    juce::MemoryBlock stateAfter;
    instance->getStateInformation (stateAfter);
    auto before = pluginStateOf (stateBefore);
    auto after = pluginStateOf (stateAfter);
    ASSERT_NE (before, nullptr);
    ASSERT_NE (after, nullptr);
    ASSERT_NE (after->getChildByName ("parameter_data"), nullptr);
    EXPECT_FALSE (after->getChildByName ("parameter_data")->isEquivalentTo (before->getChildByName ("parameter_data"), false));

    // Once the dust settles it still renders clean audio.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    expectEverySampleNormal (render (*instance, 9600, chordOn()));
    instance->releaseResources();
}
