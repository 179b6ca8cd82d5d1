/*
 * Computes the magnitude response of one filter band at a fixed set of frequencies spaced evenly
 * in octaves. computeBand has setSection store the coefficients in members, then evaluateMagnitude
 * reads them for each point, so that order must hold. The magnitudes are linear factors, with 1
 * meaning unchanged.
 */
#include "editor/modulation/FilterResponseCalculator.h"

#include <cmath>
#include <limits>

namespace
{
/** 2^x as 2 to the whole part times 2 to the fraction. */
float powerOfTwo (float x)
{
    // floor, not truncation, keeps the fraction from 0 up to 1 for negative x too: -1.25 splits
    // into -2 and 0.75.
    const auto whole = (int) std::floor (x);
    return (float) std::ldexp (std::exp2 ((double) (x - (float) whole)), whole);
}
} // namespace

FilterResponseCalculator::FilterResponseCalculator()
{
    for (int i = 0; i < numPoints; ++i)
        frequencies[(size_t) i] = lowestFrequency * powerOfTwo ((float) i / pointsPerOctave);

    magnitudes.fill (1.0f);
}

double FilterResponseCalculator::fastTan (double x) noexcept
{
    // A ratio of an odd and an even polynomial stands in for the tangent; near 0 the constants
    // cancel and the result is about x.
    const auto x2 = x * x;
    const auto numerator = x * (-135135.0 + x2 * (17325.0 + x2 * (-378.0 + x2)));
    const auto denominator = -135135.0 + x2 * (62370.0 + x2 * (-3150.0 + 28.0 * x2));
    return numerator / denominator;
}

void FilterResponseCalculator::setSection (const FilterABand::Response& response, float frequencyHz)
{
    // A quarter of the sample rate gives tan(pi / 4), about 1. Frequencies below half the sample
    // rate keep the argument under pi / 2, where the tangent has its pole.
    warp = (float) fastTan ((double) frequencyHz / (double) sampleRate * juce::MathConstants<double>::pi);
    damping = response.damping;
    direct = response.direct;
    bandTerm = response.band;
    lowTerm = response.low;
}

void FilterResponseCalculator::evaluateMagnitude()
{
    // H(z) = N(z) / D(z) + direct, z standing for e^(-jw) here:
    //   D = (1 + cK + K²) + 2 (K² − 1) z + (1 − cK + K²) z²
    //   N = low K² (1 + z)² + band K (1 − z²)
    const double K = warp, c = damping;
    // At 0 Hz z is 1, the three terms add up to 4K² and the response is low + direct.
    const double d0 = 1.0 + c * K + K * K, d1 = 2.0 * (K * K - 1.0), d2 = 1.0 - c * K + K * K;
    const double lowK2 = (double) lowTerm * K * K, bandK = (double) bandTerm * K;

    for (int i = 0; i < numPoints; ++i)
    {
        const auto w = -2.0 * juce::MathConstants<double>::pi * (double) frequencies[(size_t) i] / (double) sampleRate;
        const double zr = std::cos (w), zi = std::sin (w);
        const double z2r = zr * zr - zi * zi, z2i = 2.0 * zr * zi;

        const double dr = d0 + d1 * zr + d2 * z2r;
        const double di = d1 * zi + d2 * z2i;

        // (1 + z)² = 1 + 2z + z², (1 − z²)
        const double nr = lowK2 * (1.0 + 2.0 * zr + z2r) + bandK * (1.0 - z2r);
        const double ni = lowK2 * (2.0 * zi + z2i) - bandK * z2i;

        // Complex division scaled by the denominator's larger part.
        double qr, qi;

        // A point without a usable denominator becomes NaN and the loop goes on, so readers of the
        // result must expect NaN.
        if (! std::isfinite (dr) || ! std::isfinite (di) || (dr == 0.0 && di == 0.0))
        {
            magnitudes[(size_t) i] = std::numeric_limits<float>::quiet_NaN();
            continue;
        }

        // Dividing by the larger part keeps r within -1 to 1 and avoids squaring: for 4 + 3i, r is
        // 0.75 and den 6.25.
        if (std::abs (dr) >= std::abs (di))
        {
            const auto r = di / dr, den = dr + di * r;
            qr = (nr + ni * r) / den;
            qi = (ni - nr * r) / den;
        }
        else
        {
            const auto r = dr / di, den = dr * r + di;
            qr = (nr * r + ni) / den;
            qi = (ni * r - nr) / den;
        }

        // direct is real, so it joins the real part only, and before the magnitude is taken.
        magnitudes[(size_t) i] = (float) std::hypot (qr + (double) direct, qi);
    }
}

FilterResponseCalculator::Magnitudes FilterResponseCalculator::computeBand (int mode, float frequencyHz, float q,
                                                                            float gain)
{
    if (mode == FilterABand::flat)
    {
        magnitudes.fill (1.0f);
        return magnitudes;
    }

    setSection (FilterABand::responseFor (mode, q, gain), frequencyHz);
    evaluateMagnitude();
    return magnitudes;
}
