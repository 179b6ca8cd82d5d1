/*
 * Edits a list of patch folders and places the import/export menu beside it. The buttons lead to
 * methods that change directoryList and then refresh the list box; folders come from an
 * asynchronous chooser, whose handlers read the selection again when the result arrives. Rows 0
 * and 1 stand for the factory and user folders and are emptied rather than removed, since the code
 * addresses them by index. A chosen folder must pass takeChosenFolder before it enters the list. A
 * snapshot makes it possible to tell later whether the list has changed.
 */
#include "ksv/browser/bv_DirectoryMenu.h"

#include <BinaryData.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_PatchManager.h"
#include "ksv/browser/bv_SaveMenu.h"
#include "platform/bv_Platform.h"

namespace brenvo::ksv
{
namespace
{
    const juce::String closeText { "Close" }, yesText { "Yes" }, noText { "No" };
    const juce::Identifier stateProperty { "state" };
    const juce::String changeSavingName { "Change Saving Directory" }, addName { "Add Extra Directory" },
        removeName { "Remove Extra Directory" };

    int nint (double x) { return juce::roundToInt (x); }
} // namespace

//==============================================================================
void DirectoryMenu::WhiteBorder::paint (juce::Graphics& g)
{
    // resized gives this component the width of the directory column, so the strip covers that
    // column's last two pixels, next to the import/export menu.
    g.setColour (juce::Colour (0xffffffff));
    g.fillRect (getWidth() - 2, 0, 2, getHeight());
}

//==============================================================================
DirectoryMenu::DirectoryMenu (PatchManager& manager, juce::Array<juce::File>& directories,
                              std::shared_ptr<juce::ValueTree> viewState, MDL_Manager* lib, const juce::String& text,
                              AlertHandle alerts)
    : patchManager (manager),
      guiProperties (std::move (viewState)),
      directoryList (directories),
      alertManager (alerts),
      library (lib),
      directoryListBox (directories, &manager, alerts),
      changeSavingDirectoryButton (BinaryData::folder_svg, (size_t) BinaryData::folder_svgSize, changeSavingName),
      addExtraDirectoryButton (BinaryData::add_svg, (size_t) BinaryData::add_svgSize, addName),
      removeExtraDirectoryButton (BinaryData::remove_svg, (size_t) BinaryData::remove_svgSize, removeName),
      importExportMenu (lib, text, alerts)
{
    changeSavingDirectoryButton.setName (changeSavingName);
    addExtraDirectoryButton.setName (addName);
    removeExtraDirectoryButton.setName (removeName);

    // The minus draws only the plus's bar: both fit the plus's extent, so
    // the minus comes out as wide and as thin as that bar.
    if (const auto plus = juce::Drawable::createFromImageData (BinaryData::add_svg, (size_t) BinaryData::add_svgSize))
    {
        addExtraDirectoryButton.setIconArea (plus->getDrawableBounds());
        removeExtraDirectoryButton.setIconArea (plus->getDrawableBounds());
    }

    addAndMakeVisible (header);
    addAndMakeVisible (footer);
    addAndMakeVisible (directoryListBox);
    addAndMakeVisible (closeButton);
    addAndMakeVisible (addExtraDirectoryButton);
    addAndMakeVisible (removeExtraDirectoryButton);
    addAndMakeVisible (resetButton);
    addAndMakeVisible (editButton);
    addAndMakeVisible (changeSavingDirectoryButton);
    addAndMakeVisible (saveLocationLabel);
    addAndMakeVisible (importExportMenu);
    // Added last, so its strip is drawn above the header, list and footer it overlaps.
    addAndMakeVisible (whiteBorder);

    addExtraDirectoryButton.onClick = [this] { addExtraDirectory(); };
    removeExtraDirectoryButton.onClick = [this] { removeSelectedDirectory(); };
    resetButton.onClick = [this] { confirmResetDirectories(); };
    editButton.onClick = [this] { replaceDirectory(); };
    changeSavingDirectoryButton.onClick = [this] { changeSavingDirectory(); };
    directoryListBox.onSelectionChanged = [this] { updateButtonStates(); };

    juce::String savedFolder;

    // Without props, or without the saved child, the folder stays empty and the label shows its
    // prefix alone: an invalid tree yields a void value, which converts to an empty string.
    if (auto* props = patchManager.getProps().get())
        savedFolder = props->getChildWithName (IDs::lastDirectorySaved)[stateProperty].toString();

    setSaveLocationLabel (savedFolder);
    // The selection callback reports later changes; the buttons get their first state here.
    updateButtonStates();
}

DirectoryMenu::~DirectoryMenu() = default;

//==============================================================================
void DirectoryMenu::setSaveLocationLabel (const juce::String& path)
{
    saveLocationLabel.setText (saveLocationPrefix + path, juce::sendNotificationAsync);
}

// Take the snapshot before the edits that directoriesDifferFromSnapshot should notice.
void DirectoryMenu::takeDirectorySnapshot()
{
    directorySnapshot = directoryList;
}

// Compares row by row, so order counts: {A, B} against {B, A} differs although the folders are the
// same. The size check comes first because the loop uses one index for both arrays.
bool DirectoryMenu::directoriesDifferFromSnapshot() const
{
    if (directorySnapshot.size() != directoryList.size())
        return true;

    for (int i = 0; i < directoryList.size(); ++i)
        if (directorySnapshot.getReference (i).getFullPathName() != directoryList.getReference (i).getFullPathName())
            return true;

    return false;
}

// The list box and the import/export menu are given the handle separately, so a new one has to be
// passed on to both.
void DirectoryMenu::setAlertManager (AlertHandle newAlertManager)
{
    alertManager = newAlertManager;
    directoryListBox.alertManager = newAlertManager;
    importExportMenu.setAlertManager (newAlertManager);
}

void DirectoryMenu::refreshListsForFontScale()
{
    directoryListBox.refreshList();
    importExportMenu.collectionList.updateRowHeight();
}

// Remove and edit act on the selected row, so they are disabled without one. Add and reset also
// work with no selection and are left alone.
void DirectoryMenu::updateButtonStates()
{
    const auto hasSelection = directoryListBox.getNumSelectedRows() > 0;
    removeExtraDirectoryButton.setEnabled (hasSelection);
    editButton.setEnabled (hasSelection);
}

//==============================================================================
void DirectoryMenu::launchFolderChooser (const juce::String& title, std::function<void (const juce::File&)> handler)
{
    // The member keeps the chooser alive while its window is open; a local would be destroyed when
    // this method returns. A new launch replaces the chooser before it.
    folderChooser = std::make_unique<juce::FileChooser> (title, brenvo::platform::desktopFolder(), juce::String());
    juce::Component::SafePointer<DirectoryMenu> self (this);
    folderChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                [self, handler] (const juce::FileChooser& chooser) {
                                    // The menu may be deleted while the chooser is open. The
                                    // handlers capture a bare this, so they must not run once the
                                    // safe pointer is null.
                                    if (self != nullptr)
                                        handler (chooser.getResult());
                                });
}

void DirectoryMenu::addExtraDirectory()
{
    launchFolderChooser (addChooserTitle, [this] (const juce::File& folder) { onAddDirectoryChosen (folder); });
}

// The selected row decides where the folder goes. With row 1 selected and its folder gone from
// disk, the new folder replaces it; with row 1 intact, row 3 selected or no selection, it is added
// as a new row.
void DirectoryMenu::onAddDirectoryChosen (const juce::File& folder)
{
    // An empty file means that the chooser was cancelled. A file system root such as / has no file
    // name and is turned away too.
    if (folder == juce::File() || folder.getFileName().isEmpty())
        return;

    const auto selected = directoryListBox.getSelectedRow();
    // Without a selection the index is -1, for which Array's operator[] returns an empty File
    // instead of reading out of range.
    const auto entry = directoryList[selected];
    const auto entryIsUsable = entry.getFullPathName().isNotEmpty() && entry.exists();

    // An emptied or lost factory or user row takes the folder in its place.
    if ((selected == 0 || selected == 1) && ! entryIsUsable)
        replaceSelectedDirectory (folder);
    else
        addDirectory (folder);
}

void DirectoryMenu::replaceDirectory()
{
    if (directoryListBox.getSelectedRow() < 0)
        return;

    launchFolderChooser (replaceChooserTitle, [this] (const juce::File& folder) { onReplaceDirectoryChosen (folder); });
}

void DirectoryMenu::onReplaceDirectoryChosen (const juce::File& folder)
{
    // The selection is checked again because it can have changed while the chooser was open.
    if (folder == juce::File() || folder.getFileName().isEmpty() || directoryListBox.getSelectedRow() < 0)
        return;

    replaceSelectedDirectory (folder);
}

void DirectoryMenu::removeSelectedDirectory()
{
    const auto selected = directoryListBox.getSelectedRow();

    if (selected < 0 || selected >= directoryList.size())
        return;

    // From {F, U, X}, removing row 2 leaves {F, U}. Removing row 0 gives {U, X} for a moment, and
    // the insert below turns it into {empty, U, X}, so U is back at index 1.
    directoryList.remove (selected);

    // The factory and user rows keep their places, empty.
    if (selected < 2)
        directoryList.insert (selected, juce::File());

    directoryListBox.refreshList();
}

void DirectoryMenu::confirmResetDirectories()
{
    // With no way to ask the user, nothing is reset.
    if (! alertManager)
        return;

    juce::Component::SafePointer<DirectoryMenu> self (this);
    alertManager->showAlertWithButtons (
        "WARNING", resetQuestion,
        [self] (brenvo::gui::AlertWithButtons*, juce::TextButton* button) {
            // The answer is recognised by its button text, so this comparison and the button list
            // below must use the same constant. A null button or a No leaves the directories as
            // they are.
            if (self != nullptr && button != nullptr && button->getButtonText() == yesText)
                self->resetDirectories();
        },
        { yesText, noText });
}

// Restores rows 0 and 1 and keeps the rows from index 2 on: {empty, U, X} becomes {factory, user,
// X}. A shorter list is first padded to two rows.
void DirectoryMenu::resetDirectories()
{
    while (directoryList.size() < 2)
        directoryList.add (juce::File());

    directoryList.set (0, patchManager.getFactoryDirectory());
    directoryList.set (1, patchManager.getUserDirectory());
    directoryListBox.refreshList();
}

void DirectoryMenu::changeSavingDirectory()
{
    // The save menu owns the choice of the saving folder; until one is set, the button does
    // nothing.
    if (saveMenu != nullptr)
        saveMenu->chooseDirectory();
}

//==============================================================================
bool DirectoryMenu::isDirectoryCovered (const juce::File& folder) const
{
    // Coverage works downwards: with /Patches listed, /Patches/Bass is covered, but with
    // /Patches/Bass listed, its parent /Patches is not.
    for (const auto& entry : directoryList)
    {
        if (entry.getFullPathName().isEmpty())
            continue;

        if (entry == folder || folder.isAChildOf (entry))
            return true;
    }

    return false;
}

// An exact match ends silently, while a folder inside a listed one goes on to takeChosenFolder and
// is refused there with an alert.
void DirectoryMenu::addDirectory (const juce::File& folder)
{
    // Already listed: nothing to say.
    if (directoryList.contains (folder))
        return;

    if (takeChosenFolder (folder))
        directoryList.add (folder);

    directoryListBox.refreshList();
}

void DirectoryMenu::replaceSelectedDirectory (const juce::File& folder)
{
    const auto selected = directoryListBox.getSelectedRow();

    if (selected < 0 || selected >= directoryList.size())
        return;

    if (takeChosenFolder (folder))
        directoryList.set (selected, folder);

    directoryListBox.refreshList();
}

// Judges the folder but leaves the list to the caller, which adds or sets the row on true. Without
// an alert manager a refusal is silent; lastChosenPath changes on acceptance only.
bool DirectoryMenu::takeChosenFolder (const juce::File& folder)
{
    if (isDirectoryCovered (folder))
    {
        if (alertManager)
            alertManager->showAlertWithButtons ("WARNING", coveredText, {}, { closeText });

        return false;
    }

    lastChosenPath = folder;
    return true;
}

//==============================================================================
void DirectoryMenu::lookAndFeelSet()
{
    if (lnf != nullptr)
        saveLocationLabel.setFont (lnf->getTextFont());
}

void DirectoryMenu::paint (juce::Graphics& g)
{
    fillPanelBackground (g, *this);
}

// Places the children as fractions of the size. At 1000 x 600 the directory column is 700 wide,
// with a 60 high header, a list of 480 and a footer of 60 that starts at y = 540; the
// import/export menu takes the remaining 300 on the right.
void DirectoryMenu::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto a = juce::jmin (w, nint (0.7 * w));

    whiteBorder.setBounds (0, 0, a, h);

    const auto headerHeight = juce::jmin (h, nint (0.1 * h));
    header.setBounds (0, 0, a, headerHeight);

    const auto bw = nint (0.05 * w);
    const auto bh = nint (0.05 * h);
    const auto by = nint (0.025 * h);
    closeButton.setBounds (nint (0.01 * w), by, bw, bh);
    addExtraDirectoryButton.setBounds (nint (0.15 * w), by, bw, bh);
    removeExtraDirectoryButton.setBounds (nint (0.2 * w), by, bw, bh);
    resetButton.setBounds (nint (0.45 * w), by, bw, bh);
    editButton.setBounds (nint (0.525 * w), by, bw, bh);

    // The footer is limited to the space under the header, so the list height below cannot become
    // negative.
    const auto f = juce::jmin (h - headerHeight, nint (0.1 * h));
    directoryListBox.setBounds (0, headerHeight, a, h - headerHeight - f);
    footer.setBounds (0, h - f, a, f);

    const auto x = juce::jmin (a, nint (0.01 * w));
    const auto inset = nint (0.03 * h);
    // The clamps keep the button inside the column at very small widths. At 1000 x 600 it is 50
    // wide and 24 high (60 - 2 * 18) at x = 10, and the label takes the 640 pixels from x = 60.
    const auto buttonWidth = juce::jmax (0, juce::jmin (a - x, bw));
    changeSavingDirectoryButton.setBounds (x, h - f + inset, buttonWidth, juce::jmax (0, f - 2 * inset));
    saveLocationLabel.setBounds (x + buttonWidth, h - f, juce::jmax (0, a - x - buttonWidth), f);

    const auto u = juce::jmin (w, nint (0.3 * w));
    importExportMenu.setBounds (w - u, 0, u, h);
}
} // namespace brenvo::ksv
