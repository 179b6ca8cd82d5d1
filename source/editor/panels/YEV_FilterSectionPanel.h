#pragma once

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_FilmStripSelector.h"
#include "editor/controls/YEV_IconButton.h"
#include "editor/controls/YEV_PadAssignDraggable.h"
#include "editor/controls/YEV_PadAssignableKnobMedium.h"
#include "editor/controls/YEV_SliderMedium.h"
#include "editor/modulation/YEV_PadMappingManagerComponent.h"
#include "editor/modulation/YEV_XYPad.h"
#include "editor/panels/YEV_FilterAPanel.h"
#include "editor/panels/YEV_FilterBPanel.h"
#include "editor/panels/YEV_GUIBase.h"
#include "editor/modulation/SectionPresetComponents.h"
#include "utilities/bv_AsyncAudioParameterListener.h"

namespace plugin
{
class Parameters;
}

/*  The filter section: Filter A and Filter B, the section's gain knob, the
    routing selector, the VCA-mode and gain-stage switches, and the filter
    pad with its axis sliders, its drag handles (slots 15 and 16) and the
    button of its mapping manager. "Gain Stage" decides the layout: pre puts
    the gain knob left of the routing selector, post swaps the two and
    moves the VCA switch right.

    The mapping manager starts hidden and the manager button shows and
    hides it. Rectangles are page design units. Message thread only.
*/
class YEV_FilterSectionPanel : public YEV_GUIBase,
                               public YEV_ThemeManager::Listener
{
public:
    YEV_FilterSectionPanel (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                            juce::Component* pageComponent);

    void resized() override;
    void themeChanged (int theme) override;

    static constexpr const char* routingStrip = "Switches/switch_filter_routing_112x80.png";
    static constexpr const char* vcaOnIcon = "switch_envgate_on_svg";
    static constexpr const char* vcaOffIcon = "switch_envgate_off_svg";
    static constexpr const char* gainStageOnIcon = "switch_prepost_on_svg";
    static constexpr const char* gainStageOffIcon = "switch_prepost_off_svg";
    static constexpr const char* managerIcon = "button_xypad_menu_off_svg";
    static constexpr int padSlotX = 15;
    static constexpr int padSlotY = 16;

    /** The children in z-order and their page rectangles in the current
        gain-stage layout. */
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> getLayout();

    bool isGainPost() const noexcept { return gainPost; }

    juce::Label titleA, titleB;
    FilterPresetComponent presetPicker;
    YEV_FilterAPanel filterA;
    YEV_FilterBPanel filterB;
    YEV_PadAssignableKnobMedium gain;
    YEV_FilmStripSelector routing;
    YEV_DualIconButton vcaMode, gainStage;
    YEV_XYPad pad;
    YEV_PadAssignDraggable handleX, handleY;
    YEV_SliderMedium sliderX, sliderY;
    YEV_PadMappingManagerComponent manager;
    YEV_IconButton managerButton;

private:
    brenvo::DisplayParameterListener gainStageListener;
    bool gainPost = false;

    JUCE_DECLARE_NON_COPYABLE (YEV_FilterSectionPanel)
};
