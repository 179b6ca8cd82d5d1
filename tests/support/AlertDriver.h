#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenvo::gui
{
class AlertComponentBase;
}

/*  Reading and answering the alerts an AlertManager shows over a parent
    component, as a user would.

    The driver looks at the parent's children: every open alert is one of
    them (oldest first, the newest on top). It reads their titles, messages
    and button texts, types into the text field of a text alert and presses
    a button by its text. Given a WindowHost (the parent on screen), presses
    are real clicks through the window's peer and typing goes through key
    presses to the focused text field; without one, the button is clicked
    with Button::triggerClick (its click then runs from the message loop,
    which press() turns until the click has happened) and the text is
    inserted at the text field's caret.

    Message thread only.
*/
namespace yev::test
{
class WindowHost;

class AlertDriver
{
public:
    explicit AlertDriver (juce::Component& alertParent, WindowHost* host = nullptr);

    /** The open alerts, oldest first. */
    juce::Array<brenvo::gui::AlertComponentBase*> getOpenAlerts() const;
    int getNumOpen() const { return getOpenAlerts().size(); }

    juce::StringArray getTitles() const;
    juce::StringArray getMessages() const;

    /** The button texts of the newest alert (or of the alert at index). */
    juce::StringArray getButtonTexts (int index = -1) const;

    /** Types into the newest text alert's text field; false without one. */
    bool typeText (const juce::String& text);

    /** The newest text alert's text (empty without one). */
    juce::String getTypedText() const;

    /** Presses the button with this text on the newest alert that has one;
        false when no open alert has it. */
    bool press (const juce::String& buttonText);

private:
    juce::Component& parent;
    WindowHost* host;

    brenvo::gui::AlertComponentBase* alertAt (int index) const;
};
} // namespace yev::test
