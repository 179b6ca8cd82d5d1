#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/*  PresetPrompt: how a preset picker tells the user something or asks a
    question (a refused name, an existing file, a failed write).

    The editor's prompt shows in-editor alerts of the alert manager that the
    plug-in panel owns, found among the picker's ancestors when the prompt is
    used; a picker outside an editor falls back to JUCE's own message boxes.
    Tests give the picker a prompt that records and answers.

    Message thread only. An answer may come later (the user clicks a button
    of an alert), so the picker must still be alive then: the editor's prompt
    checks that through a safe pointer and drops the answer otherwise.
*/
class PresetPrompt
{
public:
    virtual ~PresetPrompt() = default;

    /** A message with one button that closes it. */
    virtual void tell (const juce::String& title, const juce::String& message, const juce::String& button) = 0;

    /** A question; onAnswer gets the text of the button that was clicked. */
    virtual void ask (const juce::String& title, const juce::String& message, const juce::StringArray& buttons,
                      std::function<void (const juce::String& answer)> onAnswer) = 0;

    /** The editor's alerts over the plug-in panel that holds `owner`. */
    static std::unique_ptr<PresetPrompt> forEditorOf (juce::Component& owner);
};
