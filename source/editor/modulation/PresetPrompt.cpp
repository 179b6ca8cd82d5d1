/*
 * Routes a preset picker's messages and questions to an in-editor alert or a JUCE message box.
 * Each call looks for the panel's alert manager afresh, walking up from the owner component, and
 * the result alone decides which kind of box opens. Answers from both kinds pass through one
 * closure that first checks the owner still exists. Neither call waits for the user, so code after
 * a question runs before its answer.
 */
#include "editor/modulation/PresetPrompt.h"

#include "editor/PluginPanel.h"
#include "gui/bv_AlertManager.h"

namespace
{
class EditorAlertPrompt : public PresetPrompt
{
public:
    explicit EditorAlertPrompt (juce::Component& ownerComponent) : owner (&ownerComponent) {}

    void tell (const juce::String& title, const juce::String& message, const juce::String& button) override
    {
        if (auto manager = findAlertManager())
            manager->showAlertWithButtons (title, message, {}, { button });
        else
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, button,
                                                    owner.getComponent());
    }

    // For the JUCE box, buttons must hold the yes text first and the no text second, since the
    // result is mapped back to these two strings.
    void ask (const juce::String& title, const juce::String& message, const juce::StringArray& buttons,
              std::function<void (const juce::String&)> onAnswer) override
    {
        // Captured by value, because the answer may arrive after this prompt and its owner are
        // gone.
        juce::Component::SafePointer<juce::Component> askedBy (owner);
        auto answered = [askedBy, onAnswer] (const juce::String& answer)
        {
            if (askedBy != nullptr && onAnswer)
                onAnswer (answer);
        };

        if (auto manager = findAlertManager())
        {
            manager->showAlertWithButtons (title, message,
                                           [answered] (brenvo::gui::AlertWithButtons*, juce::TextButton* button)
                                           {
                                               // An alert that ends without a button gives no
                                               // answer, so onAnswer is not called.
                                               if (button != nullptr)
                                                   answered (button->getName());
                                           },
                                           buttons);
            // Without this return the same question would open a second time as a JUCE box.
            return;
        }

        // Outside an editor: JUCE's own box, first button = yes, second = no.
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, buttons[0],
                                            buttons[1], owner.getComponent(),
                                            juce::ModalCallbackFunction::create (
                                                [answered, buttons] (int result)
                                                { answered (result != 0 ? buttons[0] : buttons[1]); }));
    }

private:
    std::shared_ptr<brenvo::gui::AlertManager> findAlertManager() const
    {
        if (owner == nullptr)
            return {};

        if (auto* panel = owner->findParentComponentOfClass<plugin::panels::PluginPanel>())
            return panel->getAlertManager();

        return {};
    }

    juce::Component::SafePointer<juce::Component> owner;
};
} // namespace

std::unique_ptr<PresetPrompt> PresetPrompt::forEditorOf (juce::Component& owner)
{
    return std::make_unique<EditorAlertPrompt> (owner);
}
