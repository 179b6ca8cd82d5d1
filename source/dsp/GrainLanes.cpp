// Compiled once per vector target: the vector library includes this file
// again for each one (see foreach_target.h).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/GrainLanes.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include <cmath>
#include <cstdint>

#include "dsp/GrainLanes.h"

HWY_BEFORE_NAMESPACE();
namespace plugin::dsp::grainLanes::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

/** The constants of one sample's pass, as the grain loop computes them. */
struct Pass
{
    float sizeF;
    float writePosition;
    float fadeLengthF;
    float farEdge;
    float fadeScale;
    float step;
    std::int32_t size;
};

#if HWY_TARGET != HWY_SCALAR
/** Lanes 4b .. 4b + 3 of the result: the four points from recording + at[4b + k] - 1 on. */
template <class D>
HWY_INLINE hn::Vec<D> pointRows (D d, const float* recording, const std::int32_t* at, int k)
{
    if constexpr (hn::MaxLanes (d) == 4)
    {
        return hn::LoadU (d, recording + at[k] - 1);
    }
    else
    {
        const hn::Half<D> half;
        constexpr auto halfBlocks = (int) hn::MaxLanes (half) / 4;
        return hn::Combine (d, pointRows (half, recording, at + 4 * halfBlocks, k), pointRows (half, recording, at, k));
    }
}

/** The four points around each lane's read position n, loaded four in a row
    per grain from the recording and its guards and turned into one vector
    per point: the same values the wrapped reads by index give. False, with
    nothing read, where that cannot be done (fewer than four lanes, or a
    position outside 0 .. size). */
#endif

template <class D>
HWY_INLINE bool readRows (D d, const Grains& grains, const Pass& pass, hn::Vec<hn::RebindToSigned<D>> n,
                          hn::Vec<D>& xm, hn::Vec<D>& x0, hn::Vec<D>& x1, hn::Vec<D>& x2)
{
#if HWY_TARGET == HWY_SCALAR
    (void) d, (void) grains, (void) pass, (void) n, (void) xm, (void) x0, (void) x1, (void) x2;
    return false;
#else
    if constexpr (hn::MaxLanes (d) < 4 || hn::MaxLanes (d) % 4 != 0)
    {
        return false;
    }
    else
    {
        const hn::RebindToSigned<D> di;

        const auto inside = hn::And (hn::Gt (n, hn::Set (di, -1)), hn::Lt (n, hn::Set (di, pass.size + 1)));

        if (grains.pointByPoint || ! hn::AllTrue (di, inside))
            return false;

        HWY_ALIGN std::int32_t at[hn::MaxLanes (di)];
        hn::Store (n, di, at);

        const auto* recording = grains.recording;
        const auto r0 = pointRows (d, recording, at, 0);
        const auto r1 = pointRows (d, recording, at, 1);
        const auto r2 = pointRows (d, recording, at, 2);
        const auto r3 = pointRows (d, recording, at, 3);

        // A 4 x 4 transpose in each block of four lanes.
        const hn::Repartition<std::uint64_t, D> d64;
        const auto a = hn::BitCast (d64, hn::InterleaveLower (d, r0, r1));
        const auto b = hn::BitCast (d64, hn::InterleaveLower (d, r2, r3));
        const auto c = hn::BitCast (d64, hn::InterleaveUpper (d, r0, r1));
        const auto e = hn::BitCast (d64, hn::InterleaveUpper (d, r2, r3));

        xm = hn::BitCast (d, hn::InterleaveLower (d64, a, b));
        x0 = hn::BitCast (d, hn::InterleaveUpper (d64, a, b));
        x1 = hn::BitCast (d, hn::InterleaveLower (d64, c, e));
        x2 = hn::BitCast (d, hn::InterleaveUpper (d64, c, e));
        return true;
    }
#endif
}

/** Grains first .. first + Lanes (d) - 1 for one sample: their terms into
    terms[], their phases one step on. */
template <class D>
HWY_INLINE void grainBlock (D d, const Grains& grains, const Pass& pass, int first, float* terms)
{
    const hn::RebindToSigned<D> di;
    using V = hn::Vec<D>;

    const auto sizeF = hn::Set (d, pass.sizeF);
    const auto zero = hn::Zero (d);
    const auto half = hn::Set (d, 0.5f);
    const auto two = hn::Set (d, 2.0f);

    const V phase = hn::LoadU (d, grains.phase + first);
    auto position = hn::Add (phase, hn::LoadU (d, grains.offset + first));
    position = hn::IfThenElse (hn::Gt (position, sizeF), hn::Sub (position, sizeF), position);

    // Silence the grain while the write position passes its read position.
    auto distance = hn::Sub (hn::Set (d, pass.writePosition), position);
    distance = hn::IfThenElse (hn::Lt (distance, zero), hn::Add (distance, sizeF), distance);

    const auto fadeScale = hn::Set (d, pass.fadeScale);
    const auto edge = hn::IfThenElse (hn::Lt (distance, hn::Set (d, pass.fadeLengthF)),
                                      hn::Mul (distance, fadeScale),
                                      hn::IfThenElse (hn::Gt (distance, hn::Set (d, pass.farEdge)),
                                                      hn::Mul (hn::Sub (sizeF, distance), fadeScale),
                                                      hn::Set (d, 1.0f)));

    const auto n = hn::ConvertTo (di, position);
    const auto t = hn::Sub (position, hn::ConvertTo (d, n));

    V xm, x0, x1, x2;

    if (! readRows (d, grains, pass, n, xm, x0, x1, x2))
    {
        // The four points around the read position, wrapped into the
        // recording (and kept inside it whatever the phase).
        const auto size = hn::Set (di, pass.size);
        const auto read = [&] (int offset)
        {
            auto index = hn::Add (n, hn::Set (di, offset));
            index = hn::IfThenElse (hn::Lt (index, hn::Zero (di)), hn::Add (index, size),
                                    hn::IfThenElse (hn::Lt (index, size), index, hn::Sub (index, size)));
            index = hn::Min (hn::Max (index, hn::Zero (di)), hn::Set (di, pass.size - 1));
            return hn::GatherIndex (d, grains.recording, index);
        };

        xm = read (-1);
        x0 = read (0);
        x1 = read (1);
        x2 = read (2);
    }

    const auto c1 = hn::Mul (half, hn::Sub (x1, xm));
    const auto c2 = hn::Sub (hn::Add (hn::Sub (xm, hn::Mul (hn::Set (d, 2.5f), x0)), hn::Mul (two, x1)),
                             hn::Mul (half, x2));
    const auto c3 = hn::Add (hn::Mul (half, hn::Sub (x2, xm)), hn::Mul (hn::Set (d, 1.5f), hn::Sub (x0, x1)));
    const auto v = hn::Add (hn::Mul (hn::Add (hn::Mul (hn::Add (hn::Mul (c3, t), c2), t), c1), t), x0);

    const auto r = hn::Mul (phase, hn::LoadU (d, grains.inverseLength + first));
    const auto window = hn::IfThenElse (hn::Lt (r, half), hn::Mul (two, r), hn::Sub (two, hn::Mul (two, r)));

    hn::StoreU (hn::Mul (hn::Mul (v, edge), window), d, terms + first);

    // One step on, as nextPhase takes it; a lane it would fold (a phase left
    // beyond a shortened grain) is taken by nextPhase itself.
    const auto length = hn::LoadU (d, grains.grainLength + first);
    const auto q = hn::Add (phase, hn::Set (d, pass.step));
    const auto next = hn::IfThenElse (hn::Ge (q, length), hn::Sub (q, length),
                                      hn::IfThenElse (hn::Lt (q, zero), hn::Add (q, length), q));

    if (hn::AllTrue (d, hn::And (hn::Ge (next, zero), hn::Lt (next, length))))
    {
        hn::StoreU (next, d, grains.phase + first);
        return;
    }

    for (int g = first; g < first + (int) hn::Lanes (d); ++g)
        grains.phase[g] = nextPhase (grains.phase[g], pass.step, grains.grainLength[g]);
}

void Run (const Grains& grains, const float* input, float feedback, float step, float* output, int start,
          int length)
{
    const hn::ScalableTag<float> d;
    const hn::CappedTag<float, 8> eight;
    const hn::CappedTag<float, 4> four;
    const hn::CappedTag<float, 1> one;
    const auto width = (int) hn::Lanes (d);
    const auto eightWidth = (int) hn::Lanes (eight);
    const auto fourWidth = (int) hn::Lanes (four);

    // Samples are taken a few at a time: each one's grains in turn, then the
    // sums, each in grain order but several samples side by side, so that
    // one sample's chain of additions does not wait on the last.
    constexpr int batch = 8;
    HWY_ALIGN float terms[batch * 64];

    Pass pass {};
    pass.sizeF = (float) grains.size;
    pass.fadeLengthF = (float) grains.fadeLength;
    pass.farEdge = pass.sizeF - (float) grains.fadeLength;
    pass.fadeScale = grains.fadeScale;
    pass.step = step;
    pass.size = grains.size;

    auto* data = grains.recording;
    auto& writeIndex = *grains.writeIndex;
    const auto numGrains = grains.numGrains < 64 ? grains.numGrains : 64;
    const auto end = start + length;

    for (int first = start; first < end; first += batch)
    {
        const auto count = end - first < batch ? end - first : batch;

        for (int s = 0; s < count; ++s)
        {
            const auto i = first + s;
            const auto recorded = feedback * data[writeIndex] + input[i];
            data[writeIndex] = recorded;

            if (writeIndex < guardAfter)
                data[grains.size + writeIndex] = recorded;
            else if (writeIndex == grains.size - 1)
                data[-1] = recorded;

            if (++writeIndex >= grains.size)
                writeIndex = 0;

            pass.writePosition = (float) writeIndex;
            auto* sampleTerms = terms + s * 64;

            int g = 0;

            for (; g + width <= numGrains; g += width)
                grainBlock (d, grains, pass, g, sampleTerms);

            // What is left goes in narrower vectors before single grains: a
            // few grains on a wide target would otherwise run one by one.
            for (; g + eightWidth <= numGrains; g += eightWidth)
                grainBlock (eight, grains, pass, g, sampleTerms);

            for (; g + fourWidth <= numGrains; g += fourWidth)
                grainBlock (four, grains, pass, g, sampleTerms);

            for (; g < numGrains; ++g)
                grainBlock (one, grains, pass, g, sampleTerms);
        }

        float sums[batch] = {};

        for (int g = 0; g < numGrains; ++g)
            for (int s = 0; s < count; ++s)
                sums[s] += terms[s * 64 + g];

        for (int s = 0; s < count; ++s)
            output[first + s] = sums[s];
    }
}
} // namespace plugin::dsp::grainLanes::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace plugin::dsp::grainLanes
{
HWY_EXPORT (Run);

void run (const Grains& grains, const float* input, float feedback, float step, float* output, int start,
          int length) noexcept
{
    HWY_DYNAMIC_DISPATCH (Run) (grains, input, feedback, step, output, start, length);
}
} // namespace plugin::dsp::grainLanes
#endif
