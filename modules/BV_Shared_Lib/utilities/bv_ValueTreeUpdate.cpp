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
} // namespace brenvo
