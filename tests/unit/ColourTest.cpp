/*
 * Tests the Colour effect at two levels. ColourTest renders noise or a tone through the whole
 * effects stage with only parameters changed, while the later tests drive the Crisp stage, the
 * band splitter and the Press compressor directly, setting their fields by hand. Expected values
 * come from reference filters, decibel sums or quantisation steps worked out in the test. The
 * full-stage tests share one fixture, so each starts by putting the parameters back to their
 * defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/Colour.h"
#include "dsp/SimpleCompressor.h"
#include "parameters/ParameterIDs.h"
#include "support/AudioMeasure.h"
#include "support/EffectsFixture.h"

namespace
{
namespace IDs = ParameterIDs;
using yev::test::EffectsFixture;
using yev::test::StereoSignal;

/** Colour alone in the effects stage, on a shared parameter set. */
class ColourTest : public ::testing::Test
{
protected:
    // Built once for the suite and released after its last test; what one test sets would reach
    // the next without the reset in SetUp.
    static void SetUpTestSuite() { fixture = std::make_unique<EffectsFixture>(); }
    static void TearDownTestSuite() { fixture.reset(); }

    void SetUp() override
    {
        fixture->restoreDefaults();
        // Switched on after the defaults are restored, as the reverse order would put the switch
        // back to its default.
        fixture->set (IDs::colourOffOn, 1.0f);
    }

    static StereoSignal noiseSignal (int n)
    {
        StereoSignal s (n);
        // Different seeds make the two channels differ, so a swapped or copied channel would fail
        // the comparison.
        s.left = yev::test::whiteNoise (n, 0.5f, 11);
        s.right = yev::test::whiteNoise (n, 0.5f, 12);
        return s;
    }

    static inline std::unique_ptr<EffectsFixture> fixture;
};

TEST_F (ColourTest, MixZeroPassesTheInputUntouchedWhateverTheStages)
{
    for (const auto* id : { &IDs::colourDustLowFrequencyMix, &IDs::colourDustHighFrequencyMix,
                            &IDs::colourCrispLowFrequencyMix, &IDs::colourCrispHighFrequencyMix,
                            &IDs::colourPressLowFrequencyMix, &IDs::colourPressHighFrequencyMix })
        fixture->set (*id, 1.0f);

    fixture->set (IDs::colourMix, 0.0f);
    fixture->buildStage();

    const auto input = noiseSignal (9600);
    auto output = input;
    fixture->render (output);

    // Exact equality, with no tolerance: at mix 0 not even rounding from the band path may reach
    // the output, although all six stage amounts are at 1.
    EXPECT_EQ (output.left, input.left);
    EXPECT_EQ (output.right, input.right);
}

TEST_F (ColourTest, AllAmountsZeroAtFullMixIsTheCrossoversLowPlusHigh)
{
    // 0.25 on the crossover law is 20 x 800^0.5 = 565.7, rounded to 566 Hz.
    fixture->set (IDs::colourCrossoverFrequency, 0.25f);
    fixture->set (IDs::colourMix, 1.0f);
    fixture->buildStage();

    const auto input = noiseSignal (9600);
    auto output = input;
    fixture->render (output);

    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    // The reference filters start from zero state and run over the same left channel, so they can
    // be compared from the first sample. Second-order low and high outputs are in opposite phase
    // at the cutoff and cancel there, which is why their sum must differ from the input.
    juce::dsp::IIR::Filter<float> low (Coefficients::makeLowPass (48000.0, 566.0f, 0.8f));
    juce::dsp::IIR::Filter<float> high (Coefficients::makeHighPass (48000.0, 566.0f, 0.8f));

    float worst = 0.0f, differenceFromInput = 0.0f;

    for (size_t i = 0; i < input.left.size(); ++i)
    {
        const auto x = input.left[i];
        const auto expected = low.processSample (x) + high.processSample (x);
        worst = std::max (worst, std::abs (output.left[i] - expected));
        differenceFromInput = std::max (differenceFromInput, std::abs (output.left[i] - x));
    }

    EXPECT_LT (worst, 1.0e-5f);
    EXPECT_GT (differenceFromInput, 0.05f) << "the band sum is not the input";
}

TEST_F (ColourTest, PressSqueezesTheBandSoTheMixStaysNearItsSetting)
{
    // A loud tone inside the low band: Press at 1 holds the copy at the
    // threshold plus make-up, so the result is far quieter than the input.
    fixture->set (IDs::colourCrossoverFrequency, 1.0f);
    fixture->set (IDs::colourMix, 1.0f);
    fixture->set (IDs::colourPressLowFrequencyMix, 1.0f);
    fixture->buildStage();

    StereoSignal signal (48000);
    signal.left = yev::test::sineWave (200.0, 48000.0, 1.0f, 48000);
    signal.right = signal.left;
    fixture->render (signal);

    // Skips the first half second, so the compressor's settling does not count.
    const auto tail = yev::test::rms (signal.left.data() + 24000, 24000);
    // -6 dB is a peak of 10^(-6/20) = 0.5012, and a sine's RMS is its peak times the square root
    // of 0.5, giving about 0.354. The uncompressed tone would measure about 0.707.
    EXPECT_NEAR (tail, 0.5012f * std::sqrt (0.5f), 0.05f);
}

//==============================================================================
struct CrispCase
{
    // A pointer to the ID, followed only when the test body runs.
    const juce::String* id;
    // Counted at the test's 48 kHz: holding 10 samples gives 4800 new values a second, holding 5
    // gives 9600.
    int holdSamples;
    int bits;
};

class CrispStageTest : public ::testing::TestWithParam<CrispCase>
{
};

TEST_P (CrispStageTest, FullAmountHoldsAndQuantises)
{
    const auto& param = GetParam();
    Colour::CrispStage crisp (*param.id);
    crisp.sampleRate = 48000.0f;
    crisp.setAmount (1.0f);

    // A slow ramp, so every held value is a new quantisation step.
    constexpr int n = 4000;
    juce::AudioBuffer<float> band (2, n);
    for (int i = 0; i < n; ++i)
        band.setSample (0, i, -0.9f + 1.8f * (float) i / (float) n);
    band.copyFrom (1, 0, band, 0, 0, n);

    // Neither 10 nor 5 divides 32, so a hold often spans two calls and the stage must carry its
    // position from one call to the next. The 4000 samples make exactly 125 chunks; std::min
    // matters only if n changes.
    for (int pos = 0; pos < n; pos += 32)
        crisp.process (band, 2, pos, std::min (32, n - pos));

    const auto* out = band.getReadPointer (0);
    // One step is 1/256 for 8 bits and 1/16 for 4 bits.
    const auto step = 1.0f / (float) (1 << param.bits);

    // Runs of equal output, each holdSamples long after the first hold.
    for (int i = param.holdSamples - 1; i + param.holdSamples < n; i += param.holdSamples)
    {
        // The first full hold starts at index holdSamples - 1. For 10 samples the runs are 9 to
        // 18, 19 to 28 and so on.
        for (int j = 1; j < param.holdSamples; ++j)
            ASSERT_EQ (out[i + j], out[i]) << "sample " << i + j;

        // The held value is a whole number of quantisation steps.
        const auto held = std::atanh ((double) out[i]);
        // The output is expected to be the tanh of the quantised value, so atanh recovers it
        // before the division by the step.
        const auto steps = held / step;
        EXPECT_NEAR (steps, std::round (steps), 0.02) << "sample " << i;
    }

    // And the held value follows the ramp through its quantisation steps.
    int changes = 0;
    // Starts one hold later, so there is an earlier hold to compare with: for 10 samples, index 19
    // against index 9.
    for (int i = 2 * param.holdSamples - 1; i < n; i += param.holdSamples)
        changes += out[i] != out[i - param.holdSamples] ? 1 : 0;

    const auto stepsCrossed = 1.8f / step;
    const auto holds = (float) n / (float) param.holdSamples;
    // The count is limited by whichever is scarcer. At 8 bits the ramp crosses 460.8 steps in 400
    // holds, so over 320 changes are needed; at 4 bits it crosses 28.8 steps in 800 holds, so over
    // 23.04 are.
    EXPECT_GT ((float) changes, 0.8f * std::min (stepsCrossed, holds));
}

INSTANTIATE_TEST_SUITE_P (Bands, CrispStageTest,
                          ::testing::Values (CrispCase { &ParameterIDs::colourCrispLowFrequencyMix, 10, 8 },
                                             CrispCase { &ParameterIDs::colourCrispHighFrequencyMix, 5, 4 }));

//==============================================================================
/** The band filters' gain at the cutoff is their Q, which shows where the
    cutoff went. */
double lowBandGainAt (Colour::BandSplitter& splitter, double hz)
{
    // One second of tone: the first half lets the filter settle and the second half is measured,
    // then divided by the input amplitude of 0.1 to give a gain.
    const auto n = (int) splitter.sampleRate;
    auto tone = yev::test::sineWave (hz, splitter.sampleRate, 0.1f, n);

    for (auto& x : tone)
        x = splitter.lowFilters[0].processSample (x);

    return yev::test::toneAmplitude (tone.data() + n / 2, n / 2, hz, splitter.sampleRate) / 0.1;
}

TEST (ColourBandSplitter, LowBandCutoffIsHeldAtFortyFivePercentOfTheRate)
{
    for (const auto rate : { 44100.0f, 48000.0f })
    {
        Colour::BandSplitter splitter;
        splitter.sampleRate = rate;
        splitter.crossoverFrequency = 16000.0f;
        splitter.lowCutoffFactor = 1.5f; // Crisp Low at 1 asks for 24 kHz
        splitter.lowQ = 3.0f;
        splitter.highQ = 3.0f;
        splitter.updateCoefficients();

        // 19845 Hz at 44.1 kHz and 21600 Hz at 48 kHz. The 24 kHz asked for is above half the
        // lower rate and exactly half the higher one, so the limit must act in both cases.
        const auto limit = 0.45 * rate;
        EXPECT_NEAR (lowBandGainAt (splitter, limit), 3.0, 0.1) << rate;
    }
}

TEST (ColourBandSplitter, PassesTheSignalUntilTheFirstControlUpdate)
{
    Colour::BandSplitter splitter;
    splitter.sampleRate = 48000.0f;
    splitter.crossoverFrequency = 1000.0f;
    splitter.updateCoefficients(); // Q still 0: nothing changes

    // A second-order low-pass at 1000 Hz would leave only about (1000/5000)^2 = 0.04 of this tone,
    // so a gain of 1 shows that the filter is still passing everything.
    EXPECT_NEAR (lowBandGainAt (splitter, 5000.0), 1.0, 1.0e-3);
}

//==============================================================================
TEST (SimpleCompressorPress, SettlesAConstantZeroDecibelBandAtMinusSixDecibels)
{
    SimpleCompressor press;
    press.prepare (48000.0f);
    press.setPressAmount (1.0f);

    juce::AudioBuffer<float> band (2, 32);
    std::vector<float> out;

    for (int chunk = 0; chunk < 3000; ++chunk)
    {
        // processParallel overwrites the band, so it is filled again for each chunk; otherwise the
        // compressor would be fed its own output.
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (band.getWritePointer (c), 1.0f, 32);

        press.processParallel (band, 2, 0, 32);
        // Keeps the last sample of each chunk, so out[150] is the level after 151 x 32 = 4832
        // samples, about 100.7 ms.
        out.push_back (band.getSample (0, 31));
        EXPECT_EQ (band.getSample (1, 31), band.getSample (0, 31));
    }

    EXPECT_NEAR (20.0 * std::log10 (out.back()), -6.0, 0.05);
    // A 10 ms attack: within 100 ms it is there.
    EXPECT_NEAR (20.0 * std::log10 (out[150]), -6.0, 0.1);
}

TEST (SimpleCompressorPress, AmountZeroLeavesTheBandAndSilenceStaysSilent)
{
    SimpleCompressor press;
    press.prepare (48000.0f);
    press.setPressAmount (0.0f);

    const auto noise = yev::test::whiteNoise (32, 0.8f, 3);
    juce::AudioBuffer<float> band (2, 32);
    band.copyFrom (0, 0, noise.data(), 32);
    // A new AudioBuffer holds undefined samples, so the channel without noise has to be cleared.
    band.clear (1, 0, 32);
    press.processParallel (band, 2, 0, 32);

    for (int i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ (band.getSample (0, i), noise[(size_t) i]);

    // The same compressor goes on from the noise to a silent band at full amount, where make-up
    // gain must not raise anything out of silence.
    press.setPressAmount (1.0f);
    band.clear();
    press.processParallel (band, 2, 0, 32);
    EXPECT_TRUE (yev::test::isSilent (band.getReadPointer (0), 32, 0.0f + 1.0e-30f));
}

TEST (SimpleCompressorPress, LinksTheChannelsOnTheLouderOne)
{
    SimpleCompressor compressor;
    // Uses the ProcessSpec and context calls here, where the tests above go through
    // processParallel.
    compressor.prepare (juce::dsp::ProcessSpec { 48000.0, 32, 2 });
    compressor.setPressAmount (1.0f);

    juce::AudioBuffer<float> block (2, 32);
    for (int chunk = 0; chunk < 200; ++chunk)
    {
        juce::FloatVectorOperations::fill (block.getWritePointer (0), 1.0f, 32);
        juce::FloatVectorOperations::fill (block.getWritePointer (1), 0.1f, 32);
        juce::dsp::AudioBlock<float> audio (block);
        compressor.process (juce::dsp::ProcessContextReplacing<float> (audio));
    }

    // Both channels must get the same gain, which keeps their ratio at the input's 0.1. Separate
    // detectors would treat the loud and quiet channels differently and shift it.
    EXPECT_NEAR (block.getSample (1, 31) / block.getSample (0, 31), 0.1f, 1.0e-5f);
}
} // namespace
