#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "BenchChecks.h"
#include "editor/PluginEditor.h"
#include "editor/ThemeAssets.h"
#include "processor/PluginProcessor.h"
#include "processor/StateIDs.h"
#include "support/ProcessorFixture.h"
#include "support/Waiting.h"

/*  Opening the editor as a host does the first time: made by the processor
    at the stored scale and painted once at its own size, with no image
    decoded before (the image cache is emptied between openings). The time
    is the CPU time of the opening. The argument is the stored scale in
    hundredths: at 50 (the usual scale) the editor loads the half-size
    images, at 80 the design-size ones, so the pair shows what the half-size
    set saves. */

namespace
{
double cpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}
} // namespace

static void EditorFirstOpen (benchmark::State& state)
{
    yev::test::ProcessorHarness harness;
    harness.prepare (48000.0, 512);
    auto& processor = harness.processor();
    processor.getUserSettings().setProperty (StateIDs::scaleFactor, (double) state.range (0) / 100.0);

    for (auto _ : state)
    {
        juce::ImageCache::releaseUnusedImages();
        const auto start = cpuSeconds();
        auto* editor = processor.createEditorIfNeeded();

        if (editor == nullptr)
        {
            yev::bench::failCheck (state, "the processor made no editor");
            return;
        }

        yev::test::flushMessages();
        benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds()));
        state.SetIterationTime (cpuSeconds() - start);

        processor.editorBeingDeleted (editor);
        delete editor;
    }
}

BENCHMARK (EditorFirstOpen)->Arg (50)->Arg (80)->UseManualTime()->Unit (benchmark::kMillisecond);
