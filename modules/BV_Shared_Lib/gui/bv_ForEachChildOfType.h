#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenvo::gui
{
/** Calls the function for every descendant of root that converts to T*:
    depth first, each component before its own children, children in their
    child order; root itself is not visited.

    This is how the editor wires its controls to services after building
    them (MIDI learn, tooltips, theme listeners) instead of registering each
    one by hand. Message thread. The function may change the components it
    is given but must not delete any component of the tree: the walk holds
    safe pointers, so a child that goes away is skipped, never touched. */
template <typename T>
void forEachChildOfType (juce::Component* root, const std::function<void (T*)>& function)
{
    if (root == nullptr || ! function)
        return;

    // A copy, so a callback that adds, removes or reorders children does not
    // disturb the walk.
    juce::Array<juce::Component::SafePointer<juce::Component>> children;

    for (auto* child : root->getChildren())
        children.add (child);

    for (auto& child : children)
    {
        if (child == nullptr)
            continue;

        if (auto* match = dynamic_cast<T*> (child.getComponent()))
            function (match);

        if (child != nullptr)
            forEachChildOfType<T> (child.getComponent(), function);
    }
}
} // namespace brenvo::gui
