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
    Both lists here (and the host-tempo handler's) are a RealtimeListenerList:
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

namespace plugin
{
/** A listener list that the message thread edits and a real-time thread
    walks without ever waiting (see the note at the top of this file).
    ListenerType needs an int member `registrationCount`. */
template <typename ListenerType>
class RealtimeListenerList
{
public:
    RealtimeListenerList() { items.reserve (16); }

    /** Message thread. Appends the listener unless it is present (a new entry
        counts one more registration), then runs whileListed (ListenerType&)
        before any walk can reach it. Returns false when it was present. */
    template <typename WhileListed>
    bool add (ListenerType* listener, WhileListed&& whileListed)
    {
        const ScopedEnter lock (guard);
        const auto isNew = std::find (items.begin(), items.end(), listener) == items.end();

        if (isNew)
        {
            items.push_back (listener);
            ++listener->registrationCount;
            numItems.store ((int) items.size());
        }

        whileListed (*listener);
        return isNew;
    }

    /** Message thread, or the walking thread from inside a callback. When this
        returns the listener is out of the list and is not being called by any
        other thread. Returns false when it was not in the list. */
    bool remove (ListenerType* listener)
    {
        const ScopedEnter lock (guard);
        const auto it = std::find (items.begin(), items.end(), listener);

        if (it == items.end())
            return false;

        const auto index = (int) (it - items.begin());
        items.erase (it);
        --listener->registrationCount;
        numItems.store ((int) items.size());

        for (auto* walk = walks; walk != nullptr; walk = walk->outer)
            if (index <= walk->next)
                --walk->next;

        return true;
    }

    /** Any thread, lock-free. */
    int size() const noexcept { return numItems.load(); }

    /** Any thread; never waits and never allocates. Calls callback (ListenerType&)
        for every listener from the last registered to the first. Returns
        false, having called nobody, when another thread holds the list. */
    template <typename Callback>
    bool tryCall (Callback&& callback)
    {
        if (! guard.tryEnter())
            return false;

        Walk walk { (int) items.size() - 1, walks };
        const WalkScope scope (*this, walk);

        while (walk.next >= 0)
        {
            auto* listener = items[(size_t) walk.next];
            --walk.next;
            callback (*listener);
        }

        return true;
    }

private:
    /** Re-entrant lock owned by one thread at a time: tryEnter never waits,
        enter spins (yielding) until the owner lets go. */
    class Guard
    {
    public:
        bool tryEnter() noexcept
        {
            const auto me = juce::Thread::getCurrentThreadId();

            if (owner.load (std::memory_order_relaxed) == me)
            {
                ++depth;
                return true;
            }

            juce::Thread::ThreadID expected = nullptr;

            if (! owner.compare_exchange_strong (expected, me, std::memory_order_acquire, std::memory_order_relaxed))
                return false;

            depth = 1;
            return true;
        }

        void enter() noexcept
        {
            for (int attempt = 0; ! tryEnter(); ++attempt)
                if (attempt > 32)
                    std::this_thread::yield();
        }

        void exit() noexcept
        {
            if (--depth == 0)
                owner.store (nullptr, std::memory_order_release);
        }

    private:
        std::atomic<juce::Thread::ThreadID> owner { nullptr };
        int depth = 0; // touched by the owner only
    };

    struct ScopedEnter
    {
        explicit ScopedEnter (Guard& g) noexcept : guard (g) { guard.enter(); }
        ~ScopedEnter() { guard.exit(); }
        Guard& guard;
    };

    /** A walk in progress: `next` is the index of the next listener to call.
        Nested walks (a callback that notifies again) chain through `outer`. */
    struct Walk
    {
        int next;
        Walk* outer;
    };

    struct WalkScope
    {
        WalkScope (RealtimeListenerList& l, Walk& w) noexcept : list (l), walk (w) { list.walks = &walk; }
        ~WalkScope()
        {
            list.walks = walk.outer;
            list.guard.exit();
        }
        RealtimeListenerList& list;
        Walk& walk;
    };

    static_assert (std::atomic<juce::Thread::ThreadID>::is_always_lock_free);

    Guard guard;
    std::vector<ListenerType*> items;   // under guard
    Walk* walks = nullptr;              // under guard
    std::atomic<int> numItems { 0 };

    JUCE_DECLARE_NON_COPYABLE (RealtimeListenerList)
};
} // namespace plugin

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

    juce::ValueTree toValueTree() const;
    /** Only the standalone build takes its tempo from a stored state; a
        plug-in follows the host. */
    void fromValueTree (const juce::ValueTree& timeInfo);

private:
    const bool isStandalone;
    std::atomic<float> bpm { 120.0f };
    std::atomic<float> sampleRate { 48000.0f };
    plugin::RealtimeListenerList<Listener> listeners;
    std::atomic<int> notificationPending { 0 };

    JUCE_DECLARE_NON_COPYABLE (TimeInfoProvider)
};
