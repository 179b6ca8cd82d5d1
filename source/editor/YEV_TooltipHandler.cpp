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
}

YEV_TooltipHandler::~YEV_TooltipHandler()
{
    hoverTimer.stopTimer();
    pendingClient = nullptr;
}

YEV_TooltipClient* YEV_TooltipHandler::hoverClientOf (const juce::MouseEvent& e)
{
    if (auto* client = dynamic_cast<YEV_TooltipClient*> (e.eventComponent); client != nullptr && client->hasHoverTip())
        return client;

    return nullptr;
}

void YEV_TooltipHandler::mouseEnter (const juce::MouseEvent& e)
{
    if (auto* client = hoverClientOf (e))
    {
        // Until the delay has passed the client may go away.
        watch (client);
        pendingClient = client;
        hoverTimer.startTimer (hoverDelayMs);
    }
}

void YEV_TooltipHandler::mouseExit (const juce::MouseEvent& e)
{
    if (hoverClientOf (e) != nullptr)
    {
        pendingClient = nullptr;
        hideTip();
    }
}

void YEV_TooltipHandler::hideTip()
{
    brenvo::gui::TooltipHandler::hideTip();
    hoverTimer.stopTimer();
}

void YEV_TooltipHandler::tooltipClientBeingDeleted (brenvo::gui::TooltipClient* client)
{
    if (pendingClient == client)
        pendingClient = nullptr;

    brenvo::gui::TooltipHandler::tooltipClientBeingDeleted (client);
}
