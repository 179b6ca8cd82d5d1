// Space's grain loop is compiled for several vector widths and the widest the
// processor runs is picked at run time: every one must give the same samples,
// phases and recording to the bit, including a grain whose phase was left
// beyond its length (a shortened grain size) and a write position that wraps.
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

GrainRun runGrains (int numGrains, float step)
{
    constexpr int size = 4800;
    constexpr int maxGrains = 64;
    juce::Random random (5);

    GrainRun run;
    run.recording.resize (size);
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

    run.phase[0] = length[0] * 2.5f;
    run.phase[3] = length[3] + 0.25f;
    run.writeIndex = size - 7;

    std::vector<float> input (2000);
    for (auto& x : input)
        x = random.nextFloat() - 0.5f;

    run.output.assign (input.size(), 0.0f);

    grainLanes::Grains grains;
    grains.recording = run.recording.data();
    grains.size = size;
    grains.writeIndex = &run.writeIndex;
    grains.phase = run.phase.data();
    grains.offset = offset.data();
    grains.grainLength = length.data();
    grains.inverseLength = inverse.data();
    grains.numGrains = numGrains;
    grains.fadeLength = 96;
    grains.fadeScale = 1.0f / 96.0f;

    // Pieces of uneven lengths, as sub-blocks and chunks come.
    const int pieces[] = { 32, 13, 64, 1, 32, 7 };
    int position = 0;

    for (int k = 0; position < (int) input.size(); ++k)
    {
        const auto n = juce::jmin (pieces[k % 6], (int) input.size() - position);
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
