/*
 * Places and paints one ring, reading the point's values from its tree each time instead of
 * keeping copies. Position edits write first and then re-place the ring from what the tree holds.
 * The ring listens to the line's whole tree, so news of other points arrives too and is filtered
 * out. attach has to come first, as it supplies the tree and the generator.
 */
#include "editor/modulation/LineEditorPoint.h"

#include "editor/modulation/LineEditor.h"
#include "modulation/LineGenerator.h"

namespace
{
constexpr float ringThickness = 4.0f;
} // namespace

LineEditorPoint::LineEditorPoint (LineEditor& owner, juce::Colour colourToUse)
    : editor (owner),
      colour (colourToUse)
{
    setSize (size, size);
}

LineEditorPoint::~LineEditorPoint()
{
    generatorTree.removeListener (this);
}

void LineEditorPoint::attach (const juce::ValueTree& point, LineGenerator& line)
{
    // Leaves the old tree before the member is replaced, so attaching again does not keep the old
    // registration.
    generatorTree.removeListener (this);
    generator = &line;
    generatorTree = line.getValueTree();
    generatorTree.addListener (this);
    pointTree = point;
    updatePosition();
}

float LineEditorPoint::getX() const { return (float) pointTree.getProperty (LineGeneratorIDs::x, 0.0); }
float LineEditorPoint::getY() const { return (float) pointTree.getProperty (LineGeneratorIDs::y, 0.0); }
float LineEditorPoint::getPower() const { return (float) pointTree.getProperty (LineGeneratorIDs::power, 0.0); }

void LineEditorPoint::setPosition (float x, float y)
{
    // Without a generator nothing is written, and the ring returns to where the tree has it.
    if (generator != nullptr)
        generator->movePoint (pointTree, x, y);

    updatePosition();
}

void LineEditorPoint::setX (float x)
{
    pointTree.setProperty (LineGeneratorIDs::x, (double) x, nullptr);
    updatePosition();
}

void LineEditorPoint::setY (float y)
{
    pointTree.setProperty (LineGeneratorIDs::y, (double) y, nullptr);
    updatePosition();
}

void LineEditorPoint::setPower (float power)
{
    // Power does not move the ring, so nothing is re-placed here.
    pointTree.setProperty (LineGeneratorIDs::power, (double) power, nullptr);
}

void LineEditorPoint::updatePosition()
{
    const auto w = editor.getWidth();
    const auto h = editor.getHeight();
    // In an editor of 400 by 200, x 0.25 and y 0.75 centre the ring at (100, 50). Only the centre
    // is held inside, so a ring can overhang the edge by half.
    const auto cx = juce::jlimit (0, w, juce::roundToInt ((float) w * getX()));
    const auto cy = juce::jlimit (0, h, juce::roundToInt ((float) h * (1.0f - getY())));
    setCentrePosition (cx, cy);
}

void LineEditorPoint::setColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void LineEditorPoint::paint (juce::Graphics& g)
{
    g.setColour (colour);
    // The stroke straddles the circle of 16, so the ring covers diameters from 12 to 20.
    g.drawEllipse ((float) ((getWidth() - ringDiameter) / 2), (float) ((getHeight() - ringDiameter) / 2),
                   (float) ringDiameter, (float) ringDiameter, ringThickness);
}

void LineEditorPoint::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The tree is the truth: whoever changed the point, the ring follows.
    if (tree == pointTree && (property == LineGeneratorIDs::x || property == LineGeneratorIDs::y))
        updatePosition();
}
