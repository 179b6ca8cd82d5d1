// The standalone program with a test entry, for the end-to-end pitch check
// (nothing here is in the shipped program): the same application, window and
// holder, which once the audio device runs sets the processor to one plain
// sine voice, waits, and plays note 57 (220 Hz) for four seconds through the
// player's MIDI message collector, the road every MIDI input takes. Started
// with "--idle-cost" it measures what the open editor costs instead
// (IdleCostScript.h); with "--start-cost" it times its own start.

#include "e2e/IdleCostScript.h"
#include "processor/PluginProcessor.h"
#include "standalone/bv_PluginStandalone.h"
#include "support/ProcessorFixture.h"

namespace
{
class ProbeStandalone : public brenvo::PluginStandalone
{
public:
    void initialise (const juce::String& commandLine) override
    {
        PluginStandalone::initialise (commandLine);

        if (commandLine.contains ("--idle-cost") || commandLine.contains ("--start-cost"))
        {
            const auto mode = commandLine.contains ("--start-cost") ? IdleCostScript::Mode::startCost : IdleCostScript::Mode::idleCost;
            idleCost = std::make_unique<IdleCostScript> (
                mode, IdleCostScript::Options::fromCommandLine (commandLine), [this] { return getMainWindow() != nullptr ? getMainWindow()->getPluginHolder() : nullptr; },
                [this]() -> juce::Component* { return getMainWindow(); },
                [] { juce::JUCEApplicationBase::getInstance()->systemRequestedQuit(); });
            idleCost->start();
            return;
        }

        script.callback = [this] { return step(); };
        script.startTimer (20);
    }

    void shutdown() override
    {
        script.stopTimer();

        if (idleCost != nullptr)
            idleCost->stop();

        PluginStandalone::shutdown();
    }

private:
    enum class Stage
    {
        waitingForDevice,
        silence,
        noteHeld,
        done
    };

    bool step()
    {
        auto& holder = *getMainWindow()->getPluginHolder();
        const auto now = juce::Time::getMillisecondCounter();

        switch (stage)
        {
            case Stage::waitingForDevice:
                if (auto* device = holder.deviceManager.getCurrentAudioDevice(); device != nullptr && device->isPlaying())
                {
                    // The tables change only while no block runs.
                    holder.stopPlaying();
                    auto& processor = dynamic_cast<PluginProcessor&> (*holder.processor);
                    yev::test::useSineWavetables (processor);
                    yev::test::resetToPlainVoice (processor);
                    holder.startPlaying();
                    next (Stage::silence, now);
                }
                return false;

            case Stage::silence:
                if (now - stageStart >= 1500)
                {
                    send (holder, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100));
                    next (Stage::noteHeld, now);
                }
                return false;

            case Stage::noteHeld:
                if (now - stageStart >= 4000)
                {
                    send (holder, juce::MidiMessage::noteOff (1, 57));
                    next (Stage::done, now);
                    return true;
                }
                return false;

            case Stage::done:
                return true;
        }

        return true;
    }

    void next (Stage newStage, juce::uint32 now)
    {
        stage = newStage;
        stageStart = now;
        std::cout << "probe: " << (int) stage << std::endl;
    }

    static void send (brenvo::StandalonePluginHolder& holder, juce::MidiMessage message)
    {
        message.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
        holder.player.getMidiMessageCollector().addMessageToQueue (message);
    }

    brenvo::Timer script;
    std::unique_ptr<IdleCostScript> idleCost;
    Stage stage = Stage::waitingForDevice;
    juce::uint32 stageStart = 0;
};
} // namespace

START_JUCE_APPLICATION (ProbeStandalone)
