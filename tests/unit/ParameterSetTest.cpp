/*
 * Checks that parameter values travel correctly from the host side through the change queue and
 * ramps into the per-voice streams, and through patch trees and undo. A test sets a value in real
 * units through the value tree state, renders blocks so that the processor takes the change, then
 * reads the voice streams. Sample counts carry the timing: at 48000 Hz the 50 ms ramp lasts 2400
 * samples, so a value has settled only after that many have been rendered. Tests about
 * construction, patch round trips, clearing and locks build their own processors; the others use
 * the suite's shared one.
 */
#include <gtest/gtest.h>

#include <optional>

#include "parameters/ParameterFloat.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/ProcessorFixture.h"

using yev::test::ProcessorHarness;

namespace
{
void setDenormalised (plugin::Parameters& set, const juce::String& id, float value)
{
    // A failed ASSERT returns from this helper alone, so the calling test carries on after an
    // unknown ID.
    auto* parameter = set.getValueTreeState().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float denormalised (plugin::Parameters& set, const juce::String& id)
{
    // The raw pointer is dereferenced unchecked, so the ID must belong to an existing parameter.
    return set.getValueTreeState().getRawParameterValue (id)->load();
}
} // namespace

// One processor for the suite; each test restores what it changes.
class ParameterSet : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = std::make_unique<ProcessorHarness>();
        harness->prepare (48000.0, 512);
    }

    // Destroys the processor when the suite ends instead of leaving it to static destruction at
    // program exit.
    static void TearDownTestSuite() { harness.reset(); }

    static plugin::Parameters& params() { return harness->processor().getParameters(); }

    static inline std::unique_ptr<ProcessorHarness> harness;
};

TEST_F (ParameterSet, HoldsTheLayoutAndQueuesEveryParameterOnceAtConstruction)
{
    // Draining the queue is destructive, and the expected contents exist only before anything has
    // been rendered, so this test needs a processor of its own.
    ProcessorHarness fresh;
    auto& set = fresh.processor().getParameters();

    ASSERT_EQ (set.getParameterList().size(), 184u);
    EXPECT_EQ (fresh.processor().getParameters().getValueTreeState().state.getType().toString(), "parameter_data");

    // Every index is queued once, in order, before the first pass.
    auto& queue = set.getChangeQueue();
    EXPECT_EQ (queue.getNumQueued(), 184u);
    std::vector<unsigned> order;
    queue.drain ([&] (unsigned index) { order.push_back (index); });
    ASSERT_EQ (order.size(), 184u);
    for (unsigned i = 0; i < 184; ++i)
        EXPECT_EQ (order[i], i);

    // A parameter's queue index is its place in the list, which lets a drained index be used to
    // look the parameter up.
    for (int i = 0; i < 184; ++i)
        EXPECT_EQ (set.getParameterList()[(size_t) i]->getQueueIndex(), i);
}

TEST_F (ParameterSet, AChangedValueReachesTheVoiceStreamsAfterTheRamp)
{
    const auto id = ParameterIDs::filterBFrequency;
    const auto before = denormalised (params(), id);
    // The pointer is fetched once and read again after later renders, so the test relies on the
    // stream being rewritten in place.
    auto* stream = params().getVoiceStream (id, 0);
    ASSERT_NE (stream, nullptr);

    harness->render (512);
    EXPECT_FLOAT_EQ (stream[0], before);

    auto* parameter = params().getValueTreeState().getParameter (id);
    const auto range = parameter->getNormalisableRange();
    // A quarter of the way up the range, for example 25 in a range of 0 to 100. Snapping gives a
    // value the parameter can really hold, so the final comparison isn't upset by a step size.
    const auto target = range.snapToLegalValue (range.start + 0.25f * (range.end - range.start));
    setDenormalised (params(), id, target);

    // Halfway through the 50 ms ramp the value is on its way...
    harness->render (1200);
    EXPECT_GT (std::abs (stream[0] - before), 0.0f);
    EXPECT_GT (std::abs (stream[0] - target), 0.0f);

    // ...and after it every computed voice holds the target.
    harness->render (1300);
    // 1200 + 1300 = 2500 samples, just past the 2400 of the ramp. The voice count is read back
    // because streams above it need not hold the target.
    const auto voices = (int) denormalised (params(), ParameterIDs::voices);
    ASSERT_GE (voices, 1);
    for (int voice = 0; voice < voices; ++voice)
        EXPECT_FLOAT_EQ (params().getVoiceStream (id, voice)[0], target) << voice;

    setDenormalised (params(), id, before);
    harness->render (4800);
}

TEST_F (ParameterSet, VoicesLimitsTheComputedVoices)
{
    const auto id = ParameterIDs::masterVolume;
    const auto before = denormalised (params(), id);
    const auto voicesBefore = denormalised (params(), ParameterIDs::voices);

    // Brings all sixteen streams to a known value first; otherwise there would be nothing definite
    // to compare the idle voices with later.
    setDenormalised (params(), ParameterIDs::voices, 16.0f);
    harness->render (64);
    for (int voice = 0; voice < 16; ++voice)
        ASSERT_FLOAT_EQ (params().getVoiceStream (id, voice)[0], before) << voice;

    setDenormalised (params(), ParameterIDs::voices, 4.0f);
    // Lets the lower voice count take effect before the volume moves. If both changed together,
    // this would no longer separate the two steps.
    harness->render (64);

    auto* parameter = params().getValueTreeState().getParameter (id);
    setDenormalised (params(), id, parameter->getNormalisableRange().start);
    harness->render (4800);

    const auto reached = denormalised (params(), id);
    for (int voice = 0; voice < 4; ++voice)
        EXPECT_FLOAT_EQ (params().getVoiceStream (id, voice)[0], reached);
    // Voices 4 to 15 still hold what was written while sixteen were computed, which shows that
    // their streams were left untouched.
    for (int voice = 4; voice < 16; ++voice)
        EXPECT_FLOAT_EQ (params().getVoiceStream (id, voice)[0], before) << "voice " << voice << " is not computed";

    // The count goes up before the volume returns, so that the upper streams are computed again
    // during the ramp; the original count is put back last.
    setDenormalised (params(), ParameterIDs::voices, 16.0f);
    setDenormalised (params(), id, before);
    harness->render (4800);
    EXPECT_FLOAT_EQ (params().getVoiceStream (id, 15)[0], before);
    setDenormalised (params(), ParameterIDs::voices, voicesBefore);
    harness->render (64);
}

TEST_F (ParameterSet, APatchQueuesOnlyWhatItChangesAndTheTakingBlockLandsWhatIsQueued)
{
    auto& processor = harness->processor();
    auto& queue = params().getChangeQueue();
    const auto changedId = ParameterIDs::filterBFrequency;
    const auto rampingId = ParameterIDs::masterVolume;
    const auto changedBefore = denormalised (params(), changedId);
    const auto rampingBefore = denormalised (params(), rampingId);
    // Picks a legal value away from the current one. In a range of 0 to 1, 0.8 gives 0.4, while 0
    // has nothing below it and gives 1.
    const auto midway = [] (const juce::RangedAudioParameter& parameter, float before)
    {
        const auto& range = parameter.getNormalisableRange();
        return range.snapToLegalValue (before == range.start ? range.end : range.start + 0.5f * (before - range.start));
    };

    // 4800 samples are two ramp lengths, so movement left over from earlier changes has ended.
    harness->render (4800);

    // A host move still ramping when the patch comes (the patch brings
    // that value), one value the patch changes, and every other one as is.
    const auto rampTarget = midway (*params().getValueTreeState().getParameter (rampingId), rampingBefore);
    setDenormalised (params(), rampingId, rampTarget);
    // 64 of 2400 samples leaves the ramp barely begun; the assertion below confirms that it is
    // still under way.
    harness->render (64);
    ASSERT_NE (params().getVoiceStream (rampingId, 0)[0], rampTarget);

    juce::ValueTree patch ("patch");
    // Taken after the host move, so the patch already carries rampTarget. The parameter state must
    // be appended first, because it is edited below as child 0.
    patch.appendChild (params().createPatchState(), nullptr);
    processor.getPatchManager().appendProcessorState (patch, {});
    const auto changedTarget = midway (*params().getValueTreeState().getParameter (changedId), changedBefore);
    // ValueTree objects are handles to shared data, so setting the property on the returned
    // temporary changes the patch itself. The value is in real units, as the later comparison with
    // the stream shows.
    patch.getChild (0).getChildWithProperty ("id", changedId).setProperty ("value", changedTarget, nullptr);

    // What each float parameter heads for (its host value may read a
    // rounding away from it), and whether it waits to be updated anyway.
    const auto headingFor = [] (ParameterBase* parameter)
    {
        auto* floatParameter = dynamic_cast<ParameterFloat*> (parameter);
        return floatParameter != nullptr ? std::optional { floatParameter->getBaseRamp().target.load() } : std::nullopt;
    };

    // Both snapshots must be taken before the patch is applied, since applying it can alter
    // targets and queue entries.
    std::vector<std::optional<float>> headingBefore;
    std::vector<bool> queuedBefore;

    for (auto* parameter : params().getParameterList())
    {
        headingBefore.push_back (headingFor (parameter));
        queuedBefore.push_back (queue.isQueued ((unsigned) parameter->getQueueIndex()));
    }

    processor.getPatchManager().applyPatch (patch, {});
    EXPECT_TRUE (queue.isQueued ((unsigned) params().getParameter (changedId)->getQueueIndex()));

    // A float parameter that heads for the same value as before is left alone.
    for (size_t i = 0; i < headingBefore.size(); ++i)
    {
        auto* parameter = params().getParameterList()[i];

        // The has_value check keeps non-float parameters out: two empty optionals compare equal
        // and would otherwise pass as an unchanged target.
        if (headingBefore[i].has_value() && ! queuedBefore[i] && headingFor (parameter) == headingBefore[i])
            EXPECT_FALSE (queue.isQueued ((unsigned) parameter->getQueueIndex())) << parameter->getParameterID();
    }

    // Both stand at their values from the block that takes the patch.
    harness->render (64);

    // Exact equality after 64 samples shows that both values landed at once, as a normal ramp
    // would need 2400. With 16 voices this looks at voices 0 and 15.
    for (const auto& [id, value] : { std::pair { changedId, changedTarget }, std::pair { rampingId, rampTarget } })
        for (const auto voice : { 0, (int) denormalised (params(), ParameterIDs::voices) - 1 })
            for (size_t slot = 0; slot < 2; ++slot)
                EXPECT_EQ (params().getVoiceStream (id, voice)[slot], value) << id << " voice " << voice << " slot " << slot;

    setDenormalised (params(), changedId, changedBefore);
    setDenormalised (params(), rampingId, rampingBefore);
    harness->render (4800);
}

TEST_F (ParameterSet, PatchPartRoundTripsValuesAndModulation)
{
    ProcessorHarness source, target;
    auto& from = source.processor().getParameters();
    auto& to = target.processor().getParameters();

    // Children follow the order of the parameter list, so an index means the same parameter in
    // both.
    const auto untouched = from.createPatchState();
    ASSERT_EQ (untouched.getNumChildren(), 184);
    for (int i = 0; i < 184; ++i)
        EXPECT_EQ (untouched.getChild (i).getProperty ("id").toString(),
                   from.getParameterList()[(size_t) i]->getParameterID());

    setDenormalised (from, ParameterIDs::filterBFrequency, 880.0f);
    setDenormalised (from, ParameterIDs::voices, 6.0f);
    auto* modulated = from.getParameter (ParameterIDs::masterVolume);
    modulated->setModAmount (2, 0.5f);
    modulated->setModAmount (14, -0.25f);

    const auto state = from.createPatchState();

    // Through a patch file and back.
    auto xml = state.createXml();
    ASSERT_NE (xml, nullptr);
    // Going through text makes the values survive formatting and parsing, not just a copy of the
    // tree.
    const auto reread = juce::ValueTree::fromXml (xml->toString());
    to.applyPatchState (reread);

    // Compared with what the source holds, not with 880, because conversion to 0..1 and back may
    // round.
    EXPECT_EQ (denormalised (to, ParameterIDs::filterBFrequency), denormalised (from, ParameterIDs::filterBFrequency));
    EXPECT_EQ (denormalised (to, ParameterIDs::voices), 6.0f);
    auto* loaded = to.getParameter (ParameterIDs::masterVolume);
    EXPECT_FLOAT_EQ (loaded->getModAmount (2), 0.5f);
    EXPECT_FLOAT_EQ (loaded->getModAmount (14), -0.25f);
    // Compares a tree newly built from the target, so a difference in any parameter's saved state
    // would show, not just in those set above.
    EXPECT_TRUE (to.createPatchState().isEquivalentTo (state));
}

TEST_F (ParameterSet, PatchWithoutModulationClearsTheMatrixButKeepsPadAmounts)
{
    ProcessorHarness fixture;
    auto& set = fixture.processor().getParameters();
    auto* parameter = set.getParameter (ParameterIDs::masterVolume);
    parameter->setModAmount (3, 0.7f);
    parameter->setModAmount (15, 0.4f);
    parameter->setModBypassed (true);

    juce::ValueTree tree ("parameter_data");
    tree.appendChild (juce::ValueTree ("PARAM").setProperty ("id", ParameterIDs::masterVolume, nullptr)
                                              .setProperty ("value", 0.3, nullptr), nullptr);
    // Unknown IDs and elements without an id are skipped.
    tree.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "No Such Parameter", nullptr)
                                              .setProperty ("value", 1.0, nullptr), nullptr);
    tree.appendChild (juce::ValueTree ("PARAM"), nullptr);

    // Taken after the modulation edits, so the comparison at the end isolates what applying the
    // tree does.
    const auto before = set.createPatchState();
    set.applyPatchState (tree);

    // The element carries a value but no modulation data: slot 3 is cleared and bypass is switched
    // off, while slot 15 keeps its amount.
    EXPECT_EQ (parameter->getModAmount (3), 0.0f);
    EXPECT_FLOAT_EQ (parameter->getModAmount (15), 0.4f);
    EXPECT_FALSE (parameter->isModBypassed());

    // Only the named parameter changed.
    const auto after = set.createPatchState();
    for (int i = 0; i < 184; ++i)
    {
        if (after.getChild (i).getProperty ("id").toString() == ParameterIDs::masterVolume)
            continue;
        EXPECT_TRUE (after.getChild (i).isEquivalentTo (before.getChild (i))) << after.getChild (i).getProperty ("id").toString();
    }
}

TEST_F (ParameterSet, LockedParametersSurviveAPatchLoad)
{
    ProcessorHarness fixture;
    auto& set = fixture.processor().getParameters();
    auto* parameter = set.getParameter (ParameterIDs::masterVolume);
    // The lock belongs to the host-side parameter, which is reached through the set's own
    // parameter object.
    auto* host = dynamic_cast<brenvo::ProcessorParameterBase*> (&parameter->getHostParameter());
    ASSERT_NE (host, nullptr);

    parameter->setModAmount (1, 0.2f);
    const auto valueBefore = denormalised (set, ParameterIDs::masterVolume);
    host->setLocked (true);

    juce::ValueTree tree ("parameter_data");
    // Without the lock this element would change the value and also clear slot 1, as it has no
    // modulation data.
    tree.appendChild (juce::ValueTree ("PARAM").setProperty ("id", ParameterIDs::masterVolume, nullptr)
                                              .setProperty ("value", 0.01, nullptr), nullptr);
    set.applyPatchState (tree);

    EXPECT_EQ (denormalised (set, ParameterIDs::masterVolume), valueBefore);
    EXPECT_FLOAT_EQ (parameter->getModAmount (1), 0.2f);
    host->setLocked (false);
}

TEST_F (ParameterSet, AmountEditsAreUndoneThroughTheSet)
{
    auto& set = params();
    auto* parameter = set.getParameter (ParameterIDs::filterBFrequency);

    set.beginNewTransaction();
    parameter->setModAmountWithUndo (4, 0.3f);
    // A new transaction separates the two edits, so one undo takes back one step: 0.6 to 0.3, then
    // 0.3 to 0. Within a single transaction both would go together.
    set.beginNewTransaction();
    parameter->setModAmountWithUndo (4, 0.6f);

    EXPECT_FLOAT_EQ (parameter->getModAmount (4), 0.6f);
    set.undo();
    EXPECT_FLOAT_EQ (parameter->getModAmount (4), 0.3f);
    set.undo();
    EXPECT_EQ (parameter->getModAmount (4), 0.0f);
    set.redo();
    EXPECT_FLOAT_EQ (parameter->getModAmount (4), 0.3f);

    parameter->setModAmount (4, 0.0f);
    // The history belongs to the shared set, so it is emptied to keep these edits from being
    // undone in another test.
    set.clearUndoHistory();
}
