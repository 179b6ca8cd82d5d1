#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "parameters/FastApproximations.h"

namespace
{
std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}

struct ExactCase
{
    const char* what;
    float actual;
    float expected;
};

struct NearCase
{
    const char* what;
    double actual;
    double expected;
    double tolerance;
};
} // namespace

// Stored parameter defaults are computed with these functions, so where the
// result is known to the last bit it is compared to the last bit.
TEST (FastApproximations, ExactResults)
{
    const ExactCase cases[] = {
        { "fastPow (3000, 0)", fastPow (3000.0f, 0.0f), 1.0f },
        { "fastPow (2, 0)", fastPow (2.0f, 0.0f), 1.0f },
        { "fastPow (0.37, 0)", fastPow (0.37f, 0.0f), 1.0f },
        { "fastPow (3000, 1)", fastPow (3000.0f, 1.0f), 3000.0f },
        { "fastPow (2, 1)", fastPow (2.0f, 1.0f), 2.0f },
        { "fastPow (0.37, 1)", fastPow (0.37f, 1.0f), 0.37f },
        { "fastPow (1.7, 3)", fastPow (1.7f, 3.0f), 1.7f * 1.7f * 1.7f },
        { "rate law top: fastPow (3000, 1) x 0.02", fastPow (3000.0f, 1.0f) * 0.02f, 60.0f },
        { "fastExp2 (0.5)", fastExp2 (0.5f), 1.4142034f },
        { "fastExp2 (-0.5)", fastExp2 (-0.5f), 0.7071109f },
        // The wavetable level ratio is fastPow (2, 0.5), not sqrt (2).
        { "fastPow (2, 0.5)", fastPow (2.0f, 0.5f), 1.4142034f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bitsOf (c.actual), bitsOf (c.expected)) << c.what << ": " << c.actual << " vs " << c.expected;
}

TEST (FastApproximations, Exp2OfWholeNumbersIsExact)
{
    for (int i = -30; i <= 30; ++i)
        EXPECT_EQ (fastExp2 (static_cast<float> (i)), std::ldexp (1.0f, i)) << "2^" << i;
}

TEST (FastApproximations, WorkedExamples)
{
    const NearCase cases[] = {
        { "fastPow (3000, 0.5)", fastPow (3000.0f, 0.5f), 54.7701, 1.0e-4 },
        { "fastLog (1) is not 0", fastLog (1.0f), 6.06e-5, 1.0e-7 },
        { "fastLog (2)", fastLog (2.0f), 0.69321, 1.0e-5 },
        { "fastLog (0) reads the zero bit pattern", fastLog (0.0f), -88.03, 0.01 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.actual, c.expected, c.tolerance) << c.what;
}

// The exponent term uses the ten-digit literal 0.6931471806, not the full ln 2:
// for powers of two only that term changes.
TEST (FastApproximations, LogOfPowersOfTwoStepsByTheTenDigitLn2)
{
    const auto logOfOne = fastLog (1.0f);

    for (const int k : { -126, -60, -1, 1, 2, 64, 100, 127 })
        EXPECT_NEAR (fastLog (std::ldexp (1.0f, k)) - logOfOne, k * 0.6931471806, 1.0e-12) << "2^" << k;
}

TEST (FastApproximations, ErrorStaysWithinItsBoundsOverTheUsedRanges)
{
    double worstPow = 0.0;
    for (int i = 0; i <= 10000; ++i)
    {
        const auto v = static_cast<float> (i) / 10000.0f;
        const auto exact = std::pow (3000.0, static_cast<double> (v));
        worstPow = std::max (worstPow, std::abs (fastPow (3000.0f, v) - exact) / exact);
    }
    EXPECT_LT (worstPow, 1.2e-4);

    double worstExp2 = 0.0;
    for (int i = -20000; i <= 20000; ++i)
    {
        const auto x = static_cast<float> (i) / 1000.0f;
        const auto exact = std::exp2 (static_cast<double> (x));
        worstExp2 = std::max (worstExp2, std::abs (fastExp2 (x) - exact) / exact);
    }
    EXPECT_LT (worstExp2, 2.0e-4);

    // Every exponent and a spread of mantissas of the positive normal floats.
    double worstLog = 0.0;
    for (std::uint32_t bits = 0x00800000u; bits < 0x7F800000u; bits += 4093u)
    {
        float v;
        std::memcpy (&v, &bits, sizeof (v));
        worstLog = std::max (worstLog, std::abs (fastLog (v) - std::log (static_cast<double> (v))));
    }
    EXPECT_LT (worstLog, 6.2e-5);
}

// Inputs outside the documented ranges: no caller passes them, but a wrong
// call must give a usable number and return, not spin or hit undefined shifts.
TEST (FastApproximations, OutOfRangeInputsReturnSensibleValues)
{
    EXPECT_EQ (fastPow (2.0f, -1.0f), 0.5f);
    EXPECT_EQ (fastPow (4.0f, -2.0f), 0.0625f);
    EXPECT_NEAR (fastPow (3000.0f, -0.5f), 1.0 / 54.7701, 1.0e-6);
    EXPECT_NEAR (fastPow (3000.0f, -1.25f), std::pow (3000.0, -1.25), 1.0e-4 * std::pow (3000.0, -1.25));
    EXPECT_TRUE (std::isinf (fastPow (2.0f, 3.0e9f)));
    EXPECT_TRUE (std::isnan (fastPow (2.0f, std::nanf (""))));

    EXPECT_FLOAT_EQ (fastExp2 (31.0f), 2147483648.0f);
    EXPECT_FLOAT_EQ (fastExp2 (40.5f), std::exp2 (40.5f));
    EXPECT_FLOAT_EQ (fastExp2 (-40.0f), std::ldexp (1.0f, -40));
    EXPECT_TRUE (std::isnan (fastExp2 (std::nanf (""))));
}

TEST (FastExp, MatchesTheEnvelopeCurveValues)
{
    const struct { float x, expected; } cases[] = {
        { 0.0f, 1.0f }, { 1.0f, 2.7182817f }, { -1.0f, 0.36787945f }, { 0.5f, 1.6486742f },
        { 4.0f, 54.598145f }, { 0.999f, 2.7137437f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        EXPECT_FLOAT_EQ (fastExp (c.x), c.expected);
    }

    // The largest error lies just below whole numbers; the polynomial's
    // 0.333 costs a little more for negative fractions.
    for (float x = 0.0f; x <= 20.0f; x += 0.037f)
        EXPECT_NEAR (fastExp (x) / std::exp (x), 1.0f, 7.5e-4f) << x;
    for (float x = -20.0f; x < 0.0f; x += 0.037f)
        EXPECT_NEAR (fastExp (x) / std::exp (x), 1.0f, 3.0e-3f) << x;

    // Far outside the curves' range: no endless loop, the float limits.
    EXPECT_TRUE (std::isinf (fastExp (1.0e9f)));
    EXPECT_EQ (fastExp (-1.0e9f), 0.0f);
    EXPECT_TRUE (std::isnan (fastExp (std::numeric_limits<float>::quiet_NaN())));
}
