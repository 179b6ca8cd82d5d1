#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "BenchChecks.h"
#include "processor/PluginProcessor.h"
#include "processor/StateIDs.h"
#include "support/ProcessorFixture.h"
#include "support/Waiting.h"

/*  What an open editor adds to the resident memory of a running processor:
    the processor is prepared and has rendered, then an editor is made the
    way a host makes it and painted at its own size in the dark and then the
    light theme, so the images of both themes are loaded, as they are after a
    user has switched once. The counters are the processor's resident
    megabytes and what the editor added (VmRSS of this process before and
    after). Run it alone (--benchmark_filter=EditorResidentMemory): memory
    that earlier cases left behind counts as the processor's. */

namespace
{
double residentMegabytes()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();

    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith ("VmRSS:"))
            return (double) line.fromFirstOccurrenceOf (":", false, false).getLargeIntValue() / 1024.0;

    return 0.0;
}

void paintInTheme (PluginProcessor& processor, juce::Component& editor, int theme)
{
    processor.getUserSettings().setProperty (StateIDs::lightMode, theme);
    yev::test::flushMessages();
    benchmark::DoNotOptimize (editor.createComponentSnapshot (editor.getLocalBounds()));
}
} // namespace

static void EditorResidentMemory (benchmark::State& state)
{
    yev::test::ProcessorHarness harness;
    harness.prepare (48000.0, 512);
    harness.render (48000);
    auto& processor = harness.processor();

    const auto processorMegabytes = residentMegabytes();
    double editorMegabytes = 0.0;

    for (auto _ : state)
    {
        auto* editor = processor.createEditorIfNeeded();

        if (editor == nullptr)
        {
            yev::bench::failCheck (state, "the processor made no editor");
            return;
        }

        paintInTheme (processor, *editor, 0);
        paintInTheme (processor, *editor, 1);
        editorMegabytes = residentMegabytes() - processorMegabytes;

        processor.editorBeingDeleted (editor);
        delete editor;
        processor.getUserSettings().setProperty (StateIDs::lightMode, 0);
    }

    state.counters["processor_MB"] = processorMegabytes;
    state.counters["editor_MB"] = editorMegabytes;
}

BENCHMARK (EditorResidentMemory)->Iterations (1)->Unit (benchmark::kMillisecond);
