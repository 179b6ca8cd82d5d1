/*
 * Draws the browser's controls and list rows in one set of colours and fonts. The constructor
 * copies a colour table into JUCE's colour IDs, and the drawing code reads some colours back
 * through findColour and takes others straight from the theme getters. Fonts pass through
 * scaledFont, so the shared fontScale reaches text and row height alike. Rows are drawn from
 * fractions of their width, with most edges pushed one pixel outside the row, and sizes are
 * clamped in many places so that small components don't give negative ones.
 */
#include "ksv/bv_LookAndFeel.h"

#include <cmath>

#include "gui/bv_EmbeddedFonts.h"

namespace brenvo::ksv
{
namespace
{
    // Rounds to the nearest whole pixel, where the plain (int) casts further down cut off: 2.7
    // becomes 3 here and 2 there.
    int nint (float x)
    {
        return juce::roundToInt (x);
    }

    // Keeps a scaled height above zero, so later divisions by a font's height have something to
    // divide by: 0 becomes 0.1.
    float limitFontHeight (float height)
    {
        return juce::jlimit (0.1f, 10000.0f, height);
    }

    // Draws keyboard focus in two ways: a grey rounded frame for a text bar, a white line along
    // the top edge for other components.
    class BrowserFocusOutline : public juce::FocusOutline::OutlineWindowProperties
    {
    public:
        BrowserFocusOutline (bool isTextBar, float cornerSize) : textBar (isTextBar), corner (cornerSize) {}

        // The outline window covers exactly the focused component, so the width and height given
        // to drawOutline are the component's own and the drawing has to stay inside them.
        juce::Rectangle<int> getOutlineBounds (juce::Component& focused) override { return focused.getScreenBounds(); }

        void drawOutline (juce::Graphics& g, int width, int height) override
        {
            const auto w = (float) width;
            const auto h = (float) height;
            if (textBar)
            {
                g.setColour (juce::Colour (0xFFCCCCCC));
                // The 3-pixel stroke is centred on a rectangle inset by 3, so it covers 1.5 to 4.5
                // pixels from the edge and isn't clipped by the window.
                g.drawRoundedRectangle (3.0f, 3.0f, juce::jmax (w - 6.0f, 0.0f), juce::jmax (h - 6.0f, 0.0f), corner, 3.0f);
                return;
            }

            g.setColour (juce::Colours::white);
            // The line is centred on the top edge, so the lower half of its 5 pixels is what
            // shows.
            g.drawLine (0.0f, 0.0f, w, 0.0f, 5.0f);
        }

    private:
        bool textBar;
        float corner;
    };
} // namespace

LookAndFeel::LookAndFeel()
{
    // Virtual calls made during construction stop at this class. If a derived class supplies other
    // colours, applyColours() has to run again once that class is built.
    LookAndFeel::applyColours();
}

// The one list of IDs that both applyColours() and takeColoursFrom() walk: a colour ID missing
// here is neither set by the first nor copied by the second.
std::vector<std::pair<int, juce::Colour>> LookAndFeel::getColourTable()
{
    const auto back = getBackgroundColour();
    const auto accent = getAccentColour();
    const auto white = getTextColour();
    // Alpha is 0, so list backgrounds and the outline of slider text boxes don't show, and
    // whatever lies behind the list stays visible.
    const auto clear = juce::Colour (0x00FFFFFF);

    return {
        { juce::ListBox::textColourId, white },
        { juce::ListBox::outlineColourId, accent },
        { juce::ListBox::backgroundColourId, clear },
        { juce::Label::textColourId, white },
        { juce::TextButton::textColourOnId, white },
        { juce::TextButton::textColourOffId, white },
        { juce::TextButton::buttonColourId, back },
        { juce::ScrollBar::thumbColourId, accent },
        { juce::ScrollBar::backgroundColourId, back },
        { juce::ResizableWindow::backgroundColourId, back },
        { juce::TextEditor::backgroundColourId, back.brighter (0.4f) },
        { juce::TextEditor::textColourId, white },
        { juce::PopupMenu::backgroundColourId, back },
        { juce::PopupMenu::highlightedBackgroundColourId, back.brighter (0.75f) },
        { juce::PopupMenu::textColourId, white },
        { juce::PopupMenu::highlightedTextColourId, white },
        { juce::PopupMenu::headerTextColourId, white },
        { juce::Slider::textBoxOutlineColourId, clear },
        { juce::ProgressBar::backgroundColourId, getDarkColour() },
        { juce::ProgressBar::foregroundColourId, accent },
        { juce::CaretComponent::caretColourId, accent },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, back.brighter (0.75f) },
        { juce::DirectoryContentsDisplayComponent::textColourId, white },
        { juce::DirectoryContentsDisplayComponent::highlightedTextColourId, white },
        { juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack },
        { juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack },
    };
}

void LookAndFeel::applyColours()
{
    for (const auto& [id, colour] : getColourTable())
        setColour (id, colour);
}

// Uses the IDs of the table and ignores its colours. `other` should have all of them set, because
// JUCE's findColour asserts on an unknown ID and falls back to black.
void LookAndFeel::takeColoursFrom (const juce::LookAndFeel& other)
{
    for (const auto& entry : getColourTable())
        setColour (entry.first, other.findColour (entry.first));
}

//==============================================================================
juce::Font LookAndFeel::scaledFont (const juce::String& family, float baseHeight, const juce::String& style)
{
    // The scale is applied before the limit: a base height of 20 at scale 1.5 gives 30.
    return brenvo::gui::makeFont (family, limitFontHeight (baseHeight * fontScale), style);
}

juce::Font LookAndFeel::getTextFont()
{
    return scaledFont ("User Text", getBaseTextHeight(), "Regular");
}

juce::Font LookAndFeel::getBoldTextFont()
{
    return scaledFont ("User Text", getBaseTextHeight(), "Bold");
}

juce::Font LookAndFeel::getHeaderFont()
{
    return scaledFont ("Oswald", getBaseHeaderHeight(), "Regular");
}

int LookAndFeel::getRowHeight()
{
    // Follows the same scale as the text, with a fifth added as spacing: a base height of 20 at
    // scale 1.5 gives a 30-pixel font in a 36-pixel row.
    return nint (getBaseTextHeight() * 1.2f * fontScale);
}

juce::Colour LookAndFeel::getRowColour (int row)
{
    // Row 0 is dark and row 1 takes the background colour. Testing for "not 0" rather than for 1
    // also keeps negative odd rows in step, since -1 % 2 is -1.
    return (row % 2 != 0) ? getBackgroundColour() : getDarkColour();
}

// Callers pass the row's size plus 2. Starting at -1, the fill then reaches one pixel past the row
// on all four sides and leaves no seam at its border.
void LookAndFeel::fillRow (juce::Graphics& g, int row, int W, int H, bool selected)
{
    const auto rowColour = getRowColour (row);
    g.setColour (selected ? rowColour.brighter (0.75f) : rowColour);
    g.fillRect (-1, -1, W, H);
}

//==============================================================================
void LookAndFeel::drawBrowserButtonBackground (juce::Graphics& g, juce::Button& button, bool highlighted, bool down)
{
    drawBrowserButtonBackground (g, button.getWidth(), button.getHeight(), highlighted, down);
}

// Needs just a size, so the same look can be drawn where there is no juce::Button. Being pressed
// wins over being highlighted.
void LookAndFeel::drawBrowserButtonBackground (juce::Graphics& g, int width, int height, bool highlighted, bool down)
{
    // The fill keeps 2 pixels free on all sides: a width of 100 gives 96, from 2 to 98. The clamp
    // stops buttons narrower than 4 from getting a negative size.
    const auto e = (float) juce::jmax (width - 4, 0);
    const auto f = (float) juce::jmax (height - 4, 0);
    const auto dark = getDarkColour();

    if (down)
        g.setColour (dark.withBrightness (0.1f));
    else if (highlighted)
        g.setColour (dark.withBrightness (0.3f));
    else
        g.setGradientFill ({ dark.withBrightness (0.22f), 2.0f, 0.0f, dark.darker (0.4f), 2.0f, f + 2.0f, false });

    g.fillRoundedRectangle (2.0f, 2.0f, e, f, getCornerSize());

    g.setColour (getAccentColour());
    // Inset 2 more pixels than the fill, so a rim of the fill shows outside the accent line: at a
    // width of 100 the line runs from 4 to 96.
    g.drawRoundedRectangle (4.0f, 4.0f, juce::jmax (e - 4.0f, 0.0f), juce::jmax (f - 4.0f, 0.0f), getCornerSize(), 2.0f);
}

// The colour JUCE passes in is ignored, so changing a button's own buttonColourId doesn't alter
// this background.
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    drawBrowserButtonBackground (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

// Shrinks the font in proportion to the room and never enlarges it. With no room at all the font
// comes back unchanged.
juce::Font LookAndFeel::fitToWidth (juce::Font font, const juce::String& text, float room)
{
    const auto wide = font.getStringWidthFloat (text);

    if (room <= 0.0f || wide <= room)
        return font;

    // `wide` is above `room` and so above zero here. A 20-high font with text 100 wide and room
    // for 60 becomes 12 high. With room for 30 it stops at 8, two fifths of its height, and the
    // text still overflows.
    return font.withHeight (juce::jmax (0.4f * font.getHeight(), font.getHeight() * room / wide));
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // The scaled height may not exceed the button: a buttonHeight of 30 gives 24 at scale 1, while
    // at scale 1.5 it would give 36 and is held to 30.
    const auto height = juce::jmin ((float) button.getHeight(), (float) nint (0.8f * (float) buttonHeight) * fontScale);
    const auto font = getHeaderFont().withHeight (limitFontHeight (height));

    // Our header face runs wider than the buttons' widths allow for ("Prev"
    // and "Next" showed only their first letter): the text button's indents
    // are taken off and the font shrinks as far as its text needs.
    const auto indent = juce::jmin (nint (0.6f * font.getHeight()), 2 + juce::jmin (button.getWidth(), button.getHeight()) / 4);
    // Lets buttons that carry the same widest text be fitted to it, so equally sized ones get the
    // same font whatever they currently say. Without the property the string is empty, measures
    // nothing, and the button's own text is used.
    const auto widest = button.getProperties()[widestTextProperty].toString();
    const auto& text = font.getStringWidthFloat (widest) > font.getStringWidthFloat (button.getButtonText()) ? widest
                                                                                                         : button.getButtonText();
    // Traced for a 24-high font on a 60 by 30 button: the indent is the smaller of 14 and 2 + 30 /
    // 4 = 9, which leaves 60 - 18 = 42 pixels for the text.
    return fitToWidth (font, text, (float) (button.getWidth() - 2 * indent));
}

// An unticked toggle looks just like an ordinary button; the tick is added over that background.
void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                                    bool shouldDrawButtonAsDown)
{
    drawButtonBackground (g, button, {}, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    if (! button.getToggleState())
        return;

    const auto w = button.getWidth();
    const auto h = button.getHeight();
    // A quarter is taken off each side, so the tick gets the middle half: 20 by 10 on a 40 by 20
    // button.
    const auto area = button.getLocalBounds().reduced (nint (0.25f * (float) w), nint (0.25f * (float) h)).toFloat();

    // Scaling a path to fit an empty area has no useful result, so it ends here.
    if (area.isEmpty())
        return;

    const auto tick = getTickShape (0.75f);
    // This ID isn't in the colour table, so takeColoursFrom() doesn't carry the tick colour over.
    g.setColour (button.findColour (juce::ToggleButton::tickColourId));
    // With `false` the proportions aren't kept: the tick stretches to fill the area.
    g.fillPath (tick, tick.getTransformToScaleToFit (area, false));
}

// Paints the thumb and no track. The thumb's start and size are used as y and height, which is the
// layout of a vertical bar.
void LookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int, int width, int,
                                 bool, int thumbStartPosition, int thumbSize, bool isMouseOver, bool)
{
    auto colour = scrollbar.findColour (juce::ScrollBar::thumbColourId);

    if (isMouseOver)
        colour = colour.brighter (0.25f);

    g.setColour (colour);
    g.fillRoundedRectangle ((float) (x + 1), (float) (thumbStartPosition + 1), (float) juce::jmax (width - 2, 0),
                            (float) juce::jmax (thumbSize - 2, 0), 8.0f);
}

std::unique_ptr<juce::FocusOutline> LookAndFeel::createFocusOutlineForComponent (juce::Component& component)
{
    // The component's name selects the outline, and it must match exactly: renaming a text bar's
    // component changes its focus frame to the white top line.
    const auto isTextBar = component.getName() == "textbar";
    return std::make_unique<juce::FocusOutline> (std::make_unique<BrowserFocusOutline> (isTextBar, getCornerSize()));
}

// The start and end angles JUCE passes are ignored in favour of a fixed sweep from -135 to 135
// degrees, measured clockwise from the top. The arcs and the dot are placed in the given area, but
// the body and cap from the slider's full size, so they share a centre only if the area is centred
// in the slider.
void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int w, int h, float p, float, float,
                                    juce::Slider& slider)
{
    const auto cx = (float) x + (float) w / 2.0f;
    const auto cy = (float) y + (float) h / 2.0f;
    const auto rx = (float) (w / 2 - 12);
    const auto ry = (float) (h / 2 - 12);
    const auto W = (float) slider.getWidth();
    const auto H = (float) slider.getHeight();
    const auto dark = getDarkColour();
    const auto degrees = [] (float d) { return juce::degreesToRadians (d); };
    const juce::PathStrokeType stroke { 2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };

    juce::Path track;
    track.addCentredArc (cx, cy, rx, ry, 0.0f, degrees (-135.0f), degrees (135.0f), true);
    g.setColour (dark.withBrightness (0.28f));
    g.strokePath (track, stroke);

    juce::Path value;
    // The value arc grows with p: at 0 it has no length, at 0.5 it ends at 0 degrees, straight up,
    // and at 1 it ends at 135 and covers the whole track.
    value.addCentredArc (cx, cy, rx, ry, 0.0f, degrees (-135.0f), degrees (270.0f * p - 135.0f), true);
    g.setColour (getAccentColour());
    g.strokePath (value, stroke);

    const juce::Rectangle<float> body { 20.0f, 20.0f, juce::jmax (W - 40.0f, 0.0f), juce::jmax (H - 40.0f, 0.0f) };
    g.setColour (dark.withBrightness (0.18f));
    g.fillEllipse (body);
    g.setColour (juce::Colours::black);
    g.drawEllipse (body, 2.0f);

    const juce::Rectangle<float> cap { 35.0f, 35.0f, juce::jmax (W - 70.0f, 0.0f), juce::jmax (H - 70.0f, 0.0f) };
    g.setGradientFill ({ dark.withBrightness (0.28f), 35.0f, 35.0f, dark.withBrightness (0.22f), 35.0f,
                         35.0f + cap.getHeight(), false });
    g.fillEllipse (cap);
    g.setColour (juce::Colours::black);
    g.drawEllipse (cap, 2.0f);

    // Here the angle is fed to sin for x and cos for y, with y pointing down, so it differs from
    // the arc's. At p = 0 it is -45, lower left; at 0.5 it is -180, the top; at 1 it is -315,
    // lower right. Those are the places where the value arc ends.
    const auto a = degrees (-270.0f * p - 45.0f);
    // Midway between the edges of body and cap: with area and slider both 100 wide their radii are
    // 30 and 15 and the dot's centre lies at 22.5, so its 8 pixels fit in the ring.
    const auto reach = (float) w / 2.0f - 27.5f;
    g.setColour (getAccentColour());
    g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre ({ cx + std::sin (a) * reach, cy + std::cos (a) * reach }));
}

juce::Colour LookAndFeel::getMenuTickColour()
{
    return getAccentColour();
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return getTextFont();
}

// The label isn't consulted, so a font set on a single label has no effect on what this returns.
juce::Font LookAndFeel::getLabelFont (juce::Label&)
{
    return getTextFont();
}

//==============================================================================
void LookAndFeel::drawRowBackground (juce::Graphics& g, bool selected, juce::Rectangle<int> bounds)
{
    if (! selected)
        return;

    // A quarter-opaque tint, so whatever was painted before still shows through. The order
    // matters: this has to come after the row's base and before its text.
    g.setColour (getAccentColour().withAlpha (0.25f));
    g.fillRect (bounds.expanded (1));
}

void LookAndFeel::drawTagListRow (int row, juce::Graphics& g, int w, int h, const juce::String& text, bool selected,
                                  bool showMarker)
{
    const auto W = w + 2;
    const auto H = h + 2;
    fillRow (g, row, W, H, selected);

    // The strip at the right is a fortieth of the width: 5 pixels at W = 200. Below W = 40 the
    // cast gives 0 and the strip disappears.
    const auto s = juce::jmin ((int) (0.025f * (float) W), W);
    g.setColour (findColour (juce::ScrollBar::backgroundColourId));
    g.fillRect (W - s - 1, -1, s, H);

    g.setColour (findColour (juce::ListBox::textColourId));
    g.setFont (getTextFont());
    // The margin is taken off the width as well as added to the start, so the text area ends at
    // the row's right edge and long text is cut with an ellipsis.
    g.drawText (text, nint (textMarginRatio * (float) w), 0, nint ((1.0f - textMarginRatio) * (float) w), h,
                juce::Justification::centredLeft, true);

    if (! showMarker)
        return;

    // The left edge of the strip, so the marker touches the strip without covering it.
    const auto cornerX = (float) (W - s - 1);
    // The right angle sits on the row's own last line: one lower would put
    // the marker on the border with the next row, which covers its tip.
    const auto cornerY = (float) h;
    // A tenth of the width left of the strip, but not more than half the height. With W = 200, s =
    // 5 and H = 32 that is 19 held to 16, so a low row gets a triangle as wide as it is high.
    const auto across = (float) juce::jmin ((int) (0.1f * (float) (W - s)), H / 2);
    const auto up = (float) (H / 2);

    juce::Path marker;
    marker.addTriangle (cornerX, cornerY, cornerX - across, cornerY, cornerX, cornerY - up);
    g.setColour (getAccentColour());
    g.fillPath (marker);
}

// `w` sizes the painted row, while `tw` alone sets the text's margin and width, so the name can be
// laid out for another width than the row's.
void LookAndFeel::drawPatchListRow (int row, juce::Graphics& g, int w, int h, int tw, const juce::String& name,
                                    bool selected)
{
    const auto W = (float) (w + 2);
    const auto H = (float) (h + 2);
    const auto rowColour = getRowColour (row);
    // The top left corner starts a tenth white on odd rows and three tenths white on even ones,
    // then fades to the row's colour. The darker rows so get the stronger sheen.
    const auto start = juce::Colours::white.interpolatedWith (rowColour, (row % 2 != 0) ? 0.9f : 0.7f);
    // A twentieth of the height stays unpainted above and below: at H = 40 the body runs from 2 to
    // 38. What was behind the row shows in those gaps.
    const juce::Rectangle<float> body { -1.0f, 0.05f * H, 0.975f * W, 0.9f * H };

    g.setGradientFill ({ start, 0.0f, 0.0f, rowColour, (float) w, (float) h, false });
    g.fillRoundedRectangle (body, getCornerSize());

    if (selected)
    {
        // White covers the gradient completely, which is why a selected row's text has to turn
        // black below.
        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (body, getCornerSize());
    }

    g.setColour (findColour (juce::ScrollBar::backgroundColourId));
    g.fillRect ((int) (0.975f * W), -1, (int) (0.025f * W), h + 2);

    g.setColour (selected ? juce::Colours::black : findColour (juce::ListBox::textColourId));
    g.setFont (getTextFont());
    g.drawText (name, nint (textMarginRatio * (float) tw), 0, nint ((1.0f - textMarginRatio) * (float) tw), h,
                juce::Justification::centredLeft, true);
}

// Outside program change mode this paints nothing. The text colour repeats the choice made in
// drawPatchListRow, so it stays readable on a selected, white row.
void LookAndFeel::drawPatchRowOverlay (juce::Graphics& g, int w, int h, bool programChangeMode, bool selected,
                                       const juce::String& text, juce::Rectangle<int> textArea)
{
    if (! programChangeMode)
        return;

    // The list's own font, ended with an ellipsis where the row's icons
    // begin: never squeezed, never under the heart.
    const auto left = nint (textMarginRatio * (float) w);
    // The nearer of two limits, of which textArea supplies just its right edge. With w = 200 and
    // left = 10 the first is 167; a text area ending at 150 brings it down to 150.
    const auto right = juce::jmin (left + nint (0.785f * (float) w), textArea.getRight());
    g.setColour (selected ? juce::Colours::black : findColour (juce::ListBox::textColourId));
    g.setFont (getTextFont());
    // If the icons begin left of the margin the width would be negative, so it is held at 0 and no
    // text appears.
    g.drawText (text, left, 0, juce::jmax (0, right - left), h, juce::Justification::centredLeft, true);
}

void LookAndFeel::drawDirectoryRow (int row, juce::Graphics& g, int w, int h, const juce::String& text, bool selected,
                                    bool missing)
{
    const auto W = w + 2;
    const auto H = h + 2;
    fillRow (g, row, W, H, selected);
    g.setColour (findColour (juce::ScrollBar::backgroundColourId));
    g.fillRect ((int) (0.975f * (float) W), -1, (int) (0.025f * (float) W), H);

    const auto font = getTextFont();
    // A missing directory is red whether or not it is selected; the selection shows in the row's
    // fill.
    g.setColour (missing ? juce::Colour (0xFFFF0000) : findColour (juce::ListBox::textColourId));
    g.setFont (font);

    // Splits at the first bar: "Patches|/music/a" gives "Patches" and "/music/a", and further bars
    // stay in the second part. Without a bar the whole text is the label.
    const auto bar = text.indexOfChar ('|');
    const auto label = bar < 0 ? text : text.substring (0, bar);
    const auto rest = bar < 0 ? juce::String() : text.substring (bar + 1);

    const auto x0 = juce::jmin (W, 30) - 1;
    const auto R = W - juce::jmin (W, 30);
    // An eighth of the room is the least a label gets, so rows with short labels start their
    // second part at the same x. At W = 402, R is 372 and labels up to 46 wide line up.
    const auto lw = juce::jmin (juce::jmax ((int) std::ceil (font.getStringWidthFloat (label)), R / 8), R);
    // A label that fills the room leaves no gap and no width for the rest, but never a negative
    // one. At R = 372 a label of 100 gets a gap of 20, and the rest starts at 149 with 252 left.
    const auto gap = juce::jmin (R - lw, 20);

    g.drawText (label, x0, 0, lw, H, juce::Justification::centredLeft, true);

    if (bar >= 0)
        g.drawText (rest, x0 + lw + gap, 0, R - lw - gap, H, juce::Justification::centredLeft, true);
}

void LookAndFeel::drawProgramChangeRow (int row, juce::Graphics& g, int w, int h, const juce::String& patchName,
                                        const juce::String& slotText, bool selected, bool slotIsFree)
{
    const auto W = w + 2;
    const auto H = h + 2;
    const auto rowColour = getRowColour (row);
    const auto listText = findColour (juce::ListBox::textColourId);
    // A free slot dims the patch name but not the slot text, which keeps the list colour.
    auto nameColour = slotIsFree ? listText.darker (0.4f) : listText;

    g.setColour (rowColour);

    if (selected)
    {
        g.setColour (rowColour.brighter (0.75f));

        // Darkened a second time.
        if (slotIsFree)
            nameColour = nameColour.darker (0.4f);
    }

    g.fillRect (-1, -1, W, H);

    const auto font = getTextFont();
    g.setFont (font);
    g.setColour (nameColour);
    // The slot text is measured first because the name gets what it leaves, plus a fifth as
    // spacing: a slot 40 wide takes 48 off the name's width.
    const auto slotWidth = std::ceil (font.getStringWidthFloat (slotText));
    g.drawFittedText (patchName, nint (textMarginRatio * (float) w), 0,
                      nint ((1.0f - textMarginRatio) * (float) w - 1.2f * slotWidth), h,
                      juce::Justification::centredLeft, 1);

    g.setColour (listText);
    g.drawText (slotText, nint (textMarginRatio * (float) w), 0, nint (0.97f * (float) w), h,
                juce::Justification::centredRight, true);
}

void LookAndFeel::drawInfoLabel (juce::Graphics& g, juce::Label& label, int barWidth, bool multiLine,
                                 bool backgroundOnly)
{
    const auto w = label.getWidth();
    const auto h = label.getHeight();

    g.setColour (getDarkColour().brighter (0.1f));
    // The bar is a band over the middle 70 percent of the height: 3 to 17 in a label 20 high. It
    // ends at least 10 pixels before the label's right edge, however wide it is asked to be.
    g.fillRect (0.0f, 0.15f * (float) h, (float) juce::jmin (barWidth, w - 10), 0.7f * (float) h);

    // Leaves before the outline too, so this mode shows the band alone.
    if (backgroundOnly)
        return;

    const auto font = getTextFont();
    g.setFont (font);
    g.setColour (label.findColour (juce::Label::textColourId));

    auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    auto text = label.getText();

    if (multiLine)
    {
        area.setHeight (juce::jmin (area.getHeight(), nint (0.85f * (float) h)));
    }
    else
    {
        const auto textWidth = font.getStringWidthFloat (text);

        if (textWidth > (float) w && text.isNotEmpty())
        {
            // Shortens by the average character width, not by measuring each cut. Text 300 wide
            // with 60 characters averages 5, so a label 200 wide has room for 40; 3 are given up
            // for the dots and 37 stay. The empty text was ruled out above, so the division is by
            // at least 1.
            const auto perCharacter = textWidth / (float) text.length();
            text = text.substring (0, juce::jmax (0, nint ((float) w / perCharacter) - 3)) + "...";
        }
    }

    // Whole lines that fit, and at least one: an area 50 high with a 16-high font takes 3.
    const auto lines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));
    // The scale of 1.0 forbids squeezing the letters together to make the text fit.
    g.drawFittedText (text, area, label.getJustificationType(), lines, 1.0f);

    g.setColour (label.findColour (juce::Label::outlineColourId));
    g.drawRect (0, 0, w, h, 1);
}

void LookAndFeel::drawTextBarBackground (juce::Graphics& g, juce::TextEditor& editor, juce::Rectangle<int> bounds,
                                         bool showPlaceholder, const juce::String& placeholder, int maximumLength)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), getCornerSize());

    // Placeholder and counter share this area, 5 pixels in from the bar's edge.
    const auto inner = juce::Rectangle<int> (bounds.getX() + 5, bounds.getY() + 5, juce::jmax (bounds.getWidth() - 10, 0),
                                             juce::jmax (bounds.getHeight() - 10, 0));
    auto font = getTextFont();
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.setFont (font);

    if (showPlaceholder)
        g.drawText (placeholder, inner, editor.getJustificationType(), true);

    // A maximum of zero or less means no limit, so there is no counter to show.
    if (maximumLength <= 0)
        return;

    // The counter takes the smaller of a quarter of the editor's height and three quarters of the
    // text font: 10 for an editor 40 high with a 16-high font.
    font.setHeight (limitFontHeight (juce::jmin (0.25f * (float) editor.getHeight(), 0.75f * font.getHeight())));
    g.setFont (font);

    // The counter's box sits in the lower left corner of the inner area, a quarter of its width.
    // Bars smaller than 10 pixels would make the sizes negative, so they are raised to 0 below.
    const auto boxWidth = juce::jmin (nint (0.25f * (float) (bounds.getWidth() - 10)), bounds.getWidth() - 10);
    const auto boxHeight = juce::jmin (nint (font.getHeight()), bounds.getHeight() - 10);
    const juce::Rectangle<int> box { inner.getX(), inner.getBottom() - boxHeight, juce::jmax (boxWidth, 0),
                                     juce::jmax (boxHeight, 0) };

    // Counted afresh at each paint, as in "12/64", so the editor has to be repainted when its text
    // changes.
    g.drawText (juce::String (editor.getTotalNumChars()) + "/" + juce::String (maximumLength), box,
                juce::Justification::topLeft, false);
}
} // namespace brenvo::ksv
