#include "utilities/bv_SharedTick.h"

namespace brenvo
{
SharedTick::SharedTick()
{
    startTimer (busyIntervalMs);
}

SharedTick::~SharedTick()
{
    stopTimer();
}

void SharedTick::add (Client& client)
{
    const juce::ScopedLock sl (lock);
    clients.addIfNotAlreadyThere (&client);
}

void SharedTick::remove (Client& client)
{
    const juce::ScopedLock sl (lock);
    const auto index = clients.indexOf (&client);

    if (index < 0)
        return;

    clients.remove (index);

    // The running tick goes on with the client after the removed one.
    if (index <= position)
        --position;
}

void SharedTick::wake()
{
    quietTicks = 0;

    if (getTimerInterval() != busyIntervalMs)
        startTimer (busyIntervalMs);
}

void SharedTick::tickNow()
{
    // Held through the clients' ticks, so no other thread destroys a client
    // while it runs; the lock is re-entrant for clients that register or
    // leave during a tick.
    const juce::ScopedLock sl (lock);

    if (position >= 0)
        return; // a tick that runs the message loop: the outer one goes on

    auto changed = false;

    for (position = 0; position < clients.size(); ++position)
        changed = clients.getUnchecked (position)->tick() || changed;

    position = -1;

    if (changed)
        wake();
    else if (++quietTicks >= restAfterTicks && getTimerInterval() != restIntervalMs)
        startTimer (restIntervalMs);
}
} // namespace brenvo
