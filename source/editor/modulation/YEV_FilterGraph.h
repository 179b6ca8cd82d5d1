#pragma once

#include <array>

#include "editor/YEV_ThemeManager.h"
#include "editor/modulation/FilterResponseCalculator.h"
#include "editor/modulation/YEV_FilterGraphControlPoint.h"
#include "utilities/bv_AsyncAudioParameterListener.h"

/*  The Filter A response graph: the product of the five bands' magnitudes
    over ten octaves from 20 Hz, on a vertical scale where one ninth of the
    height is a factor of two (about 6 dB; the graph spans about ±27 dB),
    with a handle per band on top.

    The bands are the engine's (FilterABand::responseFor), computed at a
    fixed display rate of 44100 Hz from the handles' cached values; only the
    bands whose handle marked them changed are recomputed, and the product
    and the curve are rebuilt on every handle notification. Band 1 becomes
    a high-pass with "Band 1 Highpass", band 5 a low-pass with "Band 5
    Lowpass". Message thread only; parameter changes arrive through the
    handles' and the switches' asynchronous listeners.
*/
class YEV_FilterGraph : public juce::Component,
                        public YEV_FilterGraphControlPoint::Listener,
                        public YEV_ThemeManager::Listener
{
public:
    static constexpr int numBands = 5;
    static constexpr int numPoints = FilterResponseCalculator::numPoints;
    static constexpr int numGridLines = 28;
    static const std::array<float, numGridLines> gridFrequencies;

    YEV_FilterGraph (juce::AudioProcessorValueTreeState& state, juce::ValueTree& instanceSettings);
    ~YEV_FilterGraph() override;

    /** Recomputes the bands marked changed. */
    void updateBandResponses();

    /** Recomputes what changed, rebuilds the product, the curve and the
        fill, and repaints. */
    void updateResponsePath();

    /** The x of a grid frequency: ten octaves over the width. */
    static int gridLineX (float frequency, int width);

    /** The curve's y for a magnitude: H/2 for 1, one ninth of H per factor
        of two, the bottom edge for zero, negative or non-finite. */
    static float magnitudeToY (float magnitude, float height);

    YEV_FilterGraphControlPoint& getBand (int index) noexcept { return *bands[(size_t) index]; }
    const FilterResponseCalculator::Magnitudes& getTotalMagnitude() const noexcept { return totalMagnitude; }
    const FilterResponseCalculator::Magnitudes& getFrequencies() const noexcept { return calculator.getFrequencies(); }
    /** The curve's y at the i-th of the 512 x positions (width / 512 · i),
        before its corners are rounded. */
    float getCurveY (int i) const noexcept { return curveY[(size_t) i]; }
    const juce::Path& getOutlinePath() const noexcept { return outlinePath; }
    const juce::Path& getFillPath() const noexcept { return fillPath; }
    juce::Colour getLineColour() const noexcept { return lineColour; }
    juce::Colour getFillColour() const noexcept { return fillColour; }

    void controlPointChanged (YEV_FilterGraphControlPoint*) override { updateResponsePath(); }
    void resized() override;
    void paint (juce::Graphics& g) override;
    void themeChanged (int theme) override;

private:
    juce::AudioProcessorValueTreeState& state;
    brenvo::DisplayParameterListener highpassListener, lowpassListener;

    juce::Path outlinePath, fillPath;
    std::array<std::unique_ptr<YEV_FilterGraphControlPoint>, numBands> bands;
    FilterResponseCalculator calculator;
    FilterResponseCalculator::Magnitudes totalMagnitude {};
    std::array<float, numPoints> curveY {};
    std::array<FilterResponseCalculator::Magnitudes, numBands> bandResponses {};

    juce::Colour lineColour, fillColour, backgroundColour, gridColour;

    JUCE_DECLARE_NON_COPYABLE (YEV_FilterGraph)
};
