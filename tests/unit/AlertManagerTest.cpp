/*
 * Drives an AlertManager and checks what it does to its parent component: it stacks alerts above
 * an overlay, runs button callbacks, and closes an alert when its worker's job ends. An Editor
 * stands for the parent, newest() finds the alert just shown, and AlertDriver reads, types and
 * presses. Tests with a WindowHost send their input through a window; the others work on the
 * component tree alone. Alerts with a job need both threads, so their tests wait for the worker
 * and also run messages. Where an Editor is a plain local, it is declared before the manager, so
 * the manager is destroyed first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "gui/bv_AlertManager.h"
#include "gui/bv_EmbeddedFonts.h"
#include "gui/bv_GlobalLookAndFeel.h"
#include "ksv/bv_PatchManager.h"
#include "platform/bv_Platform.h"
#include "support/AlertDriver.h"
#include "support/ParameterTestProcessor.h"
#include "support/PatchFixtures.h"
#include "support/Snapshots.h"
#include "support/TestFolders.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"
#include "utilities/bv_SharedPointerHandle.h"

using namespace yev::test;
using brenvo::gui::AlertComponentBase;
using brenvo::gui::AlertManager;
using brenvo::gui::AlertWithButtons;
using brenvo::gui::AlertWithTextbox;
using brenvo::gui::AlertWithThread;

namespace
{
/** An 800 x 600 editor stand-in that notes which component each click
    meant for it reached. */
struct Editor : juce::Component
{
    struct Spy : juce::MouseListener
    {
        // JUCE hands a listener the component that received the event as eventComponent, so one
        // spy can tell the overlay from a button or the editor's own surface.
        void mouseDown (const juce::MouseEvent& e) override { clicked.add (e.eventComponent); }
        juce::Array<juce::Component*> clicked;
    };

    Editor()
    {
        setSize (800, 600);
        // True asks for the events of nested children too; without it only clicks on the editor's
        // own surface would be noted.
        addMouseListener (&spy, true);
    }

    // The spy is destroyed before the juce::Component base, whose listener list must not be left
    // pointing at it.
    ~Editor() override { removeMouseListener (&spy); }

    Spy spy;
    // Refers into spy, so it must stay declared after it.
    juce::Array<juce::Component*>& clicked = spy.clicked;
};

// The driver lists alerts from oldest to newest, so the last one is on top. The pointer owns
// nothing: the manager deletes the alert, and a test that checks for this wraps the result in a
// SafePointer.
AlertComponentBase* newest (juce::Component& parent)
{
    return AlertDriver (parent).getOpenAlerts().getLast();
}

juce::Array<juce::Component*> childrenOf (juce::Component& parent)
{
    // A copy in JUCE's back-to-front order: the last entry is drawn on top, and later changes to
    // the parent do not alter it.
    juce::Array<juce::Component*> children;
    for (auto* c : parent.getChildren())
        children.add (c);
    return children;
}
} // namespace

//==============================================================================
TEST (AlertManager, AlertsAreCentredAndButtonsRowedByTheirFormulas)
{
    Editor editor;
    AlertManager manager (&editor);
    EXPECT_EQ (manager.getOverlay().getBounds(), editor.getLocalBounds());
    // The overlay has the parent's size before any alert exists, but must stay hidden until one
    // opens or it would take the editor's clicks.
    EXPECT_FALSE (manager.getOverlay().isVisible());

    struct Case
    {
        juce::StringArray names;
        std::vector<juce::Rectangle<int>> bounds;
    };

    // In an alert of 400 x 210 the buttons are 50 wide, 20 apart, and centred as a row. Two take
    // 50 + 20 + 50 = 120, so they start at (400 - 120) / 2 = 140 and 140 + 70 = 210. One starts at
    // (400 - 50) / 2 = 175. No names give an alert without buttons.
    for (const auto& c : { Case { { "Yes", "No" }, { { 140, 168, 50, 31 }, { 210, 168, 50, 31 } } },
                           Case { { "Close" }, { { 175, 168, 50, 31 } } },
                           Case { {}, {} } })
    {
        manager.showAlertWithButtons ("WARNING", "Sure?", {}, c.names);
        auto* alert = dynamic_cast<AlertWithButtons*> (newest (editor));
        ASSERT_NE (alert, nullptr);
        // Half the editor's width and 0.35 of its height, centred: 400 x 210 at (800 - 400) / 2 =
        // 200 and (600 - 210) / 2 = 195. The number of buttons does not change it.
        EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (200, 195, 400, 210));
        // Must stop the test on a mismatch, because the loop below uses one index for buttons,
        // bounds and names.
        ASSERT_EQ (alert->getButtons().size(), (int) c.bounds.size());

        for (size_t i = 0; i < c.bounds.size(); ++i)
        {
            EXPECT_EQ (alert->getButtons()[(int) i]->getBounds(), c.bounds[i]) << c.names[(int) i];
            EXPECT_EQ (alert->getButtons()[(int) i]->getName(), c.names[(int) i]);
        }
    }

    // Nothing closes the alerts between the cases, so all three are open and index 0 is the first
    // one shown.
    EXPECT_EQ (manager.getNumAlerts(), 3);
    EXPECT_EQ (AlertDriver (editor).getButtonTexts (0), (juce::StringArray { "Yes", "No" }));
}

TEST (AlertManager, ResizingTheParentResizesOnlyTheOverlay)
{
    Editor editor;
    AlertManager manager (&editor);
    manager.showAlertWithButtons ("ERROR", "x", {}, { "Close" });
    auto* alert = newest (editor);

    editor.setSize (1000, 700);
    EXPECT_EQ (manager.getOverlay().getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
    // An alert keeps the bounds it was opened with. Laid out again for 1000 x 700 it would be 500
    // wide and 245 high.
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (200, 195, 400, 210));
}

TEST (AlertManager, MovingTheManagerOrChangingItsLookDeletesOpenAlertsWithoutCallbacks)
{
    Editor editor, browser;
    AlertManager manager (&editor);
    int callbacks = 0;

    manager.showAlertWithButtons ("WARNING", "x", [&] (auto*, auto*) { ++callbacks; }, { "OK" });
    // A SafePointer turns null when its component is deleted, so the checks can see the deletion
    // without touching freed memory.
    juce::Component::SafePointer<AlertComponentBase> first (newest (editor));

    manager.setParentComponent (&browser);
    EXPECT_EQ (first, nullptr) << "deleted at once";
    EXPECT_EQ (manager.getNumAlerts(), 0);
    EXPECT_EQ (manager.getOverlay().getParentComponent(), &browser);
    EXPECT_FALSE (manager.getOverlay().isVisible());
    // The cast only matches the array's element type; the overlay is compared by address and not
    // changed.
    EXPECT_FALSE (editor.getChildren().contains (const_cast<brenvo::gui::AlertOverlayComponent*> (&manager.getOverlay())));

    // Resizes of the old parent no longer reach it.
    browser.setSize (500, 400);
    // A manager still following the old parent would shrink its overlay to 300 x 300 here.
    editor.setSize (300, 300);
    EXPECT_EQ (manager.getOverlay().getBounds(), juce::Rectangle<int> (0, 0, 500, 400));

    manager.showAlertWithButtons ("WARNING", "y", [&] (auto*, auto*) { ++callbacks; }, { "OK" });
    juce::Component::SafePointer<AlertComponentBase> second (newest (browser));
    brenvo::gui::GlobalLookAndFeel productLook;
    // An open alert was built with the previous look, so changing the look deletes it; the next
    // alert starts with the new one.
    manager.setLookAndFeel (&productLook);
    EXPECT_EQ (second, nullptr);

    manager.showAlertWithButtons ("SUCCESS", "z", {}, { "OK" });
    EXPECT_EQ (newest (browser)->getAlertLookAndFeel(), &productLook);
    EXPECT_EQ (&newest (browser)->getLookAndFeel(), &productLook);
    // Deleting an alert is not an answer: neither the move nor the new look may run a button's
    // callback.
    EXPECT_EQ (callbacks, 0);

    // productLook is declared after the manager and so is destroyed first. Leaving the parent
    // takes down the open alert that uses this look while the look is still alive.
    manager.setParentComponent (nullptr);
}

TEST (AlertManager, DeletingTheManagerDeletesOpenAlertsAtOnce)
{
    Editor editor;
    auto manager = std::make_unique<AlertManager> (&editor);
    manager->showAlertWithButtons ("WARNING", "x", {}, {});
    juce::Component::SafePointer<AlertComponentBase> alert (newest (editor));

    manager.reset();
    EXPECT_EQ (alert, nullptr);
    // The overlay is the manager's child in the editor as well, so it has to go along with the
    // alert.
    EXPECT_EQ (editor.getNumChildComponents(), 0);
}

TEST (AlertManager, AParentDeletedFirstLeavesTheManagerSafe)
{
    auto editor = std::make_unique<Editor>();
    AlertManager manager (editor.get());
    manager.showAlertWithButtons ("WARNING", "x", {}, { "OK" });

    // The reverse of the usual order: the manager must drop its alerts and its parent pointer now,
    // because its own destructor runs later, when the editor no longer exists.
    editor.reset();
    EXPECT_EQ (manager.getNumAlerts(), 0);
    EXPECT_EQ (manager.getParentComponent(), nullptr);
}

TEST (AlertManager, TheDriverAnswersAlertsWithoutAWindowToo)
{
    Editor editor;
    AlertManager manager (&editor);
    AlertDriver driver (editor);
    juce::String typed;

    // The callback runs while the alert still exists, so it can read the text field. It receives
    // the base type, hence the cast to reach the editor.
    manager.showAlertWithTextbox ("RENAME PATCH", "Enter a new name", [&] (AlertWithButtons* alert, juce::TextButton*)
    { typed = dynamic_cast<AlertWithTextbox*> (alert)->getTextEditor().getText(); }, { "Confirm", "Cancel" });

    EXPECT_EQ (driver.getButtonTexts(), (juce::StringArray { "Confirm", "Cancel" }));
    ASSERT_TRUE (driver.typeText ("Bright Keys"));
    ASSERT_TRUE (driver.press ("Confirm"));
    EXPECT_EQ (typed, "Bright Keys");
    EXPECT_EQ (driver.getNumOpen(), 0);
    // With no alert open there is no button to find, and press reports that by returning false.
    EXPECT_FALSE (driver.press ("Confirm"));
}

TEST (AlertManager, TheHandleSharesOneManager)
{
    Editor editor;
    auto shared = std::make_shared<AlertManager> (&editor);
    brenvo::SharedPointerHandle<AlertManager> handle (shared);
    auto copy = handle;

    copy->showAlertWithButtons ("WARNING", "x", {}, { "OK" });
    EXPECT_EQ ((*handle).getNumAlerts(), 1);
    EXPECT_EQ (copy.get(), shared.get());
    EXPECT_TRUE (copy == handle);
    // Copies of a handle share one slot, and that slot holds one shared_ptr. So the count is 2 and
    // not 3, although handle and copy both exist.
    EXPECT_EQ (shared.use_count(), 2); // the caller and the copies' one slot

    std::shared_ptr<AlertManager> back = copy;
    EXPECT_EQ (back, shared);
    EXPECT_FALSE (brenvo::SharedPointerHandle<AlertManager>());
}

TEST (AlertManager, EveryCopyOfAHandleFollowsAReplacement)
{
    Editor editor, other;
    std::weak_ptr<AlertManager> first;
    brenvo::SharedPointerHandle<AlertManager> handle;
    {
        auto own = std::make_shared<AlertManager> (&editor);
        first = own;
        handle = brenvo::SharedPointerHandle<AlertManager> (own);
    }
    const auto copy = handle;
    auto replacement = std::make_shared<AlertManager> (&other);

    // Replaces the pointer inside the shared slot, so even the const copy made earlier sees the
    // new manager.
    handle.reset (replacement);
    EXPECT_EQ (copy.get(), replacement.get());
    EXPECT_TRUE (first.expired()); // nobody holds the first one any more

    copy->showAlertWithButtons ("WARNING", "x", {}, { "OK" });
    EXPECT_EQ (replacement->getNumAlerts(), 1);

    // A handle made from the shared pointer again starts its own slot.
    brenvo::SharedPointerHandle<AlertManager> separate (replacement);
    // Empties only the slot of separate; handle and copy keep the replacement.
    separate.reset (nullptr);
    EXPECT_EQ (copy.get(), replacement.get());
}

//==============================================================================
TEST (AlertManagerInAWindow, AClickOutsideTheAlertReachesTheOverlayOnly)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Editor editor;
    juce::TextButton behind ("behind");
    editor.addAndMakeVisible (behind);
    // Ends at x = 110 and y = 50, well clear of the alert, which starts at 200, 195. Only the
    // overlay can keep a click from this button.
    behind.setBounds (10, 10, 100, 40);
    int behindClicks = 0;
    behind.onClick = [&] { ++behindClicks; };

    AlertManager manager (&editor);
    WindowHost host (editor);
    manager.showAlertWithButtons ("WARNING", "x", {}, { "OK" });

    host.click (behind);
    EXPECT_EQ (behindClicks, 0);
    // Comparing the whole list also shows that the click reached nothing besides the overlay.
    EXPECT_EQ (editor.clicked, (juce::Array<juce::Component*> { const_cast<brenvo::gui::AlertOverlayComponent*> (&manager.getOverlay()) }));

    AlertDriver (editor, &host).press ("OK");
    host.click (behind);
    EXPECT_EQ (behindClicks, 1) << "the editor takes clicks again";
}

TEST (AlertManagerInAWindow, AClickedAlertLeavesAtOnceAndIsDeletedOnTheNextTurn)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Editor editor;
    AlertManager manager (&editor);
    WindowHost host (editor);
    AlertDriver driver (editor, &host);

    juce::String clickedName;
    bool aliveDuringCallback = false;
    manager.showAlertWithButtons ("WARNING", "Replace the patch?", [&] (AlertWithButtons* alert, juce::TextButton* button)
    {
        clickedName = button->getName();
        // Recorded inside the callback because the alert is hidden and taken out of the editor as
        // soon as the callback has returned.
        aliveDuringCallback = alert->isVisible() && alert->getParentComponent() == &editor;
    }, { "Yes", "No" });

    juce::Component::SafePointer<AlertComponentBase> alert (newest (editor));
    EXPECT_EQ (driver.getTitles(), juce::StringArray ("WARNING"));
    EXPECT_EQ (driver.getMessages(), juce::StringArray ("Replace the patch?"));
    ASSERT_TRUE (driver.press ("No"));

    EXPECT_EQ (clickedName, "No");
    EXPECT_TRUE (aliveDuringCallback);
    // The click is handled by a button inside the alert, so deleting the alert at once would
    // destroy that button during its own call. It has to stop here if null, as the next lines use
    // the pointer.
    ASSERT_NE (alert, nullptr) << "still there right after its own click";
    EXPECT_FALSE (alert->isVisible());
    EXPECT_EQ (alert->getParentComponent(), nullptr);
    EXPECT_EQ (manager.getNumAlerts(), 0);
    EXPECT_FALSE (manager.getOverlay().isVisible());

    // Deletion is left to a later message, so messages must run before the pointer can turn null.
    EXPECT_TRUE (runMessagesUntil ([&] { return alert == nullptr; }, 2000));
}

TEST (AlertManagerInAWindow, AlertsStackAndACallbackMayOpenTheNextOne)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Editor editor;
    AlertManager manager (&editor);
    WindowHost host (editor);
    AlertDriver driver (editor, &host);
    auto* overlay = const_cast<brenvo::gui::AlertOverlayComponent*> (&manager.getOverlay());

    juce::StringArray pressed;
    manager.showAlertWithButtons ("FIRST", "one", [&] (auto*, auto* b) { pressed.add ("first " + b->getName()); }, { "OK" });
    manager.showAlertWithButtons ("SECOND", "two", [&] (auto*, auto* b)
    {
        pressed.add ("second " + b->getName());
        // Opens the third alert while the second is still handling its click. The manager must
        // then remove the second and not simply the newest.
        manager.showAlertWithButtons ("THIRD", "three", {}, { "Close" });
    }, { "Go" });

    // The overlay sits directly below the oldest alert and the newest alert is on top, so the
    // overlay covers the editor's content but no alert.
    auto children = childrenOf (editor);
    EXPECT_EQ (children.indexOf (overlay) + 1, children.indexOf (driver.getOpenAlerts()[0]));
    EXPECT_EQ (children.getLast(), driver.getOpenAlerts()[1]);
    EXPECT_EQ (driver.getTitles(), (juce::StringArray { "FIRST", "SECOND" }));

    // The second's click opens a third from inside itself.
    ASSERT_TRUE (driver.press ("Go"));
    EXPECT_EQ (driver.getTitles(), (juce::StringArray { "FIRST", "THIRD" }));
    // One alert closed and another opened within one click, so the overlay must not be hidden in
    // between for good.
    EXPECT_TRUE (overlay->isVisible());
    EXPECT_EQ (childrenOf (editor).getLast(), driver.getOpenAlerts()[1]);

    ASSERT_TRUE (driver.press ("Close")); // no callback: it only closes
    EXPECT_TRUE (overlay->isVisible());
    EXPECT_EQ (manager.getNumAlerts(), 1);

    ASSERT_TRUE (driver.press ("OK"));
    EXPECT_FALSE (overlay->isVisible());
    // The order follows the clicks, not the order of opening, and the third alert adds nothing
    // because it was shown with an empty callback.
    EXPECT_EQ (pressed, (juce::StringArray { "second Go", "first OK" }));
    EXPECT_FALSE (driver.press ("OK"));
}

TEST (AlertManagerInAWindow, AnAlertWithoutButtonsStaysUntilTheManagerMoves)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Editor editor, other;
    AlertManager manager (&editor);
    WindowHost host (editor);

    manager.showAlertWithButtons ("PLEASE WAIT", "x", {}, {});
    auto* alert = newest (editor);
    host.click (*alert);
    // A point in the corner, outside the alert. Together with the click on the alert and the
    // escape key it shows that none of these dismisses an alert.
    host.click (editor, { 5.0f, 5.0f });
    host.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (manager.getNumAlerts(), 1);

    manager.setParentComponent (&other);
    EXPECT_EQ (manager.getNumAlerts(), 0);
}

TEST (AlertManagerInAWindow, ATextAlertTakesTypedTextInSintonyAtHalfItsHeight)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Editor editor;
    AlertManager manager (&editor);
    WindowHost host (editor);
    AlertDriver driver (editor, &host);

    juce::String typed, button;
    manager.showAlertWithTextbox ("RENAME PATCH", "Enter a new name", [&] (AlertWithButtons* alert, juce::TextButton* b)
    {
        typed = dynamic_cast<AlertWithTextbox*> (alert)->getTextEditor().getText();
        button = b->getName();
    }, { "Confirm", "Cancel" });

    auto* alert = dynamic_cast<AlertWithTextbox*> (newest (editor));
    ASSERT_NE (alert, nullptr);
    auto& field = alert->getTextEditor();
    EXPECT_EQ (field.getName(), "");
    // The field takes 0.6 of the alert's width, 240 of 400, which leaves 80 on each side. It
    // starts at 0.55 of the height and is as high as the part below 0.85.
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (80, juce::roundToInt (0.55 * 210), 240, 210 - juce::roundToInt (0.85 * 210)));
    EXPECT_EQ (field.getJustificationType().getFlags(), juce::Justification::verticallyCentred);

    ASSERT_TRUE (driver.typeText ("Warm Pad"));
    EXPECT_EQ (driver.getTypedText(), "Warm Pad");
    // False asks about the field itself and not about a child of it.
    EXPECT_TRUE (field.hasKeyboardFocus (false));

    const auto font = field.getFont();
    EXPECT_FLOAT_EQ (font.getHeight(), (float) field.getHeight() * 0.5f);
    // Compares typeface objects and not names, so a system font with the same name would not pass.
    EXPECT_EQ (font.getTypefacePtr().get(),
               brenvo::gui::EmbeddedFonts::getInstance().getTypeface (brenvo::gui::FontFace::latoRegular).get());

    ASSERT_TRUE (driver.press ("Confirm"));
    EXPECT_EQ (typed, "Warm Pad");
    EXPECT_EQ (button, "Confirm");
}

//==============================================================================
namespace
{
/** A job the test lets go of step by step. */
struct HeldJob
{
    // Atomic because the worker and the test's thread share them without a lock.
    std::atomic<bool> started { false }, release { false }, returned { false };

    // Reports the progress once, then keeps the alert open until the test sets release. The look
    // at shouldExit lets the thread end when the alert is destroyed first; without it the
    // destructor would wait for a release that may never come.
    void run (AlertWithThread* alert, double progress)
    {
        started = true;
        alert->setProgress (progress);
        while (! release && ! alert->shouldExit())
            juce::Thread::sleep (1);
        returned = true;
    }
};
} // namespace

TEST (AlertWithThread, ClosesAtTheFirstTickAfterItsCompletion)
{
    Editor editor;
    AlertManager manager (&editor);

    struct Case
    {
        const char* what;
        bool emptyJob;
    };

    // An empty job must take the same path as one that returns at once: the alert opens, completes
    // and closes.
    for (const auto& c : { Case { "a job that returns at once", false }, Case { "an empty job", true } })
    {
        juce::StringArray events;
        bool ranOnWorker = false;
        AlertWithThread::Job job;
        if (! c.emptyJob)
            job = [&] (AlertWithThread* alert)
            {
                // The alert is itself the juce::Thread that runs the job, so the current thread
                // must be the same object. The flag needs no atomic: it is read after the alert
                // has closed, when the job has ended.
                ranOnWorker = juce::Thread::getCurrentThread() == static_cast<juce::Thread*> (alert)
                              && juce::Thread::getCurrentThread()->getThreadName() == "BV_AlertWithThread";
            };

        manager.showAlertWithThread ("REFRESHING...", job, [&]
        {
            // Expects 1, because the completion runs while its alert still counts as open; the
            // alert is removed afterwards.
            events.add ("finished, open " + juce::String (manager.getNumAlerts()));
            events.add (juce::MessageManager::getInstance()->isThisTheMessageThread() ? "message thread" : "other thread");
        });
        // The job may already have returned, but the alert closes from a tick on the message
        // thread, and no messages have run since it was shown.
        EXPECT_EQ (AlertDriver (editor).getTitles(), juce::StringArray ("REFRESHING...")) << c.what;
        EXPECT_TRUE (manager.getOverlay().isVisible());

        EXPECT_TRUE (runMessagesUntil ([&] { return manager.getNumAlerts() == 0; }, 3000)) << c.what;
        EXPECT_EQ (events, (juce::StringArray { "finished, open 1", "message thread" })) << c.what;
        EXPECT_EQ (ranOnWorker, ! c.emptyJob) << c.what;
        EXPECT_FALSE (manager.getOverlay().isVisible());
    }
}

TEST (AlertWithThread, ProgressIsCopiedOnTheMessageThreadAtTheNextTick)
{
    Editor editor;
    AlertManager manager (&editor);
    HeldJob job;

    manager.showAlertWithThread ("IMPORTING...", [&] (AlertWithThread* a) { job.run (a, 0.6); }, {});
    auto* alert = dynamic_cast<AlertWithThread*> (newest (editor));
    ASSERT_NE (alert, nullptr);
    // Holds even if the worker has already set 0.6: the shown value changes only at a tick.
    EXPECT_EQ (alert->getShownProgress(), 0.0) << "0 % before the job reports";
    EXPECT_EQ (alert->getProgressBar().getBounds(), juce::Rectangle<int> (80, 126, 240, 210 - juce::roundToInt (0.85 * 210)));

    ASSERT_TRUE (waitUntil ([&] { return job.started.load(); }));
    // Exact comparison is fine here, as the value is copied and not calculated.
    EXPECT_TRUE (runMessagesUntil ([&] { return alert->getShownProgress() == 0.6; }, 1000));

    job.release = true;
    // job is declared after the manager and is destroyed before it, so the worker must have left
    // run() by the end of the test. The closed alert shows that it has.
    EXPECT_TRUE (runMessagesUntil ([&] { return manager.getNumAlerts() == 0; }, 3000));
}

TEST (AlertWithThread, ARealLibraryRefreshRunsThroughTheAlert)
{
    // Comes first so that the test folders are in place before the user folder is looked up, and
    // outlast everything that uses them.
    ScopedTestFolders folders;
    const auto user = brenvo::platform::userPatchesFolder();
    for (int i = 0; i < 12; ++i)
        writeFixturePatch (user, "Patch " + juce::String (i), "User");

    ParameterTestProcessor processor;
    brenvo::ksv::PatchManager patchManager (processor.state(), folders.userData().getChildFile ("props.brenvo"));

    Editor editor;
    AlertManager manager (&editor);
    std::atomic<bool> refreshed { false }, release { false };
    bool completed = false, result = false;

    // The scan runs on the worker; the library takes its result on the
    // message thread when the job has ended.
    const auto request = patchManager.createLibraryScanRequest();
    // Filled by the worker and then moved from on the message thread. It needs no lock because the
    // completion runs only after the job has ended.
    brenvo::ksv::MDL_Manager::ScanResult scan;

    manager.showAlertWithThread ("REFRESHING...", [&] (AlertWithThread* alert)
    {
        scan = brenvo::ksv::MDL_Manager::scan (request, alert);
        refreshed = true;
        // Holds the finished job so that the alert stays open long enough for the last progress
        // value to be seen.
        while (! release && ! alert->shouldExit())
            juce::Thread::sleep (1);
    }, [&]
    {
        result = patchManager.adoptLibraryScan (std::move (scan));
        completed = true;
    });

    auto* alert = dynamic_cast<AlertWithThread*> (newest (editor));
    ASSERT_TRUE (waitUntil ([&] { return refreshed.load(); }));
    EXPECT_TRUE (runMessagesUntil ([&] { return alert->getShownProgress() == 1.0; }, 1000)) << "the last file's progress";

    release = true;
    EXPECT_TRUE (runMessagesUntil ([&] { return completed && manager.getNumAlerts() == 0; }, 3000));
    EXPECT_TRUE (result);

    int found = 0;
    // Looks each patch up by its full path, so the count reaches 12 only if the scan found every
    // file written above.
    for (int i = 0; i < 12; ++i)
        found += patchManager.getLibrary().findEntry (user.getChildFile ("Patch " + juce::String (i) + ".xml").getFullPathName()).isValid() ? 1 : 0;
    EXPECT_EQ (found, 12);
}

TEST (AlertWithThread, DestroyingItWaitsForASlowJobAndNeverKillsIt)
{
    Editor editor;
    auto manager = std::make_unique<AlertManager> (&editor);
    std::atomic<bool> started { false }, stepDone { false }, returned { false };
    bool completion = false;

    // One step of work takes 4 s between looks at shouldExit: longer than
    // any time-out after which a worker could be killed.
    manager->showAlertWithThread ("RENAMING...", [&] (AlertWithThread* alert)
    {
        started = true;
        // Looks at shouldExit only after a whole step, so at least one step of 4 s is completed
        // however early the stop is asked for.
        do
        {
            juce::Thread::sleep (4000);
            stepDone = true;
        } while (! alert->shouldExit());
        returned = true;
    }, [&] { completion = true; });

    ASSERT_TRUE (waitUntil ([&] { return started.load(); }));
    const auto before = juce::Time::getMillisecondCounter();
    // The destructor asks the worker to stop and waits for it. That is also what keeps the flags
    // captured by reference valid for the job's last writes.
    manager.reset();

    EXPECT_TRUE (stepDone);
    EXPECT_TRUE (returned) << "the job returned on its own";
    // The step had already begun when the clock was read, so slightly less than 4 s may remain; 3
    // s leaves room for that.
    EXPECT_GE (juce::Time::getMillisecondCounter() - before, 3000u);
    EXPECT_FALSE (completion) << "no completion for a job stopped early";
}

//==============================================================================
TEST (AlertSnapshots, EachKindInTheGlobalLook)
{
    // The editor's root panel in its design units: alerts of 1300 x 421,
    // shown at the default editor scale of 0.5.
    Editor editor;
    editor.setSize (2600, 1204);
    AlertManager manager (&editor);
    HeldJob job;
    double progress = 0.42;

    manager.showAlertWithButtons ("WARNING", "This patch has unsaved changes. Load another one anyway?", {}, { "Yes", "No" });
    auto* buttons = newest (editor);
    manager.showAlertWithTextbox ("RENAME PATCH", "Enter a new name", {}, { "Confirm", "Cancel" });
    auto* text = dynamic_cast<AlertWithTextbox*> (newest (editor));
    text->getTextEditor().setText ("Warm Pad");
    manager.showAlertWithThread ("REFRESHING...", [&] (AlertWithThread* a) { job.run (a, 0.6); }, {});
    auto* thread = dynamic_cast<AlertWithThread*> (newest (editor));

    brenvo::gui::GlobalLookAndFeel look;
    brenvo::gui::AlertWithProgressBar bar ("LOADING...", progress);
    bar.setAlertLookAndFeel (&look);
    // This alert is made by hand and not by the manager, so it has to be given the manager's
    // bounds: 2600 / 2 = 1300 wide, 0.35 * 1204 = 421 high, at x = 650 and y = 391.
    bar.setBounds (manager.getAlertBounds());
    ASSERT_EQ (bar.getBounds(), juce::Rectangle<int> (650, 391, 1300, 421));

    // The bars' own timers glide to the values: wait until they rest.
    const juce::Rectangle<int> barArea { 260, 253, 780, 63 };
    const juce::Colour accent { 0xFFFE5000 };
    // Counts the accent pixels in the bar and calls it at rest when two counts in a row are equal
    // and above zero. With counts of 0, 0, 900, 1500, 1500 it stops at the fifth; without the zero
    // test it would stop at the second, before the bar had moved.
    const auto settled = [&] (juce::Component& c)
    {
        int last = -1;
        return runMessagesUntil ([&]
        {
            const auto now = takeSnapshot (c).countColour (barArea, accent);
            const auto resting = now > 0 && now == last;
            last = now;
            // Lets the bar's timer run between two counts; without this pause, two equal counts
            // could come from the same frame.
            flushMessages (80);
            return resting;
        }, 5000);
    };
    ASSERT_TRUE (waitUntil ([&] { return job.started.load(); }));
    // Waits for the value first, so that settled() does not take a rest at an earlier value for
    // the final one.
    ASSERT_TRUE (runMessagesUntil ([&] { return thread->getShownProgress() == 0.6; }, 1000));
    EXPECT_TRUE (settled (*thread));
    EXPECT_TRUE (settled (bar));

    const std::vector<std::pair<const char*, juce::Component*>> kinds {
        { "buttons", buttons }, { "textbox", text }, { "progress", &bar }, { "thread", thread }
    };

    for (const auto& [name, alert] : kinds)
        for (const auto scale : { 0.5f, 1.0f })
        {
            const auto shot = takeSnapshot (*alert, scale);
            shot.save (currentSuiteName(), name, "default");
            EXPECT_FALSE (shot.isBlank()) << name;
            EXPECT_TRUE (hasColourAt (shot, { 0, 200 }, accent)) << name << " outline";
            // A point 20 from the right edge, clear of the title, whose area ends at 325 + 650 =
            // 975.
            EXPECT_TRUE (hasColourAt (shot, { 1280, 20 }, juce::Colour (0xFF1F201F))) << name << " surface";
            // More than 20 white pixels show that some title text was drawn, without fixing the
            // shape of its letters.
            EXPECT_GT (shot.countColour ({ 325, 21, 650, 63 }, juce::Colours::white, 2), 20) << name << " title";
        }

    bar.setAlertLookAndFeel (nullptr);
    job.release = true;
}

TEST (AlertManager, AListLongerThanTheTallestAlertScrollsBelowItsParagraph)
{
    Editor editor;
    AlertManager manager (&editor);

    juce::StringArray lines;
    for (int i = 0; i < 40; ++i)
        lines.add ("Folder/invalid patch " + juce::String (i) + ".xml");
    // The blank line is the dividing point: the text before it is drawn as the question, and the
    // list after it goes to the scrolling view.
    const auto longMessage = "40 invalid patch(es) detected.\nWould you like to move these files to trash?\n\n"
                             + lines.joinIntoString (",\n");

    manager.showAlertWithButtons ("WARNING", "A short message.", {}, { "Close" });
    manager.showAlertWithButtons ("WARNING", longMessage, {}, { "Yes", "No" });

    AlertDriver driver (editor);
    ASSERT_EQ (driver.getNumOpen(), 2);
    auto* shortAlert = dynamic_cast<AlertWithButtons*> (driver.getOpenAlerts()[0]);
    auto* longAlert = dynamic_cast<AlertWithButtons*> (driver.getOpenAlerts()[1]);
    ASSERT_NE (shortAlert, nullptr);
    ASSERT_NE (longAlert, nullptr);

    // A short message may have no view at all or a hidden one; both are accepted.
    EXPECT_TRUE (shortAlert->getMessageView() == nullptr || ! shortAlert->getMessageView()->isVisible());
    EXPECT_EQ (shortAlert->getBounds(), juce::Rectangle<int> (200, 195, 400, 210));

    // The alert grows to nine tenths of the editor, centred; the question
    // is drawn whole and the list scrolls below it, above the buttons.
    EXPECT_EQ (longAlert->getBounds(), juce::Rectangle<int> (200, 30, 400, 540));
    EXPECT_EQ (longAlert->getDrawnMessage(), "40 invalid patch(es) detected.\nWould you like to move these files to trash?");

    auto* view = longAlert->getMessageView();
    ASSERT_NE (view, nullptr);
    EXPECT_TRUE (view->isVisible());
    EXPECT_TRUE (view->isReadOnly());
    EXPECT_EQ (view->getText(), lines.joinIntoString (",\n"));
    EXPECT_GE (view->getY(), longAlert->getDrawnMessageArea().getBottom());
    EXPECT_LE (view->getBottom(), longAlert->getFullMessageArea().getBottom());
    // The text is taller than its view, so the list really needs scrolling and has not just been
    // given enough room.
    EXPECT_GT (view->getTextHeight(), view->getHeight());
    // Splitting the text changes only how it is shown; the alert still returns the message as it
    // was passed in.
    EXPECT_EQ (longAlert->getMessage(), longMessage);
    EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ({ "Yes", "No" }));

    // However long the list is, the buttons must stay below the message area, or the question
    // could not be answered.
    for (auto* button : longAlert->getButtons())
        EXPECT_GE (button->getY(), longAlert->getFullMessageArea().getBottom());
}
