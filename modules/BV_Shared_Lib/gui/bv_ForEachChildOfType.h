#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenvo::gui
{
/** Calls f for every descendant of root that is a T, depth-first: a
    component before its children, children in child order. The root itself
    is not visited. MIDI learn, tooltips and theme listeners are wired
    through it, so a control only has to derive from the interface to be
    found. Message thread; f must not add or remove children of the tree. */
template <typename T>
void forEachChildOfType (juce::Component* root, const std::function<void (T*)>& f)
{
    if (root == nullptr)
        return;

    for (auto* child : root->getChildren())
    {
        if (auto* found = dynamic_cast<T*> (child))
            f (found);

        forEachChildOfType<T> (child, f);
    }
}
} // namespace brenvo::gui
