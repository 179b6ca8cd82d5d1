/*
 * Chooses the text of a tip: the parameter's first, then the tree property's, and the stored text
 * only when neither is set.
 */
#include "editor/YEV_TooltipClient.h"

YEV_TooltipClient::YEV_TooltipClient (juce::Component& ownerComponent)
    : brenvo::gui::TooltipClient (ownerComponent)
{
}

YEV_TooltipClient::~YEV_TooltipClient() = default;

juce::String YEV_TooltipClient::getTooltipText()
{
    if (parameter != nullptr)
        return getParameterText();

    if (! property.isNull())
        return getPropertyText();

    return tooltipText;
}

bool YEV_TooltipClient::hasHoverTip() const
{
    return hasTip() || tooltipText.isNotEmpty();
}
