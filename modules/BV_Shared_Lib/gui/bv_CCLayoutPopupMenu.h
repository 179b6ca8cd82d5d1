#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/*  The menu behind the footer's "Load" button in MIDI-learn mode.

    It lists the CC layouts the MIDI CC manager found in its layout folder
    (item ID = child index + 1), ticks the one whose mappings equal the live
    ones, loads a layout when it is chosen, and ends with "Import CC map"
    (ID = number of layouts + 1), which copies a layout file from anywhere
    into the folder. The items are rebuilt every time the menu opens, so a
    layout saved or imported meanwhile is listed.

    The import runs in two steps: launchImportChooser opens the file dialog,
    and importChosen handles the file it returns (an empty file is a
    cancelled dialog). Message thread only.
*/
namespace brenvo
{
class MidiCCManager;
}

namespace brenvo::gui
{
class AlertManager;

class CCLayoutPopupMenu
{
public:
    static const juce::String importItemText;

    CCLayoutPopupMenu (MidiCCManager* manager, AlertManager* alerts);
    ~CCLayoutPopupMenu();

    void rebuildMenu();

    /** Rebuilds the items and opens the menu asynchronously, upwards from the
        screen area, at least as wide as it and with items as high as it. */
    void show (juce::Component* parent, juce::Rectangle<int> screenArea, juce::LookAndFeel* lookAndFeel);

    /** What a chosen item ID does: 0 (dismissed) nothing, a layout's ID loads
        it, the last ID opens the import dialog. */
    void handleChoice (int itemId);

    /** Opens the "Import CC Mapping" dialog at the desktop folder. */
    void launchImportChooser();

    /** Imports the file the dialog returned and reports the result in an
        alert; an empty file (a cancelled dialog) does nothing. */
    void importChosen (const juce::File& file);

    /** True when the live mappings equal the layout's: the same children in
        the same order, at least one, and the same "name". */
    static bool matchesCurrentMappings (const juce::ValueTree& current, const juce::ValueTree& layout);

    const juce::PopupMenu& getMenu() const noexcept { return menu; }
    bool isImportChooserOpen() const noexcept { return importChooser != nullptr; }

private:
    juce::PopupMenu menu;
    MidiCCManager* midiCCManager;
    AlertManager* alertManager;
    juce::ValueTree layouts;
    std::unique_ptr<juce::FileChooser> importChooser;
    bool menuOpen = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CCLayoutPopupMenu)
    JUCE_DECLARE_NON_COPYABLE (CCLayoutPopupMenu)
};
} // namespace brenvo::gui
