/*
 * Hands the watched tree's property and child events to whichever callbacks are set, and can
 * replay the current properties along the same path. The tree is borrowed through a pointer that
 * attaching and destruction both use to unregister from it.
 */
#include "utilities/bv_ValueTreeListener.h"

namespace brenvo
{
ValueTreeListener::~ValueTreeListener()
{
    if (tree != nullptr)
        tree->removeListener (this);

    onPropertyChanged = nullptr;
    onChildAdded = nullptr;
    onChildRemoved = nullptr;
}

void ValueTreeListener::attachTo (juce::ValueTree& newTree)
{
    // Unregister while the old pointer is still known; once it is overwritten, the old tree would
    // go on calling this object.
    if (tree != nullptr)
        tree->removeListener (this);

    tree = &newTree;
    tree->addListener (this);
}

void ValueTreeListener::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property)
{
    if (onPropertyChanged)
        onPropertyChanged (changedTree, property);
}

void ValueTreeListener::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (onChildAdded)
        onChildAdded (parent, child);
}

void ValueTreeListener::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index)
{
    if (onChildRemoved)
        onChildRemoved (parent, child, index);
}

void ValueTreeListener::sendAllPropertyChanges (bool recursive)
{
    if (tree == nullptr)
        return;

    for (int i = 0; i < tree->getNumProperties(); ++i)
        valueTreePropertyChanged (*tree, tree->getPropertyName (i));

    if (recursive)
        sendChildPropertyChanges (*tree);
}

void ValueTreeListener::sendChildPropertyChanges (juce::ValueTree& parent)
{
    for (auto child : parent)
    {
        // Unlike the direct call used for the root, this goes through JUCE's notification, which
        // also reaches listeners on the ancestors; that is how a listener registered only on the
        // root hears of it.
        for (int i = 0; i < child.getNumProperties(); ++i)
            child.sendPropertyChangeMessage (child.getPropertyName (i));

        sendChildPropertyChanges (child);
    }
}
} // namespace brenvo
