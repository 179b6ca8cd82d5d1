/*
 * Edits a transform's curve by mouse travel instead of by grabbing points. A press stores the
 * mouse position, and each drag event applies its change and then stores the new position as the
 * start for the next one. The base editor holds the points and the line; the classes here replace
 * its mouse handling and paint handles and frame over the children. The key-tracking variant keeps
 * the press handling and the frame but changes what a drag moves and what is drawn on top.
 */
#include "editor/modulation/ModTransformComponent.h"

#include "editor/ThemeColours.h"
#include "modulation/ModulationTransform.h"

namespace
{
constexpr float frameInset = 2.0f;
constexpr float frameCorner = 4.0f;
constexpr float frameThickness = 2.0f;
} // namespace

ModTransformComponent::ModTransformComponent (Modulation::Transform& transform)
{
    // The background stops 2 short of the edges, under the frame, so the
    // editor does not claim to cover its bounds.
    setOpaque (false);
    setGridColumns (1);
    setPointsVisible (false);
    // The editor is given the transform's own curve.
    setLineGenerator (transform.getCurve());
    getRenderer().setOutlineOnly();
}

void ModTransformComponent::mouseDown (const juce::MouseEvent& e)
{
    lastMouse = positionOf (e);
}

void ModTransformComponent::mouseDrag (const juce::MouseEvent& e)
{
    const auto position = positionOf (e);
    dragPower (0, position);
    lastMouse = position;
}

void ModTransformComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    // A line without points gives null here, and the double-click then does nothing.
    if (auto* first = getPoint (0))
        first->setPower (0.0f);
}

void ModTransformComponent::paint (juce::Graphics& g)
{
    g.reduceClipRegion (getLocalBounds().reduced ((int) frameInset));

    if (! isTransparent())
        g.fillAll (juce::Colour (backgroundColour));
}

void ModTransformComponent::paintOverChildren (juce::Graphics& g)
{
    g.setColour (accentColour);
    const auto& handles = getHandleRects();

    // Only the handles at odd indexes are drawn. Each circle sits low in its rectangle: a 12 x 12
    // handle gives an 8 x 8 circle, 2 in from either side and touching the bottom.
    for (size_t i = 1; i < handles.size(); i += 2)
    {
        const auto& r = handles[i];
        g.fillEllipse (r.getX() + 2.0f, r.getY() + 4.0f, r.getWidth() - 4.0f, r.getHeight() - 4.0f);
    }

    drawFrame (g);
}

void ModTransformComponent::drawFrame (juce::Graphics& g) const
{
    g.setColour (textColour);
    // The 2-wide line is centred 2 inside the edge, so it covers the band from 1 to 3.
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (frameInset), frameCorner, frameThickness);
}

void ModTransformComponent::resized()
{
    const auto area = getLocalBounds();
    getGrid().setBounds (area);
    getRenderer().setBounds (area.reduced (1));

    for (int i = 0; i < getNumPoints(); ++i)
        getPoint (i)->updatePosition();

    refresh();
}

void ModTransformComponent::themeChanged (int theme)
{
    LineEditor::themeChanged (theme);
    accentColour = ThemeColours::orangeAccent[theme];
    textColour = ThemeColours::text[theme];
    repaint();
}

//==============================================================================
KeytrackTransformComponent::KeytrackTransformComponent (Modulation::Transform& transform)
    : ModTransformComponent (transform)
{
}

void KeytrackTransformComponent::moveInnerPoints (juce::Point<float> position)
{
    // Two ends and two inner points: only the inner ones move, so the ends
    // keep their x whatever line a patch brought.
    if (getNumPoints() < 4 || getHeight() <= 0)
        return;

    // Dragging up 26 in a height of 104 gives d = -0.25: inner points at x 0.3 and 0.7 move to
    // 0.05 and 0.95. The limits let them meet at 0.5 but never cross, and their y values are
    // handed back unchanged.
    const auto d = (position.y - lastMouse.y) / (float) getHeight();
    auto& low = *getPoint (1);
    auto& high = *getPoint (2);
    const auto lowY = low.getY();
    const auto highY = high.getY();
    low.setPosition (juce::jlimit (0.0f, 0.5f, low.getX() + d), lowY);
    high.setPosition (juce::jlimit (0.5f, 1.0f, high.getX() - d), highY);
}

void KeytrackTransformComponent::mouseDrag (const juce::MouseEvent& e)
{
    const auto position = positionOf (e);
    moveInnerPoints (position);
    // Stored after the move, which needs the old position to measure the travel.
    lastMouse = position;
}

void KeytrackTransformComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    // As a drag from the last press up to the top edge.
    moveInnerPoints ({ 0.0f, 0.0f });
}

void KeytrackTransformComponent::paintOverChildren (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (accentColour);
    const float dashes[] = { 5.45f, 5.6f };
    g.drawDashedLine ({ 0.0f, h / 2.0f, w, h / 2.0f }, dashes, 2, 3.5f);
    g.fillEllipse (w / 2.0f - 8.0f, h / 2.0f - 8.0f, 16.0f, 16.0f);

    drawFrame (g);
}
