/*
 * Checks the base patch manager over a small parameter set: the browser properties it reads from a
 * gzip file and fills with defaults, program changes, the default patch and the audition note. A
 * program change takes two steps: processProgramChanges notes the program, and the load follows
 * when messages run or a test calls handlePendingProgramChange itself. Audition runs the other way
 * round: loading a patch asks for a note, which processAuditionMidi then writes into the next
 * buffer.
 */
#include <gtest/gtest.h>

#include "ksv/bv_GzipValueTree.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_PatchManager.h"
#include "platform/bv_Platform.h"
#include "support/ParameterTestProcessor.h"
#include "support/PatchFixtures.h"
#include "support/TestFolders.h"

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;

namespace
{
// The path lies under the test's own folders, so a manager finds a file there only if the test has
// written one.
juce::File propsFileIn (const ScopedTestFolders& folders)
{
    return folders.userData().getChildFile ("Brenvo/YEV/Data/props.brenvo");
}

/** Writes a "props" file whose "KSV_Props" holds the given children. */
void writeStoredProps (const juce::File& file, std::vector<juce::ValueTree> children)
{
    // The nesting follows the stored file: "KSV_Props" sits inside "props", after another child,
    // so it has to be found by name and not by position.
    juce::ValueTree ksv (IDs::ksvProps);
    for (auto& c : children)
        ksv.appendChild (c, nullptr);

    juce::ValueTree props (IDs::props);
    props.appendChild (juce::ValueTree ("userSettings"), nullptr);
    props.appendChild (ksv, nullptr);
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (props, file));
}

// Returns from inside the loop at the first event. An empty buffer gives a default message, which
// is neither note-on nor note-off, so the caller's check fails without a crash.
juce::MidiMessage firstEvent (const juce::MidiBuffer& midi)
{
    for (const auto m : midi)
        return m.getMessage();
    return {};
}
} // namespace

//==============================================================================
TEST (BrowserProps, AFreshInstallationHasTheDefaults)
{
    ScopedTestFolders folders;
    ParameterTestProcessor processor;
    brenvo::ksv::PatchManager manager (processor.state(), propsFileIn (folders));

    auto& props = *manager.getProps();
    // Written out as text and not taken from the ID constants, so changing a constant, which would
    // cut the link to files already stored, fails here.
    const juce::StringArray order { "ProgChangeSlots", "AndOrStates", "QsConfimationState", "ProgChangeOverwriteState",
                                    "PatchSortState", "SearchBarState", "LastDirectorySaved", "GlobalDirectoryList" };
    ASSERT_EQ (props.getNumChildren(), order.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (props.getChild (i).getType().toString(), order[i]);

    const auto slots = props.getChildWithName (IDs::progChangeSlots);
    ASSERT_EQ (slots.getNumChildren(), 128);
    // Slot names count from 1 while programs count from 0: program 5 belongs to the child named
    // "Slot6".
    EXPECT_EQ (slots.getChild (0).getType().toString(), "Slot1");
    EXPECT_EQ (slots.getChild (127).getType().toString(), "Slot128");
    for (const auto& slot : slots)
        EXPECT_EQ (slot[IDs::assignedPatch].toString(), "Empty");

    EXPECT_EQ ((int) props.getChildWithName (IDs::patchSortState)[IDs::id], 4);
    EXPECT_EQ ((int) props.getChildWithName (IDs::searchBarState)[IDs::id], 1);
    EXPECT_EQ (props.getChildWithName (IDs::andOrStates)[IDs::typeAndFilterState].toString(), "or");
    EXPECT_EQ (props.getChildWithName (IDs::andOrStates)[IDs::timbreAndFilterState].toString(), "or");
    EXPECT_TRUE ((bool) props.getChildWithName (IDs::qsConfirmationState)[IDs::state]);
    EXPECT_TRUE ((bool) props.getChildWithName (IDs::progChangeOverwriteState)[IDs::state]);

    const auto userFolder = brenvo::platform::userPatchesFolder();
    const auto factoryFolder = brenvo::platform::sharedProductFolder().getChildFile ("Patches");
    EXPECT_EQ (props.getChildWithName (IDs::lastDirectorySaved)[IDs::state].toString(), userFolder.getFullPathName());
    // The factory folder comes before the user folder, and the stored list numbers from 0, which
    // makes the user folder "Dir1".
    EXPECT_EQ (manager.getDirectories(), (juce::Array<juce::File> { factoryFolder, userFolder }));
    EXPECT_EQ (props.getChildWithName (IDs::globalDirectoryList)["Dir1"].toString(), userFolder.getFullPathName());
    EXPECT_TRUE (factoryFolder.isAChildOf (folders.sharedData()));
    EXPECT_EQ (manager.getInitPatchPath(), factoryFolder.getChildFile ("Init.xml").getFullPathName());
}

TEST (BrowserProps, StoredChildrenKeepTheirPlaceAndTheDirectoryListComesBack)
{
    ScopedTestFolders folders;
    const auto file = propsFileIn (folders);

    // The sort state is stored first, though a fresh tree begins with the program-change slots;
    // its place in the file has to win.
    juce::ValueTree sort (IDs::patchSortState);
    sort.setProperty (IDs::id, 2, nullptr);
    juce::ValueTree dirs (IDs::globalDirectoryList);
    dirs.setProperty ("Dir0", "/extra/one", nullptr);
    dirs.setProperty ("Dir1", "/extra/two", nullptr);
    dirs.setProperty ("Dir2", "/extra/three", nullptr);
    writeStoredProps (file, { sort, juce::ValueTree ("Unknown"), dirs });

    ParameterTestProcessor processor;
    brenvo::ksv::PatchManager manager (processor.state(), file);

    auto& props = *manager.getProps();
    EXPECT_EQ (props.getChild (0).getType(), IDs::patchSortState);
    EXPECT_EQ ((int) props.getChild (0)[IDs::id], 2);
    // The unknown child is dropped and the ones the file lacks are added with defaults, so two
    // known children again become eight.
    EXPECT_FALSE (props.getChildWithName ("Unknown").isValid());
    EXPECT_EQ (props.getNumChildren(), 8);
    EXPECT_EQ (manager.getDirectories().size(), 3);
    EXPECT_EQ (manager.getDirectories()[2], juce::File ("/extra/three"));

    // A change to the directory array reaches the properties at once: with the third folder gone,
    // the list has two properties left.
    manager.getDirectories().removeLast();
    EXPECT_EQ (manager.getProps()->getChild (7).getNumProperties(), 2);
}

TEST (BrowserProps, AFileWithoutADirectoryListFallsBackToFactoryAndUserFolders)
{
    ScopedTestFolders folders;
    const auto file = propsFileIn (folders);
    writeStoredProps (file, { juce::ValueTree (IDs::searchBarState) });

    ParameterTestProcessor processor;
    brenvo::ksv::PatchManager manager (processor.state(), file);

    // The file exists but has no list, so the same two folders apply as with no file at all.
    EXPECT_EQ (manager.getDirectories(), (juce::Array<juce::File> { manager.getFactoryDirectory(), manager.getUserDirectory() }));
}

//==============================================================================
/** A base patch manager over a small parameter set, with three user patches
    in the library and two program-change slots assigned. */
class ProgramChanges : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The patches are written before the manager is built, so its library already holds them.
        // The array keeps the order of the names: program 5 gets "Two" and program 0 gets "Three".
        user = brenvo::platform::userPatchesFolder();
        for (const auto* name : { "One", "Two", "Three" })
            files.add (writeFixturePatch (user, name, "User"));

        manager = std::make_unique<brenvo::ksv::PatchManager> (processor.state(), propsFileIn (folders));
        auto slots = manager->getProps()->getChildWithName (IDs::progChangeSlots);
        assign (slots.getChild (5), files[1]);
        assign (slots.getChild (0), files[2]);
    }

    // The tree is passed by value, but it is a handle, so the properties arrive in the manager's
    // own slot.
    static void assign (juce::ValueTree slot, const juce::File& file)
    {
        slot.setProperty (IDs::assignedPatch, file.getFileNameWithoutExtension(), nullptr);
        slot.setProperty (IDs::path, file.getFullPathName(), nullptr);
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // manager goes while the processor and folders it was built on still exist.
    ScopedTestFolders folders;
    ParameterTestProcessor processor;
    juce::File user;
    juce::Array<juce::File> files;
    std::unique_ptr<brenvo::ksv::PatchManager> manager;
};

TEST_F (ProgramChanges, ProgramNSelectsSlotNOnAnyChannel)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::programChange (3, 5), 10);
    const auto before = midi.getNumEvents();

    manager->processProgramChanges (midi);
    // The buffer is read, not filtered: both the note and the program change remain in it.
    EXPECT_EQ (midi.getNumEvents(), before);
    EXPECT_EQ (manager->getCurrentPatchName(), "");

    EXPECT_TRUE (runMessagesUntil ([this] { return manager->getCurrentPatchName() == "Two"; }));
    EXPECT_EQ (manager->getCurrentPatchFile(), files[1]);
}

TEST_F (ProgramChanges, EmptyOrMissingSlotsAndTheCurrentPatchAreIgnored)
{
    manager->selectPatch (files[0].getFullPathName());
    ASSERT_EQ (manager->getCurrentPatchName(), "One");

    // Neither slot was given a path; 127 is also the highest program MIDI has.
    for (int program : { 1, 127 })
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
        manager->processProgramChanges (midi);
        // Called directly in place of running the message loop, so the result is there at once and
        // no wait is needed to show that nothing happened.
        manager->getProgramChanges().handlePendingProgramChange();
        EXPECT_EQ (manager->getCurrentPatchName(), "One") << program;
    }

    // Several changes before the message thread looks collapse into the last.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 5), 0);
    midi.addEvent (juce::MidiMessage::programChange (1, 0), 1);
    manager->processProgramChanges (midi);
    manager->getProgramChanges().handlePendingProgramChange();
    EXPECT_EQ (manager->getCurrentPatchName(), "Three");

    struct Counter : brenvo::ksv::PatchManager::Listener
    {
        void patchAboutToChange (brenvo::ksv::PatchManager*) override { ++loads; }
        int loads = 0;
    } counter;
    manager->addListener (&counter);
    // The same buffer ends with program 0 again, whose patch is already current, so no load may be
    // counted.
    manager->processProgramChanges (midi);
    manager->getProgramChanges().handlePendingProgramChange();
    EXPECT_EQ (counter.loads, 0);
    // The counter is a local object and must be taken off the list before it goes out of scope.
    manager->removeListener (&counter);
}

TEST_F (ProgramChanges, ASlotHoldsAPatchWhenItHasAPathWhateverThePatchIsCalled)
{
    // A patch named "Empty" is a patch like any other; a slot with a name
    // but no file holds nothing.
    const auto empty = writeFixturePatch (user, "Empty", "User");
    manager->refreshLibrary (nullptr);
    auto slots = manager->getProps()->getChildWithName (IDs::progChangeSlots);
    assign (slots.getChild (7), empty);
    slots.getChild (8).setProperty (IDs::assignedPatch, "Two", nullptr);

    // The rows depend on their order. Program 8 has a name but no path, so it leaves the "Empty"
    // loaded by the row before; program 5 then shows that changes still work.
    const struct { int program; juce::String loaded; } cases[] = { { 7, "Empty" }, { 8, "Empty" }, { 5, "Two" } };

    for (const auto& c : cases)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::programChange (1, c.program), 0);
        manager->processProgramChanges (midi);
        manager->getProgramChanges().handlePendingProgramChange();
        EXPECT_EQ (manager->getCurrentPatchName(), c.loaded) << c.program;
    }
}

TEST_F (ProgramChanges, TheLibrarysDefaultPatchIsTheFirstWithAlphaOne)
{
    auto patch = makePatchTree ("First In Order", "User");
    patch.getChildWithName (IDs::metadata).setProperty (IDs::alpha, "1", nullptr);
    const auto file = user.getChildFile ("First In Order.xml");
    writePatchTree (patch, file);
    // The patch was added after the manager was built, so its alpha is unknown to the library
    // until this refresh.
    manager->refreshLibrary (nullptr);

    manager->loadDefaultPatch();
    EXPECT_EQ (manager->getCurrentPatchName(), "First In Order");
    EXPECT_EQ (manager->getCurrentPatchFile(), file);
}

TEST_F (ProgramChanges, AuditionPlaysOnLoadAndReleasesTheNoteItStarted)
{
    auto& audition = manager->getAudition();
    juce::MidiBuffer midi;

    manager->selectPatch (files[0].getFullPathName());
    manager->processAuditionMidi (midi, 64);
    // Audition is off at first, so a load leaves the buffer alone.
    EXPECT_TRUE (midi.isEmpty());

    audition.setActive (true);
    manager->selectPatch (files[1].getFullPathName());
    manager->processAuditionMidi (midi, 64);
    ASSERT_EQ (midi.getNumEvents(), 1);
    EXPECT_TRUE (firstEvent (midi).isNoteOn());
    EXPECT_EQ (firstEvent (midi).getNoteNumber(), 60);
    EXPECT_EQ (firstEvent (midi).getChannel(), 1);
    EXPECT_TRUE (audition.isNoteSounding());

    // The browser picks another note while 60 sounds: the next load ends 60.
    audition.noteNumber = 67;
    // Cleared before each further call, so that the counts below cover new events alone.
    midi.clear();
    manager->selectPatch (files[2].getFullPathName());
    manager->processAuditionMidi (midi, 64);
    ASSERT_EQ (midi.getNumEvents(), 2);
    auto it = midi.begin();
    // The note-off comes before the note-on and names the note that was started, not the one now
    // chosen.
    EXPECT_TRUE ((*it).getMessage().isNoteOff());
    EXPECT_EQ ((*it).getMessage().getNoteNumber(), 60);
    ++it;
    EXPECT_TRUE ((*it).getMessage().isNoteOn());
    EXPECT_EQ ((*it).getMessage().getNoteNumber(), 67);

    // Switching off ends the sounding note at once.
    audition.noteNumber = 40;
    midi.clear();
    audition.setActive (false);
    manager->processAuditionMidi (midi, 64);
    ASSERT_EQ (midi.getNumEvents(), 1);
    EXPECT_TRUE (firstEvent (midi).isNoteOff());
    EXPECT_EQ (firstEvent (midi).getNoteNumber(), 67);
    EXPECT_FALSE (audition.isNoteSounding());
}

TEST (Audition, TheNoteEndsAfterItsLength)
{
    struct ShortAudition : brenvo::ksv::AuditionProcessor
    {
        // Shortens the note to 5 ms, so the test does not wait for the normal length.
        int getNoteLengthMs() const override { return 5; }
    } audition;

    audition.setActive (true);
    audition.startNote();
    EXPECT_TRUE (audition.keyboardState.isNoteOn (1, 60));

    // The end of the note depends on the message loop, so messages have to run until it has come.
    EXPECT_TRUE (runMessagesUntil ([&] { return ! audition.isNoteSounding(); }));
    EXPECT_FALSE (audition.keyboardState.isNoteOn (1, 60));
}
