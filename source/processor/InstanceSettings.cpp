/*
 * Fills a settings tree with its starting values, sets ranges for four of the numbers, and takes
 * over values from a saved state through the base class.
 */
#include "InstanceSettings.h"

#include "StateIDs.h"

InstanceSettings::InstanceSettings() : SettingsTree (StateIDs::instanceSettings)
{
    setDefaults();
    // Both ends count as values: 0 to 2 gives three views, 0 to 4 gives five bands. The defaults
    // lie inside their ranges, such as 440.0 between 430.0 and 450.0.
    setNumberRange (StateIDs::currentAdsrView, 0, 2);
    setNumberRange (StateIDs::currentLfoView, 0, 2);
    setNumberRange (StateIDs::referenceToneTuning, 430.0, 450.0);
    setNumberRange (StateIDs::selectedFilterABandIndex, 0, 4);
}

void InstanceSettings::setDefaults()
{
    setProperty (StateIDs::isBrowserVisible, false);
    setProperty (StateIDs::currentAdsrView, 0);
    setProperty (StateIDs::currentLfoView, 0);
    setProperty (StateIDs::isModMatrixVisible, false);
    setProperty (StateIDs::isModSettingVisible, false);
    setProperty (StateIDs::referenceToneState, false);
    setProperty (StateIDs::referenceToneTuning, 440.0);
    setProperty (StateIDs::selectedParamId, "Filter B Frequency");
    setProperty (StateIDs::selectedFilterABandIndex, 0);
    setProperty (StateIDs::arpLock, false);
    setProperty (StateIDs::colourLock, false);
    setProperty (StateIDs::timeLock, false);
    setProperty (StateIDs::spaceLock, false);
}

void InstanceSettings::loadFromState (const juce::ValueTree& state)
{
    // An invalid state changes nothing, so the current settings stay.
    if (state.isValid())
        copyKnownProperties (state.getChildWithName (StateIDs::instanceSettings));
}
