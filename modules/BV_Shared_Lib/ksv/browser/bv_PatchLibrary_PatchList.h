#pragma once

#include "ksv/browser/bv_ListComparators.h"
#include "ksv/browser/bv_PatchLibrary_List.h"

/*  brenvo::ksv::PatchLibrary_PatchList: the library panel's patch list.

    One row per patch that passes the panel's filters ("ListData" the name,
    "path" the file, "favourite", an optional "alpha" position). Selecting a
    row loads its patch: the list marks the library entry "selected" and the
    patch manager loads it. Whatever loads a patch (this list, the header's
    buttons, a program change, a save), the list selects that patch's row
    with loading suppressed, so nothing is loaded twice.

    The rows' popup deletes (after a question), reveals, renames and sets
    the alpha position of the patch that was selected when the item was
    picked. While the program-change panel is open, rows take the clicks
    themselves: Ctrl and Shift mark several patches, and a drag carries one
    ("ProgramChange") or the marked group ("ProgramChangeMulti") onto a
    program-change slot.

    The list is virtual: row components exist only for the visible rows.
    Message thread only.
*/
namespace brenvo::ksv
{
class PatchLibrary_PatchList : public PatchLibrary_List,
                               public juce::ValueTree::Listener
{
public:
    /** The longest patch name the rename field takes (the save form's). */
    static constexpr int patchNameLimit = 50;

    PatchLibrary_PatchList (std::shared_ptr<juce::ValueTree> guiState, PatchManager* patchManager,
                            MDL_Manager* library, AlertHandle alertManager);
    ~PatchLibrary_PatchList() override;

    int dragAnchorRow = -1;
    std::function<void()> onDoubleClick;
    juce::Random random;
    bool programChangeMode = false;
    bool suppressLoad = false;

    //==============================================================================
    void addPatchItem (const juce::ValueTree& entry, int alpha);
    /** The row item addPatchItem appends for a library entry. */
    static juce::ValueTree makePatchItem (const juce::ValueTree& entry, int alpha);
    /** The item order of a sort ID; false for an ID that leaves the order as it is. */
    static bool getItemOrder (int sortId, ListOrder& order);
    void sortPatchList (int newSortId);

    void updateRowHeight() override;
    void selectPreviousRow (bool extendSelection) override;
    void selectNextRow (bool extendSelection) override;
    void setCurrentEntry (juce::ValueTree entry) override;
    void initListPopup() override;
    virtual void showCurrentEntry();
    virtual void selectRandomPatch();

    /** On the first selected row: below 1 removes the alpha position. */
    void setSelectedPatchAlpha (int value);
    void renameSelectedPatch (const juce::String& newName);
    void deletePatchAtRow (int row);

    /** Popup actions on the patch picked with the menu. */
    void setPatchAlpha (juce::ValueTree item, int value);
    void renamePatch (const juce::String& oldPath, const juce::String& newName);
    void askToDeletePatch (const juce::String& path);
    void deletePatch (const juce::String& path);
    void revealPatch (const juce::String& path);
    void askForAlpha (juce::ValueTree item);
    void askToRenamePatch (const juce::String& path);

    /** The new path of a rename: the old file's folder, a separator, the
        typed text and ".xml", joined as text; nothing is resolved, so the
        browser sees exactly what was typed. */
    static juce::String makeRenamedPath (const juce::String& oldPath, const juce::String& newName);

    //==============================================================================
    int countMultiDragItems() const;
    bool hasMultiDragItems() const;
    juce::ValueTree buildMultiDragTree() const;
    void clearMultiDrag();
    /** Marks the items of rows first..last (either order, clipped). */
    void markRows (int first, int last);

    //==============================================================================
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected,
                                             juce::Component* existingComponentToUpdate) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paintOverChildren (juce::Graphics&) override {}

    void entryPropertyChanged (juce::ValueTree& entry) override;
    void valueTreePropertyChanged (juce::ValueTree& item, const juce::Identifier& property) override;

    using PatchLibrary_List::itemAt;

private:
    int findRowWithPath (const juce::String& path) const;
    void loadPath (const juce::String& path);

    JUCE_DECLARE_NON_COPYABLE (PatchLibrary_PatchList)
};
} // namespace brenvo::ksv
