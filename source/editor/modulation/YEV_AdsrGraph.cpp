/*
 * Draws an envelope outline and its fill from the positions of three draggable points and two
 * curve values. Moves, curve changes and resizing all end in updateLayout, which places the points
 * from left to right, rebuilds both paths and requests a repaint; paint only draws what is stored.
 * Decay and release share one curve value.
 */
#include "editor/modulation/YEV_AdsrGraph.h"

#include <cmath>

#include "editor/ThemeColours.h"
#include "parameters/FastApproximations.h"
#include "utilities/bv_ApproxEqual.h"

namespace
{
// Positions in the envelope ID list.
enum EnvelopeID
{
    attackID = 0,
    decayID = 1,
    sustainID = 2,
    releaseID = 3,
    attackCurveID = 5,
    decayReleaseCurveID = 6,
};
} // namespace

YEV_AdsrGraph::YEV_AdsrGraph (juce::AudioProcessorValueTreeState& state, const juce::StringArray& ids)
    : attackPoint (state, ids[attackID], {}),
      decaySustainPoint (state, ids[decayID], ids[sustainID]),
      releasePoint (state, ids[releaseID], {})
{
    jassert (ids.size() >= 9);

    for (auto* point : { &attackPoint, &decaySustainPoint, &releasePoint })
        point->addListener (this);

    attackCurveListener.setParameter (state.getParameter (ids[attackCurveID]), [this] (float v) {
        attackCurve = v;
        updateLayout();
    }, true);

    decayReleaseCurveListener.setParameter (state.getParameter (ids[decayReleaseCurveID]), [this] (float v) {
        decayReleaseCurve = v;
        updateLayout();
    }, true);

    for (auto* point : { &attackPoint, &decaySustainPoint, &releasePoint })
        addAndMakeVisible (*point);

    // Gives the colours usable values before the first theme notification arrives.
    themeChanged (0);
}

YEV_AdsrGraph::~YEV_AdsrGraph()
{
    for (auto* point : { &attackPoint, &decaySustainPoint, &releasePoint })
        point->removeListener (this);
}

void YEV_AdsrGraph::resized()
{
    // Whole-number division: a width of 200 gives three sections of 66 and can leave 2 pixels
    // unused at the right.
    sectionWidth = getWidth() / 3;
    graphHeight = getHeight();

    for (auto* point : { &attackPoint, &decaySustainPoint, &releasePoint })
        point->setClipBounds (getLocalBounds());

    updateLayout();
}

void YEV_AdsrGraph::updateLayout()
{
    outlinePath.clear();

    const auto width = (float) sectionWidth, height = (float) graphHeight;

    // The order matters: each centre is read after its own area is set, and the next area starts
    // there. With sections of 100 and the attack centre at 40, the decay area spans 40 to 140.
    attackPoint.setArea ({ 0.0f, 0.0f, width, height });
    const auto c1 = attackPoint.getCentre();
    decaySustainPoint.setArea ({ c1.x, 0.0f, width, height });
    const auto c2 = decaySustainPoint.getCentre();
    releasePoint.setArea ({ c2.x, 0.0f, width, height });
    const auto c3 = releasePoint.getCentre();

    const juce::Point<float> origin { 0.0f, height };
    outlinePath.startNewSubPath (origin);
    addCurveSegment (outlinePath, origin, c1, attackCurve);
    addCurveSegment (outlinePath, c1, c2, decayReleaseCurve);
    addCurveSegment (outlinePath, c2, c3, decayReleaseCurve);
    outlinePath = outlinePath.createPathWithRoundedCorners (1.0f);

    // The fill starts as a copy of the finished outline, then drops to the bottom edge below the
    // last point and runs back to the origin.
    fillPath = outlinePath;
    fillPath.lineTo (c3.x, height);
    fillPath.lineTo (origin);
    fillPath.closeSubPath();
    fillPath = fillPath.createPathWithRoundedCorners (1.0f);

    repaint();
}

// The path must already stand at start. The height follows (e^(kt) - 1) / (e^k - 1), which runs
// from 0 to 1: halfway along, k = 2 gives about 0.27 and k = -2 about 0.73.
void YEV_AdsrGraph::addCurveSegment (juce::Path& path, juce::Point<float> start, juce::Point<float> end, float k)
{
    if (brenvo::approximatelyEqual (k, 0.0f))
    {
        path.lineTo (end);
        return;
    }

    // Near zero the denominator almost vanishes and the quotient becomes unreliable, so such small
    // curves are drawn as a line.
    const auto straight = std::abs (k) < 0.01f;
    const auto denominator = fastExp (k) - 1.0f;

    // Starts at 1 because the start point is already in the path. At the last step t is 1 and both
    // halves of the fraction match, so the segment meets its end point.
    for (int i = 1; i <= curveSteps; ++i)
    {
        const auto t = (float) i / (float) curveSteps;
        const auto y = straight ? t : (fastExp (k * t) - 1.0f) / denominator;
        path.lineTo (start.x + t * (end.x - start.x), start.y + y * (end.y - start.y));
    }
}

void YEV_AdsrGraph::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();

    // Keeps the drawing 4 pixels away from the left and right edges; the width is held at 0 or
    // more for very narrow graphs.
    juce::Path clip;
    clip.addRoundedRectangle (bounds.withTrimmedLeft (4).withWidth (juce::jmax (0, bounds.getWidth() - 8)).toFloat(),
                              8.0f);
    g.reduceClipRegion (clip);

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (bounds.toFloat(), 8.0f);

    g.setColour (fillColour);
    g.fillPath (fillPath);

    g.setColour (lineColour);
    g.strokePath (outlinePath, juce::PathStrokeType (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void YEV_AdsrGraph::themeChanged (int theme)
{
    lineColour = ThemeColours::text[theme];
    fillColour = lineColour.withAlpha ((juce::uint8) 0x33);
    // 0x0D is 13 of 255, a tint of about 5 percent; theme 0 gets no background tint.
    backgroundColour = theme == 0 ? juce::Colour (ThemeColours::transparent) : lineColour.withAlpha ((juce::uint8) 0x0D);
    repaint();
}
