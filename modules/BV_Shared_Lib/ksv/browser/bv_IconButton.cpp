/*
 * Builds an icon button whose pressed colour starts black, because no look is known yet, and
 * becomes the accent when lookAndFeelSet runs with one.
 */
#include "ksv/browser/bv_IconButton.h"

namespace brenvo::ksv
{
IconButton::IconButton (const void* svgData, size_t svgSize, const juce::String& tooltip)
    : brenvo::gui::DrawableButton (svgData, svgSize, juce::Colours::black, juce::Colour (overColour),
                                   juce::Colours::white)
{
    setTooltip (tooltip);
}

void IconButton::lookAndFeelSet()
{
    if (lnf != nullptr)
        setColours (lnf->getAccentColour(), juce::Colour (overColour), juce::Colours::white);
}
} // namespace brenvo::ksv
