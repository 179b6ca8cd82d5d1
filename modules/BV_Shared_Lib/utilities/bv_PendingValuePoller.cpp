#include "utilities/bv_PendingValuePoller.h"

#include "utilities/bv_AsyncAudioParameterListener.h"

namespace brenvo
{
PendingValuePoller::PendingValuePoller()
{
    sharedTick->add (*this);
}

PendingValuePoller::~PendingValuePoller()
{
    sharedTick->remove (*this);
}

void PendingValuePoller::add (AsyncAudioParameterListener& listener)
{
    const juce::ScopedLock sl (lock);
    listeners.addIfNotAlreadyThere (&listener);
}

void PendingValuePoller::remove (AsyncAudioParameterListener& listener)
{
    const juce::ScopedLock sl (lock);
    listeners.removeFirstMatchingValue (&listener);

    // A listener leaving during a delivery (a callback that rebuilds a page)
    // shifts the ones after it; look again at the next tick.
    markPending();
}

bool PendingValuePoller::tick()
{
    if (! anyPending.exchange (false, std::memory_order_acq_rel))
        return false;

    // Held through the callbacks, so no other thread destroys a listener
    // while it delivers; the lock is re-entrant for callbacks that make or
    // destroy listeners themselves.
    const juce::ScopedLock sl (lock);

    for (int i = 0; i < listeners.size(); ++i)
        listeners.getUnchecked (i)->deliverPendingValue();

    return true;
}
} // namespace brenvo
