#include "e2e/IdleCostScript.h"

#include <unistd.h>

#include <iostream>

#include "processor/PluginProcessor.h"
#include "processor/StateIDs.h"
#include "standalone/bv_StandalonePluginHolder.h"

namespace
{
constexpr juce::uint32 warmUpMs = 2000;    // the first paints and image loads
constexpr juce::uint32 themeShownMs = 1500;
constexpr juce::uint32 settleMs = 5000;    // the displays come to rest
constexpr juce::uint32 measureMs = 10000;
constexpr int note = 60;

/** utime + stime of one task, in seconds; 0 when it cannot be read. */
double taskSeconds (const juce::File& statFile)
{
    // The command name in brackets may hold blanks: fields are counted after
    // its closing bracket (state is field 3, utime 14 and stime 15).
    const auto stat = statFile.loadFileAsString();
    const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");

    if (fields.size() < 13)
        return 0.0;

    const auto ticks = fields[11].getLargeIntValue() + fields[12].getLargeIntValue();
    return (double) ticks / (double) sysconf (_SC_CLK_TCK);
}

juce::String residentMegabytes (const char* key)
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();

    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith (key))
            return juce::String (line.fromFirstOccurrenceOf (":", false, false).getLargeIntValue() / 1024) + " MB";

    return "?";
}
} // namespace

IdleCostScript::IdleCostScript (std::function<brenvo::StandalonePluginHolder*()> holderToUse,
                                std::function<void()> quitAction)
    : holder (std::move (holderToUse)), quit (std::move (quitAction))
{
}

void IdleCostScript::start()
{
    timer.callback = [this] { return step(); };
    timer.startTimer (250);
}

void IdleCostScript::stop()
{
    timer.stopTimer();
}

IdleCostScript::CpuTime IdleCostScript::readCpuTime()
{
    CpuTime time;
    time.wall = juce::Time::getMillisecondCounterHiRes() * 0.001;
    const auto messageThread = juce::String ((int) getpid());

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto seconds = taskSeconds (task.getChildFile ("stat"));
        (task.getFileName() == messageThread ? time.messageThread : time.otherThreads) += seconds;
    }

    return time;
}

void IdleCostScript::report (const char* what, const CpuTime& from, const CpuTime& to)
{
    const auto wall = juce::jmax (0.001, to.wall - from.wall);
    const auto percent = [wall] (double seconds) { return juce::String (100.0 * seconds / wall, 1) + " %"; };
    const auto message = to.messageThread - from.messageThread;
    const auto others = to.otherThreads - from.otherThreads;

    std::cout << "idle-cost: " << what << ": " << percent (message + others) << " of a core (message thread "
              << percent (message) << ", audio and other threads " << percent (others) << ") over "
              << juce::String (wall, 1) << " s" << std::endl;
}

bool IdleCostScript::stageLasted (juce::uint32 milliseconds) const
{
    return juce::Time::getMillisecondCounter() - stageStart >= milliseconds;
}

void IdleCostScript::next (Stage newStage)
{
    stage = newStage;
    stageStart = juce::Time::getMillisecondCounter();
}

bool IdleCostScript::step()
{
    auto* h = holder();

    if (h == nullptr)
        return false;

    auto& processor = dynamic_cast<PluginProcessor&> (*h->processor);
    const auto send = [h] (juce::MidiMessage message)
    {
        message.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
        h->player.getMidiMessageCollector().addMessageToQueue (message);
    };

    switch (stage)
    {
        case Stage::waitingForDevice:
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
                next (Stage::darkTheme);
            }
            return false;

        case Stage::darkTheme:
            if (stageLasted (settleMs))
            {
                measureStart = readCpuTime();
                next (Stage::silence);
            }
            return false;

        case Stage::silence:
            if (stageLasted (measureMs))
            {
                report ("editor open, nothing sounding", measureStart, readCpuTime());
                send (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));
                next (Stage::noteStarting);
            }
            return false;

        case Stage::noteStarting:
            if (stageLasted (1000))
            {
                measureStart = readCpuTime();
                next (Stage::noteHeld);
            }
            return false;

        case Stage::noteHeld:
            if (stageLasted (measureMs))
            {
                report ("editor open, one note held", measureStart, readCpuTime());
                send (juce::MidiMessage::noteOff (1, note));
                std::cout << "idle-cost: resident memory " << residentMegabytes ("VmRSS") << " (peak "
                          << residentMegabytes ("VmHWM") << ") with both themes shown" << std::endl;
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
