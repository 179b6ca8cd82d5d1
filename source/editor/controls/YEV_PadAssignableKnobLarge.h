#pragma once

#include "editor/controls/YEV_PadAssignableKnobMedium.h"

/*  YEV_PadAssignableKnobLarge: the 152-pixel pad-assignable ring knob of the
    oscillator and Filter B panels, pointing with a bar. Message thread only. */
class YEV_PadAssignableKnobLarge : public YEV_PadAssignableKnobMedium
{
public:
    struct LargeKnobLF : controls::RingKnobLookAndFeel
    {
        LargeKnobLF() : controls::RingKnobLookAndFeel (true) {}
    };

    YEV_PadAssignableKnobLarge (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                                const juce::String& parameterID, const juce::String& labelText, bool filterPad,
                                bool showCentreTick);
    ~YEV_PadAssignableKnobLarge() override;

    void resized() override;
    void themeChanged (int theme) override;

private:
    LargeKnobLF largeLf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_PadAssignableKnobLarge)
};
