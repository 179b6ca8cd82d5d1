#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/bv_AlertComponents.h"

/*  The editor's alerts: warnings, errors, confirmations, a question with a
    text field, and progress alerts whose job runs on a worker thread.

    Alerts are child components centred over a parent (the editor's root
    panel, or the patch browser), above a full-size transparent overlay that
    takes every click meant for the editor behind them; there is no modal
    loop. The newest alert is on top, the overlay just behind the oldest, and
    the overlay shows exactly while an alert is open.

    An alert closes by hiding (a button alert after its callback; a thread
    alert when its job has returned and its completion has run). The manager
    then takes it off the parent at once, so it takes no more input, and
    deletes it on the next turn of the message loop: an alert is never
    destroyed inside its own click. Deleting the manager, moving it to
    another parent or giving it another look-and-feel deletes the open
    alerts at once, without their callbacks (a thread alert first waits for
    its job to return).

    Owners create it with the parent and share it (std::shared_ptr, or
    brenvo::SharedPointerHandle in the browser classes). Message thread only.
*/
namespace brenvo::gui
{
class GlobalLookAndFeel;

/** Invisible (opacity 0) and full-size: there to take the mouse. */
class AlertOverlayComponent : public juce::Component
{
public:
    void paint (juce::Graphics&) override;

private:
    float opacity = 0.0f;
};

class AlertManager : public juce::ComponentListener,
                     public AlertWithThread::Listener,
                     private juce::AsyncUpdater
{
public:
    explicit AlertManager (juce::Component* parent);
    ~AlertManager() override;

    void showAlertWithButtons (juce::String title, juce::String message, AlertWithButtons::Callback callback,
                               juce::StringArray buttonNames);

    /** The outcome of a file operation: "Error" with the result's message,
        or "Success" with the given message; one "Close" button. */
    void showResult (const juce::Result& result, const juce::String& successMessage);

    /** The callback reads the typed text from the alert's text editor.
        With a maximum length above 0 the field takes at most that many
        characters, typed or pasted. */
    void showAlertWithTextbox (juce::String title, juce::String message, AlertWithButtons::Callback callback,
                               juce::StringArray buttonNames, int maximumLength = 0);

    /** The job runs on the alert's worker; onFinished on the message thread
        after it has returned, then the alert closes. */
    void showAlertWithThread (juce::String title, AlertWithThread::Job job, std::function<void()> onFinished);

    /** Moves the overlay to another parent; open alerts are deleted. */
    void setParentComponent (juce::Component* newParent);

    /** Draws alerts from now on with the given look (not owned); open
        alerts are deleted and the manager's own look goes. */
    void setLookAndFeel (GlobalLookAndFeel* newLookAndFeel);

    /** Half the parent's width and 0.35 of its height, centred. An alert
        whose message needs more room is made taller than that, centred
        likewise, up to nine tenths of the parent's height. */
    virtual juce::Rectangle<int> getAlertBounds();

    /** How many alerts are open (shown and not yet closed). */
    int getNumAlerts() const noexcept { return alerts.size(); }

    juce::Component* getParentComponent() const noexcept { return parent; }
    const AlertOverlayComponent& getOverlay() const noexcept { return overlay; }

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void alertThreadFinished (AlertWithThread*) override;

private:
    juce::OwnedArray<AlertComponentBase> alerts; // open, oldest first
    juce::Component* parent = nullptr;
    AlertOverlayComponent overlay;
    GlobalLookAndFeel* lookAndFeel = nullptr;
    bool ownsLookAndFeel = false;

    /** Closed, off the parent, deleted at the next turn of the loop. */
    juce::OwnedArray<AlertComponentBase> closed;

    void attachOverlay();
    void showLastAlert();
    void startLastThreadAlert();
    /** The bounds made taller when the alert's message needs it. */
    juce::Rectangle<int> fitToMessage (AlertComponentBase& alert, juce::Rectangle<int> bounds) const;
    void removeAlert (AlertComponentBase* alert);
    void deleteOpenAlerts();
    void detach (AlertComponentBase& alert);
    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE (AlertManager)
};
} // namespace brenvo::gui
