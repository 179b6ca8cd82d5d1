/*
 * Checks how a parameter's modulation amounts are stored, clamped, undone, saved and announced to
 * listeners. Most tests build a CountingAdapter, edit it through the plain setter, the undoable
 * setter, removal, clearing or a loaded tree, then compare the amounts, the modulated state and
 * the running totals of the start and stop hooks. The tree tests feed createModulationTree()
 * output or hand-made elements into loadModulationTree(). Others use a bare Mapping to test its
 * slot, slew and listeners, and the last one runs a real processor to see that a start or stop of
 * modulation queues the parameter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "modulation/ModulationIDs.h"
#include "modulation/ModulationParameterAdapter.h"
#include "modulation/ModulationSlot.h"
#include "support/ConstantSource.h"
#include "support/ParameterTestProcessor.h"

namespace
{
/** An adapter with its 17 slots attached that counts its hooks. */
struct CountingAdapter : Modulation::ParameterAdapter
{
    // Each slot's id equals its index in the vector, so the ids run from 0 to numSlots - 1 and a
    // test can name a slot by number.
    CountingAdapter()
    {
        for (int id = 0; id < numSlots; ++id)
        {
            // The vector owns the slots through pointers, so when it grows only the pointers move.
            // The references handed to attachSlot() therefore stay valid for the life of the
            // vector.
            slots.push_back (std::make_unique<Modulation::Slot> (id));
            attachSlot (*slots.back());
        }
    }

    virtual ~CountingAdapter() = default;

    // The counters are never reset, so the tests compare totals since construction, not the calls
    // of the last step.
    void onModulationStarted() override { ++started; }
    void onModulationStopped() override { ++stopped; }

    std::vector<std::unique_ptr<Modulation::Slot>> slots;
    int started = 0;
    int stopped = 0;
};

struct RecordingListener : Modulation::Mapping::Listener
{
    void modAmountChanged (int slotId, float amount) override
    {
        calls.push_back ({ slotId, amount });
    }

    std::vector<std::pair<int, float>> calls;
};

// Builds one mapping element. A void argument, written {} by the callers, leaves its property out
// altogether, which lets a test tell a missing id or amount from one that is present and 0.
juce::ValueTree mappingElement (const juce::var& sourceId, const juce::var& amount)
{
    juce::ValueTree mapping (ModulationIDs::mapping);

    if (! sourceId.isVoid())
        mapping.setProperty (ModulationIDs::sourceId, sourceId, nullptr);
    if (! amount.isVoid())
        mapping.setProperty (ModulationIDs::sourceAmount, amount, nullptr);

    return mapping;
}
} // namespace

//==============================================================================
TEST (ModulationAdapter, EditingPathsClampAndHonourTheDeadZone)
{
    // The rows place the edge of the dead zone between 0.0008, stored as 0, and 0.0009, kept
    // unchanged. withUndo picks the setter, so the same input can have two results: 0.0005 becomes
    // 0 with undo and stays 0.0005 without.
    struct Case { float input; float stored; bool withUndo; };
    const Case cases[] = {
        { 0.0005f, 0.0f, true },
        { -0.0008f, 0.0f, true },
        { 0.0009f, 0.0009f, true },
        { -0.0009f, -0.0009f, true },
        { 0.5f, 0.5f, true },
        { 2.5f, 1.0f, true },
        { 2.5f, 1.0f, false },
        { -7.0f, -1.0f, false },
        { 0.0005f, 0.0005f, false }, // the dead zone is the editor's, not the setter's
        { std::numeric_limits<float>::quiet_NaN(), 0.0f, false },
        { std::numeric_limits<float>::infinity(), 1.0f, true },
    };

    for (const auto& c : cases)
    {
        // A new adapter for each row starts from amount 0, so no result depends on the row before
        // it.
        CountingAdapter adapter;
        juce::UndoManager undo;
        adapter.setUndoManager (&undo);

        if (c.withUndo)
            adapter.setModAmountWithUndo (4, c.input);
        else
            adapter.setModAmount (4, c.input);

        // Exact comparison is intended: an amount in range must pass through unaltered. It also
        // rejects a stored NaN, because NaN compares unequal to everything, including the expected
        // 0.
        EXPECT_EQ (adapter.getModAmount (4), c.stored) << c.input << (c.withUndo ? " with undo" : "");
        EXPECT_EQ (adapter.isModulated(), c.stored != 0.0f) << c.input;
        EXPECT_EQ (adapter.getMapping (4).isActive(), c.stored != 0.0f) << c.input;
    }
}

TEST (ModulationAdapter, HooksRunOncePerChangeOfState)
{
    CountingAdapter adapter;

    // Going from no modulated slot to one calls the start hook. Slot 5 joining and slot 2 moving
    // from 0.3 to 0.4 leave the parameter modulated, so the total stays at 1.
    adapter.setModAmount (2, 0.3f);
    EXPECT_EQ (adapter.started, 1);
    adapter.setModAmount (5, -0.2f);
    adapter.setModAmount (2, 0.4f);
    EXPECT_EQ (adapter.started, 1);
    EXPECT_EQ (adapter.stopped, 0);

    // Slot 5 still holds -0.2, so removing slot 2 must not stop the parameter. Only the removal of
    // the last non-zero amount does.
    adapter.removeModulation (2);
    EXPECT_EQ (adapter.stopped, 0);
    EXPECT_TRUE (adapter.isModulated());
    adapter.removeModulation (5);
    EXPECT_EQ (adapter.stopped, 1);
    EXPECT_FALSE (adapter.isModulated());

    // Nothing changes state: no hook.
    adapter.removeModulation (5);
    adapter.updateModulatedState();
    EXPECT_EQ (adapter.started, 1);
    EXPECT_EQ (adapter.stopped, 1);

    // A mapping set behind the adapter's back counts at the next update.
    adapter.getMapping (16).setAmount (0.7f);
    // The adapter answers from the state it last worked out, not from the mappings, so the 0.7 in
    // slot 16 does not show yet.
    EXPECT_FALSE (adapter.isModulated());
    adapter.updateModulatedState();
    EXPECT_TRUE (adapter.isModulated());
    EXPECT_EQ (adapter.started, 2);
}

TEST (ModulationAdapter, UndoAndRedoEachAmountEditAsOneStep)
{
    CountingAdapter adapter;
    juce::UndoManager undo;
    adapter.setUndoManager (&undo);

    // Each edit gets its own transaction. Without the second beginNewTransaction() both edits
    // would share one, and a single undo would go from 0.8 straight to 0.
    undo.beginNewTransaction ("first");
    adapter.setModAmountWithUndo (3, 0.5f);
    undo.beginNewTransaction ("second");
    adapter.setModAmountWithUndo (3, 0.8f);
    EXPECT_EQ (adapter.started, 1);

    // The first undo goes from 0.8 to 0.5 and stays modulated. The second goes from 0.5 to 0 and
    // so calls the stop hook: undo takes the same path through the hooks as an edit.
    ASSERT_TRUE (undo.undo());
    EXPECT_FLOAT_EQ (adapter.getModAmount (3), 0.5f);
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (adapter.getModAmount (3), 0.0f);
    EXPECT_EQ (adapter.stopped, 1);

    // The first redo, from 0 to 0.5, is a second start. The next, from 0.5 to 0.8, changes only
    // the amount.
    ASSERT_TRUE (undo.redo());
    EXPECT_FLOAT_EQ (adapter.getModAmount (3), 0.5f);
    EXPECT_EQ (adapter.started, 2);
    ASSERT_TRUE (undo.redo());
    EXPECT_FLOAT_EQ (adapter.getModAmount (3), 0.8f);
    EXPECT_FALSE (undo.canRedo());

    // A drag is many edits in one transaction, undone together; a drag into
    // the dead zone undoes back to the amount it started from.
    undo.beginNewTransaction ("drag");
    // The last value, 0.0004, falls in the dead zone and is stored as 0, so the drag ends with a
    // second stop. Undo must then return to 0.8, not to 0.1 or another value on the way, and
    // brings the third start.
    for (auto a : { 0.6f, 0.3f, 0.1f, 0.0004f })
        adapter.setModAmountWithUndo (3, a);
    EXPECT_EQ (adapter.getModAmount (3), 0.0f);
    EXPECT_EQ (adapter.stopped, 2);

    ASSERT_TRUE (undo.undo());
    EXPECT_FLOAT_EQ (adapter.getModAmount (3), 0.8f);
    EXPECT_EQ (adapter.started, 3);
}

TEST (ModulationAdapter, EditsWorkWithoutAnUndoManager)
{
    // No setUndoManager() call here: the undoable setter must still apply the amount when it has
    // nowhere to record it.
    CountingAdapter adapter;
    adapter.setModAmountWithUndo (1, 0.25f);
    EXPECT_FLOAT_EQ (adapter.getModAmount (1), 0.25f);

    // Out-of-range slot ids are ignored by every editing path.
    adapter.setModAmountWithUndo (17, 0.5f);
    // Valid ids are 0 to 16, so 17 is the first one past the end, and -1 and 99 cover the other
    // ways out. Reading an id out of range gives 0.
    adapter.setModAmount (-1, 0.5f);
    adapter.removeModulation (99);
    EXPECT_EQ (adapter.getModAmount (17), 0.0f);
}

TEST (ModulationAdapter, ClearMatrixKeepsThePadSlots)
{
    CountingAdapter adapter;
    // Slot 2 is a matrix slot and slot 14 a pad slot. The pad slots are 13 to 16: the loop below
    // covers the other three, and the last block uses 0 and 12, the two ends of the matrix range.
    adapter.setModAmount (2, 0.5f);
    adapter.setModAmount (14, -0.4f);
    adapter.setModBypassed (true);
    EXPECT_TRUE (adapter.hasMatrixModulation());

    adapter.clearMatrixModulation();

    EXPECT_EQ (adapter.getModAmount (2), 0.0f);
    EXPECT_FLOAT_EQ (adapter.getModAmount (14), -0.4f);
    // Clearing the matrix also switches the bypass off. The parameter remains modulated through
    // slot 14, which isModulated() counts and hasMatrixModulation() leaves out.
    EXPECT_FALSE (adapter.isModBypassed());
    EXPECT_TRUE (adapter.isModulated());
    EXPECT_FALSE (adapter.hasMatrixModulation());

    for (int padSlot : { 13, 15, 16 })
    {
        CountingAdapter padOnly;
        padOnly.setModAmount (padSlot, 1.0f);
        EXPECT_FALSE (padOnly.hasMatrixModulation()) << padSlot;
    }

    // Clearing a parameter modulated only on matrix slots stops it.
    CountingAdapter matrixOnly;
    matrixOnly.setModAmount (0, 0.1f);
    matrixOnly.setModAmount (12, 0.1f);
    // Two slots go to 0 in this one call, yet the stop hook may run only once.
    matrixOnly.clearMatrixModulation();
    EXPECT_FALSE (matrixOnly.isModulated());
    EXPECT_EQ (matrixOnly.stopped, 1);
}

//==============================================================================
TEST (ModulationTree, EmptyBypassOnlyAndFullElements)
{
    CountingAdapter adapter;
    // With no amount and no bypass there is nothing to save, and the result is an invalid tree
    // rather than an empty element.
    EXPECT_FALSE (adapter.createModulationTree().isValid());

    adapter.setModBypassed (true);
    auto bypassOnly = adapter.createModulationTree();
    ASSERT_TRUE (bypassOnly.hasType (ModulationIDs::modulation));
    EXPECT_EQ (bypassOnly.getNumChildren(), 0);
    EXPECT_TRUE ((bool) bypassOnly.getProperty (ModulationIDs::modBypass));
    // Pins the exact text of the saved form, element and attribute names included, because stored
    // states depend on it. A true bypass is written as 1.
    EXPECT_EQ (bypassOnly.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<MODULATION mod_bypass=\"1\"/>");

    adapter.setModBypassed (false);
    // Slot 9 is set before slot 2 on purpose: the children must come out in order of slot id, not
    // in order of editing.
    adapter.setModAmount (9, -0.25f);
    adapter.setModAmount (2, 0.164f);
    auto tree = adapter.createModulationTree();
    EXPECT_FALSE (tree.hasProperty (ModulationIDs::modBypass));
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_TRUE (tree.getChild (0).hasType (ModulationIDs::mapping));
    EXPECT_EQ ((int) tree.getChild (0).getProperty (ModulationIDs::sourceId), 2);
    // The amount is saved as the float widened to double. That differs slightly from the decimal
    // 0.164, so the expected value takes the same route through float.
    EXPECT_EQ ((double) tree.getChild (0).getProperty (ModulationIDs::sourceAmount), (double) 0.164f);
    EXPECT_EQ ((int) tree.getChild (1).getProperty (ModulationIDs::sourceId), 9);
}

TEST (ModulationTree, RoundTripThroughXmlReproducesEveryAmount)
{
    CountingAdapter original;
    original.setModBypassed (true);
    original.setModAmount (0, 0.1234567f);
    original.setModAmount (6, -1.0f);
    original.setModAmount (13, 0.5f);
    original.setModAmount (16, 1.0e-3f);

    const auto xml = original.createModulationTree().createXml()->toString();
    const auto parsed = juce::ValueTree::fromXml (xml);

    CountingAdapter copy;
    copy.setModAmount (3, 0.9f); // replaced by the load
    copy.loadModulationTree (parsed);

    // Compared exactly, so the text must carry enough digits to give back the same float, as
    // 0.1234567 shows. Slot 3 is part of the loop and proves that a load removes amounts the tree
    // does not mention.
    for (int id = 0; id < 17; ++id)
        EXPECT_EQ (copy.getModAmount (id), original.getModAmount (id)) << id;

    EXPECT_TRUE (copy.isModBypassed());
    EXPECT_TRUE (copy.isModulated());
    EXPECT_EQ (copy.createModulationTree().createXml()->toString(), xml);
}

TEST (ModulationTree, LoadRulesAndMalformedEntries)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    juce::ValueTree tree (ModulationIDs::modulation);
    tree.appendChild (mappingElement (3, 0.2), nullptr);
    tree.appendChild (mappingElement (3, 0.6), nullptr);     // a later id overrides
    tree.appendChild (mappingElement (5, {}), nullptr);      // no amount: 0
    tree.appendChild (mappingElement ({}, 0.7), nullptr);    // no id: slot 0
    tree.appendChild (mappingElement (8, 2.5), nullptr);     // clamped to -1..1
    tree.appendChild (mappingElement (17, 0.9), nullptr);    // no such slot
    tree.appendChild (mappingElement (-1, 0.9), nullptr);
    // Neither 1.0e12 nor NaN fits in an int, and C++ leaves such a conversion undefined. Both
    // entries are expected to be dropped like the ids 17 and -1.
    tree.appendChild (mappingElement (1.0e12, 0.9), nullptr);
    tree.appendChild (mappingElement (nan, 0.9), nullptr);
    tree.appendChild (mappingElement (10, nan), nullptr);    // not a number: skipped
    tree.appendChild (mappingElement (11, inf), nullptr);
    tree.appendChild (mappingElement (12, 1.0e300), nullptr); // finite: clamped like any amount
    tree.appendChild (juce::ValueTree ("SomethingElse").setProperty (ModulationIDs::sourceId, 4, nullptr)
                                                        .setProperty (ModulationIDs::sourceAmount, -0.3, nullptr),
                      nullptr);                               // any element type is read
    tree.setProperty ("via_source_id", 2, nullptr);          // ignored on reading

    CountingAdapter adapter;
    // State the load has to replace. Slot 10 matters most: its entry in the tree is skipped as
    // NaN, yet it must end at 0 and not keep 0.4, so skipping an entry does not preserve the old
    // amount.
    adapter.setModBypassed (true);
    adapter.setModAmount (5, 0.4f);
    adapter.setModAmount (10, 0.4f);
    adapter.loadModulationTree (tree);

    EXPECT_FALSE (adapter.isModBypassed()); // absent "mod_bypass" turns it off
    EXPECT_FLOAT_EQ (adapter.getModAmount (3), 0.6f);
    EXPECT_EQ (adapter.getModAmount (5), 0.0f);
    // The entries with unusable ids come later in the tree and carry 0.9, so finding 0.7 here also
    // shows that none of them fell through to slot 0.
    EXPECT_FLOAT_EQ (adapter.getModAmount (0), 0.7f);
    EXPECT_FLOAT_EQ (adapter.getModAmount (8), 1.0f);
    EXPECT_FLOAT_EQ (adapter.getModAmount (12), 1.0f);
    EXPECT_FLOAT_EQ (adapter.getModAmount (4), -0.3f);

    for (int id : { 1, 2, 6, 7, 9, 10, 11, 13, 14, 15, 16 })
    {
        EXPECT_EQ (adapter.getModAmount (id), 0.0f) << id;
        EXPECT_TRUE (std::isfinite (adapter.getModAmount (id))) << id;
    }

    EXPECT_FALSE (adapter.createModulationTree().hasProperty ("via_source_id"));
}

TEST (ModulationTree, InvalidTreeChangesNothing)
{
    CountingAdapter adapter;
    adapter.setModAmount (7, 0.3f);
    adapter.setModBypassed (true);

    // An invalid tree differs from a valid one without entries: a valid tree resets the amounts
    // and the bypass it does not mention, while this call must return with everything as it was
    // and no hook run.
    adapter.loadModulationTree (juce::ValueTree());

    EXPECT_FLOAT_EQ (adapter.getModAmount (7), 0.3f);
    EXPECT_TRUE (adapter.isModBypassed());
    EXPECT_EQ (adapter.started, 1);
}

//==============================================================================
TEST (ModulationMappingListeners, HearEveryAmountChangeNewestFirstWithoutEchoing)
{
    CountingAdapter adapter;
    auto& mapping = adapter.getMapping (11);

    std::vector<int> order;

    // Both instances append their number to the same vector, which records the order of the calls
    // across listeners.
    struct OrderedListener : Modulation::Mapping::Listener
    {
        OrderedListener (std::vector<int>& o, int n) : order (o), number (n) {}
        void modAmountChanged (int, float) override { order.push_back (number); }
        std::vector<int>& order;
        int number;
    } first (order, 1), second (order, 2);

    RecordingListener recorder;
    mapping.addListener (&first);
    mapping.addListener (&second);
    mapping.addListener (&recorder);

    adapter.setModAmountWithUndo (11, 0.45f);
    ASSERT_EQ (recorder.calls.size(), 1u);
    EXPECT_EQ (recorder.calls[0].first, 11);
    EXPECT_FLOAT_EQ (recorder.calls[0].second, 0.45f);
    // second was added after first and so hears the change before it. The recorder, added last,
    // keeps its own list and does not appear here.
    EXPECT_EQ (order, (std::vector<int> { 2, 1 }));

    // A control that shows the amount does not send it back: the amount
    // changes once per edit.
    adapter.clearMatrixModulation();
    ASSERT_EQ (recorder.calls.size(), 2u);
    EXPECT_EQ (recorder.calls[1].second, 0.0f);

    // Once removed, the recorder must stay at two calls although the amount changes again.
    mapping.removeListener (&recorder);
    adapter.setModAmount (11, 0.1f);
    EXPECT_EQ (recorder.calls.size(), 2u);

    // The listeners are declared after the adapter and so are destroyed before it. Removing them
    // first leaves the mapping with no pointer to a dead object.
    mapping.removeListener (&first);
    mapping.removeListener (&second);
}

TEST (ModulationMappingListeners, AListenerMayRemoveItselfDuringTheCall)
{
    CountingAdapter adapter;
    auto& mapping = adapter.getMapping (0);

    struct OneShot : Modulation::Mapping::Listener
    {
        explicit OneShot (Modulation::Mapping& m) : mapping (m) {}
        void modAmountChanged (int, float) override { ++calls; mapping.removeListener (this); }
        Modulation::Mapping& mapping;
        int calls = 0;
    } oneShot (mapping);

    RecordingListener recorder;
    mapping.addListener (&recorder);
    // Added last, so it is called first and removes itself while the recorder is still waiting for
    // the same change. The recorder must nevertheless hear both edits.
    mapping.addListener (&oneShot);

    adapter.setModAmount (0, 0.2f);
    adapter.setModAmount (0, 0.3f);

    EXPECT_EQ (oneShot.calls, 1);
    EXPECT_EQ (recorder.calls.size(), 2u);
    mapping.removeListener (&recorder);
}

TEST (ModulationMappingListeners, AmountValueCallsItsListenersSynchronously)
{
    CountingAdapter adapter;
    Value<float>::Listener listener;
    std::vector<float> heard;
    listener.callback = [&heard] (float v) { heard.push_back (v); };

    adapter.getMapping (6).getAmountValue().addChangeListener (&listener);
    adapter.setModAmount (6, -0.5f);
    adapter.setModAmount (6, 0.25f);
    // Nothing runs a message loop between the edits and this check, so both values can only have
    // arrived from inside setModAmount(), in order.
    EXPECT_EQ (heard, (std::vector<float> { -0.5f, 0.25f }));
    adapter.getMapping (6).getAmountValue().removeChangeListener (&listener);
}

TEST (ModulationMapping, UnattachedMappingReadsNoSource)
{
    Modulation::Mapping mapping;
    EXPECT_FALSE (mapping.isAttached());
    EXPECT_EQ (mapping.getSourceValue (0, 0), 0.0f);

    Modulation::Slot slot (4);
    yev::test::setConstantSourceValue (slot, 3, 0.75f);
    // Set before the slot, so that the reset to 0 by setSlot() can be seen.
    mapping.setAmount (0.5f);
    mapping.setSlot (slot);

    EXPECT_TRUE (mapping.isAttached());
    EXPECT_EQ (mapping.getSlotId(), 4);
    EXPECT_EQ (mapping.getAmount(), 0.0f); // attaching resets the amount
    // The constant was set for index 3 only, so 3 reads 0.75 and 16 reads 0.
    EXPECT_EQ (mapping.getSourceValue (3, 17), 0.75f);
    EXPECT_EQ (mapping.getSourceValue (16, 0), 0.0f);
}

TEST (ModulationMapping, SlewKeepsItsValueAcrossASampleRateChange)
{
    Modulation::Mapping mapping;
    // 0.003 s × 44100 = 132.3, cut to 132 steps. At 48000 the same time gives exactly 144.
    EXPECT_EQ (mapping.getSlew (0).rampSteps, 132); // 3 ms at 44.1 kHz

    mapping.setTargetValue (0, 1.0f);
    // Half of the 132 steps towards 1 gives 0.5.
    const auto part = mapping.getNextValue (0, 66);
    EXPECT_NEAR (part, 0.5f, 1.0e-6f);

    mapping.setSampleRate (48000.0f);
    EXPECT_EQ (mapping.getSlew (0).rampSteps, 144);
    EXPECT_EQ (mapping.getSlew (0).current, part);
    // The 66 steps left of the old ramp must reach 1 exactly. A ramp started again from 0.5 over
    // 144 steps would only be at about 0.73 here.
    EXPECT_EQ (mapping.getNextValue (0, 66), 1.0f); // the ramp in progress finishes as planned
}

//==============================================================================
TEST (ModulationAdapterInParameters, StartAndStopQueueTheFloatParameter)
{
    yev::test::ParameterTestProcessor processor;
    processor.prepareParameters (48000.0f, 64);
    // Lets the work queued by the preparation finish, so that finding the parameter queued later
    // can be put down to the edit.
    processor.runUntilIdle (64);

    auto& cutoff = processor.cutoff();
    const auto index = (unsigned) cutoff.getQueueIndex();

    processor.undoManager().beginNewTransaction();
    cutoff.setModAmountWithUndo (2, 0.5f);
    EXPECT_TRUE (processor.queue().isQueued (index));
    EXPECT_EQ (cutoff.getRefreshCount(), 2);

    processor.runSubBlock (64);
    // Takes slot 2 from 0.5 back to 0. The parameter stops being modulated, and the stop has to
    // queue it just as the start did.
    processor.undoManager().undo();
    EXPECT_FALSE (cutoff.isModulated());
    EXPECT_TRUE (processor.queue().isQueued (index));
}
