/*
 * Checks the plug-in's footer bar: its layout, texts, MIDI CC learn buttons, layout saving and
 * loading, reference tuning and tempo knob. Each fixture suite keeps one processor alive for all
 * its tests, so SetUp puts the state they share (mappings, undo history, instance settings,
 * tuning, layout folder) back to a known start before each one. A test builds a fresh page on that
 * processor, bare when it calls the footer directly, or inside a window when it needs clicks and
 * drags. It then compares what the footer shows with what the manager, settings tree and tempo
 * handler hold. Results that arrive through the message loop are awaited with runMessagesUntil
 * before they are checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>
#include <thread>

#include "editor/PluginEditor.h"
#include "editor/PluginFooter.h"
#include "editor/YEV_Slider.h"
#include "gui/bv_AlertManager.h"
#include "gui/bv_PluginFooterComponent.h"
#include "midi/bv_MidiCCManager.h"
#include "processor/StateIDs.h"
#include "support/AlertDriver.h"
#include "support/BareProcessor.h"
#include "support/ControlTestProcessor.h"
#include "support/EditorFixture.h"
#include "support/FileSizeLimit.h"
#include "support/PageAreas.h"
#include "support/ProcessorFixture.h"
#include "support/Snapshots.h"
#include "support/TestPlayHead.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;
using brenvo::MidiCCManager;
using brenvo::gui::PluginFooterComponent;
using plugin::components::PluginFooter;

namespace
{
const juce::Colour footerGrey { PluginFooterComponent::backgroundColour };
const juce::Colour iconColour { PluginFooterComponent::iconColour };

/** An editor stand-in: the footer along the bottom of a 1600 x 400 area
    that also holds the alerts, as the editor's panel does. */
struct FooterPage : juce::Component
{
    // The footer first gets only the parameter state; the CC manager and the alerts follow through
    // setMidiCCManager. The resend comes last, so that a footer already in place receives the
    // stored settings. That is how a tuning of 435 set before the page was built reaches the knob.
    explicit FooterPage (PluginProcessor& processor)
        : footer (processor.getParameters().getValueTreeState())
    {
        addAndMakeVisible (footer);
        setSize (1600, 400);
        footer.setBounds (0, 360, 1600, 40);
        footer.setMidiCCManager (&processor.getMidiCCManager(), &alerts);
        // What the editor does once its page is built.
        processor.getInstanceSettings().resendAllProperties();
    }

    // The footer is handed a pointer to this, so it is declared first: members are destroyed in
    // reverse order, and the alerts outlive the footer.
    brenvo::gui::AlertManager alerts { this };
    PluginFooter footer;
};

// The result of the load is dropped, so a file that does not exist gives an empty block rather
// than a failure.
juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

/** One processor (plug-in or standalone) for a whole suite. */
template <bool standalone>
class FooterSuite : public ::testing::Test
{
protected:
    // The harness is a static of the template, so the plug-in suite and the standalone suite each
    // create and release their own.
    static void SetUpTestSuite() { harness = std::make_unique<ProcessorHarness> (standalone); }
    static void TearDownTestSuite() { harness.reset(); }

    // Runs before every test because the processor outlives them. Parameter values and user
    // settings are not reset here, so a test that changes those has to put them back itself.
    void SetUp() override
    {
        auto& manager = processor().getMidiCCManager();
        manager.setLearning (false);
        manager.clearMappings();
        undoManager().clearUndoHistory();
        processor().getInstanceSettings().setDefaults();
        processor().getGlobalTuning().setFrequency (440.0f);
        // Setting the frequency can leave a notification pending. It is used up here, so that a
        // later isNotificationPending() reports only what the test itself caused.
        processor().getGlobalTuning().servicePendingNotification();
        MidiCCManager::getCCLayoutFolder().deleteRecursively();
    }

    void TearDown() override { MidiCCManager::getCCLayoutFolder().deleteRecursively(); }

    static PluginProcessor& processor() { return harness->processor(); }
    static MidiCCManager& manager() { return processor().getMidiCCManager(); }
    // Dereferences the state's undo manager, so it relies on the processor having been built with
    // one.
    static juce::UndoManager& undoManager() { return *processor().getParameters().getValueTreeState().undoManager; }

    // Makes a mapping the way learning does: the target parameter is named first, then the
    // incoming CC number is assigned to it. The two calls cannot be swapped, since learnCC is
    // given no parameter of its own.
    static void map (const juce::String& id, int cc)
    {
        manager().setLearnTarget (id);
        manager().learnCC (cc);
    }

    /** The page on the screen, with a driver that clicks alert buttons. */
    struct Shown
    {
        // The members depend on each other in the order they are declared: the host shows the
        // page, and the driver needs both. Destruction runs the other way, so the page goes last.
        explicit Shown (PluginProcessor& processor)
            : page (processor), host (page), driver (page, &host)
        {
        }

        FooterPage page;
        WindowHost host;
        AlertDriver driver;
        PluginFooter& footer = page.footer;
    };

    // Static so that SetUpTestSuite can fill it and so that lambdas in the tests can use it
    // without a capture.
    static inline std::unique_ptr<ProcessorHarness> harness;
};

using PluginFooterInPlugin = FooterSuite<false>;
using PluginFooterInStandalone = FooterSuite<true>;

// Expects Clear, Load and Save to agree and returns their common state. isVisible() reads a
// component's own flag, not whether it is on a screen, so this also works for a page without a
// window. Only EXPECT can be used here, because ASSERT needs a function that returns void.
bool ccButtonsShow (PluginFooterComponent& footer)
{
    const bool clear = footer.getClearButton().isVisible();
    EXPECT_EQ (footer.getLoadButton().isVisible(), clear);
    EXPECT_EQ (footer.getSaveButton().isVisible(), clear);
    return clear;
}
} // namespace

//==============================================================================
TEST_F (PluginFooterInPlugin, LayoutAtFortyPixelsHigh)
{
    FooterPage page (processor());
    auto& footer = page.footer;

    // One control with its expected bounds at both widths. The rows hold pointers, so the same
    // table serves again after the footer is resized.
    struct Row
    {
        const char* what;
        juce::Component* component;
        juce::Rectangle<int> wide, narrow;
    };

    // The design width, and a width too small for everything: the tempo knob
    // gets what is left, the right part nothing.
    const Row rows[] = {
        { "reference tone", &footer.getReferenceToneButton(), { 20, 5, 40, 30 }, { 20, 5, 40, 30 } },
        { "tuning", &footer.getTuningSlider(), { 60, 2, 80, 36 }, { 60, 2, 80, 36 } },
        { "tempo", &footer.getTempoSlider(), { 200, 2, 80, 36 }, { 200, 2, 50, 36 } },
        { "redo", &footer.getRedoButton(), { 2520, 9, 40, 28 }, { 250, 9, 0, 28 } },
        { "undo", &footer.getUndoButton(), { 2480, 6, 40, 28 }, { 250, 6, 0, 28 } },
        { "CC", &footer.getLearnButton(), { 2400, 0, 80, 40 }, { 250, 0, 0, 40 } },
        { "Clear", &footer.getClearButton(), { 2320, 0, 80, 40 }, { 250, 0, 0, 40 } },
        { "Load", &footer.getLoadButton(), { 2240, 0, 80, 40 }, { 250, 0, 0, 40 } },
        { "Save", &footer.getSaveButton(), { 2160, 0, 80, 40 }, { 250, 0, 0, 40 } },
    };

    // The right part is laid out from the right edge: 2600 less a margin of 40 less a width of 40
    // puts redo at 2520, then undo at 2480, CC at 2400, and so on down to Save at 2160.
    footer.setSize (2600, 40);
    for (const auto& row : rows)
        EXPECT_EQ (row.component->getBounds(), row.wide) << row.what << " at 2600 wide";
    EXPECT_EQ (footer.getMetronomeArea(), juce::Rectangle<float> (160.0f, 8.0f, 40.0f, 24.0f));

    // The left part keeps its positions. The metronome ends at 200, which leaves the tempo knob
    // 250 - 200 = 50 of its 80 pixels, and everything on the right collapses to zero width at x =
    // 250.
    footer.setSize (250, 40);
    for (const auto& row : rows)
        EXPECT_EQ (row.component->getBounds(), row.narrow) << row.what << " at 250 wide";
    EXPECT_EQ (footer.getMetronomeArea(), juce::Rectangle<float> (160.0f, 8.0f, 40.0f, 24.0f));
}

TEST_F (PluginFooterInPlugin, ControlsAndTexts)
{
    FooterPage page (processor());
    auto& footer = page.footer;

    EXPECT_EQ (footer.getTuningSlider().getTooltip(), "Global Tuning (Hz)");
    EXPECT_EQ (footer.getTuningSlider().getMinimum(), 430.0);
    EXPECT_EQ (footer.getTuningSlider().getMaximum(), 450.0);
    EXPECT_EQ (footer.getTuningSlider().getInterval(), 1.0);
    EXPECT_EQ (footer.getTuningSlider().getDoubleClickReturnValue(), 440.0);
    EXPECT_EQ (footer.getTempoSlider().getTooltip(), "Tempo");
    EXPECT_EQ (footer.getTempoSlider().getMinimum(), 30.0);
    EXPECT_EQ (footer.getTempoSlider().getMaximum(), 500.0);
    EXPECT_EQ (footer.getTempoSlider().getDoubleClickReturnValue(), 120.0);
    EXPECT_EQ (footer.getUndoButton().getTooltip(), "Undo");
    EXPECT_EQ (footer.getRedoButton().getTooltip(), "Redo");

    const std::tuple<juce::TextButton*, const char*, const char*> buttons[] = {
        { &footer.getLearnButton(), "CC", "Assign CC" },
        { &footer.getClearButton(), "Clear", "Clear CC" },
        { &footer.getLoadButton(), "Load", "Load CC" },
        { &footer.getSaveButton(), "Save", "Save CC" },
    };
    for (const auto& [button, text, tip] : buttons)
    {
        EXPECT_EQ (button->getButtonText(), text);
        EXPECT_EQ (button->getTooltip(), tip);
    }

    EXPECT_FALSE (footer.getMetronomeIcon().getPath().isEmpty());
    EXPECT_EQ (footer.getMetronomeIcon().getFill().colour, iconColour);
}

TEST (PluginFooterUndo, UndoAndRedoExistOnlyWithAnUndoManager)
{
    ControlTestProcessor withUndo;

    // Declared before the state that refers to it, so that it is destroyed after it.
    BareProcessor bare;
    juce::AudioProcessorValueTreeState withoutUndo (
        bare, nullptr, "state",
        { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Gain", 1 }, "Gain", 0.0f, 1.0f, 0.5f) });

    const std::pair<juce::AudioProcessorValueTreeState*, bool> cases[] = { { &withUndo.state(), true },
                                                                           { &withoutUndo, false } };

    for (const auto& [state, hasButtons] : cases)
    {
        PluginFooterComponent footer (*state, false);
        // The getters return a button in both cases, so the parent is what tells whether the
        // footer added it.
        EXPECT_EQ (footer.getUndoButton().getParentComponent() == &footer, hasButtons);
        EXPECT_EQ (footer.getRedoButton().getParentComponent() == &footer, hasButtons);
        EXPECT_EQ (footer.getTuningSlider().getParentComponent(), &footer);
        EXPECT_EQ (footer.getTempoSlider().getParentComponent(), &footer);
    }
}

//==============================================================================
TEST_F (PluginFooterInPlugin, ClearLoadSaveFollowLearnModeHoweverItIsSwitched)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Shown shown (processor());
    ASSERT_TRUE (shown.host.isReady());
    auto& footer = shown.footer;

    EXPECT_FALSE (ccButtonsShow (footer)) << "hidden until learn mode is on";

    // Two ways into learn mode, one through the footer and one behind its back. The second shows
    // that the footer follows the manager and not just its own button.
    const std::pair<const char*, std::function<void()>> switchesOn[] = {
        { "the CC button", [&] { shown.host.click (footer.getLearnButton()); } },
        { "the manager", [&] { manager().setLearning (true); } },
    };

    for (const auto& [what, switchOn] : switchesOn)
    {
        SCOPED_TRACE (what);
        switchOn();
        EXPECT_TRUE (manager().isLearning());
        EXPECT_TRUE (ccButtonsShow (footer));
        EXPECT_TRUE (footer.getLearnButton().getToggleState());

        // Also returns the loop to its starting point. The CC button toggles, so a round that
        // began with learn mode on would switch it off instead.
        shown.host.click (footer.getUndoButton());
        EXPECT_FALSE (manager().isLearning()) << "undo switches learn mode off";
        EXPECT_FALSE (ccButtonsShow (footer));
        EXPECT_FALSE (footer.getLearnButton().getToggleState());
    }

    shown.host.click (footer.getLearnButton());
    ASSERT_TRUE (ccButtonsShow (footer));
    shown.host.click (footer.getLearnButton());
    EXPECT_FALSE (manager().isLearning()) << "the CC button also switches it off";
    EXPECT_FALSE (ccButtonsShow (footer));
}

TEST_F (PluginFooterInPlugin, LearnModeAlreadyOnShowsTheButtonsAtOnce)
{
    // Switched on before the page exists, so no change arrives later to tell the footer. It has to
    // pick up the current state while it is being set up.
    manager().setLearning (true);
    FooterPage page (processor());
    EXPECT_TRUE (ccButtonsShow (page.footer));
    EXPECT_TRUE (page.footer.getLearnButton().getToggleState());
}

TEST_F (PluginFooterInPlugin, ClearAsksFirstAndOnlyYesClears)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // Each round makes the same two mappings and opens its own page. "No" must leave both in place
    // and "Yes" must leave none.
    for (const auto& [answer, mappingsLeft] : { std::pair { "No", 2 }, std::pair { "Yes", 0 } })
    {
        SCOPED_TRACE (answer);
        map ("Master Volume", 7);
        map ("Filter B Frequency", 74);
        manager().setLearning (true);

        Shown shown (processor());
        ASSERT_TRUE (shown.host.isReady());
        shown.host.click (shown.footer.getClearButton());

        ASSERT_TRUE (runMessagesUntil ([&] { return shown.driver.getNumOpen() == 1; }));
        EXPECT_EQ (shown.driver.getTitles(), juce::StringArray ("Clear MIDI CC Mappings"));
        EXPECT_EQ (shown.driver.getMessages()[0],
                   "Pressing Yes will reset every current CC assignment for every parameter. Are you sure you want "
                   "to do this? If you want to remove specific CC assignments, we suggest you press Cancel and then "
                   "double click on the control to reset individual assignments.");
        EXPECT_EQ (shown.driver.getButtonTexts(), juce::StringArray ("Yes", "No"));
        EXPECT_EQ (manager().getMidiCCTree().getNumChildren(), 2) << "nothing happens before the answer";

        ASSERT_TRUE (shown.driver.press (answer));
        ASSERT_TRUE (runMessagesUntil ([&] { return shown.driver.getNumOpen() == 0; }));
        EXPECT_EQ (manager().getMidiCCTree().getNumChildren(), mappingsLeft);
        // The lookup gives -1 for a parameter without a mapping, so the expected value is 74 after
        // "No" and -1 after "Yes".
        EXPECT_EQ (manager().getCCForParameter ("Filter B Frequency"), mappingsLeft > 0 ? 74 : -1);

        // SetUp runs once per test, not once per round, so the first round has to tidy up for the
        // second.
        manager().clearMappings();
        manager().setLearning (false);
    }
}

TEST_F (PluginFooterInPlugin, LoadOpensTheLayoutMenuUpwardsFromLoadAndSave)
{
    YEV_REQUIRE_TEST_DISPLAY();
    ASSERT_TRUE (MidiCCManager::getCCLayoutFolder().createDirectory().wasOk());
    map ("Filter B Frequency", 74);
    ASSERT_TRUE (manager().saveCCLayout (MidiCCManager::getCCLayoutFolder().getChildFile ("Keys.bvcc")).wasOk());
    manager().setLearning (true);

    Shown shown (processor());
    ASSERT_TRUE (shown.host.isReady());
    auto& footer = shown.footer;
    const auto buttons = footer.getLoadButton().getScreenBounds().getUnion (footer.getSaveButton().getScreenBounds());

    auto& desktop = juce::Desktop::getInstance();
    // The popup menu opens as a desktop window of its own, so a rise in this count shows that it
    // has appeared, and a return to the same count shows that it is gone.
    const auto windowsBefore = desktop.getNumComponents();
    shown.host.click (footer.getLoadButton());
    ASSERT_TRUE (runMessagesUntil ([&] { return desktop.getNumComponents() > windowsBefore; }));

    // The desktop keeps its frontmost window at the highest index, which is the menu that has just
    // opened.
    const auto menu = desktop.getComponent (desktop.getNumComponents() - 1)->getScreenBounds();
    EXPECT_GE (menu.getWidth(), buttons.getWidth()) << "at least as wide as Load and Save";
    EXPECT_LE (menu.getBottom(), buttons.getY()) << "opens upwards";
    EXPECT_GE (menu.getHeight(), 2 * buttons.getHeight()) << "two items as high as the buttons";

    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // Dismissing only asks the menu to close; its window goes away later, once messages have run.
    EXPECT_TRUE (runMessagesUntil ([&] { return desktop.getNumComponents() == windowsBefore; }))
        << "the menu window is gone";
    EXPECT_EQ (manager().getCCForParameter ("Filter B Frequency"), 74) << "dismissing changes nothing";
    EXPECT_EQ (manager().getMidiCCTree().getNumChildren(), 1);
}

//==============================================================================
TEST_F (PluginFooterInPlugin, SavingIntoTheCCFolderWritesAListedLayout)
{
    map ("Filter B Frequency", 74);
    FooterPage page (processor());
    AlertDriver driver (page);

    const auto folder = MidiCCManager::getCCLayoutFolder();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    // Calls the step that follows the file dialog directly, so neither a dialog nor a window is
    // needed.
    page.footer.saveChosen (folder.getChildFile ("Live Set.bvcc"));

    ASSERT_EQ (driver.getNumOpen(), 1);
    EXPECT_EQ (driver.getTitles()[0], "Success");
    EXPECT_EQ (driver.getMessages()[0], "Mapping file saved.");
    EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ("Close"));

    const auto& layouts = manager().getCCLayouts();
    ASSERT_EQ (layouts.getNumChildren(), 1);
    // The layout is listed under its file name without the extension.
    EXPECT_EQ (layouts.getChild (0)[MidiCCManager::nameProp].toString(), "Live Set");
    EXPECT_EQ (layouts.getChild (0).getNumChildren(), 1);

    ASSERT_NE (page.footer.getLayoutMenu(), nullptr);
    // Rebuilt by hand because the menu is read here without being opened. The iterator stands
    // before the first item until next() is called.
    page.footer.getLayoutMenu()->rebuildMenu();
    juce::PopupMenu::MenuItemIterator first (page.footer.getLayoutMenu()->getMenu());
    ASSERT_TRUE (first.next());
    EXPECT_EQ (first.getItem().text, "Live Set");
    EXPECT_TRUE (first.getItem().isTicked) << "the saved layout equals the live mappings";
}

TEST_F (PluginFooterInPlugin, ASaveThatCannotBeWrittenSaysWhyAndKeepsTheOldFile)
{
    map ("Filter B Frequency", 74);
    FooterPage page (processor());
    AlertDriver driver (page);

    const auto folder = harness->folders().root().getChildFile ("Locked");
    const auto target = folder.getChildFile ("Old.bvcc");
    ASSERT_TRUE (manager().saveCCLayout (target).wasOk());
    // Taken while the file holds the single mapping, before the large set is added, so that a
    // partial overwrite would show as a difference.
    const auto original = fileBytes (target);

    // Mappings that do not compress well, into a folder that refuses writes;
    // root ignores the folder's mode, so a file-size limit (which binds root
    // too) makes the write fail part-way as well.
    juce::Random random (5);
    // The fixed seed gives the same ids on every run. An id has up to 16 hex digits of 4 random
    // bits each, so 400 of them carry about 400 x 8 = 3200 bytes that compression cannot remove,
    // well over the 2048-byte limit below. The modulo keeps the CC numbers within 0 to 127.
    for (int i = 0; i < 400; ++i)
    {
        juce::ValueTree mapping (MidiCCManager::mappingType);
        mapping.setProperty (MidiCCManager::idProp, juce::String::toHexString (random.nextInt64()), nullptr);
        mapping.setProperty (MidiCCManager::ccProp, i % 128, nullptr);
        manager().getMidiCCTree().appendChild (mapping, nullptr);
    }

    // Mode 0555 allows reading and entering the folder but not creating, renaming or deleting
    // anything in it.
    ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);
    {
        // The limit lives in its own block, so it covers the save and ends before anything else
        // writes a file.
        ScopedFileSizeLimit limit (2048);
        ASSERT_TRUE (limit.isActive());
        page.footer.saveChosen (target);
    }
    // Write permission has to be back before the folder's contents can be deleted at the end of
    // the test.
    chmod (folder.getFullPathName().toRawUTF8(), 0755);

    ASSERT_EQ (driver.getNumOpen(), 1);
    EXPECT_EQ (driver.getTitles()[0], "Error");
    EXPECT_EQ (driver.getMessages()[0], MidiCCManager::saveFailedMessage);
    EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ("Close"));
    EXPECT_EQ (fileBytes (target), original) << "the old file is intact";

    folder.deleteRecursively();
}

TEST_F (PluginFooterInPlugin, ACancelledSaveDialogShowsNothing)
{
    map ("Filter B Frequency", 74);
    FooterPage page (processor());
    AlertDriver driver (page);
    // A ValueTree is a handle to shared data, so without a real copy the comparison below would
    // set the tree against itself and always pass.
    const auto layoutsBefore = manager().getCCLayouts().createCopy();

    // A file chooser that is cancelled returns an empty File, which is what is passed in here.
    page.footer.saveChosen (juce::File());

    EXPECT_EQ (driver.getNumOpen(), 0);
    EXPECT_TRUE (manager().getCCLayouts().isEquivalentTo (layoutsBefore)) << "no layout was added or changed";
}

TEST_F (PluginFooterInPlugin, SaveWhenTheLayoutFolderCannotBeMadeSaysWhy)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // A file where the folder should be.
    const auto folder = MidiCCManager::getCCLayoutFolder();
    ASSERT_TRUE (folder.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    // Makes the same call fail here to obtain the system's own error text, so the test does not
    // depend on its wording. The failed call leaves the blocking file in place for the click
    // below.
    const auto expectedReason = folder.createDirectory().getErrorMessage();
    ASSERT_FALSE (expectedReason.isEmpty());

    manager().setLearning (true);
    Shown shown (processor());
    ASSERT_TRUE (shown.host.isReady());
    shown.host.click (shown.footer.getSaveButton());

    ASSERT_TRUE (runMessagesUntil ([&] { return shown.driver.getNumOpen() == 1; }));
    EXPECT_EQ (shown.driver.getTitles()[0], "Error");
    EXPECT_EQ (shown.driver.getMessages()[0], expectedReason);
    EXPECT_EQ (shown.driver.getButtonTexts(), juce::StringArray ("Close"));
    EXPECT_FALSE (shown.footer.isSaveChooserOpen()) << "no dialog after the failure";

    folder.deleteFile();
}

//==============================================================================
TEST_F (PluginFooterInPlugin, TuningResetsTo440AndMarksItForTheAudioThread)
{
    YEV_REQUIRE_TEST_DISPLAY();

    const std::pair<const char*, juce::ModifierKeys> gestures[] = { { "double click", {} },
                                                                    { "alt click", juce::ModifierKeys::altModifier } };

    for (const auto& [what, keys] : gestures)
    {
        SCOPED_TRACE (what);
        auto& tuning = processor().getGlobalTuning();
        // Tree and tuning both start at 435 with nothing pending, so the 440 and the pending mark
        // found later can only come from the gesture.
        processor().getInstanceSettings().setProperty (StateIDs::referenceToneTuning, 435.0f);
        tuning.setFrequency (435.0f);
        tuning.servicePendingNotification();

        Shown shown (processor());
        ASSERT_TRUE (shown.host.isReady());
        auto& knob = shown.footer.getTuningSlider();
        EXPECT_EQ (knob.getValue(), 435.0) << "the knob shows the stored tuning";

        if (keys.isAltDown())
            shown.host.click (knob, keys);
        else
            shown.host.doubleClick (knob);

        EXPECT_EQ (knob.getValue(), 440.0);
        const auto stored = processor().getInstanceSettings().getProperty (StateIDs::referenceToneTuning);
        EXPECT_EQ ((float) stored, 440.0f);
        EXPECT_EQ (tuning.getFrequency(), 440.0f);
        // The mark is still set because no block has been rendered and nothing has serviced it
        // since the click.
        EXPECT_TRUE (tuning.isNotificationPending());
        EXPECT_FALSE (undoManager().canUndo()) << "the tuning is no undoable edit";
    }
}

TEST_F (PluginFooterInPlugin, ATuningWithinToleranceOfA4ChangesOnlyTheTree)
{
    auto& tuning = processor().getGlobalTuning();
    // The next float above 440 is about 440.00003, the smallest difference a float can hold there.
    // Comparing with exactly this value later shows whether the tuning was written at all.
    const auto nearly440 = std::nextafter (440.0f, 441.0f);
    tuning.setFrequency (nearly440);
    tuning.servicePendingNotification();
    // Puts the knob at 435. Had it already been at 440, setValue(440) would be no change and would
    // notify nobody.
    processor().getInstanceSettings().setProperty (StateIDs::referenceToneTuning, 435.0f);

    FooterPage page (processor());
    page.footer.getTuningSlider().setValue (440.0, juce::sendNotificationSync);

    EXPECT_EQ ((float) processor().getInstanceSettings().getProperty (StateIDs::referenceToneTuning), 440.0f);
    // The knob's 440 counts as equal to the nearly identical frequency, so the old bits stay and
    // no notification is raised, while the tree does take the new value.
    EXPECT_EQ (tuning.getFrequency(), nearly440);
    EXPECT_FALSE (tuning.isNotificationPending());
}

TEST_F (PluginFooterInPlugin, TheSwitchAndTheTreeFollowEachOther)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Shown shown (processor());
    ASSERT_TRUE (shown.host.isReady());
    auto& settings = processor().getInstanceSettings();
    auto& button = shown.footer.getReferenceToneButton();

    shown.host.click (button);
    EXPECT_TRUE ((bool) settings.getProperty (StateIDs::referenceToneState));
    EXPECT_TRUE (button.getToggleState());

    // Now the other direction: the tree is changed and the controls have to follow at once, with
    // no wait for messages.
    settings.setProperty (StateIDs::referenceToneState, false);
    EXPECT_FALSE (button.getToggleState());

    settings.setProperty (StateIDs::referenceToneTuning, 447.0f);
    EXPECT_EQ (shown.footer.getTuningSlider().getValue(), 447.0);
    // The frequency is still the 440 from SetUp. Only moving the knob writes to the tuning; a knob
    // that was itself moved by the tree does not.
    EXPECT_EQ (processor().getGlobalTuning().getFrequency(), 440.0f) << "a tree change does not write back";
}

//==============================================================================
TEST_F (PluginFooterInPlugin, TheTempoKnobShowsTheHostTempoAndCannotBeMoved)
{
    FooterPage page (processor());
    auto& knob = page.footer.getTempoSlider();
    EXPECT_FALSE (knob.isEnabled());
    // Both start as true, so a false afterwards must have been written by the call, which returns
    // its answers through these references.
    bool takesClicks = true, childrenTakeClicks = true;
    knob.getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks);
    EXPECT_FALSE (childrenTakeClicks);
    EXPECT_EQ (knob.getValue(), processor().getDawSyncHandler().getTempo());

    harness->prepare (48000.0, 256);
    TestPlayHead playHead (133.0);
    processor().setPlayHead (&playHead);

    // Renders on a second thread, as a host would, so the new tempo arrives away from the message
    // thread. Joining at once makes the checks below free of races.
    std::thread audio ([] { harness->render (256); });
    audio.join();
    // The play head is a local object, so the processor must let go of it before the test returns.
    processor().setPlayHead (nullptr);

    EXPECT_EQ (processor().getDawSyncHandler().getTempo(), 133.0);
    // No messages have run since the render, so the knob must still show the old tempo here; the
    // wait on the next line lets it catch up.
    EXPECT_NE (knob.getValue(), 133.0) << "the knob moves on the message thread, not in the audio callback";
    EXPECT_TRUE (runMessagesUntil ([&] { return knob.getValue() == 133.0; }));
}

TEST_F (PluginFooterInStandalone, TheTempoKnobMovesTheTempo)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Shown shown (processor());
    ASSERT_TRUE (shown.host.isReady());
    auto& knob = shown.footer.getTempoSlider();
    ASSERT_TRUE (knob.isEnabled());
    const auto before = knob.getValue();

    const auto centre = WindowHost::centreOf (knob);
    // Screen y grows downwards, so -30 is a drag upwards.
    shown.host.drag (knob, centre, centre.translated (0.0f, -30.0f));

    ASSERT_GT (knob.getValue(), before) << "dragging up raises the tempo";
    EXPECT_EQ (processor().getDawSyncHandler().getTempo(), knob.getValue());
    EXPECT_EQ (processor().getTimeInfo().getBpm(), (float) knob.getValue());
    // The tempo itself changes immediately, but the notification waits for a block, and this test
    // renders none.
    EXPECT_TRUE (processor().getDawSyncHandler().isNotificationPending()) << "told at the next block";

    shown.host.doubleClick (knob);
    EXPECT_EQ (knob.getValue(), 120.0);
    EXPECT_EQ (processor().getDawSyncHandler().getTempo(), 120.0);
    EXPECT_FALSE (undoManager().canUndo());
}

TEST_F (PluginFooterInStandalone, InTheEditorTheTempoDragsInSmallStepsAndShiftMakesItFinerAsOnTheKnobs)
{
    YEV_REQUIRE_TEST_DISPLAY();
    auto& settings = processor().getUserSettings();
    const auto* frequency = processor().getParameters().getValueTreeState().getParameter ("Filter B Frequency");
    // Kept in normalised form (0 to 1), the form setValueNotifyingHost takes when the value is
    // restored at the end.
    const auto frequencyBefore = frequency->getValue();

    for (const auto scale : { 0.5, 0.8 })
    {
        SCOPED_TRACE (juce::String ("scale ") + juce::String (scale));
        // Set before the editor is created, so each round opens a new editor at its own scale.
        settings.setProperty (StateIDs::scaleFactor, scale);
        ShownEditor shown (processor());
        ASSERT_TRUE (shown.host().isReady());
        auto& tempo = shown.editor().getPanel().getFrame().getFooter().getTempoSlider();
        auto* knob = findVisible<YEV_Slider> (shown.editor().getPanel().getPage(), "Filter B Frequency");
        ASSERT_NE (knob, nullptr);

        // How far (in parts of its range) a 30-pixel drag upwards on the
        // screen moves a control that starts in the middle of its range.
        const auto rise = [&] (juce::Slider& slider, juce::ModifierKeys keys)
        {
            // Starting from the middle leaves room to move upwards and gives the plain and the
            // fine drag the same starting point.
            slider.setValue (slider.proportionOfLengthToValue (0.5), juce::sendNotificationSync);
            const auto start = slider.getValue();
            const auto centre = WindowHost::centreOf (slider);
            // Dividing by the scale turns 30 screen pixels into the control's own units: 30 / 0.5
            // = 60 at half scale, 30 / 0.8 = 37.5 at 0.8.
            shown.host().drag (slider, centre, centre.translated (0.0f, -30.0f / (float) scale), keys);
            // The result is in the slider's own units, BPM for the tempo, so plain and fine drags
            // are compared only within one control.
            return slider.getValue() - start;
        };

        const auto tempoPlain = rise (tempo, {});
        const auto tempoFine = rise (tempo, juce::ModifierKeys::shiftModifier);
        const auto knobPlain = rise (*knob, {});
        const auto knobFine = rise (*knob, juce::ModifierKeys::shiftModifier);

        // One BPM per two units of the design: 30 pixels are 30 BPM at half
        // scale (the knobs' sweep would make it 113).
        EXPECT_GT (tempoPlain, 0.0);
        // At two units per BPM this expects 60 / 2 = 30 BPM at scale 0.5 and 37.5 / 2 = 18.75 at
        // 0.8, give or take 2.
        EXPECT_NEAR (tempoPlain, 30.0 / scale / PluginFooter::tempoDragUnitsPerBpm, 2.0);
        EXPECT_EQ (processor().getDawSyncHandler().getTempo(), tempo.getValue());

        // Shift: finer, but still moving, on the tempo as on a knob.
        EXPECT_GT (tempoFine, 0.0);
        EXPECT_LT (tempoFine, tempoPlain / 2.0);
        EXPECT_GT (knobFine, 0.0);
        EXPECT_LT (knobFine, knobPlain / 2.0);
    }

    // SetUp resets neither the user settings nor the parameters, so the scale and the frequency
    // are restored here for the tests that follow.
    settings.setDefaults();
    processor().getParameters().getValueTreeState().getParameter ("Filter B Frequency")->setValueNotifyingHost (frequencyBefore);
}

//==============================================================================
TEST_F (PluginFooterInPlugin, SnapshotInLearnMode)
{
    manager().setLearning (true);
    FooterPage page (processor());
    auto& footer = page.footer;
    footer.setSize (1600, 40);

    const auto snapshot = takeSnapshot (footer);
    // Saved before the checks, so the picture is there to look at when one of them fails.
    snapshot.save (currentSuiteName(), "footer_learn", themeName (0));

    EXPECT_FALSE (snapshot.isBlank());
    // The area holds 1000 x 2 = 2000 pixels, and all must be grey. Nothing else reaches it: the
    // knobs on the left begin at y = 2, and at 1600 wide the leftmost full-height button, Save,
    // begins at x = 1160.
    EXPECT_EQ (snapshot.countColour ({ 0, 0, 1000, 2 }, footerGrey), 2000) << "the top rows are the footer's grey";
    EXPECT_GT (snapshot.countColour (footer.getMetronomeArea().toNearestInt(), iconColour, 24), 20) << "the metronome";
    EXPECT_GT (snapshot.countColour (footer.getSaveButton().getBounds(), iconColour, 40), 10) << "the Save text";
    EXPECT_GT (snapshot.countColour (footer.getReferenceToneButton().getBounds(), iconColour, 40), 10) << "the switch";
}
