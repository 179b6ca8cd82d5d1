#pragma once

#include <functional>
#include <memory>
#include <vector>

/*  A fixture that several benchmarks of one run share because it is costly
    to build (a processor with its editor and a large library on disk): made
    on first use, released by main before JUCE shuts down, never by static
    destruction after it. */
namespace yev::bench
{
inline std::vector<std::function<void()>>& sharedFixtureReleasers()
{
    static std::vector<std::function<void()>> releasers;
    return releasers;
}

template <typename Fixture>
Fixture& sharedFixture()
{
    static std::unique_ptr<Fixture> instance;

    if (instance == nullptr)
    {
        instance = std::make_unique<Fixture>();
        sharedFixtureReleasers().push_back ([] { instance.reset(); });
    }

    return *instance;
}

/** Called by main after the benchmarks have run. */
inline void releaseSharedFixtures()
{
    for (auto& release : sharedFixtureReleasers())
        release();

    sharedFixtureReleasers().clear();
}
} // namespace yev::bench
