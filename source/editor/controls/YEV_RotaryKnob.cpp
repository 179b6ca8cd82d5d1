#include "editor/controls/YEV_RotaryKnob.h"

#include "editor/controls/ControlBinding.h"

YEV_RotaryKnob::YEV_RotaryKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
    : slider (controls::instanceSettingsOf (state))
{
    attachment = controls::attachSlider (state, parameterID, slider);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    controls::useBareSlider (slider);
    addAndMakeVisible (slider);
}

YEV_RotaryKnob::~YEV_RotaryKnob()
{
    slider.removeMouseListener (this);
}

void YEV_RotaryKnob::resized()
{
    const auto m = juce::jmin (getHeight(), 28);
    slider.setBounds (0, 0, getWidth(), getHeight() - m);
    label.setBounds (0, getHeight() - m, getWidth(), m);
}

void YEV_RotaryKnob::takeClicksFromSlider()
{
    slider.setInterceptsMouseClicks (false, false);
    slider.addMouseListener (this, false);
}

bool YEV_RotaryKnob::isTwoStateChoice (const juce::Slider& s)
{
    return s.getRange().getLength() == 1.0 && s.getInterval() == 1.0;
}

double YEV_RotaryKnob::nextChoice (const juce::Slider& s, float x)
{
    const auto current = (double) (int) s.getValue();

    if (isTwoStateChoice (s))
        return current == 0.0 ? 1.0 : 0.0;

    const auto bounds = s.getBounds().toFloat();
    auto next = current + (x > bounds.getX() + bounds.getWidth() / 2.0f ? 1.0 : -1.0);

    if (next < s.getMinimum())
        next = s.getMaximum();
    else if (next > s.getMaximum())
        next = s.getMinimum();

    return next;
}

void YEV_RotaryKnob::stepToNextChoice (const juce::MouseEvent& e)
{
    const auto position = e.getEventRelativeTo (this).position;

    if (! slider.getBounds().toFloat().contains (position))
        return;

    // The attachment hands a value to the host as part of a gesture, and
    // begins the gesture (and a new undo transaction) only on a drag start:
    // the step is wrapped in one so that it is one gesture and one undo step.
    const juce::Slider::ScopedDragNotification gesture (slider);
    slider.setValue (nextChoice (slider, position.x), juce::sendNotificationSync);
}

void YEV_RotaryKnob::takeChoiceClick (const juce::MouseEvent& e)
{
    if (auto* manager = slider.getMidiCCManager(); manager != nullptr && manager->isLearning() && slider.midiOverlayEnabled)
        return;

    stepToNextChoice (e);
}
