/*
 * Passes a parameter's changes on to one callback in real, not normalised, units. A change on the
 * message thread is delivered at once; from another thread it is stored and marked pending, and
 * deliverPendingValue hands it over later. Only the newest value is kept, so several changes
 * between two deliveries end in one call.
 */
#include "utilities/bv_AsyncAudioParameterListener.h"

#include <cmath>

#include "utilities/bv_ApproxEqual.h"
#include "utilities/bv_ProcessorParameter.h"

namespace brenvo
{
AsyncAudioParameterListener::~AsyncAudioParameterListener()
{
    detach();
    callback = nullptr;
}

void AsyncAudioParameterListener::detach()
{
    if (parameter != nullptr)
    {
        parameter->removeListener (this);
        poller->remove (*this);
    }

    // Clearing the pending mark and the delivery record keeps the old parameter's value from
    // reaching, or filtering, what is attached next.
    parameter = nullptr;
    valuePending.store (false, std::memory_order_release);
    hasDelivered = false;
}

void AsyncAudioParameterListener::deliver (float value)
{
    // The first value after attaching passes even with the filter on, as there is nothing to
    // compare it with.
    if (deliversChangesOnly && hasDelivered && approximatelyEqual (value, lastDelivered))
        return;

    hasDelivered = true;
    lastDelivered = value;
    callback (value);
}

void AsyncAudioParameterListener::setParameter (juce::RangedAudioParameter* newParameter,
                                                std::function<void (float)> newCallback,
                                                bool callNow)
{
    detach();

    if (newParameter == nullptr)
        return;

    parameter = newParameter;
    poller->add (*this);
    parameter->addListener (this);
    // With an interval of 1, a converted 2.9999 is stored as 3.
    integerStepped = approximatelyEqual (parameter->getNormalisableRange().interval, 1.0f);
    storeValue (parameter->getValue());
    callback = std::move (newCallback);

    if (callNow && callback)
        deliver (storedValue.load (std::memory_order_acquire));
}

void AsyncAudioParameterListener::parameterValueChanged (int, float newValue)
{
    // A change made while the parameter is locked is dropped, not kept for later.
    if (auto* lockable = dynamic_cast<ProcessorParameterBase*> (parameter))
        if (lockable->isLocked())
            return;

    // The value is written before the mark, so whoever takes the mark also sees that value or a
    // newer one.
    storeValue (newValue);
    valuePending.store (true, std::memory_order_release);
    dispatchValue();
}

void AsyncAudioParameterListener::storeValue (float normalisedValue)
{
    if (parameter == nullptr)
        return;

    auto x = parameter->getNormalisableRange().convertFrom0to1 (normalisedValue);

    if (integerStepped)
        x = std::round (x);

    storedValue.exchange (x, std::memory_order_acq_rel);
}

void AsyncAudioParameterListener::dispatchValue()
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && juce::MessageManager::getInstanceWithoutCreating()->isThisTheMessageThread())
        handleAsyncUpdate();
    else
        poller->markPending();
}

void AsyncAudioParameterListener::handleAsyncUpdate()
{
    valuePending.store (false, std::memory_order_release);

    if (callback)
        deliver (storedValue.load (std::memory_order_acquire));
}

void AsyncAudioParameterListener::deliverPendingValue()
{
    // Reading and clearing in one step means that a change arriving afterwards sets the mark anew
    // and is not lost.
    if (valuePending.exchange (false, std::memory_order_acq_rel) && callback)
        deliver (storedValue.load (std::memory_order_acquire));
}

void AsyncAudioParameterListener::deliverLatestValue()
{
    valuePending.store (false, std::memory_order_release);

    // Calls directly, past the change filter, so an unchanged value is reported too.
    if (callback)
        callback (storedValue.load (std::memory_order_acquire));
}
} // namespace brenvo
