#pragma once

#include <atomic>
#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "utilities/bv_PendingValuePoller.h"

namespace brenvo
{
/** Follows one host parameter and hands its denormalised value to a callback
    on the message thread.

    A change may arrive on any thread (host automation, the audio thread for
    learned controllers, the message thread); it is stored atomically. A
    change made on the message thread is delivered at once; one made on
    another thread only marks the listener pending, without a lock or a
    posted message, and the process's shared poller delivers it on the
    message thread within a few milliseconds, so several changes between
    two polls give one callback with the latest value. Changes of a locked
    parameter are ignored. Values of a parameter whose range steps by 1 are
    rounded to whole numbers. */
class AsyncAudioParameterListener : public juce::AudioProcessorParameter::Listener
{
public:
    AsyncAudioParameterListener() = default;
    ~AsyncAudioParameterListener() override;

    /** Follows newParameter from now on (and stops following the previous
        one). With callNow the callback runs at once with the current value,
        on the calling thread. */
    void setParameter (juce::RangedAudioParameter* newParameter, std::function<void (float)> newCallback, bool callNow);

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    /** The latest value, denormalised. */
    float getStoredValue() const noexcept { return storedValue.load (std::memory_order_acquire); }

    /** Runs the callback now, on the calling thread, when a change waits for
        its async update (which then finds nothing left to deliver). For a
        thread that must act on a change before the message thread gets to
        it, such as an offline render; the callback must allow that thread. */
    void deliverPendingValue();

    /** Runs the callback now with the latest value, on the calling thread,
        whether or not a change waits (a waiting one is then delivered here).
        For a thread that must know the callback has acted on the value
        before it goes on, even while the message thread delivers the same
        change; the callback must allow that thread and take a repeat. */
    void deliverLatestValue();

    /** Delivers the latest value on the message thread. */
    void handleAsyncUpdate();

protected:
    /** With changesOnly, the message thread's deliveries skip a value equal
        to the one the callback last had (see DisplayParameterListener). */
    explicit AsyncAudioParameterListener (bool changesOnly) : deliversChangesOnly (changesOnly) {}

    virtual void storeValue (float normalisedValue);
    void dispatchValue();

private:
    void detach();
    void deliver (float value);

    const bool deliversChangesOnly = false;
    bool hasDelivered = false;
    float lastDelivered = 0.0f;

    std::function<void (float)> callback;
    juce::RangedAudioParameter* parameter = nullptr;
    std::atomic<float> storedValue { 0.0f };
    std::atomic<bool> valuePending { false };
    bool integerStepped = false;
    juce::SharedResourcePointer<PendingValuePoller> poller;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncAudioParameterListener)
};

/** The listener of what shows a parameter: a value equal to the one its
    callback last had is not delivered again. A patch sets every parameter,
    most to the values they hold; a display updates and draws again only
    for the ones that change. The first value after setParameter is always
    delivered. */
class DisplayParameterListener : public AsyncAudioParameterListener
{
public:
    DisplayParameterListener() : AsyncAudioParameterListener (true) {}
};
} // namespace brenvo
