/*
 * Shows a tip once the mouse has rested on a control and hides it some time after the mouse has
 * left, using one timer for each wait. mouseEnter stores pendingClient and starts hoverTimer,
 * whose callback shows the tip; mouseExit clears both and starts leaveTimer, whose callback hides
 * it.
 */
#include "editor/YEV_TooltipHandler.h"

#include "editor/YEV_TooltipClient.h"

YEV_TooltipHandler::YEV_TooltipHandler (juce::Component* rootComponent)
    : brenvo::gui::TooltipHandler (rootComponent)
{
    hoverTimer.callback = [this]
    {
        if (pendingClient != nullptr)
            showTip (pendingClient);

        return true;
    };

    leaveTimer.callback = [this]
    {
        // Still on the tip, or typing into it: the tip stays, and leaving it
        // starts the grace again.
        if (! isPointerOverTip() && ! getTip().label.isBeingEdited())
            hideTip();

        return true;
    };
}

YEV_TooltipHandler::~YEV_TooltipHandler()
{
    hoverTimer.stopTimer();
    leaveTimer.stopTimer();
    pendingClient = nullptr;
}

brenvo::gui::TooltipClient* YEV_TooltipHandler::hoverClientOf (const juce::MouseEvent& e)
{
    // A YEV_TooltipClient without a hover tip gives null here instead of falling through to
    // clientOf, so it shows nothing on hover.
    if (auto* own = dynamic_cast<YEV_TooltipClient*> (e.eventComponent))
        return own->hasHoverTip() ? own : nullptr;

    return clientOf (e);
}

void YEV_TooltipHandler::mouseEnter (const juce::MouseEvent& e)
{
    if (isInsideTip (e.eventComponent))
    {
        leaveTimer.stopTimer();
        return;
    }

    if (auto* client = hoverClientOf (e))
    {
        // Back on the control the tip belongs to: it stays.
        if (client == getCurrentClient())
            leaveTimer.stopTimer();

        // Until the delay has passed the client may go away.
        watch (client);
        // Entering another control replaces the pending client and starts the full delay afresh.
        pendingClient = client;
        hoverTimer.startTimer (hoverDelayMs);
    }
}

void YEV_TooltipHandler::mouseExit (const juce::MouseEvent& e)
{
    const auto leavesTip = isInsideTip (e.eventComponent);

    if (! leavesTip && hoverClientOf (e) == nullptr)
        return;

    // Leaving the tip itself does not touch a hover that is pending for a control.
    if (! leavesTip)
    {
        pendingClient = nullptr;
        hoverTimer.stopTimer();
    }

    if (getTip().isVisible() && ! isPointerOverTip())
        leaveTimer.startTimer (leaveGraceMs);
}

void YEV_TooltipHandler::hideTip()
{
    brenvo::gui::TooltipHandler::hideTip();
    // With both timers stopped, a hover still waiting cannot bring up a tip right after this hide.
    hoverTimer.stopTimer();
    leaveTimer.stopTimer();
}

void YEV_TooltipHandler::tooltipClientBeingDeleted (brenvo::gui::TooltipClient* client)
{
    // Cleared before the base class is told, so the hover callback cannot show a tip for a deleted
    // client.
    if (pendingClient == client)
        pendingClient = nullptr;

    brenvo::gui::TooltipHandler::tooltipClientBeingDeleted (client);
}
