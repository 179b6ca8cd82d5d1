#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "support/AudioMeasure.h"

namespace yev::test
{
/** Passes when a measured frequency lies within `cents` of the expected one
    (1 cent by default, the tolerance every pitch check uses). */
inline ::testing::AssertionResult isPitch (double hz, double expected, double cents = 1.0)
{
    const auto off = centsBetween (hz, expected);

    if (std::isfinite (off) && std::abs (off) <= cents)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << hz << " Hz is " << off << " cents from " << expected << " Hz (tolerance "
                                         << cents << " cents)";
}
} // namespace yev::test
