/*
 * Tests the standalone program from three sides: its window, its application object and its
 * settings file. The window tests build a real window over fake devices and a probe or product
 * processor, then compare bounds, stored settings and device state with worked-out values. The
 * application tests replace the quit action with a counter and pump the message loop by hand,
 * because a quit can arrive later than its request. The settings file tests write good, damaged
 * and oversized files to disk and check what is read, kept or moved aside. Scoped helpers are
 * declared ahead of the objects that rely on them, since locals are destroyed in reverse order.
 */
#include <csignal>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "gui/bv_PluginSettingsDialogue.h"
#include "platform/bv_Platform.h"
#include "processor/PluginProcessor.h"
#include "processor/StateIDs.h"
#include "standalone/bv_PluginStandalone.h"
#include "standalone/bv_SettingsFileCheck.h"
#include "support/FileSizeLimit.h"
#include "support/ProcessorFixture.h"
#include "support/SettingsRows.h"
#include "support/StandaloneFixtures.h"
#include "support/Waiting.h"
#include "support/TestFolders.h"
#include "support/WindowHost.h"
#include "utilities/bv_SafeXml.h"

namespace
{
using brenvo::StandaloneFilterWindow;
using brenvo::StandalonePluginHolder;
using yev::test::ProbeProcessor;
using yev::test::TestStandaloneWindow;

// Dereferences the primary display without a check, and JUCE returns null when there is none, so
// callers put the display requirement first.
juce::Rectangle<int> primaryUserArea()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
}

// The limits share the 2:1 shape of the fixed ratio (100 x 50 up to 450 x 225), so the largest
// size can be reached exactly in both directions. A size passed in should have that shape too, as
// 400 x 200 does.
void makeEditorResizable (StandaloneFilterWindow& window, int width, int height)
{
    auto* editor = window.getMainContent().getEditor();
    editor->setResizable (true, false);
    editor->setResizeLimits (100, 50, 450, 225);
    editor->getConstrainer()->setFixedAspectRatio (2.0);
    editor->setSize (width, height);
}

// Expected positions are built from the real user area, so the test does not depend on the
// screen's resolution or on where panels sit.
TEST (StandaloneWindow, PlacementKeepsTheWindowInsideTheUserAreaOfItsDisplay)
{
    YEV_REQUIRE_TEST_DISPLAY();

    const auto area = primaryUserArea();
    const int w = 400, h = 300;
    const auto centred = juce::Rectangle<int> (area.getCentreX() - w / 2, area.getCentreY() - h / 2, w, h);

    // A coordinate of -100 stands for "not saved", and one such coordinate is enough to centre the
    // window on both axes. Otherwise the window is pushed back by the smallest move: with a width
    // of 400, an x of right - 100 becomes right - 400. A window larger than the area keeps its
    // size and is aligned to the top left corner, so its title bar stays reachable.
    const struct
    {
        const char* what;
        int x, y, width, height;
        juce::Rectangle<int> expected;
    } cases[] = {
        { "nothing saved", -100, -100, w, h, centred },
        { "only y saved", -100, 200, w, h, centred },
        { "only x saved", 200, -100, w, h, centred },
        { "inside", area.getX() + 100, area.getY() + 120, w, h, { area.getX() + 100, area.getY() + 120, w, h } },
        { "partly off to the right and bottom", area.getRight() - 100, area.getBottom() - 50, w, h,
          { area.getRight() - w, area.getBottom() - h, w, h } },
        { "partly off to the left and top", area.getX() - 150, area.getY() - 20, w, h,
          { area.getX(), area.getY(), w, h } },
        { "wholly off-screen", area.getRight() + 5000, area.getBottom() + 5000, w, h,
          { area.getRight() - w, area.getBottom() - h, w, h } },
        { "larger than the area", area.getX() + 10, area.getY() + 10, area.getWidth() + 200, area.getHeight() + 100,
          { area.getX(), area.getY(), area.getWidth() + 200, area.getHeight() + 100 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StandaloneFilterWindow::placeWindow (c.x, c.y, c.width, c.height), c.expected) << c.what;

    // Odd sizes halve as integers.
    EXPECT_EQ (StandaloneFilterWindow::placeWindow (-100, -100, 401, 301).getPosition(),
               juce::Point<int> (area.getCentreX() - 200, area.getCentreY() - 150));
}

// Covers both sources of the opening position: without settings the window is centred using its
// own final size, and with a saved windowX and windowY it opens exactly there.
TEST (StandaloneWindow, OpensWhereItWasOrCentredAndIsSizedToTheEditor)
{
    YEV_REQUIRE_TEST_DISPLAY();

    {
        TestStandaloneWindow standalone (nullptr, yev::test::fakeDevicesAndProbe ({ "Fake A" }));
        auto& window = standalone.window();
        const auto area = primaryUserArea();
        EXPECT_EQ (window.getPosition(),
                   juce::Point<int> (area.getCentreX() - window.getWidth() / 2,
                                     area.getCentreY() - window.getHeight() / 2));
    }
    {
        // The set is declared before the window that receives its address, so it outlives that
        // window.
        juce::PropertySet settings;
        settings.setValue ("windowX", 100);
        settings.setValue ("windowY", 120);
        TestStandaloneWindow standalone (&settings, yev::test::fakeDevicesAndProbe ({ "Fake A" }));
        auto& window = standalone.window();
        EXPECT_EQ (window.getPosition(), juce::Point<int> (100, 120));

        // The content is the editor, and the notification band takes no room.
        auto& content = window.getMainContent();
        auto* editor = content.getEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (content.getLocalBounds(), editor->getBounds());
        EXPECT_FALSE (content.isShowingNotification());
        EXPECT_FALSE (content.getNotificationArea().isVisible());
        EXPECT_EQ (content.computeBorder(), window.getContentComponentBorder());
        EXPECT_EQ (window.getHeight(), window.getContentComponentBorder().getTopAndBottom() + editor->getHeight());

        // The window follows the editor (extend and collapse change its height).
        const auto before = window.getHeight();
        // Only the editor is resized here. The window has to pick up the 100 extra pixels by
        // itself, and the content has to keep matching the editor's bounds.
        editor->setSize (editor->getWidth(), editor->getHeight() + 100);
        EXPECT_EQ (window.getHeight(), before + 100);
        EXPECT_EQ (content.getLocalBounds(), editor->getBounds());
    }
}

// Runs the window with the product's processor and editor, and checks after each change of layout,
// setting or width that editor, content and window still agree. The steps build on each other, so
// their order matters.
TEST (StandaloneWindow, FollowsTheProductEditorsLayoutAndSize)
{
    YEV_REQUIRE_TEST_DISPLAY();

    yev::test::ScopedTestFolders folders;
    auto replacements = yev::test::fakeDevicesAndProbe ({ "Fake A" });
    // Only the processor factory is exchanged; the fake devices from the helper stay in place.
    replacements.createProcessor = [] { return std::make_unique<PluginProcessor>(); };
    TestStandaloneWindow standalone (nullptr, std::move (replacements));

    auto& window = standalone.window();
    auto& content = window.getMainContent();
    auto* editor = dynamic_cast<PluginEditor*> (content.getEditor());
    ASSERT_NE (editor, nullptr);
    auto& processor = dynamic_cast<PluginProcessor&> (*standalone.holder().processor);
    auto& user = processor.getUserSettings().getTree();
    auto& instance = processor.getInstanceSettings().getTree();

    EXPECT_TRUE (window.isResizable());
    // Read once and reused for each later comparison, which also means that the frame has to keep
    // its thickness while the window changes size.
    const auto border = window.getContentComponentBorder();

    // The window is the editor plus the window's own frame, nothing more.
    const auto expectWindowIsTheEditor = [&] (const juce::String& what) {
        EXPECT_EQ (content.getLocalBounds(), editor->getBounds()) << what;
        EXPECT_EQ (window.getWidth(), border.getLeftAndRight() + editor->getWidth()) << what;
        EXPECT_EQ (window.getHeight(), border.getTopAndBottom() + editor->getHeight()) << what;
    };

    // Defaults: half scale, extended.
    EXPECT_EQ (editor->getWidth(), 1300);
    // The extended layout is 1928 high at a design width of 2600, so half scale gives 1300 x 964.
    EXPECT_EQ (editor->getHeight(), 964);
    expectWindowIsTheEditor ("at the start");

    // Each step changes one setting; the editor keeps its width and takes
    // the height of the layout the setting leads to.
    const struct
    {
        // Chooses the tree that holds the property: true for the user settings, false for the
        // instance settings.
        bool userTree;
        const juce::Identifier& property;
        bool value;
        // Height of the expected layout at the design width of 2600, before scaling: 1204
        // collapsed, 1928 extended. Showing the mod matrix while isExtended is off also leads to
        // 1928, and hiding it again returns to 1204.
        int designHeight;
    } steps[] = {
        { true, StateIDs::isExtended, false, 1204 },
        { false, StateIDs::isModMatrixVisible, true, 1928 },
        { false, StateIDs::isModMatrixVisible, false, 1204 },
        { true, StateIDs::isExtended, true, 1928 },
        { true, StateIDs::isExtended, false, 1204 },
    };

    for (const auto& step : steps)
    {
        const auto what = step.property.toString() + " " + (step.value ? "on" : "off");
        (step.userTree ? user : instance).setProperty (step.property, step.value, nullptr);
        EXPECT_EQ (editor->getWidth(), 1300) << what;
        // Multiplying before dividing keeps the integer arithmetic exact: 1300 * 1204 / 2600 is
        // 602 and 1300 * 1928 / 2600 is 964. Dividing first would give 0.
        EXPECT_EQ (editor->getHeight(), 1300 * step.designHeight / 2600) << what;
        expectWindowIsTheEditor (what);
    }

    // The user makes the window wider (as a window manager does): the editor
    // fills it at its own proportions, the window follows its height, and
    // the stored scale is the new editor width / 2600.
    user.setProperty (StateIDs::isExtended, true, nullptr);
    // The old height is passed on purpose. It no longer fits the narrower editor, so the window
    // must correct it from the editor's proportions: 1100 * 1928 / 2600 is 815.69, which rounds to
    // 816.
    window.setSize (border.getLeftAndRight() + 1100, window.getHeight());
    EXPECT_EQ (editor->getWidth(), 1100);
    EXPECT_EQ (editor->getHeight(), juce::roundToInt (1100.0 * 1928.0 / 2600.0));
    expectWindowIsTheEditor ("after a resize");
    // The expected quotient is computed in float and widened afterwards, as the stored value has
    // float precision. Dividing in double would give a slightly different number and fail the
    // comparison.
    EXPECT_DOUBLE_EQ ((double) user.getProperty (StateIDs::scaleFactor), (double) (1100.0f / 2600.0f));

    // Collapsed at the new width: 1204/1928 of the extended height.
    user.setProperty (StateIDs::isExtended, false, nullptr);
    EXPECT_EQ (editor->getWidth(), 1100);
    // The collapsed height is cut off, not rounded: 1100 / 2600 * 1204 is about 509.38 and becomes
    // 509. The extended height above is compared with a rounded value, so the two expressions are
    // not interchangeable.
    EXPECT_EQ (editor->getHeight(), (int) (1100.0f / 2600.0f * 1204.0f));
    expectWindowIsTheEditor ("collapsed after a resize");
}

TEST (StandaloneWindow, ResizableExactlyWhenTheEditorIsAndWithoutACornerResizer)
{
    YEV_REQUIRE_TEST_DISPLAY();

    TestStandaloneWindow standalone (nullptr, yev::test::fakeDevicesAndProbe ({ "Fake A" }));
    auto* editor = standalone.window().getMainContent().getEditor();
    ASSERT_NE (editor, nullptr);
    // Compared with the editor's own flag instead of a fixed value, so the check holds whichever
    // way the probe's editor is set up.
    EXPECT_EQ (standalone.window().isResizable(), editor->isResizable());
    EXPECT_FALSE (standalone.window().isUsingNativeTitleBar());
    EXPECT_EQ (standalone.window().getName(), "YEV");
    // JUCE returns a null pointer for a title bar button the window was not given, so these three
    // lines pin down the set of buttons: minimise and close, but no maximise.
    EXPECT_NE (standalone.window().getMinimiseButton(), nullptr);
    EXPECT_NE (standalone.window().getCloseButton(), nullptr);
    EXPECT_EQ (standalone.window().getMaximiseButton(), nullptr);
}

// Calls the window's constrainer directly with the arguments a drag would produce, so no mouse or
// window manager takes part. The limits belong to the editor while the constrainer works on window
// bounds, so the frame has to be added and taken off again.
TEST (StandaloneWindow, ConstrainerKeepsTheOppositeEdgeAndTheEditorsAspectRatio)
{
    YEV_REQUIRE_TEST_DISPLAY();

    TestStandaloneWindow standalone (nullptr, yev::test::fakeDevicesAndProbe ({ "Fake A" }));
    auto& window = standalone.window();
    makeEditorResizable (window, 400, 200);

    const auto border = window.getMainContent().computeBorder();
    // The window bounds that surround a 400 x 200 editor, used as the state before each drag.
    const auto previous = border.addedTo (juce::Rectangle<int> (300, 200, 400, 200));
    // Far larger than any requested bounds, so that the screen limits cannot shrink or move a
    // result and hide what the editor's limits do.
    const juce::Rectangle<int> limits (0, 0, 10000, 10000);

    // Each case moves one edge outwards and sets the matching flag. A width of 400 + 100 exceeds
    // 450, and a height of 200 + 60 exceeds 225, so both kinds of drag run into the maximum.
    const struct
    {
        const char* what;
        juce::Rectangle<int> requested;
        bool top, left, bottom, right;
    } cases[] = {
        { "left edge dragged out", previous.withLeft (previous.getX() - 100), false, true, false, false },
        { "top edge dragged up", previous.withTop (previous.getY() - 60), true, false, false, false },
        { "right edge dragged out", previous.withRight (previous.getRight() + 100), false, false, false, true },
        { "bottom edge dragged down", previous.withBottom (previous.getBottom() + 60), false, false, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto bounds = c.requested;
        // Corrects bounds in place. The flags tell the constrainer which edge is moving, and so
        // which one must stay where it was in previous.
        window.getConstrainer()->checkBounds (bounds, previous, limits, c.top, c.left, c.bottom, c.right);

        // The edge opposite the dragged one stays.
        const auto kept = c.left ? bounds.getRight() == previous.getRight()
                          : c.right ? bounds.getX() == previous.getX()
                          : c.top ? bounds.getBottom() == previous.getBottom()
                                  : bounds.getY() == previous.getY();
        EXPECT_TRUE (kept) << bounds.toString() << " after " << previous.toString();

        // Every drag asks for more than the editor's largest size, 450 x 225:
        // the window stops there, still at the editor's shape.
        const auto editorArea = border.subtractedFrom (bounds);
        // After a vertical drag the width was never asked for: it follows from the ratio, 225 * 2
        // = 450. After a horizontal drag the height follows in the same way.
        EXPECT_EQ (editorArea.getWidth(), 450);
        EXPECT_EQ (editorArea.getHeight(), 225);
    }
}

// Saving happens in two stages. Pressing the close button stores the processor state and asks to
// quit while the window still exists; the position and device setup are checked only after
// close().
TEST (StandaloneWindow, ClosingSavesStateThenTheWindowWritesItsPlaceAndTheDeviceSetup)
{
    YEV_REQUIRE_TEST_DISPLAY();

    juce::PropertySet settings;
    TestStandaloneWindow standalone (&settings, yev::test::fakeDevicesAndProbe ({ "Fake A" }));
    auto* processor = standalone.window().getAudioProcessor();
    ASSERT_NE (processor->getActiveEditor(), nullptr);

    standalone.window().closeButtonPressed();
    EXPECT_EQ (standalone.quitRequests, 1);
    // The state is stored as base64 text around JUCE's binary form of XML, so it is unpacked in
    // two steps before its root tag can be checked.
    ASSERT_TRUE (settings.containsKey ("filterState"));
    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (settings.getValue ("filterState")));
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("state"));

    // A device the user chose is written back (one picked by default is not:
    // the next start picks the default again).
    auto chosen = standalone.manager().getAudioDeviceSetup();
    chosen.bufferSize = 256;
    // The second argument marks the setup as the user's own choice, without which JUCE has no
    // explicit setup to write. An empty string returned means success.
    ASSERT_TRUE (standalone.manager().setAudioDeviceSetup (chosen, true).isEmpty());

    // Taken before close(), because afterwards there is no window left to ask.
    const auto place = standalone.window().getScreenPosition();
    standalone.close();

    EXPECT_EQ (settings.getIntValue ("windowX", -1), place.x);
    EXPECT_EQ (settings.getIntValue ("windowY", -1), place.y);
    auto setup = settings.getXmlValue ("audioSetup");
    ASSERT_NE (setup, nullptr);
    EXPECT_EQ (setup->getStringAttribute ("deviceType"), "Fake A");
    EXPECT_EQ (setup->getIntAttribute ("audioDeviceBufferSize"), 256);
    EXPECT_TRUE (settings.containsKey ("shouldMuteInput"));
}

// An editor refers to its processor, so it has to be deleted first. The probe's callback records
// whether the processor still had an active editor at the moment it ran.
TEST (StandaloneWindow, EditorIsGoneBeforeTheHolderDeletesTheProcessor)
{
    YEV_REQUIRE_TEST_DISPLAY();

    ProbeProcessor* probe = nullptr;
    // Starts as true so that the test also fails if the callback never runs.
    bool editorStillThere = true;

    auto replacements = yev::test::fakeDevicesAndProbe ({ "Fake A" });
    replacements.createProcessor = [&probe, &editorStillThere] {
        // The callback reads probe through a reference. The pointer is filled in only after
        // construction, so the callback must not run from the constructor.
        auto made = std::make_unique<ProbeProcessor> (false, [&probe, &editorStillThere] {
            editorStillThere = probe->getActiveEditor() != nullptr;
        });
        probe = made.get();
        return made;
    };

    TestStandaloneWindow standalone (nullptr, std::move (replacements));
    // Makes sure there was an editor to begin with; otherwise its absence after close() would
    // prove nothing.
    ASSERT_NE (probe->getActiveEditor(), nullptr);
    // The processor is deleted in here, so probe is not touched afterwards and only the local flag
    // is read.
    standalone.close();
    EXPECT_FALSE (editorStillThere);
}

TEST (StandaloneWindow, SettingsDialogueEmbedsThisHoldersDeviceSection)
{
    YEV_REQUIRE_TEST_DISPLAY();

    TestStandaloneWindow standalone (nullptr, yev::test::fakeDevicesAndProbe ({ "Fake A", "Fake B" }));
    juce::ValueTree userSettings ("userSettings");
    userSettings.setProperty ("activeMidiChannel", 0, nullptr);

    // A copied ValueTree refers to the same data as the original. The dialogue is declared after
    // the window, so it is destroyed first, while the device manager it shows still exists.
    brenvo::gui::PluginSettingsDialogue dialogue (std::make_shared<juce::ValueTree> (userSettings),
                                                  yev::test::productSettingsRows(),
                                                  standalone.window().getAudioProcessor(), true);
    dialogue.setSize (600, 700);

    EXPECT_EQ (dialogue.getTitle().getText(), "YEV (Standalone) - v1.1.0");
    auto* section = dialogue.getBody().getAudioMidiSection();
    ASSERT_NE (section, nullptr);
    auto* typeBox = section->getDeviceSelector().getDeviceTypeBox();
    ASSERT_NE (typeBox, nullptr);
    EXPECT_EQ (typeBox->getText(), standalone.manager().getCurrentAudioDeviceType());

    // What the section changes is this holder's device manager.
    standalone.manager().setCurrentAudioDeviceType ("Fake B", true);
    // The device manager announces changes through the message queue, so the box cannot show the
    // new type until messages have run. Two seconds is the upper bound; the wait ends as soon as
    // the text matches.
    EXPECT_TRUE (yev::test::runMessagesUntil ([&] { return typeBox->getText() == "Fake B"; }, 2000));
}

// Each round builds the folders, processor, window and click host afresh, so nothing held by those
// objects can carry over and make a later launch pass.
TEST (StandaloneWindow, TheSettingsButtonOpensTheDialogueInEveryLaunch)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // Several launches in a row, each in a new home, with the display's window
    // manager mapping the dialogue and moving the focus to it.
    for (int launch = 1; launch <= 4; ++launch)
    {
        SCOPED_TRACE ("launch " + juce::String (launch));
        yev::test::ScopedTestFolders folders;
        auto replacements = yev::test::fakeDevicesAndProbe ({ "Fake A" });
        replacements.createProcessor = [] { return std::make_unique<PluginProcessor>(); };
        TestStandaloneWindow standalone (nullptr, std::move (replacements));
        auto& window = standalone.window();
        window.setVisible (true); // as the application shows it
        ASSERT_TRUE (yev::test::runMessagesUntil ([&] { return window.isShowing(); }, 5000));

        auto* editor = dynamic_cast<PluginEditor*> (window.getMainContent().getEditor());
        ASSERT_NE (editor, nullptr);
        auto& frame = editor->getPanel().getFrame();
        auto& gear = frame.getHeader().getSettingsButton();

        // The clicks reach the standalone window through its own peer.
        juce::Component anchor;
        anchor.setSize (8, 8);
        yev::test::WindowHost host (anchor, yev::test::WindowHost::Frame::none, { 0, 0 });
        host.click (gear);

        // A SafePointer turns null when its component is deleted, so the checks below notice a
        // dialogue that vanished while messages were running, where a plain pointer would dangle.
        juce::Component::SafePointer<juce::DialogWindow> dialogue (frame.getSettingsWindow());
        ASSERT_NE (dialogue, nullptr);

        // Mapped by the window manager, and still there once it has settled.
        ASSERT_TRUE (yev::test::runMessagesUntil ([&] { return dialogue != nullptr && dialogue->isShowing(); }, 3000));
        // Keeps messages running after the dialogue first shows, so that a late focus or mapping
        // event that would close it still falls inside the test.
        yev::test::flushMessages (600);
        ASSERT_NE (dialogue, nullptr);
        EXPECT_TRUE (dialogue->isVisible());
        EXPECT_EQ (frame.getSettingsWindow(), dialogue.getComponent());

        // The next click closes it.
        host.click (gear);
        // Reads the dialogue through the same pointer after the second click, so closing is
        // expected to hide the window and leave the object alive.
        EXPECT_FALSE (dialogue->isVisible());
        standalone.close();
    }
}

TEST (StandaloneWindow, WithoutAnyDeviceEverythingButSoundWorks)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // A type without devices, then the platform's own types where the machine
    // has none (no sound card, and no JACK server under this name).
    const juce::String server = "yev-no-server-" + juce::String (juce::Random::getSystemRandom().nextInt64());
    yev::test::ScopedEnvironmentVariable jackServer ("JACK_DEFAULT_SERVER", server.toRawUTF8());
    yev::test::ScopedEnvironmentVariable noAutostart ("JACK_NO_START_SERVER", "1");

    for (const bool platformTypes : { false, true })
    {
        SCOPED_TRACE (platformTypes ? "ALSA and JACK" : "a type with no devices");
        ProbeProcessor* probe = nullptr;

        StandalonePluginHolder::Replacements replacements;
        replacements.createProcessor = [&probe] {
            auto made = std::make_unique<ProbeProcessor>();
            probe = made.get();
            return made;
        };
        // With platformTypes set, the list of device types stays empty, and that case runs with
        // the platform's own types.
        if (! platformTypes)
            replacements.deviceTypes.push_back (
                std::make_unique<yev::test::FakeAudioDeviceType> ("Empty", yev::test::FakeAudioDevice::Setup {}, false));

        TestStandaloneWindow standalone (nullptr, std::move (replacements));
        // A machine with a sound device cannot show the behaviour under test, so that round ends
        // early without failing.
        if (platformTypes && standalone.manager().getCurrentAudioDevice() != nullptr)
        {
            std::cout << "this machine has an audio device; the platform case is left out\n";
            continue;
        }

        EXPECT_EQ (standalone.manager().getCurrentAudioDevice(), nullptr);
        yev::test::flushMessages (200);
        // The probe collects the blocks it is given. After 200 ms of messages there must be none,
        // since no device exists to drive the audio callback.
        EXPECT_TRUE (probe->blocks.empty());

        // The settings dialogue still shows the device section.
        juce::ValueTree userSettings ("userSettings");
        brenvo::gui::PluginSettingsDialogue dialogue (std::make_shared<juce::ValueTree> (userSettings),
                                                      yev::test::productSettingsRows(), probe, true);
        dialogue.setSize (600, 700);
        EXPECT_NE (dialogue.getBody().getAudioMidiSection(), nullptr);

        // An editor of the processor works: a click moves its parameter.
        std::unique_ptr<juce::AudioProcessorEditor> editor (probe->createEditor());
        editor->setSize (400, 120);
        juce::Slider* slider = nullptr;
        // Walks the component tree depth first and keeps the first slider it meets. The lambda is
        // held in a std::function because it calls itself through its own name.
        std::function<void (juce::Component&)> find = [&] (juce::Component& c) {
            if (auto* s = dynamic_cast<juce::Slider*> (&c); s != nullptr && slider == nullptr)
                slider = s;
            for (auto* child : c.getChildren())
                find (*child);
        };
        find (*editor);
        ASSERT_NE (slider, nullptr);

        const auto before = probe->gain->get();
        {
            // The inner scope removes the host before the editor it shows is deleted.
            yev::test::WindowHost host (*editor);
            ASSERT_TRUE (host.isReady());
            // Clicks near the left end, at a tenth of the width and half the height. The test
            // needs that spot to stand for a value other than the current gain.
            host.click (*slider, { (float) slider->getWidth() * 0.1f, (float) slider->getHeight() * 0.5f });
        }
        EXPECT_NE (probe->gain->get(), before);
        // JUCE expects a processor to be told before one of its editors is deleted. The unique_ptr
        // deletes this one at the end of the round, when the processor is still alive, because the
        // window that owns it was declared earlier.
        probe->editorBeingDeleted (editor.get());
    }
}

//==============================================================================
/** The application object without its message loop: the quit action is
    counted instead of ending the program. */
struct QuitRig
{
    // The action captures this, so a rig must stay where it was built. Member initialisers run
    // before this body, so app already exists.
    QuitRig() { app->quitAction = [this] { ++quits; }; }

    // Declared before app, so it is set up before the application is constructed and released
    // after the application is gone.
    yev::test::ScopedWrapperType wrapper { juce::PluginHostType::jucePlugInClientCurrentWrapperType };
    // Held by pointer so that a test can destroy the application early while the rest of the rig
    // lives on.
    std::unique_ptr<brenvo::PluginStandalone> app = std::make_unique<brenvo::PluginStandalone>();
    int quits = 0;
};

/** A component shown modally, recording the result it was dismissed with. */
struct ModalProbe
{
    ModalProbe()
    {
        component.setSize (10, 10);
        component.enterModalState (false, juce::ModalCallbackFunction::create ([this] (int r) { result = r; }));
    }

    juce::Component component;
    // -1 means "not dismissed yet" and differs from the 0 that a cancelled modal component
    // reports.
    int result = -1;
};

TEST (StandaloneApplication, NameVersionAndTheSettingsFileInTheUserProductFolder)
{
    QuitRig rig;
    EXPECT_EQ (rig.app->getApplicationName(), "YEV");
    EXPECT_EQ (rig.app->getApplicationVersion(), "1.1.0");
    EXPECT_TRUE (rig.app->moreThanOneInstanceAllowed());
    EXPECT_EQ (juce::PluginHostType::getPluginLoadedAs(), juce::AudioProcessor::wrapperType_Standalone);

    // The options are checked apart from the running application, then its actual file is compared
    // with the same path, so the two cannot drift apart.
    const auto options = brenvo::PluginStandalone::makeSettingsOptions();
    EXPECT_EQ (options.getDefaultFile(), brenvo::platform::userProductFolder().getChildFile ("YEV.settings"));
    // JUCE saves a changed value by a timer after this delay, here three seconds, unless a save is
    // requested earlier.
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ (rig.app->getApplicationProperties().getUserSettings()->getFile(),
               brenvo::platform::userProductFolder().getChildFile ("YEV.settings"));
}

// A request made while something is modal does not quit. It cancels the modal components and
// leaves the actual quit to a later attempt, which gives their callbacks time to run on the
// message loop.
TEST (StandaloneApplication, QuitRequestDismissesModalComponentsAndAsksAgainLater)
{
    QuitRig rig;
    ModalProbe lower, upper;
    ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 2);

    rig.app->systemRequestedQuit();
    EXPECT_EQ (rig.quits, 0);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    EXPECT_TRUE (yev::test::runMessagesUntil ([&] { return rig.quits == 1; }, 2000));
    EXPECT_EQ (lower.result, 0);
    EXPECT_EQ (upper.result, 0);

    // With nothing modal the request quits at once.
    rig.app->systemRequestedQuit();
    // Checked without running messages in between, which shows that this second quit happened
    // inside the call.
    EXPECT_EQ (rig.quits, 2);
}

// Both requests meet a modal component, so each would want to schedule a retry. Only one quit may
// result.
TEST (StandaloneApplication, RequestsWhileOneIsPendingDoNotStack)
{
    QuitRig rig;
    {
        ModalProbe first;
        rig.app->systemRequestedQuit();
    }
    {
        ModalProbe second;
        rig.app->systemRequestedQuit();
    }

    EXPECT_TRUE (yev::test::runMessagesUntil ([&] { return rig.quits > 0; }, 2000));
    // Waits on after the first quit, so that a second retry would have time to arrive and be
    // counted.
    yev::test::flushMessages (400);
    EXPECT_EQ (rig.quits, 1);
}

TEST (StandaloneApplication, PendingRetryNeverReachesAnApplicationThatHasGone)
{
    int quits = 0;
    {
        QuitRig rig;
        // Replaces the rig's own action, so that the count lives outside the rig and can still be
        // read after it has gone.
        rig.app->quitAction = [&quits] { ++quits; };
        ModalProbe open;
        rig.app->systemRequestedQuit();
        // Destroys the application while its retry is outstanding. The messages run afterwards
        // would bring that retry to a deleted object if it were not dropped with its owner.
        rig.app.reset();
    }

    yev::test::flushMessages (400);
    EXPECT_EQ (quits, 0);
}

TEST (StandaloneApplication, TerminationSignalBecomesAQuitRequest)
{
    struct sigaction previousTerm {}, previousInt {};
    // A null new action only reads the current one. Both handlers are remembered so that the test
    // process gets its own behaviour back at the end.
    sigaction (SIGTERM, nullptr, &previousTerm);
    sigaction (SIGINT, nullptr, &previousInt);

    for (const int signal : { SIGTERM, SIGINT })
    {
        QuitRig rig;
        // Must come before the raise: with the default action in place the signal would end the
        // test program itself.
        rig.app->installQuitSignalHandlers();
        ::raise (signal);
        EXPECT_TRUE (yev::test::runMessagesUntil ([&] { return rig.quits == 1; }, 2000)) << "signal " << signal;
    }

    sigaction (SIGTERM, &previousTerm, nullptr);
    sigaction (SIGINT, &previousInt, nullptr);
}

// Sends a real signal to a fully initialised application and captures the stored state inside the
// quit action. Looking after shutdown could not tell whether the state was written in time.
TEST (StandaloneApplication, AQuitRequestWritesTheProcessorStateBeforeTheProgramQuits)
{
    YEV_REQUIRE_TEST_DISPLAY();

    yev::test::ScopedTestFolders folders;
    yev::test::ScopedDisplayLock displayLock;
    struct sigaction previousTerm {}, previousInt {};
    sigaction (SIGTERM, nullptr, &previousTerm);
    sigaction (SIGINT, nullptr, &previousInt);

    QuitRig rig;
    rig.app->makeReplacements = [] {
        auto replacements = yev::test::fakeDevicesAndProbe ({ "Fake A" });
        replacements.createProcessor = [] { return std::make_unique<PluginProcessor>(); };
        return replacements;
    };

    // What the settings hold at the moment the program quits.
    juce::PropertiesFile* settings = nullptr;
    juce::String stateAtQuit;
    rig.app->quitAction = [&] {
        ++rig.quits;
        stateAtQuit = settings->getValue ("filterState");
    };

    // The handlers are not installed by this test, so initialise() has to do it before the signal
    // is raised. The replacements are set earlier because the window is built from them.
    rig.app->initialise ({});
    settings = rig.app->getApplicationProperties().getUserSettings();
    // Nothing is stored yet, so a state found at quit must have been written because of the
    // request.
    ASSERT_FALSE (settings->containsKey ("filterState"));

    ::raise (SIGTERM);
    EXPECT_TRUE (yev::test::runMessagesUntil ([&] { return rig.quits == 1; }, 2000));

    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (stateAtQuit));
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName (StateIDs::state.toString()));
    // A root tag alone could come from an empty state. The instance settings child shows that the
    // product's own data was saved.
    EXPECT_TRUE (juce::ValueTree::fromXml (*xml).getChildWithName (StateIDs::instanceSettings).isValid());

    rig.app->shutdown();
    sigaction (SIGTERM, &previousTerm, nullptr);
    sigaction (SIGINT, &previousInt, nullptr);
}

//==============================================================================
/** Two writers of one settings file, as two instances of the program are. */
juce::PropertiesFile::Options settingsOptionsIn (const juce::File& folder)
{
    auto options = brenvo::PluginStandalone::makeSettingsOptions();
    // JUCE resolves the folder name with getChildFile, which takes an absolute path as it stands,
    // so the file lands in the test's folder and not in the user's.
    options.folderName = folder.getFullPathName();
    return options;
}

TEST (StandaloneSettingsFile, TwoWritersAndAReaderNeverSeeAHalfWrittenFile)
{
    // createTempFile only picks an unused name, so the directory still has to be created.
    const auto folder = juce::File::createTempFile ("settings");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto options = settingsOptionsIn (folder);
    const auto file = options.getDefaultFile();

    constexpr int saves = 150;
    std::atomic<int> writersDone { 0 };
    std::atomic<int> badReads { 0 }, reads { 0 };

    // The two writers save alternately. Two instances are two processes, each
    // saving from its message thread; inside one process JUCE names its
    // temporary files from one shared, unsynchronised random generator, so two
    // threads saving at the same instant could pick the same temporary file,
    // which two processes never do. The reader runs freely throughout.
    std::mutex saveTurn;

    // Each writer owns a separate PropertiesFile on the same path, so the two share nothing but
    // the file on disk.
    auto writer = [&] (const juce::String& name) {
        juce::PropertiesFile settings (file, options);
        for (int i = 0; i < saves; ++i)
        {
            // One complete set per save: every key carries the writer's name.
            for (const auto* key : { "windowX", "windowY", "shouldMuteInput", "filterState", "audioSetup" })
                settings.setValue (key, name + ":" + juce::String (i) + ":" + juce::String::repeatedString ("x", 200));

            // Held for the save alone; the values are set outside the lock, so the writers still
            // overlap while preparing them.
            const std::lock_guard<std::mutex> turn (saveTurn);
            settings.save();
        }
        ++writersDone;
    };

    std::thread reader ([&] {
        // Ends once both writers have reported, so they must finish for the reader to be joined.
        while (writersDone < 2)
        {
            // Before the first save there is no file at all, which is not a damaged read.
            if (! file.existsAsFile())
                continue;

            ++reads;
            auto xml = juce::parseXML (file);
            if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
            {
                ++badReads;
                continue;
            }

            juce::StringArray writers;
            // The text before the first colon names the writer: "first:12:xxx" gives "first". A
            // list without duplicates therefore holds one entry for an unmixed file and two for a
            // mixed one.
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                writers.addIfNotAlreadyThere (value->getStringAttribute ("val").upToFirstOccurrenceOf (":", false, false));

            // A whole file has exactly the five keys of one save, all from one writer. A file that
            // parses can still fail here if it is incomplete or mixed.
            if (xml->getNumChildElements() != 5 || writers.size() != 1)
                ++badReads;
        }
    });

    std::thread first (writer, "first"), second (writer, "second");
    // The lambdas refer to locals of this test, so all three threads are joined before anything
    // they use goes away.
    first.join();
    second.join();
    reader.join();

    // Without at least one read, a count of zero bad reads would mean nothing.
    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (badReads.load(), 0);
    folder.deleteRecursively();
}

TEST (StandaloneSettingsFile, AFailedSaveLeavesTheOldFileAndACorruptFileReadsAsDefaults)
{
    const auto folder = juce::File::createTempFile ("settings");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto options = settingsOptionsIn (folder);
    const auto file = options.getDefaultFile();

    {
        juce::PropertiesFile settings (file, options);
        settings.setValue ("windowX", 123);
        ASSERT_TRUE (settings.save());
    }
    const auto saved = file.loadFileAsString();

    {
        juce::PropertiesFile settings (file, options);
        // 65,536 characters against a limit of 1024 bytes, so the write is certain to fail part of
        // the way.
        settings.setValue ("filterState", juce::String::repeatedString ("A", 1 << 16));
        yev::test::ScopedFileSizeLimit limit (1024);
        ASSERT_TRUE (limit.isActive());
        EXPECT_FALSE (settings.save());
        EXPECT_EQ (file.loadFileAsString(), saved);
        // A PropertiesFile saves pending changes when it is destroyed. The limit is declared later
        // and lifted first, so without this line that save would succeed and replace the old file.
        settings.setNeedsToBeSaved (false);
    }
    EXPECT_EQ (file.loadFileAsString(), saved);

    // The text breaks off inside a tag, so it does not parse, although a value of 5 can be seen in
    // it. Reading must return the fallback of -100, not that 5.
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"windowX\" val=\"5\""));
    juce::PropertiesFile corrupt (file, options);
    EXPECT_EQ (corrupt.getIntValue ("windowX", -100), -100);
    corrupt.setValue ("windowY", 7);
    ASSERT_TRUE (corrupt.save());
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    // Only windowY is in the new file: nothing from the corrupt text was carried over.
    EXPECT_EQ (xml->getNumChildElements(), 1);

    folder.deleteRecursively();
}
} // namespace

namespace
{
// The size leaves out the terminating zero, so the block holds exactly what should be on disk and
// can be compared with the file's bytes.
juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}
} // namespace

// Each damaged file goes through two starts: the first must move it aside unchanged and offer
// empty settings, the second must find nothing left to do. A file written by JUCE follows, to show
// that good settings are not caught by the same check.
TEST (StandaloneSettingsFile, ADamagedFileIsSetAsideWholeOnceAndTheProgramStartsWithDefaults)
{
    yev::test::ScopedTestFolders folders;
    const auto file = brenvo::PluginStandalone::makeSettingsOptions().getDefaultFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());

    const juce::String header ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n");
    // An array instead of a string, so that no terminating zero follows the last byte. 0xff never
    // occurs in valid UTF-8.
    const juce::uint8 notUtf8[] = { '<', 'P', 'R', 'O', 'P', 'E', 'R', 'T', 'I', 'E', 'S', '>', 'a', 0xff };
    juce::String manyValues ("<PROPERTIES>");
    // Runs up to and including the limit, which makes one value too many.
    for (int i = 0; i <= brenvo::maxSettingsValues; ++i)
        manyValues << "<VALUE name=\"k" << i << "\" val=\"1\"/>";

    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "a processing instruction (hung every start)", bytesOf ("<PROPERTIES><?x?>a</PROPERTIES>") },
        { "a byte that is not UTF-8 (read past its buffer)", juce::MemoryBlock (notUtf8, sizeof (notUtf8)) },
        { "100,000 nested elements (overflowed the stack)", bytesOf ("<PROPERTIES>" + juce::String::repeatedString ("<a>", 100000)) },
        { "a device setup with a processing instruction",
          bytesOf (header + "  <VALUE name=\"audioSetup\" val=\"&lt;DEVICESETUP&gt;&lt;?x?&gt;b&lt;/DEVICESETUP&gt;\"/>\n</PROPERTIES>\n") },
        { "empty", {} },
        { "truncated", bytesOf (header + "  <VALUE name=\"windowX\" val=\"40\"/>\n  <VALUE name=\"windowY\" val=\"5") },
        { "an attribute named twice", bytesOf ("<PROPERTIES><VALUE name=\"windowX\" val=\"40\" val=\"x\"/></PROPERTIES>") },
        { "more values than ever written", bytesOf (manyValues + "</PROPERTIES>") },
    };

    // Collected over all the cases, so that a name used twice or an earlier file lost can be
    // noticed.
    juce::Array<juce::File> setAside;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // An empty block would delete the file instead of emptying it.
        ASSERT_TRUE (c.bytes.isEmpty() ? file.create().wasOk() : file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        {
            QuitRig rig;
            auto* settings = rig.app->getCheckedUserSettings();
            ASSERT_NE (settings, nullptr);
            EXPECT_TRUE (settings->getAllProperties().getAllKeys().isEmpty()) << "defaults only";

            // Kept whole next to the settings file, under a name of its own.
            const auto aside = rig.app->getDamagedSettingsFile();
            EXPECT_EQ (aside.getParentDirectory(), file.getParentDirectory());
            EXPECT_TRUE (aside.getFileName().startsWith ("YEV.settings.damaged")) << aside.getFileName();
            EXPECT_FALSE (setAside.contains (aside)) << "an earlier damaged file was replaced";
            juce::MemoryBlock kept;
            EXPECT_TRUE (aside.loadFileAsData (kept));
            EXPECT_EQ (kept, c.bytes);
            // The file was moved, not copied, which is what leaves the next start with nothing to
            // find.
            EXPECT_FALSE (file.exists());
            setAside.add (aside);
        }

        // Once: the next start finds nothing to set aside.
        QuitRig next;
        // The first rig is gone by now, so this one opens the settings as a new start would.
        ASSERT_NE (next.app->getCheckedUserSettings(), nullptr);
        EXPECT_EQ (next.app->getDamagedSettingsFile(), juce::File());
    }

    for (const auto& aside : setAside)
        EXPECT_TRUE (aside.existsAsFile()) << aside.getFileName();

    // A file the framework wrote is read as before, and nothing is set aside.
    {
        juce::PropertiesFile written (brenvo::PluginStandalone::makeSettingsOptions());
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "Fake A");
        // Stores the element as text inside an attribute, giving XML within XML. The device setup
        // case above damages exactly this inner layer while the outer file stays well formed.
        written.setValue ("audioSetup", &setup);
        written.setValue ("windowX", 40);
        written.setValue ("filterState", juce::String ("AAAA"));
        ASSERT_TRUE (written.save());
    }

    QuitRig rig;
    auto* settings = rig.app->getCheckedUserSettings();
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getIntValue ("windowX"), 40);
    EXPECT_EQ (settings->getValue ("filterState"), "AAAA");
    const auto setup = brenvo::parseXmlSafely (settings->getValue ("audioSetup"));
    ASSERT_NE (setup, nullptr);
    EXPECT_EQ (setup->getStringAttribute ("deviceType"), "Fake A");
    EXPECT_EQ (rig.app->getDamagedSettingsFile(), juce::File());
    // One file for each damaged case and none for the good one.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*.damaged*"), setAside.size());
}

// First uses up the names available for setting a file aside, then starts the program on a damaged
// file. With nowhere to move it, the program must go without settings instead of reading or
// replacing it.
TEST (StandaloneSettingsFile, ADamagedFileThatCannotBeSetAsideIsNeitherReadNorOverwritten)
{
    yev::test::ScopedTestFolders folders;
    const auto file = brenvo::PluginStandalone::makeSettingsOptions().getDefaultFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());

    // Every name the file could be set aside under is taken, each by a file
    // set aside before (as root a read-only folder would not stop a rename),
    // so the rename fails and the file stays where it is.
    juce::Array<juce::File> taken;

    for (;;)
    {
        // Stops the loop if names never run out, so the test fails instead of filling the disk.
        ASSERT_LT (taken.size(), 10000);
        const auto text = "set aside " + juce::String (taken.size());
        // Written anew in each round, because the previous rename took the file away. The number
        // in the text later shows whether any set-aside file was replaced.
        ASSERT_TRUE (file.replaceWithText (text));
        const auto aside = brenvo::setDamagedSettingsFileAside (file);

        // An empty File reports that the rename failed, and the loop ends with the names used up.
        if (aside == juce::File())
            break;

        ASSERT_EQ (aside.loadFileAsString(), text);
        taken.add (aside);
    }

    ASSERT_GT (taken.size(), 0);

    // Damage the framework's reader takes without hanging: a file handed to
    // it shows as settings.
    const auto damaged = bytesOf ("<PROPERTIES><VALUE name=\"windowX\" val=\"40\" val=\"x\"/></PROPERTIES>");
    ASSERT_TRUE (file.replaceWithData (damaged.getData(), damaged.getSize()));

    {
        QuitRig rig;
        EXPECT_EQ (rig.app->getCheckedUserSettings(), nullptr) << "the damaged file was read";
        EXPECT_EQ (rig.app->getDamagedSettingsFile(), juce::File());
        // Asked a second time because a refusal must last: a later call may not fall back to
        // opening the file.
        EXPECT_EQ (rig.app->getCheckedUserSettings(), nullptr) << "the damaged file was read later";
        // Goes through the normal end of the program, where settings could still be written,
        // before the bytes are compared.
        rig.app->shutdown();
    }

    juce::MemoryBlock kept;
    ASSERT_TRUE (file.loadFileAsData (kept));
    EXPECT_EQ (kept, damaged) << "the damaged file was overwritten";

    for (int i = 0; i < taken.size(); ++i)
        EXPECT_EQ (taken[i].loadFileAsString(), "set aside " + juce::String (i)) << taken[i].getFileName();

    // The set-aside files plus the damaged one itself; a leftover temporary file would raise the
    // count.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), taken.size() + 1);
}

TEST (StandaloneSettingsFile, TheNumberOfValuesIsBoundedAtExactlyItsLimit)
{
    yev::test::ScopedTestFolders folders;
    const auto file = folders.root().getChildFile ("YEV.settings");

    // One below, exactly at and one above the limit, so that a comparison off by one shows up on
    // either side.
    for (const auto count : { brenvo::maxSettingsValues - 1, brenvo::maxSettingsValues, brenvo::maxSettingsValues + 1 })
    {
        SCOPED_TRACE (count);
        juce::String text ("<PROPERTIES>");

        for (int i = 0; i < count; ++i)
            text << "<VALUE name=\"k" << i << "\" val=\"1\"/>";

        ASSERT_TRUE (file.replaceWithText (text + "</PROPERTIES>"));
        // Compares two truth values: no problem may be reported exactly when the count is within
        // the limit, which covers acceptance and refusal in one line.
        EXPECT_EQ (brenvo::findSettingsFileProblem (file).isEmpty(), count <= brenvo::maxSettingsValues);
    }
}
