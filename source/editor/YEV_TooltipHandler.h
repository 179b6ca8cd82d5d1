#pragma once

#include "gui/bv_TooltipHandler.h"
#include "utilities/bv_Timer.h"

/** The instrument page's tooltip handler: besides the framework's press,
    drag and typed entry, resting the mouse on a control for 500 ms shows its
    tip: a parameter's value (knobs, faders) or a control's own text (icon
    buttons, pad handles).

    Leaving the control hides the tip, but not at once: the pointer may be on
    its way to the tip to type a value. Arriving on the tip keeps it (it then
    stays until the pointer leaves it again and the entry is closed); going
    anywhere else hides it after leaveGraceMs. Message thread only. */
class YEV_TooltipHandler : public brenvo::gui::TooltipHandler
{
public:
    static constexpr int hoverDelayMs = 500;
    static constexpr int leaveGraceMs = 600;

    explicit YEV_TooltipHandler (juce::Component* rootComponent);
    ~YEV_TooltipHandler() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void hideTip() override;

    void tooltipClientBeingDeleted (brenvo::gui::TooltipClient* client) override;

    /** The hover delay and the grace after leaving, for tests that drive
        them without waiting. */
    juce::Timer& getHoverTimer() noexcept { return hoverTimer; }
    juce::Timer& getLeaveTimer() noexcept { return leaveTimer; }

private:
    /** The event component as a client with something to show on hover. */
    static brenvo::gui::TooltipClient* hoverClientOf (const juce::MouseEvent& e);

    brenvo::Timer hoverTimer, leaveTimer;
    brenvo::gui::TooltipClient* pendingClient = nullptr;

    JUCE_DECLARE_NON_COPYABLE (YEV_TooltipHandler)
};
