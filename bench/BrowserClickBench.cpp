#include <benchmark/benchmark.h>

#include <map>

#include <unistd.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_PatchFormat.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "processor/StateIDs.h"
#include "BenchChecks.h"
#include "EditorAction.h"
#include "SharedFixture.h"
#include "support/GeneratedLibrary.h"
#include "support/ProcessorFixture.h"

/*  The browser inside the real editor with a library of 5,000 patch files,
    timed from the user's click (or keystroke) to the end of what it sets
    off: the library marks the patch, the patch manager reads its file and
    the engine, the editor and every browser list follow, the audio renders
    its next block with the new sound, the messages posted meanwhile are
    handled and the window paints what the click changed, as the screen
    shows it. Targets: a load or a tag or "ALL" click within 50 ms, a
    search keystroke within 30 ms.

    The library is made once per run: the generated entries, each with a
    file of a full patch of this instrument (the engine's own state, about
    the size of a factory patch); the files of one collection are links to
    one written file, so 5,000 of them cost the disk one file per
    collection. */

namespace
{
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::PatchLibrary_List;

constexpr int numPatches = 5000;

/** The processor, its editor with the browser open, and the library. */
class BrowserWithLibrary
{
public:
    static BrowserWithLibrary& get() { return yev::bench::sharedFixture<BrowserWithLibrary>(); }

    BrowserWithLibrary()
    {
        harness.prepare (48000.0, 512);
        folder = harness.folders().root().getChildFile ("Big Library");
        writeLibrary();
        action.open();
        reset();
    }

    PluginProcessor& processor() { return harness.processor(); }
    plugin::components::PatchBrowser& browser() { return action.getEditor().getPanel().getBrowser(); }
    brenvo::ksv::PatchLibrary& panel() { return browser().getPatchLibrary(); }

    /** The posted messages, the audio's next block and the window's paint:
        what every click ends with. */
    void finishClick() { action.finish(); }

    int paintedArea() const { return action.getPaintedArea(); }
    const char* paintLabel() const { return action.isOnScreen() ? ", window paints" : ", whole editor painted (no test display)"; }

    /** Clicks the row of the list, as a mouse press on it does. */
    static void click (PatchLibrary_List& list, int row)
    {
        list.selectRowsBasedOnModifierKeys (row, {}, false);
    }

    static int rowOf (const PatchLibrary_List& list, const juce::String& text)
    {
        for (int i = 0; i < list.listTree.getNumChildren(); ++i)
            if (PatchLibrary_List::getItemText (list.listTree.getChild (i)) == text)
                return i;

        return -1;
    }

    /** Back to "ALL" everywhere, no search, sorted A to Z. */
    void reset()
    {
        auto& search = panel().getSearchBar();
        search.setText ({}, false);
        panel().textEditorTextChanged (search);
        panel().getCollectionList().selectRow (0);
        finishClick();
    }

    juce::File folder;

private:
    void writeLibrary()
    {
        auto& manager = processor().getPatchManager();
        const auto entries = yev::test::makeGeneratedLibrary (numPatches, folder);

        // One full patch of this instrument per collection, the rest links.
        std::map<juce::String, juce::File> written;
        auto& tree = manager.getLibrary().library;
        tree.removeAllChildren (nullptr);

        for (const auto& entry : entries)
        {
            const juce::File file (entry[IDs::path].toString());
            const auto collection = entry[IDs::collection].toString();
            file.getParentDirectory().createDirectory();

            if (const auto found = written.find (collection); found != written.end())
            {
                if (::link (found->second.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
                    found->second.copyFileTo (file);
            }
            else
            {
                auto patch = brenvo::ksv::createEmptyPatch();
                auto metadata = patch.getChildWithName (IDs::metadata);

                for (const auto& key : { IDs::name, IDs::collection, IDs::category, IDs::author, IDs::notes })
                    metadata.setProperty (key, entry[key], nullptr);

                patch.getChildWithName (IDs::parameterData)
                    .copyPropertiesAndChildrenFrom (manager.getParameterData(), nullptr);
                manager.appendProcessorState (patch, juce::ValueTree ("form"));
                brenvo::ksv::MDL_Manager::writePatchFile (patch, file);
                written.emplace (collection, file);
                patchFileSize = file.getSize();
            }

            tree.appendChild (entry.createCopy(), nullptr);
        }
    }

public:
    juce::int64 patchFileSize = 0;

private:
    yev::test::ProcessorHarness harness;
    yev::bench::EditorAction action { harness };
};

std::string sizeLabel (const BrowserWithLibrary& fixture, const char* what)
{
    return std::string (what) + ", " + std::to_string (numPatches) + " patches of "
         + std::to_string (fixture.patchFileSize / 1024) + " KB";
}

/** A click on a patch row: the patch loads. Rows far apart in turn. */
void BrowserLoadByClick (benchmark::State& state)
{
    auto& fixture = BrowserWithLibrary::get();
    fixture.reset();
    auto& list = fixture.panel().getPatchList();
    const auto numRows = list.getNumRows();
    auto& manager = fixture.processor().getPatchManager();
    int turn = 0, loads = 0;
    yev::bench::ActionTimes times;

    for (auto _ : state)
    {
        const auto row = (turn++ * 997) % numRows;
        const auto before = manager.getCurrentPatchFile();
        times.start();
        BrowserWithLibrary::click (list, row);
        fixture.finishClick();
        times.stop();
        times.addPaintedArea (fixture.paintedArea());
        loads += manager.getCurrentPatchFile() != before ? 1 : 0;
    }

    times.report (state);

    if (numRows != numPatches || loads == 0)
        yev::bench::failCheck (state, "the clicks loaded no patch");

    state.SetLabel (sizeLabel (fixture, "row click") + fixture.paintLabel());
}

/** A click on a collection (0), then on "ALL" (1), in the collection list;
    each iteration times one of them. */
void BrowserCollectionOrAllClick (benchmark::State& state)
{
    const bool toAll = state.range (0) == 1;
    auto& fixture = BrowserWithLibrary::get();
    fixture.reset();
    auto& collections = fixture.panel().getCollectionList();
    const auto tagRow = BrowserWithLibrary::rowOf (collections, yev::test::generatedCollection (3));
    const auto shown = [&fixture] { return fixture.panel().getPatchList().getNumRows(); };
    bool narrowed = true, widened = true;

    for (auto _ : state)
    {
        state.PauseTiming();
        BrowserWithLibrary::click (collections, toAll ? tagRow : 0);
        fixture.finishClick();
        state.ResumeTiming();

        BrowserWithLibrary::click (collections, toAll ? 0 : tagRow);
        fixture.finishClick();

        narrowed &= toAll || (shown() > 0 && shown() < numPatches);
        widened &= ! toAll || shown() == numPatches;
    }

    if (tagRow < 0 || ! narrowed || ! widened)
        yev::bench::failCheck (state, "the click did not show the collection or the whole library");

    state.SetLabel (sizeLabel (fixture, toAll ? "ALL after a collection" : "a collection after ALL"));
}

/** One keystroke in the search field (its text one letter longer or
    shorter), by name over the whole library. */
void BrowserSearchKeystroke (benchmark::State& state)
{
    auto& fixture = BrowserWithLibrary::get();
    fixture.reset();
    auto& panel = fixture.panel();
    auto& search = panel.getSearchBar();
    const juce::String texts[] = { "Pad 1", "Pad 12" };
    int turn = 0;

    for (auto _ : state)
    {
        search.setText (texts[turn++ % 2], false);
        panel.textEditorTextChanged (search);
        fixture.finishClick();
    }

    const auto shown = panel.getPatchList().getNumRows();

    if (shown == 0 || shown >= numPatches)
        yev::bench::failCheck (state, "the search did not narrow the patch list");

    fixture.reset();
    state.SetLabel (sizeLabel (fixture, "search by name"));
}

/** An order picked from the sort menu, the four in turn. */
void BrowserSortChange (benchmark::State& state)
{
    auto& fixture = BrowserWithLibrary::get();
    fixture.reset();
    auto sortState = fixture.processor().getPatchManager().getProps()->getOrCreateChildWithName (IDs::patchSortState,
                                                                                              nullptr);
    int sortId = 0;

    for (auto _ : state)
    {
        sortState.setProperty (IDs::id, 1 + (sortId++ % 4), nullptr);
        fixture.finishClick();
    }

    if (fixture.panel().getPatchList().getNumRows() != numPatches)
        yev::bench::failCheck (state, "the patch list does not hold the library");

    sortState.setProperty (IDs::id, 1, nullptr);
    state.SetLabel (sizeLabel (fixture, "4 orders in turn"));
}
} // namespace

BENCHMARK (BrowserLoadByClick)->Unit (benchmark::kMillisecond);
BENCHMARK (BrowserCollectionOrAllClick)->DenseRange (0, 1)->Unit (benchmark::kMillisecond);
BENCHMARK (BrowserSearchKeystroke)->Unit (benchmark::kMillisecond);
BENCHMARK (BrowserSortChange)->Unit (benchmark::kMillisecond);
