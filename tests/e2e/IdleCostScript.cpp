/*
 * Walks the standalone program through a fixed order of stages on two timers and prints what the
 * process costs on the way. The fast timer calls stepWindow() until the window shows, which prints
 * the start figures and hands over to step(), where each tick moves on by one stage at most, so
 * the message loop keeps running in between. A measurement is a pair of readings: measureStart is
 * taken when the measured stage is entered, and when that stage has lasted long enough, report()
 * compares it with a fresh one. The readings come from Linux's /proc and the system's own
 * counters.
 */
#include "e2e/IdleCostScript.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/StateIDs.h"
#include "midi/bv_MidiCCManager.h"
#include "standalone/bv_StandalonePluginHolder.h"

namespace
{
constexpr juce::uint32 warmUpMs = 2000;    // the first paints and image loads
constexpr juce::uint32 themeShownMs = 1500;
constexpr juce::uint32 settleMs = 5000;    // the displays come to rest
constexpr juce::uint32 measureMs = 10000;
constexpr juce::uint32 tailMs = 6000;      // a note's release and the effects' tails end
// The line printed at the end of this wait says "10 s" in its text, so the two have to change
// together.
constexpr juce::uint32 afterStartMs = 10000;
// Much shorter than the 250 ms of step(), because the delay until the next look at the window is
// added to the start time that is printed.
constexpr int windowWatchMs = 5;
constexpr int note = 60;

/** The fields of a /proc stat file after the command name, from the state
    (field 3) on: [i] is field i + 3. The name in brackets may hold blanks,
    so fields are counted after its closing bracket; the blank after it is
    dropped, or the tokens would start with an empty one. */
juce::StringArray statFields (const juce::File& statFile)
{
    const auto stat = statFile.loadFileAsString();
    // The last closing bracket counts, as the name may hold brackets itself: "7 (my (x) app) S 1
    // 7" leaves "S 1 7", so [0] is the state.
    return juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
}

/** utime + stime of one task, in seconds; 0 when it cannot be read. */
double taskSeconds (const juce::File& statFile)
{
    // utime is field 14 and stime 15.
    const auto fields = statFields (statFile);

    // Index 12 is the last one read, hence 13 fields. A thread may end between the listing of the
    // tasks and this read, and then there is nothing to split.
    if (fields.size() < 13)
        return 0.0;

    // Field n sits at index n - 3, so 14 and 15 are 11 and 12. With 100 ticks a second, 250 + 50
    // ticks give 3.0 s, and nothing finer than 10 ms can be seen.
    const auto ticks = fields[11].getLargeIntValue() + fields[12].getLargeIntValue();
    return (double) ticks / (double) sysconf (_SC_CLK_TCK);
}

/** Seconds since the process started (its start time counts in clock ticks
    since boot). */
double secondsSinceProcessStart()
{
    const auto fields = statFields (juce::File ("/proc/self/stat")); // start time: field 22

    // Field 22 sits at index 19, so at least 20 fields are needed.
    if (fields.size() < 20)
        return 0.0;

    timespec now {};
    // The start time counts from boot with suspended time included, so this clock has to include
    // it too; CLOCK_MONOTONIC stands still during a suspend and would give too small a difference.
    clock_gettime (CLOCK_BOOTTIME, &now);
    const auto started = (double) fields[19].getLargeIntValue() / (double) sysconf (_SC_CLK_TCK);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9 - started;
}

/** User and system time of the whole process so far, ended threads included. */
double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

/** A task's voluntary context switches: how often it went to sleep, which
    for an idle thread is how often it was woken. */
juce::int64 taskWakes (const juce::File& statusFile)
{
    // The match is on the start of the line because the file also has a
    // "nonvoluntary_ctxt_switches:" line, which contains the same words.
    for (const auto& line : juce::StringArray::fromLines (statusFile.loadFileAsString()))
        if (line.startsWith ("voluntary_ctxt_switches:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

    return 0;
}

// The key is the start of a line in the status file, such as "VmRSS". The file counts in kB and
// the division drops the rest: 153600 kB gives "150 MB", 1000 kB gives "0 MB". Without such a line
// the result is "?".
juce::String residentMegabytes (const char* key)
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();

    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith (key))
            return juce::String (line.fromFirstOccurrenceOf (":", false, false).getLargeIntValue() / 1024) + " MB";

    return "?";
}
} // namespace

IdleCostScript::Options IdleCostScript::Options::fromCommandLine (const juce::String& commandLine)
{
    Options o;
    const auto arguments = juce::StringArray::fromTokens (commandLine, true);
    o.lightTheme = arguments.contains ("--light");
    o.browserOpen = arguments.contains ("--browser");
    o.pointerAway = arguments.contains ("--pointer-away");

    // The last --scale wins. Text that is not a number reads as 0, which means the stored scale,
    // just as if the argument were absent.
    for (const auto& argument : arguments)
        if (argument.startsWith ("--scale="))
            o.scale = argument.fromFirstOccurrenceOf ("=", false, false).getDoubleValue();

    return o;
}

juce::String IdleCostScript::Options::describe() const
{
    // Uses the same test of the scale as showAsAsked(), so the text and the size that is set
    // agree. The defaults give "dark theme, the stored scale, browser closed".
    return juce::String (lightTheme ? "light" : "dark") + " theme, "
           + (scale > 0.0 ? "scale " + juce::String (scale, 2) : juce::String ("the stored scale")) + ", browser "
           + (browserOpen ? "open" : "closed") + (pointerAway ? ", pointer off the window" : "");
}

// The holder and the window come as functions, not pointers, because either may not exist yet;
// they are asked again at each use, and null means "try later".
IdleCostScript::IdleCostScript (Mode modeToRun, Options optionsToUse, std::function<brenvo::StandalonePluginHolder*()> holderToUse,
                                std::function<juce::Component*()> windowToUse, std::function<void()> quitAction)
    : mode (modeToRun), options (optionsToUse), holder (std::move (holderToUse)), window (std::move (windowToUse)), quit (std::move (quitAction))
{
}

void IdleCostScript::start()
{
    // Both timers run from the beginning, but step() does nothing in waitingForWindow, so
    // stepWindow() always acts first. The callbacks keep a plain this pointer: the object has to
    // outlive the running timers.
    windowWatch.callback = [this] { return stepWindow(); };
    windowWatch.startTimer (windowWatchMs);
    timer.callback = [this] { return step(); };
    timer.startTimer (250);
}

void IdleCostScript::stop()
{
    windowWatch.stopTimer();
    timer.stopTimer();
}

bool IdleCostScript::stepWindow()
{
    auto* w = window();
    // A window counts as shown only when it is on screen and has a native peer, since the peer
    // does the painting below.
    auto* peer = w != nullptr && w->isShowing() ? w->getPeer() : nullptr;

    if (peer == nullptr)
        return false;

    // The first picture is part of the start: what is pending is painted now.
    peer->performAnyPendingRepaintsNow();

    // Both clocks are read before anything is printed, so the output is not part of the figures.
    // The CPU time is kept as the base for the afterStart stage.
    const auto wall = secondsSinceProcessStart();
    processCpuAtWindow = processCpuSeconds();
    std::cout << "idle-cost: start: window shown " << juce::String (wall, 2) << " s after the program started, "
              << juce::String (processCpuAtWindow, 2) << " s of CPU before it, " << residentMegabytes ("VmRSS")
              << " resident" << std::endl;

    // This releases step() from waitingForWindow and starts the clock of the next stage.
    next (mode == Mode::startCost ? Stage::afterStart : Stage::waitingForDevice);
    return true;
}

IdleCostScript::CpuTime IdleCostScript::readCpuTime()
{
    CpuTime time;
    time.wall = juce::Time::getMillisecondCounterHiRes() * 0.001;
    // On Linux the first thread's id equals the process id, which is how the message thread is
    // told from the others.
    const auto messageThread = juce::String ((int) getpid());

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto seconds = taskSeconds (task.getChildFile ("stat"));
        const auto wakes = taskWakes (task.getChildFile ("status"));
        const auto isMessageThread = task.getFileName() == messageThread;
        (isMessageThread ? time.messageThread : time.otherThreads) += seconds;

        if (isMessageThread)
        {
            // The message thread stays out of the maps, because report() prints it separately and
            // would otherwise list it twice.
            time.messageWakes = wakes;
            continue;
        }

        // Threads may share a name, so the id is part of the key. Both maps use the same key, and
        // report() finds a thread in the earlier reading by it.
        const auto name = task.getFileName() + " " + task.getChildFile ("comm").loadFileAsString().trim();
        time.threads[name] = seconds;
        time.threadWakes[name] = wakes;
    }

    return time;
}

void IdleCostScript::report (const char* what, const CpuTime& from, const CpuTime& to)
{
    // The time that really passed is used, not the planned length, as a tick may come late; the
    // lower bound keeps the divisions below from dividing by zero. 0.5 s of CPU over 10 s is 5.0 %
    // of one core, and several threads together can exceed 100 %.
    const auto wall = juce::jmax (0.001, to.wall - from.wall);
    const auto percent = [wall] (double seconds) { return juce::String (100.0 * seconds / wall, 1) + " %"; };
    const auto message = to.messageThread - from.messageThread;
    const auto others = to.otherThreads - from.otherThreads;

    std::cout << "idle-cost: " << what << ": " << percent (message + others) << " of a core (message thread "
              << percent (message) << ", audio and other threads " << percent (others) << ") over "
              << juce::String (wall, 1) << " s" << std::endl;

    // The busiest other threads by id and name, to see where it goes.
    std::vector<std::pair<double, juce::String>> busiest;

    for (const auto& [thread, seconds] : to.threads)
    {
        // A thread that began after the first reading has no entry there, so all its time counts
        // as spent in between.
        const auto before = from.threads.find (thread);
        busiest.emplace_back (seconds - (before != from.threads.end() ? before->second : 0.0), thread);
    }

    std::sort (busiest.begin(), busiest.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });
    std::cout << "idle-cost:   busiest other threads:";

    // The list is sorted downwards, so the first thread without any time ends it.
    for (size_t i = 0; i < std::min<size_t> (4, busiest.size()) && busiest[i].first > 0.0; ++i)
        std::cout << " " << busiest[i].second << " " << percent (busiest[i].first) << ";";

    std::cout << std::endl;

    // Wake-ups do not depend on the machine's load the way CPU time does.
    const auto perSecond = [wall] (juce::int64 wakes) { return juce::String (juce::roundToInt ((double) wakes / wall)); };
    std::cout << "idle-cost:   wake-ups per second: message thread " << perSecond (to.messageWakes - from.messageWakes);

    for (const auto& [thread, wakes] : to.threadWakes)
    {
        const auto before = from.threadWakes.find (thread);
        const auto count = wakes - (before != from.threadWakes.end() ? before->second : 0);

        // Threads woken less than once a second are left out: over 10 s, 9 wake-ups stay hidden
        // and 10 are printed as 1.
        if ((double) count / wall >= 1.0)
            std::cout << "; " << thread << " " << perSecond (count);
    }

    std::cout << std::endl;
}

void IdleCostScript::showAsAsked (brenvo::StandalonePluginHolder& h)
{
    auto& processor = dynamic_cast<PluginProcessor&> (*h.processor);
    processor.getUserSettings().setProperty (StateIDs::lightMode, options.lightTheme ? 1 : 0);
    processor.getInstanceSettings().setProperty (StateIDs::isBrowserVisible, options.browserOpen);

    // Width and height get the same factor, which keeps the proportions. Without an open editor or
    // a given scale the size stays as it is.
    if (auto* editor = dynamic_cast<PluginEditor*> (processor.getActiveEditor()); editor != nullptr && options.scale > 0.0)
        editor->setSize (juce::roundToInt (options.scale * PluginEditor::designWidth),
                         juce::roundToInt (options.scale * editor->getDesignHeight()));

    // A corner of the screen the window does not cover.
    if (auto* w = window(); w != nullptr && options.pointerAway)
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
        const auto windowArea = w->getScreenBounds();

        // The right and bottom edges lie one past the last pixel, so those corners are pulled in
        // by one: a 1920 x 1080 screen at the origin gives (1919, 1079) first. If the window
        // covers all four, the pointer stays where it is.
        for (const auto corner : { screen.getBottomRight() - juce::Point<int> (1, 1), screen.getTopLeft(),
                                   screen.getBottomLeft() - juce::Point<int> (0, 1), screen.getTopRight() - juce::Point<int> (1, 0) })
            if (! windowArea.contains (corner))
            {
                juce::Desktop::setMousePosition (corner);
                break;
            }
    }
}

bool IdleCostScript::stageLasted (juce::uint32 milliseconds) const
{
    // The unsigned difference stays right when the counter wraps: from 4294967000 to 704 is 1000
    // ms.
    return juce::Time::getMillisecondCounter() - stageStart >= milliseconds;
}

// Stage and start time have to change together; setting the stage alone would let stageLasted()
// count from the stage before.
void IdleCostScript::next (Stage newStage)
{
    stage = newStage;
    stageStart = juce::Time::getMillisecondCounter();
}

// Returns true once the sequence is over. Stage lengths are minimums, as the end is noticed only
// at the next tick.
bool IdleCostScript::step()
{
    auto* h = holder();

    if (h == nullptr)
        return false;

    auto& processor = dynamic_cast<PluginProcessor&> (*h->processor);
    const auto send = [h] (juce::MidiMessage message)
    {
        // The collector places a message within a block by its time stamp, which it expects in
        // seconds of this same counter.
        message.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
        h->player.getMidiMessageCollector().addMessageToQueue (message);
    };

    switch (stage)
    {
        case Stage::waitingForWindow:
            return false;

        case Stage::afterStart:
            if (stageLasted (afterStartMs))
            {
                std::cout << "idle-cost: resident memory " << residentMegabytes ("VmRSS") << " (peak "
                          << residentMegabytes ("VmHWM") << ") 10 s after the window, "
                          << juce::String (processCpuSeconds() - processCpuAtWindow, 2) << " s of CPU meanwhile"
                          << std::endl;
                // The stage is done before quit() is called, so a tick that still arrives has
                // nothing left to do.
                next (Stage::done);
                quit();
                return true;
            }
            return false;

        case Stage::waitingForDevice:
            // There is no time limit: the script stays here until a device is open and playing.
            if (auto* device = h->deviceManager.getCurrentAudioDevice(); device != nullptr && device->isPlaying())
                next (Stage::warmingUp);
            return false;

        case Stage::warmingUp:
            if (stageLasted (warmUpMs))
            {
                processor.getUserSettings().setProperty (StateIDs::lightMode, 1);
                next (Stage::lightTheme);
            }
            return false;

        case Stage::lightTheme:
            if (stageLasted (themeShownMs))
            {
                processor.getUserSettings().setProperty (StateIDs::lightMode, 0);
                showAsAsked (*h);
                std::cout << "idle-cost: measured with the " << options.describe() << std::endl;
                next (Stage::settling);
            }
            return false;

        case Stage::settling:
            if (stageLasted (settleMs))
            {
                measureStart = readCpuTime();
                next (Stage::silence);
            }
            return false;

        case Stage::silence:
            if (stageLasted (measureMs))
            {
                // The report comes before learn mode is switched on, so the cost of the switch
                // falls into learnStarting, which is not measured.
                report ("editor open, nothing sounding", measureStart, readCpuTime());
                processor.getMidiCCManager().setLearning (true);
                next (Stage::learnStarting);
            }
            return false;

        case Stage::noteStarting:
            // Follows learning, not the silence above it; the note's first second stays out of the
            // reading.
            if (stageLasted (1000))
            {
                measureStart = readCpuTime();
                next (Stage::noteHeld);
            }
            return false;

        case Stage::learnStarting:
            if (stageLasted (2000))
            {
                measureStart = readCpuTime();
                next (Stage::learning);
            }
            return false;

        case Stage::learning:
            if (stageLasted (measureMs))
            {
                report ("editor open, MIDI-learn mode", measureStart, readCpuTime());
                // Learn mode ends before the note is sent, so noteHeld measures the note alone.
                processor.getMidiCCManager().setLearning (false);
                send (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));
                next (Stage::noteStarting);
            }
            return false;

        case Stage::noteHeld:
            if (stageLasted (measureMs))
            {
                report ("editor open, one note held", measureStart, readCpuTime());
                send (juce::MidiMessage::noteOff (1, note));
                std::cout << "idle-cost: resident memory " << residentMegabytes ("VmRSS") << " (peak "
                          << residentMegabytes ("VmHWM") << ") with both themes shown" << std::endl;
                next (Stage::noteEnding);
            }
            return false;

        case Stage::noteEnding:
            if (stageLasted (tailMs))
            {
                measureStart = readCpuTime();
                next (Stage::afterNote);
            }
            return false;

        case Stage::afterNote:
            if (stageLasted (measureMs))
            {
                report ("editor open, nothing sounding after the note", measureStart, readCpuTime());
                next (Stage::done);
                quit();
                return true;
            }
            return false;

        case Stage::done:
            return true;
    }

    return true;
}
