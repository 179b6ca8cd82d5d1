/*
 * Tests the settings dialogue: what its rows show and store, its layout and title, and how it
 * opens the manual. One processor serves the whole suite, and its settings go back to their
 * defaults before each test. The rows take their values from the settings tree when the dialogue
 * is built, so a test prepares the tree and the wrapper type first and builds the dialogue
 * afterwards. Tests that click put the dialogue in a window through WindowedContent and need a
 * display; the others work on a bare component.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "gui/bv_PluginSettingsDialogue.h"
#include "platform/bv_Platform.h"
#include "processor/StateIDs.h"
#include "support/AlertDriver.h"
#include "support/StandaloneFixtures.h"
#include "support/TestFolders.h"
#include "support/PopupChooser.h"
#include "support/ProcessorFixture.h"
#include "support/SettingsRows.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowedContent.h"

namespace
{
using yev::test::productSettingsRows;
using brenvo::gui::PluginSettingsComponent;
using brenvo::gui::PluginSettingsDialogue;
using yev::test::WindowedContent;

using yev::test::ScopedWrapperType;

/** Counts the writes of one property and, at each, what a row showed. */
struct WriteRecorder : juce::ValueTree::Listener
{
    // Listeners belong to one ValueTree object, not to the data it shares with others. The
    // recorder therefore registers on its own copy, which lives exactly as long as it does, and
    // the destructor deregisters from that same copy.
    WriteRecorder (juce::ValueTree& t, juce::Identifier k) : tree (t), key (std::move (k)) { tree.addListener (this); }
    ~WriteRecorder() override { tree.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property != key)
            return;
        ++writes;
        // Runs inside the setProperty() call that made the change, so this is what the row showed
        // at the moment of writing, before anything after the write could move it.
        if (row != nullptr)
            rowIndexDuringWrite = row->getCurrentIndex();
    }

    juce::ValueTree tree;
    juce::Identifier key;
    PluginSettingsComponent::DropdownOption* row = nullptr;
    // -100 cannot be mistaken for a real reading, since a combo box with nothing selected reports
    // -1.
    int writes = 0, rowIndexDuringWrite = -100;
};

class SettingsDialogue : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { harness = std::make_unique<yev::test::ProcessorHarness> (false); }
    // The pointer is static, so without this the processor would live on until the program's
    // static objects are destroyed.
    static void TearDownTestSuite() { harness.reset(); }

    void SetUp() override { proc().getUserSettings().setDefaults(); }

    static PluginProcessor& proc() { return harness->processor(); }

    static std::shared_ptr<juce::ValueTree> sharedSettings()
    {
        // Copies the handle, not the settings: what a dialogue writes through this pointer shows
        // up in the processor's own tree, where the tests read it.
        return std::make_shared<juce::ValueTree> (proc().getUserSettings().getTree());
    }

    static std::unique_ptr<PluginSettingsDialogue> makeDialogue (bool standalone = false)
    {
        auto dialogue = std::make_unique<PluginSettingsDialogue> (sharedSettings(), productSettingsRows(), &proc(),
                                                                  standalone);
        // The size triggers the layout; before it, the children have no useful bounds.
        dialogue->setSize (600, 700);
        return dialogue;
    }

    static inline std::unique_ptr<yev::test::ProcessorHarness> harness;
};

TEST_F (SettingsDialogue, NewUserSeesTheDefaultsWithCaptionsAndColons)
{
    auto dialogue = makeDialogue();
    auto& rows = dialogue->getBody().getRows();
    // Asserted, as the loop below asks for rows 0 to 3.
    ASSERT_EQ (rows.getNumRows(), 4);

    const struct
    {
        const char* label;
        const char* shown;
    } expected[] = {
        { "Patch browser font scale:", "110%" },
        { "Tooltip timeout length (seconds):", "3" },
        { "MPE mode:", "Disabled" },
        { "Light Mode:", "Disabled" },
    };

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (expected[i].label);
        EXPECT_EQ (rows.getRow (i).getLabel().getText(), expected[i].label);
        EXPECT_EQ (rows.getRow (i).getText(), expected[i].shown);
        EXPECT_TRUE (rows.getRow (i).getLabel().isAttachedOnLeft());
        EXPECT_EQ (rows.getRow (i).getLabel().getAttachedComponent(), &rows.getRow (i));
    }
}

TEST_F (SettingsDialogue, MissingOrImpossibleValuesShowFirstEntryOrNothingWithoutWriting)
{
    auto& tree = proc().getUserSettings().getTree();
    tree.removeProperty (StateIDs::timeoutLength, nullptr);
    // Two kinds of bad value: a property that is missing, which shows the first entry, and an
    // index past the end of the list, which leaves the row empty with selected ID 0, JUCE's ID for
    // no selection.
    tree.setProperty (StateIDs::ksvFontSize, 9, nullptr);

    // Attached after the edits above, so the count covers only what building the dialogue writes.
    WriteRecorder recorder (tree, StateIDs::timeoutLength);
    auto dialogue = makeDialogue();
    auto& rows = dialogue->getBody().getRows();

    EXPECT_EQ (rows.getRow (1).getText(), "1");
    EXPECT_EQ (rows.getRow (0).getSelectedId(), 0);
    EXPECT_EQ (rows.getRow (0).getText(), "");
    EXPECT_FALSE (tree.hasProperty (StateIDs::timeoutLength));
    EXPECT_EQ (recorder.writes, 0);
}

TEST_F (SettingsDialogue, ChoosingAnEntryStoresItsIndexBeforeTheRowMoves)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // In each case the stored index differs from the one before, so a row that had already moved
    // when the write happened would be noticed. Row 0, for example, goes from index 1 to index 5
    // for 150%, and the recorder must still see 1.
    const struct
    {
        int row;
        const char* key;
        const char* choice;
        int stored;
        int before;
    } cases[] = {
        { 2, "mpe", "Enabled", 1, 0 },
        { 0, "ksvFontSize", "150%", 5, 1 },
        { 3, "LightMode", "Enabled", 1, 0 },
        { 1, "TimeoutLength", "1", 0, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        // The previous case has changed a setting, and open rows do not follow the tree. The
        // defaults therefore have to be back before the next window is built.
        proc().getUserSettings().setDefaults();
        auto& tree = proc().getUserSettings().getTree();

        WindowedContent<PluginSettingsDialogue> window (sharedSettings(), productSettingsRows(), &proc(), false);
        window.content->setSize (600, 700);
        ASSERT_TRUE (window.isReady());

        auto& row = window.content->getBody().getRows().getRow (c.row);
        WriteRecorder recorder (tree, c.key);
        recorder.row = &row;

        ASSERT_TRUE (yev::test::chooseFromComboBox (*window.host, row, c.choice));

        const auto stored = tree.getProperty (c.key);
        // The index is stored as an int, not as the entry's text.
        EXPECT_TRUE (stored.isInt());
        EXPECT_EQ ((int) stored, c.stored);
        EXPECT_EQ (recorder.writes, 1);
        EXPECT_EQ (recorder.rowIndexDuringWrite, c.before);
        EXPECT_EQ (row.getCurrentIndex(), c.stored);
    }

    proc().getUserSettings().setDefaults();
}

TEST_F (SettingsDialogue, RowsDoNotFollowChangesMadeElsewhere)
{
    // Built before the change on purpose: the row read its value during construction and keeps
    // showing it, even though the tree now holds 1.
    auto dialogue = makeDialogue();
    proc().getUserSettings().setProperty (StateIDs::lightMode, 1);
    EXPECT_EQ (dialogue->getBody().getRows().getRow (3).getText(), "Disabled");
}

TEST_F (SettingsDialogue, LayoutOfA600By700Dialogue)
{
    auto dialogue = makeDialogue();

    // A margin of 24 leaves 552 of the 600 across. Title and manual button both end at x = 576,
    // the button directly under the title's 30 pixels. The body starts 10 below the logo area, at
    // 24 + 100 + 10 = 134, and its height is 700 - 134 - 24 = 542.
    EXPECT_EQ (dialogue->getLogoArea(), juce::Rectangle<float> (24.0f, 24.0f, 110.4f, 100.0f));
    EXPECT_EQ (dialogue->getTitle().getBounds(), juce::Rectangle<int> (218, 24, 358, 30));
    EXPECT_EQ (dialogue->getManualButton().getBounds(), juce::Rectangle<int> (487, 54, 89, 28));
    EXPECT_EQ (dialogue->getBody().getBounds(), juce::Rectangle<int> (24, 134, 552, 542));
    EXPECT_EQ (dialogue->getTitle().getJustificationType(), juce::Justification::topRight);

    // Rows: boxes at half the width, 45 % wide, 24 high with 12 between.
    auto& rows = dialogue->getBody().getRows();
    // Bounds are relative to the rows' parent, not to the dialogue: x is 552 / 2 = 276, the width
    // is 45 % of 552, 248.4 cut to 248, and each row starts 24 + 12 = 36 below the last.
    for (int i = 0; i < rows.getNumRows(); ++i)
        EXPECT_EQ (rows.getRow (i).getBounds(), juce::Rectangle<int> (276, i * 36, 248, 24)) << "row " << i;
}

TEST_F (SettingsDialogue, TitleNamesTheClientFormat)
{
    const struct
    {
        juce::AudioProcessor::WrapperType type;
        const char* title;
    } cases[] = {
        { juce::AudioProcessor::wrapperType_VST3, "YEV (VST3) - v1.1.0" },
        { juce::AudioProcessor::wrapperType_Standalone, "YEV (Standalone) - v1.1.0" },
        { juce::AudioProcessor::wrapperType_AAX, "YEV (AAX) - v1.1.0" },
        { juce::AudioProcessor::wrapperType_LV2, "YEV () - v1.1.0" },
    };

    for (const auto& c : cases)
    {
        // Has to be in place before the dialogue is built, which is when the title is composed.
        // LV2 has no name of its own here, so its brackets stay empty.
        ScopedWrapperType wrapper (c.type);
        auto dialogue = makeDialogue();
        EXPECT_EQ (dialogue->getTitle().getText(), c.title);
    }
}

TEST_F (SettingsDialogue, ManualOpensTheUserManualThroughTheLauncher)
{
    YEV_REQUIRE_TEST_DISPLAY();

    WindowedContent<PluginSettingsDialogue> window (sharedSettings(), productSettingsRows(), &proc(), false);
    window.content->setSize (600, 700);
    ASSERT_TRUE (window.isReady());

    juce::StringArray opened;
    // Replaces the real launcher, so the click only records the address and no browser starts.
    window.content->setUrlLauncher ([&] (const juce::URL& url) { opened.add (url.toString (false)); });
    window.host->click (window.content->getManualButton());

    ASSERT_EQ (opened.size(), 1);
    EXPECT_TRUE (opened[0].endsWith ("/user-manuals/YEV"));

    // The default host is the installed copy in the shared data folder.
    const auto url = PluginSettingsDialogue::getManualUrl();
    ASSERT_TRUE (url.isLocalFile());
    EXPECT_EQ (url.getLocalFile(),
               brenvo::platform::sharedProductFolder().getChildFile ("user-manuals").getChildFile ("YEV"));
    EXPECT_EQ (opened[0], url.toString (false));
}

/** Children of this process that have ended and were never collected. */
int finishedChildrenLeft()
{
    // Kept as text, because the parent's ID is compared with a field of the stat line.
    const juce::String self ((int) getpid());
    int count = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // "pid (name) state ppid ...": the fields after the name.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        // The name may itself hold spaces or brackets, so the split starts after the last closing
        // bracket: "412 (a) b) Z 77" leaves "Z 77", state first and parent second. A process that
        // vanishes during the scan gives an empty text, too few fields, and is passed over.
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", {});

        if (fields.size() > 1 && fields[0] == "Z" && fields[1] == self)
            ++count;
    }

    return count;
}

TEST_F (SettingsDialogue, ManualSaysSoWhenNoBrowserTakesItAndCollectsTheOpener)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // A PATH of one folder, holding at most a stand-in for the desktop's opener.
    const struct
    {
        const char* name;
        // The third script writes its first argument to a file named after its own path, which is
        // how the test learns which address was handed over. It uses nothing but shell built-ins,
        // since PATH holds no other programs.
        const char* opener; // the script's body, or nullptr for no opener at all
        bool opens;
    } cases[] = {
        { "no browser at all", nullptr, false },
        { "an opener that finds no browser", "exit 3", false },
        { "an opener that takes the address", "printf '%s' \"$1\" > \"$0.address\"", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::TemporaryFile folder;
        const auto bin = folder.getFile();
        ASSERT_TRUE (bin.createDirectory());
        const auto opener = bin.getChildFile ("xdg-open");

        if (c.opener != nullptr)
        {
            // The line ending is given because JUCE's default is CR LF, and with a CR at the end
            // of the first line the system would look for an interpreter that does not exist.
            ASSERT_TRUE (opener.replaceWithText (juce::String ("#!/bin/sh\n") + c.opener + "\n", false, false, "\n"));
            ASSERT_TRUE (opener.setExecutePermission (true));
        }

        // With this folder as the whole PATH, an xdg-open installed on the machine cannot be
        // found, so the outcome depends on the case alone.
        yev::test::ScopedEnvironmentVariable path ("PATH", bin.getFullPathName().toRawUTF8());
        // Earlier tests may have left ended children behind, so the checks below compare with this
        // count instead of 0.
        const auto leftBefore = finishedChildrenLeft();

        WindowedContent<PluginSettingsDialogue> window (sharedSettings(), productSettingsRows(), &proc(), false);
        window.content->setSize (600, 700);
        ASSERT_TRUE (window.isReady());
        yev::test::AlertDriver alerts (*window.content, window.host.get());

        window.host->click (window.content->getManualButton());
        const auto address = PluginSettingsDialogue::getManualUrl().toString (false);

        if (c.opens)
        {
            const auto taken = bin.getChildFile ("xdg-open.address");
            // The shell makes the file before printf fills it: wait for its text.
            ASSERT_TRUE (yev::test::runMessagesUntil ([&] { return taken.getSize() > 0; }, 5000));
            EXPECT_EQ (taken.loadFileAsString(), PluginSettingsDialogue::getManualUrl().toString (true));
            // The opener has ended: it is collected, and nothing is said.
            EXPECT_TRUE (yev::test::runMessagesUntil ([&] { return finishedChildrenLeft() <= leftBefore; }, 5000));
            // The condition is never true, so this simply runs messages for 600 ms, giving an
            // alert that comes late the time to appear before the check that there is none.
            yev::test::runMessagesUntil ([] { return false; }, 600);
            EXPECT_EQ (alerts.getNumOpen(), 0);
        }
        else
        {
            ASSERT_TRUE (yev::test::runMessagesUntil ([&] { return alerts.getNumOpen() == 1; }, 5000));
            EXPECT_EQ (alerts.getTitles(), juce::StringArray ("ERROR"));
            EXPECT_EQ (alerts.getMessages(), juce::StringArray (PluginSettingsDialogue::manualNotOpenedMessage + address));
            EXPECT_EQ (alerts.getButtonTexts(), juce::StringArray ("Close"));
            // Checked without waiting: by the time the alert is open, the opener's process must
            // already have been collected.
            EXPECT_LE (finishedChildrenLeft(), leftBefore) << "the opener's shell is collected";

            ASSERT_TRUE (alerts.press ("Close"));
            EXPECT_EQ (alerts.getNumOpen(), 0);
        }
    }
}

TEST_F (SettingsDialogue, PlugInProcessorHasNoSectionAndNoScrollView)
{
    YEV_REQUIRE_TEST_DISPLAY();
    // A standalone window exists in the same process while the processor reports VST3. The
    // dialogue must go by the processor's own type, so no audio and MIDI section appears, and the
    // body sits directly in the dialogue instead of in a scroll view.
    yev::test::TestStandaloneWindow standalone (nullptr, yev::test::fakeDevicesAndProbe ({ "Fake A" }));

    ScopedWrapperType wrapper (juce::AudioProcessor::wrapperType_VST3);
    auto dialogue = makeDialogue (proc().isStandalone());

    EXPECT_EQ (dialogue->getBody().getAudioMidiSection(), nullptr);
    EXPECT_EQ (dialogue->getViewport(), nullptr);
    EXPECT_EQ (dialogue->getBody().getParentComponent(), dialogue.get());
    EXPECT_EQ (dialogue->getBody().getRows().getBounds(), dialogue->getBody().getLocalBounds());
    EXPECT_EQ (dialogue->getTitle().getText(), "YEV (VST3) - v1.1.0");
}

TEST_F (SettingsDialogue, SnapshotShowsSurfaceFrameAndRows)
{
    auto dialogue = makeDialogue();
    const auto snapshot = yev::test::takeSnapshot (*dialogue);
    snapshot.save (yev::test::currentSuiteName(), "settings", "dark");

    EXPECT_FALSE (snapshot.isBlank());
    // x = 1 lies on the left edge, halfway down, where the frame runs. The second point, y = 690,
    // is below the body, which ends at 134 + 542 = 676, so no row can cover the surface there.
    EXPECT_TRUE (yev::test::hasColourAt (snapshot, { 1, 350 }, juce::Colour (0xFFFE5000), 8));
    EXPECT_TRUE (yev::test::hasColourAt (snapshot, { 300, 690 }, juce::Colour (0xFF1F201F), 8));
    // The logo is drawn in its area.
    EXPECT_GT (snapshot.getImage().isValid() ? snapshot.countDistinctColours() : 0, 8);
    // The area has 11000 pixels. If all of them were still the surface colour, nothing would have
    // been drawn there.
    EXPECT_LT (snapshot.countColour ({ 24, 24, 110, 100 }, juce::Colour (0xFF1F201F), 4), 110 * 100);
}
} // namespace
