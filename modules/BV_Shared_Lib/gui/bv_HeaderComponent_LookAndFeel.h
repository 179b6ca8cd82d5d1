#pragma once

#include "gui/bv_GlobalLookAndFeel.h"

/*  The look of the editor's header and footer: warm off-white text
    (0xFFE8E2D8) on dark grey (0xFF2B2B2B), "Sintony" throughout, transparent
    buttons that show a thin white frame only when hovered, pressed or on,
    value controls drawn as a whole number with small up and down arrows,
    and popup menus with an orange dot on the ticked item.

    The header and the footer each own one and set it on their children.
    Inherits the alert drawing and everything else from GlobalLookAndFeel.
    Message thread only.
*/
namespace brenvo::gui
{
class HeaderComponent_LookAndFeel : public GlobalLookAndFeel
{
public:
    static constexpr juce::uint32 headerBase = 0xFF2B2B2B;
    static constexpr juce::uint32 headerText = 0xFFE8E2D8;
    static constexpr juce::uint32 tickDot = 0xFFFFA500;

    HeaderComponent_LookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getLabelFont (juce::Label&) override;

    /** The value control: the value as a whole number (truncated toward
        zero), right-aligned against a 20 px column of up and down arrows,
        which are drawn only while the control is enabled. */
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;

private:
    JUCE_DECLARE_NON_COPYABLE (HeaderComponent_LookAndFeel)
};
} // namespace brenvo::gui
