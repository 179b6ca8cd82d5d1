#pragma once

#include <array>
#include <memory>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_ColourKnob.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_FilmStripKnob.h"
#include "editor/controls/YEV_Knob.h"
#include "editor/modulation/SectionPresetComponents.h"
#include "editor/panels/YEV_GUIBase.h"
#include "editor/panels/YEV_LockablePanelBase.h"

/*  The Colour effect: the two-band character stage of the effects chain.

    Low-band knobs (purple) on the left, high-band knobs (yellow) on the
    right, one row per stage (Dust, Crisp, Press), the crossover between
    them; on/off, pre/post routing, mix, and the section lock ("ColourLock").
    Every rectangle is in page design units and converted in resized, so a
    control keeps its page place whatever bounds the page gives the panel.
    Message thread only.
*/
class YEV_ColourPanel : public YEV_GUIBase,
                        public YEV_LockablePanelBase,
                        public YEV_ThemeManager::Listener
{
public:
    YEV_ColourPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent);
    ~YEV_ColourPanel() override;

    void resized() override;
    void themeChanged (int theme) override;

    static constexpr int numBandKnobs = 6;

    /** The film strips and images the panel draws, and its themed icons. */
    static juce::StringArray getImageNames();
    static juce::StringArray getIconNames();

    EffectPresetComponent presetPicker;
    YEV_DualIconButton onOffSwitch;
    YEV_DualIconButton routingSwitch;
    YEV_FilmStripKnob crossover;
    std::array<std::unique_ptr<YEV_ColourKnob>, numBandKnobs> bandKnobs;
    YEV_Knob mix;
    juce::Label title;

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_ColourPanel)
};
