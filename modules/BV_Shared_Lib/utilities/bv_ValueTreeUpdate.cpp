#include "utilities/bv_ValueTreeUpdate.h"

namespace brenvo
{
namespace
{
bool haveSameChildTypes (const juce::ValueTree& a, const juce::ValueTree& b)
{
    const auto num = a.getNumChildren();

    if (num != b.getNumChildren())
        return false;

    for (int i = 0; i < num; ++i)
        if (a.getChild (i).getType() != b.getChild (i).getType())
            return false;

    return true;
}
/** Nothing but its parent refers to the node or to a node inside it; the
    caller holds one handle to it. */
bool isHeldByItsParentOnly (const juce::ValueTree& node)
{
    if (node.getReferenceCount() != 2)
        return false;

    for (int i = 0; i < node.getNumChildren(); ++i)
        if (! isHeldByItsParentOnly (node.getChild (i)))
            return false;

    return true;
}
} // namespace

void updateTreeFrom (juce::ValueTree& target, const juce::ValueTree& source)
{
    jassert (source != target && ! source.isAChildOf (target));

    if (! haveSameChildTypes (target, source))
    {
        target.copyPropertiesAndChildrenFrom (source, nullptr);
        return;
    }

    // Sets each value that differs and removes what the source lacks, in place.
    target.copyPropertiesFrom (source, nullptr);

    for (int i = 0; i < source.getNumChildren(); ++i)
    {
        auto child = target.getChild (i);
        updateTreeFrom (child, source.getChild (i));
    }
}

void moveChildrenInto (juce::ValueTree& target, juce::ValueTree& source, juce::UndoManager* undoManager)
{
    jassert (source != target && ! source.isAChildOf (target));

    target.copyPropertiesFrom (source, undoManager);
    target.removeAllChildren (undoManager);

    while (source.getNumChildren() > 0)
    {
        auto child = source.getChild (0);
        const bool handOver = isHeldByItsParentOnly (child);
        source.removeChild (0, nullptr);
        target.appendChild (handOver ? child : child.createCopy(), undoManager);
    }
}
} // namespace brenvo
