#include "PopupChooser.h"

#include "Waiting.h"

namespace yev::test
{
juce::Component* findMenuItem (const juce::String& itemText)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* window = desktop.getComponent (i);
        if (window == nullptr || ! window->isShowing())
            continue;

        for (auto* child : window->getChildren())
            if (auto* handler = child->getAccessibilityHandler())
                if (handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == itemText)
                    return child;
    }

    return nullptr;
}

bool chooseFromComboBox (WindowHost& host, juce::ComboBox& box, const juce::String& itemText)
{
    // A menu can close by itself while it opens (the window manager moving
    // the focus): then the box is clicked again, a few times at most.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        host.click (box);

        if (! runMessagesUntil ([&] { return findMenuItem (itemText) != nullptr; }, 3000))
        {
            juce::PopupMenu::dismissAllActiveMenus();
            continue;
        }

        // A menu takes a release only on an item it has highlighted, and not
        // in its first moments: hover first, as a hand does.
        if (auto* item = findMenuItem (itemText))
            host.moveTo (*item);
        flushMessages (400);

        if (auto* item = findMenuItem (itemText))
        {
            host.click (*item);
            runMessagesUntil ([&] { return findMenuItem (itemText) == nullptr; }, 3000);
            return true;
        }

        juce::PopupMenu::dismissAllActiveMenus();
        flushMessages (100);
    }

    return false;
}
} // namespace yev::test
