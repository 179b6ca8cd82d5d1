#include <benchmark/benchmark.h>

#include <thread>

#include "editor/YEV_KSV_LookAndFeel.h"
#include "gui/bv_AlertManager.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_PatchFormat.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_PatchLibrary.h"
#include "BenchChecks.h"
#include "SharedFixture.h"
#include "support/GeneratedPatchFiles.h"
#include "support/ProcessorFixture.h"
#include "support/Waiting.h"

/*  The library panel's "REFRESHING..." with 5,000 patch files of a real
    patch's size on disk: from the click's call to the panel's lists rebuilt
    after the alert has closed, through the real alert (its worker scans,
    its 100 ms timer hands over) and the real patch manager.
    - cold: nothing known of the files (no scan index), every file read;
    - unchanged: every file as the last scan left it;
    - ten changed: ten files rewritten since the last scan.
    Targets on 8 cores: cold at most 3 s, unchanged at most 0.5 s. The
    files are written once per process (about 5,000 x the patch's size). */

namespace
{
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::PatchLibrary;

constexpr int numPatches = 5000;

struct RescanFixture
{
    RescanFixture()
    {
        auto& manager = harness.processor().getPatchManager();

        // The body of every file: the processor's own patch, as a save writes it.
        auto patch = brenvo::ksv::createEmptyPatch();
        patch.getChildWithName (IDs::parameterData).copyPropertiesAndChildrenFrom (manager.getParameterData(), nullptr);
        manager.appendProcessorState (patch, {});
        const auto body = yev::test::patchBodyText (patch);

        userFolder = harness.folders().root().getChildFile ("Big Library");
        files = yev::test::writeGeneratedPatchFiles (numPatches, userFolder, body);
        bytesPerFile = files.isEmpty() ? 0 : files.getFirst().getSize();

        auto& directories = manager.getDirectories();
        directories.clear();
        directories.add (harness.folders().root().getChildFile ("No Factory Patches"));
        directories.add (userFolder);

        parent.setSize (2600, 1204);
        alerts = std::make_shared<brenvo::gui::AlertManager> (&parent);
        guiState = brenvo::ksv::getOrCreateGuiProperties (manager);
        panel = std::make_unique<PatchLibrary> (manager.getDirectories(), manager, guiState, PatchLibrary::AlertHandle (alerts));
        panel->setSize (2020, 640);
        panel->initialiseLookAndFeel (&lnf, panel.get());
        parent.addAndMakeVisible (*panel);
    }

    /** The refresh command, then the message loop until its alert has gone. */
    bool refresh()
    {
        panel->refreshFromPatchFiles();
        const auto done = yev::test::runMessagesUntil ([this] {
            for (auto* child : parent.getChildren())
                if (dynamic_cast<brenvo::gui::AlertWithThread*> (child) != nullptr)
                    return false;
            return true;
        }, 120000);

        // A clean library: the scan has nothing to report.
        return done && alerts->getNumAlerts() == 0;
    }

    juce::File indexFile() { return harness.processor().getPatchManager().getLibrary().getScanIndexFile(); }
    int libraryEntries() { return harness.processor().getPatchManager().getLibrary().library.getNumChildren(); }

    yev::test::ProcessorHarness harness;
    plugin::components::YEV_KSV_LookAndFeel lnf;
    juce::Component parent;
    std::shared_ptr<brenvo::gui::AlertManager> alerts;
    std::shared_ptr<juce::ValueTree> guiState;
    std::unique_ptr<PatchLibrary> panel;
    juce::File userFolder;
    juce::Array<juce::File> files;
    juce::int64 bytesPerFile = 0;
};

// Its panel and timers must go before the framework shuts down.
RescanFixture& fixture()
{
    return yev::bench::sharedFixture<RescanFixture>();
}

/** 0: cold, 1: unchanged, 2: ten files changed. */
void LibraryRescan (benchmark::State& state)
{
    const auto kind = state.range (0);
    auto& f = fixture();

    if (f.files.size() != numPatches || ! f.refresh())
    {
        yev::bench::failCheck (state, "the library could not be written or scanned");
        return;
    }

    int turn = 0;

    for (auto _ : state)
    {
        state.PauseTiming();

        if (kind == 0)
            f.indexFile().deleteFile();

        if (kind == 2)
            for (int i = 0; i < 10; ++i)
            {
                const auto& file = f.files.getReference ((turn * 10 + i * 487) % numPatches);
                file.replaceWithText (file.loadFileAsString());
            }

        ++turn;
        state.ResumeTiming();

        if (! f.refresh())
            yev::bench::failCheck (state, "the refresh did not end");
    }

    if (f.libraryEntries() != numPatches)
        yev::bench::failCheck (state, "the library does not hold every patch");

    const char* names[] = { "cold", "unchanged", "ten changed" };
    state.SetLabel (std::string (names[kind]) + ", " + std::to_string (numPatches) + " files of "
                    + std::to_string (f.bytesPerFile / 1024) + " KB, "
                    + std::to_string (std::thread::hardware_concurrency()) + " cores");
}
} // namespace

BENCHMARK (LibraryRescan)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
