#pragma once

#include "editor/modulation/ModSourceAmountComponent.h"
#include "editor/modulation/YEV_IconKnob.h"
#include "modulation/Pressure.h"

/*  The pressure strip (slot 4): a source strip with two small knobs for the
    rise and fall times of the MPE pressure smoothing, shown in MPE mode.

    The knobs write the slot's pressure times directly (not undoable) and
    tell the times' listeners; the strip is one of those listeners, so a
    patch load, which sets the times and tells the listeners, moves the
    knobs. Message thread only.
*/
class PressureModAmountComponent : public ModSourceAmountComponent,
                                   public Modulation::Pressure::Parameters::Listener
{
public:
    /** Always slot 4 with the sub-label "CURVE", whatever is given. */
    PressureModAmountComponent (juce::UndoManager* undoManager, plugin::Modulators& modulators,
                                Modulation::Slot_ID slotId, const juce::String& name, const juce::String& subLabelText);
    ~PressureModAmountComponent() override;

    void createTransformEditor (Modulation::Transform& transform) override;
    void pressureParametersChanged (float rise, float fall) override;
    void themeChanged (int theme) override;
    void resized() override;

    /** Shows or hides the two time knobs. */
    void setTimeKnobsVisible (bool shouldBeVisible);

    YEV_IconKnob& getRiseKnob() noexcept { return riseKnob; }
    YEV_IconKnob& getFallKnob() noexcept { return fallKnob; }

    /** The time knobs' drawing: a thin full-range arc, a thicker value arc
        in the accent colour and the knob's icon inside. */
    class IconRotarySliderLF : public modulation_drawing::AmountLookAndFeel
    {
    public:
        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    };

    IconRotarySliderLF& getKnobLookAndFeel() noexcept { return knobLookAndFeel; }

private:
    void setUpKnob (YEV_IconKnob& knob, double maximum);
    void timeKnobMoved();

    Modulation::Pressure::Parameters& pressureParameters;
    IconRotarySliderLF knobLookAndFeel;
    YEV_IconKnob riseKnob { "Rise Time", "risearrow_svg" };
    YEV_IconKnob fallKnob { "Fall Time", "fallarrow_svg" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PressureModAmountComponent)
};
