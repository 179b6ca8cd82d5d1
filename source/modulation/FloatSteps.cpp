#include "modulation/FloatSteps.h"

#include <algorithm>
#include <cmath>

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

        int exponent = 0;
        std::frexp (x, &exponent);
        const auto rangeEnd = std::ldexp (1.0f, exponent);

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
