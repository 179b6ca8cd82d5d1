#include <benchmark/benchmark.h>

#include <cstdio>

#include <juce_events/juce_events.h>

#include "BenchChecks.h"
#include "SharedFixture.h"
#include "support/BuiltImageArchive.h"
#include "support/TestFolders.h"

int main (int argc, char** argv)
{
    yev::test::isolateProcessEnvironment();
    juce::ScopedJuceInitialiser_GUI juce;

    // The editor cases draw with the real images.
    yev::test::installBuiltImageArchive();

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    yev::bench::releaseSharedFixtures();
    benchmark::Shutdown();

    if (const auto failed = yev::bench::failedChecks().load(); failed > 0)
    {
        std::fprintf (stderr, "%d benchmark check(s) failed\n", failed);
        return 1;
    }

    return 0;
}
