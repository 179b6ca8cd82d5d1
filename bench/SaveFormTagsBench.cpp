/*
 * Builds and fills the lists once, selects rows in them, then times only repeated refills with
 * that selection in place. The selected type names are kept from before the loop and compared
 * afterwards, so a rebuild that loses them is reported as a failed check.
 */
#include <benchmark/benchmark.h>

#include "editor/YEV_KSV_LookAndFeel.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_SaveMenu.h"
#include "BenchChecks.h"
#include "support/GeneratedLibrary.h"

/*  The save form's four tag lists rebuilt from a 5,000-patch library, with
    tags selected in each so they are found again, as after every library
    change: within 100 ms. */

namespace
{
namespace IDs = brenvo::ksv::IDs; // view-state keys
using brenvo::ksv::SaveMenu_List;

void SaveFormUpdateTags (benchmark::State& state)
{
    const auto library = yev::test::makeGeneratedLibrary (5000);
    // Declared before the lists, which are given its address below: locals are destroyed in
    // reverse order, so it outlives them.
    plugin::components::YEV_KSV_LookAndFeel lnf;
    // One state tree serves all four lists, each under its own key.
    auto guiState = std::make_shared<juce::ValueTree> (brenvo::ksv::createDefaultGuiProperties());

    SaveMenu_List collections ("Edit_Col_VT", nullptr, nullptr, guiState, IDs::colEditLBState);
    SaveMenu_List categories ("Edit_Cat_VT", nullptr, nullptr, guiState, IDs::catEditLBState);
    SaveMenu_List types ("Edit_Type_VT", nullptr, nullptr, guiState, IDs::typEditLBState);
    SaveMenu_List timbres ("Edit_Timbre_VT", nullptr, nullptr, guiState, IDs::timEditLBState);
    types.setMultiSelect (true);
    timbres.setMultiSelect (true);

    for (auto* list : { &collections, &categories, &types, &timbres })
    {
        list->setSize (429, 414);
        list->initialiseLookAndFeel (&lnf, list);
    }

    // This untimed first fill must precede the selections, which go by row number.
    brenvo::ksv::SaveMenu::rebuildTagLists (collections, categories, types, timbres, library);
    collections.selectItem (3, true);
    categories.selectItem (5, true);
    // Ten rows each: types 5 to 50, timbres 3 to 30.
    for (int row = 1; row <= 10; ++row)
    {
        types.selectItem (row * 5, false);
        timbres.selectItem (row * 3, false);
    }

    const auto selectedTypes = types.getSelectedTexts();

    for (auto _ : state)
    {
        brenvo::ksv::SaveMenu::rebuildTagLists (collections, categories, types, timbres, library);
        benchmark::DoNotOptimize (types.getNumRows());
    }

    if (types.getSelectedTexts() != selectedTypes)
        yev::bench::failCheck (state, "the selected types were not found again");
    // These counts are tied to the generated library, so change them together.
    if (collections.getNumRows() != 41 || types.getNumRows() != 61)
        yev::bench::failCheck (state, "the lists do not hold every distinct tag");

    state.SetLabel ("5000 patches");
}
} // namespace

BENCHMARK (SaveFormUpdateTags)->Unit (benchmark::kMillisecond);
