/*
 * Checks tables of 65536 values: the periodic shapes against exact values and formulas, and the
 * two noises by their statistics and spectrum. The fixture's tests share one bank that is built
 * once and then only read, so they can run in any order. moments gives mean and deviation,
 * octaveDensities gives power per bin by octave, and decibels turns ratios of those densities into
 * the figures compared. The last two tests build banks of their own, because they look at banks
 * not yet built, partly built or built twice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "modulation/Wavetables.h"

namespace
{
constexpr int N = brenvo::Wavetables::tableSize;

class FixedWavetables : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Built once for the whole suite. A test must not rebuild it: a second noise build changes
        // the pink table for the tests that follow.
        bank = new brenvo::Wavetables();
        bank->buildAll();
    }

    static void TearDownTestSuite()
    {
        delete bank;
        bank = nullptr;
    }

    static brenvo::Wavetables* bank;
};

brenvo::Wavetables* FixedWavetables::bank = nullptr;

struct Moments
{
    double mean, deviation;
};

Moments moments (const float* table)
{
    // The start value 0.0 makes accumulate add in double. A float start would round at each of the
    // 65536 additions.
    const auto mean = std::accumulate (table, table + N, 0.0) / N;
    double sumSquares = 0.0;

    for (int i = 0; i < N; ++i)
        sumSquares += (table[i] - mean) * (table[i] - mean);

    return { mean, std::sqrt (sumSquares / (N - 1)) };
}

/** The mean power per bin of the table's spectrum in octave bands, the first
    band covering bins [firstBin, 2 firstBin). */
std::vector<double> octaveDensities (const float* table, int firstBin, int numOctaves)
{
    juce::dsp::FFT fft (16);
    // The transform works in place and needs room for twice the table's length. It leaves the
    // magnitudes at the front, one per bin.
    std::vector<float> data ((size_t) (2 * N), 0.0f);
    std::copy (table, table + N, data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data());

    std::vector<double> densities;

    // A band is as wide as its first bin number, so dividing by band gives the mean per bin. From
    // bin 128, eight octaves end with bins 16384 to 32767, just below the middle of the
    // 65536-point spectrum.
    for (int band = firstBin; (int) densities.size() < numOctaves; band *= 2)
    {
        double power = 0.0;
        for (int bin = band; bin < 2 * band; ++bin)
            power += (double) data[(size_t) bin] * data[(size_t) bin];
        densities.push_back (power / band);
    }

    return densities;
}

// The ratio is one of powers, hence the factor 10: half the power gives -3.01 dB.
double decibels (double ratio) { return 10.0 * std::log10 (ratio); }

//==============================================================================
TEST_F (FixedWavetables, NamedValuesOfTheCycleTables)
{
    struct Case
    {
        const char* table;
        const float* values;
        int index;
        float expected;
    };

    // The indices are quarters of the cycle: 16384, 32768 and 49152. The ramp's last value is -1 +
    // 65535/32768 = 0.9999695, one step short of 1, so that the wrap back to -1 repeats no value.
    const std::vector<Case> cases {
        { "sine", bank->getSineTable(), 0, 0.0f },
        { "sine", bank->getSineTable(), 16384, 1.0f },
        { "sine", bank->getSineTable(), 49152, -1.0f },
        { "quarter sine", bank->getQuarterSineTable(), 0, 0.0f },
        { "ramp", bank->getRampTable(), 0, -1.0f },
        { "ramp", bank->getRampTable(), 32768, 0.0f },
        { "ramp", bank->getRampTable(), 65535, 0.9999695f },
        { "square", bank->getSquareTable(), 0, 1.0f },
        { "square", bank->getSquareTable(), 32767, 1.0f },
        { "square", bank->getSquareTable(), 32768, -1.0f },
        { "square", bank->getSquareTable(), 65535, -1.0f },
        { "pulse", bank->getPulseTable(), 32767, 1.0f },
        { "pulse", bank->getPulseTable(), 32768, 0.0f },
        { "triangle", bank->getTriangleTable(), 0, 1.0f },
        { "triangle", bank->getTriangleTable(), 16384, 0.0f },
        { "triangle", bank->getTriangleTable(), 32768, -1.0f },
        { "triangle", bank->getTriangleTable(), 49152, 0.0f },
        { "triangle", bank->getTriangleTable(), 65535, 1.0f - 0x1p-14f },
    };

    for (const auto& c : cases)
    {
        // Stops the test before a missing table is indexed on the next line.
        ASSERT_NE (c.values, nullptr) << c.table;
        EXPECT_FLOAT_EQ (c.values[c.index], c.expected) << c.table << "[" << c.index << "]";
    }

    // Sine at half a cycle is a rounding residue, not exactly 0. EXPECT_FLOAT_EQ allows a few
    // units in the last place, which near 0 is next to nothing, so an absolute bound is used.
    EXPECT_NEAR (bank->getSineTable()[32768], 0.0f, 1.0e-6f);
    // The last value lies 3e-10 below 1, which rounds to 1 in single precision.
    EXPECT_LE (bank->getQuarterSineTable()[65535], 1.0f);
    EXPECT_GT (bank->getQuarterSineTable()[65535], 0.99999f);
}

TEST_F (FixedWavetables, CycleTablesHaveTheirShapeEverywhere)
{
    const auto* sine = bank->getSineTable();
    const auto* quarter = bank->getQuarterSineTable();
    const auto* ramp = bank->getRampTable();
    const auto* triangle = bank->getTriangleTable();

    for (int i = 0; i < N; ++i)
    {
        ASSERT_NEAR (sine[i], std::sin (2.0 * juce::MathConstants<double>::pi * i / N), 2.0e-6) << i;
        ASSERT_NEAR (quarter[i], std::sin (0.5 * juce::MathConstants<double>::pi * i / N), 2.0e-6) << i;
        // Equality can be exact: i fits a float, and each multiple of 2^-15 between -1 and 1 is
        // represented without rounding.
        ASSERT_EQ (ramp[i], -1.0f + (float) i * 0x1p-15f) << i;

        // One step of 2^-14 between neighbours, the wrap from the end to the start included.
        ASSERT_FLOAT_EQ (std::abs (triangle[(i + 1) % N] - triangle[i]), 0x1p-14f) << i;
    }

    // Sums of 1, 0 and -1 are exact in double: 32768 ones against 32768 minus ones give 0, and
    // 32768 ones over 65536 values give 0.5.
    EXPECT_DOUBLE_EQ (moments (bank->getSquareTable()).mean, 0.0);
    EXPECT_DOUBLE_EQ (moments (bank->getPulseTable()).mean, 0.5);
    EXPECT_NEAR (moments (triangle).mean, 0.0, 1.0e-4);
}

TEST_F (FixedWavetables, WhiteNoiseIsGaussianWithDeviationOneTenth)
{
    const auto* white = bank->getWhiteNoiseTable();
    ASSERT_NE (white, nullptr);

    const auto m = moments (white);
    // The mean of 65536 values with deviation 0.1 scatters by about 0.1 / 256 = 0.0004, so 0.002
    // leaves a margin of about five times that.
    EXPECT_NEAR (m.mean, 0.0, 0.002);
    EXPECT_NEAR (m.deviation, 0.1, 0.002);

    int withinOneDeviation = 0;
    for (int i = 0; i < N; ++i)
        withinOneDeviation += std::abs (white[i]) < 0.1f ? 1 : 0;
    // This tests the shape of the distribution. Uniform noise with the same deviation would have
    // only about 0.577 of its values in this range.
    EXPECT_NEAR ((double) withinOneDeviation / N, 0.6827, 0.01);

    // Flat: the same power per bin in every octave.
    const auto densities = octaveDensities (white, 128, 8);
    const auto mean = std::accumulate (densities.begin(), densities.end(), 0.0) / (double) densities.size();
    for (size_t band = 0; band < densities.size(); ++band)
        EXPECT_NEAR (decibels (densities[band] / mean), 0.0, 1.0) << "octave " << band;

    // The correlation of each value with its neighbour, as a share of the energy. For independent
    // values it scatters by about 1/256 = 0.004.
    double lag1 = 0.0, energy = 0.0;
    for (int i = 0; i < N; ++i)
    {
        lag1 += (double) white[i] * white[(i + 1) % N];
        energy += (double) white[i] * white[i];
    }
    EXPECT_NEAR (lag1 / energy, 0.0, 0.02) << "neighbouring values are independent";
}

TEST_F (FixedWavetables, WhiteNoiseStartsWithThePolarMethodOverTheDefaultSeed)
{
    // Worked out apart from this code: a Mersenne Twister seeded with 5489,
    // one value per pair of uniforms (the first of the pair), times 0.1.
    const float expected[] = { 0.0253161024f, 0.00845901575f, 0.099232778f, -0.0910654888f, -0.0600247048f, 0.00187824317f };

    // The values depend on the order of draws as well as the seed: using the second value of a
    // pair too would already shift index 1.
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ (bank->getWhiteNoiseTable()[i], expected[i]) << i;
}

TEST_F (FixedWavetables, PinkNoiseFallsThreeDecibelsPerOctave)
{
    const auto* pink = bank->getPinkNoiseTable();
    ASSERT_NE (pink, nullptr);

    // 3 dB less power per bin for every octave up: the same power per octave.
    const auto densities = octaveDensities (pink, 128, 8);
    // Measured against the lowest octave, so band 7 should lie near -21.07 dB.
    for (size_t band = 1; band < densities.size(); ++band)
        EXPECT_NEAR (decibels (densities[band] / densities[0]), -3.01 * (double) band, 1.5) << "octave " << band;

    for (int i = 0; i < N; ++i)
        ASSERT_TRUE (std::isfinite (pink[i])) << i;
}

// A plain TEST, since the shared bank is already built. GoogleTest does not let TEST and TEST_F
// share a suite name, hence the separate one.
TEST (FixedWavetablesBuilds, TablesAreNullUntilBuiltAndBuiltAlone)
{
    brenvo::Wavetables bank;
    EXPECT_EQ (bank.getTableSize(), 65536);
    EXPECT_EQ (bank.getSineTable(), nullptr);
    EXPECT_EQ (bank.getWhiteNoiseTable(), nullptr);

    bank.buildSine();
    bank.buildSquare();
    EXPECT_NE (bank.getSineTable(), nullptr);
    EXPECT_NE (bank.getSquareTable(), nullptr);
    EXPECT_EQ (bank.getPinkNoiseTable(), nullptr);
    EXPECT_EQ (bank.getTriangleTable(), nullptr);

    // buildAll must also work on a bank where some of the tables exist already.
    bank.buildAll();
    for (const auto* table : { bank.getWhiteNoiseTable(), bank.getPinkNoiseTable(), bank.getSineTable(), bank.getQuarterSineTable(),
                               bank.getRampTable(), bank.getSquareTable(), bank.getPulseTable(), bank.getTriangleTable() })
        EXPECT_NE (table, nullptr);
}

TEST (FixedWavetablesBuilds, NoiseIsTheSameForEveryBankButPinkCarriesItsFilterState)
{
    brenvo::Wavetables first, second;
    first.buildAll();
    second.buildAll();

    EXPECT_TRUE (std::equal (first.getWhiteNoiseTable(), first.getWhiteNoiseTable() + N, second.getWhiteNoiseTable()));
    EXPECT_TRUE (std::equal (first.getPinkNoiseTable(), first.getPinkNoiseTable() + N, second.getPinkNoiseTable()));

    // A copy, so that the values from before the rebuild are still there to compare with.
    const std::vector<float> pinkBefore (first.getPinkNoiseTable(), first.getPinkNoiseTable() + N);
    first.buildNoise();

    EXPECT_TRUE (std::equal (first.getWhiteNoiseTable(), first.getWhiteNoiseTable() + N, second.getWhiteNoiseTable()))
        << "every build draws the same white noise";
    // The white input was just shown to be unchanged, so a different first value can only come
    // from the filter's memory.
    EXPECT_NE (first.getPinkNoiseTable()[0], pinkBefore[0]) << "the pink filter goes on from where the last build left it";

    // A fresh filter starts from rest: its first output is the sum of the
    // input gains times the first white value.
    const auto w0 = second.getWhiteNoiseTable()[0];
    // Taken from the second bank, which was built once. The first bank's filter has already run
    // through two builds.
    EXPECT_NEAR (second.getPinkNoiseTable()[0], 1.6471856f * w0, 1.0e-6f);
}
} // namespace
