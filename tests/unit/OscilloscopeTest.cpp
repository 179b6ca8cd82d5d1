/*
 * Checks that the scope's ring stores the same maximum and minimum pairs for chunked and
 * single-sample input, and that clearing empties it without moving the write position. Both tests
 * feed samples in, then read the whole ring back to compare it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "modulation/Oscilloscope.h"

namespace
{
std::vector<float> pairsOf (const Oscilloscope& scope, bool maxima)
{
    std::vector<float> maxOut ((size_t) Oscilloscope::ringSize), minOut ((size_t) Oscilloscope::ringSize);
    scope.readSamples (maxOut.data(), minOut.data(), Oscilloscope::ringSize);
    return maxima ? maxOut : minOut;
}
} // namespace

/*  The slots feed their display a chunk at a time; the stored pairs must be
    those of pushing sample by sample, whatever the zoom and chunk lengths. */
TEST (Oscilloscope, PushingAChunkStoresThePairsOfPushingEachSample)
{
    Oscilloscope chunked, perSample;
    std::vector<float> chunk;
    int n = 0;

    for (int k = 0; k < 3000; ++k)
    {
        const auto zoom = (float) (k / 500) * 0.2f; // 1 to 102 samples per pair
        chunked.setZoom (zoom);
        perSample.setZoom (zoom);

        // Lengths run from 1 to 32 and start over, so chunk ends fall at shifting places within a
        // pair and a zoom change can meet a half-filled one.
        chunk.assign ((size_t) (1 + k % 32), 0.0f);

        for (auto& x : chunk)
        {
            x = (float) std::sin (0.001 * n) + 0.3f * (float) std::sin (0.37 * n);
            ++n;
        }

        chunked.pushSamples (chunk.data(), (int) chunk.size());

        for (const auto x : chunk)
            perSample.pushSample (x);
    }

    EXPECT_EQ (pairsOf (chunked, true), pairsOf (perSample, true));
    EXPECT_EQ (pairsOf (chunked, false), pairsOf (perSample, false));
    const auto maxima = pairsOf (chunked, true);
    // Two rings left at zero would also compare equal; this rules out a pass where nothing was
    // stored.
    EXPECT_NE (std::count (maxima.begin(), maxima.end(), 0.0f), (long) maxima.size()) << "pairs were stored";
}

TEST (Oscilloscope, ClearZeroesBothRingsAndKeepsTheWritePosition)
{
    Oscilloscope scope;
    // At the starting zoom a pair takes 129 samples, so this makes 40 pairs, and the alternation
    // puts both values in each.
    std::vector<float> loud (129 * 40, 0.8f);

    for (size_t i = 0; i < loud.size(); i += 2)
        loud[i] = -0.6f;

    scope.pushSamples (loud.data(), (int) loud.size());
    const auto writeIndex = scope.getWriteIndex();
    ASSERT_EQ (writeIndex, 40);
    ASSERT_EQ (pairsOf (scope, true).back(), 0.8f);

    scope.clear();

    EXPECT_EQ (scope.getWriteIndex(), writeIndex);

    for (const bool maxima : { true, false })
    {
        const auto pairs = pairsOf (scope, maxima);
        EXPECT_TRUE (std::all_of (pairs.begin(), pairs.end(), [] (float v) { return v == 0.0f; }));
    }
}
