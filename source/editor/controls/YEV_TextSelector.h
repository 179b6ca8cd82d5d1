#pragma once

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_RotaryKnob.h"

/*  YEV_TextSelector: an integer parameter shown as its choice text in a pill
    with an arrow at each end; a click on the right half steps up, on the
    left half down, with wrap-around. While MIDI learn shows its overlay the
    clicks belong to learning and change nothing. Message thread only.
*/
class YEV_TextSelector : public YEV_RotaryKnob,
                         public YEV_ThemeManager::Listener
{
public:
    class TextDisplayLF : public juce::LookAndFeel_V4
    {
    public:
        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                               float startAngle, float endAngle, juce::Slider& slider) override;

        /** The text for value v of the range start..end: entry
            (V - S)(n - 1) / (E - S) of the list in integer arithmetic, the
            first entry when the range is empty, an empty text outside the
            list; without entries the value as a whole number. */
        static juce::String choiceText (const juce::StringArray& texts, double value, double start, double end);

        juce::StringArray texts;
        juce::Colour textColour, backgroundColour;
    };

    YEV_TextSelector (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                      const juce::StringArray& texts, bool blueStyle);
    ~YEV_TextSelector() override;

    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;
    void themeChanged (int theme) override;

    static constexpr juce::uint32 blueStyleTextColour = 0xFFC3CCD0;

    const TextDisplayLF& getLookAndFeelForTests() const noexcept { return lf; }

private:
    bool blueStyle;
    TextDisplayLF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_TextSelector)
};
