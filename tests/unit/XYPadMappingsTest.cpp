/*
 * Checks how the XY pads' mapping lists drive the modulation amounts of the processor's
 * parameters. A mapping is a small ValueTree naming a parameter, a slot and an amount; the tests
 * add it to the oscillator or filter list, edit or remove it, and read the amount back from the
 * parameter's slot. The same path is then followed through undo and redo, loading a patch, and
 * saving and restoring the host state.
 */
#include <gtest/gtest.h>

#include <limits>

#include "modulation/YEV_XYPadMappings.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "processor/StateIDs.h"
#include "support/ProcessorFixture.h"

using yev::test::ProcessorHarness;

namespace
{
// Slot and amount are taken as var so that a test can pass integers, doubles, NaN or infinity
// unchanged. The properties are set without an undo manager, so building an element leaves no undo
// step.
juce::ValueTree mapping (const juce::String& parameterId, const juce::var& slot, const juce::var& amount)
{
    juce::ValueTree m ("MAPPING");
    m.setProperty ("ParameterID", parameterId, nullptr);
    m.setProperty ("ModSlotID", slot, nullptr);
    m.setProperty ("ModAmount", amount, nullptr);
    return m;
}

const juce::String resonance { "Filter B Resonance" };
const juce::String frequency { "Filter B Frequency" };
} // namespace

/** The processor's pad mappings over its real parameter set. */
class XYPadMappings : public ::testing::Test
{
protected:
    plugin::YEV_XYPadMappings& pads() { return harness.processor().getXYPadMappings(); }
    plugin::Parameters& params() { return harness.processor().getParameters(); }
    // The lookup result is dereferenced unchecked, so the id has to exist. Unknown ids may only go
    // into a mapping element, as in the faulty cases below.
    ParameterBase& parameter (const juce::String& id) { return *params().getParameter (id); }
    float amount (const juce::String& id, int slot) { return parameter (id).getMapping (slot).getAmount(); }

    // GoogleTest builds a new fixture for each test, so each one starts with its own processor and
    // empty lists.
    ProcessorHarness harness;
};

TEST_F (XYPadMappings, StartsWithTwoEmptyLists)
{
    auto& tree = pads().getTree();
    EXPECT_EQ (tree.getType(), StateIDs::xyPadMappings);
    ASSERT_EQ (tree.getNumChildren(), 2);
    // ValueTree's == compares the underlying shared object, not the contents. Two empty lists of
    // the same type would still differ, so this proves that the getters return the tree's own
    // children, oscillator first.
    EXPECT_EQ (tree.getChild (0), pads().getOscMappings());
    EXPECT_EQ (tree.getChild (1), pads().getFilterMappings());
    EXPECT_EQ (pads().getOscMappings().getType(), StateIDs::oscMappings);
    EXPECT_EQ (pads().getFilterMappings().getType(), StateIDs::filterMappings);
    EXPECT_EQ (pads().getOscMappings().getNumChildren() + pads().getFilterMappings().getNumChildren(), 0);
}

TEST_F (XYPadMappings, AddingChangingAndRemovingAMappingDrivesTheSlotAmount)
{
    // A ValueTree is a handle to shared data. After appendChild, edits through this variable
    // change the element in the list and reach its listeners.
    auto element = mapping (resonance, 16, 0.25);
    pads().getFilterMappings().appendChild (element, nullptr);

    EXPECT_FLOAT_EQ (amount (resonance, 16), 0.25f);
    EXPECT_TRUE (parameter (resonance).isModulated());

    element.setProperty ("ModAmount", 1.7, nullptr);
    // The amount is limited to 1 on its way to the slot, while the element still reads 1.7. Code
    // that shows or saves the tree can therefore see a larger number than the one in effect.
    EXPECT_FLOAT_EQ (amount (resonance, 16), 1.0f);
    EXPECT_FLOAT_EQ (element["ModAmount"], 1.7f); // the tree keeps what was written

    element.setProperty ("ModAmount", -0.5, nullptr);
    EXPECT_FLOAT_EQ (amount (resonance, 16), -0.5f);

    // A new target alone changes nothing.
    element.setProperty ("ParameterID", frequency, nullptr);
    EXPECT_FLOAT_EQ (amount (frequency, 16), 0.0f);
    // The target goes back to the parameter that holds the amount, so that the removal below
    // clears that one's slot.
    element.setProperty ("ParameterID", resonance, nullptr);

    pads().getFilterMappings().removeChild (element, nullptr);
    EXPECT_FLOAT_EQ (amount (resonance, 16), 0.0f);
    EXPECT_FALSE (parameter (resonance).isModulated());
}

// Two mappings of one parameter sit in slots 15 and 16. Removing the first must clear slot 15
// only, and the parameter counts as modulated as long as one amount is left.
TEST_F (XYPadMappings, RemovingOneAxisKeepsTheParameterModulatedByAnother)
{
    auto x = mapping (resonance, 15, 0.5);
    pads().getFilterMappings().appendChild (x, nullptr);
    pads().getFilterMappings().appendChild (mapping (resonance, 16, 0.25), nullptr);

    pads().getFilterMappings().removeChild (x, nullptr);
    EXPECT_FLOAT_EQ (amount (resonance, 15), 0.0f);
    EXPECT_FLOAT_EQ (amount (resonance, 16), 0.25f);
    EXPECT_TRUE (parameter (resonance).isModulated());
}

TEST_F (XYPadMappings, FaultyElementsAreIgnored)
{
    struct Case { const char* what; juce::String id; juce::var slot; juce::var amount; };

    // The slots used for valid mappings in these tests lie between 13 and 16, so 9 and 17 fall on
    // either side of them.
    const Case cases[] = {
        { "unknown parameter", "No Such Parameter", 16, 0.5 },
        { "matrix slot", resonance, 9, 0.5 },
        { "slot past the pads", resonance, 17, 0.5 },
        { "negative slot", resonance, -1, 0.5 },
        { "NaN amount", resonance, 16, std::numeric_limits<double>::quiet_NaN() },
        { "infinite amount", resonance, 16, std::numeric_limits<double>::infinity() },
    };

    for (const auto& c : cases)
    {
        auto element = mapping (c.id, c.slot, c.amount);
        pads().getFilterMappings().appendChild (element, nullptr);
        element.setProperty ("ModAmount", c.amount, nullptr);
        // Taking the element out again gives the next case an empty list.
        pads().getFilterMappings().removeChild (element, nullptr);

        // Slots 0 to 16 are all read, so an amount that ended up in some other slot is noticed
        // too.
        for (int slot = 0; slot < 17; ++slot)
            EXPECT_EQ (amount (resonance, slot), 0.0f) << c.what << ", slot " << slot;
        EXPECT_FALSE (parameter (resonance).isModulated()) << c.what;
    }

    // Removing an element for a bad slot leaves a good mapping of the same parameter alone.
    pads().getFilterMappings().appendChild (mapping (resonance, 16, 0.5), nullptr);
    // The handle is kept because removeChild needs this very element; a second one built from the
    // same values would not be found in the list.
    auto bad = mapping (resonance, 9, 0.5);
    pads().getFilterMappings().appendChild (bad, nullptr);
    pads().getFilterMappings().removeChild (bad, nullptr);
    EXPECT_FLOAT_EQ (amount (resonance, 16), 0.5f);
}

TEST_F (XYPadMappings, EditsUndoAndRedoThroughTheParameterSetsUndoManager)
{
    auto& undo = params().getUndoManager();
    auto element = mapping (resonance, 16, 0.25);

    // Each edit gets its own transaction, so one undo() takes back one edit: first 0.75 to 0.25,
    // then the whole element. The slot amounts must follow tree changes made by the undo manager
    // just as they follow direct ones.
    undo.beginNewTransaction();
    pads().getFilterMappings().appendChild (element, &undo);
    undo.beginNewTransaction();
    element.setProperty ("ModAmount", 0.75, &undo);
    EXPECT_FLOAT_EQ (amount (resonance, 16), 0.75f);

    ASSERT_TRUE (undo.undo());
    EXPECT_FLOAT_EQ (amount (resonance, 16), 0.25f);

    ASSERT_TRUE (undo.undo());
    EXPECT_FLOAT_EQ (amount (resonance, 16), 0.0f);
    EXPECT_EQ (pads().getFilterMappings().getNumChildren(), 0);

    ASSERT_TRUE (undo.redo());
    EXPECT_FLOAT_EQ (amount (resonance, 16), 0.25f);
    ASSERT_TRUE (undo.redo());
    EXPECT_FLOAT_EQ (amount (resonance, 16), 0.75f);
}

TEST_F (XYPadMappings, LoadingReplacesBothListsAndReappliesTheAmounts)
{
    pads().getOscMappings().appendChild (mapping ("Detune", 13, 0.5), nullptr);
    pads().getFilterMappings().appendChild (mapping (resonance, 16, 0.25), nullptr);
    // The checks after the load dereference this parameter, so the test stops here if it is
    // missing.
    ASSERT_NE (params().getParameter ("Detune"), nullptr);

    // A patch as read from XML: attribute texts, and no "FilterMappings".
    auto xml = juce::parseXML ("<XYPadMappings><OscMappings>"
                               "<MAPPING ParameterID=\"Filter B Frequency\" ModSlotID=\"14\" ModAmount=\"-0.4\"/>"
                               "</OscMappings></XYPadMappings>");
    ASSERT_NE (xml, nullptr);
    // Properties read from XML are strings, so slot "14" and amount "-0.4" must be converted
    // before use. The patch replaces rather than merges: both old mappings go, and the list it
    // does not name ends up empty.
    pads().loadFromValueTree (juce::ValueTree::fromXml (*xml));

    EXPECT_FLOAT_EQ (amount ("Detune", 13), 0.0f);
    EXPECT_FLOAT_EQ (amount (resonance, 16), 0.0f);
    EXPECT_FLOAT_EQ (amount (frequency, 14), -0.4f);
    EXPECT_EQ (pads().getOscMappings().getNumChildren(), 1);
    EXPECT_EQ (pads().getFilterMappings().getNumChildren(), 0);

    // The live children stay the ones the editor holds.
    EXPECT_EQ (pads().getTree().getChild (0), pads().getOscMappings());

    // The load is one undoable step of the current transaction.
    auto& undo = params().getUndoManager();
    // With the history cleared, the undo() below can only take back the second load. That load
    // passes a tree without children, which empties both lists; undoing it must bring back the
    // element and its amount of -0.4.
    undo.clearUndoHistory();
    undo.beginNewTransaction();
    pads().loadFromValueTree (juce::ValueTree (StateIDs::xyPadMappings));
    EXPECT_FLOAT_EQ (amount (frequency, 14), 0.0f);
    ASSERT_TRUE (undo.undo());
    EXPECT_FLOAT_EQ (amount (frequency, 14), -0.4f);
}

TEST_F (XYPadMappings, HostStateCarriesTheMappings)
{
    pads().getOscMappings().appendChild (mapping (frequency, 13, 0.3), nullptr);

    juce::MemoryBlock state;
    harness.processor().getStateInformation (state);

    // A second processor with no mappings of its own, so whatever it holds afterwards came from
    // the saved state.
    ProcessorHarness other;
    other.processor().setStateInformation (state.getData(), (int) state.getSize());

    auto& restored = other.processor().getXYPadMappings();
    ASSERT_EQ (restored.getOscMappings().getNumChildren(), 1);
    EXPECT_FLOAT_EQ (other.processor().getParameters().getParameter (frequency)->getMapping (13).getAmount(), 0.3f);
}
