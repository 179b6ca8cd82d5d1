#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  A large patch library made up deterministically, for tests and
    benchmarks of the browser with thousands of patches.

    makeGeneratedLibrary (n) gives a "MD_LIB" tree of n "Patch" entries as
    the metadata library holds them (split "types0".. and "timbres0..",
    "path"), the same every time: names with numbers ("Bass 12", "Pad 107",
    some sharing a stem so natural order matters), 40 collections, 30
    categories, 60 types and 40 timbres (one to three of each per patch),
    about one patch in seven a favourite and one in five with an alpha
    position. No files are written: paths point into `folder`, which need
    not exist.
*/
namespace yev::test
{
struct GeneratedLibrarySizes
{
    static constexpr int collections = 40;
    static constexpr int categories = 30;
    static constexpr int types = 60;
    static constexpr int timbres = 40;
};

juce::ValueTree makeGeneratedLibrary (int numPatches = 5000, const juce::File& folder = juce::File ("/generated"));

/** The tag value with that index ("Collection 7", "Type 12", ...). */
juce::String generatedCollection (int index);
juce::String generatedCategory (int index);
juce::String generatedType (int index);
juce::String generatedTimbre (int index);
} // namespace yev::test
