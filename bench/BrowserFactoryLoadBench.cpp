#include <benchmark/benchmark.h>

#include "ksv/browser/bv_BrowserIDs.h"
#include "BenchChecks.h"
#include "EditorAction.h"
#include "ProcessMemory.h"
#include "SharedFixture.h"
#include "support/ProcessorFixture.h"

/*  A factory patch loaded from the browser of the open editor, timed from
    the user's click on its row (or the Down arrow in the patch list) to
    the end of what it sets off: the patch manager reads the file and
    applies it, the editor's panels and the browser follow, the new
    waveforms' tables are built and handed to the voices, the audio renders
    its next block with the new sound, the messages posted meanwhile are
    handled and the window paints what the load changed, as the screen
    shows it. The factory library as installed, the patches in
    turn. Goal: at most 50 ms a load. */

namespace
{
class FactoryBrowser
{
public:
    static FactoryBrowser& get() { return yev::bench::sharedFixture<FactoryBrowser>(); }

    FactoryBrowser()
    {
        installed = harness.installFactoryLibrary (juce::File (YEV_BUILD_DATA_DIR), 48000.0, 512);
        action.open();

        // Every factory patch once, so each one's waveforms are built, as
        // after a first pass through the library.
        auto& list = patchList();

        for (int row = 0; row < list.getNumRows(); ++row)
        {
            list.selectRowsBasedOnModifierKeys (row, {}, false);
            finishLoad();
        }

        residentAfterFirstPass = yev::bench::residentMiB();
    }

    PluginProcessor& processor() { return harness.processor(); }
    brenvo::ksv::PatchLibrary_List& patchList() { return action.getEditor().getPanel().getBrowser().getPatchLibrary().getPatchList(); }

    /** The posted messages and the tables' hand-over, the audio's next
        block and the window's paint. */
    void finishLoad() { action.finish(); }

    int paintedArea() const { return action.getPaintedArea(); }
    const char* paintLabel() const { return action.isOnScreen() ? ", window paints" : ", whole editor painted (no test display)"; }

    bool installed = false;

    /** The process's resident memory once every factory patch was loaded (MiB). */
    double residentAfterFirstPass = 0.0;

private:
    yev::test::ProcessorHarness harness;
    yev::bench::EditorAction action { harness };
};

/** Arg 0: a click on the next patch's row; arg 1: the Down arrow (from
    the last row, a click on the first). */
void BrowserFactoryLoad (benchmark::State& state)
{
    const bool byKey = state.range (0) == 1;
    auto& fixture = FactoryBrowser::get();
    auto& list = fixture.patchList();
    auto& manager = fixture.processor().getPatchManager();
    const auto numRows = list.getNumRows();
    int loads = 0, presses = 0;

    if (! fixture.installed || numRows < 2)
    {
        yev::bench::failCheck (state, "the factory library is not installed");
        return;
    }

    yev::bench::ActionTimes times;

    for (auto _ : state)
    {
        const auto before = manager.getCurrentPatchFile();
        const auto row = list.getSelectedRow();
        times.start();

        if (byKey && row >= 0 && row < numRows - 1)
            list.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        else
            list.selectRowsBasedOnModifierKeys ((row + 1) % numRows, {}, false);

        fixture.finishLoad();
        times.stop();
        times.addPaintedArea (fixture.paintedArea());
        loads += manager.getCurrentPatchFile() != before ? 1 : 0;
        ++presses;
    }

    times.report (state);

    // What the process holds after a pass through the library and after the
    // run: the tables and frames kept for a return, and spare table memory.
    state.counters["rss_first_pass_MiB"] = fixture.residentAfterFirstPass;
    state.counters["rss_after_MiB"] = yev::bench::residentMiB();

    if (loads != presses)
        yev::bench::failCheck (state, "a click or key press loaded no patch");

    state.SetLabel (std::to_string (numRows) + " factory patches in turn, " + (byKey ? "Down arrow" : "row click") + fixture.paintLabel());
}
} // namespace

BENCHMARK (BrowserFactoryLoad)->DenseRange (0, 1)->Unit (benchmark::kMillisecond);
