#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace brenvo
{
/** Makes `target` hold what `source` holds, as
    target.copyPropertiesAndChildrenFrom (source, nullptr) does, but keeps
    the target's nodes where the two trees have the same shape: a node
    whose children have the types of the source's, in the same order, keeps
    them, and every node takes only the property values that differ. Listeners then hear
    only what changed instead of every node removed and added again; where
    the shapes differ, the node's children are replaced as a whole.

    A tree loaded again and again into a live one of a fixed layout (a
    pattern of steps, a line's points) costs no allocation when it brings
    nothing new. `source` must not be `target` or a part of it. */
void updateTreeFrom (juce::ValueTree& target, const juce::ValueTree& source);

/** Makes `target` hold what `source` holds, through the undo manager, as
    target.copyPropertiesAndChildrenFrom (source, undoManager) does, but
    hands each child of `source` over instead of copying it when nothing
    outside `source` refers to it or to a node inside it; `source` loses
    the children handed over. For a tree that was read just now and that
    its reader gives up, such as a patch from its file, nothing is copied. */
void moveChildrenInto (juce::ValueTree& target, juce::ValueTree& source, juce::UndoManager* undoManager);
} // namespace brenvo
