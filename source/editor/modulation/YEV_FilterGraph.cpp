/*
 * Turns the handles' band settings into one response curve and draws it behind them. A handle
 * notification, a filter switch or a resize leads to updateResponsePath, which refreshes the
 * cached response of each changed band, multiplies all five and rebuilds the outline and fill.
 * paint only draws these stored paths, so a change shows after the rebuild and not before. The
 * handles must exist before the switches are bound, because the switch callbacks reach into them.
 */
#include "editor/modulation/YEV_FilterGraph.h"

#include <cmath>

#include "editor/ThemeColours.h"
#include "parameters/FastApproximations.h"

// Steps of one leading digit per decade, which crowd together towards the next power of ten on the
// logarithmic axis.
const std::array<float, YEV_FilterGraph::numGridLines> YEV_FilterGraph::gridFrequencies {
    20.0f,   30.0f,   40.0f,   50.0f,   60.0f,   70.0f,   80.0f,   90.0f,   100.0f,  200.0f,
    300.0f,  400.0f,  500.0f,  600.0f,  700.0f,  800.0f,  900.0f,  1000.0f, 2000.0f, 3000.0f,
    4000.0f, 5000.0f, 6000.0f, 7000.0f, 8000.0f, 9000.0f, 10000.0f, 20000.0f
};

YEV_FilterGraph::YEV_FilterGraph (juce::AudioProcessorValueTreeState& parameterState, juce::ValueTree& instanceSettings)
    : state (parameterState)
{
    setName ("YEV_FilterGraph");

    // A factor of 1 is neutral in the product, so a band not yet computed leaves the curve
    // unchanged.
    for (auto& response : bandResponses)
        response.fill (1.0f);

    totalMagnitude.fill (1.0f);

    for (int i = 0; i < numBands; ++i)
    {
        bands[(size_t) i] = std::make_unique<YEV_FilterGraphControlPoint> (state, instanceSettings, i);
        bands[(size_t) i]->addListener (this);
        addAndMakeVisible (*bands[(size_t) i]);
    }

    themeChanged (0);

    const auto bindSwitch = [this] (brenvo::DisplayParameterListener& listener, const char* id, int band,
                                    bool highPass)
    {
        auto* parameter = state.getParameter (id);
        jassert (parameter != nullptr);

        listener.setParameter (
            parameter,
            [this, band, highPass] (float value)
            {
                // The band and the flag are captured by value, since both belong to a bindSwitch
                // call that has returned by the time later changes arrive.
                auto& point = getBand (band);

                if (highPass)
                    point.setHighPass (value != 0.0f);
                else
                    point.setLowPass (value != 0.0f);

                updateResponsePath();
            },
            true);
    };

    bindSwitch (highpassListener, "Band 1 Highpass", 0, true);
    bindSwitch (lowpassListener, "Band 5 Lowpass", numBands - 1, false);
}

YEV_FilterGraph::~YEV_FilterGraph()
{
    for (auto& band : bands)
        band->removeListener (this);
}

int YEV_FilterGraph::gridLineX (float frequency, int width)
{
    // The base 2 logarithm of frequency / 20, as a share of ten octaves: at a width of 1000, 40 Hz
    // lands on 100. The full width would be 20480 Hz, so the 20000 Hz line falls just short of the
    // right edge.
    return juce::roundToInt (std::log (frequency / 20.0f) / std::log (2.0f) / 10.0f * (float) width);
}

float YEV_FilterGraph::magnitudeToY (float magnitude, float height)
{
    // Written as a negated comparison so that NaN is caught too.
    if (! (magnitude > 0.0f) || ! std::isfinite (magnitude))
        return height;

    // The quotient of two logarithms is the base 2 logarithm. At a height of 180, a magnitude of 2
    // lies about 20 above the middle, near y = 70. Large magnitudes give a negative y, beyond the
    // top edge.
    const auto octaves = fastLog (magnitude) / fastLog (2.0f);
    return (float) (height / 2.0f - (2.0f * height / 18.0f) * octaves);
}

void YEV_FilterGraph::updateBandResponses()
{
    for (int i = 0; i < numBands; ++i)
    {
        auto& band = getBand (i);

        // The cached response stays valid until the handle is marked again, so moving one handle
        // costs one band's computation.
        if (! band.isChanged())
            continue;

        bandResponses[(size_t) i] =
            calculator.computeBand (band.getBandType(), band.getFrequencyHz(), band.getQ(), band.getGain());
        band.clearChanged();
    }
}

void YEV_FilterGraph::updateResponsePath()
{
    updateBandResponses();

    // The product restarts from 1 each time; otherwise earlier results would be multiplied in
    // again. Bands at 2 and 0.5 cancel out to 1.
    totalMagnitude.fill (1.0f);

    for (const auto& response : bandResponses)
        for (size_t i = 0; i < totalMagnitude.size(); ++i)
            totalMagnitude[i] *= response[i];

    const auto width = (float) getWidth(), height = (float) getHeight();

    juce::Path curve;
    // Starts left of the visible area, so the beginning of the stroke stays out of sight.
    curve.startNewSubPath (-10.0f, height / 2.0f);

    for (int i = 0; i < numPoints; ++i)
    {
        curveY[(size_t) i] = magnitudeToY (totalMagnitude[(size_t) i], height);
        // The last point lies one step short of the right edge: at a width of 512 it is at x =
        // 511.
        curve.lineTo (width / (float) numPoints * (float) i, curveY[(size_t) i]);
    }

    outlinePath = curve.createPathWithRoundedCorners (1.0f);

    // The outline stays open for stroking. Only this copy is closed along the middle line, so
    // boosts and cuts are both filled towards it.
    fillPath = outlinePath;
    fillPath.lineTo (width, height / 2.0f);
    fillPath.lineTo (0.0f, height / 2.0f);
    fillPath.closeSubPath();

    repaint();
}

void YEV_FilterGraph::resized()
{
    const juce::Rectangle<float> graphBounds (0.0f, 0.0f, (float) getWidth(), (float) getHeight());

    for (auto& band : bands)
    {
        // The handles need the new bounds before they can work out their positions from them.
        band->setGraphBounds (graphBounds);
        band->updatePosition();
    }

    updateResponsePath();
}

void YEV_FilterGraph::paint (juce::Graphics& g)
{
    // Nothing is drawn until updateResponsePath has built a curve.
    if (fillPath.isEmpty())
        return;

    const auto bounds = getLocalBounds();
    juce::Path clip;
    clip.addRoundedRectangle (bounds.toFloat(), 8.0f);
    g.reduceClipRegion (clip);

    g.setColour (backgroundColour);
    g.fillRect (bounds);

    const auto width = getWidth(), height = getHeight();
    g.setColour (gridColour);

    for (auto frequency : gridFrequencies)
    {
        const auto x = (float) gridLineX (frequency, width);
        g.drawLine (x, 4.0f, x, (float) height - 4.0f);
    }

    // The middle line marks magnitude 1, no boost or cut.
    if (width > 0)
        g.fillRect (0, height / 2, width, 1);

    // The fill goes over the grid and the line over both, so the curve stays unbroken.
    g.setColour (fillColour);
    g.fillPath (fillPath);

    g.setColour (lineColour);
    g.strokePath (outlinePath, juce::PathStrokeType (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void YEV_FilterGraph::themeChanged (int theme)
{
    lineColour = ThemeColours::text[theme];
    // The casts select the overload that takes 0 to 255; a plain int would be ambiguous with the
    // float one. 0x33 is 51 of 255, or 20 percent.
    fillColour = lineColour.withAlpha ((juce::uint8) 0x33);
    gridColour = lineColour.withAlpha ((juce::uint8) 0x4C);
    backgroundColour = theme == 1 ? lineColour.withAlpha ((juce::uint8) 0x0D) : juce::Colour (ThemeColours::transparent);
    repaint();
}
