#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace yev::test
{
/** Where a component lies on the instrument page, in the page's design
    units, from whatever depth below the page it sits. */
inline juce::Rectangle<int> pageAreaOf (juce::Component& page, juce::Component& c)
{
    return page.getLocalArea (&c, c.getLocalBounds());
}

/** The first visible component of type T named `name` at or below root
    (depth first, through visible components only; root itself counts as
    visible); null when there is none. Controls name their slider or button
    after the parameter, so this finds a parameter's control. */
template <typename T>
T* findVisible (juce::Component& root, const juce::String& name)
{
    if (auto* found = dynamic_cast<T*> (&root); found != nullptr && root.getName() == name)
        return found;

    for (auto* child : root.getChildren())
        if (child->isVisible())
            if (auto* found = findVisible<T> (*child, name))
                return found;

    return nullptr;
}
} // namespace yev::test
