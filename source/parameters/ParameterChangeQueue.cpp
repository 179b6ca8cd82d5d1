#include "parameters/ParameterChangeQueue.h"

#include "parameters/ParameterBase.h"

ParameterChangeQueue::ParameterChangeQueue() = default;

ParameterChangeQueue::~ParameterChangeQueue() = default;

std::vector<int> ParameterChangeQueue::resize (const std::vector<ParameterBase*>& parameters)
{
    const auto n = parameters.size();

    queuedFlags = std::make_unique<std::atomic<int>[]> (n);
    numFlags = n;
    targets.resize (n);
    resetRing (n);

    std::vector<int> indices;
    indices.reserve (n);

    for (size_t i = 0; i < n; ++i)
    {
        queuedFlags[i].exchange (0);
        targets[i] = parameters[i];
        indices.push_back ((int) i);
    }

    return indices;
}

void ParameterChangeQueue::resetRing (size_t n)
{
    capacity = (uint32_t) n;
    readPosition.exchange (0);
    writePosition.exchange (0);
    ring.resize (n + 1, 0);
}

void ParameterChangeQueue::push (unsigned index) noexcept
{
    if (index >= numFlags)
        return;

    if (queuedFlags[index].exchange (1, std::memory_order_acq_rel) != 0)
        return;

    while (producerLock.exchange (1, std::memory_order_acquire) != 0)
    {
        // Busy wait: a producer holds the lock for a few instructions only.
    }

    const auto w = writePosition.load (std::memory_order_relaxed);
    const auto next = w == capacity ? 0 : w + 1;

    if (next != readPosition.load (std::memory_order_acquire))
    {
        ring[w] = (uint32_t) index;
        // Release stores publish the slot to the consumer and hand the lock
        // on; neither needs a locked instruction.
        writePosition.store (next, std::memory_order_release);
    }

    producerLock.store (0, std::memory_order_release);
}

void ParameterChangeQueue::processQueued (int startSample, int numSamples) noexcept
{
    // After a patch change nearly every parameter is queued, each in memory
    // of its own: fetching a few ahead keeps the pass from waiting on each.
    constexpr uint32_t prefetchDistance = 4;

    drain ([this, startSample, numSamples] (uint32_t index)
           {
               if (auto* target = targets[index])
                   target->update (startSample, numSamples);
           },
           [this] (uint32_t index)
           {
               if (auto* target = targets[index])
                   target->prefetchForUpdate();
           },
           prefetchDistance);
}

bool ParameterChangeQueue::isQueued (unsigned index) const noexcept
{
    return index < numFlags && queuedFlags[index].load (std::memory_order_acquire) != 0;
}

size_t ParameterChangeQueue::getNumQueued() const noexcept
{
    const auto w = writePosition.load (std::memory_order_acquire);
    const auto r = readPosition.load (std::memory_order_acquire);
    return w >= r ? w - r : w + 1 + capacity - r;
}
