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
    themes' images are loaded), ends in the theme, at the scale and with the
    browser open or closed as the Options say, lets the displays settle,
    then reads the CPU time and the wake-ups (voluntary context switches) of
    its own threads (/proc/self/task) over ten seconds of silence, over ten
    seconds of MIDI-learn mode with nothing sounding and over ten seconds of
    one held note of the patch the program started with, and its resident
    memory; then, once the note's tail has had time to end, over ten
    seconds of silence again (displays that do not come back to rest after
    a note show here).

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

    /** How the editor is shown while it is measured (idleCost). */
    struct Options
    {
        bool lightTheme = false;
        double scale = 0.0; // the width over the design width; 0 keeps the stored one
        bool browserOpen = false;
        bool pointerAway = false; // the pointer moved off the window (else where the display put it)

        /** From the probe's command line: --light, --scale=0.8, --browser,
            --pointer-away. */
        static Options fromCommandLine (const juce::String& commandLine);
        juce::String describe() const;
    };

    IdleCostScript (Mode mode, Options options, std::function<brenvo::StandalonePluginHolder*()> holderToUse,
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
        settling,
        silence,
        noteStarting,
        noteHeld,
        noteEnding,
        afterNote,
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
    const Options options;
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
        juce::int64 messageWakes = 0;                   // voluntary context switches
        std::map<juce::String, juce::int64> threadWakes; // "id name" -> the same, message thread aside
    };

    void showAsAsked (brenvo::StandalonePluginHolder& holder);

    static CpuTime readCpuTime();
    static void report (const char* what, const CpuTime& from, const CpuTime& to);
    CpuTime measureStart;
    double processCpuAtWindow = 0.0;
};
