#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "HostTestSupport.h"

/*  A reopened project sounds as it did: the host stored an instance's state,
    a new process makes a fresh instance, restores the state and plays a
    note. However the plug-in's threads happen to be scheduled, the note
    comes out the same to the bit in every process - for a sound without
    random sources (random panning, noise grains, the generative arpeggio).

    The parent test starts fresh processes of this program, each running
    only the child case, which saves the state, restores it into a new
    instance, plays the note and writes what it heard for the parent to
    compare.
    YEV_ROUND_TRIP_PROCESSES sets how many (the long CTest runs 20). */

using namespace yev::test::host;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr int noteSamples = 24000;

const char* const outputVariable = "YEV_ROUND_TRIP_OUTPUT";

int processesWanted()
{
    if (const auto* text = std::getenv ("YEV_ROUND_TRIP_PROCESSES"))
        return std::max (2, std::atoi (text));

    return 6;
}

/** Random values for all parameters (a host's randomiser with seed 2), then
    the random sources switched off. */
void randomiseWithoutRandomSources (juce::AudioPluginInstance& instance)
{
    std::mt19937 random (2);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (auto* parameter : productParameters (instance))
    {
        auto value = unit (random);
        const auto name = parameter->getName (100);

        if (name == "Noise Osc Gain" || name == "Pan Mode" || name == "Arp Bypass")
            value = 0.0f;

        parameter->setValueNotifyingHost (value);
    }
}

juce::MidiBuffer note()
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    return midi;
}
} // namespace

class HostStateRoundTrip : public RealHostSuite
{
};

// Run by the parent case in processes of its own; skipped otherwise.
TEST_F (HostStateRoundTrip, ChildRestoresAndPlays)
{
    const auto outputPath = juce::SystemStats::getEnvironmentVariable (outputVariable, {});

    if (outputPath.isEmpty())
        GTEST_SKIP() << "started by HostStateRoundTrip.PlaysTheSameInEveryFreshProcess";

    installFactoryData (folders->sharedData());
    ASSERT_FALSE (HasFatalFailure());

    // The project as it was saved: an instance with random values.
    juce::MemoryBlock state;
    {
        auto saved = createInstance (*description, rate, block);
        ASSERT_NE (saved, nullptr);
        saved->prepareToPlay (rate, block);
        randomiseWithoutRandomSources (*saved);
        render (*saved, block);
        saved->getStateInformation (state);
    }

    // Reopened: a fresh instance is given the state and a note, either
    // while it runs (prepared, a block played) or straight after it was
    // made, before the host prepares it, as a host opening a project does.
    juce::MemoryOutputStream bytes;

    for (const bool restoreBeforePrepare : { false, true })
    {
        auto instance = createInstance (*description, rate, block);
        ASSERT_NE (instance, nullptr);

        if (restoreBeforePrepare)
            instance->setStateInformation (state.getData(), (int) state.getSize());

        instance->prepareToPlay (rate, block);

        if (! restoreBeforePrepare)
        {
            render (*instance, block);
            instance->setStateInformation (state.getData(), (int) state.getSize());
        }

        const auto out = render (*instance, noteSamples, note());

        for (int c = 0; c < out.getNumChannels(); ++c)
            bytes.write (out.getReadPointer (c), sizeof (float) * (size_t) out.getNumSamples());
    }

    ASSERT_TRUE (juce::File (outputPath).replaceWithData (bytes.getData(), bytes.getDataSize()));
}

TEST_F (HostStateRoundTrip, PlaysTheSameInEveryFreshProcess)
{
    installFactoryData (folders->sharedData());
    ASSERT_FALSE (HasFatalFailure());

    const auto work = folders->root().getChildFile ("round-trip");
    ASSERT_TRUE (work.createDirectory().wasOk());

    const auto processes = processesWanted();
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    std::vector<juce::File> outputs;

    // Four processes at a time, as a host that opens several projects.
    for (int first = 0; first < processes; first += 4)
    {
        std::vector<std::unique_ptr<juce::ChildProcess>> running;

        for (int i = first; i < std::min (processes, first + 4); ++i)
        {
            outputs.push_back (work.getChildFile ("note-" + juce::String (i) + ".raw"));
            const yev::test::ScopedEnvironmentVariable output (outputVariable, outputs.back().getFullPathName().toRawUTF8());

            running.push_back (std::make_unique<juce::ChildProcess>());
            ASSERT_TRUE (running.back()->start (juce::StringArray { self.getFullPathName(),
                                                                   "--gtest_filter=HostStateRoundTrip.ChildRestoresAndPlays" }));
        }

        for (auto& child : running)
        {
            const auto log = child->readAllProcessOutput();
            EXPECT_EQ (child->getExitCode(), 0u) << log;
        }
    }

    juce::MemoryBlock reference;
    ASSERT_TRUE (outputs.front().loadFileAsData (reference));
    ASSERT_EQ (reference.getSize(), sizeof (float) * 2 * 2 * noteSamples);

    const auto* heard = static_cast<const float*> (reference.getData());
    double peak = 0.0;
    for (int i = 0; i < 2 * 2 * noteSamples; ++i)
        peak = std::max (peak, (double) std::abs (heard[i]));
    EXPECT_GT (peak, 0.01) << "the note must sound";

    int differing = 0;

    for (size_t p = 1; p < outputs.size(); ++p)
    {
        juce::MemoryBlock other;
        ASSERT_TRUE (outputs[p].loadFileAsData (other));
        ASSERT_EQ (other.getSize(), reference.getSize());

        if (other == reference)
            continue;

        const auto* otherSamples = static_cast<const float*> (other.getData());
        double largest = 0.0;
        int firstDifference = -1;

        for (int i = 0; i < 2 * 2 * noteSamples; ++i)
        {
            const auto d = std::abs ((double) otherSamples[i] - (double) heard[i]);
            if (d > 0.0 && firstDifference < 0)
                firstDifference = i % noteSamples;
            largest = std::max (largest, d);
        }

        ++differing;
        ADD_FAILURE() << "process " << p << " differs from process 0 by up to " << largest << " from sample "
                      << firstDifference;
    }

    EXPECT_EQ (differing, 0) << "of " << processes << " processes";
}
