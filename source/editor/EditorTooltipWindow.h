#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The editor's JUCE tooltip window: it shows the plain tooltip texts of the
    header, the footer and the settings ("Settings", "Browse", "Tuning", ...),
    drawn by the product look. It lives in the editor's root panel, so it
    scales with the editor as the page's value tips do.

    A control that is a tooltip client with a tip of its own (a parameter, a
    settings property or a text of its own) shows that tip through the
    page's tooltip handler instead; this window gives it nothing, so no
    control shows two tips at once. Message thread only.
*/
class EditorTooltipWindow : public juce::TooltipWindow
{
public:
    static constexpr int delayMs = 700;

    explicit EditorTooltipWindow (juce::Component* parent);

    juce::String getTipFor (juce::Component& component) override;

    /** Whether the component shows its own tip through a tooltip handler. */
    static bool hasTipOfItsOwn (juce::Component& component);

private:
    JUCE_DECLARE_NON_COPYABLE (EditorTooltipWindow)
};
