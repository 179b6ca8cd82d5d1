#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "WindowHost.h"

namespace yev::test
{
/** A menu item of a menu window showing on the desktop, found by its
    accessible title; null when no open menu has it. */
juce::Component* findMenuItem (const juce::String& itemText);

/** Opens the combo box's menu with a click, as a user does, and clicks the
    menu item with that text in the menu window. True when the item was found
    and clicked; the menu is dismissed otherwise. */
bool chooseFromComboBox (WindowHost& host, juce::ComboBox& box, const juce::String& itemText);
} // namespace yev::test
