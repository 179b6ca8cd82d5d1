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

bool haveSamePropertyNames (const juce::ValueTree& a, const juce::ValueTree& b)
{
    const auto num = a.getNumProperties();

    if (num != b.getNumProperties())
        return false;

    for (int i = 0; i < num; ++i)
        if (a.getPropertyName (i) != b.getPropertyName (i))
            return false;

    return true;
}

void updateProperties (juce::ValueTree& target, const juce::ValueTree& source)
{
    // The same names in the same order: each value set where it differs
    // (setProperty tells no one of an equal value). Otherwise the whole set
    // is taken, so the order of the names is the source's as after a copy.
    if (! haveSamePropertyNames (target, source))
    {
        target.copyPropertiesFrom (source, nullptr);
        return;
    }

    for (int i = 0; i < source.getNumProperties(); ++i)
    {
        const auto name = source.getPropertyName (i);
        target.setProperty (name, source.getProperty (name), nullptr);
    }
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

    updateProperties (target, source);

    for (int i = 0; i < source.getNumChildren(); ++i)
    {
        auto child = target.getChild (i);
        updateTreeFrom (child, source.getChild (i));
    }
}
} // namespace brenvo
