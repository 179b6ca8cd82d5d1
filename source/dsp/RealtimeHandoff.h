#pragma once

#include <memory>
#include <utility>

#include <juce_core/juce_core.h>

/*  The hand-over of a reference-counted object (a wavetable's table, a noise
    sample) from the message thread to the audio thread.

    The message thread replaces the object under the lock and waits for it;
    the audio thread only ever tries the lock and, while it holds it, reads
    the object through a plain pointer. It never copies or drops a handle, so
    an object's reference count never changes on the audio thread and the
    last release (which frees many megabytes) always happens on the message
    thread.

    A pointer into the object stays valid only while the audio thread holds
    the lock and has not seen takeChanged() return true: set() swaps the
    object under the same lock and raises that flag, and the old object may
    be freed as soon as the lock is let go. Readers therefore read under the
    lock and look the address up again whenever the flag was raised:

        const juce::SpinLock::ScopedTryLockType hold (handoff.lock);
        if (! hold.isLocked()) return 0.0f;
        if (handoff.takeChanged()) data = lookUp (handoff.getWhileLocked());
        ... read data ...
*/
template <typename ObjectType>
class RealtimeHandoff
{
public:
    using Ptr = typename ObjectType::Ptr;

    RealtimeHandoff() = default;

    /** Guards the object (and whatever the owner keeps beside it); the audio
        thread only tries it. */
    juce::SpinLock lock;

    /** Message thread: replaces the object under the lock and raises the
        changed flag; the previous object is released after the lock is let go.
        What the object was made from (source: a waveform's decoded frames
        and its place in the shared cache) is kept alive with it, so that
        whoever asks for the same data next shares it instead of building it
        again. */
    void set (Ptr newObject, std::shared_ptr<const void> source = {})
    {
        Ptr previous;
        std::shared_ptr<const void> previousSource;

        {
            const juce::SpinLock::ScopedLockType hold (lock);
            previous = std::move (object);
            previousSource = std::move (objectSource);
            object = std::move (newObject);
            objectSource = std::move (source);
            changed = true;
        }
    }

    /** Not on the audio thread: a handle to the current object. */
    Ptr get() const noexcept
    {
        const juce::SpinLock::ScopedLockType hold (lock);
        return object;
    }

    /** Audio thread, only while holding the lock: the object to read, or null. */
    const ObjectType* getWhileLocked() const noexcept { return object.get(); }

    /** Audio thread, only while holding the lock: whether set() ran since the
        last call, clearing the flag. */
    bool takeChanged() noexcept { return std::exchange (changed, false); }

private:
    Ptr object;
    std::shared_ptr<const void> objectSource;
    bool changed = false;

    JUCE_DECLARE_NON_COPYABLE (RealtimeHandoff)
};
