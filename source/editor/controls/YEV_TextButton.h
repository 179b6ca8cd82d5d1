#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_ThemeManager.h"
#include "gui/bv_MidiMappable_GUI_Base.h"
#include "gui/bv_TranslucentOverlay.h"

/*  YEV_TextButton: an on/off parameter shown as a labelled pill (orange
    while on). It can be made inactive: a 40 % cover (black on the dark
    page, the page's light grey on the light one) then takes its
    clicks, it is disabled and drawn with the off colours. Making it
    inactive never writes the parameter (the control panel deactivates
    UNISON under POLY, and the synthesiser itself ignores unison there), so
    opening an editor can never change the sound; the stored state comes
    back when the button is active again. Message thread only.
*/
class YEV_TextButton : public juce::Component,
                       public brenvo::gui::MidiMappable_GUI_Base,
                       public YEV_ThemeManager::Listener
{
public:
    class TextButtonLF : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                   bool highlighted, bool down) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

        juce::Colour textColour, backgroundColour, onTextColour, onBackgroundColour;
        bool active = false;
    };

    YEV_TextButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                    const juce::String& buttonText);
    ~YEV_TextButton() override;

    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void themeChanged (int theme) override;

    /** Active: cover hidden, button enabled. Inactive: cover shown, button
        disabled and drawn as off; the parameter keeps its value. */
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }

    juce::TextButton& getButton() noexcept { return button; }
    const juce::Component& getCover() const noexcept { return lockOverlay; }

private:
    juce::TextButton button;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    brenvo::gui::TranslucentOverlay lockOverlay;
    bool active = true;
    TextButtonLF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_TextButton)
};
