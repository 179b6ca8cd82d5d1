/*
 * Shows a value tree as a list box, one row per child, and keeps three records of the selection in
 * step: the list box's own rows, a mark on each item, and the row numbers saved in the view state.
 * Methods that change the items end in updateRowHeight, which refreshes the list box, sorts and
 * repaints. A changed selection arrives in selectedRowsChanged, which saves it, lets go of row 0
 * once another row is picked, marks the items and then tells the owner. The collection list adds a
 * popup whose actions go out through callbacks, alerts or the library. The library is held by raw
 * pointer and must outlive the list.
 */
#include "ksv/browser/bv_PatchLibrary_List.h"

#include <unordered_set>

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_PatchManager.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_ListComparators.h"

namespace brenvo::ksv
{
namespace
{
    const juce::String exportText { "Export" }, renameText { "Rename" }, deleteText { "Delete" };
    const juce::String confirmText { "Confirm" }, cancelText { "Cancel" }, closeText { "Close" };

    // Returned by reference and kept by reference in every row component, so the fallback set has
    // to be a static that outlives them all.
    const BrowserIconSet& noIcons()
    {
        static const BrowserIconSet empty {};
        return empty;
    }
} // namespace

//==============================================================================
PatchLibrary_Collection_ListRowComponent::PatchLibrary_Collection_ListRowComponent (PatchLibrary_List& list,
                                                                                    const BrowserIconSet& icons)
    : owningList (&list), iconSet (icons)
{
    // The row itself lets clicks through to the list box, which still selects the row and calls
    // listBoxItemClicked; only the button takes its own clicks.
    setInterceptsMouseClicks (false, true);

    const auto& dots = iconSet[menuDotsIcon];
    menuButton.setImages (false, true, true, dots, 1.0f, juce::Colour (0xFF000000), dots, 1.0f,
                          juce::Colour (0xFF555555), dots, 1.0f, juce::Colour (0xFF000000));
    menuButton.onClick = [this] { owningList->showPopup(); };
    menuButton.setTooltip ("Collection Options");
    addChildComponent (menuButton);
}

void PatchLibrary_Collection_ListRowComponent::updateRow (int newRow)
{
    row = newRow;
    // Row 0 never gets the button. getSelectedRow (0) is the lowest selected row, so with rows 2
    // and 4 selected only row 2 shows it, the same row getFirstSelectedItem hands to the popup
    // actions.
    menuButton.setVisible (row > 0 && owningList->getSelectedRow (0) == row);
    layoutButtons();
}

void PatchLibrary_Collection_ListRowComponent::layoutButtons()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (w <= 0 || h <= 0)
        return;

    // The button sits near the right edge in a cell of 7.5% of the width. For a 400 by 20 row:
    // cell is 30, x is 400 - 16 = 384, p is 3 and v is 2, which gives bounds of (357, 5, 24, 10).
    const auto cell = juce::roundToInt (0.075f * (float) w);
    const auto x = w - juce::jmin (w, juce::roundToInt (0.04f * (float) w));
    const auto c = juce::jmin (x, cell);
    const auto p = juce::roundToInt (0.1f * (float) cell);
    const auto v = juce::roundToInt (0.1f * (float) h);
    menuButton.setBounds (x - c + p, v + p, juce::jmax (0, c - 2 * p), juce::jmax (0, h - 2 * v - 2 * p));
}

//==============================================================================
PatchLibrary_List::PatchLibrary_List (const juce::Identifier& treeType, std::shared_ptr<juce::ValueTree> state,
                                      const juce::Identifier& key, PatchManager* manager, MDL_Manager* lib,
                                      AlertHandle alerts)
    : guiState (std::move (state)),
      stateKey (key),
      listTree (treeType),
      patchManager (manager),
      alertManager (std::move (alerts)),
      library (lib)
{
    // The list is its own model, so the list box reads its rows straight from listTree.
    setModel (this);
    setWantsKeyboardFocus (true);
    setHasFocusOutline (true);
    popup.owner = this;

    if (library != nullptr)
        library->addListener (this);

    // A virtual call in a constructor runs this class's version, so a subclass with its own popup
    // has to call initListPopup from its own constructor.
    if (isCollectionList())
        initListPopup();
}

PatchLibrary_List::~PatchLibrary_List()
{
    popup.menu.setLookAndFeel (nullptr);
    // The ListBoxModel base is destroyed before the ListBox base, so the list box must let go of
    // its model pointer first.
    setModel (nullptr);

    if (library != nullptr)
        library->removeListener (this);
}

//==============================================================================
void PatchLibrary_List::lookAndFeelSet()
{
    if (lnf != nullptr)
        setRowHeight (juce::jmax (1, lnf->getRowHeight()));

    updateContent();
}

// A collection tree ignores the id and follows the patch manager's order. Other trees know id 1
// (by name) and 2 (descending); a different id is remembered but leaves the items as they stand.
void PatchLibrary_List::sortItems (int newSortId)
{
    if (listTree.getNumChildren() == 0)
        return;

    if (listTree.hasType (IDs::colVT))
    {
        // The sort is given nothing but the tree and the kind of order, so the positions have to
        // be on the items before it runs.
        assignCollectionOrder();
        sortListTree (listTree, ListOrder::byCollection);

        // The catch-all goes back to the top wherever the sort put it: A, ALL, B becomes ALL, A,
        // B. The row button, the marker and selectedRowsChanged all rely on it being row 0.
        for (int i = 0; i < listTree.getNumChildren(); ++i)
        {
            if (getItemText (listTree.getChild (i)) == IDs::allItem)
            {
                listTree.moveChild (i, 0, nullptr);
                break;
            }
        }

        return;
    }

    sortId = newSortId;

    if (sortId == 1)
        sortListTree (listTree, ListOrder::byName);
    else if (sortId == 2)
        sortListTree (listTree, ListOrder::byNameDescending);
}

void PatchLibrary_List::assignCollectionOrder()
{
    if (patchManager == nullptr)
        return;

    const auto order = patchManager->getCollectionOrder();

    if (order.isEmpty())
        return;

    // Writes each collection's index in the manager's order onto its item: with Pads, Bass the
    // Bass item gets 1. The match is case-sensitive, and a collection missing from the order keeps
    // the position it had, if any. The loop variable is a handle to the shared node, so the write
    // reaches the list.
    for (auto item : listTree)
    {
        const auto index = order.indexOf (getItemText (item), false);

        if (index >= 0)
            item.setProperty (IDs::colOrder, index, nullptr);
    }
}

// The common refresh after items change. The repaint comes last because sorting can put other text
// under a row without changing the number of rows.
void PatchLibrary_List::updateRowHeight()
{
    if (lnf != nullptr)
        setRowHeight (juce::jmax (1, lnf->getRowHeight()));

    updateContent();
    sortItems (sortId);
    repaint();
}

void PatchLibrary_List::selectPreviousRow (bool extendSelection)
{
    const auto last = getLastRowSelected();

    if (extendSelection)
    {
        if (last >= 0)
            selectRangeOfRows (last, juce::jmax (0, last - 1), false);

        return;
    }

    // Stops at the top instead of wrapping: from row 3 to 2, from row 0 to 0, and to row 0 when
    // nothing is selected.
    selectRow (last < 0 ? 0 : juce::jmax (last - 1, 0));
}

void PatchLibrary_List::selectNextRow (bool extendSelection)
{
    const auto last = getLastRowSelected();
    const auto numRows = getNumRows();

    if (extendSelection)
    {
        if (last >= 0)
            selectRangeOfRows (last, juce::jmin (last + 1, numRows - 1), false);

        return;
    }

    // With nothing selected last is -1, so the first row is taken. In a list of five, row 4 stays
    // at 4. The check on numRows keeps an empty list from asking for row -1.
    if (numRows > 0)
        selectRow (juce::jmin (last + 1, numRows - 1));
}

void PatchLibrary_List::setCurrentEntry (juce::ValueTree entry)
{
    // A ValueTree is a handle, so later changes to the entry show through currentEntry. Nothing is
    // redrawn here; entryPropertyChanged decides on that.
    currentEntry = entry;
}

void PatchLibrary_List::initListPopup()
{
    // Each action takes the collection selected at the moment it is picked.
    popup.menu.addItem (exportText, [this] { exportCollection (getItemText (getFirstSelectedItem())); });
    popup.menu.addItem (renameText, [this] { askToRenameCollection (getItemText (getFirstSelectedItem())); });
    popup.menu.addItem (deleteText, [this] { askToDeleteCollection (getItemText (getFirstSelectedItem())); });
    renumberPopupItems (popup.menu);
    // listBoxItemClicked opens a popup only with this set, so the other tag lists ignore a right
    // click.
    hasPopup = true;
}

//==============================================================================
void PatchLibrary_List::addItem (const juce::String& text)
{
    // A text already in the list is ignored; the comparison is case-sensitive.
    if (findItemWithText (text).isValid())
        return;

    juce::ValueTree item (IDs::listItem);
    item.setProperty (IDs::listData, text, nullptr);
    item.setProperty (IDs::selected, false, nullptr);
    listTree.appendChild (item, nullptr);
    updateRowHeight();
}

void PatchLibrary_List::setItems (const juce::StringArray& texts)
{
    listTree.removeAllChildren (nullptr);
    // Refreshing while the tree is empty makes the list box drop its old selection. Otherwise a
    // selected row 3 would stay selected with a different text under it.
    updateRowHeight();

    // Appends without the duplicate check and refresh of addItem, so the whole batch costs one
    // refresh and a text given twice gets two rows.
    const auto append = [this] (const juce::String& text) {
        juce::ValueTree item (IDs::listItem);
        item.setProperty (IDs::listData, text, nullptr);
        item.setProperty (IDs::selected, false, nullptr);
        listTree.appendChild (item, nullptr);
    };

    append (IDs::allItem);

    for (const auto& text : texts)
        append (text);

    updateRowHeight();
    // This selection is written to the view state like a user's, unless restoringSelection is set
    // around the call.
    selectRow (0);
}

void PatchLibrary_List::clearItems()
{
    listTree.removeAllChildren (nullptr);
    updateRowHeight();
}

// Changes only the mark on the item, not the list box's selection. A row outside the list gives an
// invalid item and is ignored.
void PatchLibrary_List::setItemSelected (int row, bool shouldBeSelected)
{
    auto item = itemAt (row);

    if (item.isValid())
        item.setProperty (IDs::selected, shouldBeSelected, nullptr);
}

juce::ValueTree PatchLibrary_List::findItemWithText (const juce::String& text) const
{
    for (const auto& item : listTree)
        if (getItemText (item) == text)
            return item;

    return {};
}

// An invalid item reads as empty text, which the popup actions pass on when nothing is selected.
juce::String PatchLibrary_List::getItemText (const juce::ValueTree& item)
{
    return item.isValid() ? item[IDs::listData].toString() : juce::String();
}

juce::String PatchLibrary_List::getItemPath (const juce::ValueTree& item)
{
    return item.isValid() ? item[IDs::path].toString() : juce::String();
}

juce::ValueTree PatchLibrary_List::getFirstSelectedItem() const
{
    return getNumSelectedRows() > 0 ? itemAt (getSelectedRow (0)) : juce::ValueTree();
}

// Reads the form saveSelectionState writes; a value that is not an array does nothing. Each
// selectRow runs selectedRowsChanged, so restoringSelection has to be set if half-restored steps
// must not be saved.
void PatchLibrary_List::selectRows (const juce::var& rows, bool deselectOthersFirst)
{
    if (const auto* array = rows.getArray())
    {
        for (const auto& row : *array)
        {
            selectRow ((int) row, false, deselectOthersFirst);
            scrollToEnsureRowIsOnscreen ((int) row);
        }
    }
}

void PatchLibrary_List::saveSelectionState()
{
    // An empty selection is never saved, so emptying the list for a refill leaves the last saved
    // rows in place.
    if (restoringSelection || guiState == nullptr || getNumSelectedRows() == 0)
        return;

    juce::Array<juce::var> rows;
    const auto selection = getSelectedRows();

    for (int i = 0; i < selection.size(); ++i)
        rows.add (selection[i]);

    guiState->setProperty (stateKey, rows, nullptr);
}

void PatchLibrary_List::showPopup()
{
    // The result callback has nothing to do because each menu item carries its own action.
    popup.showPopupMenu ([] (int) {});
}

//==============================================================================
void PatchLibrary_List::exportCollection (const juce::String& collection)
{
    if (collection.isNotEmpty() && onExportCollection)
        onExportCollection (collection);
}

void PatchLibrary_List::askToRenameCollection (const juce::String& collection)
{
    if (! alertManager)
        return;

    // The answer can come after this list is gone, hence the safe pointer; the collection is
    // captured by value so a later selection cannot change it.
    juce::Component::SafePointer<PatchLibrary_List> self (this);
    alertManager->showAlertWithTextbox (
        "RENAME COLLECTION", "Enter a new name",
        [self, collection] (brenvo::gui::AlertWithButtons* alert, juce::TextButton* button) {
            // Buttons are told apart by their text, so the constants compared here must be the
            // ones given to the alert below.
            if (self == nullptr || button == nullptr || button->getButtonText() != confirmText)
                return;

            auto* textAlert = dynamic_cast<brenvo::gui::AlertWithTextbox*> (alert);

            if (textAlert != nullptr && self->onRenameCollection)
                self->onRenameCollection (textAlert->getTextEditor().getText(), collection);
        },
        { confirmText, cancelText }, collectionNameLimit);
}

void PatchLibrary_List::askToDeleteCollection (const juce::String& collection)
{
    if (! alertManager || collection.isEmpty())
        return;

    juce::Component::SafePointer<PatchLibrary_List> self (this);
    alertManager->showAlertWithButtons (
        "WARNING", "Move the selected collection to the trash?\nThis action cannot be undone.",
        [self, collection] (brenvo::gui::AlertWithButtons*, juce::TextButton* button) {
            if (self != nullptr && button != nullptr && button->getButtonText() == deleteText)
                self->deleteCollection (collection);
        },
        { deleteText, cancelText });
}

void PatchLibrary_List::deleteCollection (const juce::String& collection)
{
    // The delete itself happens inside this condition. Only a library that reports failure, with
    // an alert manager at hand, gets as far as the message.
    if (library == nullptr || library->deleteCollection (collection) || ! alertManager)
        return;

    alertManager->showAlertWithButtons (
        "ERROR", collectionTrashErrorText, {}, { closeText });
}

//==============================================================================
int PatchLibrary_List::getNumRows()
{
    return listTree.getNumChildren();
}

bool PatchLibrary_List::showsMarker (int row) const
{
    // The marker belongs to the ALL view: once a tag is picked, row 0 is no longer selected and no
    // row is marked.
    if (! isCollectionList() || ! isRowSelected (0) || ! currentEntry.isValid())
        return false;

    return getItemText (itemAt (row)) == currentEntry[IDs::collection].toString();
}

void PatchLibrary_List::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // A list box may ask for rows past the last item, so the range is checked before the item is
    // read.
    if (lnf != nullptr && row >= 0 && row < getNumRows())
        lnf->drawTagListRow (row, g, width, height, getItemText (itemAt (row)), rowIsSelected, showsMarker (row));
}

const BrowserIconSet& PatchLibrary_List::icons() const
{
    return patchManager != nullptr ? patchManager->getIcons() : noIcons();
}

// The list box hands over ownership of the existing component: it must be either returned or
// deleted here, or it leaks.
juce::Component* PatchLibrary_List::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    if (! isCollectionList())
    {
        delete existing;
        return nullptr;
    }

    if (row >= getNumRows())
    {
        delete existing;
        return nullptr;
    }

    auto* component = dynamic_cast<PatchLibrary_Collection_ListRowComponent*> (existing);

    if (component == nullptr)
    {
        delete existing;
        component = new PatchLibrary_Collection_ListRowComponent (*this, icons());
    }

    component->updateRow (row);
    return component;
}

void PatchLibrary_List::listBoxItemClicked (int, const juce::MouseEvent& event)
{
    // A Ctrl click on the only selected row leaves nothing selected; the list then falls back to
    // ALL. This comes before the popup test, so that fallback does not open a menu.
    if ((event.mods.isShiftDown() || event.mods.isCtrlDown()) && getNumSelectedRows() == 0)
        selectRow (0);

    if (hasPopup && (event.mods.isPopupMenu() || event.mods.isCtrlDown())
        && getItemText (getFirstSelectedItem()) != IDs::allItem && getNumSelectedRows() > 0)
        showPopup();
}

void PatchLibrary_List::selectedRowsChanged (int lastRow)
{
    if (lastRow != 0)
    {
        saveSelectionState();

        // With row 0 selected and row 3 added, this call runs selectedRowsChanged again with only
        // row 3 left. That inner call saves, marks the items and reports; back here the marks
        // already match, so the owner is told once. The test above 0 leaves out -1, an empty
        // selection.
        if (lastRow > 0 && isRowSelected (0))
            deselectRow (0);
    }
    else
    {
        // Every row's marker depends on whether row 0 is selected, so all rows are redrawn.
        repaint();
        saveSelectionState();
    }

    // Only items whose mark changes are touched. Tree listeners hear each
    // of them; the owner, who must see the whole new selection at once, is
    // told after the last one.
    const auto selection = getSelectedRows();
    bool changed = false;

    {
        // The inner block ends before onItemsSelected runs, so the flag is already back when the
        // owner reacts.
        const juce::ScopedValueSetter<bool> mirroring (mirroringSelection, true);

        for (int i = 0; i < listTree.getNumChildren(); ++i)
        {
            auto item = listTree.getChild (i);
            const auto isSelected = selection.contains (i);

            // An item without the property counts as changed, so it has a mark from its first pass
            // on.
            if (! item.hasProperty (IDs::selected) || (bool) item[IDs::selected] != isSelected)
            {
                item.setProperty (IDs::selected, isSelected, nullptr);
                changed = true;
            }
        }
    }

    if (changed && onItemsSelected)
        onItemsSelected();
}

bool PatchLibrary_List::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::upKey)
    {
        selectPreviousRow (false);
        return true;
    }

    if (key == juce::KeyPress::downKey)
    {
        selectNextRow (false);
        return true;
    }

    if (key == juce::KeyPress::leftKey)
    {
        // A focusPosition of 0 lets the focus leave both ways, a positive one only to the left and
        // a negative one only to the right. The key is consumed either way.
        if (focusPosition >= 0)
            moveKeyboardFocusToSibling (false);

        return true;
    }

    if (key == juce::KeyPress::rightKey)
    {
        if (focusPosition <= 0)
            moveKeyboardFocusToSibling (true);

        return true;
    }

    // Other keys are not given to the list box's own handling; they travel on to the parent
    // component.
    return false;
}

void PatchLibrary_List::resized()
{
    juce::ListBox::resized();
    applyListScrollBarThickness (*this);
}

void PatchLibrary_List::entryPropertyChanged (juce::ValueTree& entry)
{
    // This is the library entry's own mark, not that of a list item. Entries that are not selected
    // have no effect.
    if (! (bool) entry[IDs::selected])
        return;

    // Only the collection list shows anything of the selected patch: the
    // marker of its collection, redrawn when that collection changes.
    const auto markerMoves = ! currentEntry.isValid()
                             || currentEntry[IDs::collection].toString() != entry[IDs::collection].toString();
    // Has to follow the comparison above, which still needs the previous entry. Going from one
    // Pads patch to another redraws nothing.
    setCurrentEntry (entry);

    if (isCollectionList() && markerMoves)
        updateRowHeight();
}
} // namespace brenvo::ksv
