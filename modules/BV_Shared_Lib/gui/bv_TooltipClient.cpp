/*
 * Converts between a control's value and its tip text, in both directions. A parameter takes
 * precedence over a tree property whenever both are set.
 */
#include "gui/bv_TooltipClient.h"

namespace brenvo::gui
{
TooltipClient::TooltipClient (juce::Component& ownerComponent)
    : owner (&ownerComponent)
{
}

TooltipClient::~TooltipClient()
{
    // The control's derived part is already destroyed here, so listeners can use the pointer to
    // identify the client but not to reach the control's overrides.
    listeners.call ([this] (Listener& l) { l.tooltipClientBeingDeleted (this); });
}

juce::Point<int> TooltipClient::getTipPosition()
{
    // For an owner of 100 by 60 this gives (90, 70), right of and below its centre.
    return { owner->getWidth() / 2 + 40, owner->getHeight() / 2 + 40 };
}

juce::String TooltipClient::getTooltipText()
{
    if (parameter != nullptr)
        return getParameterText();

    return getPropertyText();
}

juce::String TooltipClient::getParameterText() const
{
    return parameter->getText (parameter->getValue(), 6) + parameter->getLabel();
}

juce::String TooltipClient::getPropertyText() const
{
    if (property.isNull())
        return {};

    const auto& value = tree.getProperty (property);

    if (formatter)
        return formatter (static_cast<double> (value));

    return value.toString();
}

void TooltipClient::setValueFromText (const juce::String& text)
{
    if (parameter != nullptr)
    {
        // One gesture, so a host that records automation sees the typed
        // value like a drag.
        parameter->beginChangeGesture();
        // getValueForText returns the normalised 0 to 1 value that setValueNotifyingHost expects.
        parameter->setValueNotifyingHost (parameter->getValueForText (text));
        parameter->endChangeGesture();
        return;
    }

    // Text that does not start with a number is stored as 0, and other numbers are rounded to
    // float precision.
    if (! property.isNull())
        tree.setProperty (property, static_cast<double> (static_cast<float> (text.getDoubleValue())), nullptr);
}

bool TooltipClient::hasTip() const
{
    return parameter != nullptr || tree.isValid();
}
} // namespace brenvo::gui
