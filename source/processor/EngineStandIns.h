#pragma once

/*  Stand-ins for the engine members whose real classes have not landed yet.
    Each keeps only the interface the processor frame calls and does nothing
    audible; each is deleted from this file when its real class arrives. */

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>

#include "StateIDs.h"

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

    bool isLearning() const noexcept { return false; }
    void handleControllerMessage (int channel, int cc, int value) { juce::ignoreUnused (channel, cc, value); }
};

namespace ksv
{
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
        virtual void showWarning (juce::String message) { juce::ignoreUnused (message); }
    };

    virtual ~PatchManager() = default;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    juce::ListenerList<Listener> listeners;
};
} // namespace ksv
} // namespace brenvo

class Arpeggiator
{
public:
    /** Receives the notes and expression the arpeggiator plays. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void arpNoteOn (int channel, int note, float velocity, int sampleOffset) = 0;
        virtual void arpNoteOff (int channel, int note, float velocity, int sampleOffset) = 0;
        virtual void arpPolyPressure (int channel, int note, float pressure) = 0;
        virtual void arpChannelPressure (int channel, float pressure) = 0;
        virtual void arpTimbre (int channel, float value) = 0;
        virtual void arpPitchBend (int channel, int value) = 0;
    };

    Arpeggiator (TimeInfoProvider&, juce::AudioProcessorValueTreeState&) {}
    void attachParameters (juce::AudioProcessorValueTreeState&) {}
    void setSampleRate (double) {}
    void process (juce::MidiBuffer&, juce::AudioPlayHead*, int, int) noexcept {}
    juce::ValueTree& getStateTree() noexcept { return stateTree; }
    void loadStateTree (const juce::ValueTree&) {}

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }
    void setSynthNotes (const std::vector<juce::MPENote>* notes) noexcept { synthNotes = notes; }
    bool isActive() const noexcept { return false; }
    void setLatch (bool) noexcept {}
    void addHeldNote (int note, float velocity) noexcept { juce::ignoreUnused (note, velocity); }

private:
    juce::ValueTree stateTree { StateIDs::arpState };
    juce::ListenerList<Listener> listeners;
    const std::vector<juce::MPENote>* synthNotes = nullptr;
};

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

class YEV_EffectsStage
{
public:
    void prepare (float) {}
    void process (juce::AudioBuffer<float>&, int, int) noexcept {}
    void reset() noexcept {}
};

class YEV_LockManager
{
public:
    YEV_LockManager (juce::AudioProcessorValueTreeState&, juce::ValueTree, juce::ValueTree) {}
};
