#pragma once

#include <array>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_FilmStripKnob.h"
#include "editor/controls/YEV_LinearSliderLarge.h"
#include "editor/controls/YEV_TextButton.h"
#include "editor/controls/YEV_TextSelector.h"
#include "editor/controls/YEV_TransposeSwitch.h"
#include "editor/panels/YEV_GUIBase.h"
#include "editor/panels/YEV_VolumeKnob.h"

#include "utilities/bv_AsyncAudioParameterListener.h"

/*  Voice control, at the lower right of the page: voice mode and count,
    unison, hold, detune, pan spread and mode, glide, bend range,
    transposition and the master volume with the output meters.

    Under POLY the UNISON switch is inactive (covered and disabled) but keeps
    its parameter: the synthesiser itself ignores unison there, so opening
    the editor never changes the sound. Rectangles are page design units,
    placed with fromPage in resized. Message thread only.
*/
class YEV_ControlPanel : public YEV_GUIBase,
                         public YEV_ThemeManager::Listener
{
public:
    YEV_ControlPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent);

    void resized() override;
    void themeChanged (int theme) override;

    struct KnobRow
    {
        const char* parameterID;
        const char* text;
        const char* strip;
        juce::Rectangle<int> area;
    };

    struct Row
    {
        const char* parameterID;
        const char* text;
        juce::Rectangle<int> area;
    };

    struct LabelRow
    {
        const char* text;
        juce::Rectangle<int> area;
    };

    static const std::array<KnobRow, 3> knobRows;
    static const Row bendRangeRow;
    static const std::array<Row, 2> buttonRows;
    static const std::array<Row, 3> selectorRows;
    static const Row volumeRow;
    static const Row transposeRow;
    static const std::array<LabelRow, 5> labelRows;

    /** The texts of every value of the parameter, lowest first. */
    static juce::StringArray valueStrings (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);

    YEV_FilmStripKnob& getKnob (int index) noexcept { return *knobs[(size_t) index]; }
    YEV_LinearSliderLarge& getBendRange() noexcept { return bendRange; }
    YEV_TextButton& getUnison() noexcept { return *buttons[0]; }
    YEV_TextButton& getHold() noexcept { return *buttons[1]; }
    YEV_TextSelector& getSelector (int index) noexcept { return *selectors[(size_t) index]; }
    YEV_VolumeKnob& getVolume() noexcept { return volume; }
    YEV_TransposeSwitch& getTranspose() noexcept { return transpose; }
    juce::Label& getLabel (int index) noexcept { return labels[(size_t) index]; }

private:
    std::array<std::unique_ptr<YEV_FilmStripKnob>, 3> knobs;
    YEV_LinearSliderLarge bendRange;
    std::array<std::unique_ptr<YEV_TextButton>, 2> buttons;
    std::array<std::unique_ptr<YEV_TextSelector>, 3> selectors;
    YEV_VolumeKnob volume;
    YEV_TransposeSwitch transpose;
    std::array<juce::Label, 5> labels;
    brenvo::DisplayParameterListener voiceModeListener;

    JUCE_DECLARE_NON_COPYABLE (YEV_ControlPanel)
};
