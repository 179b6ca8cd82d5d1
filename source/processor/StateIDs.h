/*
 * Gives the state trees one shared spelling for their types and property names, so the code that
 * writes a key and the code that looks it up agree. The strings are what gets stored: after a
 * spelling change, a value saved under the old name no longer matches and the default stays.
 * Matching is case-sensitive, and the keys mix several styles, so copy them exactly.
 */
#pragma once

#include <juce_core/juce_core.h>

/** Keys of the persistent state trees, defined once. */
namespace StateIDs
{
inline const juce::Identifier state { "state" };
// Type of the root tree in the per-user properties file; the user settings are its child.
inline const juce::Identifier props { "props" };
inline const juce::Identifier metadata { "metadata" };
inline const juce::Identifier path { "path" };
inline const juce::Identifier parameterData { "parameter_data" };
inline const juce::Identifier modulators { "MODULATORS" };
inline const juce::Identifier xyPadMappings { "XYPadMappings" };
inline const juce::Identifier oscMappings { "OscMappings" };
inline const juce::Identifier filterMappings { "FilterMappings" };
// One pad assignment of "OscMappings" or "FilterMappings".
inline const juce::Identifier padMapping { "MAPPING" };
inline const juce::Identifier padParameterID { "ParameterID" };
inline const juce::Identifier padModSlotID { "ModSlotID" };
inline const juce::Identifier padModAmount { "ModAmount" };
inline const juce::Identifier arpState { "ArpState" };
inline const juce::Identifier timeInfo { "TimeInfo" };
inline const juce::Identifier bpm { "bpm" };
inline const juce::Identifier dawSyncHandler { "dawSyncHandler" };
inline const juce::Identifier tempo { "tempo" };
inline const juce::Identifier ksvProps { "KSV_Props" };
inline const juce::Identifier midiCC { "MIDICC" };

// "userSettings"
inline const juce::Identifier userSettings { "userSettings" };
// Editor width divided by 2600, so the default 0.5 is an editor 1300 wide.
// UserSettings::getScaleFactor spells this key as a literal, so change both together.
inline const juce::Identifier scaleFactor { "scaleFactor" };
// Stored values are clamped to 0..5 on load: 7 becomes 5.
inline const juce::Identifier ksvFontSize { "ksvFontSize" };
inline const juce::Identifier timeoutLength { "TimeoutLength" };
inline const juce::Identifier mpe { "mpe" };
// Clamped to 0..16 on load, with 0 as the default.
inline const juce::Identifier activeMidiChannel { "activeMidiChannel" };
inline const juce::Identifier lightMode { "LightMode" };
inline const juce::Identifier isExtended { "isExtended" };

// "instanceSettings"
inline const juce::Identifier instanceSettings { "instanceSettings" };
inline const juce::Identifier isBrowserVisible { "isBrowserVisible" };
inline const juce::Identifier currentAdsrView { "currentAdsrView" };
inline const juce::Identifier currentLfoView { "currentLfoView" };
inline const juce::Identifier isModMatrixVisible { "isModMatrixVisible" };
inline const juce::Identifier isModSettingVisible { "isModSettingVisible" };
inline const juce::Identifier referenceToneState { "referenceToneState" };
inline const juce::Identifier referenceToneTuning { "referenceToneTuning" };
inline const juce::Identifier selectedParamId { "selectedParamId" };
inline const juce::Identifier selectedFilterABandIndex { "selectedFilterABandIndex" };
// A change to one of these four lock keys makes YEV_LockManager set or clear the lock flags of
// that section's parameters; this one also updates the arpeggiator state.
inline const juce::Identifier arpLock { "ArpLock" };
inline const juce::Identifier colourLock { "ColourLock" };
inline const juce::Identifier timeLock { "TimeLock" };
inline const juce::Identifier spaceLock { "SpaceLock" };
} // namespace StateIDs
