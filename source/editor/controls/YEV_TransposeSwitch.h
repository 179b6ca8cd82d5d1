#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_ThemeManager.h"
#include "gui/bv_MidiMappable_GUI_Base.h"
#include "utilities/bv_AsyncAudioParameterListener.h"

/*  YEV_TransposeSwitch: the five-position switch of "Transpose" (-2..+2
    octaves), five dots with a ring around the selected one. A click picks
    the position of its fifth of the width and sets the parameter as the
    attachments do: a new undo transaction and one host gesture around the
    change, so hosts record it and undo takes it back. The dots follow the
    parameter (host, undo, patch) through an asynchronous listener.
    Message thread only.
*/
class YEV_TransposeSwitch : public juce::Component,
                            public juce::ValueTree::Listener,
                            public brenvo::gui::MidiMappable_GUI_Base,
                            public YEV_ThemeManager::Listener
{
public:
    explicit YEV_TransposeSwitch (juce::AudioProcessorValueTreeState& state);
    ~YEV_TransposeSwitch() override;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void themeChanged (int theme) override;

    /** The position (-2..+2) a click at x picks in a switch that wide. */
    static int positionAt (float x, int width) noexcept;

    /** The left edge of a position's dot; its top is 0. */
    static int dotLeft (int position) noexcept { return 2 + 32 * (position + 2); }

    int getShownValue() const noexcept { return value; }
    float getLastClick() const noexcept { return lastClick; }

    static constexpr int dotWidth = 24;
    static constexpr int dotHeight = 24;
    static constexpr float ringThickness = 4.0f;

    juce::Colour ringColour, selectedFill, dotColour;

private:
    juce::AudioProcessorValueTreeState* parameterState;
    brenvo::DisplayParameterListener parameterListener;
    int value = 0;
    float lastClick = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_TransposeSwitch)
};
