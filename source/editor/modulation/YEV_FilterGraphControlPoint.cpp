/*
 * Turns mouse gestures on a graph handle into parameter writes, and parameter changes back into
 * the handle's place and the cached band values. A drag sends normalised values through write();
 * the parameter listeners store what comes back, set the changed flag and notify, moving the
 * handle only while no drag holds it. Both directions scale by the size in graphBounds, and
 * setGraphBounds() leaves the centre alone, so updatePosition() has to follow it for the handle to
 * match a new size. The band's mode decides whether the vertical axis stands for gain or Q.
 */
#include "editor/modulation/YEV_FilterGraphControlPoint.h"

#include "dsp/FilterA.h"
#include "editor/ThemeColours.h"
#include "processor/StateIDs.h"

namespace
{
// Bands count from 0 but their IDs from 1: "Filter A Q " with band 0 looks up "Filter A Q 1". The
// ID must exist, since the result is a reference.
juce::RangedAudioParameter& bandParameter (juce::AudioProcessorValueTreeState& state, const char* prefix, int band)
{
    auto* parameter = state.getParameter (prefix + juce::String (band + 1));
    jassert (parameter != nullptr); // the band IDs are fixed
    return *parameter;
}
} // namespace

YEV_FilterGraphControlPoint::YEV_FilterGraphControlPoint (juce::AudioProcessorValueTreeState& parameterState,
                                                          juce::ValueTree& settings, int band)
    : undoManager (parameterState.undoManager),
      state (parameterState),
      instanceSettings (settings),
      bandIndex (band),
      frequencyParameter (bandParameter (parameterState, "Filter A Frequency ", band)),
      gainParameter (bandParameter (parameterState, "Filter A Gain ", band)),
      qParameter (bandParameter (parameterState, "Filter A Q ", band)),
      colour (ThemeColours::orangeAccent[0])
{
    setName ("Filter A Band " + juce::String (band + 1));
    setSize ((int) size, (int) size);
    constrainer.setMinimumOnscreenAmounts ((int) margin, (int) margin, (int) margin, (int) margin);

    frequencyListener.setParameter (
        &frequencyParameter,
        [this] (float value)
        {
            frequencyHz = FilterABand::cutoffHzFromNormalised (value);
            changed = true;

            // During a drag the mouse places the handle; following the parameter as well would
            // work against it.
            if (notDragging)
                updatePosition();

            notifyListeners();
        },
        true);

    qListener.setParameter (
        &qParameter,
        [this] (float value)
        {
            q = value;
            changed = true;

            // Q has a place on the vertical axis only in the high- and low-pass modes; otherwise a
            // new Q leaves the handle where it is.
            if (notDragging && movesQ())
                updatePosition();

            notifyListeners();
        },
        true);

    gainListener.setParameter (
        &gainParameter,
        [this] (float value)
        {
            gain = value;
            // The mode depends on the gain, and updatePosition() picks its vertical parameter by
            // the mode, so the order is gain, mode, position.
            updateBandType();
            changed = true;

            if (notDragging)
                updatePosition();

            notifyListeners();
        },
        true);

    instanceSettings.addListener (this);
    // Without the hasProperty() test a missing property would read as 0 and select the first band.
    selected = instanceSettings.hasProperty (StateIDs::selectedFilterABandIndex)
               && (int) instanceSettings[StateIDs::selectedFilterABandIndex] == bandIndex;
}

YEV_FilterGraphControlPoint::~YEV_FilterGraphControlPoint()
{
    instanceSettings.removeListener (this);
}

bool YEV_FilterGraphControlPoint::movesQ() const noexcept
{
    return bandType == FilterABand::lowpassMode || bandType == FilterABand::highpassMode;
}

void YEV_FilterGraphControlPoint::updateBandType()
{
    bandType = FilterABand::modeFor (gain, highPass, lowPass);
}

void YEV_FilterGraphControlPoint::notifyListeners()
{
    listeners.call ([this] (Listener& l) { l.controlPointChanged (this); });
}

void YEV_FilterGraphControlPoint::setGraphBounds (juce::Rectangle<float> newBounds)
{
    graphBounds = newBounds;
    setBounds (getBounds().withSizeKeepingCentre ((int) size, (int) size));
    constrainer.setMinimumOnscreenAmounts ((int) margin, (int) margin, (int) margin, (int) margin);
}

void YEV_FilterGraphControlPoint::updatePosition()
{
    // Reads the parameters themselves, not the cached values. In a graph of 500 by 200, frequency
    // 0.5 and gain 0.25 put the centre at (250, 150); y is flipped because it grows downwards. The
    // casts drop any fraction.
    const auto x = (int) (graphBounds.getWidth() * frequencyParameter.getValue());
    const auto yValue = movesQ() ? qParameter.getValue() : gainParameter.getValue();
    const auto y = (int) (graphBounds.getHeight() * (1.0f - yValue));
    setCentrePosition (x, y);
}

void YEV_FilterGraphControlPoint::setLowPass (bool shouldBeLowPass)
{
    lowPass = shouldBeLowPass;
    // Has to come before updatePosition(), which asks movesQ() and so the new mode.
    updateBandType();
    changed = true;
    updatePosition();
}

void YEV_FilterGraphControlPoint::setHighPass (bool shouldBeHighPass)
{
    highPass = shouldBeHighPass;
    updateBandType();
    changed = true;
    updatePosition();
}

//==============================================================================
void YEV_FilterGraphControlPoint::write (juce::RangedAudioParameter& parameter, float normalised)
{
    // setValue() alone tells no listener; the second call does, and that is how the new value gets
    // back to this handle's own cached fields.
    parameter.setValue (normalised);
    parameter.sendValueChangedMessageToListeners (normalised);
}

void YEV_FilterGraphControlPoint::startQDrag (juce::Point<float> position)
{
    const auto& range = qParameter.getNormalisableRange();
    dragStartPosition = position;
    // The cached Q is a plain value, so it is snapped into the legal range and normalised to serve
    // as the base that mouseDrag() offsets.
    qDragStart = range.convertTo0to1 (range.snapToLegalValue (q));
}

void YEV_FilterGraphControlPoint::startMove (juce::Point<float> position)
{
    grabPosition = position;
}

void YEV_FilterGraphControlPoint::mouseDown (const juce::MouseEvent& e)
{
    // A new step first: a drag never joins the edit before it.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();

    frequencyParameter.beginChangeGesture();
    gainParameter.beginChangeGesture();
    qParameter.beginChangeGesture();

    draggingQ = e.mods.isCommandDown();

    if (draggingQ)
        startQDrag (e.position);
    else
        startMove (e.position);

    // A null undo manager keeps the selection out of the undo history. The handles listening to
    // this tree update their own selected flag from the change.
    instanceSettings.setProperty (StateIDs::selectedFilterABandIndex, bandIndex, nullptr);
    notDragging = false;
}

void YEV_FilterGraphControlPoint::mouseDrag (const juce::MouseEvent& e)
{
    const auto ctrl = e.mods.isCommandDown();

    if (ctrl != draggingQ)
    {
        // The key changed in mid-drag: the new kind of drag starts from the current mouse
        // position, so neither the handle nor Q jumps.
        draggingQ = ctrl;

        if (draggingQ)
            startQDrag (e.position);
        else
            startMove (e.position);
    }

    const auto width = graphBounds.getWidth(), height = graphBounds.getHeight();

    // Both sizes are divisors below.
    if (width <= 0.0f || height <= 0.0f)
        return;

    if (draggingQ)
    {
        // Measured from the start of the Q drag, not from the last event, so errors don't add up.
        // In a graph 240 high, moving up 60 units from 0.5 gives 0.5 + 60 / 240 = 0.75.
        write (qParameter, juce::jlimit (0.0f, 1.0f, qDragStart - (e.position.y - dragStartPosition.y) / height));
        return;
    }

    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    const auto before = getPosition();
    // The mouse in the parent's coordinates less the grabbed point gives the top-left corner that
    // keeps that point under the mouse.
    const auto wanted = (e.getEventRelativeTo (parent).position - grabPosition).roundToInt();
    // The four false flags mean no edge is being stretched, so this is a plain move. With 14 of
    // the handle's 28 units kept on screen, its centre can reach the parent's edges but not pass
    // them.
    constrainer.setBoundsForComponent (this, getBounds().withPosition (wanted), false, false, false, false);

    // Only the axis the handle moved along is written: the handle sits on
    // whole units, so rewriting the other would shift it by up to one.
    if (getX() != before.x)
        write (frequencyParameter, juce::jlimit (0.0f, 1.0f, ((float) getX() + margin) / width));

    if (getY() != before.y)
        write (movesQ() ? qParameter : gainParameter, juce::jlimit (0.0f, 1.0f, 1.0f - ((float) getY() + margin) / height));
}

void YEV_FilterGraphControlPoint::mouseUp (const juce::MouseEvent&)
{
    frequencyParameter.endChangeGesture();
    gainParameter.endChangeGesture();
    qParameter.endChangeGesture();
    notDragging = true;
    draggingQ = false;

    // A Q drag leaves a high- or low-pass handle where its old Q put it.
    updatePosition();
}

void YEV_FilterGraphControlPoint::mouseDoubleClick (const juce::MouseEvent&)
{
    for (auto* parameter : { &frequencyParameter, &gainParameter, &qParameter })
        write (*parameter, parameter->getDefaultValue());
}

void YEV_FilterGraphControlPoint::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A tree's listeners also hear changes in its child trees, hence the test of the tree as well
    // as the property.
    if (tree != instanceSettings || property != StateIDs::selectedFilterABandIndex)
        return;

    selected = (int) tree[property] == bandIndex;
    repaint();
}

void YEV_FilterGraphControlPoint::paint (juce::Graphics& g)
{
    if (graphBounds.getWidth() > 0.0f && graphBounds.getHeight() > 0.0f)
    {
        // The part of the handle inside the graph, moved into local coordinates. With the centre
        // on the left edge the bounds run from -14 to 14, the overlap from 0 to 14, and the clip
        // from 14 to 28.
        const auto visible = getBounds().getIntersection (graphBounds.toNearestInt()) - getPosition();
        juce::Path clip;
        clip.addRoundedRectangle (visible.toFloat(), 8.0f);
        g.reduceClipRegion (clip);
    }

    const juce::Rectangle<float> ring ((float) ((getWidth() - 16) / 2), (float) ((getHeight() - 16) / 2), 16.0f,
                                       16.0f);
    g.setColour (colour);
    g.drawEllipse (ring, 4.0f);

    if (selected)
        g.fillEllipse (ring);
}

void YEV_FilterGraphControlPoint::themeChanged (int theme)
{
    colour = ThemeColours::orangeAccent[theme];
    repaint();
}
