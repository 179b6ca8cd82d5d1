#pragma once

#include <atomic>

#include <juce_core/juce_core.h>

/** The frequency of A4 that every voice tunes its oscillators to.

    The footer's tuning control writes it on the message thread and raises the
    pending flag; the processor passes it on at the start of the next audio
    block (servicePendingNotification), so voices never retune inside a block.
    Several writes between two blocks give one notification with the last
    value. Listeners (the voices) register while no block runs. */
class GlobalTuningProvider
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void tuningChanged (float newFrequency) { juce::ignoreUnused (newFrequency); }

        std::atomic<float> cachedFrequency { 440.0f };
        int registrationCount = 0;
    };

    GlobalTuningProvider() = default;
    ~GlobalTuningProvider() { listeners.clear(); }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Writer side (message thread): stores the frequency, then raises the
        pending flag. */
    void setFrequency (float newFrequency) noexcept;

    float getFrequency() const noexcept { return frequency.load(); }
    bool isNotificationPending() const noexcept { return notifyPending.load() != 0; }

    /** Audio thread: tells every listener, last registered first. */
    void notifyListeners();

    /** Audio thread, at the start of a block: notifies when a change waits.
        The flag is taken before the listeners run, so a write that lands
        during the notification is announced at the next block, not lost. */
    void servicePendingNotification();

private:
    std::atomic<float> frequency { 440.0f };
    juce::ListenerList<Listener> listeners;
    std::atomic<int> notifyPending { 0 };

    JUCE_DECLARE_NON_COPYABLE (GlobalTuningProvider)
};
