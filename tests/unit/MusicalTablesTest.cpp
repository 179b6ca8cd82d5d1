/*
 * Compares the musical lookup tables with expected values written out by hand. Note and scale
 * names are looked up by whole number, scale masks are compared row by row, and the two tables of
 * tempo divisions are checked for order, content and lookup by a float number of beats. The
 * division tables share most entries, but a key has to match exactly, and some lengths exist only
 * among the time divisions.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "modulation/MusicalTables.h"

namespace
{
// Serves both the note table, where key is a note number, and the scale table, where it is a scale
// value.
struct NameCase
{
    int key;
    const char* name;
};

// A length in quarter notes, so 1.0 is named 1/4 and 4.0 is 1/1.
struct DivisionCase
{
    float beats;
    const char* name;
};
} // namespace

TEST (MusicalTables, NoteNames)
{
    // The octave is key / 12 - 2 and the remainder picks the note: 60 / 12 - 2 = 3 gives C3, and
    // 127 is 10 octaves and 7 semitones, so G8.
    const NameCase cases[] = {
        { 0, "C-2" }, { 1, "C#-2" }, { 11, "B-2" }, { 12, "C-1" }, { 24, "C0" }, { 59, "B2" },
        { 60, "C3" }, { 61, "C#3" }, { 69, "A3" }, { 72, "C4" }, { 81, "A4" }, { 120, "C8" }, { 127, "G8" },
    };

    for (const auto& c : cases)
    {
        // Stops at a missing key before its name is compared.
        ASSERT_TRUE (noteNames.contains (c.key)) << c.key;
        EXPECT_STREQ (noteNames.find (c.key), c.name) << c.key;
    }

    EXPECT_EQ (noteNames.size(), 128);
    for (const auto outside : { -1, 128, -1000 })
    {
        EXPECT_FALSE (noteNames.contains (outside));
        EXPECT_EQ (noteNames.find (outside), nullptr);
    }
}

TEST (MusicalTables, ScaleNames)
{
    // Zero means no scale; from 1 on there are twelve roots per row, so 49 is the first root of
    // the fifth row.
    const NameCase cases[] = {
        { 0, "Off" }, { 1, "C Major" }, { 2, "C# Major" }, { 12, "B Major" }, { 13, "C Harmonic" },
        { 24, "B Harmonic" }, { 49, "C Aeolian" }, { 74, "C# Ionian" }, { 93, "G# Mixolydian" },
        { 97, "C Phrygian" }, { 108, "B Phrygian" },
    };

    for (const auto& c : cases)
        EXPECT_STREQ (scaleNames[c.key], c.name) << c.key;

    // Off plus 9 rows of 12 roots makes 109, so 108 is the last valid index.
    EXPECT_EQ (scaleNames.size(), 109);
    // An index outside the table still gives a string and not a null pointer, unlike
    // noteNames.find().
    EXPECT_STREQ (scaleNames[-1], "");
    EXPECT_STREQ (scaleNames[109], "");
}

// The arpeggiator decodes a scale value s as row (s - 1) / 12 and root
// (s - 1) mod 12: the name shown for s must describe that row and root.
TEST (MusicalTables, ScaleNamesFollowTheArpeggiatorsDecoding)
{
    const char* roots[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const char* rows[] = { "Major", "Harmonic", "Melodic", "Natural", "Aeolian", "Dorian", "Ionian", "Mixolydian", "Phrygian" };

    // Value 0 has no row or root and is left out. For 74, 73 / 12 = 6 and 73 % 12 = 1, which is
    // Ionian on C#.
    for (int s = 1; s <= 108; ++s)
        EXPECT_EQ (std::string (scaleNames[s]), std::string (roots[(s - 1) % 12]) + " " + rows[(s - 1) / 12]) << s;
}

TEST (MusicalTables, ScaleMasks)
{
    // One digit per semitone above the root: Major has ones at 0, 2, 4, 5, 7, 9 and 11. Major and
    // Ionian are the same mask, as are Natural and Aeolian.
    const char* expected[] = {
        "101011010101", // Major
        "101101011001", // Harmonic
        "101101010101", // Melodic
        "101101011010", // Natural
        "101101011010", // Aeolian
        "101101010110", // Dorian
        "101011010101", // Ionian
        "101011010110", // Mixolydian
        "110101011010", // Phrygian
    };

    ASSERT_EQ (scaleMasks.size(), 9u);

    for (std::size_t row = 0; row < scaleMasks.size(); ++row)
    {
        std::string actual;
        // A value other than 0 or 1 turns into a question mark, so it cannot pass for either.
        for (const auto bit : scaleMasks[row])
            actual += bit == 1 ? '1' : (bit == 0 ? '0' : '?');

        EXPECT_EQ (actual, expected[row]) << "row " << row;
    }
}

TEST (MusicalTables, DivisionNamesInAscendingOrder)
{
    // D lasts one and a half times the plain length and T two thirds of it: 1/16 is 0.25, so 1/16D
    // is 0.375, and 1/8 is 0.5, so 1/8T is 0.3333.
    const DivisionCase rate[] = {
        { 0.0078125f, "1/512" }, { 0.015625f, "1/256" }, { 0.03125f, "1/128" }, { 0.0625f, "1/64" },
        { 0.125f, "1/32" }, { 0.16666667f, "1/16T" }, { 0.25f, "1/16" }, { 0.33333334f, "1/8T" },
        { 0.375f, "1/16D" }, { 0.5f, "1/8" }, { 0.6666667f, "1/4T" }, { 0.75f, "1/8D" },
        { 1.0f, "1/4" }, { 1.3333334f, "1/2T" }, { 1.5f, "1/4D" }, { 2.0f, "1/2" },
        { 3.0f, "1/2D" }, { 4.0f, "1/1" }, { 8.0f, "2/1" }, { 16.0f, "4/1" },
        { 24.0f, "6/1" }, { 32.0f, "8/1" }, { 48.0f, "12/1" }, { 64.0f, "16/1" },
    };

    // The 24 rate entries plus five more: 0.1875, 5, 6, 7 and 12 beats.
    const DivisionCase time[] = {
        { 0.0078125f, "1/512" }, { 0.015625f, "1/256" }, { 0.03125f, "1/128" }, { 0.0625f, "1/64" },
        { 0.125f, "1/32" }, { 0.16666667f, "1/16T" }, { 0.1875f, "1/32D" }, { 0.25f, "1/16" },
        { 0.33333334f, "1/8T" }, { 0.375f, "1/16D" }, { 0.5f, "1/8" }, { 0.6666667f, "1/4T" },
        { 0.75f, "1/8D" }, { 1.0f, "1/4" }, { 1.3333334f, "1/2T" }, { 1.5f, "1/4D" },
        { 2.0f, "1/2" }, { 3.0f, "1/2D" }, { 4.0f, "1/1" }, { 5.0f, "5/4" },
        { 6.0f, "1/1D" }, { 7.0f, "7/4" }, { 8.0f, "2/1" }, { 12.0f, "3/1" },
        { 16.0f, "4/1" }, { 24.0f, "6/1" }, { 32.0f, "8/1" }, { 48.0f, "12/1" },
        { 64.0f, "16/1" },
    };

    auto expectTable = [] (const auto& table, const auto& expected, const char* tableName)
    {
        // Taking expected by reference keeps its array length for std::size. A size mismatch
        // leaves the lambda here, before expected[i] could run past its end.
        ASSERT_EQ (table.size(), std::size (expected)) << tableName;

        std::size_t i = 0;
        for (const auto& entry : table)
        {
            EXPECT_EQ (entry.beats, expected[i].beats) << tableName << " position " << i;
            EXPECT_STREQ (entry.name, expected[i].name) << tableName << " position " << i;

            // Lookup by key finds that very entry.
            EXPECT_STREQ (table.getName (expected[i].beats), expected[i].name) << tableName << " key " << expected[i].beats;
            ++i;
        }
    };

    expectTable (rateDivisionNames, rate, "rateDivisionNames");
    expectTable (timeDivisionNames, time, "timeDivisionNames");
}

TEST (MusicalTables, DivisionKeysAreComparedExactly)
{
    // Named only among the time divisions.
    for (const auto beats : { 0.1875f, 12.0f, 5.0f, 6.0f, 7.0f })
    {
        EXPECT_TRUE (timeDivisionNames.contains (beats)) << beats;
        EXPECT_FALSE (rateDivisionNames.contains (beats)) << beats;
        EXPECT_EQ (rateDivisionNames.find (beats), rateDivisionNames.end()) << beats;
    }

    EXPECT_STREQ (timeDivisionNames.getName (0.1875f), "1/32D");
    EXPECT_STREQ (timeDivisionNames.getName (12.0f), "3/1");

    // The float nearest 4/3 is found; a shorter decimal of it is not.
    EXPECT_STREQ (rateDivisionNames.getName (1.3333334f), "1/2T");
    // Rounding the double 4/3 to float gives the same value as the literal 1.3333334f, so a
    // computed key works as well.
    EXPECT_STREQ (rateDivisionNames.getName (static_cast<float> (4.0 / 3.0)), "1/2T");
    EXPECT_EQ (rateDivisionNames.getName (1.3333f), nullptr);
    EXPECT_EQ (timeDivisionNames.getName (1.3333f), nullptr);
    EXPECT_EQ (timeDivisionNames.getName (0.0f), nullptr);
    // 0.2 lies between the 0.1875 and 0.25 entries and is not moved to the nearer one.
    EXPECT_EQ (timeDivisionNames.getName (0.2f), nullptr);
}
