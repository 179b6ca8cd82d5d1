#pragma once

/*  TimeInfoProvider: the tempo and sample rate that tempo-synced code runs on.

    The arpeggiator, the envelopes and LFOs, the noise LFO, the delay and some
    editor panels listen to it. The audio thread takes the host tempo from the
    play head once per block (updateFromPlayHead) and tells the listeners at
    once; changes made elsewhere (the footer's tempo field, a new sample rate,
    a restored standalone state) only store the value and raise the pending
    flag, so listeners hear of them at the next block that has a play head.
    Without a play head nobody is told anything and pending news waits.

    Listener lists and threads
    --------------------------
    The DSP listeners register while no block runs, but editor panels come and
    go on the message thread while the audio thread may be walking the list.
    Both lists here (and the host-tempo handler's) are a brenvo::RealtimeListenerList:
    a plain vector guarded by a small re-entrant lock that the two sides use
    differently.

    - The message thread (add, remove) takes the lock and may spin until a
      walk on the audio thread has finished. When removeListener returns, the
      listener is out of the list and no walk is calling it, so an editor
      panel may delete itself right after unregistering.
    - A notifier (the audio thread, or whoever asks for an immediate
      notification) only tries the lock. When the message thread holds it,
      the walk is skipped and the notification is marked pending instead, so
      the next block with a play head delivers it. The audio thread never
      waits, and a walk never allocates (removal erases in place).
    - The lock belongs to one thread at a time and re-enters for that thread,
      so a listener may remove itself, or another listener, from inside its
      callback; the walk then skips exactly the entries that left.

    bpm and sampleRate are atomics; each listener's cachedTime is one 8-byte
    atomic (bpm, sampleRate) pair that any thread may read at any time.
*/

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include "utilities/bv_RealtimeListenerList.h"


class TimeInfoProvider
{
public:
    /** The tempo and sample rate as one value, small enough to be one atomic. */
    struct TimeInfo
    {
        float bpm = 120.0f;
        float sampleRate = 48000.0f;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Called on the thread that notifies: the audio thread, or the caller
            of an immediate setBpm. Editor listeners hand the news on. */
        virtual void timeInfoChanged (TimeInfo newTime) = 0;

        /** Written before every call; readable from any thread. */
        std::atomic<TimeInfo> cachedTime { TimeInfo {} };

        /** The number of providers this listener is registered with. */
        int registrationCount = 0;

        static_assert (sizeof (TimeInfo) == 8 && std::atomic<TimeInfo>::is_always_lock_free);
    };

    explicit TimeInfoProvider (bool isStandaloneApp);

    //==============================================================================
    /** A length in beats as a whole number of samples, at least one. */
    float beatsToSamples (float beats) const noexcept;
    /** That whole number of samples, in seconds. */
    float beatsToSeconds (float beats) const noexcept;
    /** Not rounded, at least one. */
    float secondsToSamples (float seconds) const noexcept;
    float samplesToSeconds (float samples) const noexcept;

    float getBpm() const noexcept { return bpm.load(); }
    float getSampleRate() const noexcept { return sampleRate.load(); }
    TimeInfo getTimeInfo() const noexcept { return { bpm.load(), sampleRate.load() }; }
    bool isStandaloneApp() const noexcept { return isStandalone; }

    //==============================================================================
    /** A nearly equal tempo is ignored. sendNotificationSync tells the listeners
        at once; any other type leaves it to the next block with a play head. */
    void setBpm (float newBpm, juce::NotificationType notification);
    void setSampleRate (float newSampleRate);
    void markPendingNotification() noexcept { notificationPending.exchange (1); }
    bool isNotificationPending() const noexcept { return notificationPending.load() != 0; }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    int getNumListeners() const noexcept { return listeners.size(); }

    void notifyListener (Listener* listener);
    /** Last registered first. When the list is being edited on another thread
        the notification is left pending instead. */
    void notifyListeners();

    /** Audio thread, once per host block that has a play head. */
    void updateFromPlayHead (juce::AudioPlayHead& playHead);

    /** Audio thread, once per block when the host gives no play head: a
        sample rate stored by prepare still reaches the listeners, so tempo
        code never keeps computing for a rate the host is not running. */
    void servicePendingNotification();

    juce::ValueTree toValueTree() const;
    /** Only the standalone build takes its tempo from a stored state; a
        plug-in follows the host. */
    void fromValueTree (const juce::ValueTree& timeInfo);

private:
    const bool isStandalone;
    std::atomic<float> bpm { 120.0f };
    std::atomic<float> sampleRate { 48000.0f };
    brenvo::RealtimeListenerList<Listener> listeners;
    std::atomic<int> notificationPending { 0 };

    JUCE_DECLARE_NON_COPYABLE (TimeInfoProvider)
};
