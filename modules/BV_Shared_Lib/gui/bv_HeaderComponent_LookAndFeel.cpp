/*
 * Sets up a colour palette once in the constructor and paints the controls from it. The rotary
 * slider and popup items read their colours back through findColour, so changing a colour id
 * changes what they draw, while the button frame is plain white and the tick dot a constant.
 * Nothing is kept between calls: each paint works from its arguments and the component's current
 * size. Fonts scale with the component and sizes are clamped, so a component that has not been
 * laid out yet never produces a negative rectangle or a zero font height.
 */
#include "gui/bv_HeaderComponent_LookAndFeel.h"

#include <cmath>

#include "gui/bv_EmbeddedFonts.h"

namespace brenvo::gui
{
namespace
{
    // Built from the class's constexpr values, so these do not depend on another source file's
    // statics being initialised first.
    const juce::Colour base { HeaderComponent_LookAndFeel::headerBase };
    const juce::Colour text { HeaderComponent_LookAndFeel::headerText };
} // namespace

HeaderComponent_LookAndFeel::HeaderComponent_LookAndFeel()
{
    // setColourScheme derives every colour id from the scheme again,
    // replacing the ones the base set.
    setColourScheme ({ base, base, base, text, text, base, text, text, text });

    setColour (juce::Slider::thumbColourId, text);
    // Alpha 00 makes this fully transparent, so the on state brings no filled background from this
    // colour.
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00FFFFFF));
    setColour (juce::Slider::textBoxTextColourId, text);
    setColour (juce::ComboBox::backgroundColourId, base.darker (0.1f));
    setColour (juce::PopupMenu::backgroundColourId, base.darker (0.1f));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, base.brighter (0.1f));
}

void HeaderComponent_LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // An idle button paints nothing. The toggle state counts as well, so a button that is on keeps
    // its frame after the mouse has left.
    if (! (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown || button.getToggleState()))
        return;

    g.setColour (juce::Colours::white);
    // Inset by 3 px on each side: a 40 x 20 button gets a 34 x 14 frame. Below 6 px the size stops
    // at 0 instead of turning negative.
    g.drawRect (3, 3, juce::jmax (0, button.getWidth() - 6), juce::jmax (0, button.getHeight() - 6), 1);
}

juce::Font HeaderComponent_LookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // A 30 px high button gives a 24 px font. The lower limit turns a height of 0 into 0.1.
    return makeFont ("Sintony", juce::jlimit (0.1f, 10000.0f, (float) buttonHeight * 0.8f));
}

juce::Font HeaderComponent_LookAndFeel::getLabelFont (juce::Label& label)
{
    return makeFont ("Sintony", juce::jlimit (0.1f, 10000.0f, (float) label.getHeight() * 0.65f));
}

// Lays out from the slider's own size and ignores the passed position, width and angles; only the
// font follows the height argument. The value is limited to plus or minus 9.0e18 before the cast
// because that fits into an int64, and truncation turns 7.9 into 7 and -7.9 into -7.
void HeaderComponent_LookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int height, float, float, float,
                                                    juce::Slider& slider)
{
    const auto W = slider.getWidth();
    const auto H = slider.getHeight();

    g.setColour (findColour (juce::Slider::thumbColourId));

    // The arrows get their column first. At a width of 100 the text keeps 80 px and the arrows
    // span x 85 to 95; at 20 px or less no width is left for the text.
    const auto column = juce::jmin (W, 20);
    const auto textWidth = W - column;
    const auto x0 = (float) (textWidth + 5);
    const auto m = (float) juce::jmax (0, column - 10);
    // For H = 40, f is 24 and half is 12: the up arrow runs from y 9 to 19 and the down arrow from
    // 21 to 31, leaving 9 px above and below and a 2 px gap between them.
    const auto f = juce::jmax (0, H - 16);
    const auto half = f / 2;

    if (slider.isEnabled())
    {
        juce::Path arrows;
        const auto upBase = (float) (9 + juce::jmax (0, half - 2));
        arrows.addTriangle (x0, upBase, x0 + m / 2.0f, 9.0f, x0 + m, upBase);

        const auto downTop = (float) (half + 9);
        const auto downTip = downTop + (float) juce::jmax (0, f - half - 2);
        arrows.addTriangle (x0, downTop, x0 + m / 2.0f, downTip, x0 + m, downTop);
        g.fillPath (arrows);
    }

    // Whole numbers only: the control steps in ones.
    const auto value = juce::String ((juce::int64) std::trunc (juce::jlimit (-9.0e18, 9.0e18, slider.getValue())));
    const auto font = makeFont ("Sintony", juce::jlimit (0.1f, 10000.0f, 0.8f * (float) height));
    // Right alignment comes from the rectangle's start: a 30 px wide value in an 80 px text area
    // starts at x 50. A wider value is capped at the text area and cut with an ellipsis.
    const auto width = juce::jmin ((float) textWidth, font.getStringWidthFloat (value));

    g.setFont (font);
    g.drawText (value, juce::Rectangle<float> ((float) textWidth - width, 0.0f, width, (float) H),
                juce::Justification::centredLeft, true);
}

void HeaderComponent_LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                                     bool hasSubMenu, const juce::String& itemText,
                                                     const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                                     const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        drawPopupMenuSeparator (g, area);
        return;
    }

    // Trims 1 px per side, but never more than half the size, so a tiny area cannot become
    // negative.
    auto r = area.reduced (juce::jmin (1, area.getWidth() / 2), juce::jmin (1, area.getHeight() / 2));

    const auto side = juce::jmin (r.getWidth(), r.getHeight());
    // A row of 25 px after trimming has an inset of 10, which leaves a 5 x 5 square for the icon
    // or the tick dot.
    const auto inset = (int) ((float) r.getHeight() / 2.5f);
    const juce::Rectangle<int> iconArea (r.getX() + inset, r.getY() + inset, juce::jmax (0, side - 2 * inset),
                                         juce::jmax (0, r.getHeight() - 2 * inset));
    // The square is taken off with or without an icon or tick, so all labels start at the same x.
    r.removeFromLeft (side);

    if (icon != nullptr)
        icon->drawWithin (g, iconArea.toFloat(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (area.getX() + 1, area.getY() + 1, juce::jmax (0, area.getWidth() - 2),
                    juce::jmax (0, area.getHeight() - 2));
    }

    if (isTicked)
    {
        // Painted after the highlight, which would otherwise cover the dot.
        g.setColour (juce::Colour (tickDot));
        g.fillEllipse (iconArea.toFloat());
    }

    auto textColour = findColour (juce::PopupMenu::textColourId);

    // The caller's colour wins over the highlight, and the highlight over the inactive look. Alpha
    // 51 of 255 fades an inactive item to 20 %.
    if (textColourToUse != nullptr)
        textColour = *textColourToUse;
    else if (isHighlighted)
        textColour = findColour (juce::PopupMenu::highlightedTextColourId);
    else if (! isActive)
        textColour = textColour.withAlpha ((juce::uint8) 51);

    auto font = getPopupMenuFont();
    // Low rows shrink the font: a 26 px row allows 20 px, while a 40 px row would allow more than
    // 25 and so keeps 25.
    font.setHeight (juce::jmin (font.getHeight(), (float) area.getHeight() / 1.3f));
    g.setFont (font);

    // The arrow takes the label's colour, so it shows in every state.
    g.setColour (textColour);

    if (hasSubMenu)
        drawSubMenuArrow (g, r);

    r.removeFromRight (3);
    g.drawFittedText (itemText, r, juce::Justification::centredLeft, 1);
    drawShortcutText (g, r, font, shortcutKeyText);
}

juce::Font HeaderComponent_LookAndFeel::getPopupMenuFont()
{
    return makeFont ("Sintony", 25.0f);
}
} // namespace brenvo::gui
