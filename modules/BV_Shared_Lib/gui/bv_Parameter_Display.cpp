/*
 * Feeds one label from several events, the latest of which wins. A patch change shows the name at
 * once; a save shows a confirmation and starts the timer, whose callback goes back through
 * patchChanged to restore the name. Metadata added to the patch tree is shown directly on the
 * message thread, or passed through pendingName and an async update from elsewhere.
 */
#include "gui/bv_Parameter_Display.h"

#include "ksv/bv_KsvIDs.h"

namespace brenvo::gui
{
// The font is read from mainLabel in the initialiser list, so mainLabel must stay declared before
// labelFont.
Parameter_Display::Parameter_Display (juce::AudioProcessorValueTreeState&, brenvo::ksv::PatchManager* manager)
    : patchManager (manager),
      labelFont (juce::LookAndFeel::getDefaultLookAndFeel().getLabelFont (mainLabel))
{
    addAndMakeVisible (mainLabel);

    if (patchManager != nullptr)
        Parameter_Display::attachToPatchManager();

    Parameter_Display::showPatchName();
}

Parameter_Display::~Parameter_Display()
{
    // Detaching comes first, so that no listener call can queue a new update after the cancel.
    Parameter_Display::detachFromPatchManager();
    cancelPendingUpdate();
}

void Parameter_Display::attachToPatchManager()
{
    if (patchManager == nullptr || attached)
        return;

    attached = true;
    patchManager->addListener (this);
    followCurrentPatch();
}

void Parameter_Display::detachFromPatchManager()
{
    // The flag is only set with a non-null manager, so the code below needs no null check, and a
    // second call does nothing.
    if (! attached)
        return;

    attached = false;
    patchManager->removeListener (this);
    currentPatch.removeListener (this);
    currentPatch = {};
}

void Parameter_Display::followCurrentPatch()
{
    // Comparing trees checks whether both refer to the same underlying node, so the listener moves
    // only when the manager has switched to another tree.
    if (! attached || currentPatch == patchManager->getCurrentPatch())
        return;

    // Must happen before the assignment, while the handle still refers to the old tree.
    currentPatch.removeListener (this);
    currentPatch = patchManager->getCurrentPatch();
    currentPatch.addListener (this);
}

void Parameter_Display::showPatchName()
{
    const auto name = patchManager != nullptr ? patchManager->getCurrentPatchName() : juce::String();
    showText (name.isEmpty() ? juce::String ("Init") : name);
}

void Parameter_Display::showText (const juce::String& text)
{
    lastText = text;
    mainLabel.setText (lastText, juce::dontSendNotification);
}

void Parameter_Display::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // A 200 x 40 display gets a 140 px wide label with a 20 px font.
    mainLabel.setBounds (0, 0, juce::jmin (juce::roundToInt (0.7f * (float) w), w), h);
    mainLabel.setFont (labelFont.withHeight ((float) juce::roundToInt (0.5f * (float) h)));
}

//==============================================================================
void Parameter_Display::patchChanged (brenvo::ksv::PatchManager* manager)
{
    followCurrentPatch();
    // Ends a running save confirmation, whose timer would otherwise fire later.
    stopTimer();

    if (manager != nullptr)
        showText (manager->getCurrentPatchName());
}

void Parameter_Display::patchSaved (brenvo::ksv::PatchManager* manager)
{
    const bool replaced = manager != nullptr
                          && manager->getLastSaveOutcome() == brenvo::ksv::PatchManager::SaveOutcome::replacedFile;
    showText (replaced ? replacedText : quickSavedText);
    startTimer (displayTimeMs);
}

void Parameter_Display::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (! child.hasType (brenvo::ksv::IDs::metadata))
        return;

    const auto name = child[brenvo::ksv::IDs::name].toString();

    // Asks without creating a message manager, since creating one would tie it to this thread. If
    // there is none, the name takes the async route.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && juce::MessageManager::getInstanceWithoutCreating()->isThisTheMessageThread())
    {
        // Drops an older name still waiting from another thread, which would otherwise replace
        // this one.
        cancelPendingUpdate();
        stopTimer();
        showText (name);
        return;
    }

    {
        // Held only for the copy. Several names arriving before the update runs collapse into one,
        // and the last is shown.
        const juce::ScopedLock sl (pendingLock);
        pendingName = name;
    }
    triggerAsyncUpdate();
}

void Parameter_Display::handleAsyncUpdate()
{
    juce::String name;
    {
        const juce::ScopedLock sl (pendingLock);
        name = pendingName;
    }

    stopTimer();
    showText (name);
}

void Parameter_Display::timerCallback()
{
    if (patchManager != nullptr)
        patchChanged (patchManager);

    stopTimer();
}
} // namespace brenvo::gui
