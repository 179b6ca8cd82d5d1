#pragma once

#include "editor/modulation/LineEditor.h"

namespace Modulation
{
class Transform;
}

/*  ModTransformComponent: the small response-curve editor of a note or
    controller source (mod wheel, velocity, release velocity, pressure,
    timbre), shown in the source strips of the modulation page's settings
    view.

    A vertical drag anywhere bends the curve's first segment (9 power units
    per editor height), a double-click straightens it. The points cannot be
    grabbed: they are hidden, also those a patch load brings later. The curve
    is the slot's transform line, edited without undo; patch loads reach the
    editor through the line's notifications. Message thread only.

    KeytrackTransformComponent: the key-tracking curve (two ends and two
    inner points); a drag spreads the inner points apart (up) or pulls them
    towards the centre (down).
*/
class ModTransformComponent : public LineEditor
{
public:
    explicit ModTransformComponent (Modulation::Transform& transform);
    ~ModTransformComponent() override = default;

    juce::Colour getAccentColour() const noexcept { return accentColour; }
    juce::Colour getTextColour() const noexcept { return textColour; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void themeChanged (int theme) override;

protected:
    /** The rounded frame drawn over the curve. */
    void drawFrame (juce::Graphics&) const;

    juce::Colour accentColour, textColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModTransformComponent)
};

class KeytrackTransformComponent : public ModTransformComponent
{
public:
    explicit KeytrackTransformComponent (Modulation::Transform& transform);
    ~KeytrackTransformComponent() override = default;

    /** Moves the two inner points by the vertical travel from the last mouse
        position, as a fraction of the height: down pulls them towards the
        middle, up spreads them to the ends. Each stays in its half. */
    void moveInnerPoints (juce::Point<float> position);

    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paintOverChildren (juce::Graphics&) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeytrackTransformComponent)
};
