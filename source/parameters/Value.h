#pragma once

#include <atomic>
#include <functional>

#include <juce_events/juce_events.h>

/** A value that tells its change listeners synchronously whenever it is set.

    The mapping amounts of the modulation matrix are such values: the audio
    thread reads the number atomically while the message thread sets it, and
    the editor's listeners hear of each change on the thread that made it,
    before the setter returns. */
template <typename T>
class Value : public juce::ChangeBroadcaster
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "read on the audio thread");

    explicit Value (T initialValue = T()) noexcept : value (initialValue) {}

    ~Value() override { removeAllChangeListeners(); }

    T get() const noexcept { return value.load (std::memory_order_acquire); }

    /** Stores the new value, drops any pending asynchronous change message and
        calls the change listeners at once, on the calling thread. */
    void set (T newValue)
    {
        value.store (newValue, std::memory_order_release);
        sendSynchronousChangeMessage();
    }

    /** Hears a Value<T>: the new value goes to valueChanged, then to callback. */
    class Listener : public juce::ChangeListener
    {
    public:
        ~Listener() override = default;

        void changeListenerCallback (juce::ChangeBroadcaster* source) override
        {
            if (auto* changed = dynamic_cast<Value*> (source))
            {
                const auto newValue = changed->get();
                valueChanged (newValue);

                if (callback)
                    callback (newValue);
            }
        }

        virtual void valueChanged (T) {}

        std::function<void (T)> callback;
    };

private:
    std::atomic<T> value;

    JUCE_DECLARE_NON_COPYABLE (Value)
};
