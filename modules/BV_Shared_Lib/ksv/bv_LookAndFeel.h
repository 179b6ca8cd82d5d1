#pragma once

#include <utility>
#include <vector>

#include "gui/bv_GlobalLookAndFeel.h"

/*  brenvo::ksv::LookAndFeel: the patch browser's colours, fonts, sizes and
    drawing, and the base of the product's own look-and-feel.

    Browser components reach it through their GUI_Base pointer and call the
    operations below by name (row drawing, text-bar background, fonts, row
    height); the JUCE operations it overrides apply to every JUCE component
    inside the browser. One font scale (1.0 to 1.5, from the user's browser
    font-size setting) enlarges all browser text and rows.

    applyColours runs in the constructor non-virtually, so a subclass that
    changes a colour the table derives from (the accent) calls it again once
    it is built.

    Fonts are asked for by family ("User Text" for the lists and fields,
    whatever symbols users type, "Oswald" for headers) and come from the
    embedded faces of the role table. Message thread only.
*/
namespace brenvo::ksv
{
class LookAndFeel : public brenvo::gui::GlobalLookAndFeel
{
public:
    LookAndFeel();
    ~LookAndFeel() override = default;

    static constexpr juce::uint32 defaultAccent = 0xFFFE5000;
    static constexpr juce::uint32 background = 0xFF2B2B2B;
    static constexpr juce::uint32 offWhite = 0xFFE8E2D8;

    float textMarginRatio = 0.015f;
    float fontScale = 1.0f;
    juce::Colour darkColour { 0xFF383838 };
    juce::Colour lightColour { 0xFFE3E3E3 };

    //==============================================================================
    virtual void applyColours();
    virtual juce::Colour getAccentColour() { return juce::Colour (defaultAccent); }
    virtual juce::Colour getBackgroundColour() { return juce::Colour (background); }
    virtual juce::Colour getDarkColour() { return darkColour; }
    virtual juce::Colour getLightColour() { return lightColour; }
    virtual juce::Colour getTextColour() { return juce::Colours::white; }
    virtual juce::Colour getOffWhiteColour() { return juce::Colour (offWhite); }
    virtual juce::Font getTextFont();
    virtual juce::Font getBoldTextFont();
    virtual juce::Font getHeaderFont();
    virtual int getRowHeight();
    virtual float getBaseTextHeight() { return 30.0f; }
    virtual float getBaseHeaderHeight() { return 40.0f; }
    virtual float getCornerSize() { return 8.0f; }
    virtual void drawBrowserButtonBackground (juce::Graphics&, juce::Button&, bool highlighted, bool down);
    /** The same face for a component of that size that is not a button. */
    void drawBrowserButtonBackground (juce::Graphics&, int width, int height, bool highlighted, bool down);
    virtual float getBaseSpacing() { return 15.0f; }
    virtual void drawInfoLabel (juce::Graphics&, juce::Label&, int barWidth, bool multiLine, bool backgroundOnly);
    virtual void drawTagListRow (int row, juce::Graphics&, int width, int height, const juce::String& text,
                                 bool selected, bool showMarker);
    /** A free slot (no patch file) is drawn with dimmed text, whatever its
        name. */
    virtual void drawProgramChangeRow (int row, juce::Graphics&, int width, int height, const juce::String& patchName,
                                       const juce::String& slotText, bool selected, bool slotIsFree);
    virtual void drawRowBackground (juce::Graphics&, bool selected, juce::Rectangle<int> bounds);
    virtual void drawPatchListRow (int row, juce::Graphics&, int width, int height, int textWidth,
                                   const juce::String& name, bool selected);
    /** The name of a patch row in program-change mode, within textArea
        (the row left of its icons). */
    virtual void drawPatchRowOverlay (juce::Graphics&, int width, int height, bool programChangeMode, bool selected,
                                      const juce::String& text, juce::Rectangle<int> textArea);
    virtual void drawDirectoryRow (int row, juce::Graphics&, int width, int height, const juce::String& text,
                                   bool selected, bool missing);
    virtual void drawTextBarBackground (juce::Graphics&, juce::TextEditor&, juce::Rectangle<int> bounds,
                                        bool showPlaceholder, const juce::String& placeholder, int maximumLength);

    /** The fill of a list row: the background on odd rows, the dark colour
        on even ones. */
    juce::Colour getRowColour (int row);

    /** The font made smaller, to at most 40 % of its height, as far as the
        text needs to fit the room on one line; as it is when it fits. */
    static juce::Font fitToWidth (juce::Font font, const juce::String& text, float room);

    /** The colour ids applyColours sets, with their colours. */
    std::vector<std::pair<int, juce::Colour>> getColourTable();

    //==============================================================================
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    /** A text button's font shrinks as far as its text needs to fit; a
        button whose text changes (AND / OR) names its widest text in this
        property, so that the font stays the same whichever it shows. */
    static inline const juce::Identifier widestTextProperty { "widestText" };
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getLabelFont (juce::Label&) override;

protected:
    /** Sets every colour id of the table to the other look's colour, for a
        subclass that keeps another look outside the browser. */
    void takeColoursFrom (const juce::LookAndFeel& other);

    /** Menu items are drawn as the global look draws them, with the ticked
        disc in this look's accent. */
    juce::Colour getMenuTickColour() override;

private:
    /** A row's plain fill from (-1, -1), W x H, brighter when selected. */
    void fillRow (juce::Graphics&, int row, int W, int H, bool selected);
    juce::Font scaledFont (const juce::String& family, float baseHeight, const juce::String& style);

    JUCE_DECLARE_NON_COPYABLE (LookAndFeel)
};
} // namespace brenvo::ksv
