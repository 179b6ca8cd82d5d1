/*
 * Offers the stored CC layouts and an import entry in one asynchronous menu, telling them apart by
 * item ID alone. show rebuilds the items, and the menu's callback hands the chosen ID to
 * handleChoice, which loads a layout or goes on through the file dialog to importChosen. The
 * labels and the ID that separates the two cases both come from the layouts tree, so its order
 * must match the index loadCCLayout takes.
 */
#include "gui/bv_CCLayoutPopupMenu.h"

#include "gui/bv_AlertManager.h"
#include "midi/bv_MidiCCManager.h"
#include "platform/bv_Platform.h"

namespace brenvo::gui
{
const juce::String CCLayoutPopupMenu::importItemText { "Import CC map" };

// A ValueTree is a handle to shared data, so children added later to the tree obtained here are
// seen by the next rebuild. Without a manager the tree is invalid and counts no children.
CCLayoutPopupMenu::CCLayoutPopupMenu (MidiCCManager* manager, AlertManager* alerts)
    : midiCCManager (manager),
      alertManager (alerts),
      layouts (manager != nullptr ? manager->getCCLayouts() : juce::ValueTree())
{
}

CCLayoutPopupMenu::~CCLayoutPopupMenu()
{
    // The dialog's callback holds a plain pointer to this object, so the chooser has to go first.
    importChooser.reset();

    // An open menu window draws with the look-and-feel handed to show(),
    // which may go with the owner of this menu.
    if (menuOpen)
        juce::PopupMenu::dismissAllActiveMenus();

    menu.setLookAndFeel (nullptr);
    menu.clear();
}

bool CCLayoutPopupMenu::matchesCurrentMappings (const juce::ValueTree& current, const juce::ValueTree& layout)
{
    // getChild returns an invalid tree past the end, so a layout with two children fails against
    // three live ones at index 2. Extra children in the layout, or no live mappings at all, pass
    // the loop and are caught by the counts below.
    for (int i = 0; i < current.getNumChildren(); ++i)
        if (! current.getChild (i).isEquivalentTo (layout.getChild (i)))
            return false;

    return current.getNumChildren() > 0 && layout.getNumChildren() == current.getNumChildren()
        && current.getProperty (MidiCCManager::nameProp) == layout.getProperty (MidiCCManager::nameProp);
}

void CCLayoutPopupMenu::rebuildMenu()
{
    menu.clear();

    if (midiCCManager == nullptr)
        return;

    const auto& current = midiCCManager->getMidiCCTree();
    const int numLayouts = layouts.getNumChildren();

    for (int i = 0; i < numLayouts; ++i)
    {
        const auto layout = layouts.getChild (i);
        // IDs start at 1 because the menu reports 0 when it is dismissed. Three layouts take 1 to
        // 3 and the import entry takes 4.
        menu.addItem (i + 1, layout.getProperty (MidiCCManager::nameProp).toString(), true,
                      matchesCurrentMappings (current, layout));
    }

    if (numLayouts > 0)
        menu.addSeparator();

    menu.addItem (numLayouts + 1, importItemText, true, false);
}

void CCLayoutPopupMenu::show (juce::Component* parent, juce::Rectangle<int> screenArea,
                              juce::LookAndFeel* lookAndFeel)
{
    rebuildMenu();

    const auto options = juce::PopupMenu::Options()
                             .withParentComponent (parent)
                             .withTargetScreenArea (screenArea)
                             .withMinimumWidth (screenArea.getWidth())
                             .withStandardItemHeight (screenArea.getHeight())
                             .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::upwards);

    if (lookAndFeel != nullptr)
        menu.setLookAndFeel (lookAndFeel);

    menuOpen = true;
    // The result arrives after show has returned, when this object may be gone, hence the weak
    // reference.
    menu.showMenuAsync (options, [weakThis = juce::WeakReference<CCLayoutPopupMenu> (this)] (int result) {
        if (weakThis != nullptr)
        {
            weakThis->menuOpen = false;
            weakThis->handleChoice (result);
        }
    });
}

void CCLayoutPopupMenu::handleChoice (int itemId)
{
    if (itemId <= 0 || midiCCManager == nullptr)
        return;

    // With three layouts, ID 2 loads index 1 and ID 4 opens the dialog.
    if (itemId <= layouts.getNumChildren())
        midiCCManager->loadCCLayout (itemId - 1);
    else
        launchImportChooser();
}

void CCLayoutPopupMenu::launchImportChooser()
{
    // Kept in a member because launchAsync returns at once and destroying the chooser would end
    // the dialog.
    importChooser = std::make_unique<juce::FileChooser> ("Import CC Mapping", platform::desktopFolder(),
                                                         "*" + MidiCCManager::layoutExtension, true);

    importChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                [this] (const juce::FileChooser& chooser) { importChosen (chooser.getResult()); });
}

void CCLayoutPopupMenu::importChosen (const juce::File& file)
{
    if (file == juce::File() || midiCCManager == nullptr)
        return;

    const auto result = midiCCManager->importCCLayout (file);

    if (alertManager != nullptr)
        alertManager->showResult (result, "Mapping file imported.");
}
} // namespace brenvo::gui
