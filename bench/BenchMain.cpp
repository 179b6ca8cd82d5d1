#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "support/TestFolders.h"

int main (int argc, char** argv)
{
    yev::test::isolateProcessEnvironment();
    juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
