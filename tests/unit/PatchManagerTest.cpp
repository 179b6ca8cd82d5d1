/*
 * Drives the processor's patch manager with real patch files and checks what saving, renaming,
 * loading, undo, host state and program changes leave on the disk, in the library and in the
 * sound. A typical test builds a save form, hands it to the manager, reads the written file back
 * and compares it with the library, the current patch and the recorded listener events. The
 * fixture's tests share one processor, so files, library entries, trash and parameter values carry
 * over from one test to the next. Work passed on to the message thread happens only once a test
 * pumps messages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_PatchWriteSeam.h"
#include "modulation/ModulatorIDs.h"
#include "platform/bv_Platform.h"
#include "processor/PatchManager.h"
#include "support/FileSizeLimit.h"
#include "support/PatchFixtures.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;

namespace
{
// Parameter IDs as the value tree state looks them up; the spaces and capitals belong to the ID.
const juce::String volume { "Master Volume" };
const juce::String frequency { "Filter B Frequency" };

/** Records what the patch manager told it, and on which thread. */
struct PatchEvents : brenvo::ksv::PatchManager::Listener
{
    // Each callback adds one word, so a test can compare the whole order of calls as one string,
    // such as "about changed".
    void patchAboutToChange (brenvo::ksv::PatchManager*) override { events.add ("about"); }
    void patchChanged (brenvo::ksv::PatchManager*) override
    {
        events.add ("changed");
        // Once set, the flag stays set: a single call on a wrong thread is not covered up by later
        // calls on the right one.
        changedOffMessageThread |= ! juce::MessageManager::getInstance()->isThisTheMessageThread();
    }
    void patchSaved (brenvo::ksv::PatchManager*) override { events.add ("saved"); }

    // Tests clear this after their preparing saves, because those saves notify the listener too.
    juce::StringArray events;
    bool changedOffMessageThread = false;
};

// Builds the flat form that savePatch takes. Types and timbres come as ten numbered fields each,
// blank unless a test fills them; the manager joins the filled ones into one list when it writes
// the metadata.
juce::ValueTree saveForm (const juce::String& name, const juce::String& collection = "User")
{
    juce::ValueTree form ("IVT_State");
    form.setProperty (IDs::name, name, nullptr);
    form.setProperty (IDs::author, "Tester", nullptr);
    form.setProperty (IDs::collection, collection, nullptr);
    form.setProperty (IDs::category, "", nullptr);
    for (int i = 0; i < 10; ++i)
    {
        form.setProperty ("types" + juce::String (i), "", nullptr);
        form.setProperty ("timbres" + juce::String (i), "", nullptr);
    }
    // A decoy: the path belongs to the library entry and must not end up in the stored metadata,
    // which the round-trip test checks.
    form.setProperty (IDs::path, "/ignored/path.xml", nullptr);
    return form;
}

// Lists the direct children in tree order, so comparing two results checks the order of the parts
// as well as their presence.
juce::StringArray childTypes (const juce::ValueTree& tree)
{
    juce::StringArray types;
    for (const auto& child : tree)
        types.add (child.getType().toString());
    return types;
}
} // namespace

/** One processor for the suite: the patch manager with its real engine. */
class ProductPatchManager : public ::testing::Test
{
protected:
    // Runs once, before the suite's first test. A test must therefore set the values it depends on
    // and not count on defaults, since an earlier test may have changed them.
    static void SetUpTestSuite() { harness = new ProcessorHarness(); }
    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
    }

    void SetUp() override
    {
        // savePatch refuses a folder that does not exist, so the user folder has to be there
        // before the first save. Creating it again for later tests does no harm.
        user().createDirectory();
        pm().addListener (&events);
    }

    // gtest makes a new fixture object for each test while the manager lives on, so leaving the
    // listener registered would keep a pointer to a destroyed object.
    void TearDown() override { pm().removeListener (&events); }

    static PatchManager& pm() { return harness->processor().getPatchManager(); }
    static plugin::Parameters& params() { return harness->processor().getParameters(); }
    static juce::File user() { return brenvo::platform::userPatchesFolder(); }

    // Reads the parameter in its own units: the host side holds a position from 0 to 1, which is
    // converted back through the parameter's range. setValue takes the same units, so the two can
    // be compared.
    static float value (const juce::String& id)
    {
        auto& p = params().getParameter (id)->getHostParameter();
        return p.convertFrom0to1 (p.getValue());
    }

    static void setValue (const juce::String& id, float denormalised)
    {
        yev::test::setPlainValue (params().getValueTreeState(), id, denormalised);
    }

    /** The value tree state copies parameter values into its tree from a
        timer that slows down to 500 ms while nothing changes; undo sees only
        what reached the tree, so wait for it rather than for a fixed time. */
    static void waitForTreeValue (const juce::String& id, float denormalised)
    {
        // The tree holds the parameter's own units, not the normalised value.
        auto treeValue = params().getValueTreeState().getParameterAsValue (id);
        // An ASSERT in a helper ends the helper, not the test that called it; the failure is
        // recorded and the test goes on.
        ASSERT_TRUE (runMessagesUntil ([&] { return std::abs ((float) treeValue.getValue() - denormalised) <= 1.0e-4f; }))
            << id << " never reached the tree";
    }

    // Returns the present modulators as a tree with another rise for the pressure part of the
    // first slot. The caller passes it to fromValueTree to make it heard.
    static juce::ValueTree modulatorsWithRise (double rise)
    {
        auto tree = harness->processor().getModulators().toValueTree();
        tree.getChild (0).getChildWithName (ModulatorIDs::pressure).setProperty (ModulatorIDs::rise, rise, nullptr);
        return tree;
    }

    // Takes plain vars so that a test can also build mappings with unusable contents, such as the
    // amount "inf" given as text.
    static juce::ValueTree padMapping (const juce::var& parameterId, const juce::var& slot, const juce::var& amount)
    {
        juce::ValueTree mapping ("MAPPING");
        mapping.setProperty ("ParameterID", parameterId, nullptr);
        mapping.setProperty ("ModSlotID", slot, nullptr);
        mapping.setProperty ("ModAmount", amount, nullptr);
        return mapping;
    }

    // Counts library entries by full path. A result of 1 after saving twice to the same file shows
    // that the entry was replaced and not added a second time.
    static int entriesFor (const juce::File& file)
    {
        int n = 0;
        for (const auto& entry : pm().getLibrary().library)
            n += entry[IDs::path].toString() == file.getFullPathName() ? 1 : 0;
        return n;
    }

    /** Saves under a new name in the user folder and returns the file. */
    static juce::File saveAs (const juce::String& name)
    {
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
        // The last argument, false, asks for a save-as; true would be a quick save.
        EXPECT_TRUE (pm().savePatch (saveForm (name), user().getFullPathName(), false));
        return user().getChildFile (name + ".xml");
    }

    static ProcessorHarness* harness;
    PatchEvents events;
};

// Null outside the suite's run. gtest does not interleave suites, so this harness and those built
// inside the ProductPatchManagerStart tests do not exist at the same time.
ProcessorHarness* ProductPatchManager::harness = nullptr;

//==============================================================================
TEST (ProductPatchManagerStart, WithoutTheFactoryPatchANewInstanceKeepsItsDefaults)
{
    ProcessorHarness harness;
    auto& pm = harness.processor().getPatchManager();

    // With no default patch on the disk, nothing is current: the patch tree is invalid and the
    // name is blank.
    EXPECT_FALSE (pm.getCurrentPatch().isValid());
    EXPECT_EQ (pm.getCurrentPatchName(), "");
    EXPECT_EQ (pm.getDefaultPatchFile(),
               harness.folders().sharedData().getChildFile ("Brenvo/YEV/Patches/Reviri Rorode.xml"));

    juce::ValueTree state ("state");
    pm.appendCurrentPatchInfo (state);
    // Without a current patch there is no metadata to append, so the state carries the parameters
    // alone.
    EXPECT_EQ (childTypes (state), juce::StringArray { "parameter_data" });

    // Installed later, it is found through the shared data folder.
    writeFixturePatch (pm.getDefaultPatchFile().getParentDirectory(), "Reviri Rorode", "Factory");
    // The file was written past the manager, so the library has to be refreshed before the load.
    pm.refreshLibrary (nullptr);
    pm.loadDefaultPatch();
    EXPECT_EQ (pm.getCurrentPatchName(), "Reviri Rorode");
    EXPECT_EQ (pm.getCurrentPatchFile(), pm.getDefaultPatchFile());
}

TEST_F (ProductPatchManager, SaveThenReloadGivesBackParametersModulatorsAndPadMappings)
{
    auto& pads = harness->processor().getXYPadMappings();
    auto& modulators = harness->processor().getModulators();

    setValue (volume, 0.3f);
    modulators.fromValueTree (modulatorsWithRise (0.25));
    pads.getOscMappings().removeAllChildren (nullptr);
    pads.getOscMappings().appendChild (padMapping (frequency, 13, 0.5), nullptr);

    // The comparison uses what the parameter really holds, not 0.3, because the way through the
    // range from 0 to 1 may round the number.
    const auto savedVolume = value (volume);
    const auto savedModulators = modulators.toValueTree();
    // A ValueTree is a handle to shared data. Without the copy, clearing the mappings further down
    // would clear this snapshot too, and the last comparison would prove nothing.
    const auto savedPads = pads.getTree().createCopy();

    // The dot in the name is part of the test. Code that replaced the extension instead of
    // appending it would take ".5" for one and write "Round Trip 1.xml".
    auto form = saveForm ("Round Trip 1.5");
    // Fields 0, 2 and 9 cover both ends and leave gaps. Blank fields are skipped and each value is
    // followed by a comma, which gives "Evolving,Poly,Swell,".
    form.setProperty ("types0", "Evolving", nullptr);
    form.setProperty ("types2", "Poly", nullptr);
    form.setProperty ("types9", "Swell", nullptr);
    ASSERT_TRUE (pm().savePatch (form, user().getFullPathName(), false));

    const auto file = user().getChildFile ("Round Trip 1.5.xml");
    const auto stored = readPatchTree (file);
    // The parts are compared in order, so a part that is added, dropped or moved in the file
    // format fails here.
    EXPECT_EQ (childTypes (stored), (juce::StringArray { "metadata", "parameter_data", "MODULATORS", "XYPadMappings", "ArpState" }));
    const auto metadata = stored.getChildWithName (IDs::metadata);
    EXPECT_EQ (metadata[IDs::name].toString(), "Round Trip 1.5");
    EXPECT_EQ (metadata[IDs::types].toString(), "Evolving,Poly,Swell,");
    // Ten blank timbres still give a property, with blank text; the property is not left out.
    EXPECT_TRUE (metadata.hasProperty (IDs::timbres));
    EXPECT_EQ (metadata[IDs::timbres].toString(), "");
    EXPECT_FALSE (metadata.hasProperty (IDs::path));
    EXPECT_EQ (form[IDs::name].toString(), "Round Trip 1.5") << "the caller's form stays as it was";
    EXPECT_EQ (pm().getCurrentPatchFile(), file);
    EXPECT_EQ (entriesFor (file), 1);

    // Volume, modulators and pads are all moved away from what was saved, so a reload that left
    // one of them alone would be noticed.
    setValue (volume, 0.8f);
    modulators.fromValueTree (modulatorsWithRise (0.75));
    pads.getOscMappings().removeAllChildren (nullptr);

    pm().selectPatch (file.getFullPathName());
    EXPECT_FLOAT_EQ (value (volume), savedVolume);
    EXPECT_TRUE (modulators.toValueTree().isEquivalentTo (savedModulators));
    EXPECT_TRUE (pads.getTree().isEquivalentTo (savedPads));
    EXPECT_EQ (pm().getCurrentPatchName(), "Round Trip 1.5");
}

// A quick save replaces the current patch's file. The test keeps the first version's bytes and
// looks for them in the trash afterwards.
TEST_F (ProductPatchManager, QuickSaveTrashesThePreviousVersionKeepsAlphaAndReportsTheSave)
{
    const auto file = saveAs ("Quick");
    juce::MemoryBlock previous;
    ASSERT_TRUE (file.loadFileAsData (previous));
    events.events.clear();

    auto form = saveForm ("Quick");
    // The form's alpha is the change that makes the second version differ from the first; the byte
    // comparison below relies on that.
    form.setProperty (IDs::alpha, "5", nullptr);
    ASSERT_TRUE (pm().savePatch (form, user().getFullPathName(), true));

    // The trash holds the version before this save, byte for byte.
    juce::MemoryBlock trashed, saved;
    ASSERT_TRUE (brenvo::platform::trashFolder().getChildFile ("files/Quick.xml").loadFileAsData (trashed));
    ASSERT_TRUE (file.loadFileAsData (saved));
    EXPECT_EQ (trashed, previous);
    EXPECT_NE (saved, previous);
    EXPECT_EQ (readPatchTree (file).getChildWithName (IDs::metadata)[IDs::alpha].toString(), "5");
    // The complete sequence is fixed, with "saved" last, so a listener that acts on it has already
    // heard of the change of patch.
    EXPECT_EQ (events.events.joinIntoString (" "), "changed about changed saved");
    EXPECT_EQ (entriesFor (file), 1);

    // Save-as drops the factory order.
    ASSERT_TRUE (pm().savePatch (form, user().getFullPathName(), false));
    // The form still holds alpha 5 here, and the collection is the same as before; under these
    // conditions a save-as leaves the property out altogether.
    EXPECT_FALSE (readPatchTree (file).getChildWithName (IDs::metadata).hasProperty (IDs::alpha));
}

// Shows when a save-as keeps alpha: the patch goes over its own file and the collection changes.
// The quick-save test above has the same file with the same collection, where alpha is dropped,
// and the copy below has a new name, where it is dropped too.
TEST_F (ProductPatchManager, SaveAsOverItsOwnFileIntoAnotherCollectionMovesThePatchWithItsAlpha)
{
    const auto file = saveAs ("Mover");
    auto form = saveForm ("Mover");
    form.setProperty (IDs::alpha, "5", nullptr);
    // A quick save comes first because it is the way to get alpha 5 into the stored file; the
    // save-as in saveAs had none to store.
    ASSERT_TRUE (pm().savePatch (form, user().getFullPathName(), true));

    // The same patch in another collection: still the factory order's fifth.
    form.setProperty (IDs::collection, "Elsewhere", nullptr);
    ASSERT_TRUE (pm().savePatch (form, user().getFullPathName(), false));
    const auto metadata = readPatchTree (file).getChildWithName (IDs::metadata);
    EXPECT_EQ (metadata[IDs::collection].toString(), "Elsewhere");
    EXPECT_EQ (metadata[IDs::alpha].toString(), "5");

    // A copy under a new name is a new patch, with no place in that order.
    ASSERT_TRUE (pm().savePatch (saveForm ("Mover Copy", "Elsewhere").setProperty (IDs::alpha, "5", nullptr),
                                 user().getFullPathName(), false));
    EXPECT_FALSE (readPatchTree (user().getChildFile ("Mover Copy.xml")).getChildWithName (IDs::metadata).hasProperty (IDs::alpha));
}

// Every save that replaces a file sends the previous version to the trash
// first and says so; a save into a new file leaves the old one alone.
TEST_F (ProductPatchManager, SaveAsUnderItsOwnNameTrashesThePreviousVersionAndANewNameKeepsTheOldFile)
{
    using Outcome = brenvo::ksv::PatchManager::SaveOutcome;
    const auto file = saveAs ("Own");
    EXPECT_EQ (pm().getLastSaveOutcome(), Outcome::newFile);
    // Read before the next save, as that save moves this text out of the patch folder.
    const auto firstVersion = file.loadFileAsString();
    const auto trashed = brenvo::platform::trashFolder().getChildFile ("files/Own.xml");
    events.events.clear();

    ASSERT_TRUE (pm().savePatch (saveForm ("Own", "Another Collection"), user().getFullPathName(), false));
    EXPECT_TRUE (events.events.contains ("saved"));
    // The outcome tells a caller whether an existing file was replaced. It follows the last save,
    // and goes back to newFile further down.
    EXPECT_EQ (pm().getLastSaveOutcome(), Outcome::replacedFile);
    ASSERT_TRUE (trashed.existsAsFile());
    EXPECT_EQ (trashed.loadFileAsString(), firstVersion);
    EXPECT_EQ (readPatchTree (file).getChildWithName (IDs::metadata)[IDs::collection].toString(), "Another Collection");
    EXPECT_EQ (entriesFor (file), 1);

    events.events.clear();
    const auto other = saveAs ("Own Two");
    // A save into a new file does not send patchSaved; the callback comes with a replaced file, as
    // in the first half of this test.
    EXPECT_FALSE (events.events.contains ("saved"));
    EXPECT_EQ (pm().getLastSaveOutcome(), Outcome::newFile);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (pm().getCurrentPatchFile(), other);
}

TEST_F (ProductPatchManager, SaveAsOntoAnotherEntrysFileTrashesItAndReplacesThatEntry)
{
    const auto taken = saveAs ("Taken");
    const auto takenVersion = taken.loadFileAsString();
    // Makes another patch current, so the next save under "Taken" hits a file that belongs to some
    // other entry and not to the current patch.
    saveAs ("Elsewhere");
    ASSERT_EQ (entriesFor (taken), 1);
    events.events.clear();

    saveAs ("Taken");
    // One entry, not two: the entry that pointed to the replaced file gives way to the new one.
    EXPECT_EQ (entriesFor (taken), 1);
    EXPECT_EQ (pm().getCurrentPatchFile(), taken);
    EXPECT_TRUE (events.events.contains ("saved"));
    EXPECT_EQ (pm().getLastSaveOutcome(), brenvo::ksv::PatchManager::SaveOutcome::replacedFile);
    EXPECT_EQ (brenvo::platform::trashFolder().getChildFile ("files/Taken.xml").loadFileAsString(), takenVersion);
}

// Tries saves that must be refused and checks that file, library, current patch and listeners
// notice nothing of them.
TEST_F (ProductPatchManager, AFailedSaveLosesNothingAndTellsTheCaller)
{
    const auto file = saveAs ("Keeper");
    const auto before = file.loadFileAsString();
    const auto entries = pm().getLibrary().library.getNumChildren();
    events.events.clear();

    // In order: a folder that does not exist, a name that climbs out of the folder, a blank name,
    // a name that would make a hidden file, and a folder that is not an absolute path. Quick saves
    // and save-as are mixed, so both ways in are covered.
    const struct { juce::String name; juce::String folder; bool quick; } cases[] = {
        { "Keeper", user().getChildFile ("No Such Folder").getFullPathName(), true },
        { "../Keeper", user().getFullPathName(), false },
        { "", user().getFullPathName(), false },
        { ".Keeper", user().getFullPathName(), true },
        { "Keeper", "relative/folder", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (pm().savePatch (saveForm (c.name), c.folder, c.quick)) << c.name << " in " << c.folder;
        EXPECT_EQ (pm().getCurrentPatchFile(), file);
        EXPECT_EQ (pm().getCurrentPatchName(), "Keeper");
    }

    {
        // A quick save whose previous version cannot go to the trash keeps it.
        const auto blocker = harness->folders().root().getChildFile ("not-a-folder");
        blocker.replaceWithText ("x");
        // While the variable points to a plain file, no folder can be created beneath it, and the
        // move to the trash fails. The block keeps this away from the checks that follow it.
        ScopedEnvironmentVariable noTrash ("XDG_DATA_HOME", blocker.getFullPathName().toRawUTF8());
        EXPECT_FALSE (pm().savePatch (saveForm ("Keeper"), user().getFullPathName(), true));
        // Removing the patch obeys the same rule: if the trash cannot take the file, the file and
        // its entry stay.
        EXPECT_FALSE (pm().getLibrary().removePatchFile (file.getFullPathName(), true, true));
        EXPECT_EQ (entriesFor (file), 1);
    }

    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (pm().getLibrary().library.getNumChildren(), entries);
    EXPECT_EQ (user().getNumberOfChildFiles (juce::File::findFiles | juce::File::findDirectories, "*.tmp"), 0);
    // This is where "../Keeper" would have landed had the name been used as a relative path.
    EXPECT_FALSE (user().getParentDirectory().getChildFile ("Keeper.xml").exists());
    // Checked once at the end, so one notification from any of the refused calls is enough to
    // fail.
    EXPECT_TRUE (events.events.isEmpty());
}

// Runs the ways of writing a patch file against a size limit that stops them part way, then
// compares everything they could have touched with its state before the call.
TEST_F (ProductPatchManager, AWriteThatFailsPartWayLeavesTheOldFileAndTheLibraryAsTheyWere)
{
    const auto file = saveAs ("Written Once");
    const auto folder = user().getFullPathName();
    const auto trashed = brenvo::platform::trashFolder().getChildFile ("files");

    juce::ValueTree newName ("rename");
    newName.setProperty (IDs::name, "Never Written", nullptr);

    const struct
    {
        const char* what;
        // The lambdas have different types; std::function lets them share one array and run later,
        // inside the limit.
        std::function<bool()> write;
    } cases[] = {
        { "quick save", [&] { return pm().savePatch (saveForm ("Written Once"), folder, true); } },
        { "save as over its own file", [&] { return pm().savePatch (saveForm ("Written Once"), folder, false); } },
        { "save as a new name", [&] { return pm().savePatch (saveForm ("Never Written"), folder, false); } },
        { "rename", [&] { return pm().renamePatchFile (newName, folder, file.getFullPathName()); } },
        { "metadata", [&]
          {
              // Edits a copy. Changing the found entry itself would alter the library from the
              // test, and the comparison with the snapshot would fail for the wrong reason.
              auto entry = pm().getLibrary().findEntry (file.getFullPathName()).createCopy();
              entry.setProperty (IDs::collection, "Elsewhere", nullptr);
              return pm().updatePatchCollection (entry, folder);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::MemoryBlock before;
        ASSERT_TRUE (file.loadFileAsData (before));
        // The live library can change in place, so the snapshot has to be a deep copy.
        const auto library = pm().getLibrary().library.createCopy();
        // Earlier tests have left files in the trash, so what counts is that the number stays the
        // same, not that it is zero.
        const auto trashedBefore = trashed.getNumberOfChildFiles (juce::File::findFiles);
        events.events.clear();

        // The disk fills up a quarter of the way into the new file.
        bool wrote = true;
        {
            // For an old file of 4000 bytes the limit is 1000, so a new file of similar size
            // cannot be finished. The limit applies to the whole process, hence the short block
            // around the one call.
            ScopedFileSizeLimit limit ((rlim_t) before.getSize() / 4);
            // If the limit were not in force, the write would succeed and the case would say
            // nothing about failure.
            ASSERT_TRUE (limit.isActive());
            // The result is kept and checked after the block, so that gtest's own output is not
            // written under the limit.
            wrote = c.write();
        }

        EXPECT_FALSE (wrote);
        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_EQ (after, before) << "the old file byte for byte";
        EXPECT_TRUE (pm().getLibrary().library.isEquivalentTo (library));
        EXPECT_EQ (pm().getCurrentPatchFile(), file);
        EXPECT_EQ (trashed.getNumberOfChildFiles (juce::File::findFiles), trashedBefore);
        EXPECT_FALSE (user().getChildFile ("Never Written.xml").exists());
        // The pattern matches names that begin with a dot, which finds hidden temporaries that a
        // search for "*.tmp" would miss.
        EXPECT_EQ (user().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "no temporary left behind";
        EXPECT_TRUE (events.events.isEmpty());
    }
}

TEST_F (ProductPatchManager, AFileThatReadsBackOtherThanWrittenNeverReplacesTheOldOne)
{
    const auto file = saveAs ("Read Back");
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));
    const auto library = pm().getLibrary().library.createCopy();
    const auto trashed = brenvo::platform::trashFolder().getChildFile ("files");
    const auto trashedBefore = trashed.getNumberOfChildFiles (juce::File::findFiles);

    // Between the write and the read-back one value changes on the disk:
    // the file holds text that still parses, but not the patch written.
    struct ScopedSeam
    {
        // Sets a hook that the manager calls after writing the temporary and before reading it
        // back. "Tester" is the author that saveForm fills in, so the exchange alters one value
        // and leaves the markup intact.
        ScopedSeam()
        {
            brenvo::ksv::afterPatchTemporaryWritten = [] (const juce::File& temporary)
            { temporary.replaceWithText (temporary.loadFileAsString().replace ("Tester", "Someone Else")); };
        }
        // The hook is global. Clearing it in a destructor also covers an ASSERT that leaves the
        // test early; otherwise later saves in this process would be altered as well.
        ~ScopedSeam() { brenvo::ksv::afterPatchTemporaryWritten = nullptr; }
    } seam;

    // Both kinds of save must read back what they wrote, so neither may replace the file here.
    for (const bool quick : { true, false })
    {
        SCOPED_TRACE (quick ? "quick save" : "save as");
        events.events.clear();
        EXPECT_FALSE (pm().savePatch (saveForm ("Read Back"), user().getFullPathName(), quick));

        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_EQ (after, before) << "the old file byte for byte";
        EXPECT_TRUE (pm().getLibrary().library.isEquivalentTo (library));
        EXPECT_EQ (trashed.getNumberOfChildFiles (juce::File::findFiles), trashedBefore);
        EXPECT_EQ (user().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "no temporary left behind";
        EXPECT_TRUE (events.events.isEmpty());
    }
}

TEST_F (ProductPatchManager, TheLongestNameAFileSystemTakesSavesAndQuickSaves)
{
    // The length leaves no room for a temporary named by adding something to the patch's name.
    const auto name = juce::String::repeatedString ("n", 251); // with ".xml", 255 bytes
    const auto file = saveAs (name);
    ASSERT_TRUE (file.existsAsFile());

    // The second save has more to do than the first, as it also sends a file with this long name
    // to the trash.
    ASSERT_TRUE (pm().savePatch (saveForm (name), user().getFullPathName(), true));
    EXPECT_EQ (readPatchTree (file).getChildWithName (IDs::metadata)[IDs::name].toString(), name);
    EXPECT_EQ (entriesFor (file), 1);
}

TEST_F (ProductPatchManager, RenameRemovesTheOriginalOnlyOnceTheNewFileIsComplete)
{
    const auto original = saveAs ("Rename Me");
    // Serves twice: as a name that is already taken, and later as a model of which parts a
    // complete patch file has.
    const auto neighbour = saveAs ("Neighbour");
    const auto originalText = original.loadFileAsString();

    auto nameSource = [] (const juce::String& name)
    {
        juce::ValueTree tree ("rename");
        tree.setProperty (IDs::name, name, nullptr);
        return tree;
    };

    const auto folder = user().getFullPathName();
    // Four refusals: the name is taken, the name leads out of the folder, the target folder does
    // not exist, and the source file does not exist. The original has to outlive them unchanged.
    EXPECT_FALSE (pm().renamePatchFile (nameSource ("Neighbour"), folder, original.getFullPathName()));
    EXPECT_FALSE (pm().renamePatchFile (nameSource ("../Out"), folder, original.getFullPathName()));
    EXPECT_FALSE (pm().renamePatchFile (nameSource ("Moved"), user().getChildFile ("Gone").getFullPathName(), original.getFullPathName()));
    EXPECT_FALSE (pm().renamePatchFile (nameSource ("Whatever"), folder, user().getChildFile ("Missing.xml").getFullPathName()));
    EXPECT_EQ (original.loadFileAsString(), originalText);
    EXPECT_TRUE (neighbour.existsAsFile());

    ASSERT_TRUE (pm().renamePatchFile (nameSource ("Renamed 1.1"), folder, original.getFullPathName()));
    EXPECT_FALSE (original.exists());
    const auto renamed = readPatchTree (user().getChildFile ("Renamed 1.1.xml"));
    // The name inside the metadata changes along with the file name; the dot in "1.1" survives in
    // both.
    EXPECT_EQ (renamed.getChildWithName (IDs::metadata)[IDs::name].toString(), "Renamed 1.1");
    EXPECT_EQ (childTypes (renamed), childTypes (readPatchTree (neighbour)));
}

// Each entry has to be written back to the file its path names. A file name built from the patch
// name would be wrong for the second one, where "Shown Name" is stored in "stored_as.xml".
TEST_F (ProductPatchManager, CollectionUpdateRewritesEachPatchsOwnFile)
{
    const auto folder = user().getChildFile ("Collections");
    const auto dotted = writeFixturePatch (folder, "Chord 1.2", "Old Name");
    auto otherName = makePatchTree ("Shown Name", "Old Name");
    const auto factoryStyle = folder.getChildFile ("stored_as.xml");
    writePatchTree (otherName, factoryStyle);

    for (const auto& file : { dotted, factoryStyle })
    {
        auto entry = brenvo::ksv::MDL_Manager::createLibraryEntry (readPatchTree (file), file.getFullPathName());
        entry.setProperty (IDs::collection, "New Name", nullptr);
        EXPECT_TRUE (pm().updatePatchCollection (entry, folder.getFullPathName())) << file.getFileName();
        EXPECT_EQ (readPatchTree (file).getChildWithName (IDs::metadata)[IDs::collection].toString(), "New Name");
    }

    // Still two files: had an update gone by the shown name, a third, "Shown Name.xml", would have
    // appeared.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2);

    // The file lies in a subfolder of the folder passed here, and that already counts as outside;
    // the entry's folder must match the one given.
    auto stray = brenvo::ksv::MDL_Manager::createLibraryEntry (readPatchTree (dotted), dotted.getFullPathName());
    EXPECT_FALSE (pm().updatePatchCollection (stray, user().getFullPathName())) << "a file outside the folder";
}

// Loads a file with usable and unusable parts side by side. Bad parts are skipped one by one and
// the rest of the patch still takes effect.
TEST_F (ProductPatchManager, APatchFromOutsideLoadsItsSoundPartsAndSkipsTheBadOnes)
{
    auto& pads = harness->processor().getXYPadMappings();
    auto& modulators = harness->processor().getModulators();
    // Gives the parameter a known value, which the "nan" in the file must leave alone.
    setValue (frequency, 0.6f);
    const auto frequencyBefore = value (frequency);
    const auto modulatorsBefore = modulators.toValueTree();

    auto patch = makePatchTree ("Foreign Shape", "User");
    auto data = patch.getChildWithName (IDs::parameterData);
    auto param = [] (const juce::String& id, const juce::String& v)
    {
        juce::ValueTree p ("PARAM");
        p.setProperty ("id", id, nullptr);
        p.setProperty ("value", v, nullptr);
        return p;
    };
    // Of these three values the first is applied; the second is not a number, and the third names
    // no parameter.
    data.appendChild (param (volume, "0.35"), nullptr);
    data.appendChild (param (frequency, "nan"), nullptr);
    data.appendChild (param ("No Such Parameter", "1"), nullptr);

    juce::ValueTree shortModulators (IDs::modulators);
    for (int i = 0; i < 3; ++i)
        shortModulators.appendChild (juce::ValueTree (ModulatorIDs::slot), nullptr);
    patch.appendChild (shortModulators, nullptr);

    juce::ValueTree padTree (IDs::xyPadMappings);
    juce::ValueTree osc ("OscMappings");
    // The first mapping is the one that may stay. The others have a slot that is turned down, an
    // unknown parameter and an infinite amount.
    osc.appendChild (padMapping (frequency, 14, 0.25), nullptr);
    osc.appendChild (padMapping (frequency, 2, 0.5), nullptr);
    osc.appendChild (padMapping ("No Such Parameter", 13, 0.5), nullptr);
    osc.appendChild (padMapping (volume, 13, "inf"), nullptr);
    padTree.appendChild (osc, nullptr);
    patch.appendChild (padTree, nullptr);

    const auto file = user().getChildFile ("Foreign Shape.xml");
    writePatchTree (patch, file);
    pm().refreshLibrary (nullptr);
    pm().selectPatch (file.getFullPathName());

    EXPECT_EQ (pm().getCurrentPatchName(), "Foreign Shape");
    EXPECT_NEAR (value (volume), 0.35f, 1.0e-3f);
    EXPECT_FLOAT_EQ (value (frequency), frequencyBefore);
    // The list of three bare slots is refused as a whole, so the modulators stay as they were and
    // are not filled in part.
    EXPECT_TRUE (modulators.toValueTree().isEquivalentTo (modulatorsBefore));
    ASSERT_EQ (pads.getOscMappings().getNumChildren(), 1);
    EXPECT_EQ ((int) pads.getOscMappings().getChild (0)["ModSlotID"], 14);
    // The surviving mapping must reach the parameter itself, not just the tree that lists it.
    EXPECT_FLOAT_EQ (params().getParameter (frequency)->getMapping (14).getAmount(), 0.25f);
}

TEST_F (ProductPatchManager, AHostStateRestoredOffTheMessageThreadUpdatesTheLibraryOnTheMessageThread)
{
    const auto file = saveAs ("Hosted");
    saveAs ("Meanwhile");

    // This volume goes into the state and is then replaced by 0.92, so finding 0.11 again can only
    // come from the restore.
    setValue (volume, 0.11f);
    juce::ValueTree state ("state");
    pm().appendCurrentPatchInfo (state);
    auto metadata = state.getChildWithName (IDs::metadata);
    // The state was taken while "Meanwhile" was current; name and path are exchanged so that it
    // points to the other patch. The handle shares its data with the state, so the edit arrives
    // there.
    metadata.setProperty (IDs::name, "Hosted", nullptr);
    metadata.setProperty (IDs::path, file.getFullPathName(), nullptr);
    setValue (volume, 0.92f);
    events.events.clear();

    std::thread host ([&state] { pm().restorePatchFromState (state); });
    // Joined before any message is pumped. The checks that follow therefore see what the restore
    // does on the calling thread: the sound and "about", but not yet the new current patch.
    host.join();

    EXPECT_NEAR (value (volume), 0.11f, 1.0e-3f);
    EXPECT_EQ (pm().getCurrentPatchName(), "Meanwhile");
    EXPECT_EQ (events.events.joinIntoString (" "), "about");

    // Running the message loop lets the second half happen: the library selection, the current
    // name and the "changed" call.
    EXPECT_TRUE (runMessagesUntil ([] { return pm().getCurrentPatchName() == "Hosted"; }));
    EXPECT_EQ (pm().getCurrentPatchFile(), file);
    EXPECT_EQ (pm().getLibrary().getSelectedEntry()[IDs::path].toString(), file.getFullPathName());
    EXPECT_EQ (events.events.joinIntoString (" "), "about changed");
    EXPECT_FALSE (events.changedOffMessageThread);
}

TEST_F (ProductPatchManager, AHostStateOnTheMessageThreadTakesTheSoundFromTheStateNotTheFile)
{
    const auto file = saveAs ("From File");
    // Set after the save, so the file holds the earlier volume. A restore that loaded the file
    // would bring that one back instead of 0.19.
    setValue (volume, 0.19f);

    juce::ValueTree state ("state");
    pm().appendCurrentPatchInfo (state);
    EXPECT_EQ (state.getChildWithName (IDs::metadata)[IDs::path].toString(), file.getFullPathName());
    saveAs ("Other Current");

    pm().restorePatchFromState (state);
    EXPECT_NEAR (value (volume), 0.19f, 1.0e-3f);
    EXPECT_EQ (pm().getCurrentPatchFile(), file);
    EXPECT_EQ (pm().getLibrary().getSelectedEntry()[IDs::path].toString(), file.getFullPathName());

    // A state whose file has gone is applied with no file.
    state.getChildWithName (IDs::metadata).setProperty (IDs::path, user().getChildFile ("Gone.xml").getFullPathName(), nullptr);
    pm().restorePatchFromState (state);
    // The path no longer leads to a file, so the current file is the blank juce::File and not a
    // path to nowhere.
    EXPECT_EQ (pm().getCurrentPatchFile(), juce::File());
}

TEST_F (ProductPatchManager, UndoingALoadGoesBackToThePreviousPatch)
{
    setValue (volume, 0.44f);
    const auto first = saveAs ("Undo First");
    setValue (volume, 0.64f);
    saveAs ("Undo Second");
    waitForTreeValue (volume, 0.64f); // the parameter state's tree catches up with the sound

    // The load is the step to be undone; the current patch before it is "Undo Second" with a
    // volume of 0.64.
    pm().selectPatch (first.getFullPathName());
    waitForTreeValue (volume, 0.44f); // the parameter state writes its tree inside the same step
    ASSERT_NEAR (value (volume), 0.44f, 1.0e-3f);
    events.events.clear();

    // One undo takes back the sound and the patch's name together.
    params().undo();
    EXPECT_NEAR (value (volume), 0.64f, 1.0e-3f);
    EXPECT_EQ (pm().getCurrentPatchName(), "Undo Second");
    EXPECT_FALSE (events.events.contains ("changed"));
}

TEST_F (ProductPatchManager, AProgramChangeInTheProcessorsMidiSelectsItsSlot)
{
    const auto file = saveAs ("Program Two");
    // Makes another patch current, so that the later selection of "Program Two" is a real change.
    saveAs ("Program Other");

    // Slots count from 0 like MIDI programs, so child 2 answers program 2. The path is set along
    // with the name because the path is what marks a slot as filled.
    auto slot = pm().getProps()->getChildWithName (IDs::progChangeSlots).getChild (2);
    slot.setProperty (IDs::assignedPatch, "Program Two", nullptr);
    slot.setProperty (IDs::path, file.getFullPathName(), nullptr);

    harness->prepare (48000.0, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (7, 2), 17);
    harness->render (256, midi);
    // Rendering takes note of the program but loads nothing: the load waits for the message
    // thread, outside the audio callback.
    EXPECT_EQ (pm().getCurrentPatchName(), "Program Other");

    EXPECT_TRUE (runMessagesUntil ([] { return pm().getCurrentPatchName() == "Program Two"; }));
}

TEST (ProductPatchManagerStart, BrowserPropertiesAndFoldersSurviveThroughThePropertiesFile)
{
    ProcessorHarness harness;
    const auto extra = harness.folders().root().getChildFile ("Extra Patches");

    {
        // The inner block ends the life of this reference, which belongs to the processor that
        // rebuild replaces; the manager is fetched anew afterwards.
        auto& pm = harness.processor().getPatchManager();
        auto slot = pm.getProps()->getChildWithName (IDs::progChangeSlots).getChild (9);
        slot.setProperty (IDs::assignedPatch, "Kept", nullptr);
        slot.setProperty (IDs::path, "/somewhere/Kept.xml", nullptr);
        pm.getDirectories().add (extra);
    }

    harness.rebuild();

    auto& pm = harness.processor().getPatchManager();
    const auto slot = pm.getProps()->getChildWithName (IDs::progChangeSlots).getChild (9);
    EXPECT_EQ (slot[IDs::assignedPatch].toString(), "Kept");
    EXPECT_EQ (slot[IDs::path].toString(), "/somewhere/Kept.xml");
    // Factory and user folder come first, so the added one is the third.
    ASSERT_EQ (pm.getDirectories().size(), 3);
    EXPECT_EQ (pm.getDirectories()[2], extra);
    // The directory list stays the last child after being stored and read again.
    EXPECT_EQ (pm.getProps()->getChild (pm.getProps()->getNumChildren() - 1).getType(), IDs::globalDirectoryList);
}
