/*
 * Ties a padlock switch and a cover to one flag in the instance settings. A click writes the flag,
 * and the tree's change notification then updates both components, so a click and a change from
 * elsewhere take the same path. The settings tree must outlive this object.
 */
#include "editor/panels/YEV_LockablePanelBase.h"

YEV_LockablePanelBase::YEV_LockablePanelBase (juce::ValueTree& instanceSettings, const juce::Identifier& property)
    : settings (instanceSettings), lockProperty (property)
{
    lockSwitch.setClickingTogglesState (true);
    settings.addListener (this);
    lockSwitch.onClick = [this] { lockSwitchClicked(); };
    lockSwitch.setTooltipText ("Lock Effect");
}

YEV_LockablePanelBase::~YEV_LockablePanelBase()
{
    settings.removeListener (this);
}

void YEV_LockablePanelBase::lockSwitchClicked()
{
    // The switch has already flipped when this runs, so its state is the new one.
    if (settings.isValid())
        settings.setProperty (lockProperty, lockSwitch.getToggleState(), nullptr);
}

void YEV_LockablePanelBase::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property != lockProperty)
        return;

    const bool locked = tree.isValid() && (bool) tree.getProperty (lockProperty, false);
    // Sending a notification here would run onClick and write the flag again.
    lockSwitch.setToggleState (locked, juce::dontSendNotification);
    lockOverlay.setVisible (locked);
}

void YEV_LockablePanelBase::addLockComponents (juce::Component& panel)
{
    panel.addAndMakeVisible (lockOverlay);
    panel.addAndMakeVisible (lockSwitch);
}

void YEV_LockablePanelBase::placeLockComponents (juce::Component& panel, juce::Rectangle<int> switchArea)
{
    lockOverlay.setBounds (panel.getLocalBounds());
    lockSwitch.setBounds (switchArea);
}
