/*
 * Builds the plug-in settings dialogue over fake audio devices and checks its audio and MIDI
 * section: layout arithmetic, rebuilding on a change of device type, and the two-way tie between
 * the channel box and the settings tree. The tests share one processor, whose settings are reset
 * before each of them. A FakeDevices has to exist before the dialogue is made, because without a
 * registered standalone holder the dialogue has no audio section at all. Tests that choose from a
 * combo box put the dialogue in a host window; the others lay it out without one.
 */
#include <gtest/gtest.h>

#include "gui/bv_PluginSettingsDialogue.h"
#include "processor/StateIDs.h"
#include "support/StandaloneFixtures.h"
#include "support/PopupChooser.h"
#include "support/ProcessorFixture.h"
#include "support/SettingsRows.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowedContent.h"

namespace
{
using yev::test::productSettingsRows;
using brenvo::gui::AudioDeviceSelectorComponent;
using brenvo::gui::PluginSettingsComponent;
using brenvo::gui::PluginSettingsDialogue;
using yev::test::WindowedContent;

/** The standalone window on the desktop, its holder's device manager over
    fake device types and opened on the first. */
struct FakeDevices
{
    // The fake devices offer 44100 and 48000 Hz. A non-zero reportedRate makes a device claim that
    // rate as its current one, even one it does not offer; left at 0, the rate box shows 44100 Hz.
    explicit FakeDevices (juce::StringArray typeNames, double reportedRate = 0.0)
        : standalone (nullptr, yev::test::fakeDevicesAndProbe (typeNames, { { 44100.0, 48000.0 }, reportedRate, {}, 0 }))
    {
    }

    // Declared before manager, which is a reference initialised from this window and valid just as
    // long as it lives.
    yev::test::TestStandaloneWindow standalone;
    juce::AudioDeviceManager& manager { standalone.manager() };
};

/** Counts the writes of one property. */
struct WriteCounter : juce::ValueTree::Listener
{
    // Listens on the member rather than on the parameter: ValueTree listeners belong to one
    // ValueTree object, while changes to the shared data reach the listeners of all objects that
    // refer to it. The destructor can then deregister from the same object.
    WriteCounter (juce::ValueTree& t, juce::Identifier k) : tree (t), key (std::move (k)) { tree.addListener (this); }
    ~WriteCounter() override { tree.removeListener (this); }
    // The tree argument is ignored, so a property of this name changed in a child tree would count
    // as well.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& p) override { writes += p == key ? 1 : 0; }

    juce::ValueTree tree;
    juce::Identifier key;
    int writes = 0;
};

class AudioMidiSection : public ::testing::Test
{
protected:
    // One processor serves the whole suite, so whatever a test changes on it is still there for
    // the next one.
    static void SetUpTestSuite() { harness = std::make_unique<yev::test::ProcessorHarness> (true); }
    static void TearDownTestSuite() { harness.reset(); }

    // Undoes what earlier tests did to the shared settings, such as setting or removing the active
    // MIDI channel.
    void SetUp() override { proc().getUserSettings().setDefaults(); }

    static PluginProcessor& proc() { return harness->processor(); }
    static juce::ValueTree& tree() { return proc().getUserSettings().getTree(); }

    // The new ValueTree object refers to the same underlying data as tree(), so what the dialogue
    // writes is visible to the test and the other way round.
    static std::shared_ptr<juce::ValueTree> sharedSettings() { return std::make_shared<juce::ValueTree> (tree()); }

    // Makes the dialogue at the size the layout figures assume: 600 wide less 24 on either side
    // gives the body its 552. It has an audio section only while a FakeDevices is alive.
    static std::unique_ptr<PluginSettingsDialogue> makeDialogue()
    {
        auto dialogue = std::make_unique<PluginSettingsDialogue> (sharedSettings(), productSettingsRows(), &proc(),
                                                                  proc().isStandalone());
        dialogue->setSize (600, 700);
        return dialogue;
    }

    // Needs a dialogue that has an audio section; the pointer is dereferenced unchecked.
    static AudioDeviceSelectorComponent& selectorOf (PluginSettingsDialogue& dialogue)
    {
        return dialogue.getBody().getAudioMidiSection()->getDeviceSelector();
    }

    // Released in TearDownTestSuite, so the processor is gone before static objects are destroyed
    // at exit.
    static inline std::unique_ptr<yev::test::ProcessorHarness> harness;
};

TEST_F (AudioMidiSection, StandaloneDialogueStacksSectionAboveRowsInAScrollView)
{
    YEV_REQUIRE_TEST_DISPLAY();
    FakeDevices devices ({ "Fake A" });
    auto dialogue = makeDialogue();

    auto* section = dialogue->getBody().getAudioMidiSection();
    ASSERT_NE (section, nullptr);
    auto* viewport = dialogue->getViewport();
    ASSERT_NE (viewport, nullptr);
    EXPECT_EQ (viewport->getName(), "viewport");
    // A margin of 24 remains left, right and below: 600 - 2 * 24 = 552 and 134 + 542 = 700 - 24.
    EXPECT_EQ (viewport->getBounds(), juce::Rectangle<int> (24, 134, 552, 542));
    EXPECT_TRUE (viewport->isVerticalScrollBarShown());
    EXPECT_FALSE (viewport->isHorizontalScrollBarShown());
    EXPECT_EQ (viewport->getViewedComponent(), &dialogue->getBody());

    // No feedback row for an instrument without inputs.
    EXPECT_FALSE (section->getMuteButton().isShowing());
    // The button is not merely hidden but was not added, and the two heights below show that no
    // space is kept for it.
    EXPECT_EQ (section->getMuteButton().getParentComponent(), nullptr);
    EXPECT_EQ (section->getHeight(), section->getDeviceSelector().getHeight());
    EXPECT_EQ (section->getRecommendedHeight(), section->getDeviceSelector().getHeight());

    auto& body = dialogue->getBody();
    EXPECT_EQ (body.getWidth(), 552);
    EXPECT_EQ (body.getRows().getY(), section->getBottom() + 24);
    EXPECT_EQ (body.getHeight(), 36 * 4 + section->getHeight() + 12);

    // A section that changes its height takes the rows and the scrolled body along.
    const auto before = section->getHeight();
    // Removing the box takes away its own height of 24; the gap of 6 above it and the 24 below
    // stay.
    section->getDeviceSelector().removeChannelBox();
    EXPECT_EQ (section->getHeight(), before - 24);
    EXPECT_EQ (body.getRows().getY(), section->getBottom() + 24);
    EXPECT_EQ (body.getHeight(), 36 * 4 + section->getHeight() + 12);
}

TEST_F (AudioMidiSection, OneDeviceTypeHasNoTypeBoxAndThePanelAt15)
{
    YEV_REQUIRE_TEST_DISPLAY();
    FakeDevices devices ({ "Fake A" });
    auto dialogue = makeDialogue();
    auto& selector = selectorOf (*dialogue);

    EXPECT_EQ (selector.getDeviceTypeBox(), nullptr);
    ASSERT_NE (selector.getSettingsPanel(), nullptr);
    EXPECT_EQ (selector.getSettingsPanel()->getY(), 15);

    // The panel's control column starts at half the width.
    auto* output = selector.getSettingsPanel()->getOutputDeviceBox();
    ASSERT_NE (output, nullptr);
    // With a selector 552 wide the column starts at 276.
    EXPECT_EQ (output->getX(), juce::roundToInt (0.5f * (float) selector.getWidth()));
    EXPECT_EQ (output->getText(), "Fake A Device");
    ASSERT_NE (selector.getSettingsPanel()->getSampleRateBox(), nullptr);
    EXPECT_EQ (selector.getSettingsPanel()->getSampleRateBox()->getText(), "44100 Hz");
    ASSERT_NE (selector.getSettingsPanel()->getOutputChannelList(), nullptr);
    EXPECT_EQ (selector.getSettingsPanel()->getOutputChannelList()->getItems(), juce::StringArray ("Out 1 + Out 2"));
}

TEST_F (AudioMidiSection, AnotherDeviceTypeRebuildsThePanel)
{
    YEV_REQUIRE_TEST_DISPLAY();

    FakeDevices devices ({ "Fake A", "Fake B" });
    WindowedContent<PluginSettingsDialogue> window (sharedSettings(), productSettingsRows(), &proc(), true);
    // The same size as in makeDialogue(), so that the figures based on a width of 552 hold here
    // too.
    window.content->setSize (600, 700);
    ASSERT_TRUE (window.isReady());

    auto& selector = selectorOf (*window.content);
    auto* typeBox = selector.getDeviceTypeBox();
    ASSERT_NE (typeBox, nullptr);
    ASSERT_EQ (typeBox->getNumItems(), 2);
    EXPECT_EQ (typeBox->getText(), "Fake A");
    EXPECT_EQ (typeBox->getBounds(), juce::Rectangle<int> (juce::roundToInt (0.5f * 552.0f), 15,
                                                           juce::roundToInt (0.45f * 552.0f), 24));
    ASSERT_NE (selector.getSettingsPanel(), nullptr);
    // The type box pushes the panel down from 15 to 57: the top margin, the box's height of 24 and
    // a gap of 18.
    EXPECT_EQ (selector.getSettingsPanel()->getY(), 15 + 24 + 18);

    // A SafePointer turns null when its component is deleted. Comparing raw addresses would not
    // prove a rebuild, since a new panel may be allocated where the old one was.
    const juce::Component::SafePointer<juce::Component> firstPanel (selector.getSettingsPanel());
    ASSERT_TRUE (yev::test::chooseFromComboBox (*window.host, *typeBox, "Fake B"));

    EXPECT_EQ (devices.manager.getCurrentAudioDeviceType(), "Fake B");
    EXPECT_EQ (firstPanel.getComponent(), nullptr);
    ASSERT_NE (selector.getSettingsPanel(), nullptr);
    // The panel is fetched anew on each poll, so the lambda holds no pointer to a panel that a
    // further rebuild would delete.
    EXPECT_TRUE (yev::test::runMessagesUntil (
        [&] { return selector.getSettingsPanel()->getOutputDeviceBox()->getText() == "Fake B Device"; }, 2000));
}

TEST_F (AudioMidiSection, DeviceTypeChangedBehindTheDialogueShowsWithinASecond)
{
    YEV_REQUIRE_TEST_DISPLAY();
    FakeDevices devices ({ "Fake A", "Fake B" });
    auto dialogue = makeDialogue();
    auto& selector = selectorOf (*dialogue);

    // Goes straight to the manager, past the type box, so the dialogue has to notice the change by
    // itself.
    devices.manager.setCurrentAudioDeviceType ("Fake B", true);

    EXPECT_TRUE (yev::test::runMessagesUntil (
        [&] {
            auto* panel = selector.getSettingsPanel();
            // The panel may be absent while it is being replaced, hence the null check before its
            // device box is read.
            return selector.getDeviceTypeBox()->getText() == "Fake B" && panel != nullptr
                   && panel->getOutputDeviceBox()->getText() == "Fake B Device";
        },
        1500));
}

TEST_F (AudioMidiSection, ChannelBoxSitsUnderTheMidiInputs)
{
    YEV_REQUIRE_TEST_DISPLAY();
    FakeDevices devices ({ "Fake A" });
    auto dialogue = makeDialogue();
    auto& selector = selectorOf (*dialogue);

    auto* list = selector.getMidiInputsList();
    auto box = selector.getChannelBox();
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (box->getParentComponent(), &selector);

    EXPECT_GE (list->getHeight(), 46);
    EXPECT_EQ (box->getY(), list->getBottom() + 24 / 4);
    EXPECT_EQ (box->getX(), juce::roundToInt (0.5f * (float) selector.getWidth()));
    EXPECT_EQ (box->getWidth(), juce::roundToInt (0.45f * (float) selector.getWidth()));
    EXPECT_EQ (box->getHeight(), 24);
    // Below the list come 6 of gap, 24 of box and 24 of margin, 54 in all; without the box it is
    // 30.
    EXPECT_EQ (selector.getHeight(), box->getBottom() + 24);

    ASSERT_NE (selector.getChannelLabel(), nullptr);
    EXPECT_EQ (selector.getChannelLabel()->getText(), "Active MIDI channel");
    EXPECT_EQ (selector.getMidiInputsLabel()->getText(), "Active MIDI inputs:");

    juce::StringArray items;
    for (int i = 0; i < box->getNumItems(); ++i)
        items.add (box->getItemText (i));
    EXPECT_EQ (items, juce::StringArray ({ "ALL", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13",
                                           "14", "15", "16" }));

    // Without the ALSA sequencer the list says there is nothing to choose.
    if (juce::MidiInput::getAvailableDevices().isEmpty())
    {
        const auto snapshot = yev::test::takeSnapshot (*list);
        EXPECT_FALSE (snapshot.isBlank()) << "the empty list shows its message";
    }
}

TEST_F (AudioMidiSection, ChannelBoxFollowsAndWritesActiveMidiChannel)
{
    YEV_REQUIRE_TEST_DISPLAY();

    FakeDevices devices ({ "Fake A" });
    // Set before the dialogue is built, so that the box has to pick up an existing value.
    tree().setProperty (StateIDs::activeMidiChannel, 10, nullptr);

    WindowedContent<PluginSettingsDialogue> window (sharedSettings(), productSettingsRows(), &proc(), true);
    window.content->setSize (600, 700);
    ASSERT_TRUE (window.isReady());
    yev::test::flushMessages(); // the box is set with an asynchronous notification

    auto box = selectorOf (*window.content).getChannelBox();
    EXPECT_EQ (box->getText(), "10");

    // Attached after the flush, so that nothing done while the box is initialised counts as a
    // write.
    WriteCounter counter (tree(), StateIDs::activeMidiChannel);
    auto* viewport = window.content->getViewport();
    viewport->setViewPosition (0, box->getY() - 50); // scrolled into view, as a user would
    ASSERT_TRUE (yev::test::chooseFromComboBox (*window.host, *box, "ALL"));
    // "ALL" is stored as 0, the numbered items as their channel number.
    EXPECT_EQ ((int) tree().getProperty (StateIDs::activeMidiChannel), 0);
    EXPECT_EQ (counter.writes, 1);

    // A change made elsewhere moves the box and is not written back.
    tree().setProperty (StateIDs::activeMidiChannel, 5, nullptr);
    yev::test::flushMessages();
    EXPECT_EQ (box->getText(), "5");
    // One write from the choice above and one from the line that set 5; a third would mean that
    // the box had answered with a change of its own.
    EXPECT_EQ (counter.writes, 2);
    EXPECT_EQ ((int) tree().getProperty (StateIDs::activeMidiChannel), 5);
}

TEST_F (AudioMidiSection, NoPropertyMeansNoChannelBoxAndNoLabel)
{
    YEV_REQUIRE_TEST_DISPLAY();
    FakeDevices devices ({ "Fake A" });
    tree().removeProperty (StateIDs::activeMidiChannel, nullptr);
    auto dialogue = makeDialogue();
    auto& selector = selectorOf (*dialogue);

    // The selector still hands out a box object without the property, so its missing parent is
    // what shows that it was left out. The body's own getter returns null instead.
    EXPECT_EQ (selector.getChannelBox()->getParentComponent(), nullptr);
    EXPECT_EQ (selector.getChannelLabel(), nullptr);
    EXPECT_EQ (dialogue->getBody().getChannelBox(), nullptr);
    EXPECT_EQ (selector.getHeight(), selector.getMidiInputsList()->getBottom() + 6 + 24);
    // Building the dialogue must not bring the property back with a default value.
    EXPECT_FALSE (tree().hasProperty (StateIDs::activeMidiChannel));
}

TEST_F (AudioMidiSection, CurrentRateMissingFromTheDeviceShowsNoSelection)
{
    YEV_REQUIRE_TEST_DISPLAY();
    const struct
    {
        double reported;
        const char* shown;
    } cases[] = { { 22050.0, "" }, { 48000.0, "48000 Hz" } };

    for (const auto& c : cases)
    {
        // Made before the dialogue and so destroyed after it; both are new for each case.
        FakeDevices devices ({ "Fake A" }, c.reported);
        auto dialogue = makeDialogue();
        auto* rates = selectorOf (*dialogue).getSettingsPanel()->getSampleRateBox();
        ASSERT_NE (rates, nullptr);
        EXPECT_EQ (rates->getNumItems(), 2);
        EXPECT_EQ (rates->getText(), c.shown);
        // Item ids are the rates themselves, and 0 is the combo box's id for no selection.
        EXPECT_EQ (rates->getSelectedId(), juce::String (c.shown).isEmpty() ? 0 : 48000);
    }
}

TEST_F (AudioMidiSection, NoHolderOrNoStandaloneMeansOnlyTheRows)
{
    YEV_REQUIRE_TEST_DISPLAY();
    {
        // The processor alone is not enough: no standalone window exists here, so there is no
        // device manager to show.
        auto dialogue = makeDialogue(); // no holder registered
        EXPECT_EQ (dialogue->getBody().getAudioMidiSection(), nullptr);
        EXPECT_EQ (dialogue->getViewport(), nullptr);
    }
    {
        // The opposite case: a holder is registered, but the dialogue is told that it is not
        // standalone.
        FakeDevices devices ({ "Fake A" });
        PluginSettingsDialogue dialogue (sharedSettings(), productSettingsRows(), &proc(), false);
        EXPECT_EQ (dialogue.getBody().getAudioMidiSection(), nullptr);
    }
}

TEST_F (AudioMidiSection, SnapshotOfTheStandaloneDialogue)
{
    YEV_REQUIRE_TEST_DISPLAY();
    FakeDevices devices ({ "Fake A", "Fake B" });
    auto dialogue = makeDialogue();
    const auto snapshot = yev::test::takeSnapshot (*dialogue);
    snapshot.save (yev::test::currentSuiteName(), "settings_standalone", "dark");

    EXPECT_FALSE (snapshot.isBlank());
    // The section's separating line under the selector.
    auto& selector = selectorOf (*dialogue);
    // 134 is the top of the viewport inside the dialogue. The sum holds because the body is not
    // scrolled and the selector sits at its top.
    const auto lineY = 134 + selector.getBottom() - 1; // the line's upper half, inside the section
    EXPECT_TRUE (yev::test::hasColourAt (snapshot, { 300, lineY }, juce::Colour (0xFF828382), 24));
}
} // namespace
