/*
 * Paints the editor's sliders, combo boxes, menus, tooltips and alerts, and supplies the fonts and
 * sizes JUCE asks for before painting them. Where one function measures and another draws, both go
 * through the same source: tooltips share one font, and combo boxes take the popup menu's font.
 * Drawing works from the bounds and values passed in, with most measures scaled to the control's
 * size. Styles without a drawing of their own are handed on to GlobalLookAndFeel or directly to
 * JUCE's V4 look.
 */
#include "editor/LookAndFeel.h"

#include <cmath>

#include <BinaryData.h>

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "gui/bv_EmbeddedFonts.h"

namespace
{
bool isHorizontalStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
           || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
}

/** An arc around the centre from one angle to another (zero at twelve
    o'clock, clockwise), its corners rounded as the knob draws them. */
juce::Path makeArc (juce::Point<float> centre, float radius, float fromAngle, float toAngle)
{
    // The final true starts a new sub-path at fromAngle; without it the arc would be joined to the
    // path's origin by a line.
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    return arc.createPathWithRoundedCorners (8.0f);
}

/** A slider that only switches between two values. */
bool isTwoState (const juce::Slider& slider)
{
    // Only the step and the width of the range count, so 0 to 1 and 3 to 4 both qualify, while 0
    // to 1 in steps of 0.01 does not. The comparison is approximate because the limits are doubles
    // that may carry rounding error.
    return juce::approximatelyEqual (slider.getInterval(), 1.0)
           && juce::approximatelyEqual (slider.getMaximum() - slider.getMinimum(), 1.0);
}

juce::String barText (juce::Slider& slider, double value)
{
    if (slider.textFromValueFunction != nullptr)
        return slider.getTextFromValue (value);

    // Zero reads "0" rather than "0.00", and a tiny negative remainder does not show a minus sign.
    // Any other value gets two decimals, so 0.5 reads "0.50".
    if (std::abs ((float) value) < std::numeric_limits<float>::epsilon())
        return "0";

    return juce::String (value, 2);
}
} // namespace

LookAndFeel::LookAndFeel()
{
    // Comes before the setColour calls, so that the colours set below win wherever both define the
    // same ID.
    takeColoursFrom (brenvo::gui::GlobalLookAndFeel());
    // Changes the scheme in place. The colour IDs JUCE derived from the scheme earlier are not
    // rebuilt by this, so it reaches only code that reads the scheme itself.
    getCurrentColourScheme().setUIColour (ColourScheme::UIColour::widgetBackground, juce::Colour (0xFF222121));
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xFF13121F));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFF383C3F));
    setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xFF383C3F));
}

//==============================================================================
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    brenvo::gui::GlobalLookAndFeel::drawButtonBackground (g, button, colour, shouldDrawButtonAsHighlighted,
                                                          shouldDrawButtonAsDown);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    return brenvo::gui::GlobalLookAndFeel::getTextButtonFont (button, buttonHeight);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                                    bool shouldDrawButtonAsDown)
{
    // Names the V4 class explicitly, so an override in GlobalLookAndFeel would be passed over; the
    // scrollbar and the focus outline below do the same.
    juce::LookAndFeel_V4::drawToggleButton (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void LookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                 bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                 bool isMouseDown)
{
    juce::LookAndFeel_V4::drawScrollbar (g, bar, x, y, width, height, isScrollbarVertical, thumbStartPosition,
                                         thumbSize, isMouseOver, isMouseDown);
}

std::unique_ptr<juce::FocusOutline> LookAndFeel::createFocusOutlineForComponent (juce::Component& component)
{
    return juce::LookAndFeel_V4::createFocusOutlineForComponent (component);
}

//==============================================================================
void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    // The knob keeps to the largest square that fits, centred in the area: 100 by 60 gives size
    // 60, ox 20 and a centre 50 from the left. Everything except the line widths and the tick
    // length scales with size.
    const auto size = (float) juce::jmin (width, height);
    const auto ox = (float) x + ((float) width - size) / 2.0f;
    const auto oy = (float) y + ((float) height - size) / 2.0f;
    const juce::Point<float> centre { ox + size / 2.0f, oy + size / 2.0f };
    const auto sweep = rotaryEndAngle - rotaryStartAngle;

    g.setColour (juce::Colour (tickColour));
    constexpr int numTicks = 19;
    for (int i = 0; i < numTicks; ++i)
    {
        // Dividing by numTicks - 1 puts the first and last ticks exactly on the end angles: 19
        // ticks leave 18 gaps, which is 15 degrees each for a sweep of 270.
        const auto angle = rotaryStartAngle + (float) i / (float) (numTicks - 1) * sweep;
        g.drawLine ({ centre.getPointOnCircumference (0.45f * size, angle),
                      centre.getPointOnCircumference (0.45f * size - 5.0f, angle) },
                    2.0f);
    }

    // At size 100 the track covers radii 37.5 to 42.5 and the ticks 40 to 45. The track is painted
    // later, so it hides the inner half of the ticks.
    const auto arcRadius = 0.4f * size;
    g.setColour (juce::Colour (trackColour));
    g.strokePath (makeArc (centre, arcRadius, rotaryStartAngle, rotaryEndAngle),
                  { 0.05f * size, juce::PathStrokeType::mitered, juce::PathStrokeType::butt });

    // sliderPos is the proportion from 0 to 1, so 0 leaves the value arc without length and 1
    // makes it as long as the track.
    const auto valueAngle = rotaryStartAngle + sliderPos * sweep;
    // Both end points have the same y, so the colour changes from left to right only, with the
    // middle colour at the knob's centre.
    juce::ColourGradient gradient { juce::Colour (valueColour), ox + 0.1f * size, oy + 0.1f * size,
                                    juce::Colour (valueColour), ox + 0.9f * size, oy + 0.1f * size, false };
    gradient.addColour (0.5, juce::Colour (valueMiddleColour));
    g.setGradientFill (gradient);
    // Narrower than the track (0.0375 against 0.05 of size), which leaves a rim of track visible
    // on both sides.
    g.strokePath (makeArc (centre, arcRadius, rotaryStartAngle, valueAngle),
                  { 0.0375f * size, juce::PathStrokeType::mitered, juce::PathStrokeType::butt });

    auto circle = [&centre] (float diameter) {
        return juce::Rectangle<float> (diameter, diameter).withCentre (centre);
    };

    // From here each shape lies on top of the previous one. The body's radius of 0.35 of size
    // stays clear of the track's inner edge at 0.375.
    g.setColour (juce::Colour (knobBodyColour));
    g.fillEllipse (circle (0.7f * size));

    g.setColour (juce::Colour (tickColour));
    g.drawEllipse (circle (0.625f * size), 2.0f);

    if (! g.getClipBounds().isEmpty())
    {
        juce::Path pointer;
        // Built around the origin pointing up, which is angle zero, so it must be rotated before
        // it is moved to the centre. At size 100 it spans y from -27.25 to -21, inside the ring of
        // radius 31.25 and outside the cap of radius 16.25.
        pointer.addRectangle (-1.0f, 4.0f - 0.3125f * size, 2.0f, 0.0625f * size);
        pointer.applyTransform (juce::AffineTransform::rotation (valueAngle).translated (centre));
        g.fillPath (pointer);
    }

    g.setColour (juce::Colour (knobCapColour));
    g.fillEllipse (circle (0.325f * size));
}

void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider)
{
    // Only LinearVertical is drawn here, and as a bar that fills sideways; it has no thumb.
    if (style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                style, slider);
        return;
    }

    const juce::Rectangle<int> area { x, y, width, height };
    const auto value = slider.getValue();

    // A switch shows just its text, without a bar. The lower limit of 0.1 keeps the font height
    // positive when the area has no height.
    if (isTwoState (slider))
    {
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (juce::jmax (0.1f, 0.3f * (float) height)));
        g.drawText (slider.getTextFromValue (value), area, juce::Justification::centred);
        return;
    }

    const auto min = slider.getMinimum();
    const auto max = slider.getMaximum();
    // An empty range would divide by zero below; a span of 1 gives the bar a defined length
    // instead.
    const auto span = max - min > 0.0 ? max - min : 1.0;
    // A range that merely touches zero, such as 0 to 10, is not bipolar and fills from the left
    // edge.
    const auto bipolar = min < 0.0 && max > 0.0;

    const auto x0 = bipolar ? (float) x + (float) width / 2.0f : (float) x;
    const auto half = bipolar ? juce::jmax (0.0f, (float) (width + x) - x0) : (float) width;
    // Bipolar values map to -1 to 1 around the middle of the range, others to 0 to 1. For -24 to
    // 24, a value of 12 gives 0.5; in an area 200 wide the half is 100, so the bar is 50 long.
    const auto c = bipolar ? 2.0 * (value - min) / span - 1.0 : (value - min) / span;
    // Rounding to hundredths moves the bar in steps of one percent of its full length.
    const auto w = juce::jmax (0.0f, std::abs ((float) std::round (c * 100.0) / 100.0f) * half);
    // Negative values grow leftwards, so the rectangle starts at the far end and still has a
    // positive width: -12 in the example above starts at 50 and ends at 100.
    const auto barX = c < 0.0 ? x0 - w : x0;

    const auto fill = findColour (juce::Slider::rotarySliderFillColourId);
    g.setColour (fill.withAlpha ((juce::uint8) 26));
    g.fillRect (juce::Rectangle<float> (barX, (float) y, w, (float) height));
    g.setColour (fill.withAlpha ((juce::uint8) 255));
    // Starts 95 percent of the way down, so just the last twentieth of the area gets this opaque
    // strip beneath the faint fill.
    g.fillRect (juce::Rectangle<float> (barX, (float) y + 0.95f * (float) height, w, (float) height));

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (juce::jmax (20.0f, 0.3f * (float) height)));
    g.drawText (barText (slider, value), area, juce::Justification::centred);
}

int LookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();

    // JUCE's slider layout insets the track by this radius. Zero lets the bar, which has no thumb,
    // use the whole height.
    if (style == juce::Slider::LinearVertical)
        return 0;

    // The limit comes from the side across the direction of travel, so the thumb never outgrows
    // the slider: a horizontal one 16 high gets 8, one 30 high gets the cap of 12.
    const auto halfSide = isHorizontalStyle (style) ? (float) slider.getHeight() / 2.0f
                                                    : (float) slider.getWidth() / 2.0f;
    return (int) juce::jmin (12.0f, halfSide);
}

//==============================================================================
void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                juce::ComboBox& box)
{
    // Inside a property panel the box has square corners.
    const auto cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    const juce::Rectangle<int> bounds { 0, 0, width, height };

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // The half-pixel inset centres the one-pixel line on whole pixels; on the bare bounds half of
    // it would fall outside and be clipped.
    g.drawRoundedRectangle (bounds.toFloat().reduced (0.5f, 0.5f), cornerSize, 1.0f);

    // Integer division keeps the arrow on whole pixels: a height of 30 gives 7, so it runs from y
    // 5 to 10.
    const auto quarter = (float) (height / 4);
    juce::Path arrow;
    arrow.startNewSubPath ((float) width - 12.0f, quarter - 2.0f);
    arrow.lineTo ((float) width - 10.0f, quarter + 3.0f);
    arrow.lineTo ((float) width - 8.0f, quarter - 2.0f);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (arrow, juce::PathStrokeType (2.0f));
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return getPopupMenuFont();
}

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (1, 1, box.getWidth() - 10, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    // A label shows its whole text: where our face runs wider than the
    // label, the text is set smaller rather than squeezed or cut short.
    if (label.isBeingEdited())
        return label.getFont();

    // The border comes off first, because the text is drawn inside it. Text 120 wide in the
    // remaining 90 is set at 0.75 of its height; the default minimum of fitFontToWidth applies.
    const auto width = (float) label.getBorderSize().subtractedFrom (label.getLocalBounds()).getWidth();
    return fitFontToWidth (label.getFont(), label.getText(), width);
}

//==============================================================================
void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        drawPopupMenuSeparator (g, area);
        return;
    }

    auto r = area.reduced (1);

    // The highlight first, so an icon stays visible on it.
    if (isHighlighted)
    {
        g.setColour (juce::Colour (popupHighlightColour));
        g.fillRect (r);
    }

    // The square at the left holds the icon or the tick; the text follows it.
    const auto iconSide = juce::jmin (r.getWidth(), r.getHeight());
    // Taken off every side, this leaves a fifth of the row for the icon: with r 20 high the margin
    // is 8 and the icon area 4 by 4.
    const auto margin = (float) r.getHeight() / 2.5f;
    // The square is cut from r even without an icon or a tick, so the texts of all items start at
    // the same x.
    const auto iconArea = r.removeFromLeft (iconSide).toFloat().reduced (margin);

    if (icon != nullptr)
        icon->drawWithin (g, iconArea,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);

    // Shares the icon's area and is painted after it, so a ticked item's dot lies over its icon.
    if (isTicked)
    {
        g.setColour (juce::Colour (popupTickColour));
        g.fillEllipse (iconArea);
    }

    auto textColour = textColourToUse != nullptr ? *textColourToUse : juce::Colour (popupTextColour);
    // An inactive item loses even a colour passed in by the caller, unless it is highlighted.
    if (! isActive && ! isHighlighted)
        textColour = juce::Colour (0x33CBCFD3);

    auto font = getPopupMenuFont();
    // Low rows shrink the text, and a row 13 high allows at most 10; tall rows keep the menu
    // font's own height.
    font.setHeight (juce::jmin (font.getHeight(), (float) area.getHeight() / 1.3f));
    g.setFont (font);
    g.setColour (textColour);

    if (hasSubMenu)
    {
        // Sized from the font after the height cap, so the arrow shrinks along with the text in
        // low rows.
        const auto arrowHeight = font.getAscent();
        const auto arrowWidth = 0.6f * arrowHeight;
        const auto arrowX = (float) r.getRight() - arrowWidth;
        const auto centreY = (float) r.getCentreY();

        juce::Path triangle;
        triangle.addTriangle (arrowX, centreY - arrowHeight / 2.0f, arrowX, centreY + arrowHeight / 2.0f,
                              arrowX + arrowWidth, centreY);
        g.fillPath (triangle);
    }

    g.drawFittedText (text, r.withTrimmedRight (3), juce::Justification::centredLeft, 1);
    drawShortcutText (g, r, font, shortcutKeyText);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return brenvo::gui::makeFont ("Gilroy-Bold", 14.0f);
}

//==============================================================================
juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    // Rounded up so that no fraction of the text is lost, plus 15 pixels of margin at each side.
    // This is the width of the text on one line.
    const auto w = (int) std::ceil (makeHitchGroteskFont().getStringWidthFloat (tipText)) + 30;
    const auto h = getTipHeight();

    // The tip opens towards the middle of the parent. With a parent 800 wide, the pointer at 700
    // and w 130, x is 558 and the tip ends 12 pixels before the pointer.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24;
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6;

    // Near an edge the tip is moved back inside the parent, and it is shrunk if it is larger than
    // the parent.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

juce::TextLayout LookAndFeel::layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    // The face that sizes the tooltip (getTooltipBounds) also draws its text,
    // so the text keeps its margins inside the box.
    s.append (text, makeHitchGroteskFont(), colour);

    juce::TextLayout layout;
    // Text beyond the width limit wraps into lines of similar length instead of leaving a short
    // last one.
    layout.createLayoutWithBalancedLineLengths (s, tooltipWidthLimit);
    return layout;
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> area { 0.0f, 0.0f, (float) width, (float) height };
    drawTipBackground (g, area, 1.0f);
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId)).draw (g, area);
}

void LookAndFeel::drawTipBackground (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    // Background and outline come from the default look, not from this object, so colours set here
    // show only if this object is the default. The text colour in drawTooltip comes from this
    // object.
    auto& defaultLook = juce::LookAndFeel::getDefaultLookAndFeel();

    g.drawRoundedRectangle (area, cornerSize, 2.0f);
    g.setColour (defaultLook.findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (area, cornerSize);
    g.setColour (defaultLook.findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (area, cornerSize, 2.0f);
}

juce::Colour LookAndFeel::getLineColour()
{
    return juce::Colour (ThemeColours::transparent);
}

//==============================================================================
void LookAndFeel::drawAlertComponentLargeTitle (juce::Graphics& g, juce::Rectangle<int> bounds, juce::String,
                                                juce::String message, juce::Rectangle<int>&,
                                                juce::Rectangle<int>& messageArea)
{
    g.fillAll (juce::Colour (0x66000000));

    const auto frame = bounds.toFloat();
    // Capping the inset at half the side lets a small frame collapse to nothing instead of turning
    // negative: 5 on a frame 8 wide takes 4 from each side.
    auto inset = [&frame] (float by) {
        return frame.reduced (juce::jmin (by, frame.getWidth() / 2.0f), juce::jmin (by, frame.getHeight() / 2.0f));
    };

    // Three fills, from the outside in, leave two borders of 5 pixels, accent and black, around
    // the panel. Their order matters, as each covers the middle of the one before.
    g.setColour (juce::Colour (alertAccentColour));
    g.fillRoundedRectangle (frame, 3.0f);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (inset (5.0f), 3.0f);
    g.setColour (juce::Colour (alertPanelColour));
    g.fillRect (inset (10.0f));

    // The cache spares decoding the picture at every repaint.
    const auto logo = juce::ImageCache::getFromMemory (BinaryData::BVgrey_png, BinaryData::BVgrey_pngSize);
    if (logo.isValid() && logo.getHeight() > 0)
    {
        const auto bh = (float) bounds.getHeight();
        const auto aspect = (float) (logo.getWidth() / logo.getHeight());
        g.drawImage (logo, { (float) bounds.getX() + 15.0f, (float) bounds.getY() + 15.0f, aspect * bh * 0.25f, bh * 0.2f },
                     juce::RectanglePlacement::stretchToFit);
    }

    // messageArea works both ways: a caller's area is kept, an empty one is filled in and handed
    // back. Bounds of 400 by 200 at the origin give x 80, y 20, width 240 and height 180.
    if (messageArea.isEmpty())
    {
        const auto bx = (float) bounds.getX();
        const auto by = (float) bounds.getY();
        const auto bw = (float) bounds.getWidth();
        const auto bh = (float) bounds.getHeight();
        messageArea = { juce::roundToInt (bx + 0.2f * bw), juce::roundToInt (by + 0.1f * bh),
                        juce::roundToInt (0.6f * bw), juce::roundToInt (0.9f * bh) };
    }

    g.setColour (juce::Colours::white);
    // A fifth of the area's height matches the limit of five lines below, so a height of 180 gives
    // text 36 high.
    g.setFont (brenvo::gui::makeFont ("Sintony", juce::jmax (0.1f, (float) messageArea.getHeight() * 0.2f)));
    g.drawFittedText (message, messageArea, juce::Justification::centred, 5, 1.0f);
}
