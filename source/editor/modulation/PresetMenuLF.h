#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  PresetMenuLF: the look of a preset picker's combo box text and drop-down
    menu. Three colours set by the owning picker at each theme change (all
    transparent until the first): text, menu background, separator. The
    combo box draws nothing of its own but its text, which fills the whole
    box (the picker gives the box exactly the room between its arrows). The
    menu draws no tick marks; an item that opens a sub-menu shows an arrow
    at its right end. Message thread only.
*/
class PresetMenuLF : public juce::LookAndFeel_V4
{
public:
    void setColours (juce::Colour text, juce::Colour menuBackground, juce::Colour separator);

    juce::Colour getTextColour() const noexcept { return textColour; }
    juce::Colour getMenuBackgroundColour() const noexcept { return menuBackgroundColour; }
    juce::Colour getSeparatorColour() const noexcept { return separatorColour; }

    /** "Hikasami" at 18 points, made afresh at each call. */
    juce::Font getPopupMenuFont() override;

    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    /** Nothing: the box lies on the picker's own plate, and the framework's
        arrow (drawn whatever its colour's alpha) would show beside the name. */
    void drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override {}
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    /** The highlighted item's fill: red, green and blue divided by 1.4 and
        truncated, alpha unchanged. */
    static juce::Colour highlighted (juce::Colour colour) noexcept;

private:
    juce::Colour textColour, menuBackgroundColour, separatorColour;
};
