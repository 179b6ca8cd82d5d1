#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "../BenchChecks.h"
#include "../ProcessMemory.h"
#include "HostedPlugin.h"

#include "host/HostTestSupport.h"
#include "support/TestFolders.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

/*  The built YEV.vst3 as a host runs it: loaded through the framework's VST3
    hosting, as the real-host tests do, with the factory's default patch and
    "Voices" 16 at 48 kHz in 64-sample blocks. realtime_x is seconds of audio
    per second of CPU time; set against the direct processor benchmark
    (renderDefaultPatch in yev_bench) it gives the cost of the plug-in
    wrapper's path. instanceMemory gives what a further instance in the same
    host process costs. */

namespace
{
using namespace yev::test::host;
using yev::bench::host::hostBlock;
using yev::bench::host::makeInstance;
using yev::bench::host::rate;

/** Plays the keys (notes a minor third apart from E2) for three seconds,
    past every attack and (with none) past the tails of the default effects. */
void startPlaying (juce::AudioPluginInstance& instance, int numNotes)
{
    juce::MidiBuffer midi;

    for (int i = 0; i < numNotes; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 3 * i, (juce::uint8) 100), 0);

    render (instance, (int) (3.0 * rate), midi);
}

void hostedRender (benchmark::State& state)
{
    auto instance = makeInstance (state);

    if (instance == nullptr)
        return;

    startPlaying (*instance, (int) state.range (0));

    juce::AudioBuffer<float> buffer (2, hostBlock);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        midi.clear();
        buffer.clear();
        instance->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["realtime_x"] = benchmark::Counter ((double) hostBlock / rate * (double) state.iterations(),
                                                       benchmark::Counter::kIsRate);
}

/** The host's side of one block for leanHostRender: no events, no
    parameter changes in, and an output list that takes none (as a host
    that does not record automation answers). */
struct EmptyEvents final : public Steinberg::Vst::IEventList
{
    Steinberg::int32 PLUGIN_API getEventCount() override { return 0; }
    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32, Steinberg::Vst::Event&) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event&) override { return Steinberg::kResultFalse; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        return answer (this, Steinberg::Vst::IEventList::iid, iid, obj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    template <typename Self>
    static Steinberg::tresult answer (Self* self, const Steinberg::TUID own, const Steinberg::TUID iid, void** obj)
    {
        if (Steinberg::FUnknownPrivate::iidEqual (iid, own) || Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown::iid))
        {
            *obj = self;
            return Steinberg::kResultOk;
        }

        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
};

struct EmptyParameterChanges final : public Steinberg::Vst::IParameterChanges
{
    Steinberg::int32 PLUGIN_API getParameterCount() override { return 0; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32) override { return nullptr; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID&, Steinberg::int32& index) override
    {
        index = -1;
        return nullptr;
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        return EmptyEvents::answer (this, Steinberg::Vst::IParameterChanges::iid, iid, obj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

void leanHostRender (benchmark::State& state)
{
    auto instance = makeInstance (state);

    if (instance == nullptr)
        return;

    startPlaying (*instance, (int) state.range (0));

    auto* component = static_cast<Steinberg::Vst::IComponent*> (componentOf (*instance));
    Steinberg::Vst::IAudioProcessor* processor = nullptr;

    if (component == nullptr
        || component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor) != Steinberg::kResultOk
        || processor == nullptr)
    {
        yev::bench::failCheck (state, "the plug-in has no audio processor");
        return;
    }

    std::vector<float> left (hostBlock), right (hostBlock);
    float* channels[] = { left.data(), right.data() };
    Steinberg::Vst::AudioBusBuffers output {};
    output.numChannels = 2;
    output.channelBuffers32 = channels;

    EmptyEvents inputEvents, outputEvents;
    EmptyParameterChanges inputChanges, outputChanges;

    Steinberg::Vst::ProcessContext context {};
    context.state = Steinberg::Vst::ProcessContext::kTempoValid | Steinberg::Vst::ProcessContext::kTimeSigValid
                    | Steinberg::Vst::ProcessContext::kProjectTimeMusicValid;
    context.sampleRate = rate;
    context.tempo = 120.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;

    Steinberg::Vst::ProcessData data {};
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numSamples = hostBlock;
    data.numOutputs = 1;
    data.outputs = &output;
    data.inputEvents = &inputEvents;
    data.outputEvents = &outputEvents;
    data.inputParameterChanges = &inputChanges;
    data.outputParameterChanges = &outputChanges;
    data.processContext = &context;

    for (auto _ : state)
    {
        // The host's buffers may hold anything; the plug-in writes them whole.
        processor->process (data);
        benchmark::DoNotOptimize (left.data());
        context.projectTimeSamples += hostBlock;
        context.projectTimeMusic += hostBlock / rate * 2.0;
    }

    processor->release();
    state.counters["realtime_x"] = benchmark::Counter ((double) hostBlock / rate * (double) state.iterations(),
                                                       benchmark::Counter::kIsRate);
}

using yev::bench::residentMiB;

void hostedInstanceMemory (benchmark::State& state)
{
    const auto count = (int) state.range (0);

    for (auto _ : state)
    {
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
        double afterFirst = 0.0;

        for (int i = 0; i < count; ++i)
        {
            auto instance = makeInstance (state);

            if (instance == nullptr)
                return;

            startPlaying (*instance, 4);
            instances.push_back (std::move (instance));

            if (i == 0)
                afterFirst = residentMiB();
        }

        state.counters["rss_first_MiB"] = afterFirst;
        state.counters["rss_per_further_MiB"] = (residentMiB() - afterFirst) / juce::jmax (1, count - 1);
    }
}
} // namespace

BENCHMARK (hostedRender)->ArgName ("notes")->Arg (0)->Arg (1)->Arg (16)->Unit (benchmark::kMicrosecond);
BENCHMARK (leanHostRender)->ArgName ("notes")->Arg (0)->Arg (1)->Arg (16)->Unit (benchmark::kMicrosecond);
BENCHMARK (hostedInstanceMemory)->ArgName ("instances")->Arg (4)->Iterations (1)->Unit (benchmark::kMillisecond);
