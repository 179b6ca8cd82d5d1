#pragma once

#include <functional>

#include "gui/bv_Display.h"

/*  brenvo::gui::PopupDisplay: a value display that also offers a menu of
    choices. The owner fills `menu`; showPopup opens it asynchronously at
    the mouse pointer with items 30 pixels high, and hands the chosen item's
    ID (0 when the menu is dismissed) to the callback on the message thread.
    The callback is not called once the display is gone. Message thread only.
*/
namespace brenvo::gui
{
class PopupDisplay : public Display
{
public:
    PopupDisplay() = default;
    ~PopupDisplay() override;

    /** Shows `menu` at the mouse pointer; result goes to the callback. */
    virtual void showPopup (std::function<void (int)> callback);

    /** Whether the menu holds anything that can be chosen (not only separators). */
    bool hasChoosableItems() const;

    static constexpr int standardItemHeight = 30;

    juce::PopupMenu menu;

private:
    JUCE_DECLARE_NON_COPYABLE (PopupDisplay)
};
} // namespace brenvo::gui
