#pragma once

#include <functional>

#include <juce_data_structures/juce_data_structures.h>

namespace brenvo
{
/** Forwards the changes of one juce::ValueTree (and, as JUCE delivers them,
    of its descendants) to callbacks, and can replay the current properties.

    The owner points `tree` at the tree to watch (which must outlive this
    object), adds this listener to it and sets the callbacks it needs. Used
    on the message thread, where the watched trees change. */
class ValueTreeListener : public juce::ValueTree::Listener
{
public:
    ValueTreeListener() = default;
    ~ValueTreeListener() override;

    /** Watches newTree from now on (and stops watching the previous one). */
    void attachTo (juce::ValueTree& newTree);

    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}

    /** Announces every property of the watched tree to this listener alone;
        when recursive, then re-sends every descendant's properties to all of
        that descendant's listeners, depth first, a child before its children. */
    void sendAllPropertyChanges (bool recursive);

    std::function<void (juce::ValueTree&, const juce::Identifier&)> onPropertyChanged;
    std::function<void (juce::ValueTree&, juce::ValueTree&)> onChildAdded;
    std::function<void (juce::ValueTree&, juce::ValueTree&, int)> onChildRemoved;
    juce::ValueTree* tree = nullptr;

private:
    static void sendChildPropertyChanges (juce::ValueTree& parent);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueTreeListener)
};
} // namespace brenvo
