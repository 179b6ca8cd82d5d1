#pragma once

#include <atomic>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ksv/bv_JobProgress.h"

/*  The four kinds of alert the AlertManager shows over the editor: a row of
    buttons (confirmations, warnings, errors, reports), buttons with a
    one-line text field (naming things), a progress bar, and a progress bar
    over a job that runs on the alert's own worker thread and closes the
    alert when it has returned (library refresh, collection import, legacy
    conversion, collection renaming).

    The alerts hold texts and behaviour; the GlobalLookAndFeel the manager
    hands them draws their background, logo, title and message. A button
    alert closes itself by hiding after its callback has run; the manager
    then takes it off the screen at once and deletes it on the next turn of
    the message loop, so the clicked button and its click code are never
    destroyed while they run.

    Threads: everything runs on the message thread except a thread alert's
    job. The job reports progress through setProgress (an atomic the alert
    copies on its 100 ms timer into the value the bar shows) and polls
    shouldExit; its completion callback runs on the message thread after the
    job has returned.
*/
namespace brenvo::gui
{
class GlobalLookAndFeel;

class AlertComponentBase : public juce::Component
{
public:
    AlertComponentBase (juce::String title, juce::String message);

    /** Background, logo, title and message through the look-and-feel. */
    void paint (juce::Graphics&) override;

    /** The look that draws this alert (also set as its component look, so
        its buttons and fields use it); null until shown. */
    void setAlertLookAndFeel (GlobalLookAndFeel* newLookAndFeel);
    GlobalLookAndFeel* getAlertLookAndFeel() const noexcept { return lookAndFeel; }

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }

    /** How much taller than `base` (the bounds the manager gives every
        alert) this alert must be to show its whole message: at most
        maxExtra, 0 when the message fits. */
    int getExtraHeightForMessage (juce::Rectangle<int> base, int maxExtra) const;

    /** The manager makes the alert this much taller than its base bounds
        before it sets them. Only the message area grows: the title, the
        fields and the buttons keep the sizes of the base bounds. */
    void setExtraHeight (int extra) noexcept { extraHeight = juce::jmax (0, extra); }
    int getExtraHeight() const noexcept { return extraHeight; }

    /** The message area in the alert as it is now (the base area with the
        extra height), the part of it where the message is drawn (all of it,
        or the first paragraph's part when the list after it scrolls in a
        view below) and the text drawn there. */
    juce::Rectangle<int> getFullMessageArea() const;
    juce::Rectangle<int> getDrawnMessageArea() const;
    const juce::String& getDrawnMessage() const noexcept { return messageInView ? messageHead : message; }

protected:
    /** The bounds the layout is proportioned by: the alert without its extra height. */
    juce::Rectangle<int> getBaseBounds() const;

    /** Where this kind draws its message within base bounds. */
    virtual juce::Rectangle<int> getMessageArea (juce::Rectangle<int> base) const;

    GlobalLookAndFeel* lookAndFeel = nullptr;
    juce::String title;
    juce::String message;
    /** True while a scrolling view below the first paragraph shows the rest. */
    bool messageInView = false;
    juce::String messageHead;
    juce::Rectangle<int> headArea;
    int extraHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (AlertComponentBase)
};

//==============================================================================
class AlertWithButtons : public AlertComponentBase
{
public:
    /** Gets the alert and the clicked button; buttons are told apart by
        their component name, which is their text. */
    using Callback = std::function<void (AlertWithButtons*, juce::TextButton*)>;

    /** One button per name, in order; the callback may be empty. A click
        runs the callback, then hides the alert. */
    AlertWithButtons (juce::String title, juce::String message, Callback callback, juce::StringArray buttonNames);

    void resized() override;

    const juce::OwnedArray<juce::TextButton>& getButtons() const noexcept { return buttons; }
    const juce::StringArray& getButtonNames() const noexcept { return buttonNames; }

    /** The read-only, scrolling view of the list of a message (what follows
        its first paragraph) that does not fit even the tallest alert; null
        or hidden while the message fits. */
    juce::TextEditor* getMessageView() const noexcept { return messageView.get(); }

protected:
    /** The centred row along the bottom: 0.175 of the width per button. */
    void layoutButtons();

    /** Draws the whole message when it fits the message area; else draws
        its first paragraph and shows the rest in a scrolling view below. */
    void updateMessageView();

    std::unique_ptr<juce::TextEditor> messageView;

private:
    juce::OwnedArray<juce::TextButton> buttons;
    juce::StringArray buttonNames;
    Callback callback;
};

//==============================================================================
class AlertWithTextbox : public AlertWithButtons
{
public:
    AlertWithTextbox (juce::String title, juce::String message, Callback callback, juce::StringArray buttonNames);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The field the user types into; callbacks read its text. */
    juce::TextEditor& getTextEditor() noexcept { return *textEditor; }

protected:
    juce::Rectangle<int> getMessageArea (juce::Rectangle<int> base) const override;

private:
    std::unique_ptr<juce::TextEditor> textEditor;
};

//==============================================================================
class AlertWithProgressBar : public AlertComponentBase
{
public:
    /** A bar over a value owned by the caller, which must outlive the alert;
        read on the message thread only. */
    AlertWithProgressBar (juce::String title, double& progress);

    void resized() override;

    juce::ProgressBar& getProgressBar() noexcept { return *progressBar; }

private:
    std::unique_ptr<juce::ProgressBar> progressBar;
};

//==============================================================================
namespace detail
{
    /** A thread alert's progress, built before the bar that shows it. */
    struct ThreadAlertProgress
    {
        std::atomic<double> reported { 0.0 }; // written by the job
        double shown = 0.0;                   // the bar's value, message thread only
    };
} // namespace detail

class AlertWithThread : private detail::ThreadAlertProgress,
                        public AlertWithProgressBar,
                        public juce::Thread,
                        private juce::Timer,
                        public brenvo::ksv::JobProgress
{
public:
    using Job = std::function<void (AlertWithThread*)>;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void alertThreadStarted (AlertWithThread*) {}
        virtual void alertThreadFinished (AlertWithThread*) = 0;
    };

    /** The job runs on the worker "BV_AlertWithThread"; onFinished on the
        message thread once it has returned. Either may be empty. */
    AlertWithThread (juce::String title, Job job, std::function<void()> onFinished);

    /** Asks the job to stop and waits until it has returned, however long
        that takes: a worker is never killed in the middle of writing a
        file. The completion callback is skipped. */
    ~AlertWithThread() override;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Tells the listeners, starts the worker, then the 100 ms timer. */
    void start();

    /** Any thread: 0 to 1, shown at the next timer tick. */
    void setProgress (double progress) override;

    /** The job's thread: true once the alert is going away. */
    bool shouldExit() const override { return threadShouldExit(); }

    /** The value the bar shows (message thread). */
    double getShownProgress() const noexcept { return shown; }

private:
    Job job;
    std::function<void()> onFinished;
    juce::ListenerList<Listener> listeners;

    void run() override;
    void timerCallback() override;
};
} // namespace brenvo::gui
