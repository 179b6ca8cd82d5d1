/*
 * Shows alerts over one parent component and governs how long they live. A new alert is added to
 * the open list, fitted to its message, given the look and placed above the click-catching
 * overlay. When it hides or its thread reports the end, it moves to the closed list, which an
 * async update empties later, outside the alert's own call. Replacing the parent or the look, or
 * losing the parent, deletes the open alerts at once, and this has to happen while the old parent
 * and look still exist.
 */
#include "gui/bv_AlertManager.h"

#include "gui/bv_GlobalLookAndFeel.h"

namespace brenvo::gui
{
void AlertOverlayComponent::paint (juce::Graphics& g)
{
    // Nothing is drawn at opacity 0, yet the overlay still catches the mouse, because that depends
    // on its visibility and bounds and not on what it paints.
    if (opacity <= 0.0f)
        return;

    g.fillAll (opacity >= 1.0f ? juce::Colours::black
                               : juce::Colours::black.withAlpha ((juce::uint8) juce::roundToInt (opacity * 255.0f)));
}

//==============================================================================
AlertManager::AlertManager (juce::Component* parentComponent)
    : parent (parentComponent),
      lookAndFeel (new GlobalLookAndFeel()),
      ownsLookAndFeel (true)
{
    if (parent != nullptr)
        parent->addComponentListener (this);

    attachOverlay();
}

AlertManager::~AlertManager()
{
    // No update is needed any more, since the closed alerts are deleted directly below.
    cancelPendingUpdate();

    if (parent != nullptr)
        parent->removeComponentListener (this);

    deleteOpenAlerts();
    overlay.setVisible (false);
    closed.clear();

    // Comes after both lists are empty, because alerts hold a plain pointer to this look.
    if (ownsLookAndFeel)
        delete lookAndFeel;
}

void AlertManager::attachOverlay()
{
    if (parent == nullptr)
        return;

    // Added hidden; showLastAlert makes it visible with the first alert.
    parent->addChildComponent (overlay);
    overlay.setBounds (parent->getLocalBounds());
}

//==============================================================================
void AlertManager::showAlertWithButtons (juce::String title, juce::String message, AlertWithButtons::Callback callback,
                                         juce::StringArray buttonNames)
{
    alerts.add (std::make_unique<AlertWithButtons> (std::move (title), std::move (message), std::move (callback),
                                                    std::move (buttonNames)));
    showLastAlert();
}

void AlertManager::showResult (const juce::Result& result, const juce::String& successMessage)
{
    if (result.failed())
        showAlertWithButtons ("Error", result.getErrorMessage(), {}, { "Close" });
    else
        showAlertWithButtons ("Success", successMessage, {}, { "Close" });
}

void AlertManager::showAlertWithTextbox (juce::String title, juce::String message, AlertWithButtons::Callback callback,
                                         juce::StringArray buttonNames, int maximumLength)
{
    auto alert = std::make_unique<AlertWithTextbox> (std::move (title), std::move (message), std::move (callback),
                                                     std::move (buttonNames));

    if (maximumLength > 0)
        alert->getTextEditor().setInputRestrictions (maximumLength);

    alerts.add (std::move (alert));
    showLastAlert();
}

void AlertManager::showAlertWithThread (juce::String title, AlertWithThread::Job job, std::function<void()> onFinished)
{
    alerts.add (std::make_unique<AlertWithThread> (std::move (title), std::move (job), std::move (onFinished)));
    startLastThreadAlert();
}

void AlertManager::showLastAlert()
{
    auto* alert = alerts.getLast();

    if (alert == nullptr)
        return;

    alert->addComponentListener (this);
    // fitToMessage stores the extra height in the alert before setBounds triggers the layout that
    // reads it.
    alert->setBounds (fitToMessage (*alert, getAlertBounds()));
    alert->setAlertLookAndFeel (lookAndFeel);
    overlay.setVisible (true);
    alert->setVisible (true);

    if (parent != nullptr)
        parent->addAndMakeVisible (alert);

    // Goes behind the oldest alert, so with two open the order from the back is overlay, first,
    // second, and neither alert is covered by it.
    overlay.toBehind (alerts.getFirst());
}

void AlertManager::startLastThreadAlert()
{
    auto* alert = dynamic_cast<AlertWithThread*> (alerts.getLast());

    if (alert == nullptr)
        return;

    // The alert is on screen and the manager listening before the worker starts, so its end cannot
    // be missed.
    showLastAlert();
    alert->addListener (this);
    alert->start();
}

juce::Rectangle<int> AlertManager::fitToMessage (AlertComponentBase& alert, juce::Rectangle<int> bounds) const
{
    // A message longer than the alert makes it taller, centred as before,
    // up to the parent's height less a margin of a twentieth at each side.
    const auto parentHeight = parent != nullptr ? parent->getHeight() : 0;
    // With a parent 600 high and bounds 210 high, 600 - 60 - 210 leaves 330, so the alert can
    // reach 540. In a very small parent this may be negative, which the alert treats as no room to
    // grow.
    const auto maxExtra = parentHeight - parentHeight / 10 - bounds.getHeight();
    const auto extra = alert.getExtraHeightForMessage (bounds.withZeroOrigin(), maxExtra);

    alert.setExtraHeight (extra);
    // Growth is split between top and bottom, so the centre stays where it was.
    return bounds.withSizeKeepingCentre (bounds.getWidth(), bounds.getHeight() + extra);
}

juce::Rectangle<int> AlertManager::getAlertBounds()
{
    const auto w = parent != nullptr ? parent->getWidth() : 0;
    const auto h = parent != nullptr ? parent->getHeight() : 0;
    // A parent of 800 by 400 gives an alert of 400 by 140 at position 200, 130. Without a parent
    // everything is 0.
    const auto width = (int) (0.5 * w);
    const auto height = (int) (0.35 * h);
    return { (w - width) / 2, (h - height) / 2, width, height };
}

//==============================================================================
void AlertManager::componentMovedOrResized (juce::Component& component, bool, bool)
{
    // Only the overlay follows the parent; open alerts keep the bounds they were given when shown.
    if (&component == parent)
        overlay.setBounds (parent->getLocalBounds());
}

void AlertManager::componentVisibilityChanged (juce::Component& component)
{
    // The visibility test matters because showLastAlert makes the alert visible while this
    // listener is already attached, and that change must not close it.
    if (auto* alert = dynamic_cast<AlertComponentBase*> (&component); alert != nullptr && ! alert->isVisible())
        removeAlert (alert);
}

void AlertManager::componentBeingDeleted (juce::Component& component)
{
    // A parent that goes first takes its children off itself; the alerts
    // are ours to delete.
    if (&component != parent)
        return;

    parent->removeComponentListener (this);
    // Runs while parent is still set, since detach takes the alerts off it. Clearing the pointer
    // afterwards keeps later calls away from the deleted component.
    deleteOpenAlerts();
    parent = nullptr;
}

void AlertManager::alertThreadFinished (AlertWithThread* alert)
{
    alert->removeListener (this);
    removeAlert (alert);
}

//==============================================================================
void AlertManager::detach (AlertComponentBase& alert)
{
    // Listeners go first, so that nothing that happens to the alert from here on calls back into
    // the manager.
    alert.removeComponentListener (this);

    if (auto* threadAlert = dynamic_cast<AlertWithThread*> (&alert))
        threadAlert->removeListener (this);

    if (parent != nullptr)
        parent->removeChildComponent (&alert);
}

void AlertManager::removeAlert (AlertComponentBase* alert)
{
    const auto index = alerts.indexOf (alert);

    // An alert that is no longer in the open list has been closed already, so a second close
    // signal does nothing.
    if (index < 0)
        return;

    detach (*alert);
    // removeAndReturn hands over the alert without deleting it, as its own code may still be
    // running further up the call stack.
    closed.add (alerts.removeAndReturn (index));
    // Several closes before the update share one call, which clears the whole list.
    triggerAsyncUpdate();

    if (alerts.isEmpty())
        overlay.setVisible (false);
}

void AlertManager::deleteOpenAlerts()
{
    while (! alerts.isEmpty())
    {
        // Each alert is detached before it is deleted, newest first. For a thread alert,
        // removeLast blocks until the job has returned.
        detach (*alerts.getLast());
        alerts.removeLast();
    }

    overlay.setVisible (false);
}

void AlertManager::handleAsyncUpdate()
{
    closed.clear();
}

//==============================================================================
void AlertManager::setParentComponent (juce::Component* newParent)
{
    // Setting the same parent again leaves the open alerts alone.
    if (newParent == parent)
        return;

    if (parent != nullptr)
        parent->removeComponentListener (this);

    // Has to come before parent changes, because detach removes the alerts from the old one.
    deleteOpenAlerts();
    parent = newParent;

    if (parent != nullptr)
        parent->addComponentListener (this);

    attachOverlay();
}

void AlertManager::setLookAndFeel (GlobalLookAndFeel* newLookAndFeel)
{
    deleteOpenAlerts();

    // Closed alerts wait off-screen for deletion; they draw no more.
    for (auto* alert : closed)
        alert->setAlertLookAndFeel (nullptr);

    // By now no alert points to the old look: the open ones are deleted and the closed ones
    // cleared. From here on the caller owns the look and must keep it alive while alerts use it.
    if (ownsLookAndFeel)
        delete lookAndFeel;

    lookAndFeel = newLookAndFeel;
    ownsLookAndFeel = false;
}
} // namespace brenvo::gui
