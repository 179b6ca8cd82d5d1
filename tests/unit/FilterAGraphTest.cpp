/*
 * Compares the Filter A curve, its draggable handles and its faders with the filter engine and the
 * parameters behind them. The engine is the reference: a real filter is set from the same
 * parameters and fed an impulse, and the transform of its output is held against the drawn curve
 * point by point. Parameters are set as a host would set them, and the message loop then runs
 * until the handles have caught up, because the updates arrive as messages. The mouse tests go the
 * other way: they drag handles on a shown page and read back parameters, selection, gesture counts
 * and undo.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/FilterA.h"
#include "editor/PluginEditor.h"
#include "editor/ThemeColours.h"
#include "editor/YEV_GUI_V2.h"
#include "editor/modulation/YEV_FilterAFaderView.h"
#include "editor/modulation/YEV_FilterGraph.h"
#include "processor/StateIDs.h"
#include "support/ControlsFixture.h"
#include "support/EditorFixture.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
// The Filter A view's size on the page.
constexpr int graphWidth = 576;
// Vertical positions in the tests follow from this: unity gain lies at y = 104, and each doubling
// of the gain rises by 208 / 9, about 23.1.
constexpr int graphHeight = 208;

// Holds a value in the parameter's own units. apply() converts it to 0..1, whereas setFromHost()
// called directly takes a value that is already 0..1.
struct Setting
{
    juce::String id;
    float value; // real value
};

// Parameter ids count bands from 1, while getBand() counts from 0: "Filter A Gain 3" belongs to
// getBand (2).
juce::String bandID (const char* prefix, int band) { return prefix + juce::String (band); }
juce::String frequencyID (int band) { return bandID ("Filter A Frequency ", band); }
juce::String gainID (int band) { return bandID ("Filter A Gain ", band); }
juce::String qID (int band) { return bandID ("Filter A Q ", band); }

// Logarithmic position over three decades: 20 Hz gives 0, 20 kHz gives 1, and 1 kHz gives ln 50 /
// ln 1000, about 0.566. The frequency parameter's real value is this position, not hertz.
float positionOf (float hertz) { return (float) (std::log (hertz / 20.0) / std::log (1000.0)); }
// Amplitude gain, so 20 dB is a factor of ten: 0 dB gives 1, 6.02 dB gives 2 and -18 dB gives
// about 0.126.
float gainOfDecibels (float dB) { return std::pow (10.0f, dB / 20.0f); }

// Takes the band number from 1 and readable units. The high-pass and low-pass switches are
// separate parameters, added through joined() where a case needs them.
std::vector<Setting> band (int number, float hertz, float dB, float q)
{
    return { { frequencyID (number), positionOf (hertz) }, { gainID (number), gainOfDecibels (dB) }, { qID (number), q } };
}

// Keeps the order of its arguments, and apply() sets values in that order, so if an id occurs
// twice the later entry wins.
template <typename... Lists>
std::vector<Setting> joined (Lists... lists)
{
    std::vector<Setting> all;
    (all.insert (all.end(), lists.begin(), lists.end()), ...);
    return all;
}

/** How far the drawn curve passes from a point. */
float distanceFromCurve (const juce::Path& path, juce::Point<float> point)
{
    juce::Point<float> nearest;
    // The nearest point comes back through the second argument. The return value is a distance
    // along the path, not from the point, so it is ignored.
    path.getNearestPoint (point, nearest, {}, 0.001f);
    return nearest.getDistanceFrom (point);
}

/** y of the drawn curve where it crosses x: the path flattened finely, the
    crossing segment interpolated. NaN when the curve does not reach x. */
float curveYAt (const juce::Path& path, float x)
{
    juce::PathFlatteningIterator it (path, {}, 0.01f);

    while (it.next())
    {
        const auto lo = std::min (it.x1, it.x2), hi = std::max (it.x1, it.x2);

        // Segments that do not span x are skipped. The first one that does decides the result, so
        // if the path passes x more than once, the earliest crossing in path order counts.
        if (x < lo || x > hi)
            continue;

        // A vertical segment has no single y at x, and interpolating would divide by almost zero,
        // so its end point is taken.
        if (hi - lo < 1.0e-6f)
            return it.y2;

        return it.y1 + (it.y2 - it.y1) * (x - it.x1) / (it.x2 - it.x1);
    }

    // NaN makes every comparison false, so an EXPECT_NEAR on a curve that misses x fails instead
    // of passing by accident.
    return std::numeric_limits<float>::quiet_NaN();
}

/** The magnitude of a DFT of samples at each frequency, over the sample
    rate, divided by the impulse's amplitude. */
std::vector<double> responseAt (const std::vector<float>& samples, double impulse,
                                const FilterResponseCalculator::Magnitudes& frequencies, double sampleRate)
{
    auto length = samples.size();

    // Trailing exact zeros add nothing to the sum, so dropping them only saves time. An entirely
    // silent signal leaves length 0 and a magnitude of 0 at each frequency.
    while (length > 0 && samples[length - 1] == 0.0f)
        --length;

    std::vector<double> result;

    for (auto f : frequencies)
    {
        // The turn for one sample. At 20 Hz and 44100 Hz it is about -0.00285 radians, so
        // multiplying by it repeatedly replaces a sine and cosine per sample.
        const auto rotation = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * (double) f / sampleRate);
        std::complex<double> phasor (1.0, 0.0), sum (0.0, 0.0);

        for (size_t n = 0; n < length; ++n)
        {
            sum += (double) samples[n] * phasor;
            phasor *= rotation;

            // Repeated multiplication lets rounding errors move the phasor's length away from 1,
            // which would weight later samples wrongly. Every 1024 samples it is scaled back to
            // unit length.
            if ((n & 1023) == 1023)
                phasor /= std::abs (phasor);
        }

        // Dividing by the impulse's height makes the result a gain: a filter that passes its input
        // unchanged gives 1 at every frequency.
        result.push_back (std::abs (sum) / impulse);
    }

    return result;
}

class FilterAGraph : public ControlsSuite
{
protected:
    // Tests that loop over cases call this again for each one, so it has to work repeatedly. The
    // new graph is built before the assignment destroys the previous one, so both exist for a
    // moment.
    void SetUp() override
    {
        ControlsSuite::SetUp();
        graph = std::make_unique<YEV_FilterGraph> (state(), settings());
        graph->setSize (graphWidth, graphHeight);
    }

    void TearDown() override { graph.reset(); }

    static juce::ValueTree& settings() { return processor().getInstanceSettings().getTree(); }

    /** The value a listener hears and the one the parameter stores may
        differ in the last bits. */
    static bool close (float a, float b) { return std::abs (a - b) <= 1.0e-5f * std::max (1.0f, std::abs (b)); }

    // Undoes the 0..1 scaling, giving the units that Setting uses. For a switch the result is
    // compared with 0.
    static float realValue (const juce::String& id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    /** Sets real values as a host does and waits until every handle holds
        what its parameters say. */
    void apply (const std::vector<Setting>& settingsList)
    {
        for (const auto& s : settingsList)
        {
            auto& p = parameter (s.id);
            setFromHost (s.id, p.convertTo0to1 (s.value));
        }

        // ASSERT_TRUE leaves the function with a plain return, which is why apply() has to return
        // void.
        ASSERT_TRUE (runMessagesUntil (
            [this]
            {
                for (int b = 0; b < FilterA::numBands; ++b)
                {
                    const auto& point = graph->getBand (b);
                    // Only the first band has a high-pass switch and only the last a low-pass
                    // switch, so the index is tested before the switch counts. The three middle
                    // bands get their mode from the gain alone.
                    const auto mode = FilterABand::modeFor (realValue (gainID (b + 1)),
                                                            b == 0 && realValue ("Band 1 Highpass") != 0.0f,
                                                            b == 4 && realValue ("Band 5 Lowpass") != 0.0f);

                    // The frequency is compared exactly because both sides are whole hertz from
                    // the engine's own conversion. Gain and Q go through close(), since the two
                    // copies may differ in their last bits.
                    if (point.getFrequencyHz() != FilterABand::cutoffHzFromNormalised (realValue (frequencyID (b + 1)))
                        || ! close (point.getGain(), realValue (gainID (b + 1)))
                        || ! close (point.getQ(), realValue (qID (b + 1)))
                        || point.getBandType() != mode)
                        return false;
                }

                return true;
            }));
    }

    /** The engine's Filter A, set as the filter stage sets it from the
        parameters, fed an impulse: its response at the graph's frequencies. */
    static std::vector<double> engineResponse (const FilterResponseCalculator::Magnitudes& frequencies)
    {
        constexpr double sampleRate = 44100.0;
        constexpr int chunk = 32;
        // 131072 samples, or 4096 chunks of 32, last about 2.97 s at 44.1 kHz. That is some 59
        // periods at 20 Hz, giving low, narrow bands time to ring out.
        constexpr int length = 1 << 17;
        // Small enough that the boost's saturation stays below 0.001 dB, large
        // enough that the bands' states stay well above the level at which
        // the engine flushes them to zero (1e-8). At 0.001 that flush cuts
        // the tails of the bands near 20 Hz, whose states are about a
        // thousandth of the input: up to 0.14 dB at 20 to 30 Hz.
        constexpr float impulse = 0.1f;

        FilterA filter;
        filter.prepare ((float) sampleRate, chunk);

        for (int b = 0; b < FilterA::numBands; ++b)
        {
            auto& band = filter.getBand (b);
            // Takes the 0..1 position as it stands, because that is the frequency parameter's real
            // value. Passing hertz here would be the wrong unit.
            band.setCutoff (realValue (frequencyID (b + 1)));
            band.setGain (realValue (gainID (b + 1)));
            band.setQ (realValue (qID (b + 1)));
        }

        filter.getBand (0).setHighpass (realValue ("Band 1 Highpass") != 0.0f);
        filter.getBand (4).setLowpass (realValue ("Band 5 Lowpass") != 0.0f);

        juce::AudioBuffer<float> buffer (1, chunk);
        std::vector<float> output ((size_t) length);

        for (int start = 0; start < length; start += chunk)
        {
            // The filter works in place, so the buffer still holds the previous chunk's output.
            // Without clearing, that output would be fed back in as new input and the result would
            // no longer be an impulse response.
            buffer.clear();

            if (start == 0)
                buffer.setSample (0, 0, impulse);

            filter.process (buffer, 0, chunk, true);
            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + chunk, output.begin() + start);
        }

        return responseAt (output, impulse, frequencies, sampleRate);
    }

    std::unique_ptr<YEV_FilterGraph> graph;
};

// Each point passes three checks: the computed magnitude within 0.1 dB of the engine, the curve's
// y within half a unit of the engine's, and the finished outline within one unit of that point. A
// failure therefore shows whether the calculation, the scaling or the path building went wrong.
TEST_F (FilterAGraph, DrawsWhatTheEngineDoes)
{
    struct Case
    {
        const char* what;
        std::vector<Setting> settings;
    };

    const Case cases[] = {
        { "all flat", {} },
        { "+12 dB at 1 kHz, Q 1", band (3, 1000.0f, 12.0f, 1.0f) },
        { "-18 dB at 200 Hz, Q 4", band (2, 200.0f, -18.0f, 4.0f) },
        { "+18 dB at 20 Hz, Q 18", band (1, 20.0f, 18.0f, 18.0f) },
        { "band 1 high-pass at 100 Hz, Q 0.707", joined (band (1, 100.0f, 0.0f, 0.707f),
                                                          std::vector<Setting> { { "Band 1 Highpass", 1.0f } }) },
        { "band 5 low-pass at 5 kHz, Q 2", joined (band (5, 5000.0f, 0.0f, 2.0f),
                                                    std::vector<Setting> { { "Band 5 Lowpass", 1.0f } }) },
        { "all five bands", joined (band (1, 60.0f, 6.0f, 2.0f), band (2, 300.0f, -9.0f, 0.5f),
                                    band (3, 1500.0f, 12.0f, 3.0f), band (4, 6000.0f, -6.0f, 1.0f),
                                    band (5, 12000.0f, 4.0f, 0.7f)) },
        { "a band at 20 kHz", band (5, 20000.0f, 12.0f, 2.0f) },
    };

    const auto height = (float) graphHeight;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A case sets only the parameters it names, so the others must come from a fresh start and
        // not from the case before.
        SetUp();
        apply (c.settings);

        const auto frequencies = graph->getFrequencies();
        const auto engine = engineResponse (frequencies);
        const auto& drawn = graph->getTotalMagnitude();
        int wrongMagnitudes = 0, wrongYs = 0;

        for (int i = 0; i < FilterResponseCalculator::numPoints; ++i)
        {
            // The ratio in decibels, so the limit means the same on a peak and in a deep cut: a
            // magnitude 1% too high gives about 0.09 dB and still passes.
            const auto errorDb = 20.0 * std::log10 ((double) drawn[(size_t) i] / engine[(size_t) i]);

            // Written as a negated "within the limit" so that NaN counts as wrong. The counter
            // rises on each wrong point, but only the first three are reported, which keeps a
            // broken curve from filling the log.
            if (! (std::abs (errorDb) <= 0.1) && wrongMagnitudes++ < 3)
                ADD_FAILURE() << frequencies[(size_t) i] << " Hz: graph " << drawn[(size_t) i] << ", engine "
                              << engine[(size_t) i] << " (" << errorDb << " dB)";

            const auto x = (float) graphWidth / (float) FilterResponseCalculator::numPoints * (float) i;
            // One doubling of gain rises by a ninth of the height, so the view spans 4.5
            // doublings, about 27 dB, each way. Gain 2 gives 104 - 23.1 = 80.9, and gain 0.5 gives
            // 127.1.
            const auto expectedY = height / 2.0f - (2.0f * height / 18.0f) * (float) std::log2 (engine[(size_t) i]);
            const auto y = graph->getCurveY (i);

            if (! (std::abs (y - expectedY) <= 0.5f) && wrongYs++ < 3)
                ADD_FAILURE() << "x " << x << ": the curve's y " << y << ", the engine's " << expectedY;

            // Its rounded corners stay within their radius of it.
            const auto distance = distanceFromCurve (graph->getOutlinePath(), { x, y });

            // Shares its counter with the y check above, so the two together print at most three
            // messages per case.
            if (! (distance <= 1.0f) && wrongYs++ < 3)
                ADD_FAILURE() << "x " << x << ": the outline passes " << distance << " from the curve's point";
        }

        EXPECT_EQ (wrongMagnitudes, 0);
        EXPECT_EQ (wrongYs, 0);
    }
}

TEST_F (FilterAGraph, UnityGainLiesOnTheCentreLineWithNoFill)
{
    const auto& path = graph->getOutlinePath();

    // Points lie 576 / 512 = 1.125 units apart. Every seventh is enough for a flat line.
    for (int i = 0; i < FilterResponseCalculator::numPoints; i += 7)
        EXPECT_NEAR (curveYAt (path, (float) graphWidth / 512.0f * (float) i), graphHeight / 2.0f, 0.01f) << i;

    EXPECT_LT (graph->getFillPath().getBounds().getHeight(), 0.01f);

    // Drawn: no pixel of the fill colour away from the line.
    graph->themeChanged (0);
    const auto shot = takeSnapshot (*graph);
    // The two areas leave out four units on each side of the centre, where the curve itself is
    // drawn: rows 0 to 99 are searched here and rows 108 to 207 below.
    EXPECT_EQ (shot.countColour ({ 0, 0, graphWidth, graphHeight / 2 - 4 }, graph->getFillColour(), 2), 0);
    EXPECT_EQ (shot.countColour ({ 0, graphHeight / 2 + 4, graphWidth, graphHeight / 2 - 4 }, graph->getFillColour(), 2),
               0);
}

// The gain is written as 20 log10 (2) dB so that gainOfDecibels() turns it back into 2. The peak
// must then lie one ninth of the height above the centre, at about 80.9.
TEST_F (FilterAGraph, GainTwoRisesOneUnitOfANinth)
{
    apply (band (3, 1000.0f, 20.0f * std::log10 (2.0f), 1.0f));
    const auto& magnitudes = graph->getTotalMagnitude();
    // The peak is searched for because 1 kHz need not fall exactly on one of the graph's
    // frequencies. Its index also gives the x at which the curve is read.
    const auto peak = (int) (std::max_element (magnitudes.begin(), magnitudes.end()) - magnitudes.begin());

    EXPECT_NEAR (20.0f * std::log10 (magnitudes[(size_t) peak]), 6.02f, 0.05f);
    const auto y = curveYAt (graph->getOutlinePath(), (float) graphWidth / 512.0f * (float) peak);
    EXPECT_NEAR (y, graphHeight / 2.0f - graphHeight / 9.0f, 0.5f);
}

TEST_F (FilterAGraph, GridSpansTenOctavesFromTwentyHertz)
{
    EXPECT_EQ (YEV_FilterGraph::gridLineX (20.0f, graphWidth), 0);
    // Ten octaves above 20 Hz end at 20480 Hz, so the 20 kHz line falls just short of the right
    // edge: log2 (1000) / 10 is 0.9966, or x = 574 of 576.
    EXPECT_NEAR ((float) YEV_FilterGraph::gridLineX (20000.0f, graphWidth) / graphWidth, 0.9966f, 1.0f / graphWidth);
    EXPECT_EQ (YEV_FilterGraph::gridLineX (1000.0f, graphWidth), juce::roundToInt (std::log2 (50.0) / 10.0 * graphWidth));

    // Drawn where computed: the 20 kHz line, and nothing a few units left of it.
    graph->themeChanged (0);
    const auto shot = takeSnapshot (*graph);
    const auto x = YEV_FilterGraph::gridLineX (20000.0f, graphWidth);
    // The line may be drawn on either side of the computed coordinate, so a mark in one of the two
    // neighbouring columns is enough.
    EXPECT_GT (std::max (shot.colourAt (x, 40).getAlpha(), shot.colourAt (x - 1, 40).getAlpha()), 0);
    EXPECT_EQ (shot.colourAt (x - 6, 40).getAlpha(), 0);
}

TEST_F (FilterAGraph, HandlesFollowTheEnginesBandRule)
{
    struct Case
    {
        const char* what;
        std::vector<Setting> settings;
        int band, mode;
    };

    // The band column counts from 0 and the ids from 1. The high-pass case also sets a gain of
    // 0.5, which alone would mean a cut, to show that the switch takes precedence.
    const Case cases[] = {
        { "unity", {}, 3, FilterABand::flat },
        { "boost", { { gainID (3), 1.5f } }, 2, FilterABand::boost },
        { "cut", { { gainID (3), 0.5f } }, 2, FilterABand::cut },
        { "high-pass whatever the gain", { { gainID (1), 0.5f }, { "Band 1 Highpass", 1.0f } }, 0, FilterABand::highpassMode },
        { "low-pass", { { "Band 5 Lowpass", 1.0f } }, 4, FilterABand::lowpassMode },
    };

    for (const auto& c : cases)
    {
        SetUp();
        apply (c.settings);
        EXPECT_EQ (graph->getBand (c.band).getBandType(), c.mode) << c.what;
    }

    // Switching the low-pass off again gives the band back its peak.
    SetUp();
    apply ({ { gainID (5), 2.0f }, { "Band 5 Lowpass", 1.0f } });
    EXPECT_EQ (graph->getBand (4).getBandType(), FilterABand::lowpassMode);
    // Only the switch changes. The gain of 2 set before is still there, so the mode must return to
    // boost, not flat.
    apply ({ { "Band 5 Lowpass", 0.0f } });
    EXPECT_EQ (graph->getBand (4).getBandType(), FilterABand::boost);
}

TEST_F (FilterAGraph, FrequencyIsTheEnginesRoundedHertz)
{
    // Rounding shows in the middle value: 20 x 1000^0.5 is 632.46 Hz, and the handle must report
    // exactly 632. The two ends must give the range's limits exactly.
    for (const auto& [value, hertz] : { std::pair { 0.5f, 632.0f }, std::pair { 1.0f, 20000.0f }, std::pair { 0.0f, 20.0f } })
    {
        setFromHost (frequencyID (2), value);
        ASSERT_TRUE (runMessagesUntil ([&] { return graph->getBand (1).getFrequencyHz() == hertz; })) << value;
    }
}

TEST_F (FilterAGraph, OnlyChangedBandsAreRecomputed)
{
    graph->updateResponsePath();

    for (int b = 0; b < FilterA::numBands; ++b)
        EXPECT_FALSE (graph->getBand (b).isChanged()) << b;

    // A handle's notification redraws at once, clearing its mark.
    setFromHost (gainID (4), parameter (gainID (4)).convertTo0to1 (2.0f));
    ASSERT_TRUE (runMessagesUntil ([&] { return std::abs (graph->getBand (3).getGain() - 2.0f) < 1.0e-4f; }));
    EXPECT_FALSE (graph->getBand (3).isChanged());

    // A change while nobody redraws stays marked until the next update.
    graph->getBand (1).setHighPass (false);
    // The handle is called directly and no parameter changes, so no notification arrives to redraw
    // the graph and clear the mark.
    EXPECT_TRUE (graph->getBand (1).isChanged());
    graph->updateBandResponses();
    EXPECT_FALSE (graph->getBand (1).isChanged());
}

//==============================================================================
struct GraphPage : juce::Component
{
    // The margin of 30 units lets the tests drag 25 units past the graph's edges while the pointer
    // is still on the page.
    GraphPage (juce::AudioProcessorValueTreeState& state, plugin::Parameters&, juce::ValueTree& settings)
        : graph (state, settings)
    {
        addAndMakeVisible (graph);
        graph.setBounds (30, 30, graphWidth, graphHeight);
        setSize (graphWidth + 60, graphHeight + 60);
    }

    YEV_FilterGraph graph;
};

class FilterAHandles : public ControlsOnScreen<GraphPage>
{
protected:
    YEV_FilterGraph& graph() { return page->graph; }
    YEV_FilterGraphControlPoint& handle (int band) { return graph().getBand (band); }

    // In the graph's coordinates, the same ones host->drag() takes with the graph as its target,
    // so the result can serve directly as the start of a drag.
    juce::Point<float> centreInGraph (int band) { return handle (band).getBounds().getCentre().toFloat(); }
    static float normalised (const juce::String& id) { return parameter (id).getValue(); }
    static juce::ValueTree& settings() { return processor().getInstanceSettings().getTree(); }
};

TEST_F (FilterAHandles, TopAndBottomEdgesAreTheGainsEnds)
{
    YEV_REQUIRE_TEST_DISPLAY();

    const auto start = centreInGraph (2);
    // The pointer ends 25 units above the graph. The gain must stop at exactly 1 and the handle's
    // centre at the edge, not follow the pointer outside.
    host->drag (graph(), start, { start.x, -25.0f });
    EXPECT_EQ (normalised (gainID (3)), 1.0f);
    EXPECT_EQ (handle (2).getBounds().getCentreY(), 0);

    const auto top = centreInGraph (2);
    host->drag (graph(), top, { top.x, (float) graphHeight + 25.0f });
    EXPECT_EQ (normalised (gainID (3)), 0.0f);
    EXPECT_EQ (handle (2).getBounds().getCentreY(), graphHeight);

    // Sideways to the right edge: the top of the frequency range.
    const auto bottom = centreInGraph (2).translated (0.0f, -4.0f); // the half inside the graph
    // The pointer keeps its height throughout, so the gain has to stay at its lower end while the
    // frequency runs to its limit.
    host->drag (graph(), bottom, { (float) graphWidth + 25.0f, bottom.y });
    EXPECT_EQ (normalised (gainID (3)), 0.0f);
    EXPECT_EQ (normalised (frequencyID (3)), 1.0f);
    EXPECT_EQ (handle (2).getFrequencyHz(), 20000.0f);
}

TEST_F (FilterAHandles, HighPassBandMovesItsQ)
{
    YEV_REQUIRE_TEST_DISPLAY();

    setFromHost ("Band 1 Highpass", 1.0f);
    ASSERT_TRUE (runMessagesUntil ([&] { return handle (0).getBandType() == FilterABand::highpassMode; }));

    const auto frequency = normalised (frequencyID (1)), gain = normalised (gainID (1)), q = normalised (qID (1));
    // Created just before the drag, after the high-pass switch has taken effect, so the counts
    // cover this one gesture.
    HostWatch watchQ (parameter (qID (1)));

    // Placed by its Q, not its gain.
    EXPECT_EQ (handle (0).getBounds().getCentreY(), (int) (graphHeight * (1.0f - q)));

    const auto start = centreInGraph (0);
    host->drag (graph(), start, start.translated (0.0f, -40.0f));

    // For a high-pass the vertical axis is Q: 40 units up add 40 / 208, about 0.19, to the
    // normalised value. The tolerance is one and a half units of height.
    EXPECT_NEAR (normalised (qID (1)), q + 40.0f / graphHeight, 1.5f / graphHeight);
    EXPECT_EQ (normalised (gainID (1)), gain);
    EXPECT_EQ (normalised (frequencyID (1)), frequency);
    // One begin and one end mean that the host sees the whole drag as a single gesture, however
    // many moves it contains.
    EXPECT_EQ (watchQ.counts().begins, 1);
    EXPECT_EQ (watchQ.counts().ends, 1);
}

TEST_F (FilterAHandles, CtrlDragRaisesQAndKeepsTheFrequency)
{
    YEV_REQUIRE_TEST_DISPLAY();

    const auto frequency = normalised (frequencyID (3)), gain = normalised (gainID (3)), q = normalised (qID (3));
    const auto start = centreInGraph (2);
    host->drag (graph(), start, start.translated (0.0f, -graphHeight / 10.0f),
                juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));

    // A tenth of the height raises Q by a tenth of its range. The tolerance of 0.0025 corresponds
    // to about half a unit of movement.
    EXPECT_NEAR (normalised (qID (3)), q + 0.1f, 2.5e-3f);
    EXPECT_EQ (normalised (frequencyID (3)), frequency);
    EXPECT_EQ (normalised (gainID (3)), gain);
    // Since Q is not what places this band, the handle stays put although the pointer moved 20.8
    // units.
    EXPECT_EQ (handle (2).getBounds().getCentre().toFloat(), start);

    // Without Ctrl the next drag moves the handle from where it is.
    const auto from = centreInGraph (2);
    host->mouseDown (graph(), from);
    host->mouseDrag (graph(), from.translated (20.0f, 0.0f));
    host->mouseUp (graph(), from.translated (20.0f, 0.0f));
    // An exact shift of 20 units shows that nothing of the earlier Ctrl drag's pointer movement is
    // carried over into this one.
    EXPECT_EQ (handle (2).getBounds().getCentre().toFloat(), from.translated (20.0f, 0.0f));
    EXPECT_GT (normalised (frequencyID (3)), frequency);
}

TEST_F (FilterAHandles, DoubleClickResetsTheBand)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // 0.8 is a normalised value here, the same for all three parameters, so each is moved
    // independently of its own units.
    for (const auto& id : { frequencyID (2), gainID (2), qID (2) })
        setFromHost (id, 0.8f);

    ASSERT_TRUE (runMessagesUntil ([&] { return handle (1).getGain() == parameter (gainID (2)).convertFrom0to1 (0.8f); }));

    host->doubleClick (handle (1));

    for (const auto& id : { frequencyID (2), gainID (2), qID (2) })
        EXPECT_EQ (normalised (id), parameter (id).getDefaultValue()) << id;

    // Positions are truncated to whole units, not rounded, so the expected centre uses the same
    // integer casts.
    EXPECT_EQ (handle (1).getBounds().getCentre(),
               juce::Point<int> ((int) (graphWidth * normalised (frequencyID (2))),
                                 (int) (graphHeight * (1.0f - normalised (gainID (2))))));
}

TEST_F (FilterAHandles, ClickSelectsOnlyThatBand)
{
    YEV_REQUIRE_TEST_DISPLAY();

    host->click (handle (2));
    EXPECT_EQ ((int) settings()[StateIDs::selectedFilterABandIndex], 2);

    const auto shot = takeSnapshot (graph());
    const auto orange = ThemeColours::orangeAccent[0];

    for (int b = 0; b < FilterA::numBands; ++b)
    {
        EXPECT_EQ (handle (b).isSelected(), b == 2) << b;
        // A selected handle is filled, so its centre is orange. The others show the accent only on
        // their ring, which is sampled 8 units from the centre in the next check.
        EXPECT_EQ (coloursMatch (shot.colourAt (handle (b).getBounds().getCentre()), orange, 20), b == 2) << b;
        EXPECT_TRUE (coloursMatch (shot.colourAt (handle (b).getBounds().getCentre().translated (8, 0)), orange, 20)) << b;
    }
}

TEST_F (FilterAHandles, DragAfterAnEarlierEditIsItsOwnUndoStep)
{
    YEV_REQUIRE_TEST_DISPLAY();

    const auto earlier = parameter (gainID (4)).convertTo0to1 (2.0f);
    setFromHost (gainID (4), earlier);
    // The earlier edit has to reach the state before the drag begins. Otherwise both changes could
    // end up in the same undo step and the test would not tell them apart.
    ASSERT_TRUE (waitForStateToFollowParameters());

    const auto frequency = normalised (frequencyID (3)), gain = normalised (gainID (3));
    HostWatch watch (parameter (gainID (3)));
    const auto start = centreInGraph (2);
    host->drag (graph(), start, start.translated (30.0f, -30.0f));

    // If the drag had changed nothing, the check after the undo would hold without proving
    // anything, so the test stops here in that case.
    ASSERT_NE (normalised (gainID (3)), gain);
    EXPECT_EQ (watch.counts().begins, 1);
    EXPECT_EQ (watch.counts().ends, 1);
    ASSERT_TRUE (waitForStateToFollowParameters());

    ASSERT_TRUE (undoManager().undo());
    // A single undo has to take back both the gain and the frequency of the diagonal drag, yet
    // leave band 4 at its earlier value.
    ASSERT_TRUE (runMessagesUntil ([&] { return normalised (gainID (3)) == gain; }));
    EXPECT_NEAR (normalised (frequencyID (3)), frequency, 1.0e-6f);
    EXPECT_EQ (normalised (gainID (4)), earlier);
}

TEST_F (FilterAHandles, SelectedBandComesFromTheSettings)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // A ValueTree calls its listeners during setProperty, so the handles can be checked at once
    // without running messages. The null undo manager keeps the selection out of the undo history.
    settings().setProperty (StateIDs::selectedFilterABandIndex, 4, nullptr);

    for (int b = 0; b < FilterA::numBands; ++b)
        EXPECT_EQ (handle (b).isSelected(), b == 4) << b;
}

//==============================================================================
using FilterAInTheEditor = ControlsSuite;

TEST_F (FilterAInTheEditor, HandleSelectsTheBandsSlidersAndTheFadersFollow)
{
    YEV_REQUIRE_TEST_DISPLAY();

    ShownEditor shown (processor());
    auto& panel = shown.editor().getPanel().getPage().filterSectionPanel.filterA;
    auto& graph = panel.getGraphView().getGraph();
    ASSERT_TRUE (runMessagesUntil ([&] { return panel.getViewMode() == 1; }));

    // Drawn at the view's place, over its whole size.
    EXPECT_EQ (graph.getBounds(), panel.getGraphView().getLocalBounds());
    EXPECT_GT (graph.getWidth(), 0);

    auto& handle = graph.getBand (3);
    const auto start = handle.getBounds().getCentre().toFloat();
    shown.host().drag (graph, start, start.translated (0.0f, -graph.getHeight() / 8.0f));

    EXPECT_EQ (panel.getSelectedBand(), 3);
    // getBandSlider() takes the band first and then the row, while the fader view's getSlider()
    // used below takes the row first. Row 1 is the gain in both.
    EXPECT_TRUE (panel.getBandSlider (3, 1).isVisible());
    EXPECT_FALSE (panel.getBandSlider (0, 1).isVisible());

    const auto gain = parameter (gainID (4)).getValue();
    EXPECT_GT (gain, 0.5f);

    shown.host().click (panel.getViewButton());
    ASSERT_TRUE (runMessagesUntil ([&] { return panel.getFaderView().isVisible(); }));
    EXPECT_FALSE (panel.getGraphView().isVisible());
    auto& fader = panel.getFaderView().getSlider (1, 3).getSlider();
    // The fader's value is in the slider's own units, so the normalised gain is converted through
    // the slider before comparing. The wait allows for the change arriving as a message.
    EXPECT_TRUE (runMessagesUntil ([&] { return std::abs (fader.getValue() - fader.proportionOfLengthToValue (gain)) < 1.0e-3; }));
}

//==============================================================================
using FilterAFaders = ControlsSuite;

TEST_F (FilterAFaders, RowsOfBandsUnderTheirLabels)
{
    YEV_FilterAFaderView view (state(), parameters(), nullptr);
    view.setSize (graphWidth, graphHeight);

    const char* const prefixes[] = { "Filter A Frequency ", "Filter A Gain ", "Filter A Q " };
    const char* const texts[] = { "FREQ", "GAIN", "Q" };

    for (int row = 0; row < 3; ++row)
    {
        auto& label = view.getLabel (row);
        EXPECT_EQ (label.getText(), texts[row]);
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 10 + 64 * row, 62, 48)) << row;
        EXPECT_EQ (label.getJustificationType(), juce::Justification::centredRight);

        for (int b = 0; b < 5; ++b)
        {
            auto& slider = view.getSlider (row, b);
            EXPECT_EQ (slider.getSlider().getName(), bandID (prefixes[row], b + 1));
            // Five columns of 104 after the 62 wide labels end at 582, six units past the view, so
            // the fifth column is cut to 98. The three rows end at 202 and fit within 208.
            const auto expected = juce::Rectangle<int> (62 + 104 * b, 10 + 64 * row, 104, 64)
                                      .getIntersection (view.getLocalBounds());
            EXPECT_EQ (slider.getBounds(), expected) << row << " " << b;
        }
    }

    // Squeezed: everything stays inside.
    view.setSize (300, 100);

    // At the full-size spacing the third row would start at y = 138, below a view only 100 high,
    // so this fails unless the layout adapts to the size.
    for (auto* child : view.getChildren())
        EXPECT_TRUE (view.getLocalBounds().contains (child->getBounds())) << child->getName();
}

//==============================================================================
class FilterASnapshots : public FilterAGraph
{
};

TEST_F (FilterASnapshots, GraphAndFadersInBothThemes)
{
    // A boost, a cut and the high-pass.
    apply (joined (band (1, 150.0f, 0.0f, 0.9f), std::vector<Setting> { { "Band 1 Highpass", 1.0f } },
                   band (3, 1200.0f, 12.0f, 1.5f), band (4, 6000.0f, -12.0f, 2.0f)));
    graph->updateResponsePath();

    YEV_FilterAFaderView faders (state(), parameters(), nullptr);
    faders.setSize (graphWidth, graphHeight);

    for (int theme : { 0, 1 })
    {
        applyTheme (*graph, theme);
        applyTheme (faders, theme);

        // The positions sampled below are in the component's units at both scales, so the same
        // coordinates serve for the half-size picture.
        for (float scale : { 1.0f, 0.5f })
        {
            const auto label = juce::String (scale == 1.0f ? "1x" : "half");
            SCOPED_TRACE (themeName (theme) + " " + label);

            const auto shot = takeSnapshot (*graph, scale);
            shot.save (currentSuiteName(), "graph_" + label, themeName (theme));
            EXPECT_FALSE (shot.isBlank());

            for (int b = 0; b < FilterA::numBands; ++b)
            {
                const auto& point = graph->getBand (b);
                EXPECT_TRUE (graph->getLocalBounds().contains (point.getBounds().getCentre())) << b;
                const auto ring = point.getBounds().getCentre().translated (b == 0 ? 8 : -8, 0);
                EXPECT_TRUE (hasColourAt (shot, ring, ThemeColours::orangeAccent[theme], 60)) << b;
            }

            // The curve, away from the handles, in the text colour.
            int onCurve = 0;

            // Takes 14 samples, from x = 135 to about 281, of which 12 must match. That leaves
            // room for two that land on an antialiased edge.
            for (int i = 120; i < 260; i += 10)
            {
                const auto x = (float) graphWidth / 512.0f * (float) i;
                const auto y = curveYAt (graph->getOutlinePath(), x);

                if (coloursMatch (shot.colourAt ((int) x, juce::roundToInt (y)), ThemeColours::text[theme], 40))
                    ++onCurve;
            }

            EXPECT_GE (onCurve, 12);

            const auto faderShot = takeSnapshot (faders, scale);
            faderShot.save (currentSuiteName(), "faders_" + label, themeName (theme));
            EXPECT_FALSE (faderShot.isBlank());
            // Finding the text colour inside the label's bounds shows that the text was really
            // drawn, which a check for a non-blank picture would not.
            EXPECT_GT (faderShot.countColour (faders.getLabel (1).getBounds(), ThemeColours::text[theme], 40), 0);

            for (auto* child : faders.getChildren())
                EXPECT_TRUE (faders.getLocalBounds().contains (child->getBounds())) << child->getName();
        }
    }
}
} // namespace
