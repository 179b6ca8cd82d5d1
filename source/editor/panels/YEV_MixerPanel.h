#pragma once

#include <array>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_Knob.h"
#include "editor/panels/YEV_GUIBase.h"

/*  The mixer: the "MIX" column between the oscillators and the filters, one
    level knob per sound source.

    Built by the instrument page; its rectangles are page design units,
    placed with fromPage in resized. Message thread only.
*/
class YEV_MixerPanel : public YEV_GUIBase,
                       public YEV_ThemeManager::Listener
{
public:
    YEV_MixerPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent);

    void resized() override;
    void themeChanged (int theme) override;

    struct KnobRow
    {
        const char* parameterID;
        const char* text;
        juce::Rectangle<int> area;
    };

    static constexpr int numKnobs = 4;
    static const std::array<KnobRow, numKnobs> knobRows;
    static const juce::Rectangle<int> titleArea;

    YEV_Knob& getKnob (int index) noexcept { return *knobs[(size_t) index]; }
    juce::Label& getTitle() noexcept { return title; }

private:
    juce::Label title;
    std::array<std::unique_ptr<YEV_Knob>, numKnobs> knobs;

    JUCE_DECLARE_NON_COPYABLE (YEV_MixerPanel)
};
