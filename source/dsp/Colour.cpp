/*
 * Splits the signal into a low and a high band, works on both in place and mixes them back over
 * the input. setMaximumBlockSize and prepare come first; then, for each chunk, updateControls
 * turns the parameter streams into stage settings and process applies them. The two band buffers
 * carry the audio from stage to stage, at the same sample offsets as the caller's buffer. Filters,
 * envelopes, noise generators and hold counters keep their state between chunks, so chunks have to
 * arrive in playing order.
 */
#include "dsp/Colour.h"

#include <cmath>

#include "utilities/bv_ApproxEqual.h"

#include "dsp/MonoStreamBinding.h"
#include "parameters/ParameterIDs.h"

namespace
{
namespace IDs = ParameterIDs;

// Indexes into `controls`, in the order of the IDs listed in linkParameterStreams. A new stream
// goes into both lists at the same place, and the size of the ControlSnapshot in the header grows
// with streamCount.
enum Stream
{
    crossover,
    mixStream,
    dustLowAmount,
    dustHighAmount,
    crispLowAmount,
    crispHighAmount,
    pressLowAmount,
    pressHighAmount,
    streamCount
};

// Numerator b0, b1, b2, then denominator a0, a1, a2: the output equals the input.
constexpr std::array<float, 6> passThrough { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };

/** One-pole smoother of the Dust envelopes; the final sum in double precision. */
inline float followEnvelope (Colour::DustStage::Envelope& envelope, float input) noexcept
{
    // The `b` term lifts the steady state above the input, to input * (1 + a * b / (1 - a)). A
    // constant 1 settles near 2 with the crackle values (0.999, 0.001) and near 1.1 with the
    // signal values (0.99, 0.001).
    const auto partial = (input * envelope.b + envelope.state) * envelope.a;
    envelope.state = (float) ((double) partial + (double) (1.0f - envelope.a) * (double) input);
    return envelope.state;
}
} // namespace

//==============================================================================
Colour::BandSplitter::BandSplitter()
    : lowCoefficients (new juce::dsp::IIR::Coefficients<float> (passThrough)),
      highCoefficients (new juce::dsp::IIR::Coefficients<float> (passThrough))
{
    // Second-order pass-through from the start: the filters' state memory is
    // sized for that order once, so later coefficient changes on the audio
    // thread only overwrite values in place.
    for (auto& f : lowFilters)
        f.coefficients = lowCoefficients;

    for (auto& f : highFilters)
        f.coefficients = highCoefficients;
}

void Colour::BandSplitter::updateCoefficients() noexcept
{
    // Both Q values start at 0, so the pass-through stays in place until updateControls has set
    // the two of them; only then is there a complete set to compute from.
    if (lowQ == 0.0f || highQ == 0.0f || sampleRate <= 0.0f)
        return;

    // 90 % of Nyquist. At 48 kHz that is 21600 Hz, which a 16000 Hz crossover with a low factor of
    // 1.5 (24000 Hz) would exceed.
    const auto limit = (sampleRate * 0.5f) * 0.9f;

    const auto clampCutoff = [limit] (float f)
    {
        if (f < 20.0f)
            return 20.0f;

        return f > limit ? limit : f;
    };

    lowCutoff = clampCutoff (crossoverFrequency * lowCutoffFactor);
    highCutoff = clampCutoff (crossoverFrequency * highCutoffFactor);

    using Array = juce::dsp::IIR::ArrayCoefficients<float>;
    *lowCoefficients = Array::makeLowPass ((double) sampleRate, lowCutoff, lowQ);
    *highCoefficients = Array::makeHighPass ((double) sampleRate, highCutoff, highQ);
}

//==============================================================================
Colour::DustStage::DustStage()
{
    // Different seeds keep the channels and the two kinds of noise apart. The low and the high
    // Dust stage both start from these same four.
    whiteRandom[0].setSeed ((juce::int64) 0x12345678abcdef01LL);
    whiteRandom[1].setSeed ((juce::int64) 0x1eadbeefcafebabeLL);
    pinkRandom[0].setSeed ((juce::int64) 0x7a4f23d18b56c9efLL);
    pinkRandom[1].setSeed ((juce::int64) 0x6f1e2d3c4b5a6978LL);

    for (auto& f : filters)
    {
        f.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
        // Just a starting value: process sets the cutoff anew for each sample.
        f.setCutoffFrequency (1000.0f);
    }
}

void Colour::DustStage::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;

    for (auto& f : filters)
        f.prepare ({ (double) newSampleRate, (juce::uint32) noiseBlock, 2 });

    whiteBuffer.setSize (2, noiseBlock);
    pinkBuffer.setSize (2, noiseBlock);
}

void Colour::DustStage::process (juce::AudioBuffer<float>& band, int numChannels, int start, int length) noexcept
{
    // The noise is refilled for a whole block of 32 per call, whatever the
    // length, so the sequence depends only on the number of calls.
    for (int k = 0; k < 2; ++k)
    {
        auto* white = whiteBuffer.getWritePointer (k);

        for (int j = 0; j < noiseBlock; ++j)
            white[j] = 2.0f * whiteRandom[(size_t) k].nextFloat() - 1.0f;
    }

    for (int k = 0; k < 2; ++k)
    {
        auto* pink = pinkBuffer.getWritePointer (k);
        // A reference, so the pink filter carries on from the previous call instead of starting
        // over at each chunk.
        auto& b = pinkState[(size_t) k];

        for (int j = 0; j < noiseBlock; ++j)
        {
            const auto w = 2.0f * pinkRandom[(size_t) k].nextFloat() - 1.0f;
            b[0] = 0.99886f * b[0] + w * 0.0555179f;
            b[1] = 0.99332f * b[1] + w * 0.0750759f;
            b[2] = 0.969f * b[2] + w * 0.153852f;
            b[3] = 0.8665f * b[3] + w * 0.3104856f;
            b[4] = 0.55f * b[4] + w * 0.5329522f;
            b[5] = -0.7616f * b[5] - w * 0.016898f;
            // Sums first-order filters of different speeds to tilt white noise towards pink. b[6]
            // is added before it is rewritten below, so it brings in the previous sample's white
            // value.
            pink[j] = (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362f) * 0.18f;
            b[6] = w * 0.115926f;
        }
    }

    // Equal-power gains, whose squares add up to 1: amount 0.25 gives wet 0.5 and dry about 0.87.
    const auto wet = std::sqrt (juce::jlimit (0.0f, 1.0f, amount));
    const auto dry = std::sqrt (juce::jlimit (0.0f, 1.0f, 1.0f - amount));
    // The noise buffers hold 32 samples. In a longer chunk the samples after the 32nd leave this
    // stage unchanged.
    length = juce::jmin (length, noiseBlock);

    // The moving low-pass stays below Nyquist at low sample rates as well.
    const auto topCutoff = juce::jmin (16000.0f, sampleRate * 0.45f);
    // Keeps the lower limit of the jlimit below from passing the upper one. At 22050 Hz the top is
    // about 9922 Hz, while the crossover can be 16000 Hz.
    const auto bottomCutoff = juce::jmin (baseCutoff, topCutoff);

    for (int c = 0; c < juce::jmin (numChannels, 2); ++c)
    {
        const auto ch = (size_t) c;
        const auto* white = whiteBuffer.getReadPointer (c);
        const auto* pink = pinkBuffer.getReadPointer (c);
        auto* data = band.getWritePointer (c, start);
        auto& filter = filters[ch];

        for (int i = 0; i < length; ++i)
        {
            const auto g = white[i];
            const auto h = pink[i];
            const auto x = data[i];

            // A pink peak above the threshold latches the current white value until the next peak,
            // so the crackle level jumps at irregular moments.
            if (h > threshold[ch])
                held[ch] = g;

            const auto m = juce::jmin (1.0f, std::abs (held[ch])) * (amount * 0.5f + 0.5f);
            const auto e1 = followEnvelope (crackleEnvelope[ch], m);

            // The crackle envelope moves the cutoff from the crossover towards 16 kHz: with a base
            // of 1000 Hz, 0.5 gives 8500 Hz. The envelope can rise above 1, so the result has to
            // be limited.
            const auto cutoff = juce::jlimit (bottomCutoff, topCutoff, (16000.0f - baseCutoff) * e1 + baseCutoff);
            filter.setCutoffFrequency (cutoff);

            // Channel 0 for both sides, since each audio channel has a filter object of its own
            // with its own moving cutoff.
            const auto y = filter.processSample (0, x);
            const auto e2 = followEnvelope (signalEnvelope[ch], std::abs (y));

            // The noise part fades as the signal envelope nears 0.2 and returns with opposite sign
            // above it. The signal part is scaled by the crackle envelope but keeps a floor of
            // 0.1, so it does not vanish between crackles.
            const auto inner = (float) (0.2 * (double) (h * g * (0.2f - e2)) + 0.8 * (double) ((e1 * 0.9f + 0.1f) * y));
            data[i] = wet * inner + dry * x;
        }

        filter.snapToZero();
    }
}

//==============================================================================
void Colour::CrispStage::setAmount (float x) noexcept
{
    amount = x;
    float reduction = 0.0f, depth = 0.0f;

    if (parameterId == ParameterIDs::colourCrispLowFrequencyMix)
    {
        reduction = 90.0f * x;
        depth = 8.0f * x;
    }
    else if (parameterId == ParameterIDs::colourCrispHighFrequencyMix)
    {
        reduction = 80.0f * x;
        depth = 12.0f * x;
    }
    else
    {
        return;
    }

    // The cast drops the fraction. At amount 1 the low band gets 8 bits and the high band 4; at 0
    // both get 16.
    bits = juce::jlimit (1, 16, (int) (16.0f - depth));
    // The sample rate cancels out, leaving about 100 / (100 - reduction) rounded down: 10 samples
    // for the low band at amount 1, 5 for the high band. At 0.5 both still give 1, which means no
    // holding.
    holdFactor = juce::jmax (1.0f, std::floor (sampleRate / ((100.0f - reduction) / 100.0f * sampleRate)));
}

void Colour::CrispStage::process (juce::AudioBuffer<float>& band, int numChannels, int start, int length) noexcept
{
    const auto a = std::sqrt (juce::jlimit (0.0f, 1.0f, amount));
    const auto r = std::sqrt (juce::jlimit (0.0f, 1.0f, 1.0f - amount));
    // Width of one quantiser step for a signal of unit size: 8 bits give 1/256, 4 bits 1/16.
    const auto step = 1.0f / (float) (1 << bits);

    for (int c = 0; c < juce::jmin (numChannels, 2); ++c)
    {
        const auto ch = (size_t) c;
        auto* data = band.getWritePointer (c, start);

        for (int i = 0; i < length; ++i)
        {
            const auto x = data[i];
            const auto q = std::floor (x / step + 0.5f) * step;

            // With a factor of 10 the counter reaches 10 on every tenth sample, which is then
            // held. Comparing with <= rather than == lets a factor that has just dropped below the
            // count take effect on the next sample.
            if (holdFactor <= (float) ++counter[ch])
            {
                counter[ch] = 0;
                held[ch] = q;
            }

            data[i] = r * x + a * juce::dsp::FastMathApproximations::tanh (held[ch]);
        }
    }
}

//==============================================================================
Colour::Colour (plugin::Parameters& parameterSet)
    : parameters (parameterSet),
      crispLow (IDs::colourCrispLowFrequencyMix),
      crispHigh (IDs::colourCrispHighFrequencyMix)
{
    allocateStreams (streamCount);
}

void Colour::linkParameterStreams()
{
    plugin::dsp::bindMonoStreams (*this, parameters,
                                  { IDs::colourCrossoverFrequency, IDs::colourMix,
                                    IDs::colourDustLowFrequencyMix, IDs::colourDustHighFrequencyMix,
                                    IDs::colourCrispLowFrequencyMix, IDs::colourCrispHighFrequencyMix,
                                    IDs::colourPressLowFrequencyMix, IDs::colourPressHighFrequencyMix });
}

// process indexes the bands from `start`, so numSamples has to cover start + length, not just one
// chunk: 32 samples at offset 480 need 512.
void Colour::setMaximumBlockSize (int numSamples)
{
    lowBand.setSize (2, numSamples);
    highBand.setSize (2, numSamples);
    lowBand.clear();
    highBand.clear();
}

float Colour::crossoverFrequencyFor (float x) noexcept
{
    // x = 0.25 gives 20 * 800^0.5, rounded to 566 Hz. Negative x counts as 0, which keeps the
    // square root defined.
    return juce::jlimit (20.0f, 16000.0f, std::round (20.0f * std::pow (800.0f, std::sqrt (juce::jmax (0.0f, x)))));
}

void Colour::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;
    bandSplitter.sampleRate = newSampleRate;

    for (auto& f : bandSplitter.lowFilters)
        f.reset();

    for (auto& f : bandSplitter.highFilters)
        f.reset();

    dustLow.prepare (newSampleRate);
    dustHigh.prepare (newSampleRate);

    for (auto* crisp : { &crispLow, &crispHigh })
    {
        crisp->sampleRate = newSampleRate;
        crisp->counter = { 0, 0 };
        crisp->held = { 0.0f, 0.0f };
    }

    pressLow.prepare (newSampleRate);
    pressHigh.prepare (newSampleRate);

    // updateControls recomputes the filters only when a cutoff or Q setting changes, so a new
    // sample rate alone would leave them tuned for the old one.
    bandSplitter.updateCoefficients();
    controls.forget();
}

void Colour::updateControls (int chunkStart) noexcept
{
    // Everything below follows from these values and the prepared rate.
    if (! controls.read (*this, chunkStart))
        return;

    const auto value = [this] (Stream s) { return controls[(size_t) s]; };

    const auto fc = crossoverFrequencyFor (value (crossover));

    // An exact comparison is enough because the crossover is rounded to whole hertz; moves within
    // the same hertz cost no new coefficients.
    if (fc != bandSplitter.crossoverFrequency)
    {
        bandSplitter.crossoverFrequency = fc;
        bandSplitter.updateCoefficients();
    }

    mix = value (mixStream);

    dustLow.baseCutoff = dustHigh.baseCutoff = fc;
    dustLow.amount = value (dustLowAmount);
    dustHigh.amount = value (dustHighAmount);

    const auto storeIfChanged = [this] (float& field, float newValue)
    {
        if (! brenvo::approximatelyEqual (newValue, field))
        {
            field = newValue;
            bandSplitter.updateCoefficients();
        }
    };

    const auto g = value (crispLowAmount);
    crispLow.setAmount (g);
    // More Crisp widens the overlap of the bands and sharpens their resonance. At full amount a
    // 1000 Hz crossover puts the low-pass at 1500 Hz and the high-pass at 750 Hz, and each Q goes
    // from 0.8 to 3.
    storeIfChanged (bandSplitter.lowCutoffFactor, g * 0.5f + 1.0f);
    storeIfChanged (bandSplitter.lowQ, g * 2.2f + 0.8f);

    const auto h = value (crispHighAmount);
    crispHigh.setAmount (h);
    storeIfChanged (bandSplitter.highCutoffFactor, 1.0f - h * 0.25f);
    storeIfChanged (bandSplitter.highQ, h * 2.2f + 0.8f);

    pressLow.setPressAmount (value (pressLowAmount));
    pressHigh.setPressAmount (value (pressHighAmount));
}

void Colour::process (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept
{
    numChannels = juce::jmin (numChannels, 2, buffer.getNumChannels());

    for (int c = 0; c < numChannels; ++c)
    {
        lowBand.copyFrom (c, start, buffer, c, start, length);
        highBand.copyFrom (c, start, buffer, c, start, length);
    }

    // Dust comes before the band filters, so they also shape the noise it adds to each band.
    dustLow.process (lowBand, numChannels, start, length);
    dustHigh.process (highBand, numChannels, start, length);

    for (int c = 0; c < numChannels; ++c)
    {
        auto& lowFilter = bandSplitter.lowFilters[(size_t) c];
        auto& highFilter = bandSplitter.highFilters[(size_t) c];
        auto* low = lowBand.getWritePointer (c, start);
        auto* high = highBand.getWritePointer (c, start);

        for (int i = 0; i < length; ++i)
        {
            low[i] = lowFilter.processSample (low[i]);
            high[i] = highFilter.processSample (high[i]);
        }

        // Resonant band filters ring down into denormal numbers on silence.
        lowFilter.snapToZero();
        highFilter.snapToZero();
    }

    crispLow.process (lowBand, numChannels, start, length);
    crispHigh.process (highBand, numChannels, start, length);

    pressLow.processParallel (lowBand, numChannels, start, length);
    pressHigh.processParallel (highBand, numChannels, start, length);

    // The stages wrote to the band copies only, so `buffer` still holds the dry input here. A mix
    // of 0 returns it unchanged, and 0.5 weights both sides by about 0.71.
    const auto wet = std::sqrt (juce::jlimit (0.0f, 1.0f, mix));
    const auto dry = std::sqrt (juce::jlimit (0.0f, 1.0f, 1.0f - mix));

    for (int c = 0; c < numChannels; ++c)
    {
        const auto* low = lowBand.getReadPointer (c, start);
        const auto* high = highBand.getReadPointer (c, start);
        auto* out = buffer.getWritePointer (c, start);

        for (int i = 0; i < length; ++i)
            out[i] = (low[i] + high[i]) * wet + dry * out[i];
    }
}

// Empties the audio buffers only; filter memories, envelopes and hold counters keep their values.
void Colour::clearBands() noexcept
{
    lowBand.clear();
    highBand.clear();
}
