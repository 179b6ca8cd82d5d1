#include "bv_InfoLabel.h"

namespace brenvo::ksv
{
int InfoLabel::getBarWidth() const
{
    const auto text = getText();

    if (text.isEmpty() || lnf == nullptr)
        return 0;

    return (int) (lnf->getBaseSpacing() + getDrawnTextWidth());
}

float InfoLabel::getDrawnTextWidth() const
{
    // drawInfoLabel draws in the look's text font, which already carries the
    // font scale: measuring the label's own font and scaling it again would
    // count the scale twice once the fonts were refreshed after a change.
    return lnf != nullptr ? lnf->getTextFont().getStringWidthFloat (getText()) : 0.0f;
}

void InfoLabel::paint (juce::Graphics& g)
{
    if (lnf != nullptr)
        lnf->drawInfoLabel (g, *this, getBarWidth(), multiLine, backgroundOnly);
}

void InfoLabel::mouseEnter (const juce::MouseEvent& e)
{
    juce::Label::mouseEnter (e);

    if (hoverCallbacksEnabled && onMouseEnter)
        onMouseEnter();
}

void InfoLabel::mouseExit (const juce::MouseEvent& e)
{
    juce::Label::mouseExit (e);

    if (hoverCallbacksEnabled && onMouseExit)
        onMouseExit();
}

//==============================================================================
void UnderlinedLabel::paint (juce::Graphics& g)
{
    getLookAndFeel().drawLabel (g, *this);

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setColour (findColour (juce::Label::textColourId));
    g.drawLine (0.0f, h, 0.8f * w, h, 0.2f * h);
}
} // namespace brenvo::ksv
