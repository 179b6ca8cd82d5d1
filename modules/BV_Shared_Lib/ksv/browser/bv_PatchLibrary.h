#pragma once

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gui/bv_AlertManager.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/bv_PatchManager.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_IconButton.h"
#include "ksv/browser/bv_ListHeader.h"
#include "ksv/browser/bv_PatchLibrary_List.h"
#include "ksv/browser/bv_PatchLibrary_PatchList.h"
#include "ksv/browser/bv_ProgramChange_List.h"
#include "ksv/browser/bv_TagIndex.h"
#include "ksv/browser/bv_TransformablePopup.h"
#include "utilities/bv_SharedPointerHandle.h"
#include "utilities/bv_ValueTreeListener.h"

/*  brenvo::ksv::PatchLibrary: the browser's library panel, the middle band
    in which the user narrows the library down to a list of patches.

    Four tag lists (Collection, Category, Types, Timbres) drive a cascade of
    filtered views of the library: collection, then category, then types,
    then timbres. Each view is a vector of handles to the library's own
    entries (a handle shares its entry, so an edit of an entry shows in
    every view at once), worked out from the view above and its list's
    selection as it stands, never patched up from the last click: any
    sequence of clicks, toggles and searches ends in the views of its final
    selection. A list that changed refills the lists below it, which select
    their "ALL" row, so a change upstream always ends with "ALL" selected
    below and the patch list rebuilt from the last view. The patch list
    shows that view narrowed by the search text and sorted in the chosen
    order.

    Types and timbres filter in OR mode (entries carrying any selected tag,
    each once) or AND mode (entries carrying every selected tag, each once);
    the modes, the search option and the sort order live in the patch
    manager's per-user "KSV_Props", the list selections and the search text
    in the in-memory "GUIProperties".

    The panel also runs the rescan of the patch folders ("REFRESHING...")
    behind a thread alert and then the reports of legacy, duplicate and
    invalid patch files, and hands favourite and alpha edits of patch rows
    to the browser through onFavouriteChanged and onAlphaChanged.

    Message thread only, except the jobs of the thread alerts, which work on
    copies and never touch the library tree.
*/
namespace brenvo::ksv
{
class SaveMenu;
class DirectoryMenu;
class MetadataDisplay;

class PatchLibrary : public GUI_Base,
                     public juce::Component,
                     public juce::ValueTree::Listener,
                     public juce::TextEditor::Listener,
                     public PatchManager::Listener,
                     public MDL_Manager::Listener
{
public:
    using AlertHandle = brenvo::SharedPointerHandle<brenvo::gui::AlertManager>;
    using EntryList = std::vector<juce::ValueTree>;

    /** The four filtered views, in cascade order. */
    enum FilterStage
    {
        collectionStage = 0,
        categoryStage = 1,
        typesStage = 2,
        timbresStage = 3
    };

    /** Sort popup item IDs (also the values of "PatchSortState" "id"). */
    enum SortOrder
    {
        sortAToZ = 1,
        sortZToA = 2,
        sortFavourites = 3,
        sortAlpha = 4
    };

    PatchLibrary (juce::Array<juce::File>& directories, PatchManager& patchManager,
                  std::shared_ptr<juce::ValueTree>& guiProperties, AlertHandle alertManager);
    ~PatchLibrary() override;

    //==============================================================================
    /** Set by the browser to its favourite writer: (favourite, patch-list item). */
    std::function<void (bool, juce::ValueTree&)> onFavouriteChanged;
    /** Set by the browser to its alpha writer: (alpha or -1, patch-list item). */
    std::function<void (int, juce::ValueTree&)> onAlphaChanged;
    /** The "Open Collection Menu" button calls this (the browser sets it). */
    std::function<void()> onOpenCollectionMenu;
    /** After every rescan or conversion: the browser refills the collection
        list of the directory menu's import and export pane. */
    std::function<void()> onCollectionsChanged;

    //==============================================================================
    /** The browser's other panels; null until it sets them. */
    void setSaveMenu (SaveMenu* menu) noexcept { saveMenu = menu; }
    void setDirectoryMenu (DirectoryMenu* menu) noexcept { directoryMenu = menu; }
    void setMetadataDisplay (MetadataDisplay* display) noexcept { metadataDisplay = display; }
    SaveMenu* getSaveMenu() const noexcept { return saveMenu; }
    DirectoryMenu* getDirectoryMenu() const noexcept { return directoryMenu; }
    MetadataDisplay* getMetadataDisplay() const noexcept { return metadataDisplay; }

    //==============================================================================
    /** The browser's font scale changed: the five lists take the new row height. */
    virtual void updateFonts();
    /** Empties the five lists and refills the collection list from the library. */
    virtual void rebuildTagLists();
    /** Refills the patch list from the last filtered view (or the whole
        library), narrowed by the search text, sorted. */
    virtual void rebuildPatchList (bool useFilteredTree);
    virtual void selectPreviousPatch();
    virtual void selectNextPatch();
    virtual void selectRandomPatch();
    virtual void sortPatches (int sortId);
    /** Asks about legacy patches when there are any; false when there were none. */
    virtual bool launchLegacyPatchesDialogue();
    virtual juce::ValueTree getLibraryTree();

    /** Rescans the patch folders behind the thread alert "REFRESHING...",
        then rebuilds the lists and reports legacy, duplicate and invalid files. */
    void refreshFromPatchFiles();
    void launchScanLegacyPatchesTask();
    /** Reports duplicates, then offers the invalid files for the trash.
        Returns whether an alert was shown. */
    bool launchInvalidPatchesDialogue();

    /** Adds the rows stored in guiCopy under each tag list's state key to
        that list's selection (after a save or a collection rename). */
    void updateListboxesAfterSave (juce::ValueTree guiCopy);
    /** Reloads the library from its cache, rebuilds the lists, selects "ALL". */
    void reloadFromCache();
    /** Brings back the tag selections stored in "GUIProperties". */
    void restoreListStates();

    void showProgramChangeList (bool show);
    bool isShowingProgramChangeList() const noexcept { return showProgChange; }
    void confirmClearProgramChanges();

    //==============================================================================
    PatchLibrary_List& getCollectionList() noexcept { return collectionList; }
    PatchLibrary_List& getCategoryList() noexcept { return categoryList; }
    PatchLibrary_List& getTypesList() noexcept { return typesList; }
    PatchLibrary_List& getTimbresList() noexcept { return timbresList; }
    PatchLibrary_PatchList& getPatchList() noexcept { return patchList; }
    ProgramChange_List& getProgramChangeList() noexcept { return programChangeList; }
    ListHeader& getPatchHeader() noexcept { return patchHeader; }
    SearchBar& getSearchBar() noexcept { return patchHeader.searchBar; }

    /** The handles of one filtered view. */
    const EntryList& getFilteredEntries (FilterStage stage) const noexcept { return filtered[(size_t) stage]; }

    bool isTypeAndMode() const noexcept { return typeAnd; }
    bool isTimbreAndMode() const noexcept { return timbreAnd; }
    float getColumnDivisor() const noexcept { return columnDivisor; }
    const juce::String& getSearchText() const noexcept { return searchText; }
    /** "name", "author" or "notes", from the stored search option. */
    juce::Identifier getSearchProperty() const;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelSet() override;

    void valueTreePropertyChanged (juce::ValueTree& item, const juce::Identifier& property) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void libraryChanged (juce::ValueTree& entry) override;

    //==============================================================================
    /** A white vertical line at the right edge, between the tag lists and
        the patch list; ignores the mouse. */
    class WhiteBorder : public juce::Component
    {
    public:
        WhiteBorder() { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics&) override;
    };

    //==============================================================================
    ListHeader collectionHeader { "Collection" };
    ListHeader categoryHeader { "Category" };
    ListHeader typesHeader { "Types" };
    ListHeader timbresHeader { "Timbres" };
    ListHeader patchHeader { "Patch" };
    ListHeader programChangeHeader { "Program Change" };

    IconButton sortButton;
    IconButton refreshButton;
    IconButton collectionMenuButton;
    IconButton clearSlotsButton;
    juce::TextButton typeAndButton;
    juce::TextButton timbreAndButton;
    TransformablePopup sortPopup;

private:
    //==============================================================================
    /** The list of that tree type has a new selection: its view and those
        below are worked out again, the lists below refilled. */
    void onTagSelectionChanged (const juce::Identifier& listType);
    /** One view from the one above it (the library for the collections)
        and its list's selection as it stands. */
    void filterStage (FilterStage stage);
    bool isMirroring (const juce::Identifier& listType) const;
    /** The distinct tags, in the order first met, that the list of that
        stage offers for these entries. */
    static juce::StringArray collectTags (const EntryList& entries, FilterStage stage);
    void collectEntryTags (const juce::ValueTree& entry);
    template <typename Entries>
    void collectTagsOf (const Entries& entries);
    void clearCollectedTags();
    void updateAndOrButton (juce::TextButton& button, bool& flag);
    void setAndOrState (juce::TextButton& button, const juce::Identifier& key, bool& flag, PatchLibrary_List& list);
    void onPropsChanged (juce::ValueTree& tree, const juce::Identifier& property);
    void initSortTypesPopup();
    void selectAllInCollectionList();
    /** The completion of a rescan (and of a conversion, without asking about
        legacy files again). */
    void finishLibraryScan (bool askAboutLegacy);
    void moveFilesToTrash (const juce::Array<juce::File>& files, const juce::Array<juce::File>& folders);
    void addList (ListHeader& header, PatchLibrary_List& list, int focusPosition);

    /** Holds back patch-list rebuilds while one action runs its cascade
        (a selection refills the lists below, each of which rebuilds the
        patch list); the outermost batch rebuilds it once at its end. */
    class RebuildBatch
    {
    public:
        explicit RebuildBatch (PatchLibrary& panel) : owner (panel) { ++owner.batchDepth; }
        ~RebuildBatch();

    private:
        PatchLibrary& owner;
        JUCE_DECLARE_NON_COPYABLE (RebuildBatch)
    };

    void rebuildPatchListNow (bool useFilteredTree);
    /** Fills the patch list with the entries in the library's sorted order;
        false when the list still needs a sort. */
    bool addInLibraryOrder (const EntryList& entries, int sortId);

    /** The whole library's order for one sort ID, as a rank per patch path:
        a rebuild then places the entries it shows without comparing names. */
    struct LibraryOrder
    {
        int sortId = 0;
        bool valid = false;
        std::unordered_map<juce::String, int> rankByPath;
    };

    /** The tag texts already collected, for constant-time checks. */
    struct TagSets
    {
        std::unordered_set<juce::String> categories, types, timbres;
    };

    //==============================================================================
    juce::Array<juce::File>& directories;
    PatchManager& patchManager;
    MDL_Manager* metadataLibrary;
    std::shared_ptr<juce::ValueTree>& guiProperties;
    std::shared_ptr<juce::ValueTree> browserProps;
    AlertHandle alertManager;
    brenvo::ValueTreeListener propsListener;

    SaveMenu* saveMenu = nullptr;
    DirectoryMenu* directoryMenu = nullptr;
    MetadataDisplay* metadataDisplay = nullptr;

    PatchLibrary_List collectionList;
    PatchLibrary_List categoryList;
    PatchLibrary_List typesList;
    PatchLibrary_List timbresList;
    PatchLibrary_PatchList patchList;
    ProgramChange_List programChangeList;

    std::array<EntryList, 4> filtered;
    /** When each view was last worked out (a count of filterStage runs). */
    std::array<juce::uint64, 4> stageRuns {};
    juce::uint64 filterRuns = 0;
    juce::StringArray allCategories, allTypes, allTimbres;
    TagSets tagSets;

    juce::String searchText;
    bool isSearching = false;
    bool showProgChange = false;
    float columnDivisor = 5.0f;
    bool typeAnd = false;
    bool timbreAnd = false;
    WhiteBorder whiteBorder;

    LibraryOrder libraryOrder;
    int batchDepth = 0;
    bool rebuildPending = false;
    bool pendingUseFilteredTree = true;

    JUCE_DECLARE_NON_COPYABLE (PatchLibrary)
};
} // namespace brenvo::ksv
