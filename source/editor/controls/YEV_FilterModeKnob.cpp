/*
 * Draws a ring knob with a strip frame in its middle and, when a pad assignment exists, a second
 * arc over the ring. themeChanged supplies the strip, the ring colour and the colour of the mapped
 * slot; drawRotarySlider then works out all its geometry from the slider's bounds and position.
 */
#include "editor/controls/YEV_FilterModeKnob.h"

#include "editor/ThemeAssets.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"
#include "editor/controls/PadAssignmentDrawing.h"
#include "editor/controls/RingKnobDrawing.h"
#include "gui/bv_ImageDesignScale.h"

YEV_FilterModeKnob::YEV_FilterModeKnob (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                                        const juce::String& parameterID)
    : slider (parameters, parameterID, controls::instanceSettingsOf (state), controls::padMappingsOf (state), true)
{
    attachment = controls::bindSlider (state, parameterID, slider);
    slider.setLookAndFeel (&lf);
    controls::useRingKnob (slider);
    addAndMakeVisible (slider);
    controls::addLabel (*this, label, "MODE");
}

YEV_FilterModeKnob::~YEV_FilterModeKnob()
{
    // lf is destroyed before slider, which would otherwise be left with a dangling pointer.
    slider.setLookAndFeel (nullptr);
}

void YEV_FilterModeKnob::resized()
{
    slider.setBounds (12, 4, 96, 96);
    label.setBounds (0, 89, 120, 32);
}

void YEV_FilterModeKnob::themeChanged (int theme)
{
    lf.setFilmStrip (getThemedImage (theme, stripName));
    lf.colour = ThemeColours::text[theme];
    label.setColour (juce::Label::textColourId, lf.colour);

    // Only a mapped slider has a slot to take a colour from; otherwise mappingColour keeps its
    // last value.
    if (const auto slot = slider.getMappedSlot())
        slider.mappingColour = getPadSlotColour (*slot, theme);

    slider.repaint();
}

void YEV_FilterModeKnob::FilterModeKnobLF::setFilmStrip (juce::Image image)
{
    filmStrip = image;
    // Sizes are in design units, not image pixels. A strip 5080 units high gives 5080 / 127 = 40
    // per frame. An invalid image gives 0, which makes drawRotarySlider skip the strip.
    const auto size = brenvo::gui::getDesignBounds (image);
    frameWidth = image.isValid() ? size.getWidth() : 0;
    frameHeight = image.isValid() ? size.getHeight() / frameCount : 0;
}

void YEV_FilterModeKnob::FilterModeKnobLF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                             float position, float startAngle, float endAngle,
                                                             juce::Slider& slider)
{
    const auto angle = startAngle + position * (endAngle - startAngle);
    const auto s = (float) juce::jmin (width, height);
    // The ring is inset by 5 % on each side of the largest centred square. For 96 by 96, d is 86.4
    // and the centre is 4.8 + 43.2 = 48 from each edge.
    const auto d = juce::jmax (0.0f, s - 0.1f * s);
    const juce::Point<float> c ((float) x + ((float) width - s) / 2.0f + 0.05f * s + d / 2.0f,
                                (float) y + ((float) height - s) / 2.0f + 0.05f * s + d / 2.0f);
    const auto stroke = juce::PathStrokeType (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    const auto arc = [&] (float from, float to)
    {
        juce::Path p;
        p.addCentredArc (c.x, c.y, d / 2.0f, d / 2.0f, 0.0f, from, to, true);
        return p.createPathWithRoundedCorners (8.0f);
    };

    const auto r = (float) juce::jmin (width / 2, height / 2);
    juce::Path pointer;
    // The dot is built above the origin, then turned by the value's angle and moved to the centre.
    // With r = 48 its top is at -0.91 * 44 = -40.04.
    pointer.addEllipse (-4.0f, -0.91f * (r - 4.0f), 8.0f, 8.0f);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated ((float) x + (float) width / 2.0f,
                                                                                (float) y + (float) height / 2.0f));

    g.setColour (colour);
    g.strokePath (arc (startAngle, endAngle), stroke);
    g.fillPath (pointer);

    if (filmStrip.isValid() && frameHeight > 0)
    {
        // Truncates: position 0.5 gives 126 * 0.5 = frame 63, and only position 1 reaches the last
        // frame, 126.
        const auto index = frameIndex (position);
        // The offset is fixed to the 96 by 96 slider: a 72 by 40 frame at 12, 28 leaves equal
        // margins on opposite sides.
        brenvo::gui::drawImagePart (g, filmStrip, { 0, index * frameHeight, frameWidth, frameHeight }, 12, 28);
    }

    if (auto* assignable = controls::beginAssignmentDrawing (
            g, slider, { (float) x, (float) y, (float) width, (float) height }))
    {
        // The assignment arc runs from the current value's angle, not from the start of the ring.
        // The pointer is filled again so that it stays on top of that arc.
        const auto end = controls::assignmentArcEnd (angle, assignable->getMappingAmount(), startAngle, endAngle);
        g.strokePath (arc (angle, end), stroke);
        g.fillPath (pointer);
    }
}
