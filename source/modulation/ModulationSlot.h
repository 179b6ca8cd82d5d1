#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include "modulation/LineGenerator.h"
#include "modulation/ModulationSource.h"
#include "modulation/ModulationTransform.h"
#include "modulation/Oscilloscope.h"
#include "modulation/Pressure.h"
#include "modulation/SharedSkips.h"
#include "modulation/SourceBlock.h"
#include "modulation/TimeInfoProvider.h"

class ParameterBase;

namespace Modulation
{
/** One of the 17 modulation positions of the matrix (ids 0-16). For each of
    the 16 voices a slot holds one source of every kind and renders the kind
    selected for it; the parameters read those outputs through their mappings
    right after the slots have rendered a control chunk, on the audio thread.

    The slot also owns what its sources share: the drawn line of its LFOs,
    the response curve of its note and controller sources, the pressure
    smoothing times and the key tracking centre, plus the display feed of the
    most recently started voice.

    Threads: the kind, the trees and the times change on the message thread;
    rendering and the voice operations run on the audio thread. All sources
    are built here, so the audio thread never allocates.

    A pass is left out while it could change nothing: every source of the
    rendered kind reported itself at rest after the last pass, none of the
    parameters its streams come from has been updated since, and no event
    (a note, a controller, a kind, smoothing or tempo change) has reached
    the slot. An event of one voice (its note, its own values) stops only
    that voice's skips below; one of the whole slot stops them all. Idle voices' envelopes, note and controller values and pad
    axes then cost nothing; the display is still fed while anyone shows it.

    The same holds voice by voice for the kinds without phases (envelopes,
    note and controller values, pressure, pad axes): while the streams
    stay as the last pass read them and no event of the whole slot came, a
    pass renders only the sources that were not at rest after their last
    pass and those of the voices an event reached. A note on one voice
    (or a patch change's cut) then leaves the other voices' sources alone.

    The display feed (the scope of the most recently started voice) runs
    only while the owner says it is shown and that voice sounds: otherwise
    no sample is pushed and every voice of an LFO takes the first-sample
    path. When it is shown again the scope starts empty and fills from the
    present on.

    An idle envelope writes 0 at every sample whatever its controls, so
    that of a silent voice at rest is left out even of a pass whose streams
    moved (a patch change, an edit while nothing plays): it stays behind,
    and takes the controls as those passes would have left it when it is
    next rendered (Modulation::ADSR::catchUpControls). The slot keeps the
    one thing it needs from the passes it missed: the sustain level the
    last of them read, on which the decay slope depends.

    A voice that does not sound (setSoundingVoices) leaves out the passes
    of its looping LFO while no mapping reads the slot and none of the
    LFO's stream parameters has been updated since the previous pass: the
    LFO only counts the phase steps and takes them, exactly, before its
    phase or rate is next used (Modulation::Complex::skipUnreadPass). Its
    noise LFO, once it stands at a held value that every take from the
    voice's noise tap would give again, likewise only counts its hold
    steps while the streams stay as they were, read or not
    (Modulation::YEV_NoiseLFO::skipRestingPass).

    While every voice is silent and the last pass skipped all of them, with
    nothing changed since (no event, the streams and the LFOs' line as
    before), the slot counts the pass once for all voices (SharedSkips);
    each source takes the counted passes as its own the next time it is
    used, so the outputs and states stay those of the voice-by-voice skips. */
class Slot : public juce::ChangeBroadcaster
{
public:
    static constexpr int numVoices = 16;

    explicit Slot (int slotId);
    ~Slot() override;

    int getId() const noexcept { return id.load (std::memory_order_acquire); }

    /** The default kind of a slot id; -1 outside 0-16. */
    static int getDefaultSourceType (int slotId) noexcept;
    int getDefaultSourceType() const noexcept { return getDefaultSourceType (getId()); }

    int getSourceType() const noexcept { return sourceKind.load (std::memory_order_acquire); }

    /** Message thread: selects the kind rendered, then tells the editor. */
    void setSourceType (int kind);

    /** The sources of a kind, in voice order. */
    const juce::Array<Source*>& getSourceList (int kind) const;

    /** Voice's source of the current kind; null when there is none. */
    Source* getSource (int voice) const noexcept;

    /** Audio thread: the output of the current source of that voice at sample
        sampleIndex of the current sub-block; 0 for a voice outside 0-15 or a
        sample outside the prepared block. After a pass that left the values
        out (no reader counted), the pass's first sample is worked out here,
        the same as the pass would have written it. */
    float getSourceValue (int voice, int sampleIndex) const noexcept;

    /** getSourceValue (v, sampleIndex) of the voices v = 0 .. count - 1 into
        values, the kind and the pass's state looked up once. */
    void getSourceValues (int sampleIndex, float* values, int count) const noexcept;

    /** Any thread: a mapping starts or stops reading this slot's values
        (Modulation::Mapping keeps the count). */
    void readerAdded() noexcept { numReaders.fetch_add (1, std::memory_order_acq_rel); }
    void readerRemoved() noexcept { numReaders.fetch_sub (1, std::memory_order_acq_rel); }
    int getNumReaders() const noexcept { return numReaders.load (std::memory_order_acquire); }

    /** On by default: an LFO slot that no mapping reads steps its phases but
        leaves its values out. Off, the values are always worked out: the
        reference that tests compare with. */
    void setUnreadValuesSkipped (bool shouldSkip) noexcept { unreadValuesSkipped = shouldSkip; }

    /** Whether the last pass left the values out (inspection). */
    bool leftValuesOut() const noexcept { return valuesLeftOut; }

    /** Registers every tempo-aware source with the provider. */
    void setTimeInfoProvider (TimeInfoProvider& provider);

    /** While no block runs: the parameters whose voice streams feed the
        sources of a kind (at most maxStreamParameters, in stream order). */
    static constexpr int maxStreamParameters = 12;
    void setStreamParameters (int kind, const ParameterBase* const* parameters, int count) noexcept;

    /** Any thread: something every source reads besides its streams has
        changed (a kind, a curve, the smoothing or the tempo), so the next
        pass runs in full. */
    void markSourcesChanged() noexcept { sourcesChanged.store (true, std::memory_order_release); }

    /** Audio thread: an event reached one voice's source (its note, or a
        value of its own): that voice's next pass runs in full and the slot
        does not rest; the other voices' passes may still be left out. */
    void markVoiceChanged (int voice) noexcept
    {
        if (voice >= 0 && voice < numVoices)
            voicesChanged.fetch_or (1u << voice, std::memory_order_acq_rel);
    }

    /** Audio thread: a note's envelope renders ahead of the slot's next
        pass (plugin::Modulators::renderEnvelopesFrom); one that was left
        behind idle takes its controls first. */
    void catchUpEnvelope (int voice, int startSample) noexcept;

    /** The voices whose idle envelopes were left behind (inspection). */
    std::uint32_t getEnvelopesBehind() const noexcept { return envelopesBehind; }

    /** Whether the last pass was left out (inspection). */
    bool isResting() const noexcept { return lastPassLeftOut; }

    /** Whether the last pass was counted once for every voice (inspection). */
    bool countedForEveryVoice() const noexcept { return lastPassCounted; }

    /** On by default. Off, every pass runs in full (an LFO also reads its
        streams again when they hold what it read last): the reference that
        tests compare the left-out passes with. */
    void setRestingPassesSkipped (bool shouldSkip) noexcept { restingPassesSkipped = shouldSkip; }

    void prepare (float sampleRate, int blockSize);

    /** The thread that applies a patch: asks the cache for the sources of
        the current kind, their outputs and the LFOs' line, without reading
        or waiting (after a patch change, so the next pass finds them). */
    void prefetchCurrentSources() const noexcept;

    /** Audio thread: all 16 sources of the current kind, then the display. */
    void process (int startSample, int numSamples) noexcept;
    void pushDisplayValues (int startSample, int numSamples) noexcept;

    /** Audio thread, between passes: the voices that sound (bit v for voice
        v; all by default). A silent voice's looping LFO whose values nobody
        reads and whose streams stay as they were only counts its phase
        steps; a silent display voice feeds the display nothing, so a shown
        scope stands still while nothing plays. */
    void setSoundingVoices (std::uint32_t voiceBits) noexcept { soundingVoices = voiceBits; }

    /** Audio thread, between passes: whether the display is shown. On by
        default; turned on again, the scope is emptied first. */
    void setDisplayFed (bool fed) noexcept;
    bool isDisplayFed() const noexcept { return displayFed; }

    /** With this on, every voice but the displayed one need only be right at
        the first sample of each processed range, which is all the parameters
        read; the LFOs then skip the rest of the range (keeping their phase
        exact). Off by default: each source's whole range is rendered. */
    void setOnlyFirstSamplesRead (bool onlyFirst) noexcept { onlyFirstSamplesRead = onlyFirst; }

    // Audio thread, per voice.
    void noteStarted (int voice, int noteNumber, float velocity) noexcept;
    void noteStopped (int voice, bool allowTailOff) noexcept;
    void setPressure (int voice, float pressure) noexcept;
    /** setPressure for every voice, the pressure mapped once. */
    void setPressures (float pressure) noexcept;
    void setTimbre (int voice, float timbre) noexcept;
    void setModWheel (int voice, float value) noexcept;
    void setReleaseVelocity (int voice, float velocity) noexcept;
    void resetTransformedSource (int voice) noexcept;

    /** Turns the rise and fall smoothing of every pressure source on or off. */
    void setPressureSmoothing (bool shouldSmooth) noexcept;

    LineGenerator& getLine() noexcept { return line; }
    Transform& getTransform() noexcept { return transform; }
    Pressure::Parameters& getPressureParameters() noexcept { return pressureParameters; }
    juce::ValueTree& getKeytrackTree() noexcept { return keytrackTree; }
    Oscilloscope& getDisplay() noexcept { return display; }
    int getDisplayVoice() const noexcept { return displayVoice.load (std::memory_order_relaxed); }

    /** The "Slot" tree: id, type, then the line, the transform curve, the key
        tracking centre and the pressure times. */
    juce::ValueTree toValueTree() const;

    /** Message thread. Missing parts fall back as stored patches need: no
        centre means centre 0, no "Pressure" means 0.01 s rise and fall. */
    void fromValueTree (const juce::ValueTree& slotTree);

private:
    /** Every voice's bit in a voice mask. */
    static constexpr std::uint32_t everyVoice = (1u << numVoices) - 1u;

    /** A source's value at sampleIndex as getSourceValue gives it: 0 outside
        its output, its first sample worked out where the values were left out. */
    float valueOf (const Source& source, int sampleIndex) const noexcept;

    template <typename SourceType>
    SourceType* getSourceAs (int voice, int kind) const noexcept
    {
        if (getSourceType() != kind)
            return nullptr;

        return static_cast<SourceType*> (getSource (voice));
    }

    /** A voice's pressure, mapped: kept as its target and handed to its
        source unless the target holds it already. */
    void takePressureTarget (int voice, Pressure& source, float mapped) noexcept;

    std::atomic<int> id;
    std::atomic<int> sourceKind { envelopeKind };
    std::array<juce::Array<Source*>, numSourceKinds> sources;
    TimeInfoProvider* timeInfo = nullptr;
    LineGenerator line;
    Transform transform;
    Pressure::Parameters pressureParameters;
    juce::ValueTree keytrackTree;

    /** Each kind's sources, the voices side by side (built after what
        they read from the slot, destroyed before it). */
    std::array<SourceBlock, numSourceKinds> blocks;

    /** Lists the sources of the kind's block, in voice order. */
    void listBlock (int kind);
    std::atomic<int> displayVoice { 0 };
    bool onlyFirstSamplesRead = false;
    bool displayFed = true;
    std::atomic<int> numReaders { 0 };
    bool unreadValuesSkipped = true;
    bool valuesLeftOut = false;
    int valuesLeftOutAt = 0;
    Oscilloscope display;

    bool streamsUnchangedSinceLastPass (int kind) noexcept;
    bool streamsHeldSincePreviousPass (int kind) noexcept;
    bool isSounding (int voice) const noexcept { return ((soundingVoices >> voice) & 1u) != 0; }

    /** Bits of the voices below count that do not sound, leaving out the
        voice shown (none when shown is -1). */
    std::uint32_t silentVoices (int count, int shown) const noexcept
    {
        const auto shownBit = shown >= 0 ? 1u << shown : 0u;
        return ~soundingVoices & voicesOf (count) & ~shownBit;
    }

    /** After a pass of kind: the slot rests from the next pass on when
        every source of the kind was at rest after it. */
    void rememberRest (int kind, bool everySourceSettled) noexcept;

    /** The envelopes' part of a voice-by-voice pass: with the streams
        moved and no event of the whole slot (streamsMoved), the idle
        envelopes of silent voices at rest are left behind too; those
        behind that the pass renders take their controls first. Returns
        skipped with the voices left behind added. */
    std::uint32_t leaveIdleEnvelopesBehind (const juce::Array<Source*>& list, std::uint32_t skipped, bool streamsMoved,
                                            std::uint32_t changedVoices, int startSample) noexcept;

    /** Whether the envelopes' sustain streams are known and hold a value
        for startSample; then envelopeSustainOf gives voice's. */
    bool canReadEnvelopeSustain (int startSample) const noexcept;
    float envelopeSustainOf (int voice, int startSample) const noexcept;

    /** Renders the sources of the voices not in skipped; returns the
        voices whose source is at rest after the pass (the skipped ones
        stay so). Of each source at rest it keeps the first value of every
        chunk in restingValues. */
    std::uint32_t processVoices (const juce::Array<Source*>& list, std::uint32_t skipped, int startSample,
                                 int numSamples) noexcept;

    static std::uint32_t voicesOf (int count) noexcept { return (1u << juce::jlimit (0, numVoices, count)) - 1u; }

    /** Passes skipped for every voice at once, for the LFOs ([0]) and the
        noise LFOs ([1]). */
    struct WholeSkip
    {
        SharedSkips skips;
        /** The last pass skipped every voice's pass, one by one or at once. */
        bool everyVoiceSkipped = false;
        /** The line's announced changes before that pass (LFOs only). */
        std::uint32_t lineChanges = 0;
        /** Steps counted since every source last took its share. */
        int stepsSinceCatchUp = 0;
    };

    WholeSkip* getWholeSkip (int kind) noexcept;

    /** Whether this pass may be counted once for all voices: the last one
        skipped every voice and all of them are still silent (silent holds
        their bits). */
    bool skipsEveryVoiceAgain (const WholeSkip& whole, const juce::Array<Source*>& list, std::uint32_t silent,
                               int startSample, int numSamples) const noexcept;

    /** Counts the pass in whole; every source takes its share before the
        count pending could outgrow what a source keeps. */
    void countForEveryVoice (WholeSkip& whole, int kind, int startSample, int numSamples) noexcept;

    /** After a voice-by-voice pass: whether it skipped every voice. */
    static void rememberVoiceSkips (WholeSkip& whole, bool skippedEveryVoice) noexcept;

    std::array<WholeSkip, 2> wholeSkips;

    struct TimeListener final : public TimeInfoProvider::Listener
    {
        explicit TimeListener (Slot& s) : owner (s) {}
        void timeInfoChanged (TimeInfoProvider::TimeInfo) override { owner.markSourcesChanged(); }
        Slot& owner;
    };

    struct StreamParameters
    {
        std::array<const ParameterBase*, maxStreamParameters> parameters {};
        int count = 0;

        /** The count of stream changes that all of them report to (null
            when they report to different ones, or to none): while it stands
            still, none of their versions has moved. */
        const std::uint32_t* changeCount = nullptr;

        /** Bit i: the sources' passes read stream i (SourceFactory::isStreamReadByPasses). */
        std::uint32_t readByPasses = 0;
    };

    std::array<StreamParameters, numSourceKinds> streamParameters;
    std::array<std::uint32_t, maxStreamParameters> restVersions {};
    std::array<std::uint32_t, maxStreamParameters> passVersions {};
    int passVersionsKind = -1;
    std::uint32_t restChangeCount = 0;
    std::uint32_t passChangeCount = 0;
    std::uint32_t soundingVoices = ~0u;

    /** The parameter whose voice streams are the envelopes' sustain level
        (null while the slot has not been told). */
    const ParameterBase* envelopeSustain = nullptr;

    /** Voices whose idle envelope was left out of passes whose streams had
        moved, and the sustain level each of those voices' last such pass read. */
    std::uint32_t envelopesBehind = 0;
    std::array<float, numVoices> sustainBehind {};
    std::atomic<bool> sourcesChanged { true };
    std::atomic<std::uint32_t> voicesChanged { 0 };
    int restingKind = -1;

    /** The voices whose source of settledKind was at rest after its last
        pass (the kinds rendered voice by voice). */
    std::uint32_t settledVoices = 0;
    int settledKind = -1;

    /** What the output of each of those sources holds at the first sample
        of each control chunk, kept as the pass that left it at rest wrote
        it: only a pass writes a resting source's output, or an event that
        marks its voice, so the parameters read these without touching the
        source (a patch change reads every voice's, most of them long
        untouched). Chunks within the size the slot was prepared for, each
        as long as a parameter's stream value lasts. */
    static constexpr int restingChunks = 2;
    std::array<std::array<float, restingChunks>, numVoices> restingValues {};
    int preparedBlockSize = 0;

    /** Each voice's pressure source's target, as setPressure or
        setPressures last set it (audio thread). */
    std::array<float, numVoices> pressureTargets {};
    bool lastPassLeftOut = false;
    bool lastPassCounted = false;
    bool restingPassesSkipped = true;
    TimeListener timeListener { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slot)
};
} // namespace Modulation
