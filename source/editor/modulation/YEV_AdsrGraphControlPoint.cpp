/*
 * Converts between a handle's position and up to two normalised parameter values, in both
 * directions. Parameter changes come in through the listeners, which place the centre and then
 * notify this handle's own listeners. A drag runs the other way, from the dragged bounds through
 * snapping to the parameters. While notDragging is false, incoming values no longer move the
 * handle. setArea has to run before positions mean anything, since it fills both the area and the
 * snap grid.
 */
#include "editor/modulation/YEV_AdsrGraphControlPoint.h"

#include "editor/ThemeColours.h"
#include "parameters/TimeRanges.h"

// Pinning depends on the x ID containing "Release", matched by case, so renaming that parameter
// would free its handle from the bottom.
YEV_AdsrGraphControlPoint::YEV_AdsrGraphControlPoint (juce::AudioProcessorValueTreeState& s, const juce::String& xID,
                                                      const juce::String& yID)
    : state (s),
      xParamID (xID),
      yParamID (yID),
      pinnedToBottom (xID.contains ("Release")),
      divisionCount (TimeRanges::makeTimeDivisions().values.size())
{
    setSize ((int) size, (int) size);
    // Without a y parameter a vertical drag has nothing to write, so the constrainer holds that
    // axis.
    constrainer.lockY = yParamID.isEmpty();
    colour = juce::Colour (ThemeColours::orangeAccent.dark);

    if (auto* x = xParameter())
        xListener.setParameter (x, [this] (float v) {
            // During a drag the handle already follows the mouse, and an echoed value would pull
            // it back. Listeners are still told, so whatever draws from the handles keeps up.
            if (notDragging)
                setXFromValue (v);
            notifyMoved();
        }, true);

    if (auto* y = yParameter())
        yListener.setParameter (y, [this] (float v) {
            if (notDragging)
                setYFromValue (v);
            notifyMoved();
        }, true);
}

YEV_AdsrGraphControlPoint::~YEV_AdsrGraphControlPoint() = default;

juce::RangedAudioParameter* YEV_AdsrGraphControlPoint::xParameter() const
{
    return xParamID.isEmpty() ? nullptr : state.getParameter (xParamID);
}

juce::RangedAudioParameter* YEV_AdsrGraphControlPoint::yParameter() const
{
    return yParamID.isEmpty() ? nullptr : state.getParameter (yParamID);
}

void YEV_AdsrGraphControlPoint::setArea (juce::Rectangle<float> r)
{
    // Only the height is inset, by half a handle at each end: 236 becomes 208, starting 14 lower.
    // The floors at zero keep the limits in updatePosition in order when the space is too small.
    area = { r.getX(), r.getY() + margin, juce::jmax (0.0f, r.getWidth()),
             juce::jmax (0.0f, r.getHeight() - 2.0f * margin) };
    areaBottom = area.getBottom();

    // One position per division, from the left edge (the first division) to
    // the right edge (the last), so a snapped handle and a stepped knob take
    // the same values.
    snapGrid.clear();
    // At least 1, so a single division does not divide by zero.
    const auto last = juce::jmax (1, divisionCount - 1);

    for (int i = 0; i < divisionCount; ++i)
        snapGrid.push_back (area.getX() + area.getWidth() * (float) i / (float) last);

    if (auto* x = xParameter())
        setXFromValue (x->getValue());

    if (auto* y = yParameter())
    {
        centre.y = area.getY() + area.getHeight() * (1.0f - y->getValue());
        updatePosition();
    }
}

void YEV_AdsrGraphControlPoint::setXFromValue (float v)
{
    auto x = area.getX() + area.getWidth() * v;

    // With five divisions over a width of 400 from x = 0, the value 0.3 gives 120 and snaps to
    // 100.
    if (snapEnabled)
        x = snapToGrid (x);

    centre.x = x;
    updatePosition();
}

void YEV_AdsrGraphControlPoint::setYFromValue (float v)
{
    centre.y = area.getY() + area.getHeight() * (1.0f - v);
    updatePosition();
}

void YEV_AdsrGraphControlPoint::updatePosition()
{
    // Runs before clamping so that it overrides whatever y a drag or a parameter has left in
    // centre.
    if (pinnedToBottom)
        centre.y = areaBottom;

    // Only the shown position is clamped and cut to whole pixels; centre itself keeps its
    // unclamped x and y.
    const auto shownX = juce::jlimit (area.getX(), area.getRight(), centre.x);
    const auto shownY = juce::jlimit (area.getY(), area.getBottom(), centre.y);
    setCentrePosition ((int) shownX, (int) shownY);
}

float YEV_AdsrGraphControlPoint::snapToGrid (float x) const
{
    if (snapGrid.empty())
        return 0.0f;

    auto best = snapGrid.front();

    // The strict comparison keeps the earlier position on a tie: x = 50 between 0 and 100 gives 0.
    for (auto position : snapGrid)
        if (std::abs (position - x) < std::abs (best - x))
            best = position;

    return best;
}

// Only stores the flag. The handle moves at its next placement, so a caller that wants to see the
// change at once must lay the graph out again.
void YEV_AdsrGraphControlPoint::setSnapEnabled (bool shouldSnap)
{
    snapEnabled = shouldSnap;
}

juce::Point<float> YEV_AdsrGraphControlPoint::getCentre() const
{
    // Returns the centre as shown, in the parent's coordinates and whole pixels, not the unrounded
    // centre member.
    return getPosition().toFloat() + juce::Point<float> (margin, margin);
}

void YEV_AdsrGraphControlPoint::setClipBounds (juce::Rectangle<int> newClipBounds)
{
    clipBounds = newClipBounds;
    repaint();
}

void YEV_AdsrGraphControlPoint::addListener (Listener* listener)
{
    listeners.add (listener);
}

void YEV_AdsrGraphControlPoint::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void YEV_AdsrGraphControlPoint::notifyMoved()
{
    listeners.call ([this] (Listener& l) { l.controlPointMoved (this); });
}

void YEV_AdsrGraphControlPoint::mouseDown (const juce::MouseEvent& e)
{
    // A second press during a drag is ignored, so each gesture is begun once and matches the
    // single end in mouseUp.
    if (! notDragging)
        return;

    // A drag of its own undo step, never merged into the edit before it.
    if (state.undoManager != nullptr)
        state.undoManager->beginNewTransaction();

    if (auto* x = xParameter())
        x->beginChangeGesture();

    if (auto* y = yParameter())
        y->beginChangeGesture();

    dragger.startDraggingComponent (this, e);
    notDragging = false;
}

void YEV_AdsrGraphControlPoint::mouseDrag (const juce::MouseEvent& e)
{
    if (notDragging)
        return;

    dragger.dragComponent (this, e, &constrainer);

    // The dragger has moved the component's top left corner; half the size turns that back into a
    // centre.
    centre.x = (float) getX() + margin;

    if (snapEnabled)
        centre.x = snapToGrid (centre.x);

    centre.y = (float) getY() + margin;
    updatePosition();

    // An x of 100 in an area from 0 to 400 gives 0.25. The clamp is needed because centre.x can
    // still lie outside the area here, and an empty area yields 0 instead of a division by zero.
    const auto xNorm = area.getWidth() > 0.0f ? juce::jlimit (0.0f, 1.0f, (centre.x - area.getX()) / area.getWidth())
                                              : 0.0f;
    // Inverted, because y grows downwards: the top of the area is 1, the bottom 0.
    const auto yNorm = area.getHeight() > 0.0f
                           ? juce::jlimit (0.0f, 1.0f, 1.0f - (centre.y - area.getY()) / area.getHeight())
                           : 0.0f;

    if (auto* x = xParameter())
    {
        // setValue alone notifies nobody; the message after it informs the parameter's listeners
        // and, through them, the host.
        x->setValue (xNorm);
        x->sendValueChangedMessageToListeners (xNorm);
    }

    if (auto* y = yParameter())
    {
        y->setValue (yNorm);
        y->sendValueChangedMessageToListeners (yNorm);
    }
}

void YEV_AdsrGraphControlPoint::mouseUp (const juce::MouseEvent&)
{
    // A release without an accepted press must not end gestures that were never begun.
    if (notDragging)
        return;

    if (auto* x = xParameter())
        x->endChangeGesture();

    if (auto* y = yParameter())
        y->endChangeGesture();

    notDragging = true;
}

void YEV_AdsrGraphControlPoint::paint (juce::Graphics& g)
{
    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
    {
        // Both rectangles are in the parent's coordinates; subtracting the position makes the
        // result local. A fully visible handle of 28 shrinks by 4 per side to 20, just the ring's
        // outer diameter: 16 plus a stroke of 4.
        auto visible = getBounds().getIntersection (clipBounds) - getPosition();
        visible = visible.reduced (juce::jmin (4, visible.getWidth() / 2), juce::jmin (4, visible.getHeight() / 2));

        juce::Path clip;
        clip.addRoundedRectangle (visible.toFloat(), 8.0f);
        g.reduceClipRegion (clip);
    }

    g.setColour (colour);
    g.drawEllipse (juce::Rectangle<int> ((getWidth() - 16) / 2, (getHeight() - 16) / 2, 16, 16).toFloat(), 4.0f);
}

void YEV_AdsrGraphControlPoint::themeChanged (int theme)
{
    colour = ThemeColours::orangeAccent[theme];
}
