#include "TimeInfoProvider.h"

#include <cmath>

#include "processor/StateIDs.h"
#include "utilities/bv_ApproxEqual.h"

namespace
{
// A tempo or rate of zero, below zero or not finite (a state without "bpm",
// a broken host) would turn every beat length into infinity; such a value is
// ignored and the last good one kept.
bool isUsable (float value) noexcept
{
    return std::isfinite (value) && value > 0.0f;
}
} // namespace

TimeInfoProvider::TimeInfoProvider (bool isStandaloneApp)
    : isStandalone (isStandaloneApp)
{
}

//==============================================================================
float TimeInfoProvider::beatsToSamples (float beats) const noexcept
{
    const auto samples = std::round (60.0f / bpm.load() * beats * sampleRate.load());
    return std::max (samples, 1.0f);
}

float TimeInfoProvider::beatsToSeconds (float beats) const noexcept
{
    const auto rate = sampleRate.load();
    const auto samples = std::max (std::round (60.0f / bpm.load() * beats * rate), 1.0f);
    return samples / rate;
}

float TimeInfoProvider::secondsToSamples (float seconds) const noexcept
{
    return std::max (seconds * sampleRate.load(), 1.0f);
}

float TimeInfoProvider::samplesToSeconds (float samples) const noexcept
{
    return samples / sampleRate.load();
}

//==============================================================================
void TimeInfoProvider::setBpm (float newBpm, juce::NotificationType notification)
{
    if (! isUsable (newBpm) || brenvo::approximatelyEqual (newBpm, bpm.load()))
        return;

    bpm.store (newBpm);

    if (notification == juce::sendNotificationSync)
        notifyListeners();
    else
        markPendingNotification();
}

void TimeInfoProvider::setSampleRate (float newSampleRate)
{
    if (isUsable (newSampleRate))
        sampleRate.store (newSampleRate);

    markPendingNotification();
}

void TimeInfoProvider::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    // The cache is filled while the entry is already listed and no walk runs,
    // so a tempo change racing with the registration is never missed.
    listeners.add (listener, [this] (Listener& l) { l.cachedTime.store (getTimeInfo()); });
}

void TimeInfoProvider::removeListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.remove (listener);
}

void TimeInfoProvider::notifyListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    const auto now = getTimeInfo();
    listener->cachedTime.store (now);
    listener->timeInfoChanged (now);
}

void TimeInfoProvider::notifyListeners()
{
    if (! listeners.tryCall ([this] (Listener& l) { notifyListener (&l); }))
        markPendingNotification();
}

void TimeInfoProvider::updateFromPlayHead (juce::AudioPlayHead& playHead)
{
    if (const auto position = playHead.getPosition(); position.hasValue())
    {
        if (const auto hostBpm = position->getBpm(); hostBpm.hasValue())
        {
            const auto newBpm = (float) *hostBpm;

            if (isUsable (newBpm) && ! brenvo::approximatelyEqual (newBpm, bpm.load()))
            {
                bpm.store (newBpm);
                notifyListeners();
            }
        }
    }

    servicePendingNotification();
}

void TimeInfoProvider::servicePendingNotification()
{
    // The flag is taken before the walk: a change stored meanwhile stays
    // marked for the next block instead of being cleared unannounced.
    if (notificationPending.exchange (0) != 0)
        notifyListeners();
}

//==============================================================================
juce::ValueTree TimeInfoProvider::toValueTree() const
{
    juce::ValueTree tree (StateIDs::timeInfo);
    tree.setProperty (StateIDs::bpm, (double) bpm.load(), nullptr);
    return tree;
}

void TimeInfoProvider::fromValueTree (const juce::ValueTree& timeInfo)
{
    if (! isStandalone)
        return;

    const auto storedBpm = (float) timeInfo.getProperty (StateIDs::bpm, 0.0);

    if (! isUsable (storedBpm) || brenvo::approximatelyEqual (storedBpm, bpm.load()))
        return;

    bpm.store (storedBpm);
    markPendingNotification();
}
