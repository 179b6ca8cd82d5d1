/*
 * Draws a slider as a button with its value as text and adds a popup to it. Dragging stays with
 * juce::Slider; only the text, the painting and the end of a mouse press are changed here.
 */
#include "bv_DraggableButton.h"

namespace brenvo::ksv
{
DraggableButton::DraggableButton()
{
    popup.owner = this;
}

// Without a textFromValue function the slider's own formatting is used.
juce::String DraggableButton::getTextFromValue (double value)
{
    if (textFromValue)
        return textFromValue (value);

    return juce::Slider::getTextFromValue (value);
}

void DraggableButton::mouseUp (const juce::MouseEvent& e)
{
    // The slider finishes its drag before the popup opens.
    juce::Slider::mouseUp (e);

    if (e.mods.isCtrlDown() || e.mods.isRightButtonDown())
    {
        popup.showPopupMenu ([this] (int itemId)
                             {
                                 // A dismissed menu reports 0, so only positive ids are passed on.
                                 if (itemId > 0 && onItemChosen)
                                     onItemChosen (itemId);
                             });
    }
}

void DraggableButton::paint (juce::Graphics& g)
{
    if (lnf == nullptr)
        return;

    const auto W = getWidth();
    const auto H = getHeight();
    const auto down = isMouseButtonDown();
    lnf->drawBrowserButtonBackground (g, W, H, isMouseOverOrDragging(), down);

    // At height 20 and scale 1 the font is 16 high; scale 1.5 would give 24 and is held to 20. The
    // lower limit keeps the font height above zero for a button without height.
    const auto fontHeight = juce::jmin ((float) H, (float) juce::roundToInt (0.8f * (float) H) * lnf->fontScale);
    const auto font = lnf->getHeaderFont().withHeight (juce::jlimit (0.1f, 10000.0f, fontHeight));
    auto colour = findColour (down ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);

    if (! isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    g.setFont (font);
    g.setColour (colour);

    // For 60 by 20 with a font of 16, the indent is 7 and topIndent is 4, leaving 46 by 12 for the
    // text.
    const auto indent = juce::jmin (juce::jmin (W, H) / 4 + 2, juce::roundToInt (0.6f * font.getHeight()));
    const auto topIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) H));

    if (W - 2 * indent > 0)
        g.drawFittedText (getTextFromValue (getValue()), indent, topIndent, W - 2 * indent, H - 2 * topIndent,
                          juce::Justification::centred, 2);
}
} // namespace brenvo::ksv
