/*
 * Numbers a popup menu's items, ticks the current one and opens the menu asynchronously. Ticks are
 * matched by item ID, so renumbering has to come before showPopupMenu, which applies them. The
 * menu's result handler reaches back into this object, and the owner's deletion is what tells it
 * not to.
 */
#include "ksv/browser/bv_TransformablePopup.h"

namespace brenvo::ksv
{
namespace
{
    bool isChoosable (const juce::PopupMenu::Item& item)
    {
        return ! item.isSeparator && ! item.isSectionHeader && item.subMenu == nullptr;
    }

    bool hasNonSeparator (const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (! it.getItem().isSeparator)
                return true;

        return false;
    }
} // namespace

void renumberPopupItems (juce::PopupMenu& menu)
{
    int next = 0;

    // Parents come before their sub-menu's items, with one count across all levels: an item, a
    // separator and a sub-menu of two get 1, nothing, then 2 and 3.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (isChoosable (it.getItem()))
            it.getItem().itemID = ++next;
}

void TransformablePopup::applyTick()
{
    if (tickedItemId <= 0 || ! hasNonSeparator (menu))
        return;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        auto& item = it.getItem();

        // Entries with ID 0 keep their tick state; all others lose a stale tick.
        if (item.itemID != 0)
            item.isTicked = item.itemID == tickedItemId;
    }
}

juce::PopupMenu::Options TransformablePopup::getOptions() const
{
    auto options = juce::PopupMenu::Options().withMousePosition().withStandardItemHeight (juce::roundToInt (itemHeight));

    if (owner != nullptr)
        options = options.withDeletionCheck (*owner);

    return options;
}

void TransformablePopup::showPopupMenu (std::function<void (int)> callback)
{
    resultCallback = std::move (callback);
    applyTick();

    menu.setLookAndFeel (owner != nullptr ? &owner->getLookAndFeel() : nullptr);

    // The owner may be gone by the time a menu reports (it is dismissed
    // then, and nothing of this object may be touched).
    juce::Component::SafePointer<juce::Component> ownerCheck (owner);
    // A null ownerCheck alone could also mean there never was an owner; this flag tells that from
    // a deleted one.
    const auto hadOwner = owner != nullptr;

    menuCallback = [this, ownerCheck, hadOwner] (int result) {
        if (hadOwner && ownerCheck == nullptr)
            return;

        if (resultCallback)
            resultCallback (result);

        menu.setLookAndFeel (nullptr);
    };

    menu.showMenuAsync (getOptions(), menuCallback);
}
} // namespace brenvo::ksv
