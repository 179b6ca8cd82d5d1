#pragma once

#include "gui/bv_TooltipHandler.h"
#include "utilities/bv_Timer.h"

class YEV_TooltipClient;

/** The instrument page's tooltip handler: besides the framework's press,
    drag and typed entry, resting the mouse on a control for 500 ms shows its
    tip, and leaving the control hides it. Message thread only. */
class YEV_TooltipHandler : public brenvo::gui::TooltipHandler
{
public:
    static constexpr int hoverDelayMs = 500;

    explicit YEV_TooltipHandler (juce::Component* rootComponent);
    ~YEV_TooltipHandler() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void hideTip() override;

    void tooltipClientBeingDeleted (brenvo::gui::TooltipClient* client) override;

private:
    /** The event component as a client with something to show on hover. */
    static YEV_TooltipClient* hoverClientOf (const juce::MouseEvent& e);

    brenvo::Timer hoverTimer;
    YEV_TooltipClient* pendingClient = nullptr;

    JUCE_DECLARE_NON_COPYABLE (YEV_TooltipHandler)
};
