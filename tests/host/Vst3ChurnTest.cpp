#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "HostTestSupport.h"

/*  A host's churn: a scanner describes the plug-in, a project opens and
    closes, a track is made and undone. Each time an instance is created
    and soon destroyed on the host's thread, while the plug-in's own
    message thread runs the timers, asynchronous updates and parameter
    deliveries of this and other instances, and the machine is busy. Each
    life here starts in a fresh home with the factory data and ends at one
    of the moments a host ends it: right after creation, after a note,
    after a state restore, after a patch load, in the middle of automation.
    None may crash or play anything but normal numbers.

    The default suite runs a few dozen lives; YEV_HOST_CHURN_LIVES asks for
    more (the long CTest runs 500 with every core loaded). */

using namespace yev::test::host;

namespace
{
const juce::File buildData { YEV_BUILD_DATA_DIR };

int livesWanted()
{
    if (const auto* text = std::getenv ("YEV_HOST_CHURN_LIVES"))
        return std::max (1, std::atoi (text));

    return 28;
}

/** Busy threads beside the host, so the plug-in's threads are preempted at
    random places, as on a machine that renders something else. */
class CpuLoad
{
public:
    explicit CpuLoad (int numThreads)
    {
        for (int i = 0; i < numThreads; ++i)
            threads.emplace_back ([this, i]
            {
                double x = 1.0 + i;
                while (! stop.load (std::memory_order_relaxed))
                    for (int k = 0; k < 10000; ++k)
                        x = std::sqrt (x + 1.0);
                sink.store (x);
            });
    }

    ~CpuLoad()
    {
        stop.store (true);
        for (auto& t : threads)
            t.join();
    }

private:
    std::atomic<bool> stop { false };
    std::atomic<double> sink { 0.0 };
    std::vector<std::thread> threads;
};

/** A user's fresh home (no settings, no library cache, no user patches; the
    environment points at it for its lifetime) on a system whose shared
    data folder holds the factory data. */
struct FreshHome
{
    explicit FreshHome (const juce::File& sharedData)
        : shared ("YEV_SHARED_DATA_DIR", sharedData.getFullPathName().toRawUTF8()),
          xdgShared ("XDG_DATA_HOME", sharedData.getFullPathName().toRawUTF8())
    {
    }

    yev::test::ScopedTestFolders folders;
    yev::test::ScopedEnvironmentVariable shared, xdgShared;
};

juce::MidiBuffer chord()
{
    juce::MidiBuffer midi;
    for (const int note : { 48, 60, 64, 67 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    return midi;
}

void expectNormal (const juce::AudioBuffer<float>& out)
{
    for (int c = 0; c < out.getNumChannels(); ++c)
        ASSERT_EQ (firstBadSample (out.getReadPointer (c), out.getNumSamples()), -1) << "channel " << c;
}

/** Random values for every parameter, as a host's randomiser sets them. */
void randomise (juce::AudioPluginInstance& instance, std::mt19937& random)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (auto* parameter : productParameters (instance))
        parameter->setValueNotifyingHost (unit (random));
}

/** What a host stored for an instance that plays a factory patch. */
juce::MemoryBlock patchState (const juce::String& name)
{
    auto patch = juce::parseXML (buildData.getChildFile ("Patches/" + name + ".xml"));

    if (patch == nullptr)
    {
        ADD_FAILURE() << "no factory patch " << name;
        return {};
    }

    patch->setTagName ("state");
    return hostStateFor (*patch);
}

enum class End
{
    atOnce,          // a scanner's instance: created and destroyed
    described,       // the host's own description pass
    afterNote,       // prepared, a chord, destroyed
    afterRestore,    // a project's state restored, a chord, destroyed
    afterPatchLoad,  // a factory patch's state set while playing
    restoredUnplayed,// restored, never prepared
    inAutomation     // parameters moving while it plays, destroyed at once
};

constexpr End ends[] = { End::atOnce,         End::afterNote,        End::afterRestore,  End::described,
                         End::afterPatchLoad, End::restoredUnplayed, End::inAutomation };

const char* const patchNames[] = { "Init", "Plain Saw", "Midnight Arp", "Wide Pad", "Pollen Drift", "Reviri Rorode" };

void live (const juce::PluginDescription& description, const juce::File& sharedData, End end, int index,
           const juce::MemoryBlock& projectState, std::mt19937& random)
{
    const FreshHome home (sharedData);

    if (end == End::described)
    {
        EXPECT_NE (findDescription(), nullptr);
        return;
    }

    constexpr double rate = 48000.0;
    constexpr int block = 256;
    auto instance = createInstance (description, rate, block);
    ASSERT_NE (instance, nullptr);

    switch (end)
    {
        case End::atOnce:
            break;

        case End::afterNote:
            instance->prepareToPlay (rate, block);
            expectNormal (render (*instance, 2 * block, chord()));
            break;

        case End::afterRestore:
            instance->setStateInformation (projectState.getData(), (int) projectState.getSize());
            instance->prepareToPlay (rate, block);
            expectNormal (render (*instance, 2 * block, chord()));
            break;

        case End::afterPatchLoad:
        {
            instance->prepareToPlay (rate, block);
            expectNormal (render (*instance, block, chord()));
            const auto state = patchState (patchNames[(size_t) index % std::size (patchNames)]);
            instance->setStateInformation (state.getData(), (int) state.getSize());
            expectNormal (render (*instance, block, chord()));
            break;
        }

        case End::restoredUnplayed:
            instance->setStateInformation (projectState.getData(), (int) projectState.getSize());
            break;

        case End::inAutomation:
            instance->prepareToPlay (rate, block);
            for (int k = 0; k < 3; ++k)
            {
                randomise (*instance, random);
                expectNormal (render (*instance, block, chord()));
            }
            break;

        case End::described:
            break;
    }
}
} // namespace

class HostChurn : public RealHostSuite
{
protected:
    static void SetUpTestSuite()
    {
        RealHostSuite::SetUpTestSuite();
        installFactoryData (folders->sharedData());
    }
};

TEST_F (HostChurn, InstancesCreatedAndSoonDestroyedUnderLoadNeverCrash)
{
    const auto lives = livesWanted();
    const auto cores = (int) std::max (2u, std::thread::hardware_concurrency());
    // The default run keeps two cores busy; a long one every core.
    const CpuLoad load (lives > 100 ? cores : 2);
    std::mt19937 random (44);

    // A project's state: an instance with every parameter at random.
    const auto sharedData = folders->sharedData();
    juce::MemoryBlock projectState;
    {
        const FreshHome home (sharedData);
        auto instance = createInstance (*description);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (48000.0, 256);
        randomise (*instance, random);
        render (*instance, 512);
        instance->getStateInformation (projectState);
    }

    // An instance that lives through most lives, so the plug-in's message
    // thread and shared caches outlive them; in the last sixth every life is
    // the plug-in's only one, and its message thread starts and stops with it.
    std::unique_ptr<juce::AudioPluginInstance> neighbour;
    {
        const FreshHome home (sharedData);
        neighbour = createInstance (*description);
        ASSERT_NE (neighbour, nullptr);
        neighbour->prepareToPlay (48000.0, 256);
    }

    for (int i = 0; i < lives; ++i)
    {
        const auto end = ends[(size_t) i % std::size (ends)];
        SCOPED_TRACE ("life " + juce::String (i) + ", end " + juce::String ((int) end));
        live (*description, sharedData, end, i, projectState, random);

        if (HasFatalFailure())
            return;

        if (neighbour != nullptr)
            render (*neighbour, 256);

        // The host's own messages (its hosting layer posts some).
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        if (i == lives - lives / 6)
            neighbour.reset();
    }
}
