// Compiled once per vector target: the vector library includes this file
// again for each one (see foreach_target.h).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/LaneKernels.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include <hwy/contrib/math/math-inl.h>

#include <type_traits>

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

//==============================================================================
/** Runs block (d, base) over a group of numLanes (1, 4 or 8) in vectors of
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

template <class D>
void gainStageBlock (D d, float* io, float* state, const float* coefficients, int numLanes, int base, int numSamples)
{
    using V = hn::Vec<D>;
    constexpr int numSections = 4;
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

    for (int j = 0; j < numSamples; ++j)
    {
        // Zero-stuffing spreads the energy over four samples, hence the factor 4.
        const auto stuffed = hn::Mul (four, hn::LoadU (d, io + at (j)));

        for (int phase = 0; phase < 4; ++phase)
        {
            auto x = phase == 0 ? stuffed : zero;

            for (int s = 0; s < numSections; ++s)
                x = cascadeSection (x, low[0][s], band[0][s], fUp);

            x = saturate (d, x, true);

            for (int s = 0; s < numSections; ++s)
                x = cascadeSection (x, low[1][s], band[1][s], fDown);

            if (phase == 0)
                hn::StoreU (x, d, io + at (j));
        }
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

void RunGainStage (float* io, float* state, const float* coefficients, int numLanes, int numSamples)
{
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

    for (int j = 0; j < numSamples; ++j)
    {
        const auto input = hn::LoadU (d, io + at (j));
        auto x = input;

        for (auto& band : b)
        {
            // On, the bands run in series; off, each follows the input.
            x = hn::IfThenElse (isOn, x, input);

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

            x = out;
        }

        hn::StoreU (hn::IfThenElse (isOn, x, input), d, io + at (j));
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

void RunFilterA (float* io, float* bands, const float* on, int numLanes, int numSamples)
{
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

    for (int j = 0; j < numSamples; ++j)
    {
        for (int b = 0; b < K; ++b)
        {
            const auto gj = hn::LoadU (dd, g + at (j, b));
            const auto kj = hn::LoadU (dd, k + at (j, b));
            const auto hj = hn::LoadU (dd, h + at (j, b));
            const auto twoG = hn::Mul (two, gj);
            auto y = tick (sections[0][b], hn::LoadU (df, io + at (j, b)), gj, kj, hj, twoG);

            if (runSecond)
                y = hn::IfThenElse (useSecond[b], tick (sections[1][b], y, gj, kj, hj, twoG), y);

            hn::StoreU (y, df, io + at (j, b));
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

void TableLevels (const float* hz, int maxLevel, int* level, int n)
{
    const hn::ScalableTag<float> df;
    const hn::Rebind<int32_t, decltype (df)> di;
    const auto width = (int) hn::Lanes (df);

    HWY_ALIGN float in[pitchMaxRun + pitchPadding] = {};
    HWY_ALIGN int32_t levels[pitchMaxRun + pitchPadding];

    n = n < pitchMaxRun ? n : pitchMaxRun;

    for (int j = 0; j < n; ++j)
        in[j] = hz[j];

    for (int j = 0; j < n; j += width)
        hn::Store (levelsOf (df, hn::Load (df, in + j), maxLevel), di, levels + j);

    for (int j = 0; j < n; ++j)
        level[j] = levels[j];
}
} // namespace plugin::dsp::lanes::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plugin::dsp::lanes
{
HWY_EXPORT (MaxLaneCount);
HWY_EXPORT (RunGainStage);
HWY_EXPORT (RunFilterA);
HWY_EXPORT (RunFilterB);
HWY_EXPORT (FilterBCoefficients);
HWY_EXPORT (OscillatorPitch);
HWY_EXPORT (TableLevels);

int maxLaneCount() noexcept
{
    static const int count = HWY_DYNAMIC_DISPATCH (MaxLaneCount)();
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

void tableLevels (const float* hz, int maxLevel, int* level, int n) noexcept
{
    HWY_DYNAMIC_DISPATCH (TableLevels) (hz, maxLevel, level, n);
}
} // namespace plugin::dsp::lanes
#endif
