/*
 * Exercises saving, listing, loading and importing of MIDI controller layouts as gzip files, and
 * then mapping edits that race with a second thread applying controllers. The fixture places all
 * folders in a temporary home, builds a manager over two parameters and creates mappings by
 * learning, as a user would. Layouts are loaded by their index in the manager's list, so tests
 * look the index up by name after each change to the list. Failure tests check both the reported
 * result and that the files already on disk keep their bytes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>

#include "ksv/bv_GzipValueTree.h"
#include "midi/bv_MidiCCManager.h"
#include "support/ParameterTestProcessor.h"
#include "support/TestFolders.h"
#include "support/Waiting.h"

using brenvo::MidiCCManager;

namespace
{
// A file that cannot be read gives an empty block instead of an error, which then differs from the
// bytes of a real layout.
juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Builds a layout by hand, so tests can write files the manager itself would not save, such as one
// for another instrument. The stored name is deliberately unlike any file name: when a loaded
// layout shows its file's name, it cannot have come from this property.
juce::ValueTree layoutTree (const juce::String& instrument, std::initializer_list<std::pair<const char*, int>> mappings)
{
    juce::ValueTree tree ("MIDICC");
    tree.setProperty ("instrument", instrument, nullptr);
    tree.setProperty ("name", "whatever", nullptr);

    for (auto [id, cc] : mappings)
    {
        juce::ValueTree mapping ("MAPPING");
        mapping.setProperty ("id", id, nullptr);
        mapping.setProperty ("cc", cc, nullptr);
        tree.appendChild (mapping, nullptr);
    }

    return tree;
}

/** A manager over the small test parameter set ("Cutoff" 0..100, "Level"
    -1..1), with all folders in a fresh temporary home. */
class CCLayouts : public ::testing::Test
{
protected:
    // The order of these members matters. The temporary folders must be in place before the
    // manager is built or the layout folder is looked up, and they are destroyed last. The
    // processor comes before the manager, which is built on its state.
    yev::test::ScopedTestFolders folders;
    yev::test::ParameterTestProcessor processor;
    MidiCCManager manager { processor.state(), "Cutoff" };
    juce::File folder = MidiCCManager::getCCLayoutFolder();

    // Maps by learning: the target is set first, and the next controller learned is bound to it.
    // In the reverse order there would be no target yet for the controller.
    void map (const juce::String& id, int cc)
    {
        manager.setLearnTarget (id);
        manager.learnCC (cc);
    }

    /** The listed layout names, in list order, joined by "|". */
    juce::String listedNames() const { return names().joinIntoString ("|"); }

    // Keeps the order of the manager's list, so a position found here can be passed to
    // loadCCLayout.
    juce::StringArray names() const
    {
        juce::StringArray result;
        for (const auto& layout : manager.getCCLayouts())
            result.add (layout.getProperty ("name").toString());
        return result;
    }

    // Gives -1 for a name that is not listed. loadCCLayout clears all mappings for that index, so
    // a missing layout shows up in the mapping checks that follow.
    int indexOf (const juce::String& name) const { return names().indexOf (name); }
};
} // namespace

TEST_F (CCLayouts, TheFolderIsTheWritableCCFolderOfTheProduct)
{
    EXPECT_EQ (folder, folders.sharedData().getChildFile ("Brenvo/YEV/CC"));
    EXPECT_TRUE (folder.isAChildOf (folders.root()));
}

TEST_F (CCLayouts, SaveRescanLoadRoundTripWithUndo)
{
    map ("Cutoff", 20);
    map ("Level", 21);
    ASSERT_TRUE (manager.saveCCLayout (folder.getChildFile ("Live Set.bvcc")).wasOk());
    EXPECT_EQ (manager.getMidiCCTree().getProperty ("name").toString(), "Live Set");

    // Leaves the manager with a different set, Level on 99 and no Cutoff, so the later load has to
    // change one mapping and restore the other.
    manager.clearMappings();
    map ("Level", 99);
    ASSERT_TRUE (manager.saveCCLayout (folder.getChildFile ("Another.bvcc")).wasOk());

    EXPECT_EQ (listedNames(), "Another|Live Set");

    // A new manager finds them on its own.
    MidiCCManager fresh (processor.state(), juce::File(), "Cutoff");
    EXPECT_EQ (fresh.getCCLayouts().getNumChildren(), 2);

    manager.loadCCLayout (indexOf ("Live Set"));
    EXPECT_EQ (manager.getMidiCCTree().getProperty ("name").toString(), "Live Set");
    EXPECT_EQ (manager.getCCForParameter ("Cutoff"), 20);
    EXPECT_EQ (manager.getCCForParameter ("Level"), 21);

    // The loaded mappings drive the parameters.
    manager.handleControllerMessage (1, 21, 127);
    // getValue is normalised, so the top controller value gives 127 / 127 = 1, which is the upper
    // end of Level's -1..1 range.
    EXPECT_FLOAT_EQ (processor.level().getValue(), 1.0f);

    // A single undo must take back the whole load: Level returns to 99 and Cutoff becomes unmapped
    // again, which is reported as -1.
    ASSERT_TRUE (processor.undoManager().undo());
    EXPECT_EQ (manager.getCCForParameter ("Level"), 99);
    EXPECT_EQ (manager.getCCForParameter ("Cutoff"), -1);

    // Saving again under the same name replaces the file and lists it once.
    ASSERT_TRUE (manager.saveCCLayout (folder.getChildFile ("Live Set.bvcc")).wasOk());
    EXPECT_EQ (listedNames(), "Another|Live Set");
    // The first save under this name held two mappings. Finding one proves that the file was
    // rewritten from the current mappings, not merged or left alone.
    EXPECT_EQ (MidiCCManager::readCCLayoutFile (folder.getChildFile ("Live Set.bvcc")).getNumChildren(), 1);
}

TEST_F (CCLayouts, AnIndexOutsideTheListClearsAllMappingsAndTheName)
{
    map ("Cutoff", 5);
    ASSERT_TRUE (manager.saveCCLayout (folder.getChildFile ("One.bvcc")).wasOk());

    // With one layout listed, 0 is the only valid index. The cases are one below, one just past
    // the end and one far beyond.
    for (int index : { -1, 1, 1000 })
    {
        // Each pass loads the real layout first, so there is a mapping and a name to clear.
        // Without this, the later passes would succeed on an already empty tree.
        manager.loadCCLayout (0);
        ASSERT_EQ (manager.getCCForParameter ("Cutoff"), 5);

        manager.loadCCLayout (index);
        EXPECT_EQ (manager.getMidiCCTree().getNumChildren(), 0) << index;
        EXPECT_TRUE (manager.getMidiCCTree().getProperty ("name").toString().isEmpty()) << index;

        // Controller 5 drove Cutoff until the clear. The parameter still at its default shows that
        // the controller side dropped the mapping too, not just the tree.
        manager.handleControllerMessage (1, 5, 127);
        EXPECT_FLOAT_EQ (processor.cutoff().getValue(), processor.cutoff().getDefaultValue()) << index;
    }
}

TEST_F (CCLayouts, ForeignCorruptAndMisnamedFilesAreRefused)
{
    const auto outside = folders.root().getChildFile ("downloads");
    ASSERT_TRUE (outside.createDirectory());

    // Each file is wrong in one way: a readable layout for another instrument, text that is not
    // gzip, a gzip stream cut short, and a valid layout with the wrong extension. The loop adds a
    // path that does not exist, and all of them must give the same message.
    const auto foreign = outside.getChildFile ("Foreign.bvcc");
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (layoutTree ("OtherSynth", { { "Cutoff", 1 } }), foreign));

    const auto corrupt = outside.getChildFile ("Corrupt.bvcc");
    ASSERT_TRUE (corrupt.replaceWithText ("not a layout at all"));

    auto truncated = outside.getChildFile ("Truncated.bvcc");
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (layoutTree ("YEV", { { "Cutoff", 1 }, { "Level", 2 } }), truncated));
    // Written whole first and then cut in half, so the file still starts like a proper gzip file
    // and the damage only shows while reading on.
    auto bytes = fileBytes (truncated);
    bytes.setSize (bytes.getSize() / 2);
    ASSERT_TRUE (truncated.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto misnamed = outside.getChildFile ("Good.xml");
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (layoutTree ("YEV", { { "Cutoff", 1 } }), misnamed));

    for (const auto& file : { foreign, corrupt, truncated, misnamed, outside.getChildFile ("Missing.bvcc") })
    {
        const auto result = manager.importCCLayout (file);
        EXPECT_TRUE (result.failed()) << file.getFileName();
        EXPECT_EQ (result.getErrorMessage(), "Invalid mapping file.") << file.getFileName();
    }

    // Put straight into the folder, they are not listed either.
    ASSERT_TRUE (folder.createDirectory());
    for (const auto& file : { foreign, corrupt, truncated })
        ASSERT_TRUE (file.copyFileTo (folder.getChildFile (file.getFileName())));

    // The files were copied in behind the manager's back, so the list is rebuilt before it is
    // checked.
    manager.rescanCCLayouts();
    EXPECT_EQ (manager.getCCLayouts().getNumChildren(), 0);
}

TEST_F (CCLayouts, ImportNeverOverwritesUnlessAskedTo)
{
    const auto outside = folders.root().getChildFile ("downloads");
    const auto incoming = outside.getChildFile ("Live Set.bvcc");
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (layoutTree ("YEV", { { "Level", 64 } }), incoming));

    map ("Cutoff", 3);
    const auto existing = folder.getChildFile ("Live Set.bvcc");
    ASSERT_TRUE (manager.saveCCLayout (existing).wasOk());
    const auto existingBytes = fileBytes (existing);

    ASSERT_TRUE (manager.importCCLayout (incoming).wasOk());
    EXPECT_EQ (fileBytes (existing), existingBytes) << "the layout already there is kept";
    // In the file names, the space after "Set" sorts before the dot of "Live Set.bvcc", so the
    // numbered copies come ahead of the plain name.
    EXPECT_EQ (listedNames(), "Live Set (2)|Live Set") << "listed in file order";
    EXPECT_EQ (fileBytes (folder.getChildFile ("Live Set (2).bvcc")), fileBytes (incoming));

    // Both the plain name and (2) are taken by now, so importing the same file again must go on to
    // (3).
    ASSERT_TRUE (manager.importCCLayout (incoming).wasOk());
    EXPECT_EQ (listedNames(), "Live Set (2)|Live Set (3)|Live Set");

    manager.loadCCLayout (indexOf ("Live Set (2)"));
    EXPECT_EQ (manager.getCCForParameter ("Level"), 64);
    // The file holds "whatever" as its name, so the name shown must come from the file name.
    EXPECT_EQ (manager.getMidiCCTree().getProperty ("name").toString(), "Live Set (2)");

    // An explicit replace does replace.
    ASSERT_TRUE (manager.importCCLayout (incoming, true).wasOk());
    EXPECT_EQ (fileBytes (existing), fileBytes (incoming));

    // A file already in the folder is its own import: listed once, unchanged.
    const auto before = fileBytes (existing);
    ASSERT_TRUE (manager.importCCLayout (existing).wasOk());
    EXPECT_EQ (fileBytes (existing), before);
    EXPECT_EQ (names().size(), 3);

    // The pattern matches names that start with a dot, so a hidden temporary file left by any of
    // the imports or the save would be counted.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "no temporary files stay behind";
}

TEST_F (CCLayouts, AnImportThatCannotBePlacedFails)
{
    const auto incoming = folders.root().getChildFile ("In.bvcc");
    // A layout without mappings is still valid. The import therefore gets past the content check
    // and fails only when the file has to be placed, which has its own message.
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (layoutTree ("YEV", {}), incoming));

    // The layout folder's place is taken by a file.
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    const auto result = manager.importCCLayout (incoming);
    EXPECT_EQ (result.getErrorMessage(), "Failed to import file.");
    EXPECT_EQ (folder.loadFileAsString(), "in the way");
}

TEST_F (CCLayouts, AFailedSaveReportsFailureAndLeavesTheOldFile)
{
    map ("Cutoff", 1);
    const auto file = folder.getChildFile ("Keep.bvcc");
    ASSERT_TRUE (manager.saveCCLayout (file).wasOk());
    const auto original = fileBytes (file);

    // Many mappings that do not compress well, into a folder that refuses
    // writes. Root ignores the folder's mode, so a file-size limit (which
    // binds root too) makes the write fail part-way as well.
    juce::Random random (3);
    for (int i = 0; i < 400; ++i)
        map (juce::String::toHexString (random.nextInt64()), i % 128);

    ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);

    struct rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error that the save can report.
    auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    limited.rlim_cur = 2048;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);

    const auto result = manager.saveCCLayout (file);

    // The limit and the signal handler apply to the whole process, so they are restored before
    // anything is checked. The folder needs its write permission back so that its contents can be
    // removed with the temporary home.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);
    chmod (folder.getFullPathName().toRawUTF8(), 0755);

    EXPECT_TRUE (result.failed());
    EXPECT_EQ (fileBytes (file), original);
    // One mapping is what the first save wrote; the 400 added since must not have reached the
    // file.
    EXPECT_EQ (MidiCCManager::readCCLayoutFile (file).getNumChildren(), 1);
    EXPECT_EQ (manager.getMidiCCTree().getProperty ("name").toString(), "Keep") << "the name of the layout on disk stays";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
}

TEST_F (CCLayouts, AFolderThatCannotBeMadeReturnsItsError)
{
    const auto blocker = folders.root().getChildFile ("blocker");
    // A plain file stands where the path needs a directory, so "sub" cannot be created beneath it.
    // Only a non-empty message is expected, as its wording may depend on the system.
    ASSERT_TRUE (blocker.replaceWithText ("a file"));

    const auto result = manager.saveCCLayout (blocker.getChildFile ("sub/Set.bvcc"));
    EXPECT_TRUE (result.failed());
    EXPECT_FALSE (result.getErrorMessage().isEmpty());
}

//==============================================================================
TEST (MidiCCSnapshot, MappingEditsWhileAnotherThreadAppliesControllersStayConsistent)
{
    yev::test::ScopedTestFolders folders;
    yev::test::ParameterTestProcessor processor;
    MidiCCManager manager (processor.state(), "Cutoff");

    manager.setLearnTarget ("Level");
    manager.learnCC (9);
    // Stores Level on controller 9 as the only layout. It is index 0 in the loop below and the
    // known state the test ends on.
    ASSERT_TRUE (manager.saveCCLayout (MidiCCManager::getCCLayoutFolder().getChildFile ("Stress.bvcc")).wasOk());

    std::atomic<bool> stop { false };
    // Counts completed passes of the audio thread, which lets the editing side see that the other
    // thread is really making progress.
    std::atomic<int> blocks { 0 };

    // The audio side: controller blocks through processMidi and the
    // controller handler, as fast as it can.
    std::thread audio ([&]
    {
        juce::MidiBuffer midi;
        midi.ensureSize (1024);
        int value = 0;

        while (! stop.load())
        {
            midi.clear();
            // Covers each controller the edits can map: 7 for Cutoff, 8 and 9 for Level. The
            // number also serves as the sample position, which keeps the events in rising order.
            for (int cc : { 7, 8, 9 })
                midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, value), cc);

            manager.processMidi (midi);

            for (const auto metadata : midi)
                manager.handleControllerMessage (1, metadata.data[1], metadata.data[2]);

            value = (value + 1) % 128;
            blocks.fetch_add (1);
        }
    });

    // Turns false when a wait runs out without a new block. The loop then ends early, and the
    // failure is reported only after the thread has been joined.
    bool interleaved = true;
    for (int i = 0; i < 3000 && interleaved; ++i)
    {
        // Keep both sides running side by side rather than one after the other.
        if (i % 8 == 0)
        {
            const auto seen = blocks.load();
            interleaved = yev::test::waitUntil ([&] { return blocks.load() > seen; });
        }

        switch (i % 6)
        {
            case 0: manager.setLearnTarget ("Cutoff"); manager.learnCC (7); break;
            case 1: manager.setLearnTarget ("Level"); manager.learnCC (8); break;
            case 2: processor.undoManager().undo(); break;
            case 3: manager.loadCCLayout (0); break;
            case 4: manager.clearMappings(); break;
            // Learning goes on and off in alternate visits: i = 5 turns it on, i = 11 off, i = 17
            // on again.
            default: manager.setLearning (i % 12 == 5); manager.takeLearnedControllers(); break;
        }
    }

    // Let the audio side run on the final mappings for a moment.
    manager.setLearning (false);
    // Whatever the edits and undos left behind, loading the saved layout sets a known end state:
    // Level on 9 and Cutoff unmapped.
    manager.loadCCLayout (0);
    const auto seen = blocks.load();
    interleaved = interleaved && yev::test::waitUntil ([&] { return blocks.load() >= seen + 50; });

    // The thread must be joined before the assertion, which returns from the test on failure.
    // Destroying a thread that is still joinable would terminate the whole test program.
    stop.store (true);
    audio.join();

    ASSERT_TRUE (interleaved) << "the audio side stopped";

    EXPECT_EQ (manager.getCCForParameter ("Level"), 9);
    EXPECT_EQ (manager.getCCForParameter ("Cutoff"), -1);

    // With the audio thread gone, nothing can overwrite Level between this message and the check.
    manager.handleControllerMessage (1, 9, 127);
    EXPECT_FLOAT_EQ (processor.level().getValue(), 1.0f);
}
