#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/Wavetable.h"
#include "editor/PluginEditor.h"
#include "processor/StateIDs.h"
#include "support/ProcessorFixture.h"
#include "support/WindowHost.h"

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace yev::bench
{
/*  The editor of a benchmark's processor, open with the browser shown in a
    window on the screen (the private display of scripts/with-display.sh),
    and how a user action in it ends: the messages it posted are handled
    (among them the hand-over of waveforms built in the background, waited
    for), the audio renders its next block with the new sound, and the
    window paints what the action made to be painted, through the window's
    own peer, as the screen shows it. Without the display, the whole editor
    is painted into an image instead. */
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

        if (editor != nullptr && yev::test::hasTestDisplay())
        {
            displayLock = std::make_unique<yev::test::ScopedDisplayLock>();
            window = std::make_unique<Window>();
            window->setBounds (editor->getLocalBounds().withPosition (20, 20));
            window->addAndMakeVisible (*editor);
            window->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
            window->setVisible (true);
            finish();
        }
    }

    ~EditorAction()
    {
        window.reset();

        if (editor != nullptr)
            harness.processor().editorBeingDeleted (editor.get());

        editor.reset();
    }

    PluginEditor& getEditor() { return *editor; }

    /** The end of the action. The screen shows the editor while the
        patch's new waveforms are still being built; when they are handed
        over, the waveform displays are drawn again, and the next block
        plays them. */
    void finish()
    {
        if (window != nullptr)
            window->area = 0;

        dispatchPending();
        paint();

        if (harness.processor().isBuildingTablesInBackground())
        {
            while (harness.processor().isBuildingTablesInBackground())
                juce::dispatchNextMessageOnSystemQueue (false);

            dispatchPending();
            paint();
        }

        juce::MidiBuffer midi;
        harness.processBlock (block, midi);
    }

    /** True when the editor is in a window on the test display; false when
        each action paints the whole editor into an image instead. */
    bool isOnScreen() const noexcept { return window != nullptr; }

    /** The area of the window painted by the last finish(), in pixels. */
    int getPaintedArea() const noexcept { return window != nullptr ? window->area : 0; }

private:
    /** The window around the editor: it notes what each of its paints
        covered. */
    struct Window : juce::Component
    {
        void paintOverChildren (juce::Graphics& g) override
        {
            painted = true;
            const auto clip = g.getClipBounds();
            area += clip.getWidth() * clip.getHeight();
        }

        bool painted = false;
        int area = 0;
    };

    static void dispatchPending()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    /** What the action made to be painted, painted now. The peer paints
        only once the display has taken its previous picture, so it is
        waited for, boundedly. */
    void paint()
    {
        if (window == nullptr)
        {
            if (frame.getWidth() != editor->getWidth() || frame.getHeight() != editor->getHeight())
                frame = juce::Image (juce::Image::ARGB, juce::jmax (1, editor->getWidth()), juce::jmax (1, editor->getHeight()), true);

            juce::Graphics g (frame);
            editor->paintEntireComponent (g, false);
            return;
        }

        auto* peer = window->getPeer();
        window->painted = false;
        peer->performAnyPendingRepaintsNow();
        const auto until = juce::Time::getMillisecondCounter() + 100;

        while (! window->painted && juce::Time::getMillisecondCounter() < until)
        {
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (0);

            peer->performAnyPendingRepaintsNow();
        }

    }

    yev::test::ProcessorHarness& harness;
    juce::AudioBuffer<float> block;
    std::unique_ptr<PluginEditor> editor;
    std::unique_ptr<yev::test::ScopedDisplayLock> displayLock;
    std::unique_ptr<Window> window;
    juce::Image frame;
};

/*  Each iteration's wall and message-thread CPU time, reported as the
    median and the worst of the run (ms) beside the benchmark's mean, and
    the median of the message thread's instructions (millions), a measure
    that a busy machine hardly moves. */
class ActionTimes
{
public:
    ActionTimes()
    {
        perf_event_attr attr;
        std::memset (&attr, 0, sizeof (attr));
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof (attr);
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        instructionCounter = (int) syscall (SYS_perf_event_open, &attr, 0, -1, -1, 0);
    }

    ~ActionTimes()
    {
        if (instructionCounter >= 0)
            close (instructionCounter);
    }

    ActionTimes (const ActionTimes&) = delete;
    ActionTimes& operator= (const ActionTimes&) = delete;

    void start()
    {
        wallStart = std::chrono::steady_clock::now();
        cpuStart = threadCpuMs();
        instructionsStart = readInstructions();
    }

    void stop()
    {
        wall.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - wallStart).count());
        cpu.push_back (threadCpuMs() - cpuStart);

        if (instructionCounter >= 0)
            instructions.push_back ((double) (readInstructions() - instructionsStart) / 1.0e6);
    }

    void report (benchmark::State& state)
    {
        state.counters["median_ms"] = median (wall);
        state.counters["worst_ms"] = worst (wall);
        state.counters["median_cpu_ms"] = median (cpu);
        state.counters["worst_cpu_ms"] = worst (cpu);

        if (! instructions.empty())
            state.counters["median_minstr"] = median (instructions);

        if (! painted.empty())
            state.counters["median_painted_kpx"] = median (painted);
    }

    /** The pixels the window painted for the action, when on the screen. */
    void addPaintedArea (int pixels)
    {
        if (pixels > 0)
            painted.push_back (pixels / 1000.0);
    }

private:
    long long readInstructions() const
    {
        long long count = 0;

        if (instructionCounter < 0 || read (instructionCounter, &count, sizeof (count)) != (ssize_t) sizeof (count))
            return 0;

        return count;
    }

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
    int instructionCounter = -1;
    long long instructionsStart = 0;
    std::vector<double> wall, cpu, painted, instructions;
};
} // namespace yev::bench
