/*
 * Computes powers, exponentials and logarithms from short polynomials and cheap scaling. fastPow
 * multiplies out the whole part of its exponent and passes the rest to fastExp2, which splits its
 * own argument in the same way; fastLog and fastExp work alone. No function keeps state between
 * calls.
 */
#include "parameters/FastApproximations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

float fastPow (float base, float exponent) noexcept
{
    // The integer loop below needs a non-negative exponent that fits an int:
    // a negative integer part never shifts down to zero.
    if (exponent < 0.0f)
        return 1.0f / fastPow (base, -exponent);

    // Negated so that a NaN also leaves here, before the cast to an integer.
    if (! (exponent < 2147483648.0f))
        return std::pow (base, exponent);

    const auto n = static_cast<std::int32_t> (exponent);

    float result = 1.0f;
    float d = base;

    // Each set bit of n multiplies in one square: for 5 (binary 101) the result takes base and
    // base^4, skipping base^2.
    for (auto k = n; k != 0; k >>= 1)
    {
        if ((k & 1) != 0)
            result *= d;

        d *= d;
    }

    const float fraction = exponent - static_cast<float> (n);

    if (fraction == 0.0f)
        return result;

    // Uses base^f = 2^(f * log2 base): fastPow (4, 2.5) is 16 * fastExp2 (1) = 32.
    return result * fastExp2 (std::log2f (base) * fraction);
}

float fastExp2 (float x) noexcept
{
    if (! (x > -31.0f && x < 31.0f))
        return std::exp2f (x);

    // The cast truncates towards zero, so the fraction keeps the sign of x: -2.5 gives a power of
    // 1/4 and a fraction of -0.5.
    const auto i = static_cast<std::int32_t> (x);

    float power;
    float fraction;

    if (x > 0.0f)
    {
        power = static_cast<float> (1 << i);
        fraction = x - static_cast<float> (i);
    }
    else
    {
        power = 1.0f / static_cast<float> (1 << -i);
        fraction = x - static_cast<float> (i);
    }

    const auto t = static_cast<float> (static_cast<double> (fraction) * 0.6931471805599453);

    // Taylor series of e^t to the fifth power; 0.333 (not 1/3) is part of the
    // stored results.
    float a = 0.2f * t + 1.0f;
    a = a * (0.25f * t) + 1.0f;
    a = a * (0.333f * t) + 1.0f;
    a = a * (0.5f * t) + 1.0f;
    a = a * t + 1.0f;

    return a * power;
}

double fastLog (float v) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &v, sizeof (bits));

    const auto exponent = static_cast<std::int32_t> (bits >> 23) - 127;

    // Keeps the mantissa bits under the exponent of 1.0, so m lies in 1 <= m < 2; for 8 the
    // exponent is 3 and m is 1.
    const std::uint32_t mantissaBits = (bits & 0x7FFFFFu) | 0x3F800000u;
    float mantissa;
    std::memcpy (&mantissa, &mantissaBits, sizeof (mantissa));

    const auto m = static_cast<double> (mantissa);

    return ((((0.44717955 - 0.056570851 * m) * m - 1.4699568) * m + 2.8212026) * m - 1.7417939)
         + exponent * 0.6931471806;
}

float fastExp (float x) noexcept
{
    if (std::isnan (x))
        return x;

    constexpr double euler = 2.718281828459045;
    constexpr int maxWholePart = 128;

    auto polynomial = [] (float f)
    {
        return 1.0f + f * (1.0f + 0.5f * f * (1.0f + 0.333f * f * (1.0f + 0.25f * f * (1.0f + 0.2f * f))));
    };

    auto power = [] (int n)
    {
        float e = 1.0f;
        for (int i = 0; i < n; ++i)
            e = (float) ((double) e * euler);
        return e;
    };

    if (x > 0.0f)
    {
        const float n = std::floor (x);
        const float f = x - n;
        // The limit is applied in float, before the cast, because a large whole part would not fit
        // an int.
        return polynomial (f) * power ((int) std::min (n, (float) maxWholePart));
    }

    const float n = std::ceil (x);
    const float f = x - n;
    return polynomial (f) * (1.0f / power ((int) std::min (-n, (float) maxWholePart)));
}
