// Space's grain loop is compiled for several vector widths and the widest the
// processor runs is picked at run time: every one must give the same samples,
// phases and recording to the bit, including a grain whose phase was left
// beyond its length (a shortened grain size) and a write position that wraps.
// Its reads of four points in a row per grain (through the recording's guards)
// must give what fetching every point on its own by index gives, read
// positions at both ends of the recording and far outside it included.
#include <gtest/gtest.h>

#include <hwy/targets.h>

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

GrainRun runGrains (int numGrains, float step, bool pointByPoint = false)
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
    grains.pointByPoint = pointByPoint;

    // Pieces of uneven lengths, as sub-blocks and chunks come.
    const int pieces[] = { 32, 13, 64, 1, 32, 7, 2 };
    int position = 0;

    for (int k = 0; position < (int) input.size(); ++k)
    {
        const auto n = juce::jmin (pieces[k % 7], (int) input.size() - position);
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
            const auto points = runGrains (c.grains, c.step, true);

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
