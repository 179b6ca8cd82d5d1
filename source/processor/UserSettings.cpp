/*
 * Fills the settings tree with defaults, then overlays what the per-user properties file holds.
 * Each step of a load may find nothing (no folder, file or child tree), and the defaults then
 * remain.
 */
#include "UserSettings.h"

#include "StateIDs.h"
#include "ksv/bv_GzipValueTree.h"
#include "platform/bv_Platform.h"

UserSettings::UserSettings() : SettingsTree (StateIDs::userSettings)
{
    // Must precede any load, since only properties already in the tree are copied.
    setDefaults();
    setNumberRange (StateIDs::ksvFontSize, 0, 5);
    setNumberRange (StateIDs::activeMidiChannel, 0, 16);
}

void UserSettings::setDefaults()
{
    // The literal's type matters: 0.5 makes stored values load as double, 1 as int.
    setProperty (StateIDs::scaleFactor, 0.5);
    setProperty (StateIDs::ksvFontSize, 1);
    setProperty (StateIDs::timeoutLength, 2);
    setProperty (StateIDs::mpe, false);
    setProperty (StateIDs::activeMidiChannel, 0);
    setProperty (StateIDs::lightMode, false);
    setProperty (StateIDs::isExtended, true);
}

juce::File UserSettings::getPropsFile()
{
    auto folder = brenvo::platform::userProductFolder();

    if (folder == juce::File())
        return {};

    return folder.getChildFile ("Data").getChildFile ("props.brenvo");
}

void UserSettings::loadFromPropsFile()
{
    auto file = getPropsFile();

    if (file == juce::File() || ! file.existsAsFile())
        return;

    loadFromProps (brenvo::readValueTreeFromGzipFile (file));
}

void UserSettings::loadFromProps (const juce::ValueTree& props)
{
    // A missing child comes back as an invalid tree, which copyKnownProperties ignores.
    if (props.isValid())
        copyKnownProperties (props.getChildWithName (StateIDs::userSettings));
}

juce::File getPropsFile()
{
    return UserSettings::getPropsFile();
}
