#pragma once

#include "editor/controls/YEV_IconButton.h"
#include "editor/controls/YEV_PadAssignDraggable.h"
#include "editor/controls/YEV_SliderMedium.h"
#include "editor/modulation/YEV_PadMappingManagerComponent.h"
#include "editor/modulation/YEV_XYPad.h"
#include "editor/panels/YEV_GUIBase.h"
#include "editor/panels/YEV_ModOscillatorPanel.h"
#include "editor/panels/YEV_NoisePanel.h"
#include "editor/panels/YEV_OscillatorABPanel.h"
#include "editor/modulation/SectionPresetComponents.h"

namespace plugin
{
class Parameters;
}

/*  The oscillator section: Osc A, the modulation oscillator, Osc B, the
    noise oscillator and the oscillator pad with its axis sliders, its two
    drag handles (slots 13 and 14) and the button of its mapping manager.

    The mapping manager starts hidden and the manager button shows and
    hides it. Rectangles are page
    design units, placed with fromPage in resized. Message thread only.
*/
class YEV_OscillatorPanel : public YEV_GUIBase
{
public:
    YEV_OscillatorPanel (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                         juce::Component* pageComponent);

    void resized() override;

    static constexpr const char* managerIcon = "button_xypad_menu_off_svg";
    static constexpr int padSlotX = 13;
    static constexpr int padSlotY = 14;

    /** The children in z-order and their page rectangles. */
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> getLayout();

    YEV_OscillatorABPanel oscA;
    YEV_ModOscillatorPanel modOsc;
    YEV_OscillatorABPanel oscB;
    YEV_NoisePanel noise;
    OscPresetComponent presetPicker;
    YEV_PadAssignDraggable handleX, handleY;
    YEV_SliderMedium sliderX, sliderY;
    YEV_XYPad pad;
    YEV_IconButton managerButton;
    YEV_PadMappingManagerComponent manager;

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_OscillatorPanel)
};
