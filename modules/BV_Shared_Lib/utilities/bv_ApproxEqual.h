#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace brenvo
{
/** "Approximately equal" as the product means it everywhere: equal within an
    absolute tolerance of the smallest normal number, or within a relative
    tolerance of one epsilon of the larger magnitude. JUCE 7.0.5's own
    approximatelyEqual uses other tolerances, so the product never calls it. */
template <typename T>
constexpr bool approximatelyEqual (T a, T b) noexcept
{
    static_assert (std::is_floating_point_v<T>);

    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto diff = std::abs (a - b);
    return diff <= std::numeric_limits<T>::min()
        || diff <= std::numeric_limits<T>::epsilon() * std::max (std::abs (a), std::abs (b));
}
} // namespace brenvo
