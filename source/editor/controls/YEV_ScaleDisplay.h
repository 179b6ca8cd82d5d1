#pragma once

#include <array>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_ThemeManager.h"
#include "gui/bv_PopupDisplay.h"

/*  YEV_ScaleDisplay: the arpeggiator's scale ("Arp Scale", 0 = off, then
    1 + 12 x scale + root) shown as its name in a tinted box with a menu
    arrow, and its label "SCALE" underneath.

    A left click (or any click with Ctrl) opens the menu: "OFF", then one
    sub-menu per root with the nine scales. A right- or middle-button drag
    steps the value, one step per 2 px upwards; a double-click sets "Off".
    Each edit reaches the host as one gesture and starts one undo step: the
    value is set synchronously inside a drag notification, so the
    attachment's gesture encloses it.

    The display is not a MIDI-learn target and has no tooltip. Its value is
    read through the scale-name table with a range check, so a value from
    anywhere (restored, automated, NaN) shows a name of the table.
    Message thread only.
*/
class YEV_ScaleDisplay : public brenvo::gui::PopupDisplay,
                         public YEV_ThemeManager::Listener
{
public:
    explicit YEV_ScaleDisplay (juce::AudioProcessorValueTreeState& state);
    ~YEV_ScaleDisplay() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void themeChanged (int theme) override;

    /** A chosen menu item: ID - 1 becomes the value; 0 or less (the menu
        was dismissed) changes nothing. */
    void menuItemChosen (int itemID);

    /** The name shown for a value: the table's entry at the value
        truncated and clamped to 0..108 (NaN reads as 0). */
    static juce::String nameOf (double value);

    /** The menu's scale items, in sub-menu order (menu item texts, which
        keep their own spellings beside the display names). */
    static const std::array<const char*, 9> menuScaleTexts;

    static constexpr float pixelsPerStep = 2.0f;
    static constexpr juce::uint32 initialLabelColour = 0xFFCBCFD3;

    juce::Label& getLabel() noexcept { return label; }
    juce::Colour getOutlineColour() const noexcept { return outlineColour; }

private:
    /** Sets a value the user chose, as one host gesture. */
    void setFromUser (double newValue);

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::Label label;
    juce::Colour outlineColour { initialLabelColour }, fillColour { juce::Colour (initialLabelColour).withAlpha ((juce::uint8) 0x33) };
    bool dragStarted = false; // the press was a drag start, not a menu click

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_ScaleDisplay)
};
