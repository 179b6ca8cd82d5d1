#pragma once

/*  DawSyncHandler: the host tempo as the editor's footer shows it.

    The audio thread takes the tempo from the play head once per block and
    tells the listeners (the footer) at once; the footer's own tempo field
    stores a new value and leaves the announcement to the next block with a
    play head. Nothing is marked while nobody listens. Listeners are called on
    the audio thread and must hand the news to the message thread themselves.

    The listener list is a brenvo::RealtimeListenerList (utilities/bv_RealtimeListenerList.h):
    the message thread may wait for a walk to end when it adds or removes a
    listener, the audio thread never waits and defers a notification it cannot
    make at once to the next block.
*/

#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include "modulation/TimeInfoProvider.h"

namespace plugin::dsp
{
class DawSyncHandler
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Called on the audio thread (or the caller of an immediate setTempo). */
        virtual void tempoChanged (double tempo) = 0;

        /** Written before every call; readable from any thread. */
        std::atomic<double> cachedTempo { 120.0 };

        /** The number of handlers this listener is registered with. */
        int registrationCount = 0;
    };

    DawSyncHandler() = default;

    /** A nearly equal tempo is ignored. With listeners, sendNotificationSync
        tells them at once and any other type marks the news pending; without
        listeners only the tempo is stored. */
    void setTempo (double newTempo, juce::NotificationType notification);
    double getTempo() const noexcept { return tempo.load(); }
    bool isNotificationPending() const noexcept { return notificationPending.load() != 0; }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    int getNumListeners() const noexcept { return listeners.size(); }

    /** Last registered first. When the list is being edited on another thread
        the notification is left pending instead. */
    void notifyListeners();

    /** Audio thread, once per host block; nothing happens without a play head. */
    void updateFromPlayHead (juce::AudioPlayHead* playHead);

    juce::ValueTree toValueTree() const;
    /** Reads the "dawSyncHandler" child of a whole host state. */
    void fromValueTree (const juce::ValueTree& state);

private:
    std::atomic<double> tempo { 120.0 };
    brenvo::RealtimeListenerList<Listener> listeners;
    std::atomic<int> notificationPending { 0 };

    JUCE_DECLARE_NON_COPYABLE (DawSyncHandler)
};
} // namespace plugin::dsp
