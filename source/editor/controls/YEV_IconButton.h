#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/YEV_TooltipClient.h"
#include "gui/bv_MidiMappable_GUI_Base.h"

/*  YEV_IconButton: a toggle drawn as a themed SVG icon whose opacity shows
    its state (0.6 under the mouse, 1.0 pressed, on or enabled, 0.1 disabled
    and off). The fixed-icon form draws one given SVG whatever the theme and
    does not toggle. Only a button bound to a parameter takes part in MIDI
    learn; an unbound one ignores the CC manager and never shows the learn
    overlay. Its tooltip is its own text (the name unless replaced).
    Message thread only.
*/
class YEV_IconButton : public juce::Button,
                       public brenvo::gui::MidiMappable_GUI_Base,
                       public YEV_ThemeManager::Listener,
                       public YEV_TooltipClient
{
public:
    /** A toggle with the themed icon of that name. */
    YEV_IconButton (const juce::String& buttonName, const juce::String& iconName);

    struct FixedSvg
    {
        juce::String document;
    };

    /** A push button with one SVG document as its icon in every theme. */
    YEV_IconButton (const juce::String& buttonName, FixedSvg svg);

    ~YEV_IconButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void setMidiCCManager (brenvo::MidiCCManager* manager) override;
    void themeChanged (int theme) override;

    /** Draws the icon into this part of the button (local coordinates)
        instead of the whole button, for a button whose clickable area is
        larger than its icon. An empty area: the whole button. */
    void setIconArea (juce::Rectangle<float> area);
    juce::Rectangle<float> getIconArea() const;

    bool isBound() const noexcept { return attachment != nullptr; }
    bool hasFixedIcon() const noexcept { return fixedIcon; }
    const juce::Drawable* getIcon() const noexcept { return icon.get(); }

protected:
    /** The learn box over the whole button, while the manager learns. */
    void paintLearnOverlay (juce::Graphics& g);

    /** Binds the button (named after the parameter first); for the bound forms. */
    void bindTo (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);

    juce::String iconName;
    bool fixedIcon = false;
    std::unique_ptr<juce::Drawable> icon;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

private:
    juce::Rectangle<float> iconArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_IconButton)
};
