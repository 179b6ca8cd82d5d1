/*
 * Runs one callable on the calling thread and a few helpers at once, their number taken from the
 * CPU affinity mask on Linux and from the core count elsewhere.
 */
#include "BuildThreads.h"

#include <juce_core/juce_core.h>

#include <system_error>
#include <thread>
#include <vector>

#if JUCE_LINUX
 #include <sched.h>
#endif

namespace BuildThreads
{
int getNumBuildThreads() noexcept
{
    // Worked out on the first call and kept, so a later change of affinity has no effect.
    static const int threads = []
    {
        int cores = 0;

       #if JUCE_LINUX
        cpu_set_t allowed;

        if (sched_getaffinity (0, sizeof (allowed), &allowed) == 0)
            cores = CPU_COUNT (&allowed);
       #endif

        if (cores <= 0)
            cores = juce::SystemStats::getNumCpus();

        return juce::jlimit (1, maxThreads, cores);
    }();

    return threads;
}

void runTogether (const std::function<void()>& work)
{
    std::vector<std::thread> helpers;

    for (int i = 1; i < getNumBuildThreads(); ++i)
    {
        try
        {
            // Capturing by reference holds because the helpers are joined below before `work` goes
            // away.
            helpers.emplace_back ([&work]
            {
                juce::Thread::setCurrentThreadName ("Table build");
                work();
            });
        }
        catch (const std::system_error&)
        {
            break;
        }
    }

    work();

    for (auto& helper : helpers)
        helper.join();
}
} // namespace BuildThreads
