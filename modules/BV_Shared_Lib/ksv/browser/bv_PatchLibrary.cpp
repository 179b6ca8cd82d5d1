/*
 * Runs the patch browser: four tag lists narrow the library one after the other, and the entries
 * that pass the last of them fill the patch list. A selection change filters its own stage from
 * the stage before, refills the list below with the tags that remain, and so works down to the
 * timbres. RebuildBatch collects the patch list rebuilds asked for on the way and runs one at the
 * end. Sorting reuses a ranking of the whole library while that still fits. Scans and conversions
 * run in alert threads, and their results are shown here if the browser still exists.
 */
#include "ksv/browser/bv_PatchLibrary.h"

#include <BinaryData.h>

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_LookAndFeel.h"
#include "platform/bv_Platform.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_LibraryDialogueTexts.h"
#include "ksv/browser/bv_SaveMenu.h"
#include "ksv/browser/bv_TagIndex.h"

namespace brenvo::ksv
{
namespace
{
    // Button texts only. The stored state uses "and" and "or" in lower case, so changing these
    // words leaves saved settings readable.
    const juce::String andText { "AND" }, orText { "OR" };
} // namespace

//==============================================================================
PatchLibrary::PatchLibrary (juce::Array<juce::File>& dirs, PatchManager& manager,
                            std::shared_ptr<juce::ValueTree>& gui, AlertHandle alerts)
    : sortButton (BinaryData::sort_svg, (size_t) BinaryData::sort_svgSize, "Sort Patches"),
      refreshButton (BinaryData::refreshclockwise_svg, (size_t) BinaryData::refreshclockwise_svgSize, "Refresh Patches"),
      collectionMenuButton (BinaryData::folder_svg, (size_t) BinaryData::folder_svgSize, "Open Collection Menu"),
      clearSlotsButton (BinaryData::bin_svg, (size_t) BinaryData::bin_svgSize, "Clear All Slots"),
      directories (dirs),
      patchManager (manager),
      metadataLibrary (&manager.getLibrary()),
      guiProperties (gui),
      browserProps (manager.getProps()),
      alertManager (alerts),
      collectionList (IDs::colVT, gui, IDs::colLBState, &manager, &manager.getLibrary(), alerts),
      categoryList (IDs::catVT, gui, IDs::catLBState, &manager, &manager.getLibrary(), alerts),
      typesList (IDs::typeVT, gui, IDs::typLBState, &manager, &manager.getLibrary(), alerts),
      timbresList (IDs::timbreVT, gui, IDs::timLBState, &manager, &manager.getLibrary(), alerts),
      patchList (gui, &manager, &manager.getLibrary(), alerts),
      programChangeList (alerts, &manager)
{
    metadataLibrary->addListener (this);

    addList (collectionHeader, collectionList, -1);
    addList (categoryHeader, categoryList, 0);
    addList (typesHeader, typesList, 0);
    addList (timbresHeader, timbresList, 0);

    // The search text comes back from the view state; it is applied at once
    // rather than through the editor's asynchronous change notice.
    patchHeader.showSearchBar = true;
    addAndMakeVisible (patchHeader);
    getSearchBar().addListener (this);
    getSearchBar().setText ((*guiProperties)[IDs::searchBarText].toString(), false);
    searchText = getSearchBar().getText();
    isSearching = searchText.isNotEmpty();

    patchList.focusPosition = 1;
    addAndMakeVisible (patchList);
    patchList.listTree.addListener (this);

    showProgChange = (bool) (*guiProperties)[IDs::showProgChange];
    patchList.programChangeMode = showProgChange;
    addChildComponent (programChangeHeader);
    addChildComponent (programChangeList);
    programChangeHeader.setVisible (showProgChange);
    programChangeList.setVisible (showProgChange);
    // The share of the width that resized() starts from: a fifth for five columns, a sixth when
    // the program change column is shown.
    columnDivisor = showProgChange ? 6.0f : 5.0f;

    addAndMakeVisible (sortButton);
    initSortTypesPopup();
    sortButton.onClick = [this] { sortPopup.showPopupMenu ([] (int) {}); };

    // A positive id is stored in the browser properties, and onPropsChanged then ticks it and
    // searches again. With 0 or less the stored option stays and gets its tick back.
    getSearchBar().onSearchOptionChosen = [this] (int optionId) {
        auto state = browserProps->getOrCreateChildWithName (IDs::searchBarState, nullptr);

        if (optionId > 0)
            state.setProperty (IDs::id, optionId, nullptr);
        else
            getSearchBar().optionsPopup.tickedItemId = (int) state[IDs::id];
    };

    propsListener.attachTo (*browserProps);
    propsListener.onPropertyChanged = [this] (juce::ValueTree& tree, const juce::Identifier& property) {
        onPropsChanged (tree, property);
    };
    propsListener.sendAllPropertyChanges (true);

    addAndMakeVisible (collectionMenuButton);
    addAndMakeVisible (refreshButton);
    collectionMenuButton.onClick = [this] {
        if (onOpenCollectionMenu)
            onOpenCollectionMenu();
    };
    refreshButton.onClick = [this] { refreshFromPatchFiles(); };
    addAndMakeVisible (clearSlotsButton);
    clearSlotsButton.setVisible (showProgChange);
    clearSlotsButton.onClick = [this] { confirmClearProgramChanges(); };

    const auto andOr = browserProps->getOrCreateChildWithName (IDs::andOrStates, nullptr);

    // The click handler outlives this lambda and the constructor, so it copies the key and refers
    // only to the button, flag and list, which are members. The local andOr is read here and not
    // captured by the handler.
    const auto initAndOrButton = [this, &andOr] (juce::TextButton& button, const juce::Identifier& key, bool& flag,
                                                 PatchLibrary_List& list) {
        addAndMakeVisible (button);
        button.setClickingTogglesState (true);
        // A stored value other than "and", or none at all, gives OR.
        button.setToggleState (andOr[key].toString() == "and", juce::dontSendNotification);
        updateAndOrButton (button, flag);
        button.onClick = [this, &button, key, &flag, &list] { setAndOrState (button, key, flag, list); };
    };

    initAndOrButton (typeAndButton, IDs::typeAndFilterState, typeAnd, typesList);
    initAndOrButton (timbreAndButton, IDs::timbreAndFilterState, timbreAnd, timbresList);

    // One font size in both states: the text is fitted as the wider word.
    for (auto* button : { &typeAndButton, &timbreAndButton })
        button->getProperties().set (brenvo::ksv::LookAndFeel::widestTextProperty, andText);

    // Added after the lists, so it is drawn in front of the timbre list whose bounds it shares.
    addAndMakeVisible (whiteBorder);
    patchManager.addListener (this);
    resized();
    // Comes last because it runs the filter cascade and a rebuild, which read the AND/OR flags and
    // the search text set above.
    restoreListStates();
}

PatchLibrary::~PatchLibrary()
{
    sortPopup.menu.setLookAndFeel (nullptr);
    // The library and the patch manager are owned elsewhere, so a registration left behind would
    // point to a destroyed browser.
    metadataLibrary->removeListener (this);

    for (auto* list : { &collectionList, &categoryList, &typesList, &timbresList })
        list->listTree.removeListener (this);

    patchList.listTree.removeListener (this);
    patchManager.removeListener (this);
    getSearchBar().removeListener (this);
}

void PatchLibrary::addList (ListHeader& header, PatchLibrary_List& list, int focus)
{
    addAndMakeVisible (header);
    addAndMakeVisible (list);
    list.focusPosition = focus;
    list.setMultipleSelectionEnabled (true);
    list.listTree.addListener (this);
    list.onItemsSelected = [this, &list] {
        // Refilling a list below leads back into onTagSelectionChanged, and each of those calls
        // asks for a rebuild. The batch turns them into one, run when this handler returns.
        const RebuildBatch batch (*this);
        onTagSelectionChanged (list.listTree.getType());
    };
}

// Finds the tag list by the type of its tree. A type that belongs to none of the four gives false,
// so valueTreePropertyChanged has to rule out the patch list itself.
bool PatchLibrary::isMirroring (const juce::Identifier& listType) const
{
    for (const auto* list : { &collectionList, &categoryList, &typesList, &timbresList })
        if (list->listTree.hasType (listType))
            return list->isMirroringSelection();

    return false;
}

// A menu item does no sorting. It stores its sort id, and the property change reaches sortPatches
// through onPropsChanged. Choosing the id already stored changes no property, so nothing is sorted
// again.
void PatchLibrary::initSortTypesPopup()
{
    sortPopup.owner = this;

    const auto addSortItem = [this] (const juce::String& text, int sortId) {
        sortPopup.menu.addItem (text, [this, sortId] {
            browserProps->getOrCreateChildWithName (IDs::patchSortState, nullptr).setProperty (IDs::id, sortId, nullptr);
        });
    };

    addSortItem ("A - Z", sortAToZ);
    addSortItem ("Z - A", sortZToA);
    addSortItem ("Favourites", sortFavourites);
    addSortItem ("Alpha Patches", sortAlpha);
    renumberPopupItems (sortPopup.menu);
}

//==============================================================================
void PatchLibrary::updateFonts()
{
    for (auto* list : { &collectionList, &categoryList, &typesList, &timbresList })
        list->updateRowHeight();

    patchList.updateRowHeight();
}

void PatchLibrary::lookAndFeelSet()
{
    if (lnf != nullptr)
        sortPopup.itemHeight = (float) lnf->getRowHeight();
}

// Empties all five lists and gathers the tags of the whole library. Of the lists, only the
// collections are refilled; the others stay empty until a selection runs the cascade. The callers
// here therefore select something right afterwards, inside a batch.
void PatchLibrary::rebuildTagLists()
{
    for (auto* list : { &collectionList, &categoryList, &typesList, &timbresList })
        list->clearItems();

    patchList.clearItems();
    // Added before the names to take row 0, the row that selectAllInCollectionList selects.
    collectionList.addItem (IDs::allItem);

    clearCollectedTags();
    collectTagsOf (metadataLibrary->library);
}

// The arrays and the hashed sets are emptied together. A text left behind in a set would count as
// already listed and be kept out of its array.
void PatchLibrary::clearCollectedTags()
{
    allCategories.clear();
    allTypes.clear();
    allTimbres.clear();
    tagSets = {};
}

// Adds to what has been collected instead of starting afresh, so a full rebuild has to call
// clearCollectedTags first.
template <typename Entries>
void PatchLibrary::collectTagsOf (const Entries& entries)
{
    // The collection list is refilled only with names it does not hold yet;
    // the hashed sets keep each text's check constant whatever the library's size.
    std::unordered_set<juce::String> collections;

    for (const auto& item : collectionList.listTree)
        collections.insert (PatchLibrary_List::getItemText (item));

    juce::StringArray newCollections;

    for (const auto& entry : entries)
    {
        const auto collection = entry[IDs::collection].toString();

        if (collections.insert (collection).second)
            newCollections.add (collection);

        collectEntryTags (entry);
    }

    for (const auto& collection : newCollections)
        collectionList.addItem (collection);
}

void PatchLibrary::collectEntryTags (const juce::ValueTree& entry)
{
    // The set tells whether a text is known, and the array keeps the order of first appearance.
    // Empty texts are left out.
    const auto addTag = [] (const juce::String& text, std::unordered_set<juce::String>& seen, juce::StringArray& all) {
        if (text.isNotEmpty() && seen.insert (text).second)
            all.add (text);
    };

    addTag (entry[IDs::category].toString(), tagSets.categories, allCategories);

    const auto& typeIds = TagIndex::types();
    const auto& timbreIds = TagIndex::timbres();

    // The walk stops at the first index the entry lacks: with indices 0, 1 and 3 present, the tag
    // at 3 is not read. An entry's tags must be stored without gaps; collectTags and carriesTags
    // rely on the same rule.
    for (int j = 0; entry.hasProperty (typeIds[j]); ++j)
        addTag (entry[typeIds[j]].toString(), tagSets.types, allTypes);

    for (int j = 0; entry.hasProperty (timbreIds[j]); ++j)
        addTag (entry[timbreIds[j]].toString(), tagSets.timbres, allTimbres);
}

//==============================================================================
void PatchLibrary::valueTreePropertyChanged (juce::ValueTree& item, const juce::Identifier& property)
{
    if (property == IDs::multidrag)
        return;

    // The type of the parent tells which list the item sits in. An item without a parent gives an
    // empty type, on which neither branch below has an effect.
    const auto listType = item.getParent().getType();

    if (property == IDs::selected)
    {
        // A selection made in a list box arrives once, after the list has
        // marked all its items (onItemsSelected); a mark set on an item
        // directly is followed here.
        if (listType != IDs::patchVT && ! isMirroring (listType))
        {
            const RebuildBatch batch (*this);
            onTagSelectionChanged (listType);
        }
        return;
    }

    if (listType != IDs::patchVT)
        return;

    // A favourite counts as set when its value reads "1" as text. An alpha property that has been
    // removed is reported as -1, the value addInLibraryOrder uses for entries without one.
    if (property == IDs::favourite && onFavouriteChanged)
        onFavouriteChanged (item[IDs::favourite].toString() == "1", item);
    else if (property == IDs::alpha && onAlphaChanged)
        onAlphaChanged (item.hasProperty (IDs::alpha) ? (int) item[IDs::alpha] : -1, item);
}

void PatchLibrary::onTagSelectionChanged (const juce::Identifier& listType)
{
    // A view is worked out again from the selection as it stands now, so
    // the patches shown depend only on the final selection, never on the
    // order of the clicks or of the item notifications that led to it. The
    // list right below is refilled with the tags of this view; its "ALL"
    // selection comes back through here before this call goes on and works
    // out the next view, and so on down to the timbres. Each view is so
    // worked out once per click, whatever the size of the library.
    const juce::Identifier listTypes[] = { IDs::colVT, IDs::catVT, IDs::typeVT, IDs::timbreVT };
    // The array follows the order of the stages, so the index found is the stage itself. A type
    // that is not among them gives 4, past timbresStage, and the call ends without a rebuild.
    const auto first = (int) (std::find (std::begin (listTypes), std::end (listTypes), listType) - std::begin (listTypes));

    if (first > timbresStage)
        return;

    filterStage ((FilterStage) first);

    if (first < timbresStage)
    {
        PatchLibrary_List* below[] = { &categoryList, &typesList, &timbresList };
        // The array begins with the categories, so the same index means one stage further down: a
        // change in the collections, stage 0, refills categoryList. The tags come from the view
        // just filtered, which is why filterStage runs first.
        below[first]->setItems (collectTags (filtered[(size_t) first], (FilterStage) (first + 1)));

        // A view below that the refill did not reach is worked out here.
        for (int stage = first + 1; stage <= timbresStage; ++stage)
            if (stageRuns[(size_t) stage] < stageRuns[(size_t) first])
                filterStage ((FilterStage) stage);
    }

    rebuildPatchList (true);
}

// Returns the distinct, non-empty tags of the entries in order of first appearance. The stage
// names the list to be filled, not the view the entries come from; a stage other than the
// categories or types reads the timbre tags.
juce::StringArray PatchLibrary::collectTags (const EntryList& entries, FilterStage stage)
{
    juce::StringArray texts;
    std::unordered_set<juce::String> seen;

    const auto add = [&] (juce::String text) {
        if (text.isNotEmpty() && seen.insert (text).second)
            texts.add (std::move (text));
    };

    if (stage == categoryStage)
    {
        for (const auto& entry : entries)
            add (entry[IDs::category].toString());

        return texts;
    }

    const auto& ids = stage == typesStage ? TagIndex::types() : TagIndex::timbres();

    for (const auto& entry : entries)
        for (int j = 0; entry.hasProperty (ids[j]); ++j)
            add (entry[ids[j]].toString());

    return texts;
}

namespace
{
    /** What one tag list lets through: everything while its "ALL" row is
        selected, else the entries with the selected texts. */
    struct TagChoice
    {
        // Takes precedence over the texts. filterStage tests it first, so tags selected beside
        // "ALL" narrow nothing.
        bool all = false;
        std::unordered_set<juce::String> texts;
    };

    // With no row selected the result has neither "ALL" nor a text, and filterStage then lets no
    // entry through.
    TagChoice choiceOf (const PatchLibrary_List& list)
    {
        TagChoice choice;

        for (const auto& item : list.listTree)
        {
            if (! (bool) item[IDs::selected])
                continue;

            const auto text = PatchLibrary_List::getItemText (item);

            if (text == IDs::allItem)
                choice.all = true;
            else
                choice.texts.insert (text);
        }

        return choice;
    }

    // The source is the library tree or the view of the stage before. It must not be the
    // destination, which is cleared before the source is read. The entries kept are ValueTree
    // handles, so the views share the library's nodes and hold no copies of their data.
    template <typename Source, typename Passes>
    void keepPassing (const Source& source, PatchLibrary::EntryList& dest, Passes&& passes)
    {
        dest.clear();

        for (const auto& entry : source)
            if (passes (entry))
                dest.push_back (entry);
    }

    /** Whether the entry's indexed tags pass: any selected tag (OR), or
        every selected tag (AND). */
    bool carriesTags (const juce::ValueTree& entry, const TagIndex& ids, const TagChoice& choice, bool andMode,
                      std::vector<juce::String>& found)
    {
        found.clear();

        for (int j = 0; entry.hasProperty (ids[j]); ++j)
        {
            auto tag = entry[ids[j]].toString();

            if (choice.texts.count (tag) == 0)
                continue;

            if (! andMode)
                return true;

            // A tag that the entry carries twice must count once. With A and B selected, an entry
            // tagged A and A would otherwise reach a count of 2 and pass without B.
            if (std::find (found.begin(), found.end(), tag) == found.end())
                found.push_back (std::move (tag));
        }

        // In OR mode, getting here means no selected tag was met. In AND mode, found holds
        // distinct selected tags, so equal sizes mean none is missing. An empty selection is ruled
        // out first, as 0 would equal 0 and pass every entry.
        return andMode && ! choice.texts.empty() && found.size() == choice.texts.size();
    }
} // namespace

// Works out one view from the view of the stage before, or from the library for the collections.
// The stage before has to be up to date, so stages are run from the top down.
void PatchLibrary::filterStage (FilterStage stage)
{
    // The running number shows onTagSelectionChanged which views are older than the one that
    // changed. If the collections ran as 7 and the types still hold 3, the types are worked out
    // again; a number above 7 means the refill has already reached them.
    stageRuns[(size_t) stage] = ++filterRuns;
    auto& dest = filtered[(size_t) stage];

    if (stage == collectionStage || stage == categoryStage)
    {
        // The selection is read once before the loop, so an entry costs one hashed lookup and not
        // a walk through the list's rows.
        const auto choice = choiceOf (stage == collectionStage ? collectionList : categoryList);
        const auto& property = stage == collectionStage ? IDs::collection : IDs::category;
        const auto passes = [&] (const juce::ValueTree& entry) {
            return choice.all || choice.texts.count (entry[property].toString()) > 0;
        };

        if (stage == collectionStage)
            keepPassing (metadataLibrary->library, dest, passes);
        else
            keepPassing (filtered[collectionStage], dest, passes);

        return;
    }

    const bool types = stage == typesStage;
    const auto choice = choiceOf (types ? typesList : timbresList);
    const auto& ids = types ? TagIndex::types() : TagIndex::timbres();
    const bool andMode = types ? typeAnd : timbreAnd;
    std::vector<juce::String> found; // reused: no allocation per entry
    found.reserve (16);

    keepPassing (filtered[(size_t) stage - 1], dest, [&] (const juce::ValueTree& entry) {
        return choice.all || carriesTags (entry, ids, choice, andMode, found);
    });
}

//==============================================================================
PatchLibrary::RebuildBatch::~RebuildBatch()
{
    // Batches nest: an inner one only lowers the depth, and the outermost runs the rebuild if one
    // was asked for meanwhile.
    if (--owner.batchDepth == 0 && owner.rebuildPending)
    {
        // Cleared before the rebuild and not after it, so a request that comes up during the
        // rebuild is not wiped out.
        owner.rebuildPending = false;
        owner.rebuildPatchListNow (owner.pendingUseFilteredTree);
    }
}

void PatchLibrary::rebuildPatchList (bool useFilteredTree)
{
    if (batchDepth > 0)
    {
        rebuildPending = true;
        // The last request decides the source: false followed by true within one batch rebuilds
        // from the filtered view.
        pendingUseFilteredTree = useFilteredTree;
        return;
    }

    rebuildPatchListNow (useFilteredTree);
}

// The "~" is merely cut off here. The choice between the whole library and the last view is made
// by useFilteredTree, which textEditorTextChanged sets to false for such a text.
void PatchLibrary::rebuildPatchListNow (bool useFilteredTree)
{
    patchList.clearItems();

    // A search beginning with "~" looks through the whole library for the
    // text after it; a lone "~" lists the whole library.
    const auto effectiveText = searchText.startsWithChar ('~') ? searchText.substring (1) : searchText;
    const auto searching = isSearching && effectiveText.isNotEmpty();
    const auto property = getSearchProperty();

    EntryList shown;
    // Without a search every entry passes. Otherwise the text may stand anywhere in the property,
    // in upper or lower case; an entry without the property reads as empty and does not match.
    const auto addEntry = [&] (const juce::ValueTree& entry) {
        if (! searching || entry[property].toString().indexOfIgnoreCase (effectiveText) >= 0)
            shown.push_back (entry);
    };

    if (useFilteredTree)
    {
        shown.reserve (filtered[timbresStage].size());

        for (const auto& entry : filtered[timbresStage])
            addEntry (entry);
    }
    else
    {
        for (const auto& entry : metadataLibrary->library)
            addEntry (entry);
    }

    // The entries are in the list whatever the result. False means that their order is not
    // settled, so the list has to sort itself.
    if (! addInLibraryOrder (shown, patchList.sortId))
        patchList.sortPatchList (patchList.sortId);

    // Assigning a ValueTree shares the node and copies no items, so the manager's view refers to
    // the same items the list shows. This waits until the list has been filled and sorted.
    patchManager.getLibraryView() = patchList.listTree;
    patchList.updateRowHeight();
}

// Puts the entries in order by their rank in the sorted library, so a new filter or search text
// needs integer comparisons and one check of neighbours instead of a full sort. Entries ranked 40,
// 7 and 19 are added as 7, 19, 40. The ranking is kept by path and taken again when the sort id
// differs or it was found out of date.
bool PatchLibrary::addInLibraryOrder (const EntryList& entries, int sortId)
{
    // -1 marks an entry without the property, which keeps it apart from a stored 0.
    const auto alphaOf = [] (const juce::ValueTree& entry) {
        return entry.hasProperty (IDs::alpha) ? (int) entry[IDs::alpha] : -1;
    };

    ListOrder order;

    // For a sort id without such an order the entries go in as they come, and the false result
    // leaves the sorting to sortPatchList.
    if (! PatchLibrary_PatchList::getItemOrder (sortId, order))
    {
        for (const auto& entry : entries)
            patchList.addPatchItem (entry, alphaOf (entry));

        return false;
    }

    if (! libraryOrder.valid || libraryOrder.sortId != sortId)
    {
        // The whole library sorted once, as the list would sort it.
        juce::ValueTree items (IDs::patchVT);

        // The items are built in a tree of their own, in the same form as those of the list, so
        // the list on show is not touched while the ranking is made.
        for (const auto& entry : metadataLibrary->library)
            items.appendChild (PatchLibrary_PatchList::makePatchItem (entry, alphaOf (entry)), nullptr);

        const auto sortedLibrary = sortedItems (items, order);
        libraryOrder.rankByPath.clear();
        libraryOrder.rankByPath.reserve (sortedLibrary.size());

        // emplace keeps the first rank when two items have the same path. Entries sharing a path
        // then get equal ranks.
        for (size_t i = 0; i < sortedLibrary.size(); ++i)
            libraryOrder.rankByPath.emplace (PatchLibrary_List::getItemPath (sortedLibrary[i]), (int) i);

        libraryOrder.sortId = sortId;
        libraryOrder.valid = true;
    }

    std::vector<std::pair<int, size_t>> ranked;
    ranked.reserve (entries.size());

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto found = libraryOrder.rankByPath.find (entries[i][IDs::path].toString());

        if (found == libraryOrder.rankByPath.end())
            libraryOrder.valid = false; // a patch the order has not seen: take it again next time

        // An entry without a rank takes the largest int and goes to the end. The index is kept to
        // find the entry again after sorting.
        ranked.emplace_back (found != libraryOrder.rankByPath.end() ? found->second : std::numeric_limits<int>::max(), i);
    }

    // Pairs compare by rank and then by index, so equal ranks keep the order in which they came,
    // although std::sort itself is not stable: (5, 2) and (5, 0) end up as (5, 0), (5, 2).
    std::sort (ranked.begin(), ranked.end());

    for (const auto& r : ranked)
        patchList.addPatchItem (entries[r.second], alphaOf (entries[r.second]));

    // The order was taken from the library as it was; an entry added or
    // edited since (a new name, a favourite) shows as a pair out of order.
    // Then the list sorts itself and the library's order is taken again
    // next time.
    const auto& tree = patchList.listTree;
    auto previous = ListSortKey::fromItem (tree.getChild (0));

    // Checking neighbours is enough to show that the whole list is in order. Equal neighbours
    // pass, and with fewer than two items the loop does not run.
    for (int i = 1; i < tree.getNumChildren(); ++i)
    {
        auto key = ListSortKey::fromItem (tree.getChild (i));

        if (compareItems (order, previous, key) > 0)
        {
            libraryOrder.valid = false;
            return false;
        }

        // A key is built once and used for two comparisons, first as the later item and then as
        // the earlier one.
        previous = std::move (key);
    }

    // This path does without sortPatchList, so the sort id is set on the list here.
    patchList.sortId = sortId;
    patchList.showCurrentEntry();
    return true;
}

// The option is read anew for each rebuild, so it needs no copy in this class. If none is stored
// the id reads as 0. An id that is neither author nor notes searches the names.
juce::Identifier PatchLibrary::getSearchProperty() const
{
    const auto optionId = (int) browserProps->getChildWithName (IDs::searchBarState)[IDs::id];

    if (optionId == SearchBar::byAuthor)
        return IDs::author;

    if (optionId == SearchBar::byNotes)
        return IDs::notes;

    return IDs::name;
}

// Called by the editor, and by onPropsChanged to repeat a search under a new option. A text
// beginning with "~" takes its entries from the whole library. The text is stored so that the
// constructor can bring it back.
void PatchLibrary::textEditorTextChanged (juce::TextEditor& editor)
{
    searchText = editor.getText();
    isSearching = searchText.isNotEmpty();
    rebuildPatchList (! searchText.startsWithChar ('~'));
    guiProperties->setProperty (IDs::searchBarText, searchText, nullptr);
}

void PatchLibrary::sortPatches (int sortId)
{
    patchList.sortPatchList (sortId);
    sortPopup.tickedItemId = sortId;
    patchList.updateRowHeight();
}

// The menus store their choice, and it takes effect here. A new search option needs the search run
// again although the text is the same, because another property is now looked through.
void PatchLibrary::onPropsChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree.hasType (IDs::searchBarState))
    {
        getSearchBar().optionsPopup.tickedItemId = (int) tree[property];
        textEditorTextChanged (getSearchBar());
    }
    else if (tree.hasType (IDs::patchSortState))
    {
        sortPatches ((int) tree[property]);
    }
}

void PatchLibrary::selectPreviousPatch() { patchList.selectPreviousRow (false); }
void PatchLibrary::selectNextPatch() { patchList.selectNextRow (false); }
void PatchLibrary::selectRandomPatch() { patchList.selectRandomPatch(); }

// The returned ValueTree refers to the library itself and is no copy: a change made through it
// changes the library.
juce::ValueTree PatchLibrary::getLibraryTree()
{
    return metadataLibrary->library;
}

//==============================================================================
void PatchLibrary::updateAndOrButton (juce::TextButton& button, bool& flag)
{
    // The button's toggle state is the source. The flag is a reference to typeAnd or timbreAnd,
    // which filterStage reads.
    flag = button.getToggleState();
    button.setButtonText (flag ? andText : orText);
}

void PatchLibrary::setAndOrState (juce::TextButton& button, const juce::Identifier& key, bool& flag,
                                  PatchLibrary_List& list)
{
    const RebuildBatch batch (*this);
    // The flag has to change before the cascade runs, or the entries would be filtered in the old
    // mode.
    updateAndOrButton (button, flag);
    browserProps->getOrCreateChildWithName (IDs::andOrStates, nullptr)
        .setProperty (key, flag ? "and" : "or", nullptr);

    // Selecting "ALL" and then the rows again would run the cascade in the
    // new mode once per row. When that leaves the selection as it is (every
    // case but "ALL" selected together with tags, which it drops), one run
    // over the selection as it stands ends in the same state.
    const auto rows = list.getSelectedRows();

    // Row 0 is "ALL". Selections such as {0} or {2, 5} take the short way; {0, 3} and an empty
    // selection go through the rows below.
    if (rows.size() > 0 && (rows.size() == 1 || ! rows.contains (0)))
    {
        onTagSelectionChanged (list.listTree.getType());
        return;
    }

    list.selectRow (0);

    // The last argument keeps the rows already selected, so the former selection is built up again
    // row by row.
    for (int i = 0; i < rows.size(); ++i)
        list.selectRow (rows[i], false, false);
}

//==============================================================================
void PatchLibrary::selectAllInCollectionList()
{
    // "ALL" alone already selected reports no change, so the cascade is run here.
    if (collectionList.getNumSelectedRows() == 1 && collectionList.isRowSelected (0))
        onTagSelectionChanged (IDs::colVT);
    else
        collectionList.selectRow (0);
}

void PatchLibrary::restoreListStates()
{
    const RebuildBatch batch (*this);
    rebuildTagLists();

    PatchLibrary_List* lists[] = { &collectionList, &categoryList, &typesList, &timbresList };
    const juce::Identifier keys[] = { IDs::colLBState, IDs::catLBState, IDs::typLBState, IDs::timLBState };
    bool previous[4];

    // All four flags are raised before the first selection, since selecting in one list also
    // refills those below. The former values are kept and put back, so a flag that was already
    // raised stays raised.
    for (int i = 0; i < 4; ++i)
    {
        previous[i] = lists[i]->restoringSelection;
        lists[i]->restoringSelection = true;
    }

    // From the top list down: a selection refills the lists below it and would wipe out rows
    // restored there earlier.
    for (int i = 0; i < 4; ++i)
    {
        // The refill from the list above leaves "ALL" selected, which must go before the stored
        // rows are selected.
        lists[i]->deselectAllRows();
        lists[i]->selectRows ((*guiProperties)[keys[i]], i < 2);
    }

    for (int i = 0; i < 4; ++i)
        lists[i]->restoringSelection = previous[i];
}

void PatchLibrary::updateListboxesAfterSave (juce::ValueTree guiCopy)
{
    const RebuildBatch batch (*this);
    PatchLibrary_List* lists[] = { &collectionList, &categoryList, &typesList, &timbresList };
    const juce::Identifier keys[] = { IDs::colLBState, IDs::catLBState, IDs::typLBState, IDs::timLBState };

    // Goes from the top down, as a selection refills the lists below. A state that is not an array
    // is passed over, and that list keeps what the cascade selected.
    for (int i = 0; i < 4; ++i)
        if (guiCopy[keys[i]].isArray())
            lists[i]->selectRows (guiCopy[keys[i]], false);
}

// Starts again from "ALL" collections; unlike libraryChanged, it does not bring back the former
// selection.
void PatchLibrary::reloadFromCache()
{
    const RebuildBatch batch (*this);
    metadataLibrary->loadCache();
    rebuildTagLists();
    selectAllInCollectionList();
}

void PatchLibrary::libraryChanged (juce::ValueTree&)
{
    // Copied before the lists are emptied and "ALL" is selected, so the selections can be restored
    // as they stood when the change arrived.
    const auto guiCopy = guiProperties->createCopy();

    auto* viewport = patchList.getViewport();
    // A function and not a value, because the height of the content is needed both before and
    // after the rebuild.
    const auto scrollRange = [viewport] {
        return viewport->getViewedComponent() != nullptr
                   ? viewport->getViewedComponent()->getHeight() - viewport->getViewHeight()
                   : 0;
    };
    const auto range = scrollRange();
    // The position is kept as a fraction because the number of patches may change: 300 in a range
    // of 1200 gives 0.25, and a new range of 1000 then puts the view at 250. A list that fits the
    // view gives 0.
    const auto fraction = range > 0 ? (double) viewport->getViewPositionY() / (double) range : 0.0;

    // The order matters: the changes have to be in the cache before it is read back.
    metadataLibrary->saveCache();
    metadataLibrary->loadCache();
    {
        // The batch has a scope of its own so that the patch list is rebuilt at its end, before
        // the new scroll range is measured below.
        const RebuildBatch batch (*this);
        rebuildTagLists();
        selectAllInCollectionList();
        updateListboxesAfterSave (guiCopy);
    }

    // The range can be negative when the list has become shorter than the view, so the position is
    // held at 0 or above.
    viewport->setViewPosition (viewport->getViewPositionX(), juce::jmax (0, juce::roundToInt (scrollRange() * fraction)));
}

//==============================================================================
void PatchLibrary::refreshFromPatchFiles()
{
    if (! alertManager)
        return;

    // The worker scans from copies and builds a result nobody else sees;
    // the library takes it over here, on the message thread, when the scan
    // has completed. A stopped scan leaves the library as it was.
    juce::Component::SafePointer<PatchLibrary> self (this);
    // Both callbacks hold the result, and the worker holds the request, through shared pointers.
    // They stay alive for the scan even if the browser is closed meanwhile. The request is made
    // here, before the worker starts, and is const from then on.
    auto request = std::make_shared<const MDL_Manager::ScanRequest> (patchManager.createLibraryScanRequest());
    auto result = std::make_shared<MDL_Manager::ScanResult>();

    alertManager->showAlertWithThread (
        "REFRESHING...",
        [request, result] (brenvo::gui::AlertWithThread* alert) { *result = MDL_Manager::scan (*request, alert); },
        [self, result] {
            // The lists are rebuilt only when the manager has taken over the result. The result is
            // moved from, so it must not be read after this.
            if (self != nullptr && self->patchManager.adoptLibraryScan (std::move (*result)))
                self->finishLibraryScan (true);
        });
}

// The common end of a refresh and of a conversion. After a conversion the flag is false, so legacy
// files that are still listed do not bring up the same question again and again.
void PatchLibrary::finishLibraryScan (bool askAboutLegacy)
{
    const RebuildBatch batch (*this);
    rebuildTagLists();
    selectAllInCollectionList();

    if (saveMenu != nullptr)
        saveMenu->updateTags();

    if (onCollectionsChanged)
        onCollectionsChanged();

    // At most one of the two dialogues is launched per call. If the legacy question is shown and
    // answered with yes, the report on invalid files follows when the conversion ends here with
    // false.
    if (! askAboutLegacy || ! launchLegacyPatchesDialogue())
        launchInvalidPatchesDialogue();
}

// The result tells whether the question was put, not how it was answered; the answer comes later
// in the callback.
bool PatchLibrary::launchLegacyPatchesDialogue()
{
    const auto n = (int) metadataLibrary->legacyFiles.size();

    if (n == 0 || ! alertManager)
        return false;

    juce::Component::SafePointer<PatchLibrary> self (this);
    alertManager->showAlertWithButtons (
        LibraryDialogueTexts::warningTitle, LibraryDialogueTexts::legacyQuestion (n),
        [self] (brenvo::gui::AlertWithButtons*, juce::TextButton* button) {
            // The answer is recognised by the button's text, so the comparison and the button list
            // below must use the same constant. A null button counts as no.
            if (self != nullptr && button != nullptr && button->getButtonText() == LibraryDialogueTexts::yes)
                self->launchScanLegacyPatchesTask();
        },
        { LibraryDialogueTexts::yes, LibraryDialogueTexts::no });
    return true;
}

void PatchLibrary::launchScanLegacyPatchesTask()
{
    if (! alertManager)
        return;

    juce::Component::SafePointer<PatchLibrary> self (this);
    // The worker is given the manager and no pointer to the browser, so closing the browser does
    // not affect it. The manager has to outlive the conversion.
    auto* manager = &patchManager;
    // Settled before the worker starts, so the save menu is not read from another thread.
    const auto target = saveMenu != nullptr ? saveMenu->saveDirectory : patchManager.getUserPatchFolder();

    alertManager->showAlertWithThread (
        "CONVERTING...", [manager, target] (brenvo::gui::AlertWithThread*) { manager->convertLegacyPatches (target); },
        [self] {
            if (self != nullptr)
                self->finishLibraryScan (false);
        });
}

// Duplicates are merely reported, while invalid files can be moved to the trash. Both alerts may
// be asked for in one call; the result tells whether there was at least one.
bool PatchLibrary::launchInvalidPatchesDialogue()
{
    if (! alertManager)
        return false;

    bool shown = false;
    const auto& duplicates = metadataLibrary->duplicateFiles;
    const auto& invalid = metadataLibrary->invalidFiles;

    if (! duplicates.empty())
    {
        alertManager->showAlertWithButtons (LibraryDialogueTexts::warningTitle,
                                            LibraryDialogueTexts::duplicatesReport (duplicates), {},
                                            { LibraryDialogueTexts::close });
        shown = true;
    }

    if (! invalid.empty())
    {
        // The answer moves exactly the files that were listed.
        const auto files = LibraryDialogueTexts::toFiles (invalid);
        // A copy, because directories refers to an array owned elsewhere that may have changed by
        // the time the question is answered.
        const auto folders = directories;
        juce::Component::SafePointer<PatchLibrary> self (this);

        alertManager->showAlertWithButtons (
            LibraryDialogueTexts::warningTitle, LibraryDialogueTexts::invalidQuestion (files, folders),
            [self, files, folders] (brenvo::gui::AlertWithButtons*, juce::TextButton* button) {
                if (self != nullptr && button != nullptr && button->getButtonText() == LibraryDialogueTexts::yes)
                    self->moveFilesToTrash (files, folders);
            },
            { LibraryDialogueTexts::yes, LibraryDialogueTexts::no });
        shown = true;
    }

    return shown;
}

void PatchLibrary::moveFilesToTrash (const juce::Array<juce::File>& files, const juce::Array<juce::File>& folders)
{
    // A file that cannot be moved does not stop the others; the failures are gathered for one
    // report at the end.
    juce::Array<juce::File> stayed;

    for (const auto& file : files)
        if (! brenvo::platform::moveToTrash (file))
            stayed.add (file);

    if (stayed.isEmpty() || ! alertManager)
        return;

    alertManager->showAlertWithButtons (LibraryDialogueTexts::errorTitle,
                                        LibraryDialogueTexts::trashFailure (stayed, folders), {},
                                        { LibraryDialogueTexts::close });
}

//==============================================================================
void PatchLibrary::showProgramChangeList (bool show)
{
    // The constructor sets the same members from the stored property, so a change here is needed
    // there too. The property itself is not written here. The layout comes last, as it depends on
    // the flag and the divisor.
    showProgChange = show;
    programChangeHeader.setVisible (show);
    programChangeList.setVisible (show);
    clearSlotsButton.setVisible (show);
    patchList.programChangeMode = show;
    columnDivisor = show ? 6.0f : 5.0f;
    resized();
}

void PatchLibrary::confirmClearProgramChanges()
{
    if (! alertManager)
        return;

    juce::Component::SafePointer<PatchLibrary> self (this);
    alertManager->showAlertWithButtons (
        LibraryDialogueTexts::warningTitle, LibraryDialogueTexts::clearSlotsQuestion,
        [self] (brenvo::gui::AlertWithButtons*, juce::TextButton* button) {
            // Anything but the button with the clear text ends here with the slots untouched, and
            // so does a browser that has been closed meanwhile.
            if (self == nullptr || button == nullptr || button->getButtonText() != LibraryDialogueTexts::clear)
                return;

            // The list is refreshed once after the last slot and not for each of them.
            for (int slot = 0; slot < ProgramChange_List::numSlots; ++slot)
                self->programChangeList.clearSlot (slot);

            self->programChangeList.refreshList();
        },
        { LibraryDialogueTexts::clear, LibraryDialogueTexts::cancel });
}

//==============================================================================
void PatchLibrary::paint (juce::Graphics& g)
{
    // Falls back to the component's own look and feel while lnf is not set.
    juce::LookAndFeel& look = lnf != nullptr ? *lnf : getLookAndFeel();
    g.setColour (look.findColour (juce::ResizableWindow::backgroundColourId));
    g.fillRect (getLocalBounds().expanded (1));
}

void PatchLibrary::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();
    const auto n = columnDivisor;
    // Four narrow columns give up 0.015 of the width each and the patch column gains those 0.06.
    // With 1000 pixels and five columns e is about 185 and o about 260, which together fill the
    // width. With six, the casts leave a few pixels over: 4 * 151 + 226 + 166 = 996.
    const auto e = (1.0f / n - 0.015f) * (float) W;
    const auto o = (1.0f / n + 0.06f) * (float) W;
    const auto colW = (int) e;
    const auto patchW = (int) o;
    const auto hh = juce::jmin (H, (int) (0.1f * (float) H));

    // Columns from the left, each taking at most what is left of the width.
    int x = 0;
    // Calls have to be made from left to right, since each one moves x on. Once the width is used
    // up, further columns get a width of 0 instead of running past the edge.
    const auto takeColumn = [&] (int wanted) {
        const auto w = juce::jlimit (0, juce::jmax (0, W - x), wanted);
        const juce::Rectangle<int> column (x, 0, w, H);
        x += w;
        return column;
    };

    const auto placeColumn = [hh, H] (juce::Rectangle<int> column, ListHeader& header, juce::Component& list) {
        header.setBounds (column.getX(), 0, column.getWidth(), hh);
        list.setBounds (column.getX(), hh, column.getWidth(), juce::jmax (0, H - hh));
    };

    const auto collectionColumn = takeColumn (juce::jmin (W, colW));
    const auto categoryColumn = takeColumn (colW);
    const auto typesColumn = takeColumn (colW);
    const auto timbresColumn = takeColumn (colW);
    const auto patchColumn = takeColumn (patchW);

    placeColumn (collectionColumn, collectionHeader, collectionList);
    placeColumn (categoryColumn, categoryHeader, categoryList);
    placeColumn (typesColumn, typesHeader, typesList);
    placeColumn (timbresColumn, timbresHeader, timbresList);
    placeColumn (patchColumn, patchHeader, patchList);

    if (showProgChange)
        placeColumn (takeColumn ((int) ((float) W / n)), programChangeHeader, programChangeList);

    whiteBorder.setBounds (timbresList.getBounds());

    // Header-row buttons.
    const auto margin = (int) (0.03f * (float) H);
    const auto buttonY = margin;
    const auto buttonH = juce::jmax (0, hh - 2 * margin);
    const auto third = (int) (e / 3.0f);
    const auto inset = (int) (e / 12.0f);
    // A button gets a third of a tag column less a twelfth on either side: with e at 180 that is
    // 60 - 2 * 15 = 30 pixels.
    const auto insetThird = [&] (int left) {
        return juce::Rectangle<int> (left + inset, buttonY, juce::jmax (0, third - 2 * inset), buttonH);
    };

    collectionMenuButton.setBounds (insetThird (collectionColumn.getX()));
    refreshButton.setBounds (insetThird (collectionColumn.getRight() - third));
    typeAndButton.setBounds (insetThird (typesColumn.getRight() - third));
    timbreAndButton.setBounds (insetThird (timbresColumn.getRight() - third));

    // The sort button sits in the last fifth of the patch column. With o at 260 that fifth starts
    // at 208, and an inset of 13 on both sides leaves a width of 26.
    const auto fifth = (int) (o / 5.0f);
    const auto fourFifths = (int) (o / 5.0f * 4.0f);
    const auto sortInset = (int) (o / 20.0f);
    sortButton.setBounds (patchColumn.getX() + fourFifths + sortInset, buttonY, juce::jmax (0, fifth - 2 * sortInset),
                          buttonH);

    if (showProgChange)
    {
        // Placed against the right edge and no wider than the space beyond the patch column, so it
        // does not reach over the patch header.
        const auto w = juce::jmin (juce::jmax (0, W - patchColumn.getRight()), fifth);
        clearSlotsButton.setBounds (W - w, buttonY, w, buttonH);
    }

    // The titles keep off the buttons over their headers.
    collectionHeader.setButtonWidths (collectionMenuButton.getRight() - collectionColumn.getX(),
                                      collectionColumn.getRight() - refreshButton.getX());
    typesHeader.setButtonWidths (0, typesColumn.getRight() - typeAndButton.getX());
    timbresHeader.setButtonWidths (0, timbresColumn.getRight() - timbreAndButton.getX());
    programChangeHeader.setButtonWidths (0, showProgChange ? W - clearSlotsButton.getX() : 0);
}

// Paints nothing but a strip 2 pixels wide at its right edge. As resized() gives it the bounds of
// the timbre list, the strip separates the tag lists from the patches.
void PatchLibrary::WhiteBorder::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.fillRect (getWidth() - 2, 0, 2, getHeight());
}
} // namespace brenvo::ksv
