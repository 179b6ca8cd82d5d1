/*
 * Checks one comparison against another instead of against written-down orders: each test feeds
 * pairs of strings to both and requires the same sign. The pairs come from three sources: a
 * hand-picked table, short random strings and the names of a generated library. Both paths reduce
 * their result to -1, 0 or 1 first, since only the direction of a comparison matters, not its
 * size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_ListComparators.h"
#include "support/GeneratedLibrary.h"

/*  The prepared name comparison must order names exactly as the
    framework's natural comparison of the lower-cased names does, the order
    the browser lists have always had. Every check compares signs of both. */

using brenvo::ksv::NaturalName;
namespace IDs = brenvo::ksv::IDs;

namespace
{
int sign (int value)
{
    // Subtracts two truth values: 7 gives 1 - 0 = 1, -3 gives 0 - 1 = -1, and 0 gives 0.
    return (value > 0) - (value < 0);
}

int expectedSign (const juce::String& a, const juce::String& b)
{
    return sign (a.toLowerCase().compareNatural (b.toLowerCase(), false));
}

int preparedSign (const juce::String& a, const juce::String& b)
{
    return sign (NaturalName::compare (NaturalName (a), NaturalName (b)));
}

// Checks both directions, because a comparison that is right for (a, b) can still be wrong for (b,
// a), and sorting needs the two to be opposite.
void expectSameOrder (const juce::String& a, const juce::String& b)
{
    EXPECT_EQ (preparedSign (a, b), expectedSign (a, b)) << "\"" << a << "\" vs \"" << b << "\"";
    EXPECT_EQ (preparedSign (b, a), expectedSign (b, a)) << "\"" << b << "\" vs \"" << a << "\"";
}
} // namespace

TEST (NaturalName, TrickyPairsCompareAsTheNaturalComparison)
{
    // The 20-digit numbers exceed a signed 64-bit integer and the 21-digit one an unsigned one as
    // well. The literal before "1" is split because a hex escape would otherwise take in the digit
    // that follows.
    const std::pair<const char*, const char*> pairs[] = {
        { "Pad 2", "Pad 10" }, { "Pad 02", "Pad 2" }, { "Pad 002", "Pad 02" }, { "007", "7" }, { "0", "00" },
        { "a01", "a1" }, { "a01b", "a1b" }, { "a10", "a010" }, { "x9", "x10" }, { "99", "100" },
        { "12345678901234567890", "12345678901234567891" }, { "123456789012345678901", "99" },
        { "1.5", "1.10" }, { "v1.2.3", "v1.10" }, { "10a", "10b" }, { "2x", "10" }, { "Pad1", "Pad 1" },
        { "x 1", "x1" }, { "  Lead", "Lead" }, { "Lead ", "Lead" }, { "a  b", "a b" }, { "a\tb", "a b" },
        { "a\nb", "ab" }, { "a b", "ab" }, { " ", "" }, { "x", "x " }, { "Pad 1 ", "Pad 1" },
        { "-Pad", "aPad" }, { "ab-c", "abc" }, { "A_b", "A-b" }, { "(Pad)", "Pad" }, { "#1", "1" }, { "!", "~" },
        { "Bass", "bass" }, { "BASS", "Bassline" }, { "Zebra", "apple" }, { "", "a" }, { "", "" }, { "same", "same" },
        { "\xc3\xa9t\xc3\xa9", "ete" }, { "\xc3\x89mile", "emile" }, { "Zo\xc3\xab 2", "zoe 10" },
        { "\xc3\x9f", "ss" }, { "\xc3\x84rger", "Zebra" }, { "\xc3\xa6", "z" }, { "\xd0\x91\xd0\xb0\xd1\x81", "Bass" },
        { "\xe2\x80\x94 Pad", "- Pad" }, { "Pad \xef\xbc\x92", "Pad 2" }, { "\xd9\xa3", "3" }, { "\xe2\x85\xa0", "I" },
        { "Pad\xc2\xa0" "1", "Pad 1" }, { "\xe3\x80\x80Lead", "Lead" }, { "\xf0\x9f\x8e\xb9 Keys", "Keys" },
    };

    for (const auto& [a, b] : pairs)
        expectSameOrder (juce::String::fromUTF8 (a), juce::String::fromUTF8 (b));
}

TEST (NaturalName, RandomNamesFromAHardAlphabetCompareAsTheNaturalComparison)
{
    // Short names from characters that exercise every branch: blanks,
    // zeros and other digits, punctuation, letters in both cases, letters
    // outside ASCII.
    const juce::String alphabet = juce::String::fromUTF8 (" \t0019aAbB-_.\xc3\xa9\xc3\x89\xc3\x9f");
    // The fixed seed repeats the same pairs on every run, so a failure can be reproduced.
    juce::Random random (20261214);

    const auto makeName = [&]
    {
        juce::String name;
        // The length is drawn once, from 0 to 6, so empty names occur too. Zero stands twice in
        // the alphabet and comes up twice as often.
        for (int i = random.nextInt (7); --i >= 0;)
            name += alphabet[random.nextInt (alphabet.length())];
        return name;
    };

    for (int i = 0; i < 20000; ++i)
    {
        const auto a = makeName();
        // About one pair in four extends a, so one name is a prefix of the other, or equal to it
        // when the addition is empty.
        const auto b = random.nextInt (4) == 0 ? a + makeName() : makeName();
        ASSERT_EQ (preparedSign (a, b), expectedSign (a, b)) << "\"" << a << "\" vs \"" << b << "\"";
    }
}

TEST (NaturalName, TheGeneratedLibraryComparesAsTheNaturalComparison)
{
    const auto library = yev::test::makeGeneratedLibrary (5000);
    juce::StringArray names;
    for (const auto& entry : library)
        names.add (entry[IDs::name].toString());

    // Neighbours in library order and in natural order, then a sample.
    auto sorted = names;
    // Sorting by the reference order puts the most similar names side by side, where a wrong sign
    // is likeliest.
    std::sort (sorted.begin(), sorted.end(), [] (const juce::String& a, const juce::String& b) { return expectedSign (a, b) < 0; });

    for (const auto* list : { &names, &sorted })
        for (int i = 1; i < list->size(); ++i)
            ASSERT_EQ (preparedSign ((*list)[i - 1], (*list)[i]), expectedSign ((*list)[i - 1], (*list)[i]))
                << (*list)[i - 1] << " vs " << (*list)[i];

    juce::Random random (5000);
    for (int i = 0; i < 20000; ++i)
    {
        // Needs a non-empty list; both draws may hit the same entry, which must then compare as
        // equal.
        const auto& a = names[random.nextInt (names.size())];
        const auto& b = names[random.nextInt (names.size())];
        ASSERT_EQ (preparedSign (a, b), expectedSign (a, b)) << a << " vs " << b;
    }
}
