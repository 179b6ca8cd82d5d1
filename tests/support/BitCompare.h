#pragma once

#include <cstring>

namespace yev::test
{
/** The first of n samples at which a and b differ in their bits, or -1:
    for renders that must be identical, not merely close. */
inline int firstBitDifference (const float* a, const float* b, int n)
{
    for (int i = 0; i < n; ++i)
        if (std::memcmp (a + i, b + i, sizeof (float)) != 0)
            return i;

    return -1;
}
} // namespace yev::test
