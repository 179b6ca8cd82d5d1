#pragma once

#include "gui/bv_TooltipHandler.h"
#include "ksv/bv_LookAndFeel.h"

#include "editor/modulation/LineRenderer.h"

/*  The product's look-and-feel. While an editor is open it is the editor's
    own look and the process default, so JUCE's popup menus and tooltip
    windows are drawn by it too.

    It derives from the browser's look and keeps its browser operations,
    but the rest of the editor keeps the maker's global look for text
    buttons, toggles, scroll bars, focus outlines and the colours the
    browser look changes. On top of that it draws flat, dark rotary knobs (ticks,
    track, a gradient value arc, body, ring, pointer, cap), vertical-drag
    linear sliders as a bar with a number, combo boxes with the arrow in
    their upper half, popup items, the editor's tooltips and value tips, and
    the large-title alert.

    Holds nothing that changes after construction; message thread only.
*/
class LookAndFeel : public brenvo::ksv::LookAndFeel,
                    public brenvo::gui::TooltipHandler::Tip::LookAndFeelMethods,
                    public LineRenderer::LookAndFeelMethods
{
public:
    LookAndFeel();
    ~LookAndFeel() override = default;

    static constexpr juce::uint32 tickColour = 0x99FFFFFF;
    static constexpr juce::uint32 trackColour = 0xFF1E1E1E;
    static constexpr juce::uint32 valueColour = 0xFF3FBCD6;
    static constexpr juce::uint32 valueMiddleColour = 0xFFA7E0EC;
    static constexpr juce::uint32 knobBodyColour = 0xFF555555;
    static constexpr juce::uint32 knobCapColour = 0xFF4A4C4E;
    static constexpr juce::uint32 popupTickColour = 0xFF4C5153;
    static constexpr juce::uint32 popupHighlightColour = 0xFF7F8284;
    static constexpr juce::uint32 popupTextColour = 0xFFCBCFD3;
    static constexpr juce::uint32 alertAccentColour = 0xFFE9940A;
    static constexpr juce::uint32 alertPanelColour = 0xFF1F201F;
    static constexpr int tipHeight = 57;
    static constexpr float tooltipWidthLimit = 400.0f;

    //==============================================================================
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    void drawTipBackground (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize) override;
    int getTipHeight() override { return tipHeight; }

    /** Line renderers draw with their theme colours; this answers transparent black. */
    juce::Colour getLineColour() override;

    void drawAlertComponentLargeTitle (juce::Graphics& g, juce::Rectangle<int> bounds, juce::String title,
                                       juce::String message, juce::Rectangle<int>& titleArea,
                                       juce::Rectangle<int>& messageArea) override;

    //==============================================================================
    // Outside the browser (which has its own look) the editor keeps the
    // maker's buttons, scroll bars, focus outlines and colours.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override;

private:
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour);

    JUCE_DECLARE_NON_COPYABLE (LookAndFeel)
};
