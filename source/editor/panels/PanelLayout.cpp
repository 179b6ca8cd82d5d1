/*
 * Works through tables that pair a component pointer with a page rectangle: one pass adds the
 * children, and a separate pass, repeatable on every resize, gives them their bounds.
 */
#include "editor/panels/PanelLayout.h"

#include "editor/EditorFonts.h"
#include "editor/panels/YEV_GUIBase.h"

namespace panels
{
void addTitle (juce::Component& owner, juce::Label& title, const juce::String& text)
{
    title.setFont (makeBoundedFont());
    title.setText (text, juce::dontSendNotification);
    title.setJustificationType (juce::Justification::centred);
    title.setInterceptsMouseClicks (false, false);
    owner.addAndMakeVisible (title);
}

void addChildren (juce::Component& owner, const Layout& layout, const juce::Component* hidden)
{
    for (const auto& [child, area] : layout)
    {
        // Added unshown first, so a hidden child never appears in between. Later entries land in
        // front of earlier ones.
        owner.addChildComponent (child);
        child->setVisible (child != hidden);
    }
}

void place (const YEV_GUIBase& panel, const Layout& layout)
{
    for (const auto& [child, area] : layout)
        child->setBounds (panel.fromPage (area));
}

void wireManagerButton (juce::Button& button, juce::Component& manager)
{
    button.setToggleState (true, juce::dontSendNotification);
    button.setClickingTogglesState (false);
    // The manager is captured by reference, so it must outlive the button's clicks.
    button.onClick = [&manager] { manager.setVisible (! manager.isVisible()); };
}
} // namespace panels
