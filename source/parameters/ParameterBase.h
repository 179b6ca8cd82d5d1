#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "modulation/ModulationParameterAdapter.h"
#include "parameters/ParameterStreamLinker.h"
#include "utilities/bv_ProcessorParameter.h"

class ParameterChangeQueue;

/** The control-rate side of every host parameter.

    Each parameter object is at once a host parameter (its first base) and
    this: a value source that keeps, for each of the 16 voices, one float per
    32-sample chunk of the current sub-block (the voice streams), and points
    one of those streams out as the parameter's mono stream.

    The sound engine never reads the host parameter while it renders. When a
    parameter changes, from whatever thread, it queues itself in its owner's
    change queue; once per chunk the audio thread pops the queue and lets
    each queued parameter compute its streams (updateBlock), after the
    modulation slots have rendered that chunk. Readers (ParameterStreamLinker,
    ParameterStreamLinkerMono) then index the streams.

    Streams, the mono pointer and the voice count belong to the audio thread
    (prepare runs while it is stopped), so they need no lock. What other
    threads touch (the queue, the ramp target, the amounts, the lock flag) is
    atomic. */
class ParameterBase : public Modulation::ParameterAdapter
{
public:
    static constexpr int numVoices = 16;
    static constexpr int samplesPerValue = 32;

    /** The most chunk values per stream that a held voice keeps (a
        sub-block of 512 samples); longer streams are not held. */
    static constexpr size_t maxHeldValues = 16;

    /** Cache lines from the first field of this part to the end of the
        largest derived parameter's fields (prefetchForUpdate). */
    static constexpr int updateFieldLines = 5;

    /** While no block is processed: new streams of ceil(blockSize / 32) zeros
        per voice, the mono stream on voice 0, and a queued recompute. The
        16 streams lie one after the other in one piece of memory, voice by
        voice: in the storage given to useStreamStorage, else in storage of
        the parameter's own. */
    virtual void prepare (float newSampleRate, size_t newBlockSize);

    /** The floats that the streams of all 16 voices take for a sub-block size. */
    static size_t getStreamStorageSize (size_t newBlockSize) noexcept;

    /** While no block is processed, before prepare: the streams that prepare
        makes live in storage (size floats, which the caller keeps for as long
        as the streams are read), so that a set of parameters can keep all its
        streams together and an update pass over many parameters walks one
        piece of memory. A prepare that needs more than size floats, or
        nullptr, allocates storage of the parameter's own. */
    void useStreamStorage (float* storage, size_t size) noexcept
    {
        givenStorage = storage;
        givenStorageSize = storage == nullptr ? 0 : size;
    }

    /** Audio thread, once per queued chunk: computes this chunk's stream values. */
    virtual void updateBlock (int sampleIndex, int numSamples) = 0;

    /** The voice whose streams the mono readers read, one for every
        parameter of a set (a note start moves them all with one store):
        the voice last set, and where its stream starts in each parameter's
        streams. When the voice count drops below that voice, the streams
        read are the last counted voice's, while the voice set stays. */
    struct MonoVoice
    {
        int index = 0;
        size_t offset = 0;
    };

    /** While no block runs: the mono voice this parameter's readers
        follow, owned by the parameter set (until then: one of its own). */
    void shareMonoVoice (MonoVoice* shared) noexcept { monoVoice = shared; }

    /** Audio thread: updateBlock, leaving the streams of the held voices
        (shareHeldVoices) as they stand. */
    void update (int sampleIndex, int numSamples) noexcept;

    /** While no block runs: the bits of the voices whose streams no update
        may change (a voice fading out with the settings it was playing),
        owned by the parameter set. */
    void shareHeldVoices (const std::uint32_t* bits) noexcept { heldVoices = bits; }

    /** Audio thread, when voices are held no longer: their streams take
        the values the other voices' hold, or the next update computes them.
        Nothing when no update left them out. */
    void releaseHeldVoices (std::uint32_t voices) noexcept;

    /** Queues this parameter in its owner's change queue. */
    virtual void markChanged();

    /** Audio thread, when a patch was applied: the next update takes the
        value set and the modulation offsets without a ramp, so that the
        patch is heard whole from its first block. Values that take effect
        at once anyway need nothing. */
    virtual void jumpToValue() noexcept {}

    /** Asks the memory system for what an update of this parameter reads
        first: its start and the fields its update works with, which follow
        the mappings. A pass over many parameters calls it a few parameters
        ahead, so that their memory arrives while it updates the ones before.
        Changes nothing. */
    void prefetchForUpdate() const noexcept
    {
        constexpr int lineBytes = 64;
        __builtin_prefetch (this);

        // From the line before the first field (the modulation flags) to the
        // end of a float parameter's own update fields.
        const auto* fields = reinterpret_cast<const char*> (&numBlocks);

        for (int line = -1; line < updateFieldLines; ++line)
            __builtin_prefetch (fields + line * lineBytes);
    }

    bool isLocked() const noexcept;

    /** Audio thread: the number of voices float parameters compute (the
        "Voices" parameter). A mono stream beyond the new count moves to the
        last counted voice. */
    void setActiveVoiceCount (int count);
    int getActiveVoiceCount() const noexcept { return activeVoiceCount; }

    /** Audio thread, after a note start: points the mono streams at the
        first voice (in index order) that plays the note, fetching each voice
        under the synthesiser's voice lock. Nothing changes when no voice
        plays it. */
    void setMonoVoiceForNote (const juce::MPESynthesiser& synthesiser, int noteNumber);

    /** That first voice, the same for every parameter (-1: none), so that a
        note start searches once for all of them (setMonoVoice). */
    static int findMonoVoiceForNote (const juce::MPESynthesiser& synthesiser, int noteNumber);

    /** Points the mono streams of every parameter that shares this one's
        mono voice at that voice's streams; nothing for -1 or before
        prepare. */
    void setMonoVoice (int voice) noexcept;

    float* getVoiceStream (int voice) const noexcept { return streamStorage == nullptr ? nullptr : stream ((size_t) voice); }

    /** Audio thread: changes whenever a voice stream value changes (and at
        every prepare). A reader that saw the same number before knows that
        no stream value has changed since, and that each stream holds one
        value in all its chunk slots. */
    std::uint32_t getStreamVersion() const noexcept { return streamVersion; }

    /** While no block runs: from now on each stream version change also
        moves counter on, which the parameters that feed the modulation
        sources share: a reader that finds it as before knows that none of
        their versions has moved since. */
    void countStreamChangesIn (std::uint32_t* counter) noexcept { streamChangeCount = counter; }
    const std::uint32_t* getStreamChangeCount() const noexcept { return streamChangeCount; }
    MonoStreamSlot getMonoStreamSlot() const noexcept { return { &streamStorage, &monoVoice->offset }; }
    const float* getMonoStream() const noexcept { return streamStorage == nullptr ? nullptr : streamStorage + monoVoice->offset; }
    int getMonoVoiceIndex() const noexcept { return monoVoice->index; }

    size_t getNumBlocks() const noexcept { return numBlocks.load (std::memory_order_acquire); }
    float getSampleRate() const noexcept { return sampleRate; }
    size_t getBlockSize() const noexcept { return blockSize; }

    juce::String getParameterID() const;
    juce::String getParameterName (int maximumLength) const;
    float getParameterValue() const;
    juce::RangedAudioParameter& getHostParameter() const noexcept { return *parameter; }

    /** Message thread: this parameter's element of the patch part, a "PARAM"
        with "id", "value" (denormalised, as a double) and, when there is any,
        the "MODULATION" element. */
    juce::ValueTree createStateTree() const;

    /** Message thread: loads a "PARAM" element. A locked parameter ignores it
        entirely. The value goes through the host (so a float ramps to it); a
        missing value reads as 0, a value that is not a finite number is left
        out. Without a "MODULATION" child the matrix amounts are cleared and
        the pad amounts kept. */
    void applyStateTree (const juce::ValueTree& tree);

    /** Set by the parameter set: the queue that hears markChanged, and this
        parameter's index in it. */
    void setOwner (ParameterChangeQueue* changeQueue) noexcept { owner.store (changeQueue, std::memory_order_release); }
    void setQueueIndex (int index) noexcept { queueIndex.store (index, std::memory_order_release); }
    int getQueueIndex() const noexcept { return queueIndex.load (std::memory_order_acquire); }

protected:
    /** hostRange is the host side's range, passed in because the host side
        cannot be asked through its virtual functions while this part of the
        object is being built. */
    ParameterBase (juce::RangedAudioParameter& hostParameter,
                   const brenvo::ProcessorParameterBase& hostLock,
                   const juce::NormalisableRange<float>& hostRange);
    ~ParameterBase();

    /** Queues the index without any other bookkeeping. */
    void pushToQueue() noexcept;

    /** After an update pass wrote chunk slot block (before: each counted
        voice's value there before the pass): the stream version moves on
        unless every value stayed to the bit and every voice's stream holds
        that one value in all its chunk slots. */
    void noteStreamChanges (const float* before, size_t block) noexcept;

    /** The stream version moves on, and the shared count with it. */
    void streamsChanged() noexcept;

    /** Every chunk slot of the first voices' streams takes value; the
        stream version moves on unless each of them held it to the bit. */
    void fillStreams (float value, size_t voices) noexcept;

    /** Released voices whose streams can differ from the others' (a
        modulated value) are computed by the next update instead of copied. */
    virtual bool releasedVoicesNeedUpdate() const noexcept { return false; }

    /** The next update computes every voice again (released ones too). */
    virtual void updateAllVoicesNext() noexcept { markChanged(); }

    /** Voice v's stream (after prepare). */
    float* stream (size_t voice) const noexcept { return streamStorage + voice * streamStride; }

    /** All 16 streams, voice after voice: numVoices x numBlocks floats. */
    float* allStreams() const noexcept { return streamStorage; }

    // What every update and note start works with comes first, next to the
    // modulation flags before it; the range's bounds follow the few fields
    // used only while preparing, and a derived parameter's own update fields
    // follow the range: an update touches a handful of cache lines
    // (prefetchForUpdate), not fields spread over the object.
    std::atomic<size_t> numBlocks { 0 };
    float* streamStorage = nullptr; // the 16 streams, voice after voice
    size_t streamStride = 0;        // floats from one voice's stream to the next: numBlocks
    std::uint32_t* streamChangeCount = nullptr;
    std::atomic<ParameterChangeQueue*> owner { nullptr };
    std::uint32_t streamVersion = 0;
    std::uint32_t voicesLeftOut = 0; // held voices an update has left out since
    const std::uint32_t* heldVoices = nullptr;
    int activeVoiceCount = numVoices;
    std::atomic<int> queueIndex { 0 };

    float sampleRate = -1.0f;
    size_t blockSize = 0;
    float* givenStorage = nullptr;
    size_t givenStorageSize = 0;
    std::unique_ptr<float[]> ownStorage;
    MonoVoice ownMonoVoice;
    MonoVoice* monoVoice = &ownMonoVoice;
    juce::RangedAudioParameter* const parameter;
    const brenvo::ProcessorParameterBase* const lock;
    const juce::NormalisableRange<float> range;

    JUCE_DECLARE_NON_COPYABLE (ParameterBase)
};
