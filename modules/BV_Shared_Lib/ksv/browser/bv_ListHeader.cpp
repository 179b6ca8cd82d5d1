/*
 * Paints a list's title strip and places its search field, with one public flag choosing between
 * two layouts. With showSearchBar set, the title is indented at the left and the field gets its
 * bounds; otherwise the title is fitted into getTitleArea, clear of the button widths, and the
 * field's bounds are left alone. Both paint and resized read the flag, so a change shows only
 * after a new layout and repaint.
 */
#include "ksv/browser/bv_ListHeader.h"

namespace brenvo::ksv
{
ListHeader::ListHeader (const juce::String& titleText) : title (titleText)
{
    setOpaque (true);
    addAndMakeVisible (searchBar);
    searchBar.setPlaceholder ("Search...");
    searchBar.setJustification (juce::Justification::centredLeft);
}

void ListHeader::paint (juce::Graphics& g)
{
    juce::LookAndFeel& look = lnf != nullptr ? *lnf : getLookAndFeel();
    const auto back = look.findColour (juce::ResizableWindow::backgroundColourId);
    // The cast cuts off any fraction: 255 becomes 204. Alpha is passed on unscaled.
    const auto scale = [] (juce::uint8 c) { return (juce::uint8) ((float) c * 0.8f); };

    g.setColour (juce::Colour (scale (back.getRed()), scale (back.getGreen()), scale (back.getBlue()), back.getAlpha()));
    g.fillRect (getLocalBounds().expanded (1));

    g.setColour (isColourSpecified (juce::ListBox::textColourId) ? findColour (juce::ListBox::textColourId)
                                                                 : look.findColour (juce::ListBox::textColourId));

    if (showSearchBar)
    {
        if (lnf != nullptr)
            g.setFont (lnf->getHeaderFont());

        g.drawText ("   " + title, getLocalBounds(), juce::Justification::centredLeft, true);
        return;
    }

    const auto area = getTitleArea();

    if (lnf != nullptr)
        g.setFont (LookAndFeel::fitToWidth (lnf->getHeaderFont(), title, (float) area.getWidth()));

    g.drawText (title, area, juce::Justification::centred, true);
}

void ListHeader::setButtonWidths (int left, int right)
{
    leftButtons = juce::jmax (0, left);
    rightButtons = juce::jmax (0, right);
    repaint();
}

juce::Rectangle<int> ListHeader::getTitleArea() const
{
    // Centred in the header when the buttons allow it, else in the room
    // between them.
    const auto side = juce::jmax (leftButtons, rightButtons);
    const auto w = getWidth();

    // Equal margins of the wider side keep the title centred. Buttons of 30 and 50 in a width of
    // 200 leave 100 pixels; in a width of 100 they would leave none, so each side then gives up
    // only its own buttons and 20 remain.
    if (2 * side < w)
        return getLocalBounds().reduced (side, 0);

    return getLocalBounds().withTrimmedLeft (leftButtons).withTrimmedRight (rightButtons);
}

void ListHeader::resized()
{
    if (! showSearchBar)
        return;

    const auto W = getWidth();
    const auto H = getHeight();
    // A strip of 200 by 50 gives the field 100 by 30 at (50, 10).
    const auto x = juce::roundToInt (0.25f * (float) W);
    const auto y = juce::roundToInt (0.2f * (float) H);
    searchBar.setBounds (x, y, juce::jmax (0, W - 2 * x), juce::jmax (0, H - 2 * y));
}
} // namespace brenvo::ksv
