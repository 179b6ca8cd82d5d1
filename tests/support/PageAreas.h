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
} // namespace yev::test
