// Feeds files through the fuzz entry points without libFuzzer, in the
// normal build: the regression corpus and the seed corpora in CI, a single
// finding while it is being mended.
//
//   yev_fuzz_replay --write-seeds <folder>
//   yev_fuzz_replay <corpus root> [<corpus root> ...]   (root/<target>/<files>)
//   yev_fuzz_replay --target <name> <file> [<file> ...]
//
// A case whose file name starts with "refuse-" must be refused.
#include <chrono>
#include <iostream>

#include <juce_events/juce_events.h>

#include "FuzzEntryPoints.h"

namespace
{
// Far above what any case needs (they take milliseconds); a case that does
// not finish in this time counts as a hang.
constexpr double maxSecondsPerCase = 20.0;

// Inputs over a reader's bounds are named with this prefix.
const juce::String refusePrefix { "refuse-" };

int failures = 0;
int cases = 0;

void replay (const yev::fuzz::Target& target, const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
    {
        std::cerr << "cannot read " << file.getFullPathName() << "\n";
        ++failures;
        return;
    }

    const auto start = std::chrono::steady_clock::now();
    const auto result = target.run (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    ++cases;

    const char* outcome = result.outcome == yev::fuzz::Outcome::refused ? "refused" : result.outcome == yev::fuzz::Outcome::accepted ? "accepted" : "VIOLATION";
    std::cout << target.name << "/" << file.getFileName() << ": " << outcome
              << (result.detail.isNotEmpty() ? " (" + result.detail + ")" : juce::String()) << ", "
              << juce::roundToInt (seconds * 1000.0) << " ms\n";

    if (result.outcome == yev::fuzz::Outcome::violation)
        ++failures;

    // Cases named so must be refused: inputs over a reader's bounds.
    if (file.getFileName().startsWith (refusePrefix) && result.outcome != yev::fuzz::Outcome::refused)
    {
        std::cerr << target.name << "/" << file.getFileName() << " was not refused\n";
        ++failures;
    }

    if (seconds > maxSecondsPerCase)
    {
        std::cerr << target.name << "/" << file.getFileName() << " took " << seconds << " s\n";
        ++failures;
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.size() == 2 && args[0] == "--write-seeds")
        return yev::fuzz::writeSeedCorpora (juce::File (args[1])) ? 0 : 1;

    yev::fuzz::prepare();

    if (args.size() >= 3 && args[0] == "--target")
    {
        const auto* target = yev::fuzz::findTarget (args[1]);

        if (target == nullptr)
        {
            std::cerr << "unknown target " << args[1] << "\n";
            return 2;
        }

        for (int i = 2; i < args.size(); ++i)
            replay (*target, juce::File (args[i]));
    }
    else
    {
        for (const auto& root : args)
        {
            for (const auto& target : yev::fuzz::getTargets())
            {
                auto files = juce::File (root).getChildFile (target.name).findChildFiles (juce::File::findFiles, false);
                files.sort();

                for (const auto& file : files)
                    replay (target, file);
            }
        }
    }

    std::cout << cases << " cases, " << failures << " failures\n";
    return failures == 0 && cases > 0 ? 0 : 1;
}
