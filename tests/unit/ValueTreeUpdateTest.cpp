/*
 * Runs two ways of bringing one ValueTree into another against small trees written as XML.
 * updateTreeFrom is compared with a plain whole copy while a counting listener records the
 * notifications, and is then checked for keeping the target's nodes and staying apart from the
 * source. moveChildrenInto empties its source, so the expected text is taken before the call; its
 * allocation count shows whether nodes were taken over or copied, and an undo must restore the
 * target.
 */
#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "utilities/bv_ValueTreeUpdate.h"

/*  A tree brought into a live one in place: the result is the source's, and
    listeners of the live tree hear only what changed while the two have the
    same shape. */

namespace
{
/** Counts what a tree's listeners are told. */
struct Heard : juce::ValueTree::Listener
{
    // A listener on the root also hears changes in its descendants, so one Heard on the live tree
    // counts changes at both depths.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++properties; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { ++children; }
    // Removals and additions share one count, so replacing three children with four is heard as 3
    // + 4 = 7.
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { ++children; }

    int properties = 0, children = 0;
};

juce::ValueTree parse (const char* xml)
{
    return juce::ValueTree::fromXml (xml);
}
} // namespace

TEST (ValueTreeUpdate, TheLiveTreeEndsAsTheSourceAndHearsOnlyWhatChangedWhileTheShapesAgree)
{
    const auto* live = R"(<L a="1" b="2"><P x="0" y="1"/><P x="0.5" y="0"/><P x="1" y="1"/></L>)";

    const struct
    {
        const char* what;
        const char* source;
        int properties, children; // heard
        // Setting a property that a kept node already has leaves its position alone, so that
        // node's XML can list the same values in another order than the source.
        bool namesInSourceOrder = true; // else a kept node keeps its own order
    } cases[] = {
        { "the same", live, 0, 0 },
        { "one value", R"(<L a="1" b="2"><P x="0" y="1"/><P x="0.5" y="0.25"/><P x="1" y="1"/></L>)", 1, 0 },
        { "values at two depths", R"(<L a="3" b="2"><P x="0" y="1"/><P x="0.5" y="0"/><P x="0.9" y="1"/></L>)", 2, 0 },
        { "a point more", R"(<L a="1" b="2"><P x="0" y="1"/><P x="0.5" y="0"/><P x="0.7" y="0"/><P x="1" y="1"/></L>)", 0, 7 },
        { "a point fewer", R"(<L a="1" b="2"><P x="0" y="1"/><P x="1" y="1"/></L>)", 0, 5 },
        { "a child of another type", R"(<L a="1" b="2"><P x="0" y="1"/><Q x="0.5" y="0"/><P x="1" y="1"/></L>)", 0, 6 },
        { "a property more", R"(<L a="1" b="2" c="3"><P x="0" y="1"/><P x="0.5" y="0"/><P x="1" y="1"/></L>)", 1, 0 },
        { "a property fewer", R"(<L a="1"><P x="0" y="1"/><P x="0.5" y="0"/><P x="1" y="1"/></L>)", 1, 0 },
        { "the properties in another order", R"(<L b="2" a="1"><P y="1" x="0"/><P x="0.5" y="0"/><P x="1" y="1"/></L>)", 0, 0, false },
    };

    for (const auto& c : cases)
    {
        auto target = parse (live);
        const auto source = parse (c.source);
        Heard heard;
        target.addListener (&heard);

        brenvo::updateTreeFrom (target, source);

        // What a whole copy leaves, the order of the names too where the
        // copy makes new nodes.
        auto copied = parse (live);
        // The reference is a separate tree given a whole copy of the source, so the exact XML can
        // be compared without touching the target's count.
        copied.copyPropertiesAndChildrenFrom (source, nullptr);
        EXPECT_TRUE (target.isEquivalentTo (source)) << c.what << ": " << target.toXmlString();

        if (c.namesInSourceOrder)
        {
            EXPECT_EQ (target.toXmlString(), copied.toXmlString()) << c.what;
        }
        EXPECT_EQ (heard.properties, c.properties) << c.what;
        EXPECT_EQ (heard.children, c.children) << c.what;

        // The tree holds a plain pointer to its listener, and heard is destroyed before target, so
        // it has to be taken off first.
        target.removeListener (&heard);
    }
}

TEST (ValueTreeUpdate, TheLiveTreeKeepsItsNodesAndSharesNothingWithTheSource)
{
    auto target = parse (R"(<L><P x="0"/><P x="1"/></L>)");
    // A ValueTree is a handle to a shared node, and == compares the node and not its contents. The
    // check after the update therefore proves that the same node was kept, not that an equal one
    // replaced it.
    const auto firstPoint = target.getChild (0);
    auto source = parse (R"(<L><P x="0.5"/><P x="1"/></L>)");

    brenvo::updateTreeFrom (target, source);

    EXPECT_EQ (target.getChild (0), firstPoint) << "the node that listeners hold stays";
    EXPECT_EQ ((double) firstPoint["x"], 0.5);

    source.getChild (0).setProperty ("x", 0.75, nullptr);
    EXPECT_EQ ((double) target.getChild (0)["x"], 0.5) << "the source's later changes are its own";
}

TEST (ValueTreeUpdate, ChildrenGivenUpAreTakenOverUnlessSomethingElseHoldsThem)
{
    const auto* before = R"(<patch old="1"><metadata name="Old"/><parameter_data/></patch>)";

    const auto makeRead = []
    {
        auto tree = parse (R"(<patch v="2"><metadata name="New"><tag t="a"/></metadata><parameter_data/><ArpState/></patch>)");
        // This handle refers to the node inside tree, so the 400 children appended through it
        // become part of the tree that is returned.
        auto parameters = tree.getChild (1);

        for (int i = 0; i < 400; ++i)
            parameters.appendChild (juce::ValueTree ("PARAM", { { "id", "p" + juce::String (i) }, { "value", "0.5" } }), nullptr);

        return tree;
    };

    const struct
    {
        const char* name;
        // Indices into the tree makeRead builds: child 0 is the metadata, child 1 the parameters.
        // Holding a single parameter (1, 7) is enough to have the whole parameter node copied.
        int heldChild, heldGrandchild; // what something else holds; -1: nothing
        bool copiesTheParameters;
    } cases[] = {
        { "nothing held", -1, -1, false },
        { "the metadata held", 0, -1, false },
        { "a parameter held", 1, 7, true },
        { "the parameters held", 1, -1, true },
    };

    for (const auto& c : cases)
    {
        juce::UndoManager undo;
        auto target = parse (before);
        auto source = makeRead();
        // This must be taken before the move, which leaves the source without children.
        const auto expected = source.createCopy().toXmlString();

        juce::ValueTree held;

        if (c.heldChild >= 0)
            held = c.heldGrandchild >= 0 ? source.getChild (c.heldChild).getChild (c.heldGrandchild) : source.getChild (c.heldChild);

        undo.beginNewTransaction();
        size_t allocations = 0;

        {
            // The inner scope holds nothing but the reset, the move and the reading, so building
            // the trees and comparing their text do not add to the count.
            const yev::test::AllocationCounter::Section counted;
            yev::test::AllocationCounter::reset();
            brenvo::moveChildrenInto (target, source, &undo);
            allocations = yev::test::AllocationCounter::count() + yev::test::AllocationCounter::countC();
        }

        EXPECT_EQ (target.toXmlString(), expected) << c.name;
        EXPECT_EQ (source.getNumChildren(), 0) << c.name;

        // Taking 400 parameters over costs a few undo records; copying them,
        // hundreds of nodes.
        if (yev::test::AllocationCounter::counts())
            EXPECT_EQ (allocations > 400, c.copiesTheParameters) << c.name << ": " << allocations << " allocations";

        if (held.isValid())
        {
            // Had the held node been moved instead of copied, this change would appear in the
            // target's XML as well.
            held.setProperty ("changed", true, nullptr);
            EXPECT_FALSE (target.toXmlString().contains ("changed")) << c.name << ": what another holds stays its own";
        }

        // The transaction was begun just before the move, so a single undo has to restore the old
        // property and the old children together.
        undo.undo();
        EXPECT_EQ (target.toXmlString(), parse (before).toXmlString()) << c.name << ": undo brings the previous tree back";
    }
}
