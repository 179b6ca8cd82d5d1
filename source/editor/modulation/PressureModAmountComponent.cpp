/*
 * Lets the user set the rise and fall times of the pressure source with two knobs that sit beside
 * the common strip controls. A knob move stores both times in the slot's parameters and notifies
 * their listeners, this strip among them; the notice comes back and sets the knobs silently, which
 * ends the loop. Changes made elsewhere reach the knobs by the same notice. The knobs start hidden
 * and share one look-and-feel, which the strip owns and recolours with the theme.
 */
#include "editor/modulation/PressureModAmountComponent.h"

#include "editor/ThemeColours.h"
#include "editor/modulation/ModTransformComponent.h"
#include "modulation/ModulationSlot.h"

PressureModAmountComponent::PressureModAmountComponent (juce::UndoManager* manager, plugin::Modulators& modulators,
                                                        Modulation::Slot_ID, const juce::String& name,
                                                        const juce::String&)
    : ModSourceAmountComponent (manager, modulators, Modulation::PressureSlot, name, "CURVE"),
      pressureParameters (slot.getPressureParameters())
{
    // Ranges come before addListener, which reports the stored times at once: a slider limits a
    // new value to the range it has at that moment.
    setUpKnob (riseKnob, 1.0);
    setUpKnob (fallKnob, 4.0);

    // Tells the knobs the current times at once.
    pressureParameters.addListener (this);
}

PressureModAmountComponent::~PressureModAmountComponent()
{
    // The parameters are only referenced here, so a strip left in their listener list would be
    // called after its destruction.
    pressureParameters.removeListener (this);
    // JUCE requires that no component still uses a look-and-feel when that object is destroyed.
    riseKnob.setLookAndFeel (nullptr);
    fallKnob.setLookAndFeel (nullptr);
}

void PressureModAmountComponent::setUpKnob (YEV_IconKnob& knob, double maximum)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // An interval of 0 makes the knob continuous, without steps.
    knob.setRange (0.0, maximum, 0.0);
    // A double-click, or a single click with alt held, returns the time to 0.
    knob.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    // Angles run clockwise from the top: 225 degrees is lower left and 495 (360 + 135) lower
    // right, a sweep of 270 degrees. The final true stops a drag at either end instead of wrapping
    // round.
    knob.setRotaryParameters (juce::degreesToRadians (225.0f), juce::degreesToRadians (495.0f), true);
    knob.setLookAndFeel (&knobLookAndFeel);
    knob.onValueChange = [this] { timeKnobMoved(); };
    // Unlike addAndMakeVisible, this leaves the knob hidden until setTimeKnobsVisible shows it.
    addChildComponent (knob);
}

void PressureModAmountComponent::timeKnobMoved()
{
    // The smoothing times are settings of the source, not undoable edits.
    pressureParameters.rise.store ((float) riseKnob.getValue());
    // Both times are stored before the single notice, so listeners get a matching pair whichever
    // knob moved.
    pressureParameters.fall.store ((float) fallKnob.getValue());
    pressureParameters.notifyListeners();
}

void PressureModAmountComponent::pressureParametersChanged (float rise, float fall)
{
    // A notifying setValue would run onValueChange, store the times again and call back into this
    // method.
    riseKnob.setValue (rise, juce::dontSendNotification);
    fallKnob.setValue (fall, juce::dontSendNotification);
}

void PressureModAmountComponent::createTransformEditor (Modulation::Transform& transform)
{
    // The sub-label follows the MPE mode here, not the editor.
    setTransformEditor (std::make_unique<ModTransformComponent> (transform));
}

void PressureModAmountComponent::setTimeKnobsVisible (bool shouldBeVisible)
{
    riseKnob.setVisible (shouldBeVisible);
    fallKnob.setVisible (shouldBeVisible);
}

void PressureModAmountComponent::themeChanged (int theme)
{
    ModSourceAmountComponent::themeChanged (theme);
    knobLookAndFeel.setColours (ThemeColours::orangeAccent[theme], ThemeColours::text[theme]);
    riseKnob.repaint();
    fallKnob.repaint();
}

void PressureModAmountComponent::resized()
{
    // The base lays out first, so the sub-label bounds set below win. Label and knob pair span the
    // same width, 80 to 184 (48 + a gap of 8 + 48), and overlap in height.
    ModSourceAmountComponent::resized();
    subLabel.setBounds (80, 104, 104, 24);
    riseKnob.setBounds (80, 108, 48, 48);
    fallKnob.setBounds (136, 108, 48, 48);
}

//==============================================================================
void PressureModAmountComponent::IconRotarySliderLF::drawRotarySlider (juce::Graphics& g, int x, int y, int width,
                                                                       int height, float sliderPos,
                                                                       float rotaryStartAngle, float rotaryEndAngle,
                                                                       juce::Slider& slider)
{
    const auto size = (float) juce::jmin (width, height);
    const auto area = juce::Rectangle<float> (size, size).withCentre (
        juce::Rectangle<int> (x, y, width, height).toFloat().getCentre());
    const auto centre = area.getCentre();

    // The radius leaves room for half of the thicker stroke: at size 48 the value arc is 3.36 wide
    // and the radius 22.32, so its outer edge lies at 24, just inside the square.
    const auto trackThickness = 0.05f * size;
    const auto valueThickness = 0.07f * size;
    const auto radius = (size - valueThickness) * 0.5f;

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (textColour);
    g.strokePath (track, juce::PathStrokeType (trackThickness, juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));

    // At least a sliver, so the start of the arc shows where zero is.
    const auto proportion = juce::jmax (0.01f, sliderPos);
    juce::Path value;
    // With the knobs' angles, position 0.5 ends the arc at 225 + 135 = 360 degrees, straight up;
    // position 0 still draws 2.7 degrees.
    value.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, rotaryStartAngle,
                         rotaryStartAngle + proportion * (rotaryEndAngle - rotaryStartAngle), true);
    g.setColour (accentColour);
    g.strokePath (value, juce::PathStrokeType (valueThickness, juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));

    // A slider of another class, or a knob without an icon, gets the arcs alone. At size 48 the
    // icon is fitted into the middle 24 by 24.
    if (auto* knob = dynamic_cast<YEV_IconKnob*> (&slider); knob != nullptr && knob->getIcon() != nullptr)
        knob->getIcon()->drawWithin (g, area.reduced (size * 0.25f), juce::RectanglePlacement::centred, 1.0f);
}
