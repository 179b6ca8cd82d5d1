#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

/*  The entry points through which files, host state and MIDI from outside
    reach YEV, each as one function over raw bytes. The libFuzzer targets
    (built with clang and -DYEV_FUZZ=ON) are thin wrappers around them; the
    regression replay in the normal test build feeds the committed corpus and
    the seed corpora through the very same functions.

    Each function either refuses the input (the reader answered as it does
    for any foreign file) or accepts it, and then checks what reached the
    engine: rendered audio is finite, stored numbers are in range. A broken
    check is reported as a violation. Crashes, hangs and memory exhaustion
    are what the sanitizers and the replay's time limit catch.

    Message thread; one shared processor for the whole process.
*/
namespace yev::fuzz
{
enum class Outcome
{
    refused,
    accepted,
    violation
};

struct Result
{
    Outcome outcome = Outcome::refused;
    juce::String detail;
};

using EntryPoint = Result (*) (const std::uint8_t* data, size_t size);

/** One entry point by its target name ("patch", "host_state", ...). */
struct Target
{
    const char* name;
    EntryPoint run;
};

/** Every target, in a fixed order. */
const std::vector<Target>& getTargets();

/** The target of that name, or nullptr. */
const Target* findTarget (const juce::String& name);

/** Builds the shared processor and its folders now rather than on the first
    input, so a case's time is its own. */
void prepare();

/** Writes seed inputs for every target, made by YEV's own writers, into
    folder/<target>/. Returns false when a seed could not be written. */
bool writeSeedCorpora (const juce::File& folder);

Result feedArchive (const std::uint8_t* data, size_t size);
Result feedCompressedTree (const std::uint8_t* data, size_t size);
Result feedPatch (const std::uint8_t* data, size_t size);
Result feedHostState (const std::uint8_t* data, size_t size);
Result feedShape (const std::uint8_t* data, size_t size);
Result feedSectionPreset (const std::uint8_t* data, size_t size);
Result feedCCLayout (const std::uint8_t* data, size_t size);
Result feedCollection (const std::uint8_t* data, size_t size);
Result feedProperties (const std::uint8_t* data, size_t size);
Result feedSettings (const std::uint8_t* data, size_t size);
Result feedValueText (const std::uint8_t* data, size_t size);
Result feedMidi (const std::uint8_t* data, size_t size);
} // namespace yev::fuzz
