/*
 * Runs the callback on each tick and stops once it returns true.
 */
#include "utilities/bv_Timer.h"

namespace brenvo
{
Timer::~Timer()
{
    callback = nullptr;
    stopTimer();
}

void Timer::timerCallback()
{
    if (! callback || callback())
        stopTimer();
}
} // namespace brenvo
