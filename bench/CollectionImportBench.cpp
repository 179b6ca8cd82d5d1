#include <benchmark/benchmark.h>

#include "editor/YEV_KSV_LookAndFeel.h"
#include "gui/bv_AlertManager.h"
#include "ksv/bv_GzipValueTree.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/bv_PatchFormat.h"
#include "ksv/browser/bv_ImportExportMenu.h"
#include "BenchChecks.h"
#include "SharedFixture.h"
#include "support/ProcessorFixture.h"
#include "support/Waiting.h"

/*  A user's backup of 5,000 patches imported back: the chosen collection
    file handed to the collection pane as its open chooser hands it, the
    import on the "IMPORTING..." alert's worker through the real patch
    manager's library, until the pane reports the counts. Every patch is
    the processor's own, as a save writes it (about 170 KB of text), so one
    import writes about 850 MB of patch files. Between imports the written
    files are removed (not timed). Each import takes a minute or so, so a
    run makes one unless asked for repetitions (--benchmark_repetitions),
    and CI's smoke run leaves it out. */

namespace
{
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::ImportExportMenu;
using brenvo::ksv::MDL_Manager;

constexpr int numPatches = 5000;

struct ImportFixture
{
    ImportFixture()
    {
        auto& manager = harness.processor().getPatchManager();

        auto body = brenvo::ksv::createEmptyPatch();
        body.getChildWithName (IDs::parameterData).copyPropertiesAndChildrenFrom (manager.getParameterData(), nullptr);
        manager.appendProcessorState (body, {});

        juce::ValueTree collection (IDs::collectionFile);
        collection.setProperty (IDs::name, "Backup", nullptr);
        collection.setProperty (IDs::instrument, IDs::instrumentName, nullptr);
        int next = 0;
        written = brenvo::writeRecordsToGzipFile (
            collection,
            [&]() -> juce::ValueTree {
                if (next >= numPatches)
                    return {};

                auto patch = body.createCopy();
                auto metadata = patch.getChildWithName (IDs::metadata);
                metadata.setProperty (IDs::name, "Backup " + juce::String (++next), nullptr);
                metadata.setProperty (IDs::author, "Tester", nullptr);
                metadata.setProperty (IDs::collection, "Backup", nullptr);
                metadata.setProperty (IDs::instrument, IDs::instrumentName, nullptr);
                metadata.setProperty (IDs::types, "Bass", nullptr);
                return patch;
            },
            bank);

        auto& directories = manager.getDirectories();
        directories.clear();
        directories.add (harness.folders().root().getChildFile ("No Factory Patches"));
        directories.add (userFolder);
        userFolder.createDirectory();

        parent.setSize (2600, 1204);
        alerts = std::make_shared<brenvo::gui::AlertManager> (&parent);
        pane = std::make_unique<ImportExportMenu> (&manager.getLibrary(), juce::String(), ImportExportMenu::AlertHandle (alerts));
        pane->setSize (696, 592);
        pane->initialiseLookAndFeel (&lnf, pane.get());
        parent.addAndMakeVisible (*pane);
        pane->onImportFinished = [this] (int imported, int, int, int) { lastImported = imported; };
    }

    /** The chosen file, then the message loop until the pane has reported. */
    bool import()
    {
        lastImported = -1;
        pane->onImportFileChosen (bank);
        return yev::test::runMessagesUntil ([this] { return lastImported >= 0; }, 600000);
    }

    void removeImported()
    {
        for (const auto& file : userFolder.findChildFiles (juce::File::findFiles, false, "*"))
            file.deleteFile();
    }

    yev::test::ProcessorHarness harness;
    plugin::components::YEV_KSV_LookAndFeel lnf;
    juce::Component parent;
    std::shared_ptr<brenvo::gui::AlertManager> alerts;
    std::unique_ptr<ImportExportMenu> pane;
    juce::File bank = harness.folders().root().getChildFile ("Backup" + MDL_Manager::getCollectionFileExtension());
    juce::File userFolder = harness.folders().root().getChildFile ("User Patches");
    bool written = false;
    int lastImported = -1;
};

// Its pane and alerts must go before the framework shuts down.
ImportFixture& fixture()
{
    return yev::bench::sharedFixture<ImportFixture>();
}

void CollectionImport (benchmark::State& state)
{
    auto& f = fixture();

    if (! f.written)
    {
        yev::bench::failCheck (state, "the collection could not be written");
        return;
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        f.removeImported();
        state.ResumeTiming();

        if (! f.import() || f.lastImported != numPatches)
            yev::bench::failCheck (state, "the collection was not imported whole");
    }

    state.SetLabel (std::to_string (numPatches) + " patches, collection of "
                    + std::to_string (f.bank.getSize() / (1024 * 1024)) + " MB");
    f.removeImported();
}
} // namespace

BENCHMARK (CollectionImport)->Unit (benchmark::kMillisecond)->UseRealTime();
