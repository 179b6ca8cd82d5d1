#pragma once

#include <array>
#include <memory>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_FilmStripKnob.h"
#include "editor/controls/YEV_ImageSlider.h"
#include "editor/controls/YEV_Knob.h"
#include "editor/modulation/SectionPresetComponents.h"
#include "editor/panels/YEV_GUIBase.h"
#include "editor/panels/YEV_LockablePanelBase.h"

/*  The Space effect (the granular reverb): on/off, reverse and swirl
    direction switches, five knobs, the swirl-depth strip knob (labelled by
    the panel), the diffusion slider, and the section lock ("SpaceLock").
    Rectangles are page design units converted in resized. Message thread
    only.
*/
class YEV_SpacePanel : public YEV_GUIBase,
                       public YEV_LockablePanelBase,
                       public YEV_ThemeManager::Listener
{
public:
    YEV_SpacePanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent);
    ~YEV_SpacePanel() override;

    void resized() override;
    void themeChanged (int theme) override;

    static constexpr int numKnobs = 5;

    /** The film strips and images the panel draws, and its themed icons. */
    static juce::StringArray getImageNames();
    static juce::StringArray getIconNames();

    EffectPresetComponent presetPicker;
    YEV_DualIconButton onOffSwitch;
    YEV_DualIconButton reverseSwitch;
    YEV_DualIconButton directionSwitch;
    std::array<std::unique_ptr<YEV_Knob>, numKnobs> knobs; // grains, size, feedback, swirl rate, level
    YEV_FilmStripKnob swirlDepth;
    YEV_ImageSlider diffusion;
    juce::Label title, directionLabel, swirlDepthLabel;

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_SpacePanel)
};
