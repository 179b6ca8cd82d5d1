#pragma once

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "utilities/bv_Timer.h"

namespace brenvo
{
class StandalonePluginHolder;
}

/*  What the open editor costs the running standalone program, measured from
    inside it: once its audio device runs it shows both themes (so both
    themes' images are loaded), lets the displays settle, then reads the
    CPU time of its own threads (/proc/self/task) over ten seconds of silence
    and over ten seconds of one held note of the patch the program started
    with, and its resident memory. The figures are printed one per line,
    "idle-cost: ...", and the program quits. Message thread only. */
class IdleCostScript
{
public:
    IdleCostScript (std::function<brenvo::StandalonePluginHolder*()> holderToUse, std::function<void()> quitAction);

    void start();
    void stop();

private:
    enum class Stage
    {
        waitingForDevice,
        warmingUp,
        lightTheme,
        darkTheme,
        silence,
        noteStarting,
        noteHeld,
        done
    };

    bool step();
    void next (Stage newStage);
    bool stageLasted (juce::uint32 milliseconds) const;

    std::function<brenvo::StandalonePluginHolder*()> holder;
    std::function<void()> quit;
    brenvo::Timer timer;
    Stage stage = Stage::waitingForDevice;
    juce::uint32 stageStart = 0;

    struct CpuTime
    {
        double messageThread = 0.0, otherThreads = 0.0; // seconds
        double wall = 0.0;                              // seconds
    };

    static CpuTime readCpuTime();
    static void report (const char* what, const CpuTime& from, const CpuTime& to);
    CpuTime measureStart;
};
