#pragma once

#include <array>
#include <memory>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/YEV_ThemeManager.h"
#include "gui/bv_MidiMappable_GUI_Base.h"
#include "gui/bv_TooltipClient.h"

/*  YEV_Slider: the slider inside every parameter-bound knob, fader, selector
    and text slider of the instrument page.

    The owning control names it after its parameter, binds it with the
    framework's slider attachment and points its tooltip client at the
    parameter; the slider itself knows no parameter. Its component name is
    the key of its tip, of its MIDI-learn mapping and of the editor's
    selection ("selectedParamId" in the instance settings): a click selects
    it, and the selected slider draws four corner brackets in the theme's
    accent.

    Step mode snaps the values the user sets with the mouse to an equally
    spaced grid of the normalised range; the tempo-sync switches turn it on
    and off. Switching it never moves the parameter: the engine plays a
    synced value as its nearest division anyway, and the stored value must
    not depend on whether an editor is open.

    Message thread only.
*/
class YEV_Slider : public juce::Slider,
                   public brenvo::gui::TooltipClient,
                   public brenvo::gui::MidiMappable_GUI_Base,
                   public juce::ValueTree::Listener,
                   public YEV_ThemeManager::Listener
{
public:
    explicit YEV_Slider (juce::ValueTree& instanceSettingsTree);
    ~YEV_Slider() override;

    /** Turns the step grid on or off; numSteps counts the grid points with
        both ends (at least 2). Repaints; the value stays where it is. */
    void setStepMode (bool shouldBeStepped, int numSteps);

    double snapValue (double attemptedValue, juce::Slider::DragMode dragMode) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& changedProperty) override;
    void themeChanged (int theme) override;

    bool isSelected() const noexcept { return selected; }
    bool isStepped() const noexcept { return stepped; }
    const juce::NormalisableRange<double>& getStepRange() const noexcept { return stepRange; }

    /** The area of the MIDI-learn box: the central 80 % of the slider. */
    juce::Rectangle<float> getLearnOverlayArea() const;

    /** The bracket stroke colour of a theme, or nothing for another number. */
    static std::optional<juce::Colour> bracketColour (int theme);

    /** Bracket corners in the order top-left, top-right, bottom-right, bottom-left. */
    static constexpr int numCorners = 4;

    bool midiOverlayEnabled = true;

private:
    void paintBody (juce::Graphics& g);
    void paintBrackets (juce::Graphics& g);

    bool selected = false;
    bool stepped = false;
    juce::NormalisableRange<double> stepRange { 0.0, 1.0, 0.0, 1.0, false };
    juce::ValueTree& instanceSettings;
    std::array<std::unique_ptr<juce::Drawable>, numCorners> corners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_Slider)
};
