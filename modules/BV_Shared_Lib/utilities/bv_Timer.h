#pragma once

#include <functional>

#include <juce_events/juce_events.h>

namespace brenvo
{
/** A timer that runs a function on the message thread until the function
    says it is done: returning true stops the timer after that call, and a
    timer without a function stops at its first tick. */
class Timer : public juce::Timer
{
public:
    Timer() = default;
    ~Timer() override;

    void timerCallback() override;

    std::function<bool()> callback;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Timer)
};
} // namespace brenvo
