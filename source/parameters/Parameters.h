#pragma once

/*  plugin::Parameters: the processor's parameter set.

    It owns the juce::AudioProcessorValueTreeState that holds the 184 host
    parameters, and is itself the undo manager of every parameter edit and
    modulation-amount edit. It wires each parameter to the change queue and to
    the 17 modulation slots, and runs the control-rate update pass: once per
    chunk of at most 32 samples the audio thread recomputes exactly the
    parameters queued since the last pass (Voices changes first).

    Threads: built, prepared and given patches on the message thread;
    processPendingUpdates runs on the audio thread only and takes no lock;
    parameter changes from any thread reach it through the change queue.
    The shared message-thread tick tells the listeners of a stepped parameter the
    value in effect after a host set it between its steps (reportSnappedValues).
*/

#include <atomic>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "parameters/ParameterBase.h"
#include "parameters/ParameterChangeQueue.h"
#include "utilities/bv_SharedTick.h"

namespace plugin
{
class Modulators;

class Parameters : public juce::UndoManager,
                   private brenvo::SharedTick::Client
{
public:
    Parameters (juce::AudioProcessor& processor, Modulators& modulators);
    ~Parameters() override;

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return valueTreeState; }
    juce::UndoManager& getUndoManager() noexcept { return *this; }

    /** Message thread, while no block runs: prepares every parameter for the
        sub-block size, then binds the modulation sources' streams. The
        parameters' voice streams lie together in one piece of memory, in
        list order, each parameter's on cache lines of its own: the update
        pass after a patch change, which computes every parameter, walks it
        from end to end instead of one scattered stream after another. */
    void prepareToPlay (float sampleRate, int blockSize);

    /** Audio thread, once per control chunk, after the modulators rendered it. */
    void processPendingUpdates (int startSample, int numSamples) noexcept;

    /** Audio thread: applies a changed "Voices" value to every parameter. */
    void updateActiveVoiceCount() noexcept;

    void markChanged (ParameterBase& parameter) noexcept;

    /** Audio thread, before the first update of a block in which a newly
        applied patch is to be heard: every parameter takes its value and
        its modulation offsets at once, without its ramps. Only the queued
        parameters are visited: no other has a ramp to land. */
    void jumpToValues() noexcept;

    /** Message thread (or the host's, for a restore), as a patch begins to
        be applied: the values it sets wait in the queue, and the old patch
        plays on as it was, until the audio thread takes the whole patch
        (jumpToValues). A host whose audio runs while it restores would
        otherwise play the old patch's voices with part of the new settings
        for as many blocks as the restore takes. */
    void holdUpdatesForPatch() noexcept { patchesBegun.fetch_add (1, std::memory_order_acq_rel); }

    /** The same thread, once the patch is whole and before it is handed to
        the audio thread: the take that follows ends the hold, unless another
        patch has begun since. */
    void patchReadyToTake() noexcept { patchesReady.store (patchesBegun.load (std::memory_order_acquire), std::memory_order_release); }

    /** Audio thread: no update changes the streams of these voices (bit v
        for voice v) until they are released: a voice that fades out keeps
        the settings it was playing with while a new patch lands. */
    void holdVoiceStreams (std::uint32_t voices) noexcept { heldVoices |= voices; }

    /** Audio thread, before the sub-block's updates: the voices' streams
        follow the parameters again, taking their values at once. */
    void releaseVoiceStreams (std::uint32_t voices) noexcept;

    std::uint32_t getHeldVoices() const noexcept { return heldVoices; }

    /** Audio thread: every parameter's mono stream follows this voice from
        now on (the synthesiser, the arpeggiator and the effects read the
        patch from it); nothing for -1 or before prepareToPlay. One store
        for the whole set, however many parameters it has. */
    void setMonoVoice (int voice) noexcept;

    /** The voice last given to setMonoVoice (0 after prepareToPlay). */
    int getMonoVoiceIndex() const noexcept { return monoVoice.index; }

    /** Any thread: asks the cache for every parameter's voice streams,
        without reading or waiting. */
    void prefetchStreams() const noexcept;

    /** The voice stream of a parameter of the layout (nullptr for an unknown
        ID or before prepareToPlay). */
    float* getVoiceStream (const juce::String& parameterID, int voice) const;

    /** Binds the per-voice streams of the envelope, LFO, noise-LFO and pad
        sources (part of prepareToPlay). */
    void linkModulationSourceStreams();

    /** Message thread: the "parameter_data" tree, one "PARAM" per parameter
        in layout order. */
    juce::ValueTree createPatchState() const;

    /** Message thread: loads a "parameter_data" tree. Unknown IDs and locked
        parameters are skipped; parameters without an element keep theirs. */
    void applyPatchState (const juce::ValueTree& tree);

    const std::vector<ParameterBase*>& getParameterList() const noexcept { return parameterList; }
    ParameterBase* getParameter (const juce::String& parameterID) const;
    ParameterChangeQueue& getChangeQueue() noexcept { return changeQueue; }

    /** Message thread: every parameter that was given a value between its
        steps since the last call sends the value it took to its listeners,
        the plug-in wrapper among them, which passes it on to the host. Runs
        at every tick of the shared tick; tests may call it directly. */
    void reportSnappedValues();

    /** The longest time between two reports. */
    static constexpr int snapReportIntervalMs = brenvo::SharedTick::restIntervalMs;

private:
    bool tick() override
    {
        reportSnappedValues();
        return false;
    }

    juce::AudioProcessorValueTreeState valueTreeState;
    Modulators* modulators;
    std::vector<ParameterBase*> parameterList;
    std::unique_ptr<float[]> streamMemory; // the parameters' voice streams
    size_t streamMemorySize = 0;            // floats
    std::vector<brenvo::ProcessorParameterBase*> hostSides; // parallel to parameterList
    ParameterChangeQueue changeQueue;
    std::atomic<std::uint32_t> patchesBegun { 0 }, patchesReady { 0 };
    std::uint32_t patchesTaken = 0; // audio thread
    int cachedVoiceCount = 16;
    std::uint32_t heldVoices = 0;
    ParameterBase::MonoVoice monoVoice;
    std::atomic<float>* voicesValue = nullptr;
    juce::SharedResourcePointer<brenvo::SharedTick> sharedTick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Parameters)
};
} // namespace plugin
