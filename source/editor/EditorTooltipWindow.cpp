/*
 * Gives JUCE's tooltip window an empty text for components that show a tip by other means.
 */
#include "editor/EditorTooltipWindow.h"

#include "editor/YEV_TooltipClient.h"

EditorTooltipWindow::EditorTooltipWindow (juce::Component* parent) : juce::TooltipWindow (parent, delayMs)
{
}

bool EditorTooltipWindow::hasTipOfItsOwn (juce::Component& component)
{
    // This answer is final even when false: a YEV_TooltipClient is not asked for hasTip() as well.
    if (auto* client = dynamic_cast<YEV_TooltipClient*> (&component))
        return client->hasHoverTip();

    if (auto* client = dynamic_cast<brenvo::gui::TooltipClient*> (&component))
        return client->hasTip();

    return false;
}

juce::String EditorTooltipWindow::getTipFor (juce::Component& component)
{
    if (hasTipOfItsOwn (component))
        return {};

    return juce::TooltipWindow::getTipFor (component);
}
