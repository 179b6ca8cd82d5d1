#pragma once

/*  Stand-ins for the engine members whose real classes have not landed yet.
    Each keeps only the interface the processor frame calls and does nothing
    audible; each is deleted from this file when its real class arrives. */

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>

#include "StateIDs.h"
#include "dsp/YEV_AudioSampleManager.h"
#include "modulation/Arpeggiator.h"

class TimeInfoProvider;
class UserSettings;

namespace plugin::dsp
{
/** Renders nothing yet: the render buffer stays clear and the output silent.
    It already embeds the sample memory the voices will play from. */
class Synth
{
public:
    Synth() : sampleManager (YEV_AudioSampleManager::getSampleArchivePath()) { zoneLayout.setLowerZone (15); }

    YEV_AudioSampleManager& getSampleManager() noexcept { return sampleManager; }
    void prepare (const juce::dsp::ProcessSpec&) {}
    void renderSubBlock (juce::AudioBuffer<float>&, const juce::MidiBuffer&, int) noexcept {}
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }
    bool isMasterChannel (int midiChannel) const noexcept
    {
        const auto lower = zoneLayout.getLowerZone();
        const auto upper = zoneLayout.getUpperZone();
        return (lower.isActive() && midiChannel == lower.getMasterChannel())
            || (upper.isActive() && midiChannel == upper.getMasterChannel());
    }

private:
    YEV_AudioSampleManager sampleManager;
    juce::MidiKeyboardState keyboardState;
    juce::MPEZoneLayout zoneLayout;
};
} // namespace plugin::dsp

class YEV_EffectsStage
{
public:
    void prepare (float) {}
    void process (juce::AudioBuffer<float>&, int, int) noexcept {}
    void reset() noexcept {}
};
