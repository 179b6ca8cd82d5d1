/*
 * Turns mouse gestures into changes of the line's tree and follows that tree with rings, handle
 * rectangles and an outline. A press picks an entry of handleRects, where points and power handles
 * alternate, and dragIndex holds it until release or exit. Even entries go to movePoint and odd
 * ones to dragPower, so entry k belongs to point or segment k / 2. The power handles sit on the
 * renderer's outline, so the outline and the rings have to be up to date before updatePowerHandles
 * can place them correctly.
 */
#include "editor/modulation/LineEditor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "editor/ThemeColours.h"

LineEditor::LineEditor()
{
    // The grid lies under the renderer; it is transparent in the dark theme,
    // so it is not opaque and the editor's background shows through it.
    addAndMakeVisible (grid);
    addAndMakeVisible (renderer);
    // The renderer covers the whole editor, so presses beside the rings land on it; listening
    // there brings them to the mouse handlers below.
    renderer.addMouseListener (this, true);
    setOpaque (true);
}

LineEditor::~LineEditor()
{
    renderer.removeMouseListener (this);
    lineTree.removeListener (this);

    if (lineGenerator != nullptr)
        lineGenerator->removeListener (this);

    // The rings are child components and hold a reference to the editor, so they go while it is
    // still whole.
    points.clear();
}

//==============================================================================
void LineEditor::setLineGenerator (LineGenerator& generator)
{
    if (lineGenerator != nullptr)
        lineGenerator->removeListener (this);

    // JUCE keeps listeners with the ValueTree object, not with the data it shares, so the editor
    // leaves through the same member it joined with, before that member takes the new tree.
    lineTree.removeListener (this);
    points.clear();
    handleRects.clear();
    // An entry number from the old line means nothing in the new one.
    dragIndex = -1;

    lineGenerator = &generator;
    lineGenerator->addListener (this);
    lineTree = generator.getValueTree();
    lineTree.addListener (this);

    // Children that are already there send no notification, so their rings are made here, before
    // refresh needs them for the handles.
    for (const auto& child : lineTree)
        addPointFor (child);

    refresh();
}

void LineEditor::setTransparent()
{
    transparent = true;
    setOpaque (false);
    grid.setOpaque (false);
    repaint();
}

void LineEditor::setGridColumns (int numColumns)
{
    grid.setColumns (numColumns);
}

// setLineGenerator leaves the renderer's polarity as it is, so renderer and generator can differ;
// both are compared before the call is skipped.
void LineEditor::setBipolar (bool shouldBeBipolar)
{
    // A patch sets the polarity it already has again: nothing to draw anew.
    if (renderer.isBipolar() == shouldBeBipolar && (lineGenerator == nullptr || lineGenerator->isBipolar() == shouldBeBipolar))
        return;

    if (lineGenerator != nullptr)
        lineGenerator->setBipolar (shouldBeBipolar);

    renderer.setBipolar (shouldBeBipolar);
    refresh();
}

void LineEditor::setPointsVisible (bool shouldBeVisible)
{
    pointsVisible = shouldBeVisible;

    for (auto& point : points)
        point->setVisible (shouldBeVisible);
}

LineEditorPoint* LineEditor::getPoint (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) points.size()) ? points[(size_t) index].get() : nullptr;
}

//==============================================================================
void LineEditor::refresh()
{
    if (lineGenerator == nullptr)
    {
        renderer.clearTable();
    }
    else
    {
        // Only the copy happens under the lock: the audio thread's readers
        // try the same lock, and the path is built after letting go of it.
        std::array<float, LineGenerator::tableSize> table;
        // The array starts uninitialised, so it is read only once this is true. setTable takes its
        // own copy, so the array may end with this call.
        bool copied = false;

        {
            const juce::SpinLock::ScopedLockType sl (lineGenerator->getLock());

            if (const auto* rendered = lineGenerator->getTable())
            {
                const auto* samples = rendered->getBuffer().getReadPointer (0);
                std::copy (samples, samples + LineGenerator::tableSize, table.begin());
                copied = true;
            }
        }

        if (copied)
            renderer.setTable (table.data(), LineGenerator::tableSize);
        else
            renderer.clearTable();
    }

    // Comes after the renderer has its table, because the power handles are placed on the new
    // outline.
    updatePowerHandles();
    repaint();
}

// Three points give five entries: point 0, handle 0, point 1, handle 1, point 2. Hit testing,
// dragging and painting all rely on this even and odd order.
void LineEditor::updatePowerHandles()
{
    handleRects.clear();

    // A patch can bring a line of one point or none: then nothing is
    // draggable, and a drag in progress ends here.
    if (points.size() < 2)
    {
        dragIndex = -1;
        return;
    }

    const auto centreX = [this] (size_t i) { return (float) points[i]->getBounds().getCentreX(); };

    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        handleRects.push_back (points[i]->getBounds().toFloat());
        // Halfway between the two ring centres, at the outline's height there: rings at 100 and
        // 300 put the handle at x 200.
        const auto middle = 0.5f * (centreX (i) + centreX (i + 1));
        handleRects.push_back (juce::Rectangle<float> (powerHandleSize, powerHandleSize)
                                   .withCentre (pointOnOutlineAt (middle)));
    }

    handleRects.push_back (points.back()->getBounds().toFloat());
}

// Walks the flattened outline and keeps the point whose x is nearest to the target; on a tie the
// earlier piece wins. An empty outline gives the asked x at half the editor's height.
juce::Point<float> LineEditor::pointOnOutlineAt (float x) const
{
    // The outline is in the renderer's coordinates.
    const auto offset = renderer.getPosition().toFloat();
    const auto target = x - offset.x;
    auto best = std::numeric_limits<float>::max();
    juce::Point<float> found { x, (float) getHeight() * 0.5f };

    for (juce::PathFlatteningIterator it (renderer.getOutlinePath()); it.next();)
    {
        const auto dx = it.x2 - it.x1;
        // The share of this piece at which the target x falls, held to its ends. From 100 to 104
        // with a target of 101 it is 0.25, so y is taken a quarter of the way along. A vertical
        // piece has no such share and uses its first end.
        const auto t = dx != 0.0f ? juce::jlimit (0.0f, 1.0f, (target - it.x1) / dx) : 0.0f;
        const auto lineX = it.x1 + t * dx;
        const auto distance = std::abs (lineX - target);

        if (distance < best)
        {
            best = distance;
            found = juce::Point<float> (lineX, it.y1 + t * (it.y2 - it.y1)) + offset;
        }
    }

    return found;
}

//==============================================================================
int LineEditor::hitTestHandle (juce::Point<float> position, float radius) const
{
    std::vector<int> candidates;

    for (size_t k = 0; k < handleRects.size(); ++k)
    {
        if (handleRects[k].getCentre().getDistanceFrom (position) > radius)
            continue;

        // Stacked entries count as the first of them.
        const auto first = (int) (std::find (handleRects.begin(), handleRects.end(), handleRects[k]) - handleRects.begin());

        if (std::find (candidates.begin(), candidates.end(), first) == candidates.end())
            candidates.push_back (first);
    }

    if (candidates.empty())
        return -1;

    // A lone candidate wins even if it is entry 0. In a crowd entry 0 gives way to entry 2, which
    // exists because a list that is not empty has at least three entries.
    if (candidates.size() == 1)
        return candidates.front();

    // The first point is never picked out of a crowd: its neighbour is.
    if (std::find (candidates.begin(), candidates.end(), 0) != candidates.end())
        return 2;

    // A point replaces the current choice if its ring lies in front. A power handle is represented
    // by the point that starts its segment: with entries 3 and 4 in reach, 4 wins if point 2 is in
    // front of point 1, otherwise 3 stays.
    auto result = candidates.front();

    for (auto c : candidates)
        if (c % 2 == 0 && isInFront (c / 2, result / 2))
            result = c;

    return result;
}

bool LineEditor::isInFront (int pointIndex, int otherPointIndex) const
{
    auto* point = getPoint (pointIndex);
    auto* other = getPoint (otherPointIndex);

    if (point == nullptr || other == nullptr)
        return false;

    // A higher child index is nearer the front. movePoint brings its ring to the front, so the
    // ring dragged last is favoured here.
    return getIndexOfChildComponent (point) > getIndexOfChildComponent (other);
}

//==============================================================================
juce::Point<float> LineEditor::positionOf (const juce::MouseEvent& e) const
{
    return getLocalPoint (e.eventComponent, e.position);
}

void LineEditor::mouseDown (const juce::MouseEvent& e)
{
    lastMouse = positionOf (e);
    dragIndex = hitTestHandle (lastMouse);
}

void LineEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (dragIndex < 0)
        return;

    const auto position = positionOf (e);

    // Entry 5 bends segment 2, entry 4 moves point 2.
    if (dragIndex % 2 == 1)
        dragPower (dragIndex / 2, position);
    else
        movePoint (dragIndex / 2, position, e.mods.isCommandDown());

    // Updated last, because both kinds of drag measure travel from the previous event's position.
    lastMouse = position;
}

void LineEditor::mouseUp (const juce::MouseEvent&)
{
    dragIndex = -1;
}

void LineEditor::mouseExit (const juce::MouseEvent&)
{
    dragIndex = -1;
}

void LineEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (lineGenerator == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto position = positionOf (e);
    const auto index = hitTestHandle (position);
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (index < 0)
    {
        // Pixels become fractions with y turned upwards: in an editor 200 high, a click at y 50
        // adds a point at 0.75.
        lineGenerator->addPoint (position.x / w, (h - position.y) / h, 1.0f);
    }
    else if (index % 2 == 1)
    {
        // A segment's power is stored in the point at its start.
        if (auto* start = getPoint (index / 2))
            start->setPower (0.0f);
    }
    else if (points.size() > 2)
    {
        // The event may come from this very point: nothing touches it after
        // the removal deletes it.
        if (auto* point = getPoint (index / 2))
            lineGenerator->removePoint (point->getPointTree());
    }

    refresh();
}

//==============================================================================
void LineEditor::movePoint (int index, juce::Point<float> position, bool snap)
{
    auto* point = getPoint (index);

    if (point == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;

    point->toFront (false);

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto n = (int) points.size();
    juce::Point<float> target;

    if (snap)
    {
        // Only back to the grid line at or before the position, never forward.
        const auto snapBack = [] (float v, float cell, float threshold)
        {
            if (cell <= 0.0f)
                return v;

            // With cells of 100 and a threshold of 20, 115 goes back to 100, but 125 stays. So
            // does 95: it is close to the next line, yet 95 past the previous one.
            const auto onLine = v - std::abs (std::fmod (v, cell));
            return std::abs (v - onLine) < threshold ? onLine : v;
        };

        target = { snapBack (position.x, grid.getCellWidth(), grid.getSnapThresholdX()),
                   snapBack (position.y, grid.getCellHeight(), grid.getSnapThresholdY()) };
    }
    else
    {
        // The ring moves by the mouse's travel and not to the mouse, so one grabbed off its centre
        // does not jump.
        target = point->getBounds().getCentre().toFloat() + (position - lastMouse);
    }

    if (index > 0 && index < n - 1)
    {
        // The width of one table sample in pixels. The limits keep an inner point at least this
        // far from its neighbours, or from the editor's edge next to an end point, so dragging
        // cannot carry it past them.
        const auto step = w / (float) LineGenerator::tableSize;
        const auto centreX = [this] (int i) { return (float) points[(size_t) i]->getBounds().getCentreX(); };
        const auto lower = index == 1 ? step : centreX (index - 1) + step;
        const auto upper = (index == n - 2 && index != 1) ? w - step : centreX (index + 1) - step;

        // Neighbours this close leave no room sideways, and jlimit needs a lower limit that is not
        // above the upper one, so just y changes.
        if (upper - lower < step)
        {
            point->setY (juce::jlimit (0.0f, 1.0f, (h - target.y) / h));
            return;
        }

        const auto x = juce::jlimit (lower, upper, target.x);
        const auto y = juce::jlimit (0.0f, h, target.y);
        point->setPosition (x / w, (h - y) / h);
        return;
    }

    // The ends keep their x and share one y, so the line loops without a jump.
    const auto v = juce::jlimit (0.0f, 1.0f, (h - target.y) / h);
    points.front()->setY (v);
    points.back()->setY (v);
}

void LineEditor::dragPower (int segment, juce::Point<float> position)
{
    if (segment < 0 || segment + 1 >= (int) points.size() || getHeight() <= 0)
        return;

    auto& start = *points[(size_t) segment];
    // Travel as a share of the height. In an editor 300 high, 100 pixels down on a falling segment
    // takes a power of 2 to 2 - 9 / 3 = -1; on a rising one it becomes 5. Equal ends count as
    // falling.
    auto d = (position.y - lastMouse.y) / (float) getHeight();

    // Downwards flattens the start of a falling segment and steepens a rising one.
    if (start.getY() < points[(size_t) segment + 1]->getY())
        d = -d;

    start.setPower (juce::jlimit (-powerLimit, powerLimit, start.getPower() - powerPerHeight * d));
}

//==============================================================================
void LineEditor::addPointFor (const juce::ValueTree& child)
{
    if (! child.hasType (LineGeneratorIDs::point) || lineGenerator == nullptr)
        return;

    auto point = std::make_unique<LineEditorPoint> (*this, pointColour);
    addChildComponent (*point);
    point->setVisible (pointsVisible);
    // Has to come before the search below, which reads x through the point's tree.
    point->attach (child, *lineGenerator);
    // A press on a ring goes to the ring and not to the renderer, so the editor listens to each
    // ring as well.
    point->addMouseListener (this, false);

    // Sorted by x; a new point goes after those with an equal x.
    const auto x = point->getX();
    // With points at 0, 0.5, 0.5 and 1, a new one at 0.5 goes in at index 3.
    const auto at = std::upper_bound (points.begin(), points.end(), x,
                                      [] (float value, const auto& p) { return value < p->getX(); });
    points.insert (at, std::move (point));
}

void LineEditor::sortPointsByTree()
{
    // Goes by child index and not by x, so points that share an x also follow the tree's order.
    std::stable_sort (points.begin(), points.end(), [this] (const auto& a, const auto& b)
                      { return lineTree.indexOf (a->getPointTree()) < lineTree.indexOf (b->getPointTree()); });
}

void LineEditor::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    // Notifications also come from deeper levels of the tree; only direct children have rings.
    if (parent != lineTree)
        return;

    addPointFor (child);
    updatePowerHandles();
    repaint();
}

void LineEditor::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (parent != lineTree)
        return;

    // ValueTree equality means the same shared data, not the same content, so another point with
    // equal values is not taken for this one. Erasing the entry deletes its ring.
    const auto found = std::find_if (points.begin(), points.end(),
                                     [&child] (const auto& p) { return p->getPointTree() == child; });

    if (found != points.end())
        points.erase (found);

    updatePowerHandles();
    repaint();
}

void LineEditor::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    if (parent != lineTree)
        return;

    sortPointsByTree();
    updatePowerHandles();
}

//==============================================================================
void LineEditor::themeChanged (int theme)
{
    powerHandleColour = ThemeColours::text[theme];
    pointColour = ThemeColours::orangeAccent[theme];

    for (auto& point : points)
        point->setColour (pointColour);

    repaint();
}

void LineEditor::resized()
{
    const auto area = getLocalBounds();
    grid.setBounds (area);
    renderer.setBounds (area);
    // The clip area is in the coordinates of the renderer's parent, which are the editor's local
    // ones.
    renderer.setClipBounds (area);

    for (auto& point : points)
        point->updatePosition();

    // Last, because the handles are computed from the resized outline and the re-placed rings.
    refresh();
}

void LineEditor::paint (juce::Graphics& g)
{
    if (! transparent)
        g.fillAll (juce::Colour (backgroundColour));
}

void LineEditor::paintOverChildren (juce::Graphics& g)
{
    g.setColour (powerHandleColour);

    // Power handles are the odd entries and not components, so they are painted here, above the
    // rings. Taking 2 pixels off each side draws a disc of 16 in the rectangle of 20.
    for (size_t i = 1; i < handleRects.size(); i += 2)
        g.fillEllipse (handleRects[i].reduced (2.0f));
}
