// Space's grain loop is compiled for several vector widths and the widest the
// processor runs is picked at run time: every one must give the same samples,
// phases and recording to the bit, including a grain whose phase was left
// beyond its length (a shortened grain size) and a write position that wraps.
// Its reads of four points in a row per grain (through the recording's guards)
// must give what fetching every point on its own by index gives, read
// positions at both ends of the recording and far outside it included.
// Samples go in batches, recorded before the grains read them: every path
// must give what a plain loop taking one sample at a time through every
// grain gives, grains reading right at the write position included.
#include <gtest/gtest.h>

#include <hwy/targets.h>

#include <iterator>
#include <vector>

#include <juce_core/juce_core.h>

#include "dsp/GrainLanes.h"
#include "support/AudioMeasure.h"

namespace
{
namespace grainLanes = plugin::dsp::grainLanes;

struct GrainRun
{
    std::vector<float> output, phase, recording;
    int writeIndex = 0;
};

enum class Path
{
    lanes,
    pointByPoint,
    sampleBySample,
    plainLoop
};

/** The loop as one sample through every grain in turn, each grain's
    operations in plain floats in the order the lanes run them. */
void plainLoop (const grainLanes::Grains& grains, const float* input, float feedback, float step, float* output,
                int start, int length)
{
    auto* data = grains.recording;
    const auto size = grains.size;
    const auto sizeF = (float) size;
    auto& writeIndex = *grains.writeIndex;

    const auto point = [&] (int n, int offset)
    {
        auto index = n + offset;
        index = index < 0 ? index + size : (index < size ? index : index - size);
        return data[juce::jlimit (0, size - 1, index)];
    };

    for (int i = start; i < start + length; ++i)
    {
        const auto recorded = feedback * data[writeIndex] + input[i];
        data[writeIndex] = recorded;

        if (writeIndex < grainLanes::guardAfter)
            data[size + writeIndex] = recorded;
        else if (writeIndex == size - 1)
            data[-1] = recorded;

        if (++writeIndex >= size)
            writeIndex = 0;

        const auto writePosition = (float) writeIndex;
        float sum = 0.0f;

        for (int g = 0; g < grains.numGrains; ++g)
        {
            const auto phase = grains.phase[g];
            auto position = phase + grains.offset[g];
            if (position > sizeF)
                position -= sizeF;

            auto distance = writePosition - position;
            if (distance < 0.0f)
                distance += sizeF;

            const auto fadeLength = (float) grains.fadeLength;
            const auto edge = distance < fadeLength            ? distance * grains.fadeScale
                              : distance > sizeF - fadeLength ? (sizeF - distance) * grains.fadeScale
                                                               : 1.0f;

            const auto n = (int) position;
            const auto t = position - (float) n;
            const auto xm = point (n, -1), x0 = point (n, 0), x1 = point (n, 1), x2 = point (n, 2);

            const auto c1 = 0.5f * (x1 - xm);
            const auto c2 = ((xm - 2.5f * x0) + 2.0f * x1) - 0.5f * x2;
            const auto c3 = 0.5f * (x2 - xm) + 1.5f * (x0 - x1);
            const auto v = ((c3 * t + c2) * t + c1) * t + x0;

            const auto r = phase * grains.inverseLength[g];
            const auto window = r < 0.5f ? 2.0f * r : 2.0f - 2.0f * r;

            sum += v * edge * window;
            grains.phase[g] = grainLanes::nextPhase (phase, step, grains.grainLength[g]);
        }

        output[i] = sum;
    }
}

GrainRun runGrains (int numGrains, float step, Path path = Path::lanes)
{
    constexpr int size = 4800;
    constexpr int maxGrains = 64;
    juce::Random random (5);

    GrainRun run;
    run.recording.resize (size + grainLanes::guardBefore + grainLanes::guardAfter);
    run.phase.resize (maxGrains);
    std::vector<float> offset (maxGrains), length (maxGrains), inverse (maxGrains);

    for (auto& x : run.recording)
        x = random.nextFloat() * 2.0f - 1.0f;

    for (size_t g = 0; g < (size_t) maxGrains; ++g)
    {
        length[g] = 100.0f + 900.0f * random.nextFloat();
        inverse[g] = 1.0f / length[g];
        offset[g] = (float) size * random.nextFloat();
        run.phase[g] = length[g] * random.nextFloat();
    }

    auto* recording = run.recording.data() + grainLanes::guardBefore;
    grainLanes::fillGuards (recording, size);

    run.phase[0] = length[0] * 2.5f;
    run.phase[1] = 3.0f * (float) size; // read far beyond the recording once
    run.phase[3] = length[3] + 0.25f;
    run.writeIndex = size - 7;

    // Read positions at the recording's ends: exactly at its size, crossing
    // it, and reaching 0.
    offset[5] = (float) size - run.phase[5];
    offset[6] = (float) size - run.phase[6] - 3.5f;
    offset[7] = 0.0f;
    run.phase[7] = 2.75f;
    offset[9] = 0.0f;
    run.phase[9] = 0.0f;

    // Grains reading at, just behind and just ahead of the write position
    // (the first sample records at size - 7): steps of +1 keep them there,
    // within what a batch records.
    const float distances[] = { 0.0f, 0.5f, 1.0f, 2.75f, -1.25f, -3.0f, -8.5f, 6.0f, 15.5f, -17.0f };

    for (size_t k = 0; k < std::size (distances); ++k)
    {
        const auto g = 10 + k;
        auto at = (float) (size - 6) - distances[k] - run.phase[g];
        offset[g] = at < 0.0f ? at + (float) size : at;
    }

    std::vector<float> input (2000);
    for (auto& x : input)
        x = random.nextFloat() - 0.5f;

    run.output.assign (input.size(), 0.0f);

    grainLanes::Grains grains;
    grains.recording = recording;
    grains.size = size;
    grains.writeIndex = &run.writeIndex;
    grains.phase = run.phase.data();
    grains.offset = offset.data();
    grains.grainLength = length.data();
    grains.inverseLength = inverse.data();
    grains.numGrains = numGrains;
    grains.fadeLength = 96;
    grains.fadeScale = 1.0f / 96.0f;
    grains.pointByPoint = path == Path::pointByPoint;
    grains.sampleBySample = path == Path::sampleBySample;

    // Pieces of uneven lengths, as sub-blocks and chunks come.
    const int pieces[] = { 32, 13, 64, 1, 32, 7, 2 };
    int position = 0;

    for (int k = 0; position < (int) input.size(); ++k)
    {
        const auto n = juce::jmin (pieces[k % 7], (int) input.size() - position);
        if (path == Path::plainLoop)
            plainLoop (grains, input.data(), 0.5f, step, run.output.data(), position, n);
        else
            grainLanes::run (grains, input.data(), 0.5f, step, run.output.data(), position, n);
        position += n;
    }

    return run;
}
} // namespace

TEST (GrainLanes, EveryVectorTargetGivesTheSameSamplesPhasesAndRecording)
{
    struct Case
    {
        int grains;
        float step;
    };

    for (const auto& c : { Case { 64, 1.0f }, Case { 64, -1.0f }, Case { 13, 1.0f }, Case { 1, -1.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.grains << " grains, step " << c.step);

        hwy::SetSupportedTargetsForTest (0);
        const auto best = runGrains (c.grains, c.step);
        EXPECT_GT (yev::test::rms (best.output.data(), (int) best.output.size()), 0.05f);

        for (const auto target : hwy::SupportedAndGeneratedTargets())
        {
            SCOPED_TRACE (hwy::TargetName (target));
            hwy::SetSupportedTargetsForTest (target);
            const auto other = runGrains (c.grains, c.step);

            EXPECT_EQ (other.output, best.output);
            EXPECT_EQ (other.phase, best.phase);
            EXPECT_EQ (other.recording, best.recording);
            EXPECT_EQ (other.writeIndex, best.writeIndex);
        }

        hwy::SetSupportedTargetsForTest (0);

        for (int g = 0; g < c.grains; ++g)
            EXPECT_GE (best.phase[(size_t) g], 0.0f) << "grain " << g;
    }
}

TEST (GrainLanes, PointsReadInRowsGiveWhatPointsReadOneByOneGive)
{
    struct Case
    {
        int grains;
        float step;
    };

    for (const auto& c : { Case { 64, 1.0f }, Case { 64, -1.0f }, Case { 13, 1.0f }, Case { 10, -1.0f },
                           Case { 5, 1.0f }, Case { 1, -1.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.grains << " grains, step " << c.step);

        for (const auto target : hwy::SupportedAndGeneratedTargets())
        {
            SCOPED_TRACE (hwy::TargetName (target));
            hwy::SetSupportedTargetsForTest (target);
            const auto rows = runGrains (c.grains, c.step);
            const auto points = runGrains (c.grains, c.step, Path::pointByPoint);

            ASSERT_EQ (rows.output.size(), points.output.size());

            for (size_t i = 0; i < rows.output.size(); ++i)
                ASSERT_EQ (rows.output[i], points.output[i]) << "sample " << i;

            EXPECT_EQ (rows.phase, points.phase);
            EXPECT_EQ (rows.recording, points.recording);
            EXPECT_EQ (rows.writeIndex, points.writeIndex);

            // The guards still mirror the recording's ends.
            const auto size = (int) rows.recording.size() - grainLanes::guardBefore - grainLanes::guardAfter;
            const auto* recording = rows.recording.data() + grainLanes::guardBefore;
            EXPECT_EQ (recording[-1], recording[size - 1]);

            for (int k = 0; k < grainLanes::guardAfter; ++k)
                EXPECT_EQ (recording[size + k], recording[k]) << "guard " << k;
        }

        hwy::SetSupportedTargetsForTest (0);
    }
}

TEST (GrainLanes, EveryPathAndTargetGivesWhatThePlainLoopGives)
{
    struct Case
    {
        int grains;
        float step;
    };

    for (const auto& c : { Case { 64, 1.0f }, Case { 64, -1.0f }, Case { 20, 1.0f }, Case { 13, -1.0f },
                           Case { 12, 1.0f }, Case { 8, 1.0f }, Case { 3, -1.0f }, Case { 0, 1.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.grains << " grains, step " << c.step);
        const auto plain = runGrains (c.grains, c.step, Path::plainLoop);

        for (const auto target : hwy::SupportedAndGeneratedTargets())
        {
            hwy::SetSupportedTargetsForTest (target);

            for (const auto path : { Path::lanes, Path::pointByPoint, Path::sampleBySample })
            {
                SCOPED_TRACE (testing::Message() << hwy::TargetName (target) << ", path " << (int) path);
                const auto other = runGrains (c.grains, c.step, path);

                for (size_t i = 0; i < plain.output.size(); ++i)
                    ASSERT_EQ (other.output[i], plain.output[i]) << "sample " << i;

                EXPECT_EQ (other.phase, plain.phase);
                EXPECT_EQ (other.recording, plain.recording);
                EXPECT_EQ (other.writeIndex, plain.writeIndex);
            }
        }

        hwy::SetSupportedTargetsForTest (0);
    }
}
