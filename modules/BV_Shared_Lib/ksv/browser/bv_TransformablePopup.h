#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/*  brenvo::ksv::TransformablePopup: every popup menu of the browser (sort
    order, search options, list and row menus). The owner fills `menu`,
    numbers its items with renumberPopupItems, and shows it with
    showPopupMenu; the menu opens asynchronously at the mouse, in the
    owner's look-and-feel, with the item height the browser sets from its
    scale and font size, and ticks `tickedItemId` (in sub-menus too).

    A chosen item runs its own action and then the result callback; a
    dismissed menu reports 0. Message thread only.
*/
namespace brenvo::ksv
{
struct TransformablePopup
{
    juce::PopupMenu menu;
    juce::Component* owner = nullptr;
    float itemHeight = 0.0f;
    int tickedItemId = 0;
    std::function<void (int)> menuCallback;
    std::function<void (int)> resultCallback;

    void showPopupMenu (std::function<void (int)> callback);

    /** Ticks exactly the items whose ID is `tickedItemId` (when above 0 and
        the menu has an item that is not a separator). */
    void applyTick();

    /** The options showPopupMenu opens the menu with. */
    juce::PopupMenu::Options getOptions() const;
};

/** Numbers every item of the menu and its sub-menus 1, 2, 3, ... in order
    (separators, headers and sub-menu parents keep theirs). */
void renumberPopupItems (juce::PopupMenu& menu);
} // namespace brenvo::ksv
