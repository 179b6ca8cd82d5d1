#pragma once

#include "editor/controls/YEV_FilmStripSelector.h"
#include "editor/controls/YEV_PadAssignableKnobMedium.h"
#include "editor/panels/YEV_GUIBase.h"

/*  The noise oscillator: its title, the noise type and the playback speed.
    Rectangles are page design units. Message thread only. */
class YEV_NoisePanel : public YEV_GUIBase
{
public:
    YEV_NoisePanel (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                    juce::Component* pageComponent);

    void resized() override;

    static constexpr const char* typeStrip = "Menus/noise_type_104x80.png";
    static constexpr int typeFrames = 9;
    static const juce::Rectangle<int> titleArea, typeArea, speedArea;

    YEV_FilmStripSelector& getType() noexcept { return type; }
    YEV_PadAssignableKnobMedium& getSpeed() noexcept { return speed; }
    juce::Label& getTitle() noexcept { return title; }

private:
    juce::Label title;
    YEV_FilmStripSelector type;
    YEV_PadAssignableKnobMedium speed;

    JUCE_DECLARE_NON_COPYABLE (YEV_NoisePanel)
};
