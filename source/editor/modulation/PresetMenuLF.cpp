/*
 * Gives a combo box and its popup menu one font and one set of colours. The colours come from
 * setColours and are only stored there, so they show at the next paint. The box's text is drawn
 * through its label, while menu rows are painted one by one over the filled background, each with
 * its own fill, text and optional arrow.
 */
#include "editor/modulation/PresetMenuLF.h"

#include "editor/EditorFonts.h"

void PresetMenuLF::setColours (juce::Colour text, juce::Colour menuBackground, juce::Colour separator)
{
    textColour = text;
    menuBackgroundColour = menuBackground;
    separatorColour = separator;
}

juce::Font PresetMenuLF::getPopupMenuFont()
{
    return makeHikasamiFont();
}

void PresetMenuLF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The whole name, made smaller where it is wider than the picker.
    g.setColour (textColour);
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds()).toFloat();
    // The font shrinks first, with 0.5 as its limit; the drawing call may then squeeze the single
    // line a little further.
    g.setFont (fitFontToWidth (getPopupMenuFont(), label.getText(), area.getWidth(), 0.5f));
    g.drawFittedText (label.getText(), area.toNearestInt(), label.getJustificationType(), 1, 0.9f);
}

void PresetMenuLF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label takes the whole box, with no part set aside for an arrow.
    label.setBounds (box.getLocalBounds());
    label.setFont (getComboBoxFont (box));
}

void PresetMenuLF::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (menuBackgroundColour);
}

// The unnamed arguments are not used: active state, tick, shortcut text, icon and custom text
// colour do not change how a row looks.
void PresetMenuLF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool,
                                      bool isHighlighted, bool, bool hasSubMenu, const juce::String& text,
                                      const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator)
    {
        const auto y = (float) (area.getY() + area.getHeight() / 2);
        g.setColour (separatorColour);
        g.drawLine ((float) area.getX(), y, (float) area.getRight(), y);
        return;
    }

    g.setColour (isHighlighted ? highlighted (menuBackgroundColour) : menuBackgroundColour);
    g.fillRect (area);

    g.setColour (textColour);
    g.setFont (getPopupMenuFont());
    // The margin is 10, but at most half the size, so a tiny row gives an empty text area and not
    // a negative one.
    auto textArea = area.reduced (juce::jmin (10, area.getWidth() / 2), juce::jmin (10, area.getHeight() / 2));

    if (hasSubMenu)
    {
        // A right-pointing arrow in a square of the item's height at its
        // right end, in the text colour; the text keeps clear of it.
        const auto arrowBox = area.withLeft (juce::jmax (area.getX(), area.getRight() - area.getHeight())).toFloat();
        textArea.setRight (juce::jmax (textArea.getX(), (int) arrowBox.getX()));
        // In a row 200 wide and 24 high the box starts at x 176 and side is 8.4, so the arrow runs
        // from about 184.6 to 192.2.
        const auto side = juce::jmin (arrowBox.getWidth(), arrowBox.getHeight()) * 0.35f;
        const auto centre = arrowBox.getCentre();
        juce::Path arrow;
        arrow.addTriangle (centre.x - side * 0.4f, centre.y - side * 0.5f, centre.x - side * 0.4f, centre.y + side * 0.5f,
                           centre.x + side * 0.5f, centre.y);
        g.fillPath (arrow);
    }

    g.drawText (text, textArea, juce::Justification::centredLeft, true);
}

juce::Colour PresetMenuLF::highlighted (juce::Colour colour) noexcept
{
    // Dividing by 1.4 and dropping the fraction turns 255 into 182; alpha is kept as it was.
    const auto darker = [] (juce::uint8 c) { return (juce::uint8) ((float) c * (1.0f / 1.4f)); };
    return juce::Colour (darker (colour.getRed()), darker (colour.getGreen()), darker (colour.getBlue()),
                         colour.getAlpha());
}
