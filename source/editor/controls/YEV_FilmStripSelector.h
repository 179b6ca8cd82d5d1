#pragma once

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/FilmStripLookAndFeel.h"
#include "editor/controls/YEV_RotaryKnob.h"

/*  YEV_FilmStripSelector: an integer parameter shown as one frame of a
    themed film strip per choice (noise type, filter routing). A click right
    of the centre steps up, left of it down, with wrap-around; a two-state
    choice toggles wherever it is clicked. The label under it is optional
    (empty text shows nothing). Message thread only.
*/
class YEV_FilmStripSelector : public YEV_RotaryKnob,
                              public YEV_ThemeManager::Listener
{
public:
    using SelectorLF = FilmStripLookAndFeel;

    YEV_FilmStripSelector (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                           const juce::String& imageName, int numFrames, const juce::String& labelText,
                           bool fixedLabelColour);
    ~YEV_FilmStripSelector() override;

    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;
    void themeChanged (int theme) override;

    static constexpr juce::uint32 fixedColour = 0xFFC3CCD0;

    const SelectorLF& getLookAndFeelForTests() const noexcept { return lf; }
    juce::Label& getLabel() noexcept { return selectorLabel; }

private:
    juce::String imageName;
    int numFrames;
    juce::Label selectorLabel;
    bool fixedLabelColour;
    SelectorLF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_FilmStripSelector)
};
