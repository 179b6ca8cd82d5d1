#pragma once

#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_FilterModeKnob.h"
#include "editor/controls/YEV_PadAssignableKnobLarge.h"
#include "editor/controls/YEV_PadAssignableKnobMedium.h"
#include "editor/panels/YEV_GUIBase.h"

/*  Filter B, the multimode filter: mod osc FM, frequency, resonance, mode,
    poles and enable. Paints nothing. Rectangles are page design units.
    Message thread only. */
class YEV_FilterBPanel : public YEV_GUIBase
{
public:
    YEV_FilterBPanel (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                      juce::Component* pageComponent);

    void resized() override;

    struct ButtonRow
    {
        const char* parameterID;
        const char* name;
        const char* onIcon;
        const char* offIcon;
        juce::Rectangle<int> area;
    };

    static const std::array<ButtonRow, 2> buttonRows; // poles, enable

    /** The children in z-order and their page rectangles. */
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> getLayout();

    YEV_FilterModeKnob& getMode() noexcept { return mode; }

private:
    YEV_PadAssignableKnobMedium modOscFm;
    YEV_PadAssignableKnobLarge frequency;
    YEV_PadAssignableKnobMedium resonance;
    YEV_FilterModeKnob mode;
    YEV_DualIconButton poles, enable;

    JUCE_DECLARE_NON_COPYABLE (YEV_FilterBPanel)
};
