#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/YEV_ThemeManager.h"

/*  YEV_KeytrackCentreSlider: the centre note of key tracking, shown as a note
    name ("C3" is MIDI note 60) between two step arrows.

    Its value refers to "centre" of slot 1's "Keytrack" tree (no undo), so it
    writes the tree directly and follows patch loads. A click right of the
    middle steps up a note, left of it down, wrapping at both ends; a drag
    (2000 units for the whole range) moves it freely; a double-click or an
    Alt-click returns to 60. A tree without "centre" means 0 to the engine,
    and the selector shows "C-2" for it. Message thread only.
*/
class YEV_KeytrackCentreSlider : public juce::Slider,
                                 public YEV_ThemeManager::Listener
{
public:
    static constexpr double defaultCentre = 60.0;

    explicit YEV_KeytrackCentreSlider (juce::ValueTree& keytrackTree);
    ~YEV_KeytrackCentreSlider() override;

    /** The note name of the whole note; a number for anything outside 0-127. */
    juce::String getTextFromValue (double value) override;

    void mouseUp (const juce::MouseEvent&) override;
    void themeChanged (int theme) override;

    /** Draws the selector: a rounded field, the note name, two arrows. */
    class LookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

        juce::Colour fillColour, textColour;
    };

    const LookAndFeel& getSelectorLook() const noexcept { return look; }

private:
    LookAndFeel look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_KeytrackCentreSlider)
};
