/*
 * Turns the list into the patch browser, where a file path ties each row to a library entry. A
 * click, an arrow key or a random pick does no more than ask the library to load a path. When an
 * entry reports itself selected, entryPropertyChanged makes it the current entry and
 * showCurrentEntry selects its row, with suppressLoad set so that this does not load it again.
 * Popup actions take the path or item at the moment they are picked and ask through alerts before
 * they change anything. Marks for dragging several patches live on the items themselves.
 */
#include "ksv/browser/bv_PatchLibrary_PatchList.h"

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_PatchManager.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_ListComparators.h"
#include "ksv/browser/bv_PatchLibrary_Patch_ListRowComponent.h"
#include "platform/bv_Platform.h"

namespace brenvo::ksv
{
namespace
{
    const juce::String deletePatchText { "Delete Patch" }, showFileText { "Show Patch File" },
        renamePatchText { "Rename Patch" }, setAlphaText { "Set Alpha" };
    const juce::String confirmText { "Confirm" }, removeText { "Remove" }, cancelText { "Cancel" },
        deleteText { "Delete" }, closeText { "Close" };

    // Any other id leaves the items in the order they have.
    bool sortsByKnownOrder (int id)
    {
        return id >= 1 && id <= 4;
    }

    ListOrder orderFor (int id)
    {
        switch (id)
        {
            case 2: return ListOrder::byNameDescending;
            case 3: return ListOrder::byFavourite;
            case 4: return ListOrder::byAlpha;
            // The callers check sortsByKnownOrder first, so only id 1 ends up here.
            default: return ListOrder::byName;
        }
    }

    /** Whether the pressed button of an alert has this text. */
    bool pressed (juce::TextButton* button, const juce::String& text)
    {
        // A null button matches no text, so an alert that reports no button counts as declined.
        return button != nullptr && button->getButtonText() == text;
    }

    // An alert without a text field gives an empty string, the same as an empty field.
    juce::String typedText (brenvo::gui::AlertWithButtons* alert)
    {
        auto* textAlert = dynamic_cast<brenvo::gui::AlertWithTextbox*> (alert);
        return textAlert != nullptr ? textAlert->getTextEditor().getText() : juce::String();
    }
} // namespace

PatchLibrary_PatchList::PatchLibrary_PatchList (std::shared_ptr<juce::ValueTree> state, PatchManager* manager,
                                                MDL_Manager* lib, AlertHandle alerts)
    : PatchLibrary_List (IDs::patchVT, std::move (state), IDs::patchLBState, manager, lib, std::move (alerts))
{
    random.setSeedRandomly();
    // The base constructor builds a popup only for the collection list and could not reach this
    // override, so it is called here.
    initListPopup();
    // Lets valueTreePropertyChanged update a visible row when its favourite or alpha changes.
    listTree.addListener (this);
}

PatchLibrary_PatchList::~PatchLibrary_PatchList()
{
    // listTree belongs to the base and outlives this part of the object, so it must not keep a
    // listener that is already gone.
    listTree.removeListener (this);
}

//==============================================================================
void PatchLibrary_PatchList::addPatchItem (const juce::ValueTree& entry, int alpha)
{
    // Neither sorts nor refreshes the list box, which keeps filling cheap; updateRowHeight has to
    // follow for the new rows to show.
    listTree.appendChild (makePatchItem (entry, alpha), nullptr);
}

// A negative alpha leaves the property out instead of storing it, because painting and the badge
// test whether it exists, not its value.
juce::ValueTree PatchLibrary_PatchList::makePatchItem (const juce::ValueTree& entry, int alpha)
{
    // Built with all its properties at once: one allocation per item, which
    // counts when the panel refills the list with thousands of patches.
    return alpha >= 0 ? juce::ValueTree (IDs::listItem, { { IDs::listData, entry[IDs::name] },
                                                          { IDs::path, entry[IDs::path] },
                                                          { IDs::favourite, entry[IDs::favourite] },
                                                          { IDs::alpha, alpha } })
                      : juce::ValueTree (IDs::listItem, { { IDs::listData, entry[IDs::name] },
                                                          { IDs::path, entry[IDs::path] },
                                                          { IDs::favourite, entry[IDs::favourite] } });
}

bool PatchLibrary_PatchList::getItemOrder (int id, ListOrder& order)
{
    // On an unknown id the caller's order is left untouched, so it must be read only after a true
    // result.
    if (! sortsByKnownOrder (id))
        return false;

    order = orderFor (id);
    return true;
}

void PatchLibrary_PatchList::sortPatchList (int newSortId)
{
    sortId = newSortId;

    if (sortsByKnownOrder (sortId))
        sortListTree (listTree, orderFor (sortId));

    // Sorting moves items under a selection that is kept by row number, so the current patch's row
    // has to be found and selected again.
    showCurrentEntry();
}

// Unlike the base version this does not sort: a refresh keeps the present order until
// sortPatchList runs.
void PatchLibrary_PatchList::updateRowHeight()
{
    if (lnf != nullptr)
        setRowHeight (juce::jmax (1, lnf->getRowHeight()));

    updateContent();
    repaint();
    showCurrentEntry();
}

int PatchLibrary_PatchList::findRowWithPath (const juce::String& path) const
{
    // Items without a path read as empty too, so an empty path would otherwise match the first of
    // them.
    if (path.isEmpty())
        return -1;

    for (int i = 0; i < listTree.getNumChildren(); ++i)
        if (getItemPath (listTree.getChild (i)) == path)
            return i;

    return -1;
}

void PatchLibrary_PatchList::loadPath (const juce::String& path)
{
    // The empty check lets callers pass the path of a row that does not exist: itemAt gives an
    // invalid item, its path is empty and nothing is loaded.
    if (library != nullptr && path.isNotEmpty())
        library->setSelected (path, true);
}

void PatchLibrary_PatchList::setCurrentEntry (juce::ValueTree entry)
{
    currentEntry = entry;
    showCurrentEntry();
}

void PatchLibrary_PatchList::showCurrentEntry()
{
    const auto path = getItemPath (currentEntry);

    if (path.isEmpty())
        return;

    // selectRow calls selectedRowsChanged before it returns; without this flag that would load the
    // patch already shown. The setter puts the old value back on every way out.
    const juce::ScopedValueSetter<bool> noLoad (suppressLoad, true);
    const auto row = findRowWithPath (path);

    // The current patch may not be among the listed items; the selection then stays as it is.
    if (row < 0)
        return;

    // A selection of several rows is reduced to this one, while a row already selected alone is
    // not selected again.
    if (! isRowSelected (row) || getNumSelectedRows() != 1)
        selectRow (row);

    scrollToEnsureRowIsOnscreen (row);
}

void PatchLibrary_PatchList::selectPreviousRow (bool)
{
    const auto numRows = getNumRows();
    const auto row = findRowWithPath (getItemPath (currentEntry));
    // Steps from the loaded patch, not from the selected row, and wraps. With five rows, row 2
    // goes to 1, and both row 0 and a patch not in the list go to 4. An empty list gives -1, which
    // loadPath ignores.
    const auto target = (row > 0) ? row - 1 : numRows - 1;
    loadPath (getItemPath (itemAt (target)));
}

void PatchLibrary_PatchList::selectNextRow (bool)
{
    const auto numRows = getNumRows();
    const auto row = findRowWithPath (getItemPath (currentEntry));
    // The mirror of the step back: with five rows, row 2 goes to 3, while row 4 and a patch not in
    // the list go to 0.
    const auto target = (row >= 0 && row + 1 < numRows) ? row + 1 : 0;
    loadPath (getItemPath (itemAt (target)));
}

void PatchLibrary_PatchList::selectRandomPatch()
{
    const auto numRows = getNumRows();

    // With a single row that is already selected, the loop below could never find another one.
    if (numRows < 2)
        return;

    const auto selectedRow = getSelectedRow (0);
    auto row = random.nextInt (numRows);

    // Draws again until the row differs from the selected one. With no selection selectedRow is
    // -1, so the first draw stands.
    while (row == selectedRow)
        row = random.nextInt (numRows);

    loadPath (getItemPath (itemAt (row)));
}

//==============================================================================
void PatchLibrary_PatchList::initListPopup()
{
    // Every action works on the patch selected when its item is picked; a
    // question answered later still acts on that patch.
    popup.menu.addItem (deletePatchText, [this] { askToDeletePatch (getItemPath (getFirstSelectedItem())); });
    popup.menu.addItem (showFileText, [this] { revealPatch (getItemPath (getFirstSelectedItem())); });
    popup.menu.addItem (renamePatchText, [this] { askToRenamePatch (getItemPath (getFirstSelectedItem())); });
    // The other actions take a path; this one takes the item itself, because the value is written
    // to it.
    popup.menu.addItem (setAlphaText, [this] { askForAlpha (getFirstSelectedItem()); });
    renumberPopupItems (popup.menu);
    hasPopup = true;
}

void PatchLibrary_PatchList::askToDeletePatch (const juce::String& path)
{
    if (! alertManager || path.isEmpty())
        return;

    // The list may be gone by the time the question is answered, and the path is copied so the
    // answer still applies to the patch it was asked about.
    juce::Component::SafePointer<PatchLibrary_PatchList> self (this);
    alertManager->showAlertWithButtons (
        "WARNING", "Move the selected patch to the trash?\nThis action cannot be undone.",
        [self, path] (brenvo::gui::AlertWithButtons*, juce::TextButton* button) {
            if (self != nullptr && pressed (button, deleteText))
                self->deletePatch (path);
        },
        { deleteText, cancelText });
}

void PatchLibrary_PatchList::deletePatch (const juce::String& path)
{
    // The removal happens inside this condition; the message follows only when the library reports
    // failure and an alert manager exists.
    if (library == nullptr || library->removePatchFile (path, true, true) || ! alertManager)
        return;

    alertManager->showAlertWithButtons ("ERROR", "Could not move the patch file to the trash. The patch was not deleted.",
                                        {}, { closeText });
}

// Deletes without a question and without an error message, so whoever calls it has to have asked
// already.
void PatchLibrary_PatchList::deletePatchAtRow (int row)
{
    if (library != nullptr)
        library->removePatchFile (getItemPath (itemAt (row)), true, true);
}

void PatchLibrary_PatchList::revealPatch (const juce::String& path)
{
    if (path.isEmpty())
        return;

    const juce::File file (path);

    // The file may have been moved or deleted since the list was filled, so its presence is
    // checked at the time of the request.
    if (file.existsAsFile())
        brenvo::platform::revealToUser (file);
}

void PatchLibrary_PatchList::askToRenamePatch (const juce::String& path)
{
    if (! alertManager)
        return;

    juce::Component::SafePointer<PatchLibrary_PatchList> self (this);
    alertManager->showAlertWithTextbox (
        "RENAME PATCH", "Enter a new name",
        [self, path] (brenvo::gui::AlertWithButtons* alert, juce::TextButton* button) {
            if (self != nullptr && pressed (button, confirmText))
                self->renamePatch (path, typedText (alert));
        },
        { confirmText, cancelText }, patchNameLimit);
}

// Keeps the folder and replaces the file name: /Lib/Pads/Old.xml with the name New becomes
// /Lib/Pads/New.xml. The name comes without its extension.
juce::String PatchLibrary_PatchList::makeRenamedPath (const juce::String& oldPath, const juce::String& newName)
{
    return juce::File (oldPath).getParentDirectory().getFullPathName() + juce::File::getSeparatorString() + newName
           + ".xml";
}

void PatchLibrary_PatchList::renamePatch (const juce::String& oldPath, const juce::String& newName)
{
    // Only works out the new path; the rename itself is left to the callback, which takes the new
    // path first and the old one second.
    if (onRenamePatch && oldPath.isNotEmpty())
        onRenamePatch (makeRenamedPath (oldPath, newName), oldPath);
}

void PatchLibrary_PatchList::renameSelectedPatch (const juce::String& newName)
{
    renamePatch (getItemPath (getFirstSelectedItem()), newName);
}

void PatchLibrary_PatchList::askForAlpha (juce::ValueTree item)
{
    if (! alertManager || ! item.isValid())
        return;

    // The captured item is a handle that keeps its node alive even if the list is filled again
    // before the answer.
    juce::Component::SafePointer<PatchLibrary_PatchList> self (this);
    alertManager->showAlertWithTextbox (
        "ALPHA POSITION", "Set the ID of this patch used for sorting.",
        [self, item] (brenvo::gui::AlertWithButtons* alert, juce::TextButton* button) {
            if (self == nullptr)
                return;

            // Text that does not start with a number reads as 0, which setPatchAlpha treats like
            // Remove.
            if (pressed (button, confirmText))
                self->setPatchAlpha (item, typedText (alert).getIntValue());
            else if (pressed (button, removeText))
                self->setPatchAlpha (item, -1);
        },
        { confirmText, removeText, cancelText });
}

void PatchLibrary_PatchList::setPatchAlpha (juce::ValueTree item, int value)
{
    // The list may have been filled again while the question was open: the
    // patch's item is then found again by its file.
    if (item.isValid() && ! item.getParent().isValid())
        item = itemAt (findRowWithPath (getItemPath (item)));

    if (! item.isValid())
        return;

    // Values below 1 take the property away, so 7 is stored while 0 and -1 both clear it. Either
    // change reaches valueTreePropertyChanged, which shows or hides the badge.
    if (value < 1)
        item.removeProperty (IDs::alpha, nullptr);
    else
        item.setProperty (IDs::alpha, value, nullptr);

    updateRowHeight();
}

void PatchLibrary_PatchList::setSelectedPatchAlpha (int value)
{
    setPatchAlpha (getFirstSelectedItem(), value);
}

//==============================================================================
int PatchLibrary_PatchList::countMultiDragItems() const
{
    int count = 0;

    for (const auto& item : listTree)
        if ((bool) item[IDs::multidrag])
            ++count;

    return count;
}

bool PatchLibrary_PatchList::hasMultiDragItems() const
{
    for (const auto& item : listTree)
        if ((bool) item[IDs::multidrag])
            return true;

    return false;
}

// The items are copied because a node can have only one parent; the originals have to stay in the
// list. The copies are then sorted like the list, so the drag follows the order on screen.
juce::ValueTree PatchLibrary_PatchList::buildMultiDragTree() const
{
    juce::ValueTree tree (IDs::multidragVT);

    for (const auto& item : listTree)
        if ((bool) item[IDs::multidrag])
            tree.appendChild (item.createCopy(), nullptr);

    if (sortsByKnownOrder (sortId))
        sortListTree (tree, orderFor (sortId));

    return tree;
}

void PatchLibrary_PatchList::clearMultiDrag()
{
    for (auto item : listTree)
        if ((bool) item[IDs::multidrag])
            item.setProperty (IDs::multidrag, false, nullptr);

    dragAnchorRow = -1;
}

void PatchLibrary_PatchList::markRows (int first, int last)
{
    // The ends may come in either order and are cut to the list. With ten rows, 7 and 3 mark rows
    // 3 to 7, and 8 and 15 mark rows 8 and 9. An empty list gives an end of -1, so the loop does
    // not run. Earlier marks stay.
    const auto from = juce::jmax (0, juce::jmin (first, last));
    const auto to = juce::jmin (getNumRows() - 1, juce::jmax (first, last));

    for (int row = from; row <= to; ++row)
        itemAt (row).setProperty (IDs::multidrag, true, nullptr);
}

//==============================================================================
void PatchLibrary_PatchList::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (lnf == nullptr || row < 0 || row >= getNumRows())
        return;

    // In this mode the row background is drawn without text or selection.
    if (programChangeMode)
    {
        lnf->drawPatchListRow (row, g, width, height, width, {}, false);
        return;
    }

    const auto item = itemAt (row);
    // Rows with an alpha badge leave more room on the right: at a width of 200 the text gets 150
    // pixels instead of 170.
    const auto textWidth = juce::roundToInt ((float) width * (item.hasProperty (IDs::alpha) ? 0.75f : 0.85f));
    lnf->drawPatchListRow (row, g, width, height, textWidth, getItemText (item), rowIsSelected);
}

juce::Component* PatchLibrary_PatchList::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    if (row >= getNumRows())
    {
        delete existing;
        return nullptr;
    }

    if (auto* component = dynamic_cast<PatchLibrary_Patch_ListRowComponent*> (existing))
    {
        // The list box reuses row components as it scrolls, so a kept one must be told which row
        // it now stands for.
        component->updateRow (row);
        return component;
    }

    delete existing;
    return new PatchLibrary_Patch_ListRowComponent (*this, row);
}

void PatchLibrary_PatchList::listBoxItemClicked (int, const juce::MouseEvent& event)
{
    // The click count keeps the second click of a double click from opening the menu again. This
    // list has no catch-all row, so the base's fallback to row 0 is left out.
    if (event.getNumberOfClicks() == 1 && ! programChangeMode && hasPopup
        && (event.mods.isPopupMenu() || event.mods.isCtrlDown()))
        showPopup();
}

void PatchLibrary_PatchList::listBoxItemDoubleClicked (int, const juce::MouseEvent&)
{
    if (! onDoubleClick || programChangeMode)
        return;

    // The load is requested before the callback runs, so the owner reacts with the patch already
    // asked for.
    loadPath (getItemPath (itemAt (getLastRowSelected())));
    onDoubleClick();
}

void PatchLibrary_PatchList::selectedRowsChanged (int lastRow)
{
    // A selection made by showCurrentEntry only follows the loaded patch, so it is neither saved
    // nor loaded again. The base version is not called, so here the items get no selected marks
    // and onItemsSelected stays silent.
    if (suppressLoad)
        return;

    saveSelectionState();

    if (lastRow >= 0)
        loadPath (getItemPath (itemAt (lastRow)));
}

bool PatchLibrary_PatchList::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey)
    {
        // Returning false lets the arrow keys travel on to the parent component in this mode.
        if (programChangeMode)
            return false;

        if (key == juce::KeyPress::upKey)
            selectPreviousRow (false);
        else
            selectNextRow (false);

        return true;
    }

    return PatchLibrary_List::keyPressed (key);
}

// Goes on to select and scroll to the entry's row whenever a selected entry changes, with no check
// of its collection as in the base.
void PatchLibrary_PatchList::entryPropertyChanged (juce::ValueTree& entry)
{
    if ((bool) entry[IDs::selected])
        setCurrentEntry (entry);
}

void PatchLibrary_PatchList::valueTreePropertyChanged (juce::ValueTree& item, const juce::Identifier& property)
{
    if (property != IDs::favourite && property != IDs::alpha)
        return;

    const auto row = listTree.indexOf (item);
    // Only rows on screen have a component. An item that is not a direct child gives row -1 and no
    // component either.
    auto* component = dynamic_cast<PatchLibrary_Patch_ListRowComponent*> (getComponentForRowNumber (row));

    if (component == nullptr)
        return;

    // Set without a notification, so the button shows the new state without acting as if it had
    // been clicked.
    if (property == IDs::favourite)
        component->favouriteButton.setToggleState ((bool) item[IDs::favourite], juce::dontSendNotification);
    else
        component->alphaBadge.setVisible (item.hasProperty (IDs::alpha));
}
} // namespace brenvo::ksv
