#include <benchmark/benchmark.h>

#include "editor/YEV_KSV_LookAndFeel.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_PatchLibrary.h"
#include "BenchChecks.h"
#include "support/GeneratedLibrary.h"
#include "support/ProcessorFixture.h"

/*  The library panel with 5,000 patches: what follows one click or
    keystroke (a click in a tag list down to the rebuilt patch list, an
    AND/OR toggle, a search keystroke by name and by author, a sort change)
    must fit in one frame (16 ms); rebuilding every list from the whole
    library, as after a rescan, save, rename or delete (the cache file's own
    write and read left out), within 100 ms. The panel is sized as in the
    browser, over the processor's real patch manager. */

namespace
{
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::PatchLibrary;
using brenvo::ksv::PatchLibrary_List;

struct PanelWithLibrary
{
    PanelWithLibrary()
    {
        auto& manager = harness.processor().getPatchManager();
        auto& tree = manager.getLibrary().library;
        tree.removeAllChildren (nullptr);

        for (const auto& entry : yev::test::makeGeneratedLibrary (5000))
            tree.appendChild (entry.createCopy(), nullptr);

        guiState = brenvo::ksv::getOrCreateGuiProperties (manager);
        panel = std::make_unique<PatchLibrary> (manager.getDirectories(), manager, guiState,
                                                PatchLibrary::AlertHandle {});
        panel->setSize (2020, 640);
        panel->initialiseLookAndFeel (&lnf, panel.get());
        panel->rebuildTagLists();
        panel->getCollectionList().selectRow (0);
    }

    int row (PatchLibrary_List& list, const juce::String& text) const
    {
        for (int i = 0; i < list.getNumRows(); ++i)
            if (PatchLibrary_List::getItemText (list.listTree.getChild (i)) == text)
                return i;

        return -1;
    }

    int shownPatches() const { return panel->getPatchList().getNumRows(); }

    yev::test::ProcessorHarness harness;
    plugin::components::YEV_KSV_LookAndFeel lnf;
    std::shared_ptr<juce::ValueTree> guiState;
    std::unique_ptr<PatchLibrary> panel;
};

PatchLibrary_List& listAt (PatchLibrary& panel, int index)
{
    PatchLibrary_List* lists[] = { &panel.getCollectionList(), &panel.getCategoryList(), &panel.getTypesList(),
                                   &panel.getTimbresList() };
    return *lists[index];
}

juce::String tagAt (int listIndex, int tagIndex)
{
    switch (listIndex)
    {
        case 0: return yev::test::generatedCollection (tagIndex);
        case 1: return yev::test::generatedCategory (tagIndex);
        case 2: return yev::test::generatedType (tagIndex);
        default: return yev::test::generatedTimbre (tagIndex);
    }
}

/** A plain click on one tag, then on another, in one of the four lists,
    with "ALL" above, so the click filters the whole library. */
void LibraryPanelTagClick (benchmark::State& state)
{
    const auto listIndex = (int) state.range (0);
    PanelWithLibrary fixture;
    auto& list = listAt (*fixture.panel, listIndex);
    const int rows[] = { fixture.row (list, tagAt (listIndex, 1)), fixture.row (list, tagAt (listIndex, 2)) };

    if (rows[0] < 0 || rows[1] < 0)
    {
        yev::bench::failCheck (state, "the tags are not in the list");
        return;
    }

    int turn = 0;

    for (auto _ : state)
    {
        list.selectRow (rows[turn++ % 2]);
        benchmark::DoNotOptimize (fixture.shownPatches());
    }

    if (fixture.shownPatches() == 0 || fixture.shownPatches() >= 5000)
        yev::bench::failCheck (state, "the click did not narrow the patch list");

    const char* names[] = { "collection", "category", "types", "timbres" };
    state.SetLabel (std::string (names[listIndex]) + " list, 5000 patches");
}

/** The types AND/OR toggle with three types selected. */
void LibraryPanelAndOrToggle (benchmark::State& state)
{
    PanelWithLibrary fixture;
    auto& types = fixture.panel->getTypesList();
    types.selectRow (fixture.row (types, tagAt (2, 1)));
    types.selectRow (fixture.row (types, tagAt (2, 2)), false, false);
    types.selectRow (fixture.row (types, tagAt (2, 3)), false, false);
    auto& button = fixture.panel->typeAndButton;
    const auto orRows = fixture.shownPatches();

    for (auto _ : state)
    {
        // What a click does: the toggle flips, then its handler runs.
        button.setToggleState (! button.getToggleState(), juce::dontSendNotification);
        button.onClick();
        benchmark::DoNotOptimize (fixture.shownPatches());
    }

    const auto consistent = fixture.panel->isTypeAndMode() ? fixture.shownPatches() < orRows
                                                           : fixture.shownPatches() == orRows;

    if (orRows == 0 || types.getNumSelectedRows() != 3 || ! consistent)
        yev::bench::failCheck (state, "the toggle did not filter again with the same tags");

    state.SetLabel ("3 types selected, 5000 patches");
}

/** A keystroke in the search field, by name (0) or by author (1), over the
    whole library. */
void LibraryPanelSearchKeystroke (benchmark::State& state)
{
    const auto byAuthor = state.range (0) == 1;
    PanelWithLibrary fixture;
    auto& search = fixture.panel->getSearchBar();

    if (byAuthor)
        search.onSearchOptionChosen (brenvo::ksv::SearchBar::byAuthor);

    const juce::String texts[] = { byAuthor ? "Author 1" : "Pad 1", byAuthor ? "Author 12" : "Pad 12" };
    int turn = 0;

    for (auto _ : state)
    {
        search.setText (texts[turn++ % 2], false);
        fixture.panel->textEditorTextChanged (search);
        benchmark::DoNotOptimize (fixture.shownPatches());
    }

    if (fixture.shownPatches() == 0 || fixture.shownPatches() >= 5000)
        yev::bench::failCheck (state, "the search did not narrow the patch list");

    state.SetLabel (byAuthor ? "by author, 5000 patches" : "by name, 5000 patches");
}

/** A sort order picked from the sort menu, over the whole library. */
void LibraryPanelSortChange (benchmark::State& state)
{
    PanelWithLibrary fixture;
    auto props = *fixture.harness.processor().getPatchManager().getProps();
    auto sortState = props.getOrCreateChildWithName (IDs::patchSortState, nullptr);
    int sortId = 0;

    for (auto _ : state)
    {
        sortState.setProperty (IDs::id, 1 + (sortId++ % 4), nullptr);
        benchmark::DoNotOptimize (fixture.shownPatches());
    }

    if (fixture.shownPatches() != 5000)
        yev::bench::failCheck (state, "the patch list does not hold the library");

    state.SetLabel ("4 orders in turn, 5000 patches");
}

/** Every list rebuilt from the whole library with the stored tag
    selections found again, as after a library change. */
void LibraryPanelWholeRebuild (benchmark::State& state)
{
    PanelWithLibrary fixture;
    auto& panel = *fixture.panel;
    panel.getCollectionList().selectRow (fixture.row (panel.getCollectionList(), tagAt (0, 3)));
    panel.getTypesList().selectRow (1);
    const auto stored = fixture.guiState->createCopy();
    const auto shown = fixture.shownPatches();

    for (auto _ : state)
    {
        panel.rebuildTagLists();
        panel.getCollectionList().selectRow (0);
        panel.updateListboxesAfterSave (stored);
        benchmark::DoNotOptimize (fixture.shownPatches());
    }

    if (fixture.shownPatches() != shown)
        yev::bench::failCheck (state, "the stored selections were not found again");

    state.SetLabel ("5000 patches");
}
} // namespace

BENCHMARK (LibraryPanelTagClick)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
BENCHMARK (LibraryPanelAndOrToggle)->Unit (benchmark::kMillisecond);
BENCHMARK (LibraryPanelSearchKeystroke)->DenseRange (0, 1)->Unit (benchmark::kMillisecond);
BENCHMARK (LibraryPanelSortChange)->Unit (benchmark::kMillisecond);
BENCHMARK (LibraryPanelWholeRebuild)->Unit (benchmark::kMillisecond);
