// Compiled once per vector target: the vector library includes this file
// again for each one (see foreach_target.h).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/LaneKernels.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include <hwy/contrib/math/math-inl.h>

#include <array>
#include <type_traits>
#include <utility>

#include "dsp/LaneKernels.h"
#include "parameters/FastApproximations.h"

HWY_BEFORE_NAMESPACE();
namespace plugin::dsp::lanes::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

int MaxLaneCount()
{
    const hn::ScalableTag<float> d;
    return hn::Lanes (d) >= 8 ? 8 : 4;
}

int WideLaneCount()
{
    const hn::ScalableTag<float> d;
    return hn::Lanes (d) >= 16 ? 16 : MaxLaneCount();
}

//==============================================================================
/** Runs block (d, base) over a group of numLanes (1, 4, 8 or 16) in vectors of
    up to numLanes lanes, base being each vector's first lane: one vector
    where the processor holds the whole group, two halves of 4 where it
    does not. */
template <class Block>
void forEachLaneBlock (int numLanes, Block&& block)
{
    const auto run = [numLanes, &block] (auto d)
    {
        for (int base = 0; base < numLanes; base += (int) hn::Lanes (d))
            block (d, base);
    };

    if (numLanes == 1)
        run (hn::CappedTag<float, 1>());
    else if (numLanes == 4)
        run (hn::CappedTag<float, 4>());
    else if (numLanes == 16)
        run (hn::CappedTag<float, 16>());
    else
        run (hn::CappedTag<float, 8>());
}

//==============================================================================
/** One section of a cascade: low = low + f·band; high = x − low − band;
    band = band + f·high, run twice. Returns the new low state. */
template <class V>
HWY_INLINE V cascadeSection (V input, V& low, V& band, V f)
{
    for (int iteration = 0; iteration < 2; ++iteration)
    {
        low = hn::Add (low, hn::Mul (f, band));
        const auto high = hn::Sub (hn::Sub (input, low), band);
        band = hn::Add (band, hn::Mul (f, high));
    }

    return low;
}

/** The saturator of the gain stage (scale e) and of Filter A's boost (scale
    1): the Padé approximant of tanh of scale·x in double precision, rounded
    back to single precision. Unclamped, it reaches ±1 near |u| ≈ 4.97 and
    grows slowly beyond. */
template <class DF>
HWY_INLINE hn::Vec<DF> saturate (DF d, hn::Vec<DF> x, bool scaleByE)
{
    constexpr size_t maxLanes = hn::MaxLanes (DF());
    const hn::CappedTag<double, maxLanes> dd;
    const hn::Rebind<float, decltype (dd)> dh;

    HWY_ALIGN float values[maxLanes];
    hn::Store (x, d, values);

    for (size_t i = 0; i < hn::Lanes (d); i += hn::Lanes (dd))
    {
        const auto promoted = hn::PromoteTo (dd, hn::LoadU (dh, values + i));
        const auto u = scaleByE ? hn::Mul (hn::Set (dd, 2.718281828459045), promoted) : promoted;
        const auto u2 = hn::Mul (u, u);
        const auto u4 = hn::Mul (u2, u2);
        const auto u6 = hn::Mul (u4, u2);
        const auto numerator = hn::Mul (u, hn::Add (hn::Add (hn::Add (u6, hn::Mul (hn::Set (dd, 378.0), u4)),
                                                             hn::Mul (hn::Set (dd, 17325.0), u2)),
                                                    hn::Set (dd, 135135.0)));
        const auto denominator = hn::Add (hn::Add (hn::Add (hn::Mul (hn::Set (dd, 28.0), u6),
                                                            hn::Mul (hn::Set (dd, 3150.0), u4)),
                                                   hn::Mul (hn::Set (dd, 62370.0), u2)),
                                          hn::Set (dd, 135135.0));
        hn::StoreU (hn::DemoteTo (dh, hn::Div (numerator, denominator)), dh, values + i);
    }

    return hn::Load (d, values);
}

/** Calls step (std::integral_constant<int, k>) for k = count − 1 down to 0. */
template <class Step, int... K>
HWY_INLINE void forEachStageBackwards (Step&& step, std::integer_sequence<int, K...>)
{
    (step (std::integral_constant<int, (int) sizeof...(K) - 1 - K>()), ...);
}

/** The gain stage of a group, one voice per lane. The chain of one
    oversampled input (four up sections, the saturator, four down sections)
    is skewed over the loop's steps: at step t stage k takes input t − k,
    the output stage k − 1 made one step earlier. Each stage still sees its
    inputs in order and runs its own operations on them, so the result is
    the plain one to the bit, but the nine stages of one step no longer
    wait on each other. */
template <class D>
void gainStageBlock (D d, float* io, float* state, const float* coefficients, int numLanes, int base, int numSamples)
{
    using V = hn::Vec<D>;
    constexpr int numSections = 4;
    constexpr int saturator = numSections;
    constexpr int numStages = 2 * numSections + 1;
    const auto stride = (size_t) numLanes;
    const auto at = [stride, base] (int row) { return (size_t) row * stride + (size_t) base; };

    V low[2][numSections], band[2][numSections];

    for (int c = 0; c < 2; ++c)
    {
        for (int s = 0; s < numSections; ++s)
        {
            low[c][s] = hn::LoadU (d, state + at ((c * numSections + s) * 2));
            band[c][s] = hn::LoadU (d, state + at ((c * numSections + s) * 2 + 1));
        }
    }

    const auto fUp = hn::LoadU (d, coefficients + at (0));
    const auto fDown = hn::LoadU (d, coefficients + at (1));
    const auto four = hn::Set (d, 4.0f);
    const auto zero = hn::Zero (d);
    const int count = 4 * numSamples; // oversampled inputs

    // Each stage's latest output, the next stage's input.
    V carried[numStages];

    for (auto& v : carried)
        v = zero;

    for (int t = 0; t < count + numStages - 1; ++t)
    {
        // Last stage first, so each stage reads what the stage before it
        // made in the previous step.
        forEachStageBackwards ([&] (auto stage)
        {
            constexpr int k = decltype (stage)::value;
            const int u = t - k;

            if (u < 0 || u >= count)
                return;

            if constexpr (k == 0)
            {
                // Zero-stuffing spreads the energy over four samples, hence the factor 4.
                const auto x = u % 4 == 0 ? hn::Mul (four, hn::LoadU (d, io + at (u / 4))) : zero;
                carried[k] = cascadeSection (x, low[0][k], band[0][k], fUp);
            }
            else if constexpr (k < saturator)
            {
                carried[k] = cascadeSection (carried[k - 1], low[0][k], band[0][k], fUp);
            }
            else if constexpr (k == saturator)
            {
                carried[k] = saturate (d, carried[k - 1], true);
            }
            else
            {
                constexpr int s = k - saturator - 1;
                carried[k] = cascadeSection (carried[k - 1], low[1][s], band[1][s], fDown);

                if constexpr (k == numStages - 1)
                    if (u % 4 == 0)
                        hn::StoreU (carried[k], d, io + at (u / 4));
            }
        }, std::make_integer_sequence<int, numStages>());
    }

    for (int c = 0; c < 2; ++c)
    {
        for (int s = 0; s < numSections; ++s)
        {
            hn::StoreU (low[c][s], d, state + at ((c * numSections + s) * 2));
            hn::StoreU (band[c][s], d, state + at ((c * numSections + s) * 2 + 1));
        }
    }
}

/** The gain stage of K voices, each alone in its vectors. Run plainly, each
    section of a cascade waits for the one before it, sample by sample, so
    every step waits on the last; here the four sections of a cascade sit
    in the four lanes of one vector per voice and work as a pipeline: at
    step t section s takes the oversampled input t − s, the output its
    neighbour made one step earlier. Each section still sees its inputs in
    order and runs its own operations on them, so the result is the plain
    one to the bit. The down cascade runs the same way a few steps behind
    the up cascade, far enough that the saturator between them (in lanes
    over the voices) is ready before it is needed, so the pipelines of both
    cascades and of every voice overlap. */
#if HWY_TARGET != HWY_SCALAR
template <int K>
void gainStagePipelined (float* io, float* state, const float* coefficients, int numSamples)
{
    const hn::FixedTag<float, 4> d;
    const hn::CappedTag<float, K < 4 ? K : 4> dv; // the saturator, over the voices
    using V = hn::Vec<decltype (d)>;
    constexpr int numSections = 4;
    constexpr int maxSamples = 32;
    constexpr int lag = 6; // steps between the two cascades
    numSamples = numSamples < maxSamples ? numSamples : maxSamples;
    const int count = 4 * numSamples; // oversampled inputs

    V low[2][K], band[2][K], f[2][K], carried[2][K];

    for (int c = 0; c < 2; ++c)
    {
        for (int v = 0; v < K; ++v)
        {
            HWY_ALIGN float initial[2][numSections];

            for (int s = 0; s < numSections; ++s)
                for (int which = 0; which < 2; ++which)
                    initial[which][s] = state[((c * numSections + s) * 2 + which) * K + v];

            low[c][v] = hn::Load (d, initial[0]);
            band[c][v] = hn::Load (d, initial[1]);
            f[c][v] = hn::Set (d, coefficients[c * K + v]);
            carried[c][v] = hn::Zero (d);
        }
    }

    HWY_ALIGN float saturated[4 * maxSamples][K];
    HWY_ALIGN float outputs[K];
    const auto laneIndex = hn::Iota (d, 0.0f);
    const auto firstLane = hn::FirstN (d, 1);
    const auto upperBound = hn::Set (d, (float) count);

    // Lane s of cascade c at step t runs input t - s - offset (offset 0 up,
    // lag down); lanes outside the chunk's inputs keep their state.
    const auto advance = [&] (int c, int t, int offset, const float* inputs)
    {
        const bool edge = t < offset + numSections - 1 || t >= offset + count;
        const auto index = hn::Sub (hn::Set (d, (float) (t - offset)), laneIndex);
        const auto valid = hn::And (hn::Ge (index, hn::Zero (d)), hn::Lt (index, upperBound));

        for (int v = 0; v < K; ++v)
        {
            const auto x = hn::IfThenElse (firstLane, hn::Set (d, inputs[v]), carried[c][v]);
            auto l = low[c][v];
            auto b = band[c][v];
            cascadeSection (x, l, b, f[c][v]);

            if (edge)
            {
                l = hn::IfThenElse (valid, l, low[c][v]);
                b = hn::IfThenElse (valid, b, band[c][v]);
            }

            low[c][v] = l;
            band[c][v] = b;
            carried[c][v] = hn::ShiftLeftLanes<1> (d, l);
            outputs[v] = hn::ExtractLane (l, numSections - 1);
        }
    };

    HWY_ALIGN float inputs[K];

    for (int t = 0; t < count + lag + numSections - 1; ++t)
    {
        if (t < count + numSections - 1)
        {
            // Zero-stuffing spreads the energy over four samples, hence the factor 4.
            for (int v = 0; v < K; ++v)
                inputs[v] = t < count && t % 4 == 0 ? 4.0f * io[(t / 4) * K + v] : 0.0f;

            advance (0, t, 0, inputs);

            if (t >= numSections - 1)
                for (int v = 0; v < K; v += (int) hn::Lanes (dv))
                    hn::Store (saturate (dv, hn::Load (dv, outputs + v), true), dv, saturated[t - (numSections - 1)] + v);
        }

        if (t >= lag)
        {
            for (int v = 0; v < K; ++v)
                inputs[v] = t - lag < count ? saturated[t - lag][v] : 0.0f;

            advance (1, t, lag, inputs);
            const auto index = t - lag - (numSections - 1);

            if (index >= 0 && index % 4 == 0)
                for (int v = 0; v < K; ++v)
                    io[(index / 4) * K + v] = outputs[v];
        }
    }

    for (int c = 0; c < 2; ++c)
    {
        for (int v = 0; v < K; ++v)
        {
            HWY_ALIGN float final[2][numSections];
            hn::Store (low[c][v], d, final[0]);
            hn::Store (band[c][v], d, final[1]);

            for (int s = 0; s < numSections; ++s)
                for (int which = 0; which < 2; ++which)
                    state[((c * numSections + s) * 2 + which) * K + v] = final[which][s];
        }
    }
}
#endif

void RunGainStage (float* io, float* state, const float* coefficients, int numLanes, int numSamples)
{
#if HWY_TARGET != HWY_SCALAR
    // A group of four or eight voices keeps one voice per lane: there the
    // voices already overlap, and the pipeline's narrow vectors would cost
    // more than they save.
    if (numLanes == 1)
        return gainStagePipelined<1> (io, state, coefficients, numSamples);
#endif

    forEachLaneBlock (numLanes, [&] (auto d, int base)
    {
        gainStageBlock (d, io, state, coefficients, numLanes, base, numSamples);
    });
}

//==============================================================================
template <class D>
void filterABlock (D d, float* io, float* bands, const float* on, int numLanes, int base, int numSamples)
{
    using V = hn::Vec<D>;
    using M = hn::Mask<D>;
    constexpr int numBands = 5;
    const auto stride = (size_t) numLanes;
    const auto at = [stride, base] (int row) { return (size_t) row * stride + (size_t) base; };
    const auto field = [&] (int band, int f) { return bands + at (band * filterABandSize + f); };

    struct Band
    {
        V g, h, gR2, s1, s2, inverseQ, gainMinusOne, oneMinusGain;
        M lowpass, highpass, flat, boost, cut, filterOut;
        bool anyBoost;
    };

    Band b[numBands];
    const auto one = hn::Set (d, 1.0f);

    for (int n = 0; n < numBands; ++n)
    {
        const auto g = hn::LoadU (d, field (n, filterAG));
        const auto type = hn::LoadU (d, field (n, filterAType));
        const auto mode = hn::LoadU (d, field (n, filterAMode));
        const auto gain = hn::LoadU (d, field (n, filterAGain));

        b[n].g = g;
        b[n].h = hn::LoadU (d, field (n, filterAH));
        b[n].gR2 = hn::Add (g, hn::LoadU (d, field (n, filterAR2)));
        b[n].s1 = hn::LoadU (d, field (n, filterAS1));
        b[n].s2 = hn::LoadU (d, field (n, filterAS2));
        b[n].inverseQ = hn::LoadU (d, field (n, filterAInverseQ));
        b[n].gainMinusOne = hn::Sub (gain, one);
        b[n].oneMinusGain = hn::Sub (one, gain);
        b[n].lowpass = hn::Eq (type, hn::Set (d, 0.0f));
        b[n].highpass = hn::Eq (type, hn::Set (d, 2.0f));
        b[n].flat = hn::Eq (mode, hn::Set (d, 0.0f));
        b[n].boost = hn::Eq (mode, hn::Set (d, 1.0f));
        b[n].cut = hn::Eq (mode, hn::Set (d, 2.0f));
        b[n].filterOut = hn::Or (hn::Eq (mode, hn::Set (d, 3.0f)), hn::Eq (mode, hn::Set (d, 4.0f)));
        b[n].anyBoost = ! hn::AllFalse (d, b[n].boost);
    }

    const auto isOn = hn::Eq (hn::LoadU (d, on + base), one);

    // The bands work as a pipeline: at step t band n filters sample t − n,
    // taking what band n − 1 gave at the step before, so the five bands'
    // chains of dependent steps overlap instead of waiting on each other.
    // Each band still filters its samples in order with its own operations.
    V passed[numBands];

    for (int t = 0; t < numSamples + numBands - 1; ++t)
    {
        // From the last band down, so that each reads what the band before
        // it passed at the previous step.
        for (int n = numBands - 1; n >= 0; --n)
        {
            const auto j = t - n;

            if (j < 0 || j >= numSamples)
                continue;

            auto& band = b[n];
            const auto input = hn::LoadU (d, io + at (j));

            // On, the bands run in series; off, each follows the input.
            const auto x = n == 0 ? input : hn::IfThenElse (isOn, passed[n - 1], input);

            // The framework's topology-preserving state-variable filter.
            const auto yHP = hn::Mul (band.h, hn::Sub (hn::Sub (x, hn::Mul (band.s1, band.gR2)), band.s2));
            const auto yBP = hn::Add (hn::Mul (yHP, band.g), band.s1);
            band.s1 = hn::Add (hn::Mul (yHP, band.g), yBP);
            const auto yLP = hn::Add (hn::Mul (yBP, band.g), band.s2);
            band.s2 = hn::Add (hn::Mul (yBP, band.g), yLP);

            const auto y = hn::IfThenElse (band.lowpass, yLP, hn::IfThenElse (band.highpass, yHP, yBP));
            const auto scaled = hn::Mul (band.inverseQ, y);

            auto out = hn::IfThenElse (band.cut, hn::Sub (x, hn::Mul (scaled, band.oneMinusGain)), x);
            out = hn::IfThenElse (band.filterOut, y, out);

            if (band.anyBoost)
                out = hn::IfThenElse (band.boost, hn::Add (x, saturate (d, hn::Mul (scaled, band.gainMinusOne), false)), out);

            passed[n] = out;

            if (n == numBands - 1)
                hn::StoreU (hn::IfThenElse (isOn, out, input), d, io + at (j));
        }
    }

    // Tiny states are flushed to zero once per chunk.
    const auto limit = hn::Set (d, 1.0e-8f);
    const auto flush = [&] (V s) { return hn::IfThenZeroElse (hn::Not (hn::Or (hn::Lt (s, hn::Neg (limit)), hn::Gt (s, limit))), s); };

    for (int n = 0; n < numBands; ++n)
    {
        hn::StoreU (flush (b[n].s1), d, field (n, filterAS1));
        hn::StoreU (flush (b[n].s2), d, field (n, filterAS2));
    }
}

#if HWY_TARGET <= HWY_AVX2
/** A lone voice's Filter A where eight lanes fit one vector: the five bands
    sit in lanes 0..4 and work as a pipeline, band b taking sample t − b at
    step t, so a sample no longer waits for all five bands of the one before
    it. Each band still filters its samples in order with its own
    operations, so the result is the plain one to the bit. */
void filterAOneVoice (float* io, float* bands, const float* on, int numSamples)
{
    const hn::FixedTag<float, 8> d;
    using V = hn::Vec<decltype (d)>;
    constexpr int numBands = 5;
    constexpr int width = 8;
    constexpr int maxSamples = 32;
    numSamples = numSamples < maxSamples ? numSamples : maxSamples;

    // Lanes past the fifth band run on zeros and are never read.
    const auto field = [bands, d] (int f)
    {
        HWY_ALIGN float values[width] = {};

        for (int n = 0; n < numBands; ++n)
            values[n] = bands[n * filterABandSize + f];

        return hn::Load (d, values);
    };

    const auto one = hn::Set (d, 1.0f);
    const auto g = field (filterAG);
    const auto h = field (filterAH);
    const auto gR2 = hn::Add (g, field (filterAR2));
    const auto type = field (filterAType);
    const auto mode = field (filterAMode);
    const auto inverseQ = field (filterAInverseQ);
    const auto gain = field (filterAGain);
    const auto gainMinusOne = hn::Sub (gain, one);
    const auto oneMinusGain = hn::Sub (one, gain);
    const auto lowpass = hn::Eq (type, hn::Set (d, 0.0f));
    const auto highpass = hn::Eq (type, hn::Set (d, 2.0f));
    const auto boost = hn::Eq (mode, hn::Set (d, 1.0f));
    const auto cut = hn::Eq (mode, hn::Set (d, 2.0f));
    const auto filterOut = hn::Or (hn::Eq (mode, hn::Set (d, 3.0f)), hn::Eq (mode, hn::Set (d, 4.0f)));
    const bool anyBoost = ! hn::AllFalse (d, boost);
    V s1 = field (filterAS1);
    V s2 = field (filterAS2);

    const bool isOn = on[0] == 1.0f;

    // The input backwards, so that one load gives sample t - b in lane b.
    constexpr int last = maxSamples + width;
    HWY_ALIGN float reversed[last + width] = {};

    for (int j = 0; j < numSamples; ++j)
        reversed[last - j] = io[j];

    HWY_ALIGN int32_t toNext[width] = { 0, 0, 1, 2, 3, 4, 5, 6 };
    const auto shiftUp = hn::SetTableIndices (d, toNext);
    const auto firstLane = hn::FirstN (d, 1);
    const auto laneIndex = hn::Iota (d, 0.0f);
    const auto upperBound = hn::Set (d, (float) numSamples);
    V previous = hn::Zero (d);

    for (int t = 0; t < numSamples + numBands - 1; ++t)
    {
        const auto input = hn::LoadU (d, reversed + last - t);

        // On, the bands run in series; off, each follows the input.
        const auto x = isOn ? hn::IfThenElse (firstLane, input, hn::TableLookupLanes (previous, shiftUp)) : input;

        // The framework's topology-preserving state-variable filter.
        const auto yHP = hn::Mul (h, hn::Sub (hn::Sub (x, hn::Mul (s1, gR2)), s2));
        const auto yBP = hn::Add (hn::Mul (yHP, g), s1);
        auto newS1 = hn::Add (hn::Mul (yHP, g), yBP);
        const auto yLP = hn::Add (hn::Mul (yBP, g), s2);
        auto newS2 = hn::Add (hn::Mul (yBP, g), yLP);

        const auto y = hn::IfThenElse (lowpass, yLP, hn::IfThenElse (highpass, yHP, yBP));
        const auto scaled = hn::Mul (inverseQ, y);

        auto out = hn::IfThenElse (cut, hn::Sub (x, hn::Mul (scaled, oneMinusGain)), x);
        out = hn::IfThenElse (filterOut, y, out);

        if (anyBoost)
            out = hn::IfThenElse (boost, hn::Add (x, saturate (d, hn::Mul (scaled, gainMinusOne), false)), out);

        // At the chunk's ends some bands have no sample: they keep their state.
        if (t < numBands - 1 || t >= numSamples)
        {
            const auto index = hn::Sub (hn::Set (d, (float) t), laneIndex);
            const auto valid = hn::And (hn::Ge (index, hn::Zero (d)), hn::Lt (index, upperBound));
            newS1 = hn::IfThenElse (valid, newS1, s1);
            newS2 = hn::IfThenElse (valid, newS2, s2);
        }

        s1 = newS1;
        s2 = newS2;
        previous = out;

        if (isOn && t >= numBands - 1)
            io[t - (numBands - 1)] = hn::ExtractLane (out, numBands - 1);
    }

    // Tiny states are flushed to zero once per chunk.
    const auto limit = hn::Set (d, 1.0e-8f);
    const auto flush = [&] (V state) { return hn::IfThenZeroElse (hn::Not (hn::Or (hn::Lt (state, hn::Neg (limit)), hn::Gt (state, limit))), state); };
    HWY_ALIGN float states[2][width];
    hn::Store (flush (s1), d, states[0]);
    hn::Store (flush (s2), d, states[1]);

    for (int n = 0; n < numBands; ++n)
    {
        bands[n * filterABandSize + filterAS1] = states[0][n];
        bands[n * filterABandSize + filterAS2] = states[1][n];
    }
}
#endif

void RunFilterA (float* io, float* bands, const float* on, int numLanes, int numSamples)
{
#if HWY_TARGET <= HWY_AVX2
    if (numLanes == 1)
    {
        filterAOneVoice (io, bands, on, numSamples);
        return;
    }
#endif

    forEachLaneBlock (numLanes, [&] (auto d, int base)
    {
        filterABlock (d, io, bands, on, numLanes, base, numSamples);
    });
}

//==============================================================================
/** Filter B over a group of numLanes lanes held in k vectors of the double
    tag dd (k · lanes = numLanes), the k vectors stepped together so that
    their chains of dependent operations overlap. */
template <int K, class DD>
void filterBGroup (DD dd, float* io, double* state, const double* g, const double* k, const double* h,
                   const float* mix, const float* fourPoles, bool runSecond, int numLanes, int numSamples)
{
    using V = hn::Vec<DD>;
    const hn::Rebind<float, DD> df;
    using VF = hn::Vec<decltype (df)>;
    using MF = hn::Mask<decltype (df)>;
    constexpr auto width = hn::MaxLanes (DD());
    const auto stride = (size_t) numLanes;
    const auto at = [stride] (int row, int block) { return (size_t) row * stride + (size_t) block * width; };

    struct Section
    {
        V s1, s2, previous;
        VF firstWeight, secondWeight;
        MF lowHigh, highBand;
    };

    Section sections[2][K];
    MF useSecond[K];

    for (int s = 0; s < 2; ++s)
    {
        for (int b = 0; b < K; ++b)
        {
            auto& section = sections[s][b];
            section.s1 = hn::LoadU (dd, state + at (s * filterBStateSize + 0, b));
            section.s2 = hn::LoadU (dd, state + at (s * filterBStateSize + 1, b));
            section.previous = hn::LoadU (dd, state + at (s * filterBStateSize + 2, b));
            section.firstWeight = hn::LoadU (df, mix + at (s * filterBMixSize + filterBFirstWeight, b));
            section.secondWeight = hn::LoadU (df, mix + at (s * filterBMixSize + filterBSecondWeight, b));
            const auto pair = hn::LoadU (df, mix + at (s * filterBMixSize + filterBPair, b));
            section.lowHigh = hn::Eq (pair, hn::Zero (df));
            section.highBand = hn::Eq (pair, hn::Set (df, 1.0f));
        }
    }

    for (int b = 0; b < K; ++b)
        useSecond[b] = hn::Eq (hn::LoadU (df, fourPoles + at (0, b)), hn::Set (df, 1.0f));

    const auto half = hn::Set (dd, 0.5);
    const auto two = hn::Set (dd, 2.0);

    const auto tick = [&] (Section& section, VF input, V gj, V kj, V hj, V twoG)
    {
        const auto x = hn::PromoteTo (dd, input);
        V hp, bp, lp;

        const auto step = [&] (V u)
        {
            hp = hn::Mul (hn::Sub (hn::Sub (u, hn::Mul (kj, section.s1)), section.s2), hj);
            bp = hn::Add (hn::Mul (hp, gj), section.s1);
            section.s1 = hn::Add (hn::Mul (twoG, hp), section.s1);
            lp = hn::Add (hn::Mul (bp, gj), section.s2);
            section.s2 = hn::Add (hn::Mul (twoG, bp), section.s2);
        };

        step (hn::Mul (hn::Add (x, section.previous), half));
        step (x);
        section.previous = x;

        const auto lpf = hn::DemoteTo (df, lp);
        const auto hpf = hn::DemoteTo (df, hp);
        const auto bpf = hn::DemoteTo (df, bp);
        const auto first = hn::IfThenElse (section.lowHigh, lpf, hn::IfThenElse (section.highBand, hpf, bpf));
        const auto second = hn::IfThenElse (section.lowHigh, hpf, hn::IfThenElse (section.highBand, bpf, lpf));
        return hn::Add (hn::Mul (section.firstWeight, first), hn::Mul (section.secondWeight, second));
    };

    const auto coefficientsAt = [&] (int j, int b)
    {
        const auto gj = hn::LoadU (dd, g + at (j, b));
        return std::array { gj, hn::LoadU (dd, k + at (j, b)), hn::LoadU (dd, h + at (j, b)), hn::Mul (two, gj) };
    };

    if (! runSecond)
    {
        for (int j = 0; j < numSamples; ++j)
        {
            for (int b = 0; b < K; ++b)
            {
                const auto [gj, kj, hj, twoG] = coefficientsAt (j, b);
                hn::StoreU (tick (sections[0][b], hn::LoadU (df, io + at (j, b)), gj, kj, hj, twoG), df, io + at (j, b));
            }
        }
    }
    else
    {
        // The second section works one sample behind the first: at step t
        // the first filters sample t and the second what the first gave for
        // sample t − 1, so their chains of dependent steps overlap. Each
        // still filters its samples in order with that sample's coefficients.
        VF firstOut[K];

        for (int b = 0; b < K; ++b)
            firstOut[b] = hn::Zero (df);

        for (int t = 0; t <= numSamples; ++t)
        {
            for (int b = 0; b < K; ++b)
            {
                if (t > 0)
                {
                    const auto [gj, kj, hj, twoG] = coefficientsAt (t - 1, b);
                    const auto y = firstOut[b];
                    hn::StoreU (hn::IfThenElse (useSecond[b], tick (sections[1][b], y, gj, kj, hj, twoG), y), df, io + at (t - 1, b));
                }

                if (t < numSamples)
                {
                    const auto [gj, kj, hj, twoG] = coefficientsAt (t, b);
                    firstOut[b] = tick (sections[0][b], hn::LoadU (df, io + at (t, b)), gj, kj, hj, twoG);
                }
            }
        }
    }

    for (int s = 0; s < (runSecond ? 2 : 1); ++s)
    {
        for (int b = 0; b < K; ++b)
        {
            const auto& section = sections[s][b];
            hn::StoreU (section.s1, dd, state + at (s * filterBStateSize + 0, b));
            hn::StoreU (section.s2, dd, state + at (s * filterBStateSize + 1, b));
            hn::StoreU (section.previous, dd, state + at (s * filterBStateSize + 2, b));
        }
    }
}

void RunFilterB (float* io, double* state, const double* g, const double* k, const double* h,
                 const float* mix, const float* fourPoles, bool runSecond, int numLanes, int numSamples)
{
    const auto run = [&] (auto dd, auto lanesPerGroup)
    {
        constexpr int blocks = decltype (lanesPerGroup)::value / (int) hn::MaxLanes (decltype (dd)());
        filterBGroup<blocks> (dd, io, state, g, k, h, mix, fourPoles, runSecond, numLanes, numSamples);
    };

    if (numLanes == 1)
        run (hn::CappedTag<double, 1>(), std::integral_constant<int, 1>());
    else if (numLanes == 4)
        run (hn::CappedTag<double, 4>(), std::integral_constant<int, 4>());
    else
        run (hn::CappedTag<double, 8>(), std::integral_constant<int, 8>());
}

//==============================================================================
constexpr int filterBMaxRun = 32;

void FilterBCoefficients (const float* f, float resonance, int sampleRate, double* g, double* k, double* h, int n)
{
    const hn::ScalableTag<double> dd;
    const hn::Rebind<float, decltype (dd)> df;
    constexpr size_t padding = 16; // room for a last vector past n
    const auto width = (int) hn::Lanes (dd);

    HWY_ALIGN float controls[filterBMaxRun + padding] = {};
    HWY_ALIGN double gs[filterBMaxRun + padding];
    HWY_ALIGN double ks[filterBMaxRun + padding];
    HWY_ALIGN double hs[filterBMaxRun + padding];

    n = n < filterBMaxRun ? n : filterBMaxRun;

    for (int j = 0; j < n; ++j)
        controls[j] = f[j];

    const auto r = hn::Set (df, resonance);
    const auto rate2 = hn::Set (dd, 2.0 * (double) sampleRate);
    const auto one = hn::Set (dd, 1.0);

    for (int j = 0; j < n; j += width)
    {
        const auto fv = hn::Load (df, controls + j);

        auto Q = hn::Mul (hn::Mul (hn::Mul (r, r), r), hn::Add (hn::Mul (hn::Set (df, 0.7f), fv), hn::Set (df, 0.3f)));
        Q = hn::Add (hn::Mul (Q, hn::Set (df, 21.549999237060547f)), hn::Set (df, 0.44999998807907104f));

        const auto fd = hn::PromoteTo (dd, fv);
        const auto cutoff = hn::Add (hn::Mul (hn::Mul (fd, fd), hn::Set (dd, 21960.0)), hn::Set (dd, 40.0));
        const auto x = hn::Div (hn::Mul (hn::Set (dd, 3.141592653589793), cutoff), rate2);
        const auto gv = hn::Div (hn::Sin (dd, x), hn::Cos (dd, x));
        const auto kv = hn::Add (hn::Div (one, hn::PromoteTo (dd, Q)), gv);
        const auto hv = hn::Div (one, hn::Add (hn::Mul (kv, gv), one));

        hn::Store (gv, dd, gs + j);
        hn::Store (kv, dd, ks + j);
        hn::Store (hv, dd, hs + j);
    }

    for (int j = 0; j < n; ++j)
    {
        g[j] = gs[j];
        k[j] = ks[j];
        h[j] = hs[j];
    }
}

//==============================================================================
constexpr int pitchMaxRun = 32;
constexpr size_t pitchPadding = 16; // room for a last vector past n

/** The table level of each lane's frequency: the float operations of one
    frequency's level, in the same order. */
template <class DF>
HWY_INLINE hn::Vec<hn::Rebind<int32_t, DF>> levelsOf (DF df, hn::Vec<DF> hz, int maxLevel)
{
    const hn::Rebind<int32_t, DF> di;
    const auto q = hn::Div (hz, hn::Set (df, 27.5f));
    const auto bits = hn::BitCast (di, q);
    const auto exponent = hn::And (hn::ShiftRight<23> (bits), hn::Set (di, 0xff));
    const auto m = hn::BitCast (df, hn::Or (hn::And (bits, hn::Set (di, 0x007fffff)), hn::Set (di, 0x3f800000)));

    const auto curve = hn::Sub (hn::Mul (hn::Sub (hn::Set (df, 2.0f), hn::Mul (m, hn::Set (df, 0.33333334f))), m),
                                hn::Set (df, 0.6666667f));
    auto level = hn::Mul (hn::Set (df, 2.0f), hn::Add (curve, hn::ConvertTo (df, hn::Sub (exponent, hn::Set (di, 128)))));

    // Below 0: 0; otherwise the smaller of level and the top (a level that
    // is not a number counts as the top).
    const auto zero = hn::Zero (df);
    const auto top = hn::Set (df, (float) maxLevel);
    level = hn::IfThenElse (hn::Lt (level, zero), zero, hn::IfThenElse (hn::Lt (level, top), level, top));

    // Half away from zero, for a level that is never negative.
    const auto whole = hn::ConvertTo (di, level);
    const auto up = hn::Ge (hn::Sub (level, hn::ConvertTo (df, whole)), hn::Set (df, 0.5f));
    return hn::Add (whole, hn::IfThenElseZero (hn::RebindMask (di, up), hn::Set (di, 1)));
}

void OscillatorPitch (const float* semitones, float a4, int maxLevel, float* hz, int* level, int n)
{
    const hn::ScalableTag<double> dd;
    const hn::Rebind<float, decltype (dd)> df;
    const hn::Rebind<int32_t, decltype (dd)> di;
    const auto width = (int) hn::Lanes (dd);

    HWY_ALIGN float in[pitchMaxRun + pitchPadding] = {};
    HWY_ALIGN float exponents[pitchMaxRun + pitchPadding];
    HWY_ALIGN float out[pitchMaxRun + pitchPadding];
    HWY_ALIGN int32_t levels[pitchMaxRun + pitchPadding];

    n = n < pitchMaxRun ? n : pitchMaxRun;

    for (int j = 0; j < n; ++j)
        in[j] = semitones[j];

    const auto one = hn::Set (df, 1.0f);
    const auto frequency = hn::Set (df, a4);
    bool outOfRange = false;

    for (int j = 0; j < n; j += width)
    {
        const auto x = hn::Div (hn::Sub (hn::Load (df, in + j), hn::Set (df, 69.0f)), hn::Set (df, 12.0f));
        hn::Store (x, df, exponents + j);
        outOfRange = outOfRange || ! hn::AllTrue (df, hn::And (hn::Gt (x, hn::Set (df, -31.0f)), hn::Lt (x, hn::Set (df, 31.0f))));

        // 2 to the whole part (its reciprocal at or below 0), built from the
        // exponent bits: exact, as the shifted integer is.
        const auto whole = hn::ConvertTo (di, x);
        const auto shift = hn::IfThenElse (hn::Lt (whole, hn::Zero (di)), hn::Neg (whole), whole);
        const auto bound = hn::Min (shift, hn::Set (di, 31)); // lanes beyond the range are replaced below
        const auto twoToShift = hn::BitCast (df, hn::ShiftLeft<23> (hn::Add (bound, hn::Set (di, 127))));
        const auto power = hn::IfThenElse (hn::Gt (x, hn::Zero (df)), twoToShift, hn::Div (one, twoToShift));
        const auto fraction = hn::Sub (x, hn::ConvertTo (df, whole));
        const auto t = hn::DemoteTo (df, hn::Mul (hn::PromoteTo (dd, fraction), hn::Set (dd, 0.6931471805599453)));

        auto a = hn::Add (hn::Mul (hn::Set (df, 0.2f), t), one);
        a = hn::Add (hn::Mul (a, hn::Mul (hn::Set (df, 0.25f), t)), one);
        a = hn::Add (hn::Mul (a, hn::Mul (hn::Set (df, 0.333f), t)), one);
        a = hn::Add (hn::Mul (a, hn::Mul (hn::Set (df, 0.5f), t)), one);
        a = hn::Add (hn::Mul (a, t), one);

        hn::Store (hn::Mul (frequency, hn::Mul (a, power)), df, out + j);
    }

    if (outOfRange)
        for (int j = 0; j < n; ++j)
            if (! (exponents[j] > -31.0f && exponents[j] < 31.0f))
                out[j] = a4 * fastExp2 (exponents[j]);

    for (int j = 0; j < n; j += width)
        hn::Store (levelsOf (df, hn::Load (df, out + j), maxLevel), di, levels + j);

    for (int j = 0; j < n; ++j)
    {
        hz[j] = out[j];
        level[j] = levels[j];
    }
}

void CatmullRom (const float* y0, const float* y1, const float* y2, const float* y3, const float* t, float* out, int n)
{
    const hn::ScalableTag<double> dd;
    const hn::Rebind<float, decltype (dd)> df;
    const auto width = (int) hn::Lanes (df);
    const auto half = hn::Set (dd, 0.5);

    // Half of a float difference in double precision, rounded back.
    const auto halved = [&] (hn::Vec<decltype (df)> v) { return hn::DemoteTo (df, hn::Mul (half, hn::PromoteTo (dd, v))); };

    n = n < pitchMaxRun ? n : pitchMaxRun;

    for (int j = 0; j < n; j += width)
    {
        const auto a = hn::LoadU (df, y0 + j);
        const auto b = hn::LoadU (df, y1 + j);
        const auto c = hn::LoadU (df, y2 + j);
        const auto e = hn::LoadU (df, y3 + j);
        const auto x = hn::LoadU (df, t + j);

        const auto c1 = halved (hn::Sub (c, a));
        const auto d = hn::Sub (b, c);
        const auto c3 = hn::Add (halved (hn::Sub (e, b)), hn::Add (hn::Add (d, c1), d));
        const auto w = hn::Add (hn::Add (c3, d), c1);
        const auto y = hn::Add (hn::Mul (hn::Add (hn::Mul (hn::Sub (hn::Mul (x, c3), w), x), c1), x), b);
        hn::StoreU (y, df, out + j);
    }
}

void FrameReads (const float* frame, int mask, const float* phases, float* out, int n)
{
    const hn::ScalableTag<double> dd;
    const hn::Rebind<float, decltype (dd)> df;
    const hn::Rebind<int32_t, decltype (dd)> di;
    const auto width = (int) hn::Lanes (df);
    const auto indexMask = hn::Set (di, mask);

    HWY_ALIGN float y0[pitchMaxRun + pitchPadding], y1[pitchMaxRun + pitchPadding], y2[pitchMaxRun + pitchPadding],
        y3[pitchMaxRun + pitchPadding], t[pitchMaxRun + pitchPadding];

    n = n < pitchMaxRun ? n : pitchMaxRun;

    // The four points and the fraction, as the oscillator's read takes them
    // (phases are never negative, so conversion truncates as a cast does).
    for (int j = 0; j < n; j += width)
    {
        const auto phase = hn::LoadU (df, phases + j);
        const auto at = [&] (float offset)
        {
            const auto index = hn::And (hn::ConvertTo (di, hn::Add (phase, hn::Set (df, offset))), indexMask);
            return hn::GatherIndex (df, frame, index);
        };

        hn::Store (hn::ConvertTo (df, hn::ConvertTo (di, phase)), df, t + j);
        hn::Store (hn::Sub (phase, hn::Load (df, t + j)), df, t + j);
        hn::Store (hn::GatherIndex (df, frame, hn::And (hn::ConvertTo (di, phase), indexMask)), df, y0 + j);
        hn::Store (at (1.0f), df, y1 + j);
        hn::Store (at (2.0f), df, y2 + j);
        hn::Store (at (3.0f), df, y3 + j);
    }

    CatmullRom (y0, y1, y2, y3, t, out, n);
}

} // namespace plugin::dsp::lanes::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plugin::dsp::lanes
{
HWY_EXPORT (MaxLaneCount);
HWY_EXPORT (WideLaneCount);
HWY_EXPORT (RunGainStage);
HWY_EXPORT (RunFilterA);
HWY_EXPORT (RunFilterB);
HWY_EXPORT (FilterBCoefficients);
HWY_EXPORT (OscillatorPitch);
HWY_EXPORT (CatmullRom);
HWY_EXPORT (FrameReads);

int maxLaneCount() noexcept
{
    static const int count = HWY_DYNAMIC_DISPATCH (MaxLaneCount)();
    return count;
}

int wideLaneCount() noexcept
{
    static const int count = HWY_DYNAMIC_DISPATCH (WideLaneCount)();
    return count;
}

void runGainStage (float* io, float* state, const float* coefficients, int numLanes, int numSamples) noexcept
{
    HWY_DYNAMIC_DISPATCH (RunGainStage) (io, state, coefficients, numLanes, numSamples);
}

void runFilterA (float* io, float* bands, const float* on, int numLanes, int numSamples) noexcept
{
    HWY_DYNAMIC_DISPATCH (RunFilterA) (io, bands, on, numLanes, numSamples);
}

void runFilterB (float* io, double* state, const double* g, const double* k, const double* h,
                 const float* mix, const float* fourPoles, bool runSecond, int numLanes, int numSamples) noexcept
{
    HWY_DYNAMIC_DISPATCH (RunFilterB) (io, state, g, k, h, mix, fourPoles, runSecond, numLanes, numSamples);
}

void filterBCoefficients (const float* f, float resonance, int sampleRate,
                          double* g, double* k, double* h, int n) noexcept
{
    HWY_DYNAMIC_DISPATCH (FilterBCoefficients) (f, resonance, sampleRate, g, k, h, n);
}

void oscillatorPitch (const float* semitones, float a4, int maxLevel, float* hz, int* level, int n) noexcept
{
    HWY_DYNAMIC_DISPATCH (OscillatorPitch) (semitones, a4, maxLevel, hz, level, n);
}

void catmullRom (const float* y0, const float* y1, const float* y2, const float* y3, const float* t, float* out, int n) noexcept
{
    HWY_DYNAMIC_DISPATCH (CatmullRom) (y0, y1, y2, y3, t, out, n);
}

void frameReads (const float* frame, int mask, const float* phases, float* out, int n) noexcept
{
    HWY_DYNAMIC_DISPATCH (FrameReads) (frame, mask, phases, out, n);
}
} // namespace plugin::dsp::lanes
#endif
