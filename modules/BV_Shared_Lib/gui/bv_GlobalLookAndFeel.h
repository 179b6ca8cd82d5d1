#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The maker's base look: every window, dialogue, alert and menu of the
    program. A dark surface (0xFF1F201F), white text, the orange accent
    0xFFFE5000, titles, buttons, labels and combo boxes in "Oswald", menus and
    body text in "Sintony".

    On top of LookAndFeel_V4 it changes a fixed set of colour ids and nine
    drawing and font methods, and adds the three alert-drawing operations the
    alert components paint through (derived look-and-feels override them, and
    since the two variants call drawAlertComponent virtually, overriding that
    one changes all three).

    Fonts come from the embedded faces of the role table (makeFont), never
    from a family lookup, so they look the same on every machine. While one
    of our look-and-feels is the process default, getTypefaceForFont also
    maps the table's families, so fonts JUCE's own components make by name
    resolve to the same faces.

    Holds nothing but its colours; message thread only. Each owner (alert
    manager, standalone window, header, footer, browser) creates its own.
*/
namespace brenvo::gui
{
/** "Sintony" at JUCE's default height (14), on the embedded face. */
juce::Font makeSintonyFont();

/** "Oswald" at JUCE's default height (14), on the embedded face. */
juce::Font makeOswaldFont();

class GlobalLookAndFeel : public juce::LookAndFeel_V4
{
public:
    GlobalLookAndFeel();
    ~GlobalLookAndFeel() override = default;

    static constexpr juce::uint32 backgroundColour = 0xFF1F201F;
    static constexpr juce::uint32 accentColour = 0xFFFE5000;

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                    juce::ResizableWindow&) override;
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;

    /** The role table's families on their embedded faces; other families as
        LookAndFeel_V4 resolves them. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    //==============================================================================
    /** Background, logo, outline, title and message of an alert. Empty areas
        (width or height below 1) are replaced by the defaults and written
        back into the caller's rectangles. */
    virtual void drawAlertComponent (juce::Graphics& g, juce::Rectangle<int> bounds, juce::String title,
                                     juce::String message, juce::Rectangle<int>& titleArea,
                                     juce::Rectangle<int>& messageArea);

    /** The title and message areas and the message font drawAlertComponent
        uses when it is given no areas; a text alert's shorter message area.
        An alert whose message needs more room is made taller by its
        manager (the extra height goes to the message area alone). */
    static juce::Rectangle<int> getAlertTitleArea (juce::Rectangle<int> bounds);
    static juce::Rectangle<int> getAlertMessageArea (juce::Rectangle<int> bounds);
    static juce::Rectangle<int> getAlertTextboxMessageArea (juce::Rectangle<int> bounds);
    static juce::Font getAlertMessageFont (juce::Rectangle<int> bounds);

    /** The message as drawAlertComponent draws it: white, every line centred,
        wrapped at the width, however many lines that takes. */
    static juce::TextLayout layOutAlertMessage (const juce::String& message, const juce::Font& font, int width);

    /** As drawAlertComponent with a shorter message area, leaving the lower
        half free for a text box; the passed areas are not used. */
    virtual void drawAlertComponentWithTextbox (juce::Graphics& g, juce::Rectangle<int> bounds, juce::String title,
                                                juce::String message, juce::Rectangle<int>& titleArea,
                                                juce::Rectangle<int>& messageArea);

    /** As drawAlertComponent with a title area of 0.4 of the height; the
        passed areas are not used. */
    virtual void drawAlertComponentLargeTitle (juce::Graphics& g, juce::Rectangle<int> bounds, juce::String title,
                                               juce::String message, juce::Rectangle<int>& titleArea,
                                               juce::Rectangle<int>& messageArea);

    //==============================================================================
    /** The encoded image drawn at the top left of every alert; the maker's
        logo unless a product sets its own. Data that cannot be decoded
        leaves the alerts without a logo. The data must outlive this object. */
    void setAlertLogo (const void* imageData, size_t imageSize) noexcept;

    /** The fill of resizable windows (0xFF2B2929). */
    juce::Colour getWindowColour() const noexcept { return windowColour; }

protected:
    /** The disc of a ticked menu item without icon. */
    virtual juce::Colour getMenuTickColour() { return juce::Colour (accentColour); }

    /** Menu pieces shared with the derived looks. */
    static void drawPopupMenuSeparator (juce::Graphics&, const juce::Rectangle<int>& area);
    /** Takes the arrow's strip off the right of r and fills the triangle in
        the current colour. */
    void drawSubMenuArrow (juce::Graphics&, juce::Rectangle<int>& r);
    static void drawShortcutText (juce::Graphics&, const juce::Rectangle<int>& r, const juce::Font& itemFont,
                                  const juce::String& shortcutKeyText);

private:
    juce::Colour windowColour { 0xFF2B2929 };
    const void* logoData = nullptr;
    size_t logoSize = 0;

    JUCE_DECLARE_NON_COPYABLE (GlobalLookAndFeel)
};
} // namespace brenvo::gui
