// Compiled once per vector target: the vector library includes this file
// again for each one (see foreach_target.h).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/TimeTapLanes.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include <algorithm>

#include "dsp/TimeDelayLine.h"
#include "dsp/TimeTapLanes.h"

HWY_BEFORE_NAMESPACE();
namespace plugin::dsp::timeTapLanes::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
// One lane only: Time runs its taps one by one instead.
bool HasLanes() { return false; }

float Run (Taps&, const Reads*, bool, const float* const*, float* const*, int, int) { return 0.0f; }
#else
bool HasLanes() { return true; }

using D = hn::FixedTag<float, numTaps>;
using V = hn::Vec<D>;

/** One tap's read weights in lanes. */
struct Weights
{
    V fraction, c1, c2, c3, c4;
};

HWY_INLINE Weights loadWeights (D d, const Reads& r)
{
    return { hn::Load (d, r.fraction), hn::Load (d, r.c1), hn::Load (d, r.c2), hn::Load (d, r.c3),
             hn::Load (d, r.c4) };
}

/** TptOnePole::processSample in lanes; returns the low-pass output (y). */
HWY_INLINE V onePole (V x, V g, V& state)
{
    const auto v = hn::Mul (g, hn::Sub (x, state));
    const auto y = hn::Add (v, state);
    state = hn::Add (y, v);
    return y;
}

float Run (Taps& taps, const Reads* reads, bool readsMove, const float* const* input, float* const* wet,
           int numChannels, int length)
{
    const D d;
    const auto feedback = hn::Load (d, taps.feedback);
    const auto highG = hn::Load (d, taps.highPassCoefficient);
    const auto lowG = hn::Load (d, taps.lowPassCoefficient);
    const auto upper = hn::Set (d, 1.0f);
    const auto lower = hn::Set (d, -1.0f);

    V gains[2] = { hn::Load (d, taps.gains[0]), hn::Load (d, taps.gains[1]) };
    V highState[2] = { hn::Load (d, taps.highPassState[0]), hn::Load (d, taps.highPassState[1]) };
    V lowState[2] = { hn::Load (d, taps.lowPassState[0]), hn::Load (d, taps.lowPassState[1]) };
    auto last = hn::Load (d, taps.lastOutput);
    auto peak = hn::Zero (d);

    const Reads* read = reads;
    auto weights = loadWeights (d, *read);

    alignas (16) float into[numTaps];
    alignas (16) float terms[numTaps];
    float spare[numTaps][4];

    for (int i = 0; i < length; ++i)
    {
        if (readsMove && i > 0)
        {
            ++read;
            weights = loadWeights (d, *read);
        }

        for (int c = 0; c < numChannels; ++c)
        {
            const auto x = hn::Set (d, input[c][i]);
            const auto fed = hn::Add (x, hn::Mul (feedback, last));
            const auto high = hn::Sub (fed, onePole (fed, highG, highState[c]));
            hn::Store (onePole (high, lowG, lowState[c]), d, into);

            // Each tap's four points, one tap per row, turned into one row
            // per point with the taps side by side.
            V rows[numTaps];
            for (int k = 0; k < numTaps; ++k)
            {
                const auto points = taps.lines[k].writeAndFind (c, into[k], read->whole[k], spare[k]);

                if (points.near)
                {
                    auto row = hn::Zero (d);
                    row = hn::InsertLane (row, 0, points.values[0]);
                    row = hn::InsertLane (row, 1, points.values[1]);
                    row = hn::InsertLane (row, 2, points.values[2]);
                    rows[k] = hn::InsertLane (row, 3, points.values[3]);
                }
                else
                {
                    rows[k] = hn::LoadU (d, points.values);
                }
            }

            const auto low01 = hn::InterleaveLower (d, rows[0], rows[1]);
            const auto low23 = hn::InterleaveLower (d, rows[2], rows[3]);
            const auto high01 = hn::InterleaveUpper (d, rows[0], rows[1]);
            const auto high23 = hn::InterleaveUpper (d, rows[2], rows[3]);
            const auto value1 = hn::ConcatLowerLower (d, low23, low01);
            const auto value2 = hn::ConcatUpperUpper (d, low23, low01);
            const auto value3 = hn::ConcatLowerLower (d, high23, high01);
            const auto value4 = hn::ConcatUpperUpper (d, high23, high01);

            const auto inner = hn::Add (hn::Add (hn::Mul (value2, weights.c2), hn::Mul (value3, weights.c3)),
                                        hn::Mul (value4, weights.c4));
            auto y = hn::Add (hn::Mul (value1, weights.c1), hn::Mul (weights.fraction, inner));

            // Held to -1..1 as juce::jlimit does it (a NaN passes).
            y = hn::IfThenElse (hn::Lt (y, lower), lower, hn::IfThenElse (hn::Lt (upper, y), upper, y));

            const auto magnitude = hn::Abs (y);
            peak = hn::IfThenElse (hn::Lt (peak, magnitude), magnitude, peak);
            last = y;

            hn::Store (hn::Mul (gains[c], y), d, terms);
            float sum = 0.0f;

            for (int k = 0; k < numTaps; ++k)
                sum += terms[k];

            wet[c][i] = sum;
        }
    }

    hn::Store (last, d, taps.lastOutput);

    for (int c = 0; c < 2; ++c)
    {
        hn::Store (highState[c], d, taps.highPassState[c]);
        hn::Store (lowState[c], d, taps.lowPassState[c]);
    }

    alignas (16) float peaks[numTaps];
    hn::Store (peak, d, peaks);
    float tapPeak = 0.0f;

    for (const auto p : peaks)
        tapPeak = std::max (tapPeak, p);

    return tapPeak;
}
#endif
} // namespace plugin::dsp::timeTapLanes::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plugin::dsp::timeTapLanes
{
HWY_EXPORT (HasLanes);
HWY_EXPORT (Run);

bool available() noexcept
{
    return HWY_DYNAMIC_DISPATCH (HasLanes)();
}

float run (Taps& taps, const Reads* reads, bool readsMove, const float* const* input, float* const* wet,
           int numChannels, int length) noexcept
{
    return HWY_DYNAMIC_DISPATCH (Run) (taps, reads, readsMove, input, wet, numChannels, length);
}
} // namespace plugin::dsp::timeTapLanes
#endif
