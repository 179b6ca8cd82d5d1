/*
 * Builds a patch library in memory from one seeded random generator. Each pass of the main loop
 * draws a name, a collection and the other metadata, lets addTags() add the numbered tags, and
 * derives the path from collection and name. The number of patches affects no draw, so a smaller
 * library equals the start of a larger one made with the same folder.
 */
#include "GeneratedLibrary.h"

#include "ksv/bv_KsvIDs.h"

namespace yev::test
{
namespace IDs = brenvo::ksv::IDs;

namespace
{
    const char* const stems[] = { "Bass", "Pad", "Lead", "Pluck", "Keys", "Arp", "Bell", "Choir", "Drone", "FX",
                                  "Brass", "Sub", "Stab", "Sweep", "Texture", "Organ", "Strings", "Wobble" };

    /** Adds one to three distinct tags of a kind as numbered properties. */
    void addTags (juce::ValueTree& entry, const juce::Identifier& kind, juce::Random& random, int numValues,
                  juce::String (*valueName) (int))
    {
        // Gives 1, 2 or 3, as nextInt (3) returns 0 to 2.
        const auto count = 1 + random.nextInt (3);
        juce::Array<int> chosen;

        // Repeats draws until enough distinct values are found, which can only end if numValues is
        // at least count; three values are enough for every case.
        while (chosen.size() < count)
            chosen.addIfNotAlreadyThere (random.nextInt (numValues));

        // Numbers run from 0 without gaps, in the order drawn: two types become "types0" and
        // "types1".
        for (int i = 0; i < chosen.size(); ++i)
            entry.setProperty (kind.toString() + juce::String (i), valueName (chosen[i]), nullptr);
    }
} // namespace

// Indices count from 0 but the text from 1, so index 6 gives "Collection 7".
juce::String generatedCollection (int index) { return "Collection " + juce::String (index + 1); }
juce::String generatedCategory (int index) { return "Category " + juce::String (index + 1); }
juce::String generatedType (int index) { return "Type " + juce::String (index + 1); }
juce::String generatedTimbre (int index) { return "Timbre " + juce::String (index + 1); }

juce::ValueTree makeGeneratedLibrary (int numPatches, const juce::File& folder)
{
    // Every draw shares this generator, so adding, removing or moving one changes the values of
    // all that follow.
    juce::Random random (20240517);
    juce::ValueTree library (IDs::mdLib);
    constexpr int numStems = (int) (sizeof (stems) / sizeof (stems[0]));

    for (int i = 0; i < numPatches; ++i)
    {
        // The loop index at the end keeps names unique even when stem and number repeat: entry 3
        // ends in " v3", entry 4 in "-4". The paths, built from the names, stay distinct too.
        const auto name = juce::String (stems[random.nextInt (numStems)]) + " " + juce::String (1 + random.nextInt (400))
                          + (i % 3 == 0 ? juce::String (" v") + juce::String (i) : juce::String ("-") + juce::String (i));
        const auto collection = generatedCollection (random.nextInt (GeneratedLibrarySizes::collections));

        juce::ValueTree entry (IDs::patchEntry);
        entry.setProperty (IDs::name, name, nullptr);
        entry.setProperty (IDs::author, "Author " + juce::String (random.nextInt (25)), nullptr);
        entry.setProperty (IDs::collection, collection, nullptr);
        entry.setProperty (IDs::notes, "Generated patch " + juce::String (i), nullptr);
        entry.setProperty (IDs::category, generatedCategory (random.nextInt (GeneratedLibrarySizes::categories)), nullptr);
        entry.setProperty (IDs::favourite, random.nextInt (7) == 0 ? "1" : "0", nullptr);
        entry.setProperty (IDs::instrument, IDs::instrumentName, nullptr);
        entry.setProperty (IDs::instrumentVersion, IDs::instrumentVersionText, nullptr);

        // Entries without a position lack the property altogether, so readers have to test for it.
        if (random.nextInt (5) == 0)
            entry.setProperty (IDs::alpha, 1 + random.nextInt (900), nullptr);

        addTags (entry, IDs::types, random, GeneratedLibrarySizes::types, generatedType);
        addTags (entry, IDs::timbres, random, GeneratedLibrarySizes::timbres, generatedTimbre);
        entry.setProperty (IDs::path, folder.getChildFile (collection).getChildFile (name + ".xml").getFullPathName(),
                           nullptr);
        library.appendChild (entry, nullptr);
    }

    return library;
}
} // namespace yev::test
