#pragma once

#include <functional>
#include <map>

#include <juce_audio_processors/juce_audio_processors.h>

#include "utilities/bv_Timer.h"

namespace brenvo
{
class StandalonePluginHolder;
}

/*  What the standalone program's start and its open editor cost, measured
    from inside it.

    Both modes first time the start: as soon as the main window shows, its
    first paint is done, and the wall time since the process started, the
    CPU time of the whole process until then and its resident memory are
    printed.

    idleCost: once the audio device runs it shows both themes (so both
    themes' images are loaded), lets the displays settle, then reads the CPU
    time of its own threads (/proc/self/task) over ten seconds of silence,
    over ten seconds of one held note of the patch the program started with
    and over ten seconds of MIDI-learn mode, and its resident memory.

    startCost: needs no audio device; ten seconds after the window it prints
    the resident memory again and the CPU time spent meanwhile.

    The figures are printed one per line, "idle-cost: ...", and the program
    quits. Message thread only. */
class IdleCostScript
{
public:
    enum class Mode
    {
        idleCost,
        startCost
    };

    IdleCostScript (Mode mode, std::function<brenvo::StandalonePluginHolder*()> holderToUse,
                    std::function<juce::Component*()> windowToUse, std::function<void()> quitAction);

    void start();
    void stop();

private:
    enum class Stage
    {
        waitingForWindow,
        waitingForDevice,
        warmingUp,
        lightTheme,
        darkTheme,
        silence,
        noteStarting,
        noteHeld,
        learnStarting,
        learning,
        afterStart,
        done
    };

    bool step();
    bool stepWindow();
    void next (Stage newStage);
    bool stageLasted (juce::uint32 milliseconds) const;

    const Mode mode;
    std::function<brenvo::StandalonePluginHolder*()> holder;
    std::function<juce::Component*()> window;
    std::function<void()> quit;
    brenvo::Timer timer, windowWatch;
    Stage stage = Stage::waitingForWindow;
    juce::uint32 stageStart = 0;

    struct CpuTime
    {
        double messageThread = 0.0, otherThreads = 0.0; // seconds
        double wall = 0.0;                              // seconds
        std::map<juce::String, double> threads;         // "id name" -> seconds, message thread aside
    };

    static CpuTime readCpuTime();
    static void report (const char* what, const CpuTime& from, const CpuTime& to);
    CpuTime measureStart;
    double processCpuAtWindow = 0.0;
};
