#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "dsp/GainStage.h"
#include "dsp/YEV_FilterStage.h"
#include "parameters/ParameterIDLists.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/AudioMeasure.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"
#include "support/SharedProcessorSuite.h"

namespace
{
using yev::test::ProcessorHarness;
namespace IDs = ParameterIDs;

constexpr int subBlock = 64;

using yev::test::toneAmplitude;

double toDecibels (double ratio) { return 20.0 * std::log10 (ratio); }

std::vector<float> sine (double hz, double rate, float amplitude, int n)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
    return x;
}

std::vector<float> whiteNoise (float amplitude, int n, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> x ((size_t) n);
    for (auto& v : x)
        v = amplitude * (2.0f * random.nextFloat() - 1.0f);
    return x;
}

/** "Gain" that makes the saturator's small-signal slope 1 (it multiplies by e). */
constexpr float unityDrive = 0.36787944f;

/** A real parameter set on a processor and one voice's filter stage bound to
    it. Parameters are set through the value tree state and reach the stage
    through the update pass, as in the running instrument. */
class FilterStageTest : public yev::test::SharedProcessorSuite
{
protected:
    void SetUp() override
    {
        // Every test starts from the defaults of the filter section.
        juce::StringArray ids = ParameterIDLists::getFilterControlIDs();
        ids.addArray (ParameterIDLists::getFilterAIDs());
        ids.addArray (ParameterIDLists::getFilterBIDs());

        for (const auto& id : ids)
        {
            auto* p = state().getParameter (id);
            p->setValueNotifyingHost (p->getDefaultValue());
        }
    }

    static juce::AudioProcessorValueTreeState& state() { return parameters().getValueTreeState(); }
    static plugin::Parameters& parameters() { return harness->processor().getParameters(); }

    static void set (const juce::String& id, float value)
    {
        ASSERT_TRUE (yev::test::setPlainValue (state(), id, value)) << id;
    }

    /** Prepares processor and a fresh stage, then runs update passes until
        every ramp has reached its target. */
    void prepare (double rate = 48000.0)
    {
        sampleRate = rate;
        harness->prepare (rate, subBlock);
        stage = std::make_unique<YEV_FilterStage> (state(), parameters(), 0);
        stage->prepare ((float) rate, (float) subBlock);
        settle();
    }

    void settle()
    {
        // 50 ms ramps at up to 96 kHz need 150 chunks; run well beyond.
        for (int chunk = 0; chunk < 400; ++chunk)
            parameters().processPendingUpdates ((chunk % 2) * 32, 32);
    }

    /** Renders the input through the stage, sub-block by sub-block, on a
        stereo voice buffer; returns channel 0. */
    std::vector<float> render (const std::vector<float>& input)
    {
        juce::ScopedNoDenormals noDenormals; // as on the audio thread
        std::vector<float> out (input.size());
        juce::AudioBuffer<float> buffer (2, subBlock);

        for (size_t pos = 0; pos < input.size(); pos += subBlock)
        {
            const auto n = (int) std::min<size_t> (subBlock, input.size() - pos);
            buffer.clear();
            buffer.copyFrom (0, 0, input.data() + pos, n);
            stage->process (buffer, 2, 0, n);
            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, out.begin() + (long) pos);
        }

        return out;
    }

    /** Steady-state amplitude ratio of a small sine through the stage. */
    double responseAt (double hz)
    {
        constexpr float amplitude = 0.01f;
        const auto n = (int) (sampleRate * 0.5);
        const auto out = render (sine (hz, sampleRate, amplitude, n));
        const int window = 8192;
        return toneAmplitude (out.data() + n - window, window, hz, sampleRate) / amplitude;
    }

    /** Steady-state complex response (output over input) to a small sine. */
    std::complex<double> phasorResponseAt (double hz)
    {
        const auto n = (int) (sampleRate * 0.5);
        const auto in = sine (hz, sampleRate, 0.01f, n);
        const auto out = render (in);
        const int window = 8192;
        return yev::test::tonePhasor (out.data() + n - window, window, hz, sampleRate)
             / yev::test::tonePhasor (in.data() + n - window, window, hz, sampleRate);
    }

    /** The same for the filters alone: divided by the response of the same
        stage with both filters off, so that the gain stage's oversampling
        filters (their phase above all) cancel. */
    std::complex<double> filterPhasorResponseAt (double hz)
    {
        const auto withFilters = phasorResponseAt (hz);
        const auto aOn = state().getParameter (IDs::filterAOffOn)->getValue();
        const auto bOn = state().getParameter (IDs::filterBOffOn)->getValue();
        set (IDs::filterAOffOn, 0.0f);
        set (IDs::filterBOffOn, 0.0f);
        prepare (sampleRate);
        const auto bare = phasorResponseAt (hz);
        state().getParameter (IDs::filterAOffOn)->setValueNotifyingHost (aOn);
        state().getParameter (IDs::filterBOffOn)->setValueNotifyingHost (bOn);
        prepare (sampleRate);
        return withFilters / bare;
    }

    /** Response of the configured filters relative to the same stage with
        both filters off, so that the gain stage's own colour cancels. */
    double filterResponseAt (double hz) { return std::abs (filterPhasorResponseAt (hz)); }

    void useFilterBOnly()
    {
        set (IDs::filterAOffOn, 0.0f);
        set (IDs::gain, unityDrive);
    }

    void useFilterAOnly()
    {
        set (IDs::filterBOffOn, 0.0f);
        set (IDs::gain, unityDrive);
    }

    /** "Filter B Frequency" for a cutoff in hertz (40 + 21960 v⁴). */
    static float filterBControlFor (double hz) { return (float) std::pow ((hz - 40.0) / 21960.0, 0.25); }

    std::unique_ptr<YEV_FilterStage> stage;
    double sampleRate = 48000.0;
};
} // namespace

//==============================================================================
TEST_F (FilterStageTest, WithBothFiltersOffEveryRoutingIsExactlyTheGainStage)
{
    set (IDs::filterAOffOn, 0.0f);
    set (IDs::filterBOffOn, 0.0f);
    // Settings that would change the sound a lot if either filter ran.
    set (IDs::filterAGain3, 0.2f);
    set (IDs::band1Highpass, 1.0f);
    set (IDs::filterBResonance, 1.0f);
    set (IDs::filterBFrequency, 0.2f);
    set (IDs::gain, 2.0f);

    const auto input = whiteNoise (0.8f, 4096, 7);

    prepare();
    GainStage reference;
    reference.setGain (parameters().getVoiceStream (IDs::gain, 0)[0]);
    reference.prepare (48000.0f);
    std::vector<float> expected (input.size());
    {
        juce::AudioBuffer<float> buffer (1, 32);
        for (size_t pos = 0; pos < input.size(); pos += 32)
        {
            buffer.copyFrom (0, 0, input.data() + pos, 32);
            reference.process (buffer, 1, 0, 32);
            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + 32, expected.begin() + (long) pos);
        }
    }

    for (float routing : { 0.0f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (routing);
        set (IDs::filterRouting, routing);
        prepare();
        const auto out = render (input);

        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ (out[i], expected[i]) << i;
    }
}

TEST_F (FilterStageTest, ProcessTouchesOnlyItsRangeAndWritesEveryChannel)
{
    set (IDs::gainStage, 1.0f); // after the filters, which work on channel 0 only
    prepare();
    juce::AudioBuffer<float> buffer (3, subBlock);
    buffer.clear();

    for (int i = 0; i < subBlock; ++i)
        buffer.setSample (0, i, 0.25f * std::sin (0.1f * (float) i));
    buffer.setSample (1, 5, 0.5f);
    buffer.setSample (2, 5, 0.75f);

    stage->process (buffer, 2, 10, 45); // chunks of 32 and 13

    EXPECT_EQ (buffer.getSample (1, 5), 0.5f);
    EXPECT_EQ (buffer.getSample (0, 5), 0.25f * std::sin (0.5f));
    EXPECT_EQ (buffer.getSample (0, 60), 0.25f * std::sin (6.0f));

    for (int i = 10; i < 55; ++i)
    {
        EXPECT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << i;
        EXPECT_EQ (buffer.getSample (2, i), 0.0f) << i; // beyond numChannels
    }

    EXPECT_GT (yev::test::peak (buffer.getReadPointer (0, 10), 45), 0.0f);
}

//==============================================================================
TEST_F (FilterStageTest, FilterBModesPassAndStopWhereTheyShould)
{
    struct Case { float mode; double low, centre, high; double lowMin, lowMax, centreMax, highMin, highMax; };
    // Cutoff 1 kHz; tones three octaves below and above. Resonance 0 (Q 0.45).
    const Case cases[] = {
        { 0.0f,  125, 1000, 8000, 0.9, 1.05, 1.0, 0.0, 0.03 },  // low-pass
        { 0.5f,  125, 1000, 8000, 0.0, 0.03, 1.0, 0.9, 1.05 },  // high-pass
        { 0.25f, 125, 1000, 8000, 0.45, 0.52, 0.03, 0.45, 0.52 }, // notch: equal mix
        { 1.0f,  125, 1000, 8000, 0.9, 1.05, 1.0, 0.0, 0.03 },  // low-pass again
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        SetUp();
        useFilterBOnly();
        set (IDs::filterBResonance, 0.0f);
        set (IDs::filterBFrequency, filterBControlFor (1000.0));
        set (IDs::filterBMode, c.mode);
        prepare();

        const auto low = filterResponseAt (c.low);
        const auto centre = filterResponseAt (c.centre);
        const auto high = filterResponseAt (c.high);
        EXPECT_GE (low, c.lowMin);
        EXPECT_LE (low, c.lowMax);
        EXPECT_LE (centre, c.centreMax);
        EXPECT_GE (high, c.highMin);
        EXPECT_LE (high, c.highMax);
    }
}

TEST_F (FilterStageTest, FilterBBandPassPeaksAtTheCutoffWithResonance)
{
    useFilterBOnly();
    set (IDs::filterBFrequency, filterBControlFor (1000.0));
    set (IDs::filterBMode, 0.75f);
    set (IDs::filterBResonance, 0.8f);
    prepare();

    const auto centre = filterResponseAt (1000.0);
    EXPECT_GT (centre, 2.0); // resonance raises Q well above 1
    EXPECT_LT (filterResponseAt (250.0), centre / 5.0);
    EXPECT_LT (filterResponseAt (4000.0), centre / 5.0);
}

TEST_F (FilterStageTest, FilterBCutoffMeasuredFromTheSoundFollowsItsQuarticLawAtEveryRate)
{
    // At the cutoff the low-pass is -jQ and the high-pass +jQ, so in the
    // equal mix the imaginary part of the response changes sign exactly
    // there, whatever the resonance: found by the secant method on rendered
    // tones, it is the cutoff the listener hears. Up to a quarter of the
    // rate; above that the midpoint input of the two steps per sample moves
    // the notch up (measured: +3 % at 9 kHz, +43 % at 14.4 kHz, at 44.1 kHz).
    struct Case { float control; float resonance; double rate; };
    const Case cases[] = {
        { 0.3f, 0.0f, 44100.0 }, { 0.5f, 0.0f, 44100.0 }, { 0.5f, 0.6f, 44100.0 }, { 0.7f, 0.0f, 44100.0 },
        { 0.3f, 0.0f, 48000.0 }, { 0.5f, 0.3f, 48000.0 }, { 0.7f, 0.6f, 48000.0 },
        { 0.5f, 0.0f, 96000.0 }, { 0.7f, 0.3f, 96000.0 }, { 0.8f, 0.0f, 96000.0 },
    };

    for (const auto& c : cases)
    {
        const auto nominal = 40.0 + 21960.0 * std::pow ((double) c.control, 4.0);
        SCOPED_TRACE (testing::Message() << "control " << c.control << " (" << nominal << " Hz), resonance "
                                         << c.resonance << ", at " << c.rate);
        SetUp();
        useFilterBOnly();
        set (IDs::filterBResonance, c.resonance);
        set (IDs::filterBFrequency, c.control);
        set (IDs::filterBMode, 0.25f);
        prepare (c.rate);

        double f0 = nominal * 0.97, f1 = nominal * 1.03;
        double g0 = filterPhasorResponseAt (f0).imag(), g1 = filterPhasorResponseAt (f1).imag();
        ASSERT_LT (g0 * g1, 0.0) << "no sign change within 3 % of the cutoff";

        for (int i = 0; i < 4 && std::abs (f1 - f0) > 1.0e-5 * nominal; ++i)
        {
            const auto f2 = f1 - g1 * (f1 - f0) / (g1 - g0);
            f0 = f1;
            g0 = g1;
            f1 = f2;
            g1 = filterPhasorResponseAt (f1).imag();
        }

        EXPECT_NEAR (f1 / nominal, 1.0, 0.005) << "measured " << f1 << " Hz";
    }
}

TEST_F (FilterStageTest, FourPolesDoubleTheLowPassSlope)
{
    struct Case { float poles; double slope; };

    for (const auto& c : { Case { 0.0f, 12.0 }, Case { 1.0f, 24.0 } })
    {
        SCOPED_TRACE (c.poles);
        SetUp();
        useFilterBOnly();
        set (IDs::filterBResonance, 0.0f);
        set (IDs::filterBFrequency, filterBControlFor (500.0));
        set (IDs::filterBPoles, c.poles);
        prepare();

        const auto dropPerOctave = toDecibels (filterResponseAt (2000.0)) - toDecibels (filterResponseAt (4000.0));
        EXPECT_NEAR (dropPerOctave, c.slope, c.slope * 0.15);
    }
}

TEST_F (FilterStageTest, TheModOscMovesFilterBCutoff)
{
    useFilterBOnly();
    set (IDs::filterBFrequency, 1.0f); // 22 kHz: wide open
    set (IDs::filterBFrequencyMod, 1.0f);
    prepare();

    std::vector<float> modTap (subBlock, 0.0f);
    stage->setFilterBModSource (modTap.data());
    const auto open = responseAt (1000.0);

    std::fill (modTap.begin(), modTap.end(), -1.0f); // pulls the cutoff down to 40 Hz
    prepare();
    stage->setFilterBModSource (modTap.data());
    const auto closed = responseAt (1000.0);

    EXPECT_LT (closed, open * 0.01);
}

//==============================================================================
TEST_F (FilterStageTest, FilterABandGainsAtTheirCentreFrequency)
{
    struct Case { float gain; float q; double hz; double expected; double tolerance; };
    // Band 3 at its default 1000 Hz.
    const Case cases[] = {
        { 0.5f,   1.0f,  1000.0, 0.5,   0.01 },  // cut: exactly the gain at the centre
        { 0.125893f, 4.0f, 1000.0, 0.125893, 0.005 },
        { 2.0f,   1.0f,  1000.0, 2.0,   0.02 },  // boost: x + T(x), linear for small x
        { 7.943282f, 2.0f, 1000.0, 7.943282, 0.1 },
        { 1.0f,   18.0f, 1000.0, 1.0,   0.001 }, // 0 dB is flat whatever the Q
        { 0.125893f, 18.0f, 4000.0, 1.0, 0.02 }, // a narrow cut leaves two octaves up alone
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.gain << " Q " << c.q << " at " << c.hz);
        SetUp();
        useFilterAOnly();
        set (IDs::filterAGain3, c.gain);
        set (IDs::filterAQ3, c.q);
        prepare();

        EXPECT_NEAR (filterResponseAt (c.hz), c.expected, c.tolerance);
    }
}

TEST_F (FilterStageTest, EdgeBandsTurnIntoHighAndLowPass)
{
    struct Case { juce::String frequencyId, gainId, switchId; double passHz, stopHz; };
    const Case cases[] = {
        { IDs::filterAFrequency1, IDs::filterAGain1, IDs::band1Highpass, 10000.0, 100.0 },
        { IDs::filterAFrequency5, IDs::filterAGain5, IDs::band5Lowpass, 100.0, 10000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.switchId);
        SetUp();
        useFilterAOnly();
        set (c.frequencyId, 0.5663233f); // 1 kHz
        set (c.switchId, 1.0f);
        set (c.gainId, 4.0f); // the switch wins over any gain
        prepare();

        EXPECT_NEAR (filterResponseAt (c.passHz), 1.0, 0.03);
        EXPECT_LT (filterResponseAt (c.stopHz), 0.02); // two poles, a decade away
    }
}

TEST_F (FilterStageTest, BandModeFollowsGainAndSwitches)
{
    useFilterAOnly();
    prepare();
    auto& band1 = stage->getFilterA().getBand (0);

    // A switch cross-fades over 4 ms, and one that comes during that fade
    // waits for its end: each step renders 5 ms.
    auto render5ms = [this] { render (std::vector<float> (240, 0.0f)); };

    struct Step { float gain; float highpass; int mode; };
    const Step steps[] = {
        { 1.0f, 0.0f, FilterABand::flat },
        { 2.0f, 0.0f, FilterABand::boost },
        { 2.0f, 1.0f, FilterABand::highpassMode },
        { 0.5f, 1.0f, FilterABand::highpassMode },
        { 0.5f, 0.0f, FilterABand::cut }, // off again: back to what the gain gives
        { 1.0f, 0.0f, FilterABand::flat },
    };

    for (const auto& s : steps)
    {
        set (IDs::filterAGain1, s.gain);
        set (IDs::band1Highpass, s.highpass);
        settle();
        render5ms();
        EXPECT_EQ (band1.getMode(), s.mode) << s.gain << " " << s.highpass;
    }
}

TEST (FilterABandTest, CutoffLawAndQLimits)
{
    EXPECT_EQ (FilterABand::cutoffHzFromNormalised (0.0f), 20.0f);
    EXPECT_EQ (FilterABand::cutoffHzFromNormalised (1.0f), 20000.0f);
    EXPECT_EQ (FilterABand::cutoffHzFromNormalised (0.5663233f), 1000.0f);
    EXPECT_EQ (FilterABand::cutoffHzFromNormalised (0.058697086f), 30.0f);

    FilterABand band;
    band.prepare (48000.0f, 64);
    band.setQ (25.0f);
    EXPECT_EQ (band.getQ(), 18.0f);
    band.setQ (0.05f);
    EXPECT_EQ (band.getQ(), 0.1f);
}

//==============================================================================
TEST_F (FilterStageTest, ParallelRoutingAveragesTheTwoFilters)
{
    // A low-shelf-like cut on A and a band-pass on B; with the drive before
    // the filters, parallel is the mean of each filter alone.
    auto configure = [this] (float routing, bool aOn, bool bOn)
    {
        SetUp();
        set (IDs::filterAGain2, 0.2f);
        set (IDs::filterBMode, 0.75f);
        set (IDs::filterBResonance, 0.5f);
        set (IDs::filterRouting, routing);
        set (IDs::filterAOffOn, aOn ? 1.0f : 0.0f);
        set (IDs::filterBOffOn, bOn ? 1.0f : 0.0f);
        prepare();
    };

    const auto input = whiteNoise (0.7f, 8192, 3);
    configure (0.0f, true, false);
    const auto aOnly = render (input);
    configure (0.0f, false, true);
    const auto bOnly = render (input);
    configure (2.0f, true, true);
    const auto both = render (input);

    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (both[i], 0.5f * (aOnly[i] + bOnly[i]), 1.0e-6f) << i;

    EXPECT_GT (yev::test::rms (both.data(), (int) both.size()), 0.01f);
}

TEST_F (FilterStageTest, OrderOfFiltersAndDriveDecidesWhereHarmonicsSurvive)
{
    // A +18 dB band saturates and adds a third harmonic; a steep low-pass
    // removes it only when it comes after. Likewise the drive stage.
    constexpr double f0 = 1000.0;
    auto thirdHarmonicRatio = [this, f0] (float routing, float gainStage, float boost, float drive)
    {
        SetUp();
        set (IDs::filterRouting, routing);
        set (IDs::gainStage, gainStage);
        set (IDs::gain, drive);
        set (IDs::filterAGain3, boost);
        set (IDs::filterBFrequency, filterBControlFor (1500.0));
        set (IDs::filterBResonance, 0.0f);
        set (IDs::filterBPoles, 1.0f);
        prepare();

        const int n = 24000, window = 8192;
        const auto out = render (sine (f0, sampleRate, 0.3f, n));
        const auto* tail = out.data() + n - window;
        EXPECT_TRUE (yev::test::allFinite (out.data(), n));
        return toneAmplitude (tail, window, 3.0 * f0, sampleRate) / toneAmplitude (tail, window, f0, sampleRate);
    };

    const auto aThenB = thirdHarmonicRatio (0.0f, 0.0f, 7.943282f, unityDrive);
    const auto bThenA = thirdHarmonicRatio (1.0f, 0.0f, 7.943282f, unityDrive);
    EXPECT_GT (bThenA, 0.02);
    EXPECT_GT (bThenA, 3.0 * aThenB);

    const auto drivePre = thirdHarmonicRatio (0.0f, 0.0f, 1.0f, 3.981f);
    const auto drivePost = thirdHarmonicRatio (0.0f, 1.0f, 1.0f, 3.981f);
    EXPECT_GT (drivePost, 0.02);
    EXPECT_GT (drivePost, 3.0 * drivePre);
}

//==============================================================================
TEST_F (FilterStageTest, DriveSaturatesSoftlyAndStaysBounded)
{
    struct Case { float drive; float amplitude; double peakMin, peakMax; double harmonicMin, harmonicMax; };
    const Case cases[] = {
        { 1.0f,    1.0f, 0.96, 1.02, 0.01, 1.0 },     // full scale: T(e) ≈ 0.99
        { 3.981f,  1.0f, 0.98, 1.1,  0.05, 1.0 },     // hard drive: strong odd harmonics, still bounded
        { 0.01f,   0.5f, 0.0,  0.02, 0.0,  1.0e-3 },  // gentle: clean
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.drive);
        SetUp();
        set (IDs::filterAOffOn, 0.0f);
        set (IDs::filterBOffOn, 0.0f);
        set (IDs::gain, c.drive);
        prepare();

        const int n = 24000, window = 8192;
        const auto out = render (sine (100.0, sampleRate, c.amplitude, n));
        const auto* tail = out.data() + n - window;
        ASSERT_TRUE (yev::test::allFinite (out.data(), n));

        const auto peak = yev::test::peak (tail, window);
        EXPECT_GE (peak, c.peakMin);
        EXPECT_LE (peak, c.peakMax);

        const auto ratio = toneAmplitude (tail, window, 300.0, sampleRate) / toneAmplitude (tail, window, 100.0, sampleRate);
        EXPECT_GE (ratio, c.harmonicMin);
        EXPECT_LE (ratio, c.harmonicMax);
    }
}

TEST (GainStageTest, ZeroGainIsExactSilenceOnEveryChannel)
{
    // The parameter's lowest value is -60 dB, so a gain of 0 only reaches
    // the stage from elsewhere; it must still give exact silence.
    GainStage stage;
    stage.prepare (48000.0f);
    juce::AudioBuffer<float> buffer (2, 32);

    stage.setGain (0.0f);
    for (int i = 0; i < 32; ++i)
        buffer.setSample (0, i, 1.0f);
    stage.process (buffer, 2, 0, 32);
    EXPECT_TRUE (yev::test::isSilent (buffer.getReadPointer (0), 32, 0.0f));
    EXPECT_TRUE (yev::test::isSilent (buffer.getReadPointer (1), 32, 0.0f));
}

TEST_F (FilterStageTest, ExtremeSettingsStayFiniteAndDecayAtEveryRate)
{
    struct Setting { float frequency; float mode; float aFrequency; float aQ; float aGain; float routing; };
    const Setting settings[] = {
        { 0.0f, 0.0f,  0.0f, 18.0f, 7.943282f, 0.0f },
        { 1.0f, 0.5f,  1.0f, 18.0f, 7.943282f, 1.0f },
        { 1.0f, 0.75f, 1.0f, 0.1f,  0.125893f, 2.0f },
        { 0.0f, 1.0f,  0.0f, 0.1f,  7.943282f, 2.0f },
    };

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto& s : settings)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, B " << s.frequency << "/" << s.mode << ", A " << s.aFrequency);
            SetUp();
            set (IDs::gain, 3.981f);
            set (IDs::filterBResonance, 1.0f);
            set (IDs::filterBFrequency, s.frequency);
            set (IDs::filterBMode, s.mode);
            set (IDs::filterBPoles, 1.0f);
            set (IDs::filterBFrequencyMod, 1.0f);
            set (IDs::filterRouting, s.routing);
            set (IDs::band1Highpass, 1.0f);
            set (IDs::band5Lowpass, 1.0f);

            for (const auto& id : { IDs::filterAFrequency1, IDs::filterAFrequency2, IDs::filterAFrequency3, IDs::filterAFrequency4, IDs::filterAFrequency5 })
                set (id, s.aFrequency);
            for (const auto& id : { IDs::filterAQ1, IDs::filterAQ2, IDs::filterAQ3, IDs::filterAQ4, IDs::filterAQ5 })
                set (id, s.aQ);
            for (const auto& id : { IDs::filterAGain2, IDs::filterAGain3, IDs::filterAGain4 })
                set (id, s.aGain);

            prepare (rate);

            // The Mod Osc tap swings past ±1 as the real one does (twice the oscillator).
            const auto modTap = whiteNoise (1.2f, subBlock, 11);
            stage->setFilterBModSource (modTap.data());

            const auto second = (int) rate;
            const int silentSeconds = 6;
            auto input = whiteNoise (1.0f, second / 2, 5);
            input.resize ((size_t) (second / 2 + silentSeconds * second), 0.0f);
            const auto out = render (input);

            ASSERT_TRUE (yev::test::allFinite (out.data(), (int) out.size()));

            // Five Q-18 bands at 20 Hz in series ring for seconds with a large
            // gain; what matters is that nothing grows or sustains.
            EXPECT_LT (yev::test::peak (out.data(), (int) out.size()), 1.0e5f);
            const auto* silence = out.data() + second / 2;
            const auto firstSecond = yev::test::peak (silence, second);
            const auto lastSecond = yev::test::peak (silence + (silentSeconds - 1) * second, second);
            EXPECT_LT (lastSecond, std::max (1.0e-2f * firstSecond, 1.0e-6f));
        }
    }
}
