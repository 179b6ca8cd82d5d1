#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

class ParameterBase;

/** The changed-parameter queue: which parameters the audio thread must
    recompute in its next control-rate pass.

    Any thread may push a parameter's index (host automation, editor edits,
    patch loads, learned controllers, and the audio thread re-queueing
    parameters that are still ramping or modulated). A per-index flag keeps
    an index in the ring at most once, so a repeated change costs one atomic
    exchange and the ring (one slot more than there are indices) can never
    fill. Producers serialise on a spin lock held for a handful of
    instructions; the audio thread is the only consumer and takes no lock to
    pop.

    Sized once, before any audio runs; nothing is allocated afterwards. */
class ParameterChangeQueue
{
public:
    ParameterChangeQueue();
    ~ParameterChangeQueue();

    /** Construction only: one index per parameter, in list order. Returns the
        indices 0 .. N-1; none of them is queued yet. */
    std::vector<int> resize (const std::vector<ParameterBase*>& parameters);

    /** Construction only: an empty ring for n indices. */
    void resetRing (size_t n);

    /** Any thread: queues the index unless it is queued already. Indices
        outside the queue are ignored. */
    void push (unsigned index) noexcept;

    /** Audio thread only: pops exactly the indices that were queued when the
        pass began and lets each parameter compute the chunk. Indices pushed
        during the pass (a parameter re-queueing itself) wait for the next one. */
    void processQueued (int startSample, int numSamples) noexcept;

    /** Audio thread only: pops what was queued when the call began and hands
        each index to visit; the index can be queued again from the moment it
        is handed over. */
    template <typename Visitor>
    void drain (Visitor&& visit) noexcept
    {
        drain (visit, [] (uint32_t) {}, 0);
    }

    /** As drain, and before each index is handed to visit, the index that
        many places further on in this pass (when there is one) is handed to
        lookAhead, so that its memory can be fetched early. */
    template <typename Visitor, typename LookAhead>
    void drain (Visitor&& visit, LookAhead&& lookAhead, uint32_t distance) noexcept
    {
        const auto w = writePosition.load (std::memory_order_acquire);
        const auto r0 = readPosition.load (std::memory_order_relaxed);
        const auto pending = w >= r0 ? w - r0 : w + 1 + capacity - r0;

        for (uint32_t i = 0; i < pending; ++i)
        {
            const auto r = readPosition.load (std::memory_order_relaxed);

            if (r == writePosition.load (std::memory_order_acquire))
                continue;

            if (distance > 0 && i + distance < pending)
                lookAhead (ring[wrap (r + distance)]);

            const auto index = ring[r];
            readPosition.store (r == capacity ? 0 : r + 1, std::memory_order_release);
            // An exchange, not a store: reading the flag's latest value makes
            // the pop synchronise with the producer that set it, so that
            // visit sees every change made before that producer's push. (A
            // push that finds the flag still set relies on exactly that.)
            queuedFlags[index].exchange (0, std::memory_order_acq_rel);
            visit (index);
        }
    }

    /** Audio thread only: hands each index that waits in the ring to visit,
        in ring order, without taking it out; the index that many places
        further on (when there is one) goes to lookAhead first, as in drain.
        Indices pushed meanwhile may or may not be visited. */
    template <typename Visitor, typename LookAhead>
    void visitQueued (Visitor&& visit, LookAhead&& lookAhead, uint32_t distance) const noexcept
    {
        const auto w = writePosition.load (std::memory_order_acquire);
        const auto r0 = readPosition.load (std::memory_order_relaxed);
        const auto pending = w >= r0 ? w - r0 : w + 1 + capacity - r0;

        for (uint32_t i = 0; i < pending; ++i)
        {
            if (distance > 0 && i + distance < pending)
                lookAhead (ring[wrap (r0 + i + distance)]);

            visit (ring[wrap (r0 + i)]);
        }
    }

    /** Whether the index waits in the ring. */
    bool isQueued (unsigned index) const noexcept;

    /** How many indices wait (exact on the consumer's thread). */
    size_t getNumQueued() const noexcept;

    size_t size() const noexcept { return capacity; }

private:
    /** A position past the ring's end, taken round to its start. */
    uint32_t wrap (uint32_t position) const noexcept { return position > capacity ? position - capacity - 1 : position; }

    std::unique_ptr<std::atomic<int>[]> queuedFlags;
    size_t numFlags = 0;
    std::vector<ParameterBase*> targets;
    uint32_t capacity = 1;
    std::atomic<uint32_t> readPosition { 0 };
    std::atomic<uint32_t> writePosition { 0 };
    std::vector<uint32_t> ring = std::vector<uint32_t> (2, 0);
    std::atomic<int> producerLock { 0 };

    JUCE_DECLARE_NON_COPYABLE (ParameterChangeQueue)
};
