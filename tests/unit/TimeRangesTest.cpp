/*
 * Pins down the tables of musical note lengths and the curves that turn a normalised 0 to 1 value
 * into milliseconds, hertz or beats, and back. The table tests compare each position with a
 * written-out list, because a normalised value selects an entry by its position. The curve tests
 * collect computed and expected values in rows that expectLaw checks, to the bit where the
 * tolerance is zero. The last tests cover the lookup of a beat length in the rate table and the
 * length of a division in samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "modulation/MusicalTables.h"
#include "parameters/TimeRanges.h"

namespace
{
// Copies the bytes, as reading a float through an integer pointer would break the aliasing rules.
// Unlike ==, comparing bits tells 0 from -0.
std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}

struct TableRow
{
    // Kept as a double and narrowed to float for the comparison, so thirds are rounded just once.
    double beats;
    const char* name;
};

struct IndexCase
{
    // "time" selects the time table and any other text the rate table.
    const char* table;
    float normalisedValue;
    std::size_t expectedIndex;
};

struct LawCase
{
    const char* what;
    float actual;
    float expected;
    float tolerance; // 0: the exact float
};

// With a tolerance of zero, an actual -0 fails against an expected 0, and a result that is off by
// the last bit fails too.
void expectLaw (const LawCase& c)
{
    if (c.tolerance == 0.0f)
        EXPECT_EQ (bitsOf (c.actual), bitsOf (c.expected)) << c.what << ": " << c.actual << " vs " << c.expected;
    else
        EXPECT_NEAR (c.actual, c.expected, c.tolerance) << c.what;
}

// N comes from the written-out rows and M from the name table, so the two may differ in length.
template <std::size_t N, std::size_t M>
void expectTable (const TimeRanges::Divisions& divisions, const TableRow (&rows)[N],
                  const DivisionNameTable<M>& names, const char* tableName)
{
    // Stops this function on a wrong size, before the loop could index past the end of the values.
    ASSERT_EQ (divisions.values.size(), static_cast<int> (N)) << tableName;

    for (std::size_t i = 0; i < N; ++i)
    {
        const auto value = divisions.values[static_cast<int> (i)];
        EXPECT_EQ (value, static_cast<float> (rows[i].beats)) << tableName << " index " << i;
        // The name is looked up by the beat value, not by position, so the value has to match the
        // name table's own float.
        EXPECT_STREQ (names.getName (value), rows[i].name) << tableName << " index " << i;
    }

    EXPECT_EQ (divisions.range.start, 0.0f);
    EXPECT_EQ (divisions.range.end, 1.0f);
    // N entries have N - 1 steps between them: 1/22 for the 23 time entries and 1/23 for the 24
    // rate entries.
    EXPECT_EQ (divisions.range.interval, 1.0f / static_cast<float> (N - 1)) << tableName;
    EXPECT_EQ (divisions.range.skew, 1.0f);
    EXPECT_FALSE (divisions.range.symmetricSkew);
}
} // namespace

// The order is not strictly by length: 3/8 stands before 1/3, 3/4 before 2/3 and 3/2 before 4/3.
// Sorting the table would make the same normalised value select another note.
TEST (TimeRanges, TimeTableOrderAndNames)
{
    const TableRow rows[] = {
        { 1.0 / 128, "1/512" }, { 1.0 / 64, "1/256" }, { 1.0 / 32, "1/128" }, { 1.0 / 16, "1/64" },
        { 1.0 / 8, "1/32" }, { 1.0 / 4, "1/16" }, { 3.0 / 8, "1/16D" }, { 1.0 / 3, "1/8T" },
        { 1.0 / 2, "1/8" }, { 3.0 / 4, "1/8D" }, { 2.0 / 3, "1/4T" }, { 1, "1/4" },
        { 3.0 / 2, "1/4D" }, { 4.0 / 3, "1/2T" }, { 2, "1/2" }, { 3, "1/2D" },
        { 4, "1/1" }, { 8, "2/1" }, { 16, "4/1" }, { 24, "6/1" },
        { 32, "8/1" }, { 48, "12/1" }, { 64, "16/1" },
    };

    expectTable (TimeRanges::makeTimeDivisions(), rows, timeDivisionNames, "time table");
}

// Runs from long to short, the reverse of the time table, and has one entry more, the 1/6 beat
// named 1/16T.
TEST (TimeRanges, RateTableOrderAndNames)
{
    const TableRow rows[] = {
        { 64, "16/1" }, { 48, "12/1" }, { 32, "8/1" }, { 24, "6/1" }, { 16, "4/1" }, { 8, "2/1" },
        { 4, "1/1" }, { 3, "1/2D" }, { 2, "1/2" }, { 3.0 / 2, "1/4D" }, { 4.0 / 3, "1/2T" }, { 1, "1/4" },
        { 3.0 / 4, "1/8D" }, { 2.0 / 3, "1/4T" }, { 1.0 / 2, "1/8" }, { 3.0 / 8, "1/16D" },
        { 1.0 / 3, "1/8T" }, { 1.0 / 4, "1/16" }, { 1.0 / 6, "1/16T" }, { 1.0 / 8, "1/32" },
        { 1.0 / 16, "1/64" }, { 1.0 / 32, "1/128" }, { 1.0 / 64, "1/256" }, { 1.0 / 128, "1/512" },
    };

    const auto rates = TimeRanges::makeRateDivisions();
    expectTable (rates, rows, rateDivisionNames, "rate table");

    // A larger position is always a shorter note.
    for (int i = 1; i < rates.values.size(); ++i)
        EXPECT_LT (rates.values[i], rates.values[i - 1]) << i;

    // The rate names hold exactly the rate table's values.
    for (const auto& entry : rateDivisionNames)
        EXPECT_TRUE (rates.values.contains (entry.beats)) << entry.name;
}

// Thirds have no exact float. The nearest one is rounded up, hence the final B where a cut-off
// pattern would end in A. The synced inverse finds entries by exact value, so a neighbouring float
// would not be found.
TEST (TimeRanges, ThirdsAreTheNearestFloats)
{
    const auto rates = TimeRanges::makeRateDivisions();

    EXPECT_EQ (bitsOf (rates.values[16]), 0x3EAAAAABu); // 1/3
    EXPECT_EQ (bitsOf (rates.values[13]), 0x3F2AAAABu); // 2/3
    EXPECT_EQ (bitsOf (rates.values[10]), 0x3FAAAAABu); // 4/3
    EXPECT_EQ (bitsOf (rates.values[18]), 0x3E2AAAABu); // 1/6
}

// The index is the value times n - 1, rounded to the nearest whole with halves going up, and
// limited to the table. NaN gives index 0.
TEST (TimeRanges, IndexOfANormalisedValue)
{
    const auto time = TimeRanges::makeTimeDivisions();
    const auto rate = TimeRanges::makeRateDivisions();
    const auto infinity = std::numeric_limits<float>::infinity();

    // In the time table 0.25 x 22 = 5.5 gives 6. The value 0.0227 lies on either side of a half: x
    // 22 it is 0.4994 and gives 0, x 23 it is 0.5221 and gives 1.
    const IndexCase cases[] = {
        { "time", 0.0f, 0 }, { "time", 0.25f, 6 }, { "time", 0.5f, 11 }, { "time", 0.75f, 17 },
        { "time", 1.0f, 22 }, { "time", -0.01f, 0 }, { "time", -7.0f, 0 }, { "time", 1.01f, 22 },
        { "time", 7.0f, 22 }, { "time", -infinity, 0 }, { "time", infinity, 22 }, { "time", 0.0227f, 0 },
        { "time", std::numeric_limits<float>::quiet_NaN(), 0 },
        { "rate", 0.0f, 0 }, { "rate", 0.5f, 12 }, { "rate", 1.0f, 23 }, { "rate", 0.0227f, 1 },
        { "rate", -1.0f, 0 }, { "rate", 2.0f, 23 },
    };

    for (const auto& c : cases)
    {
        const auto& table = std::string (c.table) == "time" ? time : rate;
        EXPECT_EQ (table.getIndex (c.normalisedValue), c.expectedIndex) << c.table << " table at " << c.normalisedValue;
    }

    EXPECT_EQ (time.getBeats (0.25f), 0.375f);
    EXPECT_EQ (rate.getBeats (0.5f), 0.75f);
    EXPECT_EQ (rate.getBeats (1.0f), 0.0078125f);
}

// i / (n - 1) is rounded to a float, so multiplying it back can land just below i. Rounding to the
// nearest index absorbs that, while cutting off the fraction could select the entry before.
TEST (TimeRanges, EveryPositionSelectsItsOwnEntry)
{
    for (const auto& table : { TimeRanges::makeTimeDivisions(), TimeRanges::makeRateDivisions() })
    {
        const auto n = static_cast<std::size_t> (table.values.size());

        for (std::size_t i = 0; i < n; ++i)
        {
            const auto v = static_cast<float> (i) / static_cast<float> (n - 1);
            EXPECT_EQ (table.getIndex (v), i) << "table of " << n;
            EXPECT_EQ (table.getBeats (v), table.values[static_cast<int> (i)]) << "table of " << n;
        }
    }
}

// With no entries n - 1 has no meaning, and the index 0 does not refer to an entry. getBeats must
// therefore return 0 without reading the table.
TEST (TimeRanges, EmptyTableGivesNoBeats)
{
    const TimeRanges::Divisions empty;

    EXPECT_EQ (empty.getIndex (0.5f), 0u);
    EXPECT_EQ (empty.getBeats (0.5f), 0.0f);
    EXPECT_EQ (empty.getBeats (1.0f), 0.0f);
}

TEST (TimeRanges, RangeLimits)
{
    const TimeRanges::Time::Range delay;
    const TimeRanges::Modulation::ADSR::Range envelope;
    const TimeRanges::Portamento::Range portamento;

    EXPECT_EQ (delay.getMinimum(), 5.0f);
    EXPECT_EQ (delay.getMaximum(), 4000.0f);
    EXPECT_EQ (envelope.getMinimum(), 0.1f);
    EXPECT_EQ (envelope.getMaximum(), 25000.0f);
    EXPECT_EQ (portamento.getMinimum(), 0.0f);
    EXPECT_EQ (portamento.getMaximum(), 10000.0f);

    EXPECT_EQ (delay.divisions.values.size(), 23);
    EXPECT_EQ (envelope.divisions.values.size(), 23);
    // The envelope range carries the 24-entry rate table beside its own 23 time divisions, because
    // its conversions can work in either form.
    EXPECT_EQ (envelope.rateRange.divisions.values.size(), 24);
    EXPECT_EQ (envelope.rateRange.minimum, 0.02f);
    EXPECT_EQ (envelope.rateRange.maximum, 60.0f);
}

// The law is v cubed x (maximum - minimum) + minimum. For the delay at 0.5 that is 0.125 x 3995 +
// 5 = 504.375 ms. The inverse is the cube root: 1250 / 10000 = 0.125 gives 0.5. The envelope's
// second argument, true here, selects this time form.
TEST (TimeRanges, TimeLaw)
{
    const TimeRanges::Time::Range delay;
    const TimeRanges::Modulation::ADSR::Range envelope;
    const TimeRanges::Portamento::Range portamento;

    const LawCase cases[] = {
        { "delay at 0", delay.convertFrom0to1 (0.0f), 5.0f, 0.0f },
        { "delay at 1", delay.convertFrom0to1 (1.0f), 4000.0f, 0.0f },
        { "delay at 0.5", delay.convertFrom0to1 (0.5f), 0.125f * 3995.0f + 5.0f, 0.0f },
        { "envelope at 0", envelope.convertFrom0to1 (0.0f, true), 0.1f, 0.0f },
        { "envelope at 1", envelope.convertFrom0to1 (1.0f, true), 25000.0f, 0.0f },
        { "envelope at 0.5", envelope.convertFrom0to1 (0.5f, true), 3125.09f, 0.01f },
        { "envelope at 0.1", envelope.convertFrom0to1 (0.1f, true), 25.0999f, 1.0e-4f },
        { "portamento at 0", portamento.convertFrom0to1 (0.0f), 0.0f, 0.0f },
        { "portamento at 1", portamento.convertFrom0to1 (1.0f), 10000.0f, 0.0f },
        { "portamento at 0.5", portamento.convertFrom0to1 (0.5f), 1250.0f, 0.0f },

        { "envelope inverse of 0.1 ms", envelope.convertTo0to1 (0.1f, true), 0.0f, 0.0f },
        { "envelope inverse of 25000 ms", envelope.convertTo0to1 (25000.0f, true), 1.0f, 0.0f },
        { "delay inverse of 5 ms", delay.convertTo0to1 (5.0f), 0.0f, 0.0f },
        { "delay inverse of 4000 ms", delay.convertTo0to1 (4000.0f), 1.0f, 0.0f },
        { "portamento inverse of 1250 ms", portamento.convertTo0to1 (1250.0f), 0.5f, 1.0e-6f },
        // Not clamped: the parameter's own range clamps afterwards.
        { "delay inverse below the minimum", delay.convertTo0to1 (1.0f), std::cbrt (-4.0f / 3995.0f), 0.0f },
        { "delay inverse above the maximum", delay.convertTo0to1 (8000.0f), std::cbrt (7995.0f / 3995.0f), 0.0f },
    };

    for (const auto& c : cases)
        expectLaw (c);

    // Below the minimum the cube root gets a negative number and keeps its sign. A power of 1/3
    // would give NaN there.
    EXPECT_LT (delay.convertTo0to1 (1.0f), 0.0f);
    EXPECT_GT (envelope.convertTo0to1 (30000.0f, true), 1.0f);

    // Both directions round, so the way there and back gets a small tolerance instead of an exact
    // match.
    for (const auto v : { 0.1f, 0.3f, 0.77f, 0.95f })
    {
        EXPECT_NEAR (delay.convertTo0to1 (delay.convertFrom0to1 (v)), v, 1.0e-5f) << v;
        EXPECT_NEAR (envelope.convertTo0to1 (envelope.convertFrom0to1 (v, true), true), v, 1.0e-5f) << v;
        EXPECT_NEAR (portamento.convertTo0to1 (portamento.convertFrom0to1 (v)), v, 1.0e-5f) << v;
    }
}

// 0.48860776 (0x3EFA2ACC) is the stored default of the LFO and noise-LFO
// rates: the inverse law must reproduce it to the bit.
TEST (TimeRanges, RateLaw)
{
    // The law is exponential: 0.02 x 3000 to the power of v, as 60 / 0.02 = 3000. At 0.5 that is
    // the square root of 0.02 x 60, about 1.0954 Hz.
    const TimeRanges::RateRange rates;
    const TimeRanges::Modulation::ADSR::Range envelope;

    // An exact logarithm would give ln 50 / ln 3000, about 0.488614, for 1 Hz. The expected
    // 0.48860776 depends on the approximation in fastLog, so replacing that function would fail
    // these rows.
    const LawCase cases[] = {
        { "rate at 0", rates.convertFrom0to1 (0.0f), 0.02f, 0.0f },
        { "rate at 1", rates.convertFrom0to1 (1.0f), 60.0f, 0.0f },
        { "rate at 0.5", rates.convertFrom0to1 (0.5f), 1.0954f, 1.0e-4f },
        { "inverse of 1 Hz", rates.convertTo0to1 (1.0f, false), 0.48860776f, 0.0f },
        { "inverse of 60 Hz", rates.convertTo0to1 (60.0f, false), 1.0f, 0.0f },
        { "envelope range, rate form at 0.5", envelope.convertFrom0to1 (0.5f, false), rates.convertFrom0to1 (0.5f), 0.0f },
        { "envelope range, inverse of 1 Hz", envelope.convertTo0to1 (1.0f, false), 0.48860776f, 0.0f },
    };

    for (const auto& c : cases)
        expectLaw (c);

    EXPECT_EQ (bitsOf (rates.convertTo0to1 (1.0f, false)), 0x3EFA2ACCu);
    // fastLog (1) is not 0, so the minimum maps just above 0.
    EXPECT_NEAR (rates.convertTo0to1 (0.02f, false), 6.06e-5f / 8.00637f, 1.0e-8f);
    EXPECT_GT (rates.convertTo0to1 (0.02f, false), 0.0f);
    // fastLog is an approximation, so the way back is less accurate than in the cubic law and gets
    // ten times its tolerance.
    EXPECT_NEAR (rates.convertTo0to1 (rates.convertFrom0to1 (0.3f), false), 0.3f, 1.0e-4f);
}

// The inverse searches for the beat value and returns its index / 23, so 0.75 beats at index 12
// gives 12 / 23. A value that is not found counts as index -1 and gives -1 / 23, below the normal
// range. Nearby values are not matched.
TEST (TimeRanges, SyncedRateInverseFindsTheExactEntry)
{
    const TimeRanges::RateRange rates;

    const LawCase cases[] = {
        { "0.75 beats", rates.convertTo0to1 (0.75f, true), 12.0f / 23.0f, 0.0f },
        { "64 beats", rates.convertTo0to1 (64.0f, true), 0.0f, 0.0f },
        { "1/128 beat", rates.convertTo0to1 (0.0078125f, true), 1.0f, 0.0f },
        { "1/3 beat", rates.convertTo0to1 (static_cast<float> (1.0 / 3.0), true), 16.0f / 23.0f, 0.0f },
        { "0.2 is in no entry", rates.convertTo0to1 (0.2f, true), -1.0f / 23.0f, 0.0f },
        { "0.3333 is not 1/3", rates.convertTo0to1 (0.3333f, true), -1.0f / 23.0f, 0.0f },
    };

    for (const auto& c : cases)
        expectLaw (c);
}

// The length is beats x 60 / bpm x sample rate, rounded, and at least one sample. A sixteenth is
// 0.25 x 0.5 s x 44100 = 5512.5, and 1/128 beat at 300 bpm and 8 Hz is 0.0125, which rounds to 0
// and is raised to 1.
TEST (TimeRanges, DivisionSamples)
{
    const LawCase cases[] = {
        { "a quarter at 120 bpm, 48 kHz", TimeRanges::divisionSamples (1.0f, 120.0f, 48000.0f), 24000.0f, 0.0f },
        { "64 beats at 120 bpm, 48 kHz", TimeRanges::divisionSamples (64.0f, 120.0f, 48000.0f), 1536000.0f, 0.0f },
        // 5512.5 rounds half away from zero, not to even.
        { "a sixteenth at 120 bpm, 44.1 kHz", TimeRanges::divisionSamples (0.25f, 120.0f, 44100.0f), 5513.0f, 0.0f },
        { "rounds to 0, gives 1", TimeRanges::divisionSamples (0.0078125f, 300.0f, 8.0f), 1.0f, 0.0f },
        { "no beats, gives 1", TimeRanges::divisionSamples (0.0f, 120.0f, 48000.0f), 1.0f, 0.0f },
    };

    for (const auto& c : cases)
        expectLaw (c);
}
