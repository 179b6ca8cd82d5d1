#pragma once

/*  A listener list for notifications made on a real-time thread.

    The message thread adds and removes listeners (taking a small re-entrant
    lock, spinning until a walk in progress ends); the notifying thread only
    tries that lock and, when it is busy, skips the walk so the caller can keep
    its notification pending for the next block. The audio thread therefore
    never waits and never allocates, and once remove() returns no other thread
    is calling the listener. A listener may remove itself or another listener
    from inside its callback; the walk then skips exactly the entries that left.
*/

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <juce_core/juce_core.h>

namespace brenvo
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
} // namespace brenvo
