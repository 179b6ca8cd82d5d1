#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "modulation/Handover.h"

/** A table oscillator that reads its own copy of a single-cycle shape with
    four-point (third-order Hermite) interpolation. The two readers of a
    drawn LFO shape (the looping oscillator and the one-shot envelope) are
    built on it.

    Everything here runs on the audio thread, except publishTable: the
    thread that changes the shape writes the new shape into a free copy
    there and asks for it (needsRefresh); refreshTable, on the audio thread
    before the reader plays its next block, only takes that copy over
    (Modulation::Handover), so the audio thread neither copies the shape nor
    waits, and never reads a copy that is being written. All copies are
    made at construction, so nothing here allocates while audio runs. */
class InterpOscillator
{
public:
    static constexpr int defaultTableSize = 2048;

    InterpOscillator();
    virtual ~InterpOscillator() = default;

    /** The interpolated value at the present position; then the phase moves on. */
    virtual float getNextSample() noexcept;

    /** Takes the shape last published, if it has not been taken yet. */
    void refreshTable() noexcept;

    /** Each does nothing for an unchanged value; otherwise the increment is
        recomputed, at most half a table per sample. */
    void setSampleRate (float newSampleRate) noexcept;
    void setFrequency (float newFrequency) noexcept;
    /** One pass through the table lasts this long. */
    void setPeriod (float seconds) noexcept { setFrequency (1.0f / seconds); }

    /** A 0..1 offset added to the read position (x (tableSize - 1)). */
    void setPhase (float normalisedOffset) noexcept;
    void resetPhase() noexcept { phase = 0.0f; }

    /** The read position, offset included, within 0 .. tableSize. */
    float getPosition() const noexcept;
    float getSample (int i) const noexcept { return getTable()[(size_t) i]; }

    /** Audio thread: the copy played. */
    const float* getTable() const noexcept { return storage->tables.current().data(); }

    /** Message thread: the copy published last, which the audio thread
        plays or takes at its next refresh. */
    const float* getPublishedTable() const noexcept { return storage->tables.lastPublished().data(); }

    /** Plays other's copies of the shape from now on, and lets its own go:
        for readers of one shape that all take the same copy when they
        refresh (the two readers of an LFO, and the LFOs of every voice of a
        slot), so that any one's refresh takes what the others would, for
        all of them at once. */
    void shareTableWith (InterpOscillator& other);

    /** Refreshes the table first when asked to, then fills out[start .. start + n - 1]. */
    void process (float* out, int start, int n) noexcept;

    /** n samples of the plain looping read (this class's getNextSample, not
        an override) into out; the table is not refreshed. */
    void renderLooping (float* out, int n) noexcept;

    /** renderLooping for a reader of whom only out[0] is read: out[0] is
        that same value and the reader ends at exactly the phase renderLooping
        leaves, but out[1 .. n - 1] are not written. The phase still takes its
        n float steps one by one, since a product would round differently. */
    void renderLoopingFirst (float* out, int n) noexcept;

    /** The first half of renderLoopingFirst: out[0] only, the phase stays. */
    float readLoopingFirst() noexcept { return readInterpolated(); }

    /** readLoopingFirst of each of count readers into values[0 .. count - 1],
        four readers side by side: each lane does exactly the float
        operations of its own reader's read, so every value is the very
        float readLoopingFirst gives (a lane whose position needs the rare
        folding or is not finite reads on its own). Nothing changes. */
    static void readLoopingFirsts (const InterpOscillator* const* readers, int count, float* values) noexcept;

    /** What readLoopingFirst gives while the phase is atPhase (the offset
        and the table as they are now); nothing changes. */
    float readLoopingAt (float atPhase) const noexcept;

    /** The second half: the phase where n float steps, taken one by one,
        leave it (phaseAfter). */
    void advancePhase (int n) noexcept;

    /** Where n steps of phase += step (wrapping past the table's end) leave
        startPhase: the very float the steps one by one give, worked out in
        a few operations per power-of-two range the phase crosses. */
    static float phaseAfter (float startPhase, float step, int n) noexcept;

    /** advancePhase (n) for each of count readers, several in step: every
        reader takes exactly its own n float steps, so the phases end as if
        each had advanced alone. */
    static void advancePhases (InterpOscillator* const* readers, int count, int n) noexcept;

    int getTableSize() const noexcept { return tableSize; }
    float getFrequency() const noexcept { return frequency; }
    float getIncrement() const noexcept { return increment; }
    float getPhase() const noexcept { return phase; }
    float getPhaseOffset() const noexcept { return phaseOffset; }
    bool isRefreshPending() const noexcept { return needsRefresh.load (std::memory_order_acquire); }

protected:
    /** Steps 1-3 of a read: the Hermite value at phase + phaseOffset, without
        moving the phase. Leaves readIndices and fraction behind. */
    float readInterpolated() noexcept;

    /** The read at atPhase + phaseOffset; the indices and fraction it used go
        to indices and frac. */
    float interpolateAt (float atPhase, int (&indices)[4], float& frac) const noexcept;

    /** phase + phaseOffset brought into 0 .. tableSize (0 for a non-finite position). */
    float wrapPosition (float position) const noexcept;

    void updateIncrement() noexcept;

    /** Message thread: when shape number (1 for the first, counting up) is
        not the one published last, fill (std::array<float, tableSize>&)
        writes it into the free copy, which is published for the next
        refreshTable to take. Readers that share their copies publish each
        shape once between them. */
    template <typename Fill>
    void publishTable (std::uint32_t number, Fill&& fill)
    {
        if (storage->publishedNumber == number)
            return;

        storage->tables.publish (std::forward<Fill> (fill));
        storage->publishedNumber = number;
    }

    using Table = std::array<float, (size_t) defaultTableSize>;

    /** The copies of the shape, shared by the readers that play it;
        publishedNumber tells which shape was published last (0: none). */
    struct Storage
    {
        Modulation::Handover<Table> tables;
        std::uint32_t publishedNumber = 0;
    };

    const int tableSize = defaultTableSize;
    std::shared_ptr<Storage> storage;
    float sampleRate = -1.0f;
    float phase = 0.0f;
    float increment = 0.0f;
    float phaseOffset = 0.0f;
    float frequency = 440.0f;
    int readIndices[4] {};
    float fraction = 0.0f;
    std::atomic<bool> needsRefresh { false };
};
