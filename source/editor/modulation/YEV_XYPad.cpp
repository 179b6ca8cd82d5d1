/*
 * Links a draggable handle and two parameters in both directions. Presses on the handle or on the
 * pad go through the same beginDrag, continueDrag and endDrag, whose onMove callback leads to
 * handleMoved, which turns the position into normalised values. In the other direction the
 * parameter listeners store the new value and updatePointPosition moves the handle, without
 * writing anything back. The dragging flag decides which direction is in force: during a drag
 * incoming changes are ignored, and endDrag reads the parameters again to catch up.
 */
#include "editor/modulation/YEV_XYPad.h"

#include "editor/ThemeColours.h"

namespace
{
/** Where a value lies in its range, 0 to 1; the middle of an empty range. */
float fractionOf (float value, float start, float end) noexcept
{
    // In a range of -1 to 1, the value 0.5 gives 1.5 / 2 = 0.75. The test for equal ends avoids a
    // division by zero.
    return end != start ? (value - start) / (end - start) : 0.5f;
}

/** A press coordinate as the handle's centre: at least `margin` from both
    edges, the margin itself when the pad is too small for that. */
int clampToField (float coordinate, int size) noexcept
{
    const auto low = YEV_XYPad::margin;
    const auto high = size - YEV_XYPad::margin;

    // jlimit needs its lower bound not to exceed the upper one, which a very small pad would
    // break.
    if (high <= low)
        return low;

    return juce::jlimit (low, high, (int) coordinate);
}
} // namespace

//==============================================================================
YEV_XYPad::ControlPoint::ControlPoint (YEV_XYPad& owner, juce::UndoManager* undo, juce::RangedAudioParameter* x,
                                       juce::RangedAudioParameter* y)
    : pad (owner), undoManager (undo), xParameter (x), yParameter (y)
{
    // The whole handle stays inside the pad.
    constrainer.setMinimumOnscreenAmounts (handleSize, handleSize, handleSize, handleSize);
}

void YEV_XYPad::ControlPoint::setColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void YEV_XYPad::ControlPoint::beginDrag (const juce::MouseEvent& e, std::optional<juce::Point<int>> jumpTo)
{
    // A second press during a drag, such as another mouse button, must not begin the gestures
    // twice; endDrag ends them once.
    if (! notDragging)
        return;

    // The undo step and both gestures are opened before the jump below, so the host receives the
    // jump's parameter changes inside the gesture.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();

    if (xParameter != nullptr)
        xParameter->beginChangeGesture();

    if (yParameter != nullptr)
        yParameter->beginChangeGesture();

    // Cleared before the first write: the parameter listeners then ignore the changes this drag
    // itself causes.
    notDragging = false;

    if (jumpTo.has_value())
    {
        setCentrePosition (*jumpTo);

        if (onMove)
            onMove ((float) getX(), (float) getY());
    }

    // Must follow the jump. The dragger notes where the mouse lies relative to the handle now, and
    // an offset taken at the old place would throw the handle off on the first move.
    dragger.startDraggingComponent (this, e);
}

void YEV_XYPad::ControlPoint::continueDrag (const juce::MouseEvent& e)
{
    if (notDragging)
        return;

    dragger.dragComponent (this, e, &constrainer);

    if (onMove)
        onMove ((float) getX(), (float) getY());
}

void YEV_XYPad::ControlPoint::endDrag()
{
    // A release without a drag in progress ends here, so the gestures are ended only if they were
    // begun.
    if (notDragging)
        return;

    if (xParameter != nullptr)
        xParameter->endChangeGesture();

    if (yParameter != nullptr)
        yParameter->endChangeGesture();

    notDragging = true;

    // Changes that came in during the drag were dropped, and a stepped
    // parameter keeps its step rather than the handle's place.
    pad.readCurrentValues();
    pad.updatePointPosition();
}

void YEV_XYPad::ControlPoint::mouseDown (const juce::MouseEvent& e)
{
    beginDrag (e, std::nullopt);
}

void YEV_XYPad::ControlPoint::mouseDrag (const juce::MouseEvent& e)
{
    continueDrag (e);
}

void YEV_XYPad::ControlPoint::mouseUp (const juce::MouseEvent&)
{
    endDrag();
}

void YEV_XYPad::ControlPoint::paint (juce::Graphics& g)
{
    g.setColour (colour);
    // The 4-unit stroke runs along the middle of its path, 2 units to each side, so a path inset
    // by 4 leaves 2 units clear at the edge.
    g.drawEllipse (getLocalBounds().reduced (4).toFloat(), 4.0f);
}

//==============================================================================
YEV_XYPad::YEV_XYPad (juce::AudioProcessorValueTreeState& valueTreeState, const juce::String& xParameterID,
                      const juce::String& yParameterID)
    : point (*this, valueTreeState.undoManager, valueTreeState.getParameter (xParameterID),
             valueTreeState.getParameter (yParameterID)),
      state (valueTreeState)
{
    setName ("YEV_XYPad");
    setParameters (xParameterID, yParameterID);
    addAndMakeVisible (point);
    point.onMove = [this] (float left, float top) { handleMoved (left, top); };
}

YEV_XYPad::~YEV_XYPad()
{
    // A pad taken away in the middle of a drag still closes the host's gestures.
    point.onMove = nullptr;

    // Ended by hand rather than through endDrag, which would go on to read values and move the
    // handle of a pad that is being destroyed.
    if (point.isDragging())
    {
        if (point.xParameter != nullptr)
            point.xParameter->endChangeGesture();

        if (point.yParameter != nullptr)
            point.yParameter->endChangeGesture();
    }
}

void YEV_XYPad::setParameters (const juce::String& xParameterID, const juce::String& yParameterID)
{
    xID = xParameterID;
    yID = yParameterID;

    auto* x = state.getParameter (xID);
    auto* y = state.getParameter (yID);
    point.xParameter = x;
    point.yParameter = y;

    // A missing parameter leaves the axis with the range it had, and handleMoved and
    // readCurrentValues skip that axis.
    if (x != nullptr)
    {
        xStart = x->getNormalisableRange().start;
        xEnd = x->getNormalisableRange().end;
    }

    if (y != nullptr)
    {
        yStart = y->getNormalisableRange().start;
        yEnd = y->getNormalisableRange().end;
    }

    const auto follow = [this] (float& current)
    {
        // The inner lambda refers to the member passed in, currentX or currentY, and not to
        // anything local to this function, so it stays valid as long as the pad does.
        return [this, &current] (float value)
        {
            if (point.isDragging())
                return;

            current = value;
            updatePointPosition();
        };
    };

    xListener.setParameter (x, follow (currentX), x != nullptr);
    yListener.setParameter (y, follow (currentY), y != nullptr);
}

void YEV_XYPad::readCurrentValues()
{
    // Kept in the parameter's own units, not 0 to 1, because updatePointPosition relates it to the
    // start and end of the range.
    if (point.xParameter != nullptr)
        currentX = point.xParameter->convertFrom0to1 (point.xParameter->getValue());

    if (point.yParameter != nullptr)
        currentY = point.yParameter->convertFrom0to1 (point.yParameter->getValue());
}

void YEV_XYPad::handleMoved (float left, float top)
{
    // Gets from the handle's corner to its centre, which relies on margin being half of
    // handleSize; updatePointPosition uses the same relation the other way round.
    centre = { left + (float) margin, top + (float) margin };

    const auto usableWidth = (float) (getWidth() - handleSize);
    const auto usableHeight = (float) (getHeight() - handleSize);

    const auto write = [] (juce::RangedAudioParameter* parameter, float normalised, float& current)
    {
        if (parameter == nullptr)
            return;

        normalised = juce::jlimit (0.0f, 1.0f, normalised);
        // Stored here because the listener that normally does so is ignored during a drag.
        current = parameter->convertFrom0to1 (normalised);

        // A purely horizontal drag leaves the y value equal, so the host gets no needless changes
        // for it.
        if (parameter->getValue() != normalised)
            parameter->setValueNotifyingHost (normalised);
    };

    // A pad too small for a field has no position to give.
    if (usableWidth > 0.0f)
        write (point.xParameter, (centre.x - (float) margin) / usableWidth, currentX);

    // Screen coordinates grow downwards while the value grows upwards. With 200 usable units and
    // the handle's top at 50, the result is 1 - 50 / 200 = 0.75.
    if (usableHeight > 0.0f)
        write (point.yParameter, 1.0f - (centre.y - (float) margin) / usableHeight, currentY);

    repaint();
}

void YEV_XYPad::updatePointPosition()
{
    const auto usableWidth = (float) (getWidth() - handleSize);
    const auto usableHeight = (float) (getHeight() - handleSize);

    // The reverse of handleMoved: with 200 usable units, a range of -1 to 1 and a value of 0.5, x
    // is 150 plus the margin. y is measured from the bottom edge, so higher values lie further up.
    centre = { usableWidth * fractionOf (currentX, xStart, xEnd) + (float) margin,
               (float) getHeight() - (usableHeight * fractionOf (currentY, yStart, yEnd) + (float) margin) };

    // Moves the handle without calling onMove, so showing a value never writes to a parameter. The
    // position is cut to whole units while centre keeps the fraction.
    point.setCentrePosition ((int) centre.x, (int) centre.y);
    repaint();
}

//==============================================================================
void YEV_XYPad::mouseDown (const juce::MouseEvent& e)
{
    const juce::Point<int> target { clampToField (e.position.x, getWidth()), clampToField (e.position.y, getHeight()) };
    // The event is in the pad's coordinates, not the handle's; the dragger converts it, so presses
    // on either can share this path.
    point.beginDrag (e, target);
}

void YEV_XYPad::mouseDrag (const juce::MouseEvent& e)
{
    point.continueDrag (e);
}

void YEV_XYPad::mouseUp (const juce::MouseEvent&)
{
    point.endDrag();
}

void YEV_XYPad::paint (juce::Graphics& g)
{
    g.setColour (backgroundColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 10.0f);
}

void YEV_XYPad::resized()
{
    // Gives the handle its size, which setCentrePosition needs to find the corner. The middle is
    // just a first place; the next call moves the handle to where the current values put it.
    point.setBounds ((getWidth() - handleSize) / 2, (getHeight() - handleSize) / 2, handleSize, handleSize);
    updatePointPosition();
}

void YEV_XYPad::themeChanged (int theme)
{
    // Theme 0 has a fully transparent fill; other themes use an alpha of 0x19, 25 of 255 or about
    // a tenth. The theme also indexes the accent table below, so it must be one the table has an
    // entry for.
    backgroundColour = juce::Colour (theme == 0 ? 0x00000000u : 0x19383C3Fu);
    point.setColour (ThemeColours::orangeAccent[theme]);
    repaint();
}
