/*
 * Checks how a patch name reaches the label of the patch displays, and how the plain value display
 * steps and paints. The PatchDisplays tests share one processor whose current patch outlives a
 * test, so each of them first brings the name to the state it needs. On the message thread a patch
 * change shows at once; a change made on another thread shows after messages have run. The Display
 * tests need no processor: they send mouse events to a small slider in a window, or take a
 * snapshot of it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "editor/PatchWindow.h"
#include "gui/bv_Display.h"
#include "gui/bv_Parameter_Display.h"
#include "ksv/bv_KsvIDs.h"
#include "platform/bv_Platform.h"
#include "support/PatchFixtures.h"
#include "support/ProcessorFixture.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowedContent.h"

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;

namespace
{
// Builds the tree that savePatch() reads. Only the name varies, so two saves with the same name
// and folder concern the same patch; the ten type and ten timbre entries, numbered 0 to 9, are
// present but empty.
juce::ValueTree saveForm (const juce::String& name)
{
    juce::ValueTree form ("IVT_State");
    form.setProperty (IDs::name, name, nullptr);
    form.setProperty (IDs::author, "Tester", nullptr);
    form.setProperty (IDs::collection, "User", nullptr);
    form.setProperty (IDs::category, "", nullptr);
    for (int i = 0; i < 10; ++i)
    {
        form.setProperty ("types" + juce::String (i), "", nullptr);
        form.setProperty ("timbres" + juce::String (i), "", nullptr);
    }
    return form;
}
} // namespace

/** One processor for the suite; each test starts from a patch it names. */
class PatchDisplays : public ::testing::Test
{
protected:
    // Created and deleted by hand, so the processor's life ends with the suite and not at program
    // exit.
    static void SetUpTestSuite() { harness = new ProcessorHarness(); }
    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
    }

    static PluginProcessor& processor() { return harness->processor(); }
    static brenvo::ksv::PatchManager& pm() { return processor().getPatchManager(); }
    static juce::AudioProcessorValueTreeState& state() { return processor().getParameters().getValueTreeState(); }

    /** A patch of that name becomes the current patch (on this thread). */
    static void useNamedPatch (const juce::String& name) { pm().applyPatch (makePatchTree (name, "User"), {}); }

    static ProcessorHarness* harness;
};

// Null until SetUpTestSuite() has run and again after the suite, so the accessors above are valid
// only in between.
ProcessorHarness* PatchDisplays::harness = nullptr;

TEST_F (PatchDisplays, AnEmptyNameGreetsByKind)
{
    for (const auto& before : { juce::String(), juce::String ("Earlier") })
    {
        // Before any patch has a name (when this test runs first on the
        // suite's processor), and after a patch without one.
        if (before.isNotEmpty())
            useNamedPatch (before);
        // On a fresh processor the first pass skips this, so the state before any patch was named
        // is what gets tested. If another test has left a name behind, it is cleared here.
        if (before.isNotEmpty() || pm().getCurrentPatchName().isNotEmpty())
            useNamedPatch ({});
        ASSERT_TRUE (pm().getCurrentPatchName().isEmpty());

        brenvo::gui::Parameter_Display plain (state(), &pm());
        PatchWindow window (state());
        // A null patch manager is allowed; the display then falls back to the same default text.
        brenvo::gui::Parameter_Display unattached (state(), nullptr);

        EXPECT_EQ (plain.getText(), "Init");
        EXPECT_EQ (window.getText(), "Welcome to YEV");
        EXPECT_EQ (unattached.getText(), "Init");
    }

    PatchWindow window (state());
    // The window already exists, so it has to follow the change rather than read the name when it
    // is built. No messages run before the check, so the update happens within the call.
    useNamedPatch ("Glass Bells");
    EXPECT_EQ (window.getText(), "Glass Bells");
}

TEST_F (PatchDisplays, LayoutAndJustification)
{
    useNamedPatch ("Layout");
    brenvo::gui::Parameter_Display plain (state(), &pm());
    PatchWindow window (state());

    for (auto* display : { (brenvo::gui::Parameter_Display*) &plain, (brenvo::gui::Parameter_Display*) &window })
    {
        // The label takes 70 % of the width: 0.7 x 301 = 210.7, which rounds to 211, where cutting
        // off would give 210. The font is half the height, 20 of 40.
        display->setSize (301, 40);
        // The label is found by its position, so it has to stay the first child of the display.
        auto* label = dynamic_cast<juce::Label*> (display->getChildComponent (0));
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 0, 211, 40));
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 20.0f);
    }

    auto* windowLabel = dynamic_cast<juce::Label*> (window.getChildComponent (0));
    EXPECT_EQ (windowLabel->getJustificationType().getFlags(), juce::Justification::left);
}

// "Patch Quick Saved" stays 4 s, then the name returns; a patch change
// meanwhile shows the new name at once and cancels the return.
TEST_F (PatchDisplays, QuickSaveMessageThenTheName)
{
    const auto folder = brenvo::platform::userPatchesFolder();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (pm().savePatch (saveForm ("Quick Keys"), folder.getFullPathName(), false));
    // Lets anything the first save has queued run out before the window exists, so it cannot
    // disturb the texts checked below.
    flushMessages();

    PatchWindow window (state());
    ASSERT_EQ (window.getText(), "Quick Keys");

    // The message's timer starts inside the save, so the clock starts before it.
    const auto savedAt = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (pm().savePatch (saveForm ("Quick Keys"), folder.getFullPathName(), true));
    EXPECT_EQ (window.getText(), "Patch Quick Saved");

    ASSERT_TRUE (runMessagesUntil ([&] { return window.getText() != "Patch Quick Saved"; }, 10000));
    const auto shownFor = juce::Time::getMillisecondCounterHiRes() - savedAt;
    EXPECT_EQ (window.getText(), "Quick Keys");
    // The 100 ms below 4 s allow for timer inaccuracy. Upwards there is just the 10 s limit of the
    // wait, because a busy machine can run the timer late.
    EXPECT_GE (shownFor, 3900.0) << "the message stays about 4 s";

    // A second quick save, then another patch before the time is up.
    ASSERT_TRUE (pm().savePatch (saveForm ("Quick Keys"), folder.getFullPathName(), true));
    ASSERT_EQ (window.getText(), "Patch Quick Saved");
    // Far shorter than 4 s, so the message is still showing and its timer still running when the
    // patch changes.
    flushMessages (100);
    useNamedPatch ("Night Pad");
    EXPECT_EQ (window.getText(), "Night Pad") << "at once";
    // This is the proof of the cancelled return: the 200 ms that follow are too short for a 4 s
    // timer to fire.
    EXPECT_FALSE (window.isTimerRunning());
    flushMessages (200);
    EXPECT_EQ (window.getText(), "Night Pad");
}

// A restore on the host's thread reaches the label on the message thread
// only: after the host's call the label still shows the old name.
TEST_F (PatchDisplays, ARestoreFromAnotherThreadIsShownOnTheMessageThread)
{
    useNamedPatch ("Restored Lead");
    juce::MemoryBlock restoredState;
    processor().getStateInformation (restoredState);
    // The name has to differ from the one in the saved state, or the restore would change nothing
    // visible.
    useNamedPatch ("Before");
    flushMessages();

    PatchWindow window (state());
    ASSERT_EQ (window.getText(), "Before");

    std::thread host ([&] { processor().setStateInformation (restoredState.getData(), (int) restoredState.getSize()); });
    // Joining blocks this thread without running messages, so whatever the host's call handed over
    // is still waiting when the label is checked.
    host.join();
    EXPECT_EQ (window.getText(), "Before") << "the label was touched off the message thread";
    EXPECT_TRUE (runMessagesUntil ([&] { return window.getText() == "Restored Lead"; }));

    // The display's own hand-over: metadata arriving in the current-patch
    // tree on another thread.
    std::thread worker ([&]
    {
        // A ValueTree is a handle to shared data, so edits through this copy reach the current
        // patch itself and its listeners.
        auto tree = pm().getCurrentPatch();
        juce::ValueTree metadata (IDs::metadata);
        metadata.setProperty (IDs::name, "From A Worker", nullptr);
        // The old metadata goes first; with two children of that type, a lookup by type would
        // still find the old one.
        tree.removeChild (tree.getChildWithName (IDs::metadata), nullptr);
        tree.appendChild (metadata, nullptr);
    });
    worker.join();
    EXPECT_EQ (window.getText(), "Restored Lead");
    EXPECT_TRUE (runMessagesUntil ([&] { return window.getText() == "From A Worker"; }));
}

//==============================================================================
namespace
{
/** A display with a range of 0 to 7, at 3, of a given size. */
struct SizedDisplay : brenvo::gui::Display
{
    SizedDisplay (int w, int h, double min = 0.0, double max = 7.0, double start = 3.0)
    {
        // An interval of 0 leaves the slider continuous, so whole results in the tests come from
        // the display's own stepping. The range is set before the value, which would otherwise be
        // limited to the previous range.
        setRange (min, max, 0.0);
        setValue (start, juce::dontSendNotification);
        setSize (w, h);
    }
};

// Counts the three events separately, because a drag that ends on its starting value still starts
// and ends.
struct DragEvents : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { ++changes; }
    void sliderDragStarted (juce::Slider*) override { ++started; }
    void sliderDragEnded (juce::Slider*) override { ++ended; }
    int changes = 0, started = 0, ended = 0;
};
} // namespace

// One step per 10 pixels upwards, clamped to the range, truncated toward zero.
TEST (Display, VerticalDragSteps)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // pixelsUp is positive upwards while y grows downwards, so the test subtracts it. The sum is
    // clamped and then truncated: 3 + 2.5 = 5.5 gives 5, 3 + 0.9 = 3.9 gives 3, 3 - 1.1 = 1.9
    // gives 1, and 0 - 1.5 gives -1.
    struct Case { const char* what; double min, max, start; float pixelsUp; double expected; };
    for (const auto& c : { Case { "25 px up from 3", 0.0, 7.0, 3.0, 25.0f, 5.0 },
                           Case { "9 px up is no step", 0.0, 7.0, 3.0, 9.0f, 3.0 },
                           Case { "11 px down truncates 1.9 to 1", 0.0, 7.0, 3.0, -11.0f, 1.0 },
                           Case { "past the top stays at the maximum", 0.0, 7.0, 3.0, 45.0f, 7.0 },
                           Case { "past the bottom stays at the minimum", 0.0, 7.0, 3.0, -60.0f, 0.0 },
                           Case { "below zero truncates toward zero", -5.0, 5.0, 0.0, -15.0f, -1.0 } })
    {
        SCOPED_TRACE (c.what);
        WindowedContent<SizedDisplay> shown (60, 200, c.min, c.max, c.start);
        ASSERT_TRUE (shown.isReady());
        auto& display = *shown.content;
        DragEvents events;
        display.addListener (&events);

        shown.host->mouseDown (display, { 30.0f, 100.0f });
        // An event half way shows that distances count from the press. For 25 px up the value
        // passes 4, and the end is 3 + 2.5, cut to 5; adding the full 2.5 to the 4 would give 6.
        shown.host->mouseDrag (display, { 30.0f, 100.0f - c.pixelsUp / 2.0f });
        shown.host->mouseDrag (display, { 30.0f, 100.0f - c.pixelsUp });
        EXPECT_EQ (display.getValue(), c.expected);
        shown.host->mouseUp (display, { 30.0f, 100.0f - c.pixelsUp });
        EXPECT_EQ (display.getValue(), c.expected) << "the release keeps it";

        EXPECT_TRUE (runMessagesUntil ([&] { return events.ended == 1; }, 2000));
        EXPECT_EQ (events.started, 1);
        // The 9 px case ends where it started, so no change event is demanded there.
        if (! juce::approximatelyEqual (c.expected, c.start))
        {
            EXPECT_TRUE (runMessagesUntil ([&] { return events.changes > 0; }, 2000)) << "notified asynchronously";
        }
        // The listener is declared after the window and destroyed before it, so it has to be taken
        // off while both still exist.
        display.removeListener (&events);
    }
}

// In a display 31 high the upper half is rows 0 to 14.
TEST (Display, ClickStepsByHalf)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // The odd height settles where the middle row belongs: 31 / 2 is 15 in whole numbers, so row
    // 15 is already in the lower half, although it starts above the exact centre of 15.5.
    struct Case { const char* what; float y; double start; bool stepDisabled; double expected; };
    for (const auto& c : { Case { "row 14 steps up", 14.0f, 3.0, false, 4.0 },
                           Case { "row 15 steps down", 15.0f, 3.0, false, 2.0 },
                           Case { "row 0 steps up", 0.0f, 3.0, false, 4.0 },
                           Case { "row 30 steps down", 30.0f, 3.0, false, 2.0 },
                           Case { "up at the maximum stays", 5.0f, 7.0, false, 7.0 },
                           Case { "down at the minimum stays", 25.0f, 0.0, false, 0.0 },
                           Case { "stepping switched off", 5.0f, 3.0, true, 3.0 } })
    {
        SCOPED_TRACE (c.what);
        WindowedContent<SizedDisplay> shown (60, 31, 0.0, 7.0, c.start);
        ASSERT_TRUE (shown.isReady());
        auto& display = *shown.content;
        // With dragging off, a press and release at one point tests the click step by itself.
        display.setDragChangesValue (false);
        display.setClickStepDisabled (c.stepDisabled);

        shown.host->mouseDown (display, { 30.0f, c.y });
        shown.host->mouseUp (display, { 30.0f, c.y });
        EXPECT_EQ (display.getValue(), c.expected);
    }

    // Not interactive: a click does nothing.
    WindowedContent<SizedDisplay> shown (60, 31);
    ASSERT_TRUE (shown.isReady());
    shown.content->setDragChangesValue (false);
    // Otherwise a click would step to 4 or 2, depending on the half it hits, so an unchanged 3
    // shows that it was ignored.
    shown.content->setInteractive (false);
    shown.host->click (*shown.content);
    EXPECT_EQ (shown.content->getValue(), 3.0);
}

TEST (Display, PaintsItsValueCentredWithAGlow)
{
    SizedDisplay display (80, 40, 0.0, 20.0, 12.0);
    display.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    display.setColour (juce::Label::textColourId, juce::Colours::white);

    const auto plain = takeSnapshot (display);
    EXPECT_TRUE (hasColourAt (plain, { 2, 2 }, juce::Colours::black));
    EXPECT_GT (plain.countColour ({ 25, 5, 30, 30 }, juce::Colours::white, 8), 10) << "the digits";
    // The two strips are both 22 wide, 0 to 21 and 58 to 79, and mirror each other about the
    // middle at 40. Text off centre would run into one of them.
    EXPECT_EQ (plain.countColour ({ 0, 0, 22, 40 }, juce::Colours::white, 60), 0) << "centred";
    EXPECT_EQ (plain.countColour ({ 58, 0, 22, 40 }, juce::Colours::white, 60), 0) << "centred";

    // On a transparent face the glow lies around the digits only.
    display.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    display.setGlow (juce::Colour (0xFF3FBCD6), 3.0f);
    const auto glowing = takeSnapshot (display);
    EXPECT_EQ (glowing.colourAt (2, 2).getAlpha(), 0);
    // Counts partly transparent pixels that are clearly bluer than red. The glow colour has far
    // more blue than red, while the soft edges of the white digits have equal channels and so do
    // not count.
    int tinted = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            if (const auto c = glowing.colourAt (x, y); c.getAlpha() > 0 && c.getAlpha() < 200 && c.getBlue() > c.getRed() + 10)
                ++tinted;
    EXPECT_GT (tinted, 10) << "glow pixels in the glow colour";
}
