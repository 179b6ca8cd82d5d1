#include <benchmark/benchmark.h>

#include "editor/YEV_KSV_LookAndFeel.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_PatchLibrary_PatchList.h"
#include "BenchChecks.h"
#include "support/GeneratedLibrary.h"

/*  The patch list with a large library: refilling it from 5,000 library
    entries and sorting it, in each of its four orders, must fit in one
    frame (16 ms). The list is sized as in the browser, so the visible rows
    are rebuilt as they are on screen. */

namespace
{
namespace IDs = brenvo::ksv::IDs;

void PatchListFillAndSort (benchmark::State& state)
{
    const auto sortId = (int) state.range (0);
    const auto library = yev::test::makeGeneratedLibrary (5000);
    plugin::components::YEV_KSV_LookAndFeel lnf;
    auto guiState = std::make_shared<juce::ValueTree> (brenvo::ksv::createDefaultGuiProperties());
    brenvo::ksv::PatchLibrary_PatchList list (guiState, nullptr, nullptr, {});
    list.setSize (603, 533);
    list.initialiseLookAndFeel (&lnf, &list);

    for (auto _ : state)
    {
        list.listTree.removeAllChildren (nullptr);

        for (const auto& entry : library)
            list.addPatchItem (entry, entry.hasProperty (IDs::alpha) ? (int) entry[IDs::alpha] : -1);

        list.updateRowHeight();
        list.sortPatchList (sortId);
        benchmark::DoNotOptimize (list.getNumRows());
    }

    if (list.getNumRows() != library.getNumChildren())
        yev::bench::failCheck (state, "the list does not hold every patch");

    state.SetLabel ((juce::String ("sort order ") + juce::String (sortId) + ", 5000 patches").toStdString());
}
} // namespace

BENCHMARK (PatchListFillAndSort)->DenseRange (1, 4)->Unit (benchmark::kMillisecond);
