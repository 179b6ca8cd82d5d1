/*
 * Drives the browser's bottom bar through its methods, the view state and the mouse, and compares
 * what it shows with what the audition player holds and sends. BottomBarTest builds the bar on the
 * patch manager's own player and on the fixture's view state, and can rebuild it to see what a new
 * bar takes over from them. BottomBarOnScreen puts that bar in a window for the mouse tests. A
 * chosen note passes from the selector to the player, and sounds when the next patch loads with
 * audition on. Teardown runs in the reverse order of setup: window, bar, then the browser fixture.
 */
#include <gtest/gtest.h>

#include "ksv/browser/bv_BottomBar.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "support/BrowserListFixture.h"
#include "support/PatchFixtures.h"
#include "support/PopupChooser.h"
#include "support/Snapshots.h"
#include "support/StandaloneFixtures.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"
#include "support/WindowedContent.h"

/*  The browser's bottom bar over a real patch manager: its three button
    sets in the standalone and VST3 builds, the save button's quick-save
    state under Ctrl, the audition toggle bound to the view state, the note
    selector (names, octave popup, double-click, drag) and, end to end, the
    notes the audition player sends when patches load while notes are
    chosen and audition is switched. */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::BottomBar;

namespace
{
using Wrapper = juce::AudioProcessor::WrapperType;

/** The audition player's output since the last call, as "on 60", "off 60". */
juce::StringArray drainAudition (brenvo::ksv::PatchManager& manager)
{
    // Renders one block of 512 samples, which takes the pending events out of the player. A call
    // whose result is ignored therefore serves to discard earlier events.
    juce::MidiBuffer midi;
    manager.processAuditionMidi (midi, 512);

    juce::StringArray events;
    for (const auto meta : midi)
    {
        const auto m = meta.getMessage();
        EXPECT_EQ (m.getChannel(), 1);
        // JUCE treats a note-on with velocity 0 as a note-off, so such a message is listed as
        // "off". Other messages are listed by their description, which makes a comparison with the
        // expected notes fail visibly.
        if (m.isNoteOn())
            events.add ("on " + juce::String (m.getNoteNumber()));
        else if (m.isNoteOff())
            events.add ("off " + juce::String (m.getNoteNumber()));
        else
            events.add (m.getDescription());
    }
    return events;
}

/** Opens the popup with `open` and rests on the octave's item until its
    notes show (the probe is a note name of that octave). */
bool openOctave (WindowHost& host, const std::function<void()>& open, const juce::String& octave,
                 const juce::String& probe)
{
    open();
    if (! runMessagesUntil ([&] { return findMenuItem (octave) != nullptr; }, 3000))
        return false;

    // Resting the mouse on the octave opens its submenu. The probe should be a name that no other
    // open menu shows, otherwise the wait could end too early.
    host.moveTo (*findMenuItem (octave));
    return runMessagesUntil ([&] { return findMenuItem (probe) != nullptr; }, 3000);
}

/** Which of the bar's parts a user sees, by text. */
juce::StringArray shownParts (BottomBar& bar)
{
    juce::StringArray shown;
    // isShowing() would not do here, because it is false for a bar without a window. The parent is
    // checked too, since a part can be flagged visible without having been added to the bar.
    const auto isShown = [&bar] (juce::Component& c) { return c.isVisible() && c.getParentComponent() == &bar; };

    // The order of this list, with "Audition" and the version after it, fixes the order in the
    // expected strings; it is not the order on screen. The cast gives the list a single element
    // type.
    for (auto* button : { &bar.prevButton, &bar.nextButton, &bar.initPatchButton, &bar.randomButton,
                          &bar.progChangeButton, &bar.closeButton, (juce::TextButton*) &bar.saveButton,
                          &bar.clearBoxesButton })
        if (isShown (*button))
            shown.add (button->getButtonText());

    if (isShown (bar.auditionComponent))
        shown.add ("Audition");
    if (isShown (bar.versionLabel))
        shown.add (bar.versionLabel.getText());

    return shown;
}
} // namespace

class BottomBarTest : public BrowserListFixture
{
protected:
    // The base comes first, because makeBar() uses its patch manager, look-and-feel and view
    // state.
    void SetUp() override
    {
        BrowserListFixture::SetUp();
        makeBar();
    }

    // The bar goes before the manager, look-and-feel and view state it is attached to.
    void TearDown() override
    {
        bar.reset();
        BrowserListFixture::TearDown();
    }

    // Replaces the bar with a new one. The old bar is destroyed first, so that two bars are not
    // attached to the same player and view state at once. Handing over the view state comes last
    // and makes the bar adopt the audition setting stored there.
    void makeBar()
    {
        bar.reset();
        bar = std::make_unique<BottomBar> (&manager().getAudition());
        bar->setSize (1800, 120);
        bar->initialiseLookAndFeel (&lnf, bar.get());
        bar->setGuiProperties (guiState);
    }

    brenvo::ksv::DraggableButton& noteButton() { return bar->auditionComponent.noteButton; }
    juce::ToggleButton& toggle() { return bar->auditionComponent.auditionToggle; }
    // The same object the bar was built with, so a change made through the bar can be read here
    // directly.
    brenvo::ksv::AuditionProcessor& player() { return manager().getAudition(); }

    std::unique_ptr<BottomBar> bar;
};

/** The bar on the screen, for the tests that work it with the mouse. */
class BottomBarOnScreen : public BottomBarTest
{
protected:
    // The window is made around the bar that exists at this moment. Calling makeBar() in an
    // on-screen test would destroy the bar the window shows.
    void SetUp() override
    {
        BottomBarTest::SetUp();
        YEV_REQUIRE_TEST_DISPLAY();
        window = std::make_unique<ShownChild> (*bar);
        ASSERT_TRUE (host().isReady());
    }

    // The window lets go of the bar before the bar is destroyed. If setup ended before making a
    // window, the reset does nothing.
    void TearDown() override
    {
        window.reset();
        BottomBarTest::TearDown();
    }

    WindowHost& host() { return *window->host; }
    juce::Point<float> selectorCentre() { return WindowHost::centreOf (noteButton()); }

    std::unique_ptr<ShownChild> window;
};

//==============================================================================
TEST_F (BottomBarTest, EachModeShowsItsButtonSetAndVst3NeverShowsProgChange)
{
    // The rows list the parts in the order of shownParts(). VST3 differs from the standalone in
    // browse mode alone, where "Prog Change" is missing; the AAX row shows that this does not
    // apply to plug-ins in general.
    const struct
    {
        Wrapper wrapper;
        void (BottomBar::*mode)();
        const char* shown;
    } rows[] = {
        { Wrapper::wrapperType_Standalone, &BottomBar::setBrowseMode, "Prev,Next,Init Patch,Random,Prog Change,Close,Audition" },
        { Wrapper::wrapperType_Standalone, &BottomBar::setSaveMode, "Prev,Next,Init Patch,Close,Save,Clear Boxes" },
        { Wrapper::wrapperType_Standalone, &BottomBar::setAlternateMode, "Close,KSV v2.0" },
        { Wrapper::wrapperType_VST3, &BottomBar::setBrowseMode, "Prev,Next,Init Patch,Random,Close,Audition" },
        { Wrapper::wrapperType_VST3, &BottomBar::setSaveMode, "Prev,Next,Init Patch,Close,Save,Clear Boxes" },
        { Wrapper::wrapperType_VST3, &BottomBar::setAlternateMode, "Close,KSV v2.0" },
        { Wrapper::wrapperType_AAX, &BottomBar::setBrowseMode, "Prev,Next,Init Patch,Random,Prog Change,Close,Audition" },
    };

    for (const auto& row : rows)
    {
        // Set before the bar is made, so that a wrapper type read during construction is already
        // the row's.
        ScopedWrapperType wrapper (row.wrapper);
        makeBar();

        // Every mode after every other, so no mode relies on the one before.
        using Mode = void (BottomBar::*)();
        // Three starting modes for each of the seven rows; setting a mode twice in a row is among
        // them.
        for (Mode before : { &BottomBar::setAlternateMode, &BottomBar::setSaveMode, &BottomBar::setBrowseMode })
        {
            ((*bar).*before)();
            ((*bar).*row.mode)();
            EXPECT_EQ (shownParts (*bar).joinIntoString (","), row.shown)
                << "wrapper " << (int) row.wrapper << ", row " << row.shown;
        }
    }
}

TEST_F (BottomBarTest, SaveAndClearBoxesTakeThePlacesOfProgChangeAndRandomAlsoInVst3)
{
    for (auto wrapperType : { Wrapper::wrapperType_Standalone, Wrapper::wrapperType_VST3 })
    {
        ScopedWrapperType wrapper (wrapperType);
        makeBar();
        bar->setSize (2580, 120);
        bar->setSaveMode();

        // A slot is a tenth of the width. Save fills the last one: x = 2580 - 258 + 32 = 2354,
        // width 258 - 64 = 194, height 120 - 2 * 30 = 60. Clear Boxes is one slot further left, at
        // 2096.
        const auto W = 2580, slot = 258, mx = 32, my = 30;
        EXPECT_EQ (bar->saveButton.getBounds(), juce::Rectangle<int> (W - slot + mx, my, slot - 2 * mx, 60));
        EXPECT_EQ (bar->clearBoxesButton.getBounds(), juce::Rectangle<int> (W - 2 * slot + mx, my, slot - 2 * mx, 60));
        // The two can share one place because no mode shows both.
        EXPECT_EQ (bar->versionLabel.getBounds(), bar->initPatchButton.getBounds());
        EXPECT_EQ (bar->initPatchButton.getBounds(), juce::Rectangle<int> (mx, my, slot - 2 * mx, 60));
    }
}

TEST_F (BottomBarOnScreen, CtrlWhileMovingOverSaveShowsQuickSaveUntilTheMouseLeaves)
{
    bar->setSaveMode();
    // The this-> is needed: inside its own initialiser the local name host already hides the
    // method.
    auto& host = this->host();
    auto& save = bar->saveButton;
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    const auto centre = WindowHost::centreOf (save);

    host.moveTo (save, centre);
    EXPECT_EQ (save.getButtonText(), "Save");
    EXPECT_FALSE (save.quickSave);

    // The 3 pixels make this a real mouse move, and the button takes up Ctrl when the mouse moves
    // over it.
    host.moveTo (save, centre.translated (3.0f, 0.0f), ctrl);
    EXPECT_EQ (save.getButtonText(), "Quick Save");
    EXPECT_TRUE (save.quickSave);

    // Ctrl let go without moving: the state stays until the next move.
    int clicks = 0;
    bool quickAtClick = false;
    // Records the flag inside the callback, since what matters is the state at the moment of the
    // click and not afterwards.
    save.onClick = [&] { ++clicks; quickAtClick = save.quickSave; };
    // Clicks at the point where the mouse already is, without modifiers, so no move comes between
    // letting go of Ctrl and the click.
    host.click (save, centre.translated (3.0f, 0.0f));
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (quickAtClick) << "the click arrives without moving, with Ctrl already released";

    host.moveTo (save, centre);
    EXPECT_EQ (save.getButtonText(), "Save");
    EXPECT_FALSE (save.quickSave);

    host.moveTo (save, centre.translated (3.0f, 0.0f), ctrl);
    ASSERT_TRUE (save.quickSave);
    host.moveOutside();
    EXPECT_EQ (save.getButtonText(), "Save");
    EXPECT_FALSE (save.quickSave);
    EXPECT_EQ (save.getState(), juce::Button::buttonNormal);
}

//==============================================================================
TEST_F (BottomBarTest, NoteNamesRunFromCMinus1ToG9)
{
    // The octave is note / 12 - 1 and the remainder picks the name: 61 / 12 = 5 remainder 1 gives
    // C#4, and 59 gives 4 remainder 11, B3. Numbers outside 0 to 127 give an empty text.
    const struct
    {
        int note;
        const char* name;
    } rows[] = { { 0, "C-1" }, { 1, "C#-1" }, { 11, "B-1" }, { 12, "C0" }, { 59, "B3" }, { 60, "C4" },
                 { 61, "C#4" }, { 67, "G4" }, { 126, "F#9" }, { 127, "G9" }, { -1, "" }, { 128, "" } };

    for (const auto& row : rows)
    {
        EXPECT_EQ (BottomBar::AuditionComponent::getNoteName (row.note), row.name) << row.note;
        EXPECT_EQ (noteButton().getTextFromValue ((double) row.note), row.name) << row.note;
    }
}

TEST_F (BottomBarTest, TheOctavePopupHoldsElevenOctavesAndOctave9EndsAtG)
{
    const auto& menu = noteButton().popup.menu;
    juce::StringArray octaves;
    int expectedId = 1;

    // The false keeps the iterator from descending into submenus; the inner loop walks through
    // those.
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
    {
        const auto& octave = it.getItem();
        octaves.add (octave.text);
        ASSERT_NE (octave.subMenu, nullptr) << octave.text;

        juce::StringArray names;
        for (juce::PopupMenu::MenuItemIterator note (*octave.subMenu, false); note.next();)
        {
            // Ids run on across the submenus without a gap, so an item's id is its note number
            // plus 1. Ids start at 1 because a popup menu reports 0 when nothing was chosen.
            EXPECT_EQ (note.getItem().itemID, expectedId++) << octave.text << " " << note.getItem().text;
            EXPECT_TRUE (note.getItem().isEnabled);
            names.add (note.getItem().text);
        }

        if (octave.text == "Octave 9")
            EXPECT_EQ (names.joinIntoString (","), "C,C#,D,D#,E,F,F#,G");
        else
            EXPECT_EQ (names.joinIntoString (","), "C,C#,D,D#,E,F,F#,G,G#,A,A#,B") << octave.text;
    }

    EXPECT_EQ (octaves.joinIntoString (","),
               "Octave -1,Octave 0,Octave 1,Octave 2,Octave 3,Octave 4,Octave 5,Octave 6,Octave 7,Octave 8,Octave 9");
    // Ten full octaves and the 8 notes of the last make 10 * 12 + 8 = 128 items, so the next id
    // would be 129.
    EXPECT_EQ (expectedId, 129);
}

TEST_F (BottomBarTest, TheSelectorStartsAtThePlayersNoteAndTicksIt)
{
    EXPECT_EQ (noteButton().getValue(), 60.0);
    EXPECT_EQ (noteButton().popup.tickedItemId, 61);

    // Changed on the player behind the bar's back. The new bar must take over 45 and not overwrite
    // it with its default of 60. 45 / 12 = 3 remainder 9, hence A2 and the tick at 46.
    player().noteNumber = 45;
    makeBar();
    EXPECT_EQ (noteButton().getValue(), 45.0);
    EXPECT_EQ (noteButton().getTextFromValue (noteButton().getValue()), "A2");
    EXPECT_EQ (noteButton().popup.tickedItemId, 46);
    EXPECT_EQ (player().noteNumber, 45);
}

TEST_F (BottomBarOnScreen, DraggingDoubleClickAndAltClickSetThePlayersNote)
{
    auto& host = this->host();
    auto& selector = noteButton();
    const auto centre = selectorCentre();

    // Far enough to run into the upper limit, where the value must stop at 127.
    host.drag (selector, centre, centre.translated (0.0f, -600.0f), {}, 20);
    EXPECT_EQ (selector.getValue(), 127.0);
    EXPECT_EQ (selector.getTextFromValue (selector.getValue()), "G9");
    EXPECT_EQ (player().noteNumber, 127);
    EXPECT_EQ (selector.popup.tickedItemId, 61) << "a drag does not move the popup's tick";

    host.doubleClick (selector);
    EXPECT_EQ (selector.getValue(), 60.0);
    EXPECT_EQ (player().noteNumber, 60);

    // Starts from 60 again, thanks to the double-click, and runs into the lower limit of 0.
    host.drag (selector, centre, centre.translated (0.0f, 600.0f), {}, 20);
    EXPECT_EQ (selector.getTextFromValue (selector.getValue()), "C-1");
    EXPECT_EQ (player().noteNumber, 0);

    host.click (selector, centre, juce::ModifierKeys (juce::ModifierKeys::altModifier));
    EXPECT_EQ (selector.getValue(), 60.0);
    EXPECT_EQ (player().noteNumber, 60);
}

TEST_F (BottomBarOnScreen, ChoosingFromTheOctavePopupSetsTheNoteAndItsTick)
{
    auto& host = this->host();
    auto& selector = noteButton();
    const auto centre = selectorCentre();

    // Opened with a right click: "Octave -1" / "C" is note 0.
    ASSERT_TRUE (openOctave (host, [&] { host.rightClick (selector, centre); }, "Octave -1", "C#"));
    // The popup is already open, so the opening step is empty.
    ASSERT_TRUE (chooseFromMenu (host, [] {}, "C"));
    // The menu reports once it has closed.
    EXPECT_TRUE (runMessagesUntil ([&] { return selector.getValue() == 0.0; }));
    EXPECT_EQ (selector.getTextFromValue (0.0), "C-1");
    EXPECT_EQ (player().noteNumber, 0);
    // Note 0 has id 1. Unlike a drag, a choice from the popup moves the tick.
    EXPECT_EQ (selector.popup.tickedItemId, 1);

    // Opened with Ctrl held: "Octave 9" / "G" is 127. A dismissed popup changes nothing.
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    ASSERT_TRUE (openOctave (host, [&] { host.click (selector, centre, ctrl); }, "Octave 9", "G"));
    EXPECT_EQ (findMenuItem ("G#"), nullptr) << "octave 9 ends at G";
    ASSERT_TRUE (chooseFromMenu (host, [] {}, "G"));
    EXPECT_TRUE (runMessagesUntil ([&] { return selector.getValue() == 127.0; }));
    EXPECT_EQ (player().noteNumber, 127);

    host.rightClick (selector, centre);
    ASSERT_TRUE (runMessagesUntil ([] { return findMenuItem ("Octave 4") != nullptr; }));
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (runMessagesUntil ([] { return findMenuItem ("Octave 4") == nullptr; }));
    // Lets a late callback of the dismissed menu run before the note and the tick are checked.
    flushMessages();
    EXPECT_EQ (player().noteNumber, 127);
    EXPECT_EQ (selector.popup.tickedItemId, 128);

    // A plain click opens nothing.
    host.click (selector, centre);
    // Waits a while, so that a popup opened with a delay would be found.
    flushMessages (200);
    EXPECT_EQ (findMenuItem ("Octave 4"), nullptr);
}

//==============================================================================
TEST_F (BottomBarTest, TheViewStateSwitchesToggleAndPlayerWhoeverWritesIt)
{
    EXPECT_FALSE (toggle().getToggleState());
    EXPECT_FALSE (player().isActive());

    guiState->setProperty (IDs::auditionModeActive, true, nullptr);
    EXPECT_TRUE (toggle().getToggleState());
    EXPECT_TRUE (player().isActive());

    guiState->setProperty (IDs::auditionModeActive, false, nullptr);
    EXPECT_FALSE (toggle().getToggleState());
    EXPECT_FALSE (player().isActive());

    // A bar built for a view state that holds "on" (editor reopened) takes it at once.
    guiState->setProperty (IDs::auditionModeActive, true, nullptr);
    // Switches the player off directly, so that it disagrees with the view state. If it is active
    // afterwards, the new bar must have applied the stored value.
    player().setActive (false);
    makeBar();
    EXPECT_TRUE (toggle().getToggleState());
    EXPECT_TRUE (player().isActive());

    // Other keys of the view state leave audition alone.
    player().setActive (false);
    // The view state still says "on" while the player is off, so a bar that applied the audition
    // setting on any change would switch the player on here.
    guiState->setProperty (IDs::saveMenuVisible, true, nullptr);
    EXPECT_FALSE (player().isActive());
}

TEST_F (BottomBarOnScreen, AuditionEndToEndReleasesTheNoteItStartedBeforeTheNextOne)
{
    const auto first = writeFixturePatch (userFolder, "First", "User");
    const auto second = writeFixturePatch (userFolder, "Second", "User");
    rescan();
    auto& host = this->host();
    // Discards whatever the setup left pending, so the checks below see just their own events.
    drainAudition (manager());

    // Audition off: a load plays nothing.
    library().setSelected (first.getFullPathName(), true);
    EXPECT_TRUE (drainAudition (manager()).isEmpty());

    host.click (toggle());
    // One click has to reach both the view state and the player.
    ASSERT_TRUE ((bool) (*guiState)[IDs::auditionModeActive]);
    ASSERT_TRUE (player().isActive());

    // The popup is opened at "Octave 4" first, so that "G" is chosen in the
    // moment between the two loads, while the first note sounds.
    const auto centre = selectorCentre();
    ASSERT_TRUE (openOctave (host, [&] { host.rightClick (noteButton(), centre); }, "Octave 4", "G#"));
    auto* g = findMenuItem ("G");
    ASSERT_NE (g, nullptr);
    // Resting on "G" does not choose it: the player's note is still 60, which is why the next load
    // sends "on 60".
    host.moveTo (*g);
    flushMessages (400);

    library().setSelected (second.getFullPathName(), true);
    EXPECT_EQ (drainAudition (manager()), juce::StringArray ({ "on 60" }));

    // Looked up again, since messages have run since the first lookup and the old pointer may no
    // longer be valid.
    g = findMenuItem ("G");
    ASSERT_NE (g, nullptr);
    host.click (*g);
    ASSERT_TRUE (runMessagesUntil ([this] { return player().noteNumber == 67; }));
    EXPECT_EQ (noteButton().getTextFromValue (noteButton().getValue()), "G4");
    ASSERT_TRUE (player().isNoteSounding()) << "the choice was made while note 60 sounded";

    library().setSelected (first.getFullPathName(), true);
    // The note-off carries the number that was started, 60, although the player's note is 67 by
    // now. Taking the current number would leave 60 hanging. The order matters as well: the old
    // note ends before the new one starts.
    EXPECT_EQ (drainAudition (manager()), juce::StringArray ({ "off 60", "on 67" }));

    // Switching audition off with the toggle ends the sounding note.
    ASSERT_TRUE (player().isNoteSounding());
    host.click (toggle());
    EXPECT_FALSE ((bool) (*guiState)[IDs::auditionModeActive]);
    EXPECT_EQ (drainAudition (manager()), juce::StringArray ({ "off 67" }));
    EXPECT_FALSE (player().isNoteSounding());

    library().setSelected (second.getFullPathName(), true);
    EXPECT_TRUE (drainAudition (manager()).isEmpty());
}

TEST_F (BottomBarTest, EveryButtonTextFitsItsButtonAtBothWidthsAndFontScales)
{
    // Our header face is wider than the layout's widths allow for at full
    // size: "Prev" and "Next" once showed "P..." and "...". A text shows
    // whole when, squeezed to 70 % as fitted text may be, it fits.
    for (const int width : { 1290, 2580 })
    {
        for (const float scale : { 1.0f, 1.5f })
        {
            // Set before the resize, so that the layout and the font below both see the new scale.
            // The bar's height follows its width: 1290 / 21 = 61 and 2580 / 21 = 122.
            lnf.fontScale = scale;
            bar->setSize (width, width / 21);

            for (auto* button : { &bar->prevButton, &bar->nextButton, &bar->initPatchButton, &bar->closeButton,
                                  &bar->randomButton, &bar->progChangeButton })
            {
                const auto font = lnf.getTextButtonFont (*button, button->getHeight());
                // The space kept free on either side of the text: 0.6 of the font's height, but at
                // most 2 plus a quarter of the button's shorter side. A button of 194 by 60 loses
                // at most 17 per side, which leaves 160; a text up to about 228 wide passes at 70
                // %.
                const auto indent = juce::jmin (juce::roundToInt (0.6f * font.getHeight()),
                                                2 + juce::jmin (button->getWidth(), button->getHeight()) / 4);
                EXPECT_LE (0.7f * font.getStringWidthFloat (button->getButtonText()), (float) (button->getWidth() - 2 * indent))
                    << button->getButtonText() << " at " << width << " and " << scale;
            }
        }
    }
    lnf.fontScale = 1.0f;
}

TEST_F (BottomBarTest, PicturesOfTheThreeModes)
{
    bar->setSize (2580, 120); // the editor's design width, less the browser's frame

    const std::pair<const char*, void (BottomBar::*)()> modes[] = {
        { "browse", &BottomBar::setBrowseMode }, { "save", &BottomBar::setSaveMode }, { "alternate", &BottomBar::setAlternateMode }
    };

    for (const auto& [name, mode] : modes)
    {
        ((*bar).*mode)();
        const auto picture = takeSnapshot (*bar);
        picture.save (currentSuiteName(), name, "browser");

        // The bar is the background darkened to 80 %; buttons show the accent outline.
        EXPECT_EQ (picture.colourAt (1, 1), juce::Colour (0xFF222222)) << name;
        EXPECT_GT (picture.countColour (bar->closeButton.getBounds(), lnf.getAccentColour(), 8), 50) << name;
    }

    // The audition label is drawn in white left of the toggle.
    bar->setBrowseMode();
    // The loop ended in alternate mode, which hides the audition part, so browse mode is set again
    // before the picture is taken.
    const auto picture = takeSnapshot (*bar);
    const auto& audition = bar->auditionComponent;
    // The bounds are relative to the bar, as are the picture's coordinates. Halving the width
    // keeps the toggle on the right out of the count.
    EXPECT_GT (picture.countColour (audition.getBounds().withWidth (audition.getWidth() / 2), juce::Colours::white, 40), 30);
}
