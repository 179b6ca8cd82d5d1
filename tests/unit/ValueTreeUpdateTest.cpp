#include <gtest/gtest.h>

#include "utilities/bv_ValueTreeUpdate.h"

/*  A tree brought into a live one in place: the result is the source's, and
    listeners of the live tree hear only what changed while the two have the
    same shape. */

namespace
{
/** Counts what a tree's listeners are told. */
struct Heard : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++properties; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { ++children; }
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
        copied.copyPropertiesAndChildrenFrom (source, nullptr);
        EXPECT_TRUE (target.isEquivalentTo (source)) << c.what << ": " << target.toXmlString();

        if (c.namesInSourceOrder)
        {
            EXPECT_EQ (target.toXmlString(), copied.toXmlString()) << c.what;
        }
        EXPECT_EQ (heard.properties, c.properties) << c.what;
        EXPECT_EQ (heard.children, c.children) << c.what;

        target.removeListener (&heard);
    }
}

TEST (ValueTreeUpdate, TheLiveTreeKeepsItsNodesAndSharesNothingWithTheSource)
{
    auto target = parse (R"(<L><P x="0"/><P x="1"/></L>)");
    const auto firstPoint = target.getChild (0);
    auto source = parse (R"(<L><P x="0.5"/><P x="1"/></L>)");

    brenvo::updateTreeFrom (target, source);

    EXPECT_EQ (target.getChild (0), firstPoint) << "the node that listeners hold stays";
    EXPECT_EQ ((double) firstPoint["x"], 0.5);

    source.getChild (0).setProperty ("x", 0.75, nullptr);
    EXPECT_EQ ((double) target.getChild (0)["x"], 0.5) << "the source's later changes are its own";
}
