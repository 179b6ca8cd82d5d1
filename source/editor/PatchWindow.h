#pragma once

#include "gui/bv_Parameter_Display.h"

/*  The header's patch display: the patch manager's display, greeting with
    "Welcome to YEV" until a patch has a name, its text left-justified. */
class PatchWindow : public brenvo::gui::Parameter_Display
{
public:
    /** Follows the patch manager of the processor that owns the state (a
        PluginProcessor). */
    explicit PatchWindow (juce::AudioProcessorValueTreeState& parameterState);

    void showPatchName() override;

    static constexpr const char* welcomeText = "Welcome to YEV";
};
