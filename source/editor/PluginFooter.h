#pragma once

#include <juce_events/juce_events.h>

#include "dsp/DawSyncHandler.h"
#include "gui/bv_PluginFooterComponent.h"

class PluginProcessor;
class InstanceSettings;
class GlobalTuningProvider;
class TimeInfoProvider;

/*  The editor's footer as YEV uses it: the tuning knob (430 to 450 Hz) sets
    the global A4 and the reference tone's pitch, the switch turns the
    reference tone on and off, and the tempo knob (30 to 500 bpm) sets the
    standalone's tempo or, in a plug-in, shows the host's.

    The knobs reach the audio thread only through the providers' values and
    pending flags, which the next block services. The host tempo arrives on
    the audio thread: the footer then only triggers an async update, and the
    knob reads the atomic cached tempo on the message thread.
*/
namespace plugin::components
{
class PluginFooter : public brenvo::gui::PluginFooterComponent,
                     public plugin::dsp::DawSyncHandler::Listener,
                     private juce::AsyncUpdater
{
public:
    static constexpr double minTuning = 430.0, maxTuning = 450.0, defaultTuning = 440.0;
    static constexpr double minTempo = 30.0, maxTempo = 500.0, defaultTempo = 120.0;

    /** A knob's sweep takes 250 units of drag; the tempo, counted in whole
        BPM over a far wider range, moves one BPM per two units (one screen
        pixel at half scale), so a short drag nudges it instead of jumping. */
    static constexpr int tempoDragUnitsPerBpm = 2;
    static constexpr int tempoDragSensitivity = (int) (maxTempo - minTempo) * tempoDragUnitsPerBpm;

    /** The state's processor must be the PluginProcessor. */
    explicit PluginFooter (juce::AudioProcessorValueTreeState& state);
    ~PluginFooter() override;

    void setReferenceToneState (bool isOn) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Any thread (the host tempo comes from the audio thread). */
    void tempoChanged (double tempo) override;

private:
    void handleAsyncUpdate() override;
    void tuningKnobMoved();
    void tempoKnobMoved();

    InstanceSettings& instanceSettings;
    plugin::dsp::DawSyncHandler& dawSyncHandler;
    TimeInfoProvider& timeInfo;
    GlobalTuningProvider& globalTuning;

    JUCE_DECLARE_NON_COPYABLE (PluginFooter)
};
} // namespace plugin::components
