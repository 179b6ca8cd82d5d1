#pragma once

#include <array>

#include "dsp/Wavetable.h"
#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_RotaryKnob.h"
#include "utilities/bv_AsyncAudioParameterListener.h"

/*  YEV_WaveformDisplay: one cycle of an oscillator's current wavetable
    frame, the waveform's name under it and an arrow at each side. The
    waveform knob's slider is hidden and deaf to the mouse; its bounds are
    the click zone, where a click right of its centre steps to the next
    waveform and left of it to the previous one, with wrap-around.
    The frame follows the waveshape parameter, and a reload of the bank
    (a new waveform) redraws frame and name. Message thread only.
*/
class YEV_WaveformDisplay : public YEV_RotaryKnob,
                            public Wavetable::Listener,
                            public YEV_ThemeManager::Listener
{
public:
    enum OscillatorID
    {
        oscA = 0,
        oscB = 1,
        modOsc = 2
    };

    YEV_WaveformDisplay (juce::AudioProcessorValueTreeState& state, const juce::String& waveformParameterID,
                         const juce::String& waveshapeParameterID, OscillatorID oscillator);
    ~YEV_WaveformDisplay() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;
    void wavetableChanged() override;
    void themeChanged (int theme) override;

    /** The cycle being drawn. */
    const std::array<float, 2048>& getCycle() const noexcept { return cycle; }
    int getShownFrame() const noexcept { return shownFrame; }
    juce::Colour getBackgroundColour() const noexcept { return background; }

    static constexpr int cycleLength = 2048;

private:
    void showFrame (float waveshape);

    Wavetable* wavetable = nullptr;
    std::array<float, cycleLength> cycle {};
    int shownFrame = 0;
    juce::String shownName; // the bank's name when the cycle was taken
    juce::Colour foreground { 0xFFC3CCD0 }, background { 0x00000000 };
    // Told of every set, an unchanged one too: a patch that keeps the frame
    // may still bring another waveform, and the set draws its name again.
    brenvo::AsyncAudioParameterListener waveshapeListener;
    OscillatorID oscillatorID;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_WaveformDisplay)
};
