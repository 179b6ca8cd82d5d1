/*
 * Holds one frequency for many listeners. A write only stores the number and raises a flag; the
 * service call clears that flag and then updates each listener's cached copy before its callback
 * runs.
 */
#include "GlobalTuningProvider.h"

void GlobalTuningProvider::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    // Adding a listener twice leaves its count at 1, as the list ignores duplicates too.
    if (! listeners.contains (listener))
        ++listener->registrationCount;

    // A newcomer gets the current frequency without a tuningChanged call.
    listener->cachedFrequency.store (frequency.load());
    listeners.add (listener);
}

void GlobalTuningProvider::removeListener (Listener* listener)
{
    if (listener == nullptr || ! listeners.contains (listener))
        return;

    --listener->registrationCount;
    listeners.remove (listener);
}

void GlobalTuningProvider::setFrequency (float newFrequency) noexcept
{
    // The value goes in before the flag, so whoever takes the flag reads this frequency or a newer
    // one.
    frequency.store (newFrequency);
    notifyPending.exchange (1);
}

void GlobalTuningProvider::notifyListeners()
{
    // juce::ListenerList walks from the last listener to the first and
    // tolerates removal during the walk.
    listeners.call ([this] (Listener& l)
    {
        l.cachedFrequency.exchange (frequency.load());
        l.tuningChanged (l.cachedFrequency.load());
    });
}

void GlobalTuningProvider::servicePendingNotification()
{
    if (notifyPending.exchange (0) != 0)
        notifyListeners();
}
