#pragma once

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/*  brenvo::gui::TooltipClient: the mixin a control inherits to have a value
    tip (see bv_TooltipHandler.h).

    A client shows either a host parameter (its value text and unit) or one
    property of a ValueTree, and takes typed text back into it. The owning
    control fills `parameter`, or `property`, `tree`, `name` and
    `formatter`; the handler asks the client for the text and the position of
    its tip and hears of its destruction through the Listener.

    Message thread only.
*/
namespace brenvo::gui
{
class TooltipClient
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void tooltipClientBeingDeleted (TooltipClient* client) = 0;
    };

    explicit TooltipClient (juce::Component& ownerComponent);

    /** Tells every listener, last added first, that the client goes. */
    virtual ~TooltipClient();

    /** Where the tip's top-left corner goes, in the owner's coordinates. */
    virtual juce::Point<int> getTipPosition();

    /** The parameter's value text (at most 6 characters) directly followed
        by its unit label; or the tree property's text, through the formatter
        when there is one; empty when the client shows neither. */
    virtual juce::String getTooltipText();

    /** Sets the parameter from the text through its own text conversion, as
        one host gesture; or the tree property to the text's number. */
    virtual void setValueFromText (const juce::String& text);

    /** Whether the client has anything to show: a parameter or a valid tree. */
    bool hasTip() const;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    juce::Component* const owner;
    juce::RangedAudioParameter* parameter = nullptr;
    juce::Identifier property;
    juce::ValueTree tree;
    juce::String name;
    std::function<juce::String (double)> formatter;

protected:
    juce::String getParameterText() const;
    juce::String getPropertyText() const;

private:
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (TooltipClient)
};
} // namespace brenvo::gui
