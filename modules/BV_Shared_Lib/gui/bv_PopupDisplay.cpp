/*
 * Opens the menu without blocking: showPopup returns at once, and the lambda keeps the callback
 * and a weak pointer to the display until the menu closes.
 */
#include "gui/bv_PopupDisplay.h"

namespace brenvo::gui
{
PopupDisplay::~PopupDisplay() = default;

bool PopupDisplay::hasChoosableItems() const
{
    // The iterator stays on the top level, so a submenu counts through its own entry; an empty
    // menu gives false.
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
        if (! items.getItem().isSeparator)
            return true;

    return false;
}

void PopupDisplay::showPopup (std::function<void (int)> callback)
{
    const auto mouse = juce::Desktop::getMousePosition();
    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 })
                             .withStandardItemHeight (standardItemHeight);

    juce::Component::SafePointer<PopupDisplay> safeThis (this);

    menu.showMenuAsync (options,
                        [safeThis, callback = std::move (callback)] (int chosenID)
                        {
                            if (safeThis != nullptr && callback)
                                callback (chosenID);
                        });
}
} // namespace brenvo::gui
