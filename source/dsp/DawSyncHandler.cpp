#include "DawSyncHandler.h"

#include <cmath>

#include "processor/StateIDs.h"
#include "utilities/bv_ApproxEqual.h"

namespace plugin::dsp
{
namespace
{
// A state without "tempo" or a broken host would show a tempo of zero or
// worse; such a value is ignored and the last good one kept.
bool isUsable (double value) noexcept
{
    return std::isfinite (value) && value > 0.0;
}
} // namespace

void DawSyncHandler::setTempo (double newTempo, juce::NotificationType notification)
{
    if (! isUsable (newTempo) || brenvo::approximatelyEqual (newTempo, tempo.load()))
        return;

    tempo.store (newTempo);

    if (listeners.size() == 0)
        return;

    if (notification == juce::sendNotificationSync)
        notifyListeners();
    else
        notificationPending.exchange (1);
}

void DawSyncHandler::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    // Filled while listed and no walk runs: a tempo stored by a setTempo that
    // still saw an empty list reaches this cache instead of being lost.
    listeners.add (listener, [this] (Listener& l) { l.cachedTempo.store (tempo.load()); });
}

void DawSyncHandler::removeListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.remove (listener);
}

void DawSyncHandler::notifyListeners()
{
    const auto called = listeners.tryCall ([this] (Listener& l)
    {
        const auto now = tempo.load();
        l.cachedTempo.store (now);
        l.tempoChanged (now);
    });

    if (! called)
        notificationPending.exchange (1);
}

void DawSyncHandler::updateFromPlayHead (juce::AudioPlayHead* playHead)
{
    if (playHead == nullptr)
        return;

    if (const auto position = playHead->getPosition(); position.hasValue())
        if (const auto hostBpm = position->getBpm(); hostBpm.hasValue())
            setTempo (*hostBpm, juce::sendNotificationSync);

    // Taken before the walk, so news stored meanwhile waits for the next block.
    if (notificationPending.exchange (0) != 0)
        notifyListeners();
}

juce::ValueTree DawSyncHandler::toValueTree() const
{
    juce::ValueTree tree (StateIDs::dawSyncHandler);
    tree.setProperty (StateIDs::tempo, tempo.load(), nullptr);
    return tree;
}

void DawSyncHandler::fromValueTree (const juce::ValueTree& state)
{
    const auto stored = state.getChildWithName (StateIDs::dawSyncHandler);

    if (! stored.isValid())
        return;

    const auto storedTempo = (double) stored.getProperty (StateIDs::tempo, 0.0);

    if (! isUsable (storedTempo) || brenvo::approximatelyEqual (storedTempo, tempo.load()))
        return;

    tempo.store (storedTempo);

    if (listeners.size() > 0)
        notificationPending.exchange (1);
}
} // namespace plugin::dsp
