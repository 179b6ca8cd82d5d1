#pragma once

/*  Stand-ins for the engine members whose real classes have not landed yet.
    Each keeps only the interface the processor frame calls and does nothing
    audible; each is deleted from this file when its real class arrives. */

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>

#include "StateIDs.h"
#include "dsp/YEV_AudioSampleManager.h"

class TimeInfoProvider;
class UserSettings;

namespace brenvo
{
class MidiCCManager
{
public:
    MidiCCManager (juce::AudioProcessorValueTreeState&, juce::File, juce::String) {}
    void prepare (double) {}
    void processMidi (juce::MidiBuffer&) noexcept {}
    juce::ValueTree getTree() const { return {}; }
};
} // namespace brenvo

class Arpeggiator
{
public:
    Arpeggiator (TimeInfoProvider&, juce::AudioProcessorValueTreeState&) {}
    void setSampleRate (double) {}
    void process (juce::MidiBuffer&, juce::AudioPlayHead*, int, int) noexcept {}
    juce::ValueTree& getStateTree() noexcept { return stateTree; }
    void loadStateTree (const juce::ValueTree&) {}

private:
    juce::ValueTree stateTree { StateIDs::arpState };
};

namespace brenvo::ksv
{
/** Only the listener interface of the library's patch manager, so that
    listeners can register before the real class lands. Nothing is sent. */
class PatchManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void patchAboutToChange (PatchManager*) {}
        virtual void patchChanged (PatchManager*) {}
        virtual void patchSaved (PatchManager*) {}
        virtual void showWarning (juce::String) {}
    };

    virtual ~PatchManager() = default;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    juce::ListenerList<Listener> listeners;
};
} // namespace brenvo::ksv

class PatchManager : public brenvo::ksv::PatchManager
{
public:
    PatchManager (juce::AudioProcessorValueTreeState&, juce::File) {}
    void loadDefaultPatch() {}
    void appendCurrentPatchInfo (juce::ValueTree&) const {}
    void restorePatchFromState (const juce::ValueTree&) {}
    juce::ValueTree getProps() { return {}; }
    juce::MidiKeyboardState& getAuditionKeyboardState() noexcept { return auditionKeyboard; }
    void processProgramChanges (const juce::MidiBuffer&) noexcept {}

private:
    juce::MidiKeyboardState auditionKeyboard;
};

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

class YEV_LockManager
{
public:
    YEV_LockManager (juce::AudioProcessorValueTreeState&, juce::ValueTree, juce::ValueTree) {}
};
