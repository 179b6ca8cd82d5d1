// The theme manager finds its listeners by walking the component tree and
// tells them the theme, the last registered first; listeners may leave the
// list while it is being called.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/YEV_ThemeManager.h"

namespace
{
/** A themed component that records every call in a shared log and may run
    an action inside its call. */
struct Themed : juce::Component, YEV_ThemeManager::Listener
{
    Themed (const juce::String& name, std::vector<juce::String>& callLog) : log (callLog) { setName (name); }

    void themeChanged (int theme) override
    {
        log.push_back (getName());
        lastTheme = theme;

        if (onThemeChanged)
            onThemeChanged();
    }

    std::vector<juce::String>& log;
    int lastTheme = -1;
    std::function<void()> onThemeChanged;
};

/** root
      a (themed)
        a1 (plain)
          a1x (themed)
        a2 (themed)
      b (plain)
      c (themed)
    Walk order of the themed ones: a, a1x, a2, c. */
struct Tree
{
    std::vector<juce::String> log;
    juce::Component root, a1, b;
    Themed a { "a", log }, a1x { "a1x", log }, a2 { "a2", log }, c { "c", log };

    Tree()
    {
        a1.setName ("a1");
        b.setName ("b");
        root.addChildComponent (a);
        a.addChildComponent (a1);
        a1.addChildComponent (a1x);
        a.addChildComponent (a2);
        root.addChildComponent (b);
        root.addChildComponent (c);
    }

    Themed* byName (const juce::String& name)
    {
        for (auto* t : { &a, &a1x, &a2, &c })
            if (t->getName() == name)
                return t;

        return nullptr;
    }
};

std::vector<juce::String> names (std::initializer_list<const char*> list)
{
    return { list.begin(), list.end() };
}
} // namespace

TEST (YEV_ThemeManager, RegisteringATreeTwiceAddsNobodyTwiceAndCallsTheLastRegisteredFirst)
{
    Tree tree;
    YEV_ThemeManager manager;

    manager.registerAllListeners (&tree.root);
    EXPECT_EQ (manager.getNumListeners(), 4);
    EXPECT_EQ (tree.log, names ({ "c", "a2", "a1x", "a" }));

    tree.log.clear();
    manager.registerAllListeners (&tree.root);
    EXPECT_EQ (manager.getNumListeners(), 4);
    EXPECT_EQ (tree.log, names ({ "c", "a2", "a1x", "a" }));

    // A component added later by its owner comes first; adding it twice
    // changes nothing.
    Themed late ("late", tree.log);
    manager.addListener (&late);
    manager.addListener (&late);
    tree.log.clear();
    manager.setTheme (1);
    EXPECT_EQ (tree.log, names ({ "late", "c", "a2", "a1x", "a" }));
    EXPECT_EQ (tree.a.lastTheme, 1);
    EXPECT_EQ (manager.getTheme(), 1);

    manager.removeListener (&late);
    manager.removeListener (&late); // not there any more: nothing happens
    tree.log.clear();
    manager.setTheme (0);
    EXPECT_EQ (tree.log, names ({ "c", "a2", "a1x", "a" }));
}

TEST (YEV_ThemeManager, AListenerRemovedDuringTheCallIsNotCalledAndNobodyIsSkippedOrCalledTwice)
{
    struct Case
    {
        const char* caller;  // whose themeChanged removes
        const char* removed; // whom it removes
        std::vector<juce::String> expectedCalls;
    };

    // Call order without removal: c, a2, a1x, a.
    const Case cases[] = {
        { "a2", "a1x", names ({ "c", "a2", "a" }) },        // one not yet called
        { "a2", "c", names ({ "c", "a2", "a1x", "a" }) },   // one already called
        { "a2", "a2", names ({ "c", "a2", "a1x", "a" }) },  // itself
        { "c", "a", names ({ "c", "a2", "a1x" }) },         // the last one
        { "a1x", "c", names ({ "c", "a2", "a1x", "a" }) },  // the first one
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.caller) + " removes " + c.removed);
        Tree tree;
        YEV_ThemeManager manager;
        manager.registerAllListeners (&tree.root);
        tree.log.clear();

        tree.byName (c.caller)->onThemeChanged = [&]
        {
            manager.removeListener (tree.byName (c.removed));
            tree.byName (c.caller)->onThemeChanged = nullptr;
        };

        manager.setTheme (1);
        EXPECT_EQ (tree.log, c.expectedCalls);
        EXPECT_EQ (manager.getNumListeners(), 3);
        EXPECT_FALSE (manager.isRegistered (tree.byName (c.removed)));
    }
}

TEST (YEV_ThemeManager, RemovingEveryoneDuringTheCallStopsIt)
{
    Tree tree;
    YEV_ThemeManager manager;
    manager.registerAllListeners (&tree.root);
    tree.log.clear();

    tree.a2.onThemeChanged = [&] { manager.removeAllListeners(); };
    manager.setTheme (1);

    EXPECT_EQ (tree.log, names ({ "c", "a2" }));
    EXPECT_EQ (manager.getNumListeners(), 0);

    tree.log.clear();
    manager.setTheme (0);
    EXPECT_TRUE (tree.log.empty());
}

TEST (YEV_ThemeManager, AWeakReferenceFollowsItsLife)
{
    juce::WeakReference<YEV_ThemeManager> reference;
    std::vector<juce::String> log;
    Themed listener ("outliving", log);

    {
        YEV_ThemeManager manager;
        reference = &manager;
        manager.addListener (&listener);
        ASSERT_EQ (reference.get(), &manager);
    }

    // What a component that outlives it does in its destructor.
    EXPECT_EQ (reference.get(), nullptr);

    if (auto* manager = reference.get())
        manager->removeListener (&listener);
}
