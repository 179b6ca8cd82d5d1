/*
 * Pins down the order in which forEachChildOfType walks a component tree, which types it picks and
 * how it copes with a deletion made by its own callback. The tests record the names visited and
 * compare them with the expected lists, using a small fixed tree that mixes marked and plain
 * components.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/bv_ForEachChildOfType.h"

namespace
{
struct Marked
{
    // The virtual destructor makes this type polymorphic, which the dynamic_cast from Marked back
    // to Component needs.
    virtual ~Marked() = default;
};

struct MarkedComponent : juce::Component, Marked
{
    explicit MarkedComponent (const juce::String& name) : juce::Component (name) {}
};

/** root ─┬─ a* ─┬─ a1
          │      └─ a2* ── a2x*
          ├─ b
          └─ c* ── c1      (* = Marked) */
struct Tree
{
    Tree()
    {
        root.addAndMakeVisible (a);
        root.addAndMakeVisible (b);
        root.addAndMakeVisible (c);
        a.addAndMakeVisible (a1);
        a.addAndMakeVisible (a2);
        a2.addAndMakeVisible (a2x);
        c.addAndMakeVisible (c1);
    }

    MarkedComponent root { "root" }, a { "a" }, a2 { "a2" }, a2x { "a2x" }, c { "c" };
    juce::Component a1 { "a1" }, b { "b" }, c1 { "c1" };
};

template <typename T>
juce::StringArray namesVisited (juce::Component* root)
{
    juce::StringArray names;
    // Marked is not a Component, so the name is reached by a cast across to the other base; it
    // would give null for a Marked object that is no component.
    brenvo::gui::forEachChildOfType<T> (root, [&] (T* found) { names.add (dynamic_cast<juce::Component*> (found)->getName()); });
    return names;
}
} // namespace

TEST (ForEachChildOfType, VisitsDescendantsDepthFirstParentsFirstInChildOrderWithoutTheRoot)
{
    Tree tree;

    struct Case
    {
        juce::Component* root;
        juce::StringArray everything, marked;
    };

    // The root is Marked too, yet is absent from both of its lists. A leaf and a null root must
    // both give no visits.
    const std::vector<Case> cases {
        { &tree.root, { "a", "a1", "a2", "a2x", "b", "c", "c1" }, { "a", "a2", "a2x", "c" } },
        { &tree.a, { "a1", "a2", "a2x" }, { "a2", "a2x" } },
        { &tree.b, {}, {} },
        { nullptr, {}, {} },
    };

    for (const auto& c : cases)
    {
        const auto name = c.root != nullptr ? c.root->getName() : juce::String ("null");
        EXPECT_EQ (namesVisited<juce::Component> (c.root), c.everything) << name;
        EXPECT_EQ (namesVisited<Marked> (c.root), c.marked) << name;
    }
}

TEST (ForEachChildOfType, AChildDeletedDuringTheWalkIsSkippedAndItsSiblingsAreStillVisited)
{
    Tree tree;
    auto doomed = std::make_unique<juce::Component> ("doomed");
    // Lives on the stack, so it outlasts its parent; it goes unvisited because it is no longer
    // below the root.
    juce::Component doomedChild { "doomedChild" };
    doomed->addAndMakeVisible (doomedChild);
    tree.root.addAndMakeVisible (*doomed, 1); // between a and b

    juce::StringArray names;
    brenvo::gui::forEachChildOfType<juce::Component> (&tree.root, [&] (juce::Component* found)
                                                      {
                                                          names.add (found->getName());

                                                          // a2x is the last component visited under a, so the
                                                          // deletion falls just before the walk would reach
                                                          // doomed, and b and c must still follow.
                                                          if (found == &tree.a2x)
                                                              doomed.reset();
                                                      });

    EXPECT_EQ (names, (juce::StringArray { "a", "a1", "a2", "a2x", "b", "c", "c1" }));
}
