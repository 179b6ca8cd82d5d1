#pragma once

#include <functional>
#include <memory>

#include "gui/bv_AlertManager.h"
#include "ksv/bv_BrowserIcons.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_TransformablePopup.h"
#include "utilities/bv_SharedPointerHandle.h"

/*  brenvo::ksv::PatchLibrary_List: the browser's list box over a tree of
    items, one row per "PatchLibraryListItem" child with its text in
    "ListData". The library panel owns four of them as tag filters
    (Collection, Category, Types, Timbres); the patch list derives from it.

    The list mirrors its selection into the items ("selected") for the
    owner, who listens to the tree, and into the browser's view state (the
    property named by its state key) so it comes back when the editor
    reopens. Row 0 of a tag list is the catch-all "ALL": picking a tag drops
    it, removing the last tag brings it back. The list follows the
    library's loaded patch (its current entry).

    The collection list (state key "colLBState") alone has a popup (Export,
    Rename, Delete) with a menu button on its selected row, sorts by the
    patch manager's collection order, and marks the loaded patch's
    collection while "ALL" is selected. Each popup action works on the row
    that was selected when its item was picked, even if a question is
    answered later; deleting asks first and reports files that could not go
    to the trash.

    Message thread only.
*/
namespace brenvo::ksv
{
class PatchManager;
class PatchLibrary_List;

/** The collection list's row: a menu button on the selected collection. */
class PatchLibrary_Collection_ListRowComponent : public juce::Component
{
public:
    PatchLibrary_Collection_ListRowComponent (PatchLibrary_List& list, const BrowserIconSet& icons);

    virtual void updateRow (int row);
    virtual void layoutButtons();

    void resized() override { layoutButtons(); }

    PatchLibrary_List* owningList;
    const BrowserIconSet& iconSet;
    juce::ImageButton menuButton;
    int row = -1;

private:
    JUCE_DECLARE_NON_COPYABLE (PatchLibrary_Collection_ListRowComponent)
};

//==============================================================================
class PatchLibrary_List : public GUI_Base,
                          public juce::ListBox,
                          public juce::ListBoxModel,
                          public MDL_Manager::Listener
{
public:
    using AlertHandle = brenvo::SharedPointerHandle<brenvo::gui::AlertManager>;

    /** Longest collection name the rename field takes (the save form's
        limit for a collection). */
    static constexpr int collectionNameLimit = 15;

    /** A collection delete whose files did not all reach the trash. */
    static inline const juce::String collectionTrashErrorText {
        "Some patch files of this collection could not be moved to the trash. They stay in the library."
    };

    PatchLibrary_List (const juce::Identifier& treeType, std::shared_ptr<juce::ValueTree> guiState,
                       const juce::Identifier& stateKey, PatchManager* patchManager, MDL_Manager* library,
                       AlertHandle alertManager);
    ~PatchLibrary_List() override;

    //==============================================================================
    std::function<void (juce::String)> onExportCollection;
    /** With the typed name (any text) and the collection's name. */
    std::function<void (juce::String newName, juce::String oldName)> onRenameCollection;
    std::function<void (juce::String newPath, juce::String oldPath)> onRenamePatch;
    /** Called once after a new selection has been marked in the items,
        however many of them changed. */
    std::function<void()> onItemsSelected;

    std::shared_ptr<juce::ValueTree> guiState;
    juce::Identifier stateKey;
    juce::ValueTree listTree;
    PatchManager* patchManager = nullptr;
    AlertHandle alertManager;
    MDL_Manager* library = nullptr;
    int sortId = 1;
    int focusPosition = 0;
    TransformablePopup popup;
    bool hasPopup = false;
    bool restoringSelection = false;
    juce::ValueTree currentEntry;

    //==============================================================================
    void lookAndFeelSet() override;
    virtual void sortItems (int newSortId);
    virtual void updateRowHeight();
    virtual void selectPreviousRow (bool extendSelection);
    virtual void selectNextRow (bool extendSelection);
    virtual void setCurrentEntry (juce::ValueTree entry);
    virtual void initListPopup();

    void addItem (const juce::String& text);
    void setItems (const juce::StringArray& texts);
    void clearItems();
    void setItemSelected (int row, bool selected);
    juce::ValueTree findItemWithText (const juce::String& text) const;
    static juce::String getItemText (const juce::ValueTree& item);
    static juce::String getItemPath (const juce::ValueTree& item);
    /** Selects each listed row (an array of ints) and scrolls it into view. */
    void selectRows (const juce::var& rows, bool deselectOthersFirst);
    void saveSelectionState();
    void showPopup();
    /** The item of the first selected row (invalid with none). */
    juce::ValueTree getFirstSelectedItem() const;
    bool isCollectionList() const { return stateKey == juce::Identifier ("colLBState"); }
    /** Whether the row shows the loaded patch's collection marker. */
    bool showsMarker (int row) const;
    /** True while the list marks a new selection in its items: the item
        notifications of that moment are one change, reported afterwards
        through onItemsSelected. */
    bool isMirroringSelection() const noexcept { return mirroringSelection; }

    //==============================================================================
    /** Collection popup actions on a collection named when the item was
        picked. */
    void exportCollection (const juce::String& collection);
    void askToRenameCollection (const juce::String& collection);
    void askToDeleteCollection (const juce::String& collection);
    void deleteCollection (const juce::String& collection);

    //==============================================================================
    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected,
                                             juce::Component* existingComponentToUpdate) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;

    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    void entryPropertyChanged (juce::ValueTree& entry) override;

protected:
    /** The item at a row (invalid outside the list). */
    juce::ValueTree itemAt (int row) const { return listTree.getChild (row); }
    /** The patch manager's icons, or an empty set without one. */
    const BrowserIconSet& icons() const;

private:
    void assignCollectionOrder();

    bool mirroringSelection = false;

    JUCE_DECLARE_NON_COPYABLE (PatchLibrary_List)
};
} // namespace brenvo::ksv
