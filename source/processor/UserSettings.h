#pragma once

#include "SettingsTree.h"

/** The per-user settings ("userSettings"), shared by every build and instance
    the user runs through the properties file "props.brenvo". The editor writes
    them on the message thread; the audio thread reads only "mpe" and
    "activeMidiChannel", through atomic cached values bound by their readers. */
class UserSettings : public SettingsTree
{
public:
    UserSettings();

    void setDefaults();

    /** Data/props.brenvo in the per-user Brenvo/YEV folder; empty when no
        per-user folder can be found. */
    static juce::File getPropsFile();

    /** Copies the stored user settings of the properties file into the live
        tree. A missing, unreadable or corrupt file leaves the defaults. */
    void loadFromPropsFile();

    /** Copies the "userSettings" child of a "props" tree. */
    void loadFromProps (const juce::ValueTree& props);

    /** "scaleFactor", or an undefined var when missing. */
    juce::var getScaleFactor() const { return tree.getProperty ("scaleFactor"); }
};

/** The per-user properties file, as UserSettings::getPropsFile. */
juce::File getPropsFile();
