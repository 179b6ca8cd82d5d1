/*
 * Paints buttons, text editors, menus, progress bars and alerts, and picks the fonts for them. The
 * constructor enters colours by id; some drawing methods read them back through findColour, others
 * use the two constants below directly. Sizes are mostly shares of the component's height or
 * width, with clamps that keep tiny components from giving negative rectangles or fonts without
 * height. The alert variants only work out their areas and then pass through the virtual
 * drawAlertComponent, which fills in empty areas before it paints, because the logo and both fonts
 * are scaled from the title area.
 */
#include "gui/bv_GlobalLookAndFeel.h"

#include <BinaryData.h>

#include "gui/bv_EmbeddedFonts.h"
#include "gui/bv_FontRoles.h"

namespace brenvo::gui
{
namespace
{
    const juce::Colour background { GlobalLookAndFeel::backgroundColour };
    const juce::Colour accent { GlobalLookAndFeel::accentColour };

    /** The part of the bounds given in shares of its width and height,
        each edge to the nearest pixel. */
    juce::Rectangle<int> shareOf (juce::Rectangle<int> bounds, float x, float y, float w, float h)
    {
        const auto bw = (float) bounds.getWidth();
        const auto bh = (float) bounds.getHeight();
        // Position and size are rounded separately. In a 400 x 200 area at the origin, the shares
        // 0.25, 0.05, 0.5, 0.15 give x 100, y 10, width 200, height 30.
        return { juce::roundToInt ((float) bounds.getX() + x * bw), juce::roundToInt ((float) bounds.getY() + y * bh),
                 juce::roundToInt (w * bw), juce::roundToInt (h * bh) };
    }

    bool isEmptyArea (const juce::Rectangle<int>& r)
    {
        return r.getWidth() < 1 || r.getHeight() < 1;
    }

    bool isRoleFamily (const juce::String& family)
    {
        // Only the family counts here: a listed family with an unlisted style is still ours, and
        // findFontFace then picks its first row.
        for (const auto& role : fontRoles)
            if (family.equalsIgnoreCase (role.family))
                return true;

        return false;
    }
} // namespace

juce::Font makeSintonyFont()
{
    return makeFont ("Sintony", 14.0f);
}

juce::Font makeOswaldFont()
{
    return makeFont ("Oswald", 14.0f);
}

//==============================================================================
GlobalLookAndFeel::GlobalLookAndFeel()
    : logoData (BinaryData::BVlogowhiteorangedot_png),
      logoSize ((size_t) BinaryData::BVlogowhiteorangedot_pngSize)
{
    // Only the scheme entry changes: the ids the base derived from the
    // scheme when it was built keep their values.
    getCurrentColourScheme().setUIColour (ColourScheme::UIColour::widgetBackground, windowColour);

    const auto white = juce::Colours::white;

    // These are defaults by id. The progress bar asks the component for its colours, so a bar with
    // a colour of its own keeps it; the menu items ask this look-and-feel.
    setColour (juce::ComboBox::backgroundColourId, background);
    setColour (juce::ComboBox::buttonColourId, background);
    setColour (juce::ListBox::backgroundColourId, background);
    setColour (juce::PopupMenu::backgroundColourId, background.brighter (0.03f));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, background.brighter (0.3f));
    setColour (juce::PopupMenu::textColourId, white);
    setColour (juce::PopupMenu::highlightedTextColourId, white);
    setColour (juce::PopupMenu::headerTextColourId, white);
    setColour (juce::TextButton::textColourOnId, white);
    setColour (juce::TextButton::textColourOffId, white);
    setColour (juce::TextButton::buttonColourId, background.brighter (0.03f));
    setColour (juce::ScrollBar::thumbColourId, accent);
    setColour (juce::ProgressBar::backgroundColourId, background);
    setColour (juce::ProgressBar::foregroundColourId, accent);
}

void GlobalLookAndFeel::setAlertLogo (const void* imageData, size_t imageSize) noexcept
{
    // Only the pointer is kept. Null data or a size of 0 makes drawAlertComponent skip the logo.
    logoData = imageData;
    logoSize = imageSize;
}

//==============================================================================
void GlobalLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    // Two per cent of the width but at least 4: a button 100 wide gets 4, one 300 wide gets 6.
    const auto frame = juce::jmax (4.0f, 0.02f * w);

    // The accent fills the whole button and the face is painted over it, inset by half of frame on
    // each side. What stays visible is the border, 3 pixels wide for a frame of 6.
    g.setColour (accent);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, frame / 2.0f);

    auto face = background.darker (0.4f);

    if (shouldDrawButtonAsHighlighted)
        face = background.withBrightness (0.2f);

    // Tested after the highlight, so a button that is both hovered and pressed shows the pressed
    // face.
    if (shouldDrawButtonAsDown)
        face = background.withBrightness (0.1f);

    g.setColour (face);
    g.fillRoundedRectangle (frame / 2.0f, frame / 2.0f, w - frame, h - frame, frame);
}

juce::Font GlobalLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Half the button's height, so 30 gives 15. The lower limit keeps the font height above zero
    // for a button that has no size yet.
    return makeFont ("Oswald", juce::jlimit (0.1f, 10000.0f, (float) buttonHeight * 0.5f));
}

void GlobalLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const auto w = (float) width;

    // The border is again an accent shape with a dark one on top. At a width of 200 the inset is 1
    // pixel and the inner corner radius 2.
    g.setColour (accent);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) editor.getWidth(), (float) editor.getHeight(), 0.005f * w);

    g.setColour (background.darker (0.4f));
    g.fillRoundedRectangle (0.005f * w, 0.005f * w, w - 0.01f * w, (float) height - 0.01f * w, 0.01f * w);
}

void GlobalLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        drawPopupMenuSeparator (g, area);
        return;
    }

    // A colour given for the item wins over the menu's text colour. It is also used for the label
    // at the end, highlighted or not.
    const auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
    // Takes one pixel off each side, but never more than half the size, so a very small row cannot
    // turn negative.
    auto r = area.reduced (juce::jmin (1, area.getWidth() / 2), juce::jmin (1, area.getHeight() / 2));

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour);
    }

    // Changes the opacity of the current colour only; a later setColour replaces it. It therefore
    // reaches the submenu arrow of an unticked item, but not the tick disc or the label.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();
    // The text height is at most the row's height divided by 1.3: a row of 13 caps it at 10, while
    // a row of 26 allows 20 and leaves the usual 14 alone.
    font.setHeight (juce::jmin (font.getHeight(), (float) area.getHeight() / 1.3f));
    g.setFont (font);

    const auto inset = juce::roundToInt ((float) r.getHeight() / 2.5f);
    // The square is taken off whether or not there is something to put in it, so the labels of all
    // rows of the same height start at the same x. For r 20 high the inset is 8, which leaves a
    // mark of 4 x 4 pixels.
    auto iconSquare = r.removeFromLeft (juce::jmin (r.getWidth(), r.getHeight()));
    const auto iconArea = iconSquare.reduced (juce::jmin (inset, iconSquare.getWidth() / 2),
                                              juce::jmin (inset, iconSquare.getHeight() / 2));

    // An icon takes precedence: a ticked item that has one shows no disc.
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea.toFloat(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        g.setColour (getMenuTickColour());
        g.fillEllipse (iconArea.toFloat());
    }

    // Shortens r by the arrow's strip, so it must come before the label and the shortcut are
    // placed.
    if (hasSubMenu)
        drawSubMenuArrow (g, r);

    r.removeFromRight (3);

    // The label keeps the menu's text colour at full strength in every
    // state, so it stays readable on the highlight and when inactive.
    g.setColour (textColour);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    // Shares r with the label, which is aligned left while the shortcut is aligned right. It sets
    // no colour and so takes the label's.
    drawShortcutText (g, r, font, shortcutKeyText);
}

void GlobalLookAndFeel::drawPopupMenuSeparator (juce::Graphics& g, const juce::Rectangle<int>& area)
{
    // Leaves 5 pixels free at either end: an area 100 wide gives a line of 90.
    auto r = area.withTrimmedLeft (5).withWidth (juce::jmax (0, area.getWidth() - 10));
    // Skips to just above the middle, so the dark and the light line meet there. At a height of 10
    // it removes 4 rows and the lines fall on rows 4 and 5. The clamp covers heights below 2,
    // where the sum would be negative.
    r.removeFromTop (juce::jmax (0, juce::jmin (r.getHeight(), r.getHeight() / 2 - 1)));

    g.setColour (juce::Colour (0x33000000));
    g.fillRect (r.removeFromTop (1));
    g.setColour (juce::Colour (0x66FFFFFF));
    g.fillRect (r.removeFromTop (1));
}

void GlobalLookAndFeel::drawSubMenuArrow (juce::Graphics& g, juce::Rectangle<int>& r)
{
    // The size follows the menu font, not the row. An ascent of 10 gives a strip of 6 and a
    // triangle 6 high and 3.6 wide, and the rest of the strip is the gap on its right.
    const auto arrow = 0.6f * getPopupMenuFont().getAscent();
    const auto x = (float) r.removeFromRight ((int) arrow).getX();
    const auto centre = (float) r.getCentreY();

    juce::Path triangle;
    triangle.addTriangle (x, centre - arrow * 0.5f, x, centre + arrow * 0.5f, x + arrow * 0.6f, centre);
    g.fillPath (triangle);
}

void GlobalLookAndFeel::drawShortcutText (juce::Graphics& g, const juce::Rectangle<int>& r, const juce::Font& itemFont,
                                          const juce::String& shortcutKeyText)
{
    if (shortcutKeyText.isEmpty())
        return;

    // Works on a copy, at three quarters of the item's height: 14 becomes 10.5.
    auto shortcutFont = itemFont;
    shortcutFont.setHeight (itemFont.getHeight() * 0.75f);
    shortcutFont.setHorizontalScale (0.95f);
    g.setFont (shortcutFont);
    g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
}

juce::Font GlobalLookAndFeel::getPopupMenuFont()
{
    // drawPopupMenuItem and drawSubMenuArrow both ask for this font through the virtual call, so
    // an override changes the text and the arrow together.
    return makeSintonyFont();
}

juce::Font GlobalLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // The full height of the box, where buttons take half of theirs and labels 0.4.
    return makeFont ("Oswald", juce::jlimit (0.1f, 10000.0f, (float) box.getHeight()));
}

juce::Font GlobalLookAndFeel::getLabelFont (juce::Label& label)
{
    return makeFont ("Oswald", juce::jlimit (0.1f, 10000.0f, (float) label.getHeight() * 0.4f));
}

void GlobalLookAndFeel::drawResizableWindowBorder (juce::Graphics& g, int, int, const juce::BorderSize<int>&,
                                                   juce::ResizableWindow&)
{
    // Fills the whole clip region; the window's size and border widths play no part.
    g.setColour (windowColour);
    g.fillAll();
}

void GlobalLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                         double progress, const juce::String& textToShow)
{
    // A square bar is left to the base class; the rest of this method draws the long, pill-shaped
    // bar.
    if (width == height)
    {
        LookAndFeel_V4::drawProgressBar (g, bar, width, height, progress, textToShow);
        return;
    }

    const auto W = (float) bar.getWidth();
    const auto H = (float) bar.getHeight();
    // The margin is also the outline's thickness. A height of 20 gives 1.
    const auto m = 0.05f * (float) height;
    const auto corner = H / 2.0f;
    const auto foreground = bar.findColour (juce::ProgressBar::foregroundColourId);

    g.setColour (bar.findColour (juce::ProgressBar::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, corner);

    g.setColour (foreground);
    g.drawRoundedRectangle (m, m, juce::jmax (0.0f, W - 2.0f * m), juce::jmax (0.0f, H - 2.0f * m), corner, m);

    {
        // The clip keeps a short fill, whose own corners are tighter, inside the rounded end of
        // the bar. The saved state ends with this block, so the text below is drawn unclipped.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (0.0f, 0.0f, W, H, corner);
        g.reduceClipRegion (clip);
        // Uses the foreground colour set for the outline. With a width of 200 and a margin of 1,
        // progress 0.5 fills 98 pixels and 1.0 fills 198, the width of the outline's rectangle.
        // The negative progress JUCE uses for an unknown duration gives width 0, so only the
        // outline and the text appear.
        g.fillRoundedRectangle (m, m, juce::jmax (0.0f, (float) progress * W - 2.0f * m),
                                juce::jmax (0.0f, H - 2.0f * m), corner);
    }

    if (textToShow.isNotEmpty())
    {
        g.setColour (juce::Colours::white);
        g.setFont (makeFont ("Sintony", juce::jlimit (0.1f, 10000.0f, 0.6f * (float) height)));
        g.drawText (textToShow, 0, 0, width, height, juce::Justification::centred, false);
    }
}

juce::Typeface::Ptr GlobalLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto family = font.getTypefaceName();

    // The family is checked first because findFontFace answers for every name: without the check,
    // all unknown families would turn into its fallback face. A table family whose typeface is
    // null goes on to the base class.
    if (isRoleFamily (family))
        if (auto typeface = EmbeddedFonts::getInstance().getTypeface (findFontFace (family.toStdString(),
                                                                                    font.getTypefaceStyle().toStdString())))
            return typeface;

    return LookAndFeel_V4::getTypefaceForFont (font);
}

//==============================================================================
void GlobalLookAndFeel::drawAlertComponent (juce::Graphics& g, juce::Rectangle<int> bounds, juce::String title,
                                            juce::String message, juce::Rectangle<int>& titleArea,
                                            juce::Rectangle<int>& messageArea)
{
    const auto x = (float) bounds.getX();
    const auto y = (float) bounds.getY();

    // The areas are settled before anything is painted, since the logo's scale and both font
    // heights depend on the title area.
    if (isEmptyArea (titleArea))
        titleArea = getAlertTitleArea (bounds);

    if (isEmptyArea (messageArea))
        messageArea = getAlertMessageArea (bounds);

    // The logo keeps the size the alert's base height gives it (the title
    // area is 0.15 of that, give or take its rounding) when a long message
    // makes the alert taller.
    const auto baseHeight = ((float) titleArea.getHeight() + 1.0f) / 0.15f;
    // The added pixel keeps a title height that was rounded down from shrinking the logo. A title
    // area of 30 gives about 206.7, so an alert 200 high uses its full 200 and one stretched to
    // 300 stays at 206.7.
    const auto h = juce::jmin ((float) bounds.getHeight(), baseHeight);

    g.setColour (background);
    g.fillRect (bounds);

    // Decoded once per process, then served by JUCE's image cache.
    if (logoData != nullptr && logoSize > 0)
    {
        // The image is invalid when the data cannot be decoded, and the check below then skips it;
        // the height check also guards the division.
        const auto logo = juce::ImageCache::getFromMemory (logoData, (int) logoSize);

        if (logo.isValid() && logo.getHeight() > 0)
        {
            const auto quotient = (float) (logo.getWidth() / logo.getHeight());
            g.drawImage (logo, { x + 15.0f, y + 15.0f, quotient * 0.25f * h, 0.2f * h },
                         juce::RectanglePlacement::stretchToFit);
        }
    }

    // Painted after the background and the logo, so neither can cover the outline.
    g.setColour (accent);
    g.drawRect (bounds, 2);

    g.setColour (juce::Colours::white);
    // For a title area 30 high the title font is 24 and the message font 15.
    g.setFont (makeFont ("Oswald", juce::jlimit (0.1f, 10000.0f, 0.8f * (float) titleArea.getHeight())));
    g.drawFittedText (title, titleArea, juce::Justification::centred, 1);

    // Sized by the title area, wrapped at the area's width, never squeezed;
    // centred in the area, or from its top when it is the taller.
    const auto font = makeFont ("Sintony", juce::jlimit (0.1f, 10000.0f, 0.5f * (float) titleArea.getHeight()));
    const auto layout = layOutAlertMessage (message, font, messageArea.getWidth());
    const auto area = messageArea.toFloat();
    // A layout of 40 in an area 70 high starts 15 down. One of 100 would start at -30, so the
    // clamp holds it to the top and it runs on below the area instead.
    const auto top = area.getY() + juce::jmax (0.0f, (area.getHeight() - layout.getHeight()) * 0.5f);
    layout.draw (g, { area.getX(), top, area.getWidth(), layout.getHeight() });
}

juce::Rectangle<int> GlobalLookAndFeel::getAlertTitleArea (juce::Rectangle<int> bounds)
{
    // The alert's height decides this area's height, and through it the default font sizes.
    return shareOf (bounds, 0.25f, 0.05f, 0.5f, 0.15f);
}

juce::Rectangle<int> GlobalLookAndFeel::getAlertMessageArea (juce::Rectangle<int> bounds)
{
    // In an alert 200 high the message runs from 60 to 130, below the title area, which ends at
    // 40.
    return shareOf (bounds, 0.2f, 0.3f, 0.6f, 0.35f);
}

juce::Rectangle<int> GlobalLookAndFeel::getAlertTextboxMessageArea (juce::Rectangle<int> bounds)
{
    // Same start and width as the plain message area, but in an alert 200 high it ends at 100.
    return shareOf (bounds, 0.2f, 0.3f, 0.6f, 0.2f);
}

juce::Font GlobalLookAndFeel::getAlertMessageFont (juce::Rectangle<int> bounds)
{
    // The same formula as in drawAlertComponent, applied to the default title area. The two must
    // stay equal, or a message measured with this font would wrap differently when it is drawn.
    return makeFont ("Sintony", juce::jlimit (0.1f, 10000.0f, 0.5f * (float) getAlertTitleArea (bounds).getHeight()));
}

juce::TextLayout GlobalLookAndFeel::layOutAlertMessage (const juce::String& message, const juce::Font& font, int width)
{
    // The colour and font become part of the text, so the layout draws the same whatever colour
    // the graphics context holds.
    juce::AttributedString text (message);
    text.setFont (font);
    text.setColour (juce::Colours::white);
    text.setJustification (juce::Justification::horizontallyCentred);
    text.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    // At least 1, so that an area without width still gives a valid layout.
    layout.createLayout (text, (float) juce::jmax (1, width));
    return layout;
}

void GlobalLookAndFeel::drawAlertComponentWithTextbox (juce::Graphics& g, juce::Rectangle<int> bounds,
                                                       juce::String title, juce::String message,
                                                       juce::Rectangle<int>&, juce::Rectangle<int>&)
{
    // Left empty on purpose: drawAlertComponent replaces it with the default title area. Both
    // areas are locals, so what it writes back does not reach the caller.
    juce::Rectangle<int> titleArea;
    auto messageArea = getAlertTextboxMessageArea (bounds);
    drawAlertComponent (g, bounds, title, message, titleArea, messageArea);
}

void GlobalLookAndFeel::drawAlertComponentLargeTitle (juce::Graphics& g, juce::Rectangle<int> bounds,
                                                      juce::String title, juce::String message,
                                                      juce::Rectangle<int>&, juce::Rectangle<int>&)
{
    // In an alert 200 high the title runs from 10 to 90 and the message from 110 to 180. The fonts
    // follow the taller title area, 64 for the title and 40 for the message.
    auto titleArea = shareOf (bounds, 0.25f, 0.05f, 0.5f, 0.4f);
    auto messageArea = shareOf (bounds, 0.2f, 0.55f, 0.6f, 0.35f);
    drawAlertComponent (g, bounds, title, message, titleArea, messageArea);
}
} // namespace brenvo::gui
