#pragma once

#include "SettingsTree.h"

/** The per-instance settings ("instanceSettings"), carried in the host state.
    They start at their defaults in every new instance and are replaced key by
    key by a restored state. Message thread only. */
class InstanceSettings : public SettingsTree
{
public:
    InstanceSettings();

    void setDefaults();

    /** Copies the known properties of the state's "instanceSettings" child. */
    void loadFromState (const juce::ValueTree& state);
};
