#include <benchmark/benchmark.h>

#include <cstdio>

#include <juce_events/juce_events.h>

#include "BenchChecks.h"
#include "SharedFixture.h"
#if YEV_BENCH_EDITOR_IMAGES
 #include "support/BuiltImageArchive.h"
#endif
#include "support/TestFolders.h"

int main (int argc, char** argv)
{
    yev::test::isolateProcessEnvironment();
    juce::ScopedJuceInitialiser_GUI juce;

   #if YEV_BENCH_EDITOR_IMAGES
    // The editor cases draw with the real images (the host benchmarks draw
    // none: their plug-in finds its own data).
    yev::test::installBuiltImageArchive();
   #endif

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
