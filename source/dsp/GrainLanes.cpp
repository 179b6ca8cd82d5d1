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

/** What every grain of one batch of samples shares. */
struct Batch
{
    float sizeF;
    float fadeLengthF;
    float farEdge;
    float fadeScale;
    std::int32_t size;
    /** Samples in the batch, at most the lanes and the recording's size. */
    int count;
    /** Where the batch's first sample was recorded; its sample s went to
        firstWrite + s (wrapped). */
    std::int32_t firstWrite;
    /** before[s]: what the recording held at firstWrite + s before the batch. */
    const float* before;
};

/** The four points around read position n, wrapped into the recording
    (and kept inside it whatever the phase), by index. */
inline std::int32_t wrappedIndex (std::int32_t n, int offset, std::int32_t size) noexcept
{
    auto index = n + offset;
    index = index < 0 ? index + size : (index < size ? index : index - size);
    return index < 0 ? 0 : (index > size - 1 ? size - 1 : index);
}

/** One grain's windowed cubic read at the phases and write positions in
    the lanes; readPoints (n, xm, x0, x1, x2) fetches the four points around
    each lane's read position n. distance gets each lane's distance from the
    write position back to the read position. */
template <class D, class ReadPoints>
HWY_INLINE hn::Vec<D> grainTerms (D d, const Batch& batch, hn::Vec<D> phase, hn::Vec<D> writePosition, float offset,
                                  float inverseLength, hn::Vec<D>& distance, ReadPoints&& readPoints)
{
    const hn::RebindToSigned<D> di;
    using V = hn::Vec<D>;

    const auto sizeF = hn::Set (d, batch.sizeF);
    const auto zero = hn::Zero (d);
    const auto half = hn::Set (d, 0.5f);
    const auto two = hn::Set (d, 2.0f);

    auto position = hn::Add (phase, hn::Set (d, offset));
    position = hn::IfThenElse (hn::Gt (position, sizeF), hn::Sub (position, sizeF), position);

    // Silence the grain while the write position passes its read position.
    distance = hn::Sub (writePosition, position);
    distance = hn::IfThenElse (hn::Lt (distance, zero), hn::Add (distance, sizeF), distance);

    const auto fadeScale = hn::Set (d, batch.fadeScale);
    const auto edge = hn::IfThenElse (hn::Lt (distance, hn::Set (d, batch.fadeLengthF)),
                                      hn::Mul (distance, fadeScale),
                                      hn::IfThenElse (hn::Gt (distance, hn::Set (d, batch.farEdge)),
                                                      hn::Mul (hn::Sub (sizeF, distance), fadeScale),
                                                      hn::Set (d, 1.0f)));

    const auto n = hn::ConvertTo (di, position);
    const auto t = hn::Sub (position, hn::ConvertTo (d, n));

    V xm, x0, x1, x2;
    readPoints (n, xm, x0, x1, x2);

    const auto c1 = hn::Mul (half, hn::Sub (x1, xm));
    const auto c2 = hn::Sub (hn::Add (hn::Sub (xm, hn::Mul (hn::Set (d, 2.5f), x0)), hn::Mul (two, x1)),
                             hn::Mul (half, x2));
    const auto c3 = hn::Add (hn::Mul (half, hn::Sub (x2, xm)), hn::Mul (hn::Set (d, 1.5f), hn::Sub (x0, x1)));
    const auto v = hn::Add (hn::Mul (hn::Add (hn::Mul (hn::Add (hn::Mul (c3, t), c2), t), c1), t), x0);

    const auto r = hn::Mul (phase, hn::Set (d, inverseLength));
    const auto window = hn::IfThenElse (hn::Lt (r, half), hn::Mul (two, r), hn::Sub (two, hn::Mul (two, r)));

    return hn::Mul (hn::Mul (v, edge), window);
}

/** The points by index, one lane at a time. */
template <class D>
HWY_INLINE void gatherPoints (D d, const float* recording, std::int32_t size, hn::Vec<hn::RebindToSigned<D>> n,
                              hn::Vec<D>& xm, hn::Vec<D>& x0, hn::Vec<D>& x1, hn::Vec<D>& x2)
{
    const hn::RebindToSigned<D> di;
    const auto sizeV = hn::Set (di, size);
    const auto read = [&] (int offset)
    {
        auto index = hn::Add (n, hn::Set (di, offset));
        index = hn::IfThenElse (hn::Lt (index, hn::Zero (di)), hn::Add (index, sizeV),
                                hn::IfThenElse (hn::Lt (index, sizeV), index, hn::Sub (index, sizeV)));
        index = hn::Min (hn::Max (index, hn::Zero (di)), hn::Set (di, size - 1));
        return hn::GatherIndex (d, recording, index);
    };

    xm = read (-1);
    x0 = read (0);
    x1 = read (1);
    x2 = read (2);
}

/** Grain g for sample s of the batch alone, its points as the recording
    held them right after that sample was recorded: the batch's later
    samples are taken back out. */
HWY_INLINE float termAtSample (const Grains& grains, const Batch& batch, float phase, float writePosition, int g,
                               int s)
{
    const hn::CappedTag<float, 1> d;

    const auto pointAt = [&] (std::int32_t n, int offset)
    {
        const auto index = wrappedIndex (n, offset, batch.size);
        auto written = index - batch.firstWrite;
        written = written < 0 ? written + batch.size : written;
        return written > s && written < batch.count ? batch.before[written] : grains.recording[index];
    };

    hn::Vec<decltype (d)> distance;
    const auto term = grainTerms (d, batch, hn::Set (d, phase), hn::Set (d, writePosition), grains.offset[g],
                                  grains.inverseLength[g], distance,
                                  [&] (auto n, auto& xm, auto& x0, auto& x1, auto& x2)
                                  {
                                      const auto at = hn::GetLane (n);
                                      xm = hn::Set (d, pointAt (at, -1));
                                      x0 = hn::Set (d, pointAt (at, 0));
                                      x1 = hn::Set (d, pointAt (at, 1));
                                      x2 = hn::Set (d, pointAt (at, 2));
                                  });
    return hn::GetLane (term);
}

void Run (const Grains& grains, const float* input, float feedback, float step, float* output, int start,
          int length)
{
    const hn::CappedTag<float, 16> d;
    const hn::RebindToSigned<decltype (d)> di;
    using V = hn::Vec<decltype (d)>;
    constexpr int maxWidth = 16;
    const auto width = (int) hn::Lanes (d);

    HWY_ALIGN float terms[64 * maxWidth];
    HWY_ALIGN float writePositions[maxWidth];
    HWY_ALIGN float phases[maxWidth];
    HWY_ALIGN float before[maxWidth];

    auto* data = grains.recording;
    auto& writeIndex = *grains.writeIndex;
    const auto numGrains = grains.numGrains < 64 ? grains.numGrains : 64;
    const auto end = start + length;
    const auto size = grains.size;

    Batch batch {};
    batch.sizeF = (float) size;
    batch.fadeLengthF = (float) grains.fadeLength;
    batch.farEdge = batch.sizeF - (float) grains.fadeLength;
    batch.fadeScale = grains.fadeScale;
    batch.size = size;
    batch.before = before;

    // Sample s of the batch reads a point the batch records later only when
    // the grain's read position lies from 2 samples behind the write
    // position to the batch's width ahead of it: a distance outside that is
    // safe.
    const auto nearest = hn::Set (d, 4.0f);
    const auto farthest = hn::Set (d, batch.sizeF - (float) width - 4.0f);
    const auto lanes = hn::Iota (d, 0.0f);
    const auto laneSteps = hn::Mul (lanes, hn::Set (d, step));
    const auto laneIndexSteps = step > 0.0f ? hn::Iota (di, 0) : hn::Sub (hn::Zero (di), hn::Iota (di, 0));
    const auto indexStep = step > 0.0f ? 1 : -1;
    const auto maxCount = width < size ? width : size;

    // Rows of consecutive points, one per lane, where the lanes read the
    // consecutive positions a steady phase reads and all lie inside the
    // recording and its guards; each lane's points by index otherwise.
    const auto readPoints = [&] (hn::Vec<decltype (di)> n, V& xm, V& x0, V& x1, V& x2)
    {
        const auto first = hn::GetLane (n);
        const auto last = first + indexStep * (width - 1);
        const auto lowest = first < last ? first : last;
        const auto highest = first < last ? last : first;

        if (grains.pointByPoint || lowest < 0 || highest > size
            || ! hn::AllTrue (di, hn::Eq (n, hn::Add (hn::Set (di, first), laneIndexSteps))))
        {
            gatherPoints (d, data, size, n, xm, x0, x1, x2);
            return;
        }

        const auto* row = data + lowest;

        if (indexStep > 0)
        {
            xm = hn::LoadU (d, row - 1);
            x0 = hn::LoadU (d, row);
            x1 = hn::LoadU (d, row + 1);
            x2 = hn::LoadU (d, row + 2);
        }
        else
        {
            xm = hn::Reverse (d, hn::LoadU (d, row - 1));
            x0 = hn::Reverse (d, hn::LoadU (d, row));
            x1 = hn::Reverse (d, hn::LoadU (d, row + 1));
            x2 = hn::Reverse (d, hn::LoadU (d, row + 2));
        }
    };

    for (int first = start; first < end; first += batch.count)
    {
        batch.count = end - first < maxCount ? end - first : maxCount;
        batch.firstWrite = writeIndex;

        // Record the batch first; the grains take back out what they must
        // not yet hear.
        for (int s = 0; s < batch.count; ++s)
        {
            const auto recorded = feedback * data[writeIndex] + input[first + s];
            before[s] = data[writeIndex];
            data[writeIndex] = recorded;

            if (writeIndex < guardAfter)
                data[size + writeIndex] = recorded;
            else if (writeIndex == size - 1)
                data[-1] = recorded;

            if (++writeIndex >= size)
                writeIndex = 0;

            writePositions[s] = (float) writeIndex;
        }

        for (int s = batch.count; s < width; ++s)
            writePositions[s] = writePositions[batch.count - 1];

        const auto writePosition = hn::Load (d, writePositions);
        const auto inBatch = hn::FirstN (d, (size_t) batch.count);

        for (int g = 0; g < numGrains; ++g)
        {
            const auto grainLength = grains.grainLength[g];
            auto phaseAfter = grains.phase[g];
            V phase;

            if (jumpPhase (phaseAfter, step, grainLength, batch.count))
            {
                phase = hn::Add (hn::Set (d, grains.phase[g]), laneSteps);
            }
            else
            {
                // A wrap, a fold or a phase that steps inexactly on the way:
                // the phases one step at a time.
                auto p = grains.phase[g];

                for (int s = 0; s < width; ++s)
                {
                    phases[s] = p;
                    p = nextPhase (p, step, grainLength);

                    if (s + 1 == batch.count)
                        phaseAfter = p;
                }

                phase = hn::Load (d, phases);
            }

            V distance;
            const auto term = grainTerms (d, batch, phase, writePosition, grains.offset[g], grains.inverseLength[g],
                                          distance, readPoints);
            auto* row = terms + g * width;
            hn::Store (term, d, row);

            const auto nearWrite = hn::Or (hn::Lt (distance, nearest), hn::Not (hn::Lt (distance, farthest)));

            if (grains.sampleBySample || ! hn::AllFalse (d, hn::And (nearWrite, inBatch)))
            {
                hn::Store (phase, d, phases);

                for (int s = 0; s < batch.count; ++s)
                    row[s] = termAtSample (grains, batch, phases[s], writePositions[s], g, s);
            }

            grains.phase[g] = phaseAfter;
        }

        // Each sample's terms summed in grain order, the batch's samples side by side.
        auto sums = hn::Zero (d);

        for (int g = 0; g < numGrains; ++g)
            sums = hn::Add (sums, hn::Load (d, terms + g * width));

        if (batch.count == width)
        {
            hn::StoreU (sums, d, output + first);
        }
        else
        {
            HWY_ALIGN float partial[maxWidth];
            hn::Store (sums, d, partial);

            for (int s = 0; s < batch.count; ++s)
                output[first + s] = partial[s];
        }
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
