#pragma once

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_RotaryKnob.h"
#include "editor/controls/YEV_TextSelector.h"

/*  YEV_ArpTextSelector: the arpeggiator's choice selectors (mode, rate,
    octave, play mode): the value text between two arrows in a tinted pill,
    with its label underneath unless compact. Clicks step through the
    choices as the text selector's do (right half up, left half down, with
    wrap; a two-value parameter toggles), and belong to MIDI learn while its
    overlay shows. Message thread only.
*/
class YEV_ArpTextSelector : public YEV_RotaryKnob,
                            public YEV_ThemeManager::Listener
{
public:
    /** The pill and arrows are the text selector's drawing. */
    using TextDisplayLF = YEV_TextSelector::TextDisplayLF;

    YEV_ArpTextSelector (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                         const juce::StringArray& texts, bool compact, const juce::String& labelText);
    ~YEV_ArpTextSelector() override;

    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;
    void themeChanged (int theme) override;

    bool isCompact() const noexcept { return compact; }
    juce::Label& getLabel() noexcept { return label; }
    const TextDisplayLF& getLookAndFeelForTests() const noexcept { return lf; }

private:
    const bool compact;
    TextDisplayLF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_ArpTextSelector)
};
