#include <gtest/gtest.h>

#include "modulation/Modulators.h"
#include "modulation/ModulatorIDs.h"
#include "parameters/Parameters.h"
#include "support/ProcessorFixture.h"

/*  Every source on every parameter at full depth: whatever the sources do,
    every voice stream of every parameter stays a finite number inside its
    parameter's range. One test catches a whole class of faults (a NaN from a
    curve, an unclamped sum, a stream read past its end). */

namespace
{
::testing::AssertionResult streamsAreFiniteAndInRange (plugin::Parameters& set)
{
    for (auto* parameter : set.getParameterList())
    {
        const auto range = parameter->getHostParameter().getNormalisableRange();

        for (int voice = 0; voice < 16; ++voice)
        {
            const auto* stream = parameter->getVoiceStream (voice);

            for (size_t block = 0; block < parameter->getNumBlocks(); ++block)
            {
                const auto value = stream[block];

                if (! std::isfinite (value) || value < range.start || value > range.end)
                    return ::testing::AssertionFailure() << parameter->getParameterID() << " voice " << voice
                                                         << " holds " << value << " outside " << range.start
                                                         << ".." << range.end;
            }
        }
    }

    return ::testing::AssertionSuccess();
}
} // namespace

TEST (ModulationStress, EverySourceOnEveryParameterKeepsEveryStreamFiniteAndInRange)
{
    yev::test::ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& set = processor.getParameters();
    auto& modulators = processor.getModulators();

    set.getValueTreeState().getParameter ("Voices")->setValueNotifyingHost (1.0f);

    for (auto* parameter : set.getParameterList())
        for (int slot = 0; slot < plugin::Modulators::numSlots; ++slot)
            parameter->setModAmount (slot, slot % 2 == 0 ? 1.0f : -1.0f);

    // The LFOs fast and synced, the envelopes looping.
    for (auto id : { "LFO A Rate", "LFO B Rate", "Noise LFO S&H Rate", "Env A Attack", "Env B Decay" })
        if (auto* p = set.getValueTreeState().getParameter (id))
            p->setValueNotifyingHost (1.0f);

    harness.prepare (48000.0, 512);
    juce::Random random (42);

    for (int block = 0; block < 3 * 48000 / 512; ++block)
    {
        const auto voice = block % 16;

        if (block % 3 == 0)
            modulators.noteStarted (voice, random.nextInt (128), random.nextFloat());
        if (block % 5 == 0)
            modulators.noteStopped ((voice + 8) % 16, block % 2 == 0);

        modulators.setPressure (voice, random.nextFloat());
        modulators.setTimbre (voice, random.nextFloat());
        modulators.setModWheel (voice, random.nextFloat());
        modulators.setReleaseVelocity (voice, random.nextFloat());

        // Now and then a new curve and a new shape, as a patch load would.
        if (block % 40 == 0)
        {
            auto state = modulators.toValueTree();
            modulators.fromValueTree (state);
        }

        const auto out = harness.render (512);
        ASSERT_TRUE (streamsAreFiniteAndInRange (set)) << "block " << block;

        for (int c = 0; c < out.getNumChannels(); ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (c, i)));
    }
}

TEST (ModulationState, StoredIdsChooseTheSlotButNeverRenumberIt)
{
    yev::test::ProcessorHarness harness;
    auto& modulators = harness.processor().getModulators();

    auto state = modulators.toValueTree();
    ASSERT_EQ (state.getNumChildren(), 17);

    // A tree holding only two slots, stored in the wrong order, one naming
    // a slot that does not exist.
    juce::ValueTree partial (state.getType());
    auto lfoB = state.getChild (10).createCopy();
    lfoB.setProperty (ModulatorIDs::type, 7, nullptr);
    auto bogus = state.getChild (3).createCopy();
    bogus.setProperty (ModulatorIDs::id, 42, nullptr);
    partial.appendChild (lfoB, nullptr);
    partial.appendChild (bogus, nullptr);

    modulators.fromValueTree (partial);

    for (int i = 0; i < 17; ++i)
        EXPECT_EQ (modulators.getSlot (i).getId(), i);

    const auto after = modulators.toValueTree();
    EXPECT_EQ ((int) after.getChild (10).getProperty (ModulatorIDs::type), 7) << "the tree's slot 10 went to slot 10";
    EXPECT_EQ ((int) after.getChild (0).getProperty (ModulatorIDs::type), 0) << "slot 0 was not overwritten";
    EXPECT_EQ ((int) after.getChild (6).getProperty (ModulatorIDs::type), 7) << "slot 6 still renders the envelope";
}
