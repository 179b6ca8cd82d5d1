#pragma once

/*  brenvo::MidiCCManager: MIDI learn and the controller-to-parameter mappings.

    The mappings live in the "MIDICC" ValueTree (one "MAPPING" {"id", "cc"}
    child per mapped parameter or control), edited on the message thread by
    learn, remove, clear, undo and CC layout loading, stored in the per-user
    properties file and in ".bvcc" layout files.

    The audio thread never walks that tree. Whenever the mappings change, the
    message thread builds an immutable Snapshot of (controller, parameter)
    routes with each parameter's kind already worked out, and publishes it
    through one atomic pointer. The audio thread brackets every read with an
    epoch counter; a replaced snapshot is freed on the message thread only
    once the epoch shows that no read which could still see it is running.
    So the audio thread neither allocates, frees nor waits.

    Learning: while learn mode is on the audio thread copies the numbers of
    incoming controllers into a lock-free FIFO; the shared tick on the
    message thread (a client only while learning) takes them out in order
    and assigns each to the learn target, so the last controller moved wins.
    While learning no mapped parameter moves.

    Layout files live in the per-user writable CC folder; writes go through a
    temporary file and replace the target only when complete, and an import
    never replaces an existing layout unless asked to.
*/

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include "utilities/bv_SharedTick.h"

namespace brenvo
{
class ProcessorParameterBase;

class MidiCCManager : private SharedTick::Client,
                      private juce::ValueTree::Listener
{
public:
    /** Editor controls that show learn mode and their mapped controller.
        Called on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void learnModeChanged (bool isLearning) { juce::ignoreUnused (isLearning); }
        virtual void learnTargetChanged (const juce::String& id) { juce::ignoreUnused (id); }
        virtual void mappingChanged (const juce::String& id, int cc) { juce::ignoreUnused (id, cc); }
        virtual void mappingAdded (const juce::String& id, int cc) { juce::ignoreUnused (id, cc); }
        virtual void mappingRemoved (const juce::String& id) { juce::ignoreUnused (id); }
    };

    static const juce::Identifier midiCCType, mappingType, layoutsType;
    static const juce::Identifier instrumentProp, nameProp, learnProp, paramProp, idProp, ccProp;

    /** The instrument name stored in, and required of, every layout file. */
    static const juce::String instrumentName;
    static const juce::String layoutExtension;

    static const juce::String invalidMappingFileMessage;
    static const juce::String importFailedMessage;
    static const juce::String saveFailedMessage;

    MidiCCManager (juce::AudioProcessorValueTreeState& state, const juce::String& defaultTarget);

    /** Also takes the "MIDICC" child of the properties file, when it has one,
        and lists the installed layouts. Learn mode starts off. */
    MidiCCManager (juce::AudioProcessorValueTreeState& state, const juce::File& propertiesFile,
                   const juce::String& defaultTarget);

    ~MidiCCManager() override;

    //==============================================================================
    // Message thread

    virtual void resetMappingTree (const juce::String& defaultTarget);

    void setLearning (bool shouldLearn);
    bool isLearning() const noexcept { return learning.load (std::memory_order_acquire); }
    void setLearnTarget (const juce::String& id);
    bool isLearnTarget (const juce::String& id) const;

    /** Maps the current learn target to a controller, replacing the target's
        previous controller; one undo transaction. */
    virtual void learnCC (int cc);
    virtual void removeMapping (const juce::String& id);
    virtual void clearMappings();
    virtual int getCCForParameter (const juce::String& id) const;

    /** The live tree. Message thread only. */
    juce::ValueTree& getMidiCCTree() noexcept { return midiCC; }

    /** A copy of the mappings as last seen by the message thread, for the
        properties file; safe on any thread. */
    juce::ValueTree createStateCopy() const;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Message thread, while no block runs. */
    void setSampleRate (double newSampleRate);

    /** Assigns the controllers captured while learning, oldest first, and
        frees the snapshots no read can hold any more; true when it took a
        controller. The shared tick calls it while learning. */
    bool takeLearnedControllers();

    //==============================================================================
    // CC layout files (message thread)

    /** "Brenvo/YEV/CC" in the per-user writable product folder. */
    static juce::File getCCLayoutFolder();

    /** The file's root tree when it is a layout of this instrument, else an
        invalid tree. */
    static juce::ValueTree readCCLayoutFile (const juce::File& file);

    void rescanCCLayouts();
    const juce::ValueTree& getCCLayouts() const noexcept { return ccLayouts; }

    /** Writes the current mappings as a layout. Succeeds only when the whole
        file is in place; on failure an existing file stays as it was. */
    juce::Result saveCCLayout (const juce::File& destination);

    /** Copies a layout file into the layout folder. A layout of the same name
        already there is kept and the copy gets a new name, unless
        replaceExisting asks to replace it. */
    juce::Result importCCLayout (const juce::File& source, bool replaceExisting = false);

    /** Replaces the live mappings by those of a listed layout (one undo
        transaction); an index outside the list clears them. */
    void loadCCLayout (int index);

    //==============================================================================
    // Audio thread

    /** While learning, records the controller numbers of the block for the
        message thread. The buffer is not changed. */
    virtual void processMidi (const juce::MidiBuffer& midi) noexcept;

    /** Moves every parameter mapped to the controller. Ignored while learning.
        The channel does not matter. */
    virtual void handleControllerMessage (int channel, int cc, int value) noexcept;

private:
    enum class Kind : juce::uint8
    {
        plain,
        toggle,
        bipolar
    };

    struct Route
    {
        int cc;
        juce::RangedAudioParameter* parameter;
        const ProcessorParameterBase* lock;
        Kind kind;
    };

    struct Snapshot
    {
        std::vector<Route> routes;
    };

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    void learnModeSwitched (bool nowLearning);
    void discardCapturedControllers();
    bool tick() override { return takeLearnedControllers(); }

    void mappingsChanged();
    void publishSnapshot();
    void freeRetiredSnapshots();

    juce::ValueTree ccLayouts { layoutsType };
    juce::ValueTree midiCC { midiCCType };

    std::atomic<bool> learning { false };

    static constexpr int learnFifoSize = 1024;
    juce::AbstractFifo learnFifo { learnFifoSize };
    std::array<juce::uint8, learnFifoSize> learnedControllers {};

    double sampleRate = 48000.0;

    juce::AudioProcessorValueTreeState* valueTreeState;
    juce::UndoManager* undoManager;
    juce::ListenerList<Listener> listeners;

    std::atomic<Snapshot*> liveSnapshot { nullptr };
    std::atomic<juce::uint32> readEpoch { 0 };
    std::vector<std::pair<std::unique_ptr<Snapshot>, juce::uint32>> retiredSnapshots;

    juce::CriticalSection stateCopyLock;
    juce::ValueTree stateCopy;

    juce::SharedResourcePointer<SharedTick> sharedTick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiCCManager)
};
} // namespace brenvo
