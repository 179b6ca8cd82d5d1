#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/Wavetable.h"
#include "editor/PluginEditor.h"
#include "processor/StateIDs.h"
#include "support/ProcessorFixture.h"

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace yev::bench
{
/*  The editor of a benchmark's processor, open with the browser shown, and
    how a user action in it ends: the messages it posted are handled (among
    them the hand-over of waveforms built in the background, waited for),
    the audio renders its next block with the new sound, and a component is
    painted into an image as the screen would show it. */
class EditorAction
{
public:
    explicit EditorAction (yev::test::ProcessorHarness& harnessToUse, int blockSize = 512)
        : harness (harnessToUse)
    {
        block.setSize (2, blockSize);
    }

    /** Opens the editor, the browser shown, once the processor is set up. */
    void open()
    {
        harness.processor().getInstanceSettings().setProperty (StateIDs::isBrowserVisible, true);
        editor.reset (dynamic_cast<PluginEditor*> (harness.processor().createEditorIfNeeded()));
    }

    ~EditorAction()
    {
        if (editor != nullptr)
            harness.processor().editorBeingDeleted (editor.get());

        editor.reset();
    }

    PluginEditor& getEditor() { return *editor; }

    /** The end of the action, with `painted` drawn as the screen shows it.
        The screen shows the editor while the patch's new waveforms are
        still being built; when they are handed over, the waveform displays
        are drawn again, and the next block plays them. */
    void finish (juce::Component& painted)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }

        if (frame.getWidth() != painted.getWidth() || frame.getHeight() != painted.getHeight())
            frame = juce::Image (juce::Image::ARGB, juce::jmax (1, painted.getWidth()), juce::jmax (1, painted.getHeight()), true);

        {
            juce::Graphics g (frame);
            painted.paintEntireComponent (g, false);
        }

        if (harness.processor().isBuildingTablesInBackground())
        {
            while (harness.processor().isBuildingTablesInBackground())
                juce::dispatchNextMessageOnSystemQueue (false);

            while (juce::dispatchNextMessageOnSystemQueue (true))
            {
            }

            paintWaveformDisplays (painted);
        }

        juce::MidiBuffer midi;
        harness.processBlock (block, midi);
    }

private:
    /** Every component inside `painted` that shows a bank's waveform, drawn
        again where it lies, as a repaint of its area does. */
    void paintWaveformDisplays (juce::Component& painted)
    {
        juce::Graphics g (frame);

        std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (! child->isVisible())
                    continue;

                if (dynamic_cast<Wavetable::Listener*> (child) != nullptr)
                {
                    const juce::Graphics::ScopedSaveState state (g);
                    const auto area = painted.getLocalArea (child, child->getLocalBounds());
                    g.setOrigin (area.getPosition());
                    g.reduceClipRegion (child->getLocalBounds());
                    child->paintEntireComponent (g, false);
                }
                else
                {
                    visit (*child);
                }
            }
        };

        visit (painted);
    }

    yev::test::ProcessorHarness& harness;
    juce::AudioBuffer<float> block;
    std::unique_ptr<PluginEditor> editor;
    juce::Image frame;
};

/*  Each iteration's wall and message-thread CPU time, reported as the
    median and the worst of the run (ms) beside the benchmark's mean. */
class ActionTimes
{
public:
    void start()
    {
        wallStart = std::chrono::steady_clock::now();
        cpuStart = threadCpuMs();
    }

    void stop()
    {
        wall.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - wallStart).count());
        cpu.push_back (threadCpuMs() - cpuStart);
    }

    void report (benchmark::State& state)
    {
        state.counters["median_ms"] = median (wall);
        state.counters["worst_ms"] = worst (wall);
        state.counters["median_cpu_ms"] = median (cpu);
        state.counters["worst_cpu_ms"] = worst (cpu);
    }

private:
    static double threadCpuMs()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
    }

    static double median (std::vector<double> v)
    {
        if (v.empty())
            return 0.0;

        std::nth_element (v.begin(), v.begin() + (long) (v.size() / 2), v.end());
        return v[v.size() / 2];
    }

    static double worst (const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element (v.begin(), v.end()); }

    std::chrono::steady_clock::time_point wallStart;
    double cpuStart = 0.0;
    std::vector<double> wall, cpu;
};
} // namespace yev::bench
