#include "modulation/FloatSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
/** The power of two that ends x's range [2^e, 2^(e+1)), for a finite x > 0:
    read from x's exponent bits, and from frexp for the subnormals (whose
    exponent bits are zero). */
float rangeEndOf (float x) noexcept
{
    constexpr std::uint32_t exponentMask = 0x7f800000u;
    constexpr std::uint32_t exponentOne = 0x00800000u;
    std::uint32_t bits = 0;
    std::memcpy (&bits, &x, sizeof (bits));
    const auto exponentBits = bits & exponentMask;

    if (exponentBits == 0)
    {
        int exponent = 0;
        std::frexp (x, &exponent);
        return std::ldexp (1.0f, exponent);
    }

    // The largest range ends at 2^128: the exponent bits of infinity.
    bits = exponentBits + exponentOne;
    float end = 0.0f;
    std::memcpy (&end, &bits, sizeof (end));
    return end;
}
} // namespace

namespace FloatSteps
{
int advanceUntil (float& value, float step, int n, float stopAt) noexcept
{
    auto x = value;
    int taken = 0;
    const auto runsPossible = step > 0.0f && std::isfinite (step);

    while (taken < n)
    {
        x += step;
        ++taken;

        if (x >= stopAt)
            break;

        if (! runsPossible || taken == n || ! (x > 0.0f) || ! std::isfinite (x))
            continue;

        const auto rangeEnd = rangeEndOf (x);

        // One addition inside the range first: from its result on, every
        // addition inside the range moves by the same rounded step.
        const auto first = x + step;

        if (first >= rangeEnd || first >= stopAt)
            continue;

        x = first;

        if (++taken == n)
            break;

        const auto second = x + step;

        if (second >= rangeEnd || second >= stopAt)
            continue;

        const auto rounded = (double) second - (double) x;

        if (rounded <= 0.0)
        {
            // The step rounds away to nothing here: the value stands still.
            taken = n;
            break;
        }

        // The largest run whose every result stays below the range's end
        // and below stopAt; the product is exact on the range's grid.
        const auto limit = std::min ((double) rangeEnd, (double) stopAt);
        auto run = (long long) std::ceil ((limit - (double) x) / rounded) - 1;
        run = std::min (run, (long long) (n - taken));

        while (run > 0 && (double) x + (double) run * rounded >= limit)
            --run;

        if (run > 0)
        {
            x = (float) ((double) x + (double) run * rounded);
            taken += (int) run;
        }
    }

    value = x;
    return taken;
}
} // namespace FloatSteps
