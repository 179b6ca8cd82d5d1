#pragma once

#include "gui/bv_TooltipClient.h"

/** A tooltip client that can also carry a text of its own, for controls
    that show something other than a value (icon buttons, the pad handles).
    A parameter or a tree property, when set, still wins. Message thread
    only: the tooltip handler reads the text there too. */
class YEV_TooltipClient : public brenvo::gui::TooltipClient
{
public:
    explicit YEV_TooltipClient (juce::Component& ownerComponent);
    ~YEV_TooltipClient() override;

    void setTooltipText (const juce::String& newText) { tooltipText = newText; }

    juce::String getTooltipText() override;

    /** Whether there is anything to show on hover: a parameter, a valid
        tree or a text of its own. */
    bool hasHoverTip() const;

private:
    juce::String tooltipText;

    JUCE_DECLARE_NON_COPYABLE (YEV_TooltipClient)
};
