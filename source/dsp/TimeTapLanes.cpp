// Compiled once per vector target: the vector library includes this file
// again for each one (see foreach_target.h).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/TimeTapLanes.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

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

/** The operations of a read in the lanes' order, points p0 to p3. */
template <typename T>
HWY_INLINE T interpolate (T p0, T p1, T p2, T p3, T c1, T c2, T c3, T c4, T fraction, T& firstPair, T& firstThree)
{
    firstPair = p1 * c2;
    firstThree = firstPair + p2 * c3;
    return p0 * c1 + fraction * (firstThree + p3 * c4);
}

/** Held to -1..1 as juce::jlimit does it (a NaN passes). */
HWY_INLINE float limit (float y) { return y < -1.0f ? -1.0f : (1.0f < y ? 1.0f : y); }

HWY_INLINE V limit (D d, V y)
{
    const auto upper = hn::Set (d, 1.0f);
    const auto lower = hn::Set (d, -1.0f);
    return hn::IfThenElse (hn::Lt (y, lower), lower, hn::IfThenElse (hn::Lt (upper, y), upper, y));
}

/** Four rows of four samples (one row per tap) turned into four samples of
    four taps. */
HWY_INLINE void transpose (D d, const V (&rows)[numTaps], V (&samples)[4])
{
    const auto low01 = hn::InterleaveLower (d, rows[0], rows[1]);
    const auto low23 = hn::InterleaveLower (d, rows[2], rows[3]);
    const auto high01 = hn::InterleaveUpper (d, rows[0], rows[1]);
    const auto high23 = hn::InterleaveUpper (d, rows[2], rows[3]);
    samples[0] = hn::ConcatLowerLower (d, low23, low01);
    samples[1] = hn::ConcatUpperUpper (d, low23, low01);
    samples[2] = hn::ConcatLowerLower (d, high23, high01);
    samples[3] = hn::ConcatUpperUpper (d, high23, high01);
}

/** One channel's sample through every tap's feedback, high-pass and
    low-pass: what the tap writes into its line. */
HWY_INLINE V filtered (V x, V feedback, V last, V highG, V lowG, V& highState, V& lowState)
{
    const auto fed = hn::Add (x, hn::Mul (feedback, last));
    const auto high = hn::Sub (fed, onePole (fed, highG, highState));
    return onePole (high, lowG, lowState);
}

/** The larger of each lane's peak and the echo's magnitude (a NaN echo
    leaves the peak). */
HWY_INLINE V keepPeak (V peak, V y)
{
    const auto magnitude = hn::Abs (y);
    return hn::IfThenElse (hn::Lt (peak, magnitude), magnitude, peak);
}

/** The largest of the taps' peaks and from. */
HWY_INLINE float largestPeak (D d, V peak, float from = 0.0f)
{
    alignas (16) float peaks[numTaps];
    hn::Store (peak, d, peaks);

    for (const auto p : peaks)
        from = std::max (from, p);

    return from;
}

/** The samples one after another: every tap writes its sample and reads
    its echo before the next channel or sample starts. */
float RunSamples (Taps& taps, const Reads* reads, bool readsMove, const float* const* input, float* const* wet,
                  int numChannels, int length)
{
    const D d;
    const auto feedback = hn::Load (d, taps.feedback);
    const auto highG = hn::Load (d, taps.highPassCoefficient);
    const auto lowG = hn::Load (d, taps.lowPassCoefficient);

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
            hn::Store (filtered (hn::Set (d, input[c][i]), feedback, last, highG, lowG, highState[c], lowState[c]), d,
                       into);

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

            V points[4];
            transpose (d, rows, points);

            V firstPair, firstThree;
            const auto y = limit (d, interpolate (points[0], points[1], points[2], points[3], weights.c1, weights.c2,
                                                  weights.c3, weights.c4, weights.fraction, firstPair, firstThree));
            peak = keepPeak (peak, y);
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

    return largestPeak (d, peak);
}

//==============================================================================
/*  A run whose reads all lie behind it: no tap reads what the run writes, so
    the echoes of the whole run are read first, several samples at a time,
    and only the filters' states are carried from sample to sample. Every
    value is worked out with the operations, in the order, the samples one
    after another use; only the order of independent work changes.

    Where a tap at the maximum delay has points of weight 0 on the run's own
    writes, the memory's older value stands in for them: a finite value
    times 0 adds a zero, which changes nothing unless the sum it is added to
    is itself -0. The run is handed back to the samples one after another
    wherever that could be so (a -0 partial sum, or a value that is not
    finite), before anything is changed. */

constexpr int maxRun = 64;

/** True for -0 exactly. */
HWY_INLINE bool isNegativeZero (float x) { return x == 0.0f && std::signbit (x); }

HWY_INLINE auto negativeZeros (D d, V x)
{
    const hn::RebindToSigned<D> di;
    return hn::RebindMask (d, hn::Eq (hn::BitCast (di, x), hn::Set (di, std::numeric_limits<std::int32_t>::min())));
}

/** One tap's echoes on one channel for a run of n samples, limited, into
    out (room for n rounded up to 4). False where the run must go sample by
    sample after all. */
bool readRun (D d, const TimeDelayLine& line, int c, const Reads* reads, bool readsMove, int k, int n, float* out)
{
    const auto* memory = line.channelData (c);
    const auto length = line.getLength();
    const auto start = line.getPosition (c);
    const auto wrap = [length] (int index) { return index >= length ? index - length : index; };

    // Checks worth making only where a zero weight lands on the run.
    const auto aliasedFrom = [length] (int whole) { return whole + 3 < length ? 4 : length - whole; };

    if (! readsMove)
    {
        const auto whole = reads->whole[k];
        const auto first = wrap (start + whole);
        const auto padded = (n + 3) & ~3;
        const auto aliased = aliasedFrom (whole);

        if (first - padded + 1 >= 0 && first + 3 < length)
        {
            const auto c1 = hn::Set (d, reads->c1[k]);
            const auto c2 = hn::Set (d, reads->c2[k]);
            const auto c3 = hn::Set (d, reads->c3[k]);
            const auto c4 = hn::Set (d, reads->c4[k]);
            const auto fraction = hn::Set (d, reads->fraction[k]);
            auto unsafe = hn::Zero (d);
            auto nonFinite = hn::Zero (d);

            // Sample i takes the points from first - i on: four samples
            // at a time, read backwards and turned round.
            for (int i = 0; i < padded; i += 4)
            {
                const auto* base = memory + first - i - 3;
                const auto p0 = hn::LoadU (d, base);
                const auto p1 = hn::LoadU (d, base + 1);
                const auto p2 = hn::LoadU (d, base + 2);
                const auto p3 = hn::LoadU (d, base + 3);
                V firstPair, firstThree;
                const auto y = hn::Reverse (d, interpolate (p0, p1, p2, p3, c1, c2, c3, c4, fraction, firstPair,
                                                            firstThree));
                hn::Store (limit (d, y), d, out + i);

                if (aliased == 2)
                {
                    unsafe = hn::Or (unsafe, hn::VecFromMask (d, negativeZeros (d, firstPair)));
                    nonFinite = hn::Add (nonFinite, hn::Add (hn::Sub (p2, p2), hn::Sub (p3, p3)));
                }
                else if (aliased == 3)
                {
                    unsafe = hn::Or (unsafe, hn::VecFromMask (d, negativeZeros (d, firstThree)));
                    nonFinite = hn::Add (nonFinite, hn::Sub (p3, p3));
                }
            }

            // The next run reads on from here; what lies there was written
            // long ago and has likely left the nearer caches.
            const auto next = first - n - maxRun;

            for (int j = std::max (next, 0); j < next + maxRun + 4; j += 16)
                __builtin_prefetch (memory + j, 0);

            return hn::AllTrue (d, hn::Eq (unsafe, hn::Zero (d))) && hn::AllTrue (d, hn::Eq (nonFinite, hn::Zero (d)));
        }
    }

    // Gliding, or straddling the line's end: each sample on its own.
    for (int i = 0; i < n; ++i)
    {
        const auto& read = reads[readsMove ? i : 0];
        const auto whole = read.whole[k];
        const auto slot = start - i < 0 ? start - i + length : start - i;
        const auto first = wrap (slot + whole);
        float p[4];

        for (int j = 0; j < 4; ++j)
            p[j] = memory[wrap (first + j)];

        float firstPair, firstThree;
        out[i] = limit (interpolate (p[0], p[1], p[2], p[3], read.c1[k], read.c2[k], read.c3[k], read.c4[k],
                                     read.fraction[k], firstPair, firstThree));

        const auto aliased = aliasedFrom (whole);

        if ((aliased == 2 && (isNegativeZero (firstPair) || ! std::isfinite (p[2]) || ! std::isfinite (p[3])))
            || (aliased == 3 && (isNegativeZero (firstThree) || ! std::isfinite (p[3]))))
            return false;
    }

    return true;
}

template <int numChannels>
bool RunBlock (Taps& taps, const Reads* reads, bool readsMove, const float* const* input, float* const* wet,
               int n, float& tapPeak)
{
    const D d;
    bool anyAliased = false;

    for (int k = 0; k < numTaps; ++k)
    {
        const auto& line = taps.lines[k];

        for (int i = 0; i < (readsMove ? n : 1); ++i)
        {
            const auto how = line.readsInRun (reads[i].whole[k], reads[i].c3[k], reads[i].c4[k], n);

            if (how == TimeDelayLine::RunReads::mixed)
                return false;

            anyAliased = anyAliased || how == TimeDelayLine::RunReads::olderBesidesZeroWeights;
        }
    }

    // Each tap's echoes as rows of samples, then turned into samples of
    // four taps.
    alignas (16) float echoRows[numChannels][numTaps][maxRun];
    alignas (16) float echoes[numChannels][maxRun][numTaps];
    const auto padded = (n + 3) & ~3;

    for (int c = 0; c < numChannels; ++c)
    {
        for (int k = 0; k < numTaps; ++k)
            if (! readRun (d, taps.lines[k], c, reads, readsMove, k, n, echoRows[c][k]))
                return false;

        for (int i = 0; i < padded; i += 4)
        {
            const V rows[numTaps] { hn::Load (d, echoRows[c][0] + i), hn::Load (d, echoRows[c][1] + i),
                                    hn::Load (d, echoRows[c][2] + i), hn::Load (d, echoRows[c][3] + i) };
            V samples[4];
            transpose (d, rows, samples);

            for (int s = 0; s < 4; ++s)
                hn::Store (samples[s], d, echoes[c][i + s]);
        }
    }

    // The filters, sample after sample, with each channel's states held
    // apart so they stay in registers.
    const auto feedback = hn::Load (d, taps.feedback);
    const auto highG = hn::Load (d, taps.highPassCoefficient);
    const auto lowG = hn::Load (d, taps.lowPassCoefficient);
    V highState[numChannels], lowState[numChannels];

    for (int c = 0; c < numChannels; ++c)
    {
        highState[c] = hn::Load (d, taps.highPassState[c]);
        lowState[c] = hn::Load (d, taps.lowPassState[c]);
    }

    auto last = hn::Load (d, taps.lastOutput);
    auto peak = hn::Zero (d);
    auto nonFinite = hn::Zero (d);
    alignas (16) float written[numChannels][maxRun][numTaps];
    alignas (16) float writtenRows[numChannels][numTaps][maxRun];

    for (int i = 0; i < n; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            const auto v = filtered (hn::Set (d, input[c][i]), feedback, last, highG, lowG, highState[c], lowState[c]);
            hn::Store (v, d, written[c][i]);
            nonFinite = hn::Add (nonFinite, hn::Sub (v, v));

            const auto y = hn::Load (d, echoes[c][i]);
            peak = keepPeak (peak, y);
            last = y;
        }
    }

    if (anyAliased && ! hn::AllTrue (d, hn::Eq (nonFinite, hn::Zero (d))))
        return false;

    // The rows are turned round four samples at a time; past the run they
    // hold zeros, never stored.
    for (int c = 0; c < numChannels; ++c)
        for (int i = n; i < padded; ++i)
            hn::Store (hn::Zero (d), d, written[c][i]);

    // Nothing has changed up to here; now the run is kept.
    for (int c = 0; c < numChannels; ++c)
    {
        for (int i = 0; i < padded; i += 4)
        {
            const V samples[4] { hn::Load (d, written[c][i]), hn::Load (d, written[c][i + 1]),
                                 hn::Load (d, written[c][i + 2]), hn::Load (d, written[c][i + 3]) };
            V rows[numTaps];
            transpose (d, samples, rows);

            for (int k = 0; k < numTaps; ++k)
                hn::Store (rows[k], d, writtenRows[c][k] + i);
        }

        for (int k = 0; k < numTaps; ++k)
        {
            auto& line = taps.lines[k];
            auto* memory = line.channelData (c);
            const auto length = line.getLength();
            const auto start = line.getPosition (c);

            // Sample i goes to the slot start - i: four samples at a time
            // turned round into the slots below, the rest one by one.
            int i = 0;

            for (; i + 4 <= n && start - i - 3 >= 0; i += 4)
                hn::StoreU (hn::Reverse (d, hn::Load (d, writtenRows[c][k] + i)), d, memory + start - i - 3);

            for (; i < n; ++i)
                memory[start - i < 0 ? start - i + length : start - i] = writtenRows[c][k][i];

            line.skipWritten (c, n);

            // The next run's slots were last touched a whole line's length
            // ago: ask for them now rather than wait for them then.
            const auto next = line.getPosition (c) - maxRun;

            for (int j = std::max (next, 0); j < next + maxRun + 4; j += 16)
                __builtin_prefetch (memory + j, 1);
        }

        // The weighted echoes summed in tap order, several samples at once.
        alignas (16) float sums[4];

        for (int i = 0; i < padded; i += 4)
        {
            auto sum = hn::Zero (d);

            for (int k = 0; k < numTaps; ++k)
                sum = hn::Add (sum, hn::Mul (hn::Set (d, taps.gains[c][k]), hn::Load (d, echoRows[c][k] + i)));

            if (i + 4 <= n)
            {
                hn::StoreU (sum, d, wet[c] + i);
            }
            else
            {
                hn::Store (sum, d, sums);

                for (int j = i; j < n; ++j)
                    wet[c][j] = sums[j - i];
            }
        }

        hn::Store (highState[c], d, taps.highPassState[c]);
        hn::Store (lowState[c], d, taps.lowPassState[c]);
    }

    hn::Store (last, d, taps.lastOutput);
    ++taps.runsReadAhead;

    tapPeak = largestPeak (d, peak, tapPeak);
    return true;
}

float Run (Taps& taps, const Reads* reads, bool readsMove, const float* const* input, float* const* wet,
           int numChannels, int length)
{
    float tapPeak = 0.0f;

    for (int done = 0; done < length;)
    {
        const auto n = std::min (length - done, maxRun);
        const auto* runReads = readsMove ? reads + done : reads;
        const float* runInput[2] = { input[0] + done, input[numChannels - 1] + done };
        float* runWet[2] = { wet[0] + done, wet[numChannels - 1] + done };

        const bool inBlock = numChannels == 2
                                 ? RunBlock<2> (taps, runReads, readsMove, runInput, runWet, n, tapPeak)
                                 : RunBlock<1> (taps, runReads, readsMove, runInput, runWet, n, tapPeak);

        if (! inBlock)
            tapPeak = std::max (tapPeak, RunSamples (taps, runReads, readsMove, runInput, runWet, numChannels, n));

        done += n;
    }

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
