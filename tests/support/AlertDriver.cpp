/*
 * Lets a test read and operate the alerts shown inside a parent component. Every query looks
 * through the parent's children afresh, so nothing is cached between calls. Clicks and typing go
 * through the window host when there is one, and straight to the JUCE components otherwise.
 */
#include "AlertDriver.h"

#include "Waiting.h"
#include "WindowHost.h"
#include "gui/bv_AlertComponents.h"

namespace yev::test
{
AlertDriver::AlertDriver (juce::Component& alertParent, WindowHost* windowHost)
    : parent (alertParent), host (windowHost)
{
}

juce::Array<brenvo::gui::AlertComponentBase*> AlertDriver::getOpenAlerts() const
{
    juce::Array<brenvo::gui::AlertComponentBase*> open;

    // Only visible direct children count. JUCE keeps children from back to front, so the last
    // entry is the topmost alert.
    for (auto* child : parent.getChildren())
        if (auto* alert = dynamic_cast<brenvo::gui::AlertComponentBase*> (child); alert != nullptr && alert->isVisible())
            open.add (alert);

    return open;
}

brenvo::gui::AlertComponentBase* AlertDriver::alertAt (int index) const
{
    const auto open = getOpenAlerts();
    // Any negative index means the topmost alert. With no alert open, or an index past the end,
    // juce::Array returns a null pointer.
    return index < 0 ? open.getLast() : open[index];
}

juce::StringArray AlertDriver::getTitles() const
{
    juce::StringArray titles;
    for (auto* alert : getOpenAlerts())
        titles.add (alert->getTitle());
    return titles;
}

juce::StringArray AlertDriver::getMessages() const
{
    juce::StringArray messages;
    for (auto* alert : getOpenAlerts())
        messages.add (alert->getMessage());
    return messages;
}

juce::StringArray AlertDriver::getButtonTexts (int index) const
{
    juce::StringArray texts;

    // The cast also turns a null alert into null, so a missing alert and one without buttons both
    // give an empty list.
    if (auto* alert = dynamic_cast<brenvo::gui::AlertWithButtons*> (alertAt (index)))
        for (auto* button : alert->getButtons())
            texts.add (button->getButtonText());

    return texts;
}

bool AlertDriver::typeText (const juce::String& text)
{
    // Only the topmost alert is considered: a text box in an alert beneath it is not reached, and
    // the result is false.
    auto* alert = dynamic_cast<brenvo::gui::AlertWithTextbox*> (alertAt (-1));

    if (alert == nullptr)
        return false;

    auto& editor = alert->getTextEditor();

    if (host != nullptr)
    {
        // The click comes first to give the editor the keyboard focus that typing needs.
        host->click (editor);
        host->type (text);
    }
    else
    {
        editor.insertTextAtCaret (text);
    }

    return true;
}

juce::String AlertDriver::getTypedText() const
{
    if (auto* alert = dynamic_cast<brenvo::gui::AlertWithTextbox*> (alertAt (-1)))
        return alert->getTextEditor().getText();

    return {};
}

bool AlertDriver::press (const juce::String& buttonText)
{
    const auto open = getOpenAlerts();

    // Searches from the topmost alert down and passes over those without a matching button, so a
    // press can reach an alert underneath.
    for (int i = open.size(); --i >= 0;)
    {
        auto* alert = dynamic_cast<brenvo::gui::AlertWithButtons*> (open[i]);

        if (alert == nullptr)
            continue;

        for (auto* button : alert->getButtons())
        {
            if (button->getButtonText() != buttonText)
                continue;

            if (host != nullptr)
            {
                host->click (*button);
                return true;
            }

            // triggerClick clicks from the message loop: turn it until the
            // click has closed the alert.
            juce::Component::SafePointer<juce::Component> safeAlert (alert);
            button->triggerClick();
            // The safe pointer turns null if the click deletes the alert, so the test covers both
            // deletion and hiding. True means the button was found and triggered, even if the wait
            // ran out.
            runMessagesUntil ([&] { return safeAlert == nullptr || ! safeAlert->isVisible(); }, 2000);
            return true;
        }
    }

    return false;
}
} // namespace yev::test
