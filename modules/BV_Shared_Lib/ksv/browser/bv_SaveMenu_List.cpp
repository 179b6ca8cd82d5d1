/*
 * Fills a tag picker from the library's entries and keeps the list box's rows, the items' selected
 * marks and the row numbers in the view state in step. Row changes arrive in selectedRowsChanged
 * and go on to applySelection; both may change the selection again and so be re-entered. populate
 * falls back to row 0 and leaves the earlier texts in rememberedTexts, so reselectRemembered has
 * to come after it.
 */
#include "ksv/browser/bv_SaveMenu_List.h"

#include <unordered_set>

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_PatchManager.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_ListComparators.h"

namespace brenvo::ksv
{
namespace
{
    const juce::Identifier collectionTreeType { "Edit_Col_VT" };

    // The set compares with String's case-sensitive equality, so "Bass" and "bass" stay two tags.
    struct StringHash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };
} // namespace

SaveMenu_List::SaveMenu_List (const juce::Identifier& treeType, PatchManager* manager, MDL_Manager* lib,
                              std::shared_ptr<juce::ValueTree> state, const juce::Identifier& key)
    : patchManager (manager), library (lib), guiState (std::move (state)), stateKey (key), listTree (treeType)
{
    setModel (this);
    setWantsKeyboardFocus (true);
    setHasFocusOutline (true);
    listTree.addListener (this);
}

SaveMenu_List::~SaveMenu_List()
{
    listTree.removeListener (this);
    // The list is its own model, and its ListBoxModel base is destroyed before its ListBox base,
    // so the model is detached first.
    setModel (nullptr);
}

void SaveMenu_List::lookAndFeelSet()
{
    if (lnf != nullptr)
        setRowHeight (juce::jmax (1, lnf->getRowHeight()));

    updateContent();
}

void SaveMenu_List::setMultiSelect (bool shouldBeMulti)
{
    setMultipleSelectionEnabled (shouldBeMulti);
    setClickingTogglesRowSelection (shouldBeMulti);
    limitSelection = shouldBeMulti;
}

//==============================================================================
void SaveMenu_List::populate (const juce::ValueTree& libraryTree, const juce::Identifier& key, bool multiValued)
{
    // Taken before the rows go. Selecting row 0 at the end doesn't overwrite it, since
    // applySelection stores texts only when lastRow is above 0.
    rememberedTexts = getSelectedTexts();

    {
        // While this is set, selection and child callbacks return early, so the rebuild neither
        // changes the stored selection nor refreshes per item. The block closes before refresh(),
        // which would otherwise do nothing.
        const juce::ScopedValueSetter<bool> quiet (populating, true);
        deselectAllRows();
        listTree.removeAllChildren (nullptr);

        auto addItem = [this] (const juce::String& text) {
            juce::ValueTree item (itemType);
            item.setProperty (IDs::listData, text, nullptr);
            item.setProperty (IDs::selected, false, nullptr);
            listTree.appendChild (item, nullptr);
        };

        addItem (noTag);

        std::unordered_set<juce::String, StringHash> seen;
        seen.reserve ((size_t) libraryTree.getNumChildren());

        auto take = [&] (const juce::var& value) {
            const auto text = value.toString();

            // Missing and empty values are skipped; "Pad", "", "Pad" add one item.
            if (text.isNotEmpty() && seen.insert (text).second)
                addItem (text);
        };

        for (const auto& entry : libraryTree)
        {
            if (multiValued)
            {
                for (int j = 0; j < 10; ++j)
                    take (entry[juce::Identifier (key.toString() + juce::String (j))]);
            }
            else
            {
                take (entry[key]);
            }
        }

        sortItems();
    }

    // The list box accepts only rows it has counted, so its content is updated before row 0 is
    // selected.
    refresh();
    selectItem (0, true);
}

void SaveMenu_List::sortItems()
{
    if (listTree.getNumChildren() == 0)
        return;

    if (listTree.hasType (collectionTreeType))
    {
        if (patchManager != nullptr)
        {
            const auto order = patchManager->getCollectionOrder();

            for (auto item : listTree)
            {
                const auto index = order.indexOf (item[IDs::listData].toString(), false);

                if (index >= 0)
                    item.setProperty (IDs::colOrder, index, nullptr);
            }
        }

        sortListTree (listTree, ListOrder::byCollection);
    }
    else
    {
        sortListTree (listTree, ListOrder::byName);
    }

    // Row 0 means no tag to painting and selection alike, so this item returns to the front
    // wherever sorting put it.
    const auto noTagItem = findItemWithText (noTag);

    if (noTagItem.isValid())
        listTree.moveChild (listTree.indexOf (noTagItem), 0, nullptr);
}

void SaveMenu_List::reselectRemembered()
{
    // A copy, because selecting rows below rewrites rememberedTexts through applySelection.
    const auto texts = rememberedTexts;
    bool first = true;

    for (const auto& text : texts)
    {
        if (text.isEmpty())
            continue;

        const auto item = findItemWithText (text);

        if (! item.isValid())
            continue;

        selectItem (listTree.indexOf (item), first);
        first = false;
    }
}

void SaveMenu_List::selectItem (int row, bool deselectOthersFirst)
{
    selectRow (row, false, deselectOthersFirst);

    auto item = listTree.getChild (row);

    if (item.isValid())
        item.setProperty (IDs::selected, true, nullptr);
}

void SaveMenu_List::clearSelection()
{
    deselectAllRows();

    for (auto item : listTree)
        item.setProperty (IDs::selected, false, nullptr);
}

void SaveMenu_List::refresh()
{
    if (populating)
        return;

    if (lnf != nullptr)
        setRowHeight (juce::jmax (1, lnf->getRowHeight()));

    updateContent();
    repaint();
}

juce::ValueTree SaveMenu_List::findItemWithText (const juce::String& text) const
{
    for (const auto& item : listTree)
        if (item[IDs::listData].toString() == text)
            return item;

    return {};
}

juce::StringArray SaveMenu_List::getSelectedTexts() const
{
    juce::StringArray texts;
    const auto rows = getSelectedRows();

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto item = listTree.getChild (rows[i]);

        if (item.isValid())
            texts.add (item[IDs::listData].toString());
    }

    return texts;
}

//==============================================================================
int SaveMenu_List::getNumRows()
{
    return listTree.getNumChildren();
}

void SaveMenu_List::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (lnf == nullptr || row < 0 || row >= getNumRows())
        return;

    const auto text = row == 0 ? noTag : listTree.getChild (row)[IDs::listData].toString();
    lnf->drawTagListRow (row, g, width, height, text, rowIsSelected, false);
}

void SaveMenu_List::listBoxItemClicked (int, const juce::MouseEvent& event)
{
    if (event.mods.isCtrlDown() && getNumSelectedRows() == 0)
        selectItem (0, true);
}

void SaveMenu_List::selectedRowsChanged (int lastRow)
{
    if (populating)
        return;

    // An empty selection isn't stored: applySelection answers it by selecting row 0, and that
    // nested call stores row 0.
    if (getNumSelectedRows() > 0 && guiState != nullptr)
    {
        juce::Array<juce::var> rows;
        const auto selection = getSelectedRows();

        for (int i = 0; i < selection.size(); ++i)
            rows.add (selection[i]);

        guiState->setProperty (stateKey, rows, nullptr);
    }

    // Picking a tag drops NO TAG: with rows 0 and 3 selected and lastRow 3, deselecting row 0
    // calls this method again with row 3 alone, and that inner call does the rest.
    if (isRowSelected (0) && lastRow > 0)
    {
        deselectRow (0);
        return;
    }

    applySelection (lastRow);
}

void SaveMenu_List::applySelection (int lastRow)
{
    if (lastRow > 0)
    {
        // Deselecting the eleventh tag calls selectedRowsChanged again with the lowest of the ten
        // left, which also rewrites the stored rows.
        if (limitSelection && getNumSelectedRows() > selectionLimit)
        {
            deselectRow (lastRow);
            return;
        }

        for (int row = 0; row < listTree.getNumChildren(); ++row)
            listTree.getChild (row).setProperty (IDs::selected, isRowSelected (row), nullptr);

        rememberedTexts = getSelectedTexts();
        return;
    }

    // lastRow is 0 when NO TAG was picked and -1 when nothing is left. Both end with row 0 alone,
    // and selecting it again then reports no change, which ends the recursion.
    for (int row = 1; row < listTree.getNumChildren(); ++row)
        listTree.getChild (row).setProperty (IDs::selected, false, nullptr);

    selectItem (0, true);
}

//==============================================================================
bool SaveMenu_List::keyPressed (const juce::KeyPress& key)
{
    const auto lastSelected = getLastRowSelected();
    // The last row picked may have been deselected since; it then counts as -1, and either arrow
    // goes to row 0.
    const auto last = isRowSelected (lastSelected) ? lastSelected : -1;

    if (key.isKeyCode (juce::KeyPress::upKey))
    {
        selectItem (juce::jmax (last - 1, 0), true);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::downKey))
    {
        // With 5 rows, Down from row 4 gives min (5, 4) and stays there.
        selectItem (juce::jmin (last + 1, getNumRows() - 1), true);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::leftKey))
    {
        // A negative focusPosition stops Left and a positive one stops Right, while 0 lets both
        // move the focus. The key counts as handled either way.
        if (focusPosition >= 0)
            moveKeyboardFocusToSibling (false);

        return true;
    }

    if (key.isKeyCode (juce::KeyPress::rightKey))
    {
        if (focusPosition <= 0)
            moveKeyboardFocusToSibling (true);

        return true;
    }

    return false;
}

void SaveMenu_List::resized()
{
    juce::ListBox::resized();
    applyListScrollBarThickness (*this);
}
} // namespace brenvo::ksv
