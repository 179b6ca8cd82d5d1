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
    (a new waveform, loaded on whichever thread) redraws frame and name,
    both taken from the one waveform the bank shows then. Message thread
    only.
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

    /** The cycle being drawn, and the waveform's name drawn under it. */
    const std::array<float, 2048>& getCycle() const noexcept { return cycle; }
    const juce::String& getShownName() const noexcept { return shownName; }
    int getShownFrame() const noexcept { return shownFrame; }
    juce::Colour getBackgroundColour() const noexcept { return background; }

    static constexpr int cycleLength = 2048;

private:
    /** What paint draws, worked out from the cycle, the name, the size and
        the device scale once and kept until one of them changes: a display
        is painted again whenever anything around it is (every patch load
        repaints the page beneath it), and stroking the 2,048-point cycle
        anew each time was most of its cost. */
    struct Picture
    {
        juce::Path leftArrow, rightArrow, stroke;
        juce::String name;
        juce::Font nameFont;
        float baseline = 0.0f, scale = 0.0f;
        bool valid = false;
    };

    void showFrame (float waveshape);
    void updatePicture (float scale);

    Wavetable* wavetable = nullptr;
    std::array<float, cycleLength> cycle {};
    int shownFrame = 0;
    juce::String shownName; // the bank's name when the cycle was taken
    juce::Colour foreground { 0xFFC3CCD0 }, background { 0x00000000 };
    // Told of every set, an unchanged one too: a patch that keeps the frame
    // may still bring another waveform, and the set draws its name again.
    brenvo::AsyncAudioParameterListener waveshapeListener;
    OscillatorID oscillatorID;
    Picture picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_WaveformDisplay)
};
