#include <benchmark/benchmark.h>

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "../BenchChecks.h"
#include "HostBenchInstance.h"

#include "host/HostTestSupport.h"

/*  setStateInformation as a host calls it on its message thread when it
    switches an instance to another sound (a project loaded, a host preset
    picked): the states are what the plug-in itself saved after playing
    each factory patch, so every patch's waveforms are built already and
    the call only applies the patch. Goal: at most 100 ms a call. Between
    calls (untimed) a block renders, taking the patch, and the messages the
    call posted are handled, as a host's audio and message threads would. */

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using namespace yev::test::host;
using yev::bench::host::hostBlock;

void handlePostedMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

void renderBlock (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer (2, hostBlock);
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}

juce::String patchNameIn (const juce::MemoryBlock& hostState)
{
    const auto state = pluginStateOf (hostState);
    const auto* metadata = state == nullptr ? nullptr : state->getChildByName ("metadata");
    return metadata == nullptr ? juce::String() : metadata->getStringAttribute ("name");
}

/** What the instance saves after playing each factory patch, restored
    from its file as a project that played it would hold it. */
std::vector<juce::MemoryBlock> savedFactoryStates (juce::AudioPluginInstance& instance)
{
    std::vector<juce::MemoryBlock> states;

    for (const auto& file : yev::bench::host::factoryPatchFolder().findChildFiles (juce::File::findFiles, false, "*.xml"))
    {
        auto patch = juce::parseXML (file);

        if (patch == nullptr)
            continue;

        patch->setTagName ("state");

        if (auto* metadata = patch->getChildByName ("metadata"))
            metadata->setAttribute ("path", file.getFullPathName());

        const auto fromFile = hostStateFor (*patch);
        instance.setStateInformation (fromFile.getData(), (int) fromFile.getSize());
        renderBlock (instance);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

        juce::MemoryBlock saved;
        instance.getStateInformation (saved);
        states.push_back (saved);
    }

    return states;
}

/** Arg 1: a second instance in the same host restores each state just
    before (untimed), so the patch's tables are built and shared when the
    timed call comes, as in a project that plays the patch on another
    track. Arg 0: the call builds what the patch needs that the instance
    does not hold. */
void hostedStateRestore (benchmark::State& state)
{
    const bool tablesBuilt = state.range (0) == 1;
    auto instance = yev::bench::host::makeInstance (state);
    auto holder = tablesBuilt ? yev::bench::host::makeInstance (state) : nullptr;

    if (instance == nullptr || (tablesBuilt && holder == nullptr))
        return;

    const auto states = savedFactoryStates (*instance);

    if (states.size() < 2)
    {
        yev::bench::failCheck (state, "the factory patches are missing");
        return;
    }

    size_t next = 0;
    juce::String restored;

    for (auto _ : state)
    {
        const auto& saved = states[next];

        if (holder != nullptr)
        {
            state.PauseTiming();
            holder->setStateInformation (saved.getData(), (int) saved.getSize());
            renderBlock (*holder);
            state.ResumeTiming();
        }

        instance->setStateInformation (saved.getData(), (int) saved.getSize());

        state.PauseTiming();
        renderBlock (*instance);
        handlePostedMessages();
        restored = patchNameIn (saved);
        next = (next + 1) % states.size();
        state.ResumeTiming();
    }

    juce::MemoryBlock now;
    instance->getStateInformation (now);

    if (restored.isEmpty() || patchNameIn (now) != restored)
        yev::bench::failCheck (state, "the restored patch is not the instance's sound");

    state.SetLabel (std::to_string (states.size()) + " factory patches in turn, "
                    + (tablesBuilt ? "tables built" : "tables to build"));
}
} // namespace

BENCHMARK (hostedStateRestore)->ArgName ("tablesBuilt")->DenseRange (0, 1)->Unit (benchmark::kMillisecond);
