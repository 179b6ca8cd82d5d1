#include "dsp/DiffusionReverb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace plugin::dsp
{
namespace
{
    /** The exponent std::frexp gives x, read from its bits where x is a
        normal number. */
    inline int frexpExponent (float x) noexcept
    {
        std::uint32_t bits = 0;
        std::memcpy (&bits, &x, sizeof bits);
        const auto biased = (int) ((bits >> 23) & 0xffu);

        if (biased != 0 && biased != 0xff)
            return biased - 126;

        int exponent = 0;
        std::frexp (x, &exponent);
        return exponent;
    }

    /** 2^e for e inside the normal doubles' range, as std::ldexp (1.0, e) gives it. */
    inline double powerOfTwo (int e) noexcept
    {
        const auto bits = (std::uint64_t) (e + 1023) << 52;
        double x = 0.0;
        std::memcpy (&x, &bits, sizeof x);
        return x;
    }
} // namespace

void DiffusionReverb::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
}

void DiffusionReverb::setDiffusion (float x) noexcept
{
    regenAmount = 0.8f * x;
    mix = 0.8f * x + 0.2f;
}

void DiffusionReverb::reset() noexcept
{
    std::fill (memories.begin(), memories.end(), 0.0);
    feedback.fill (0.0);
    feedbackSmooth.fill (0.0);
    steps.fill (0.0);
    drift = 0.0;
    inputFilter = 0.0;
    outputFilter = 0.0;
    positions.fill (1);
    cycle = 0;

    for (int line = 0; line < numLines; ++line)
        offsets[(size_t) line] = offsetOf (line);

    // The xorshift dither needs a state well away from zero.
    do
        ditherState = (std::uint32_t) 0 - (std::uint32_t) random.next();
    while (ditherState < 16386u);
}

void DiffusionReverb::clearMemory() noexcept
{
    const auto keptCycle = cycle;
    const auto keptDither = ditherState;
    reset();
    cycle = keptCycle;
    ditherState = keptDither;
}

void DiffusionReverb::skipSilence (int numSamples) noexcept
{
    const auto stepEvery = getStepInterval();

    if (cycle > stepEvery - 1)
        cycle = stepEvery - 1;

    cycle = (cycle + numSamples) % stepEvery;
}

int DiffusionReverb::getStepInterval() const noexcept
{
    const auto overall = sampleRate * 2.2675737e-05f;
    return juce::jlimit (1, 4, (int) std::floor (overall));
}

/** The delay lines' positions, the feedback path and the drift, copied out
    of the reverb for one call of process and stored back after it. Held in
    locals, they stay in registers: kept in the object, every write into the
    delay memory (doubles, as they are) would make them be read again.

    Between two wraps of any line, every line's position just moves one on
    per step: such a straight stretch writes and reads each line at its
    start plus the steps taken, without checking twelve positions a step. */
struct DiffusionReverb::Network
{
    explicit Network (DiffusionReverb& r) noexcept
        : reverb (r), positions (r.positions), lengths (r.lengths), feedback (r.feedback),
          feedbackSmooth (r.feedbackSmooth), drift (r.drift)
    {
        for (size_t line = 0; line < (size_t) numLines; ++line)
            memory[line] = r.memories.data() + r.offsets[line];

        beginStraight();
    }

    ~Network()
    {
        endStraight();
        reverb.positions = positions;
        reverb.feedback = feedback;
        reverb.feedbackSmooth = feedbackSmooth;
        reverb.drift = drift;
    }

    /** One step of the network. While stepsChecked is off, the steps go
        straight while they can. */
    forcedinline double step (double input, double regen, double smooth, double driftGain) noexcept
    {
        if (straightLeft > 0)
        {
            --straightLeft;
            const auto out = stepWith (
                [this] (int line, double value)
                {
                    auto* at = straightFrom[(size_t) line] + taken;
                    at[0] = value;
                    return at[1];
                },
                input, regen, smooth, driftGain);
            ++taken;
            return out;
        }

        endStraight();
        const auto out = stepWith ([this] (int line, double value) { return writeAndRead (line, value); }, input,
                                   regen, smooth, driftGain);
        beginStraight();
        return out;
    }

    /** Writes at the line's position, advances it and returns the oldest value. */
    forcedinline double writeAndRead (int line, double value) noexcept
    {
        auto* lineMemory = memory[(size_t) line];
        auto& position = positions[(size_t) line];
        lineMemory[position] = value;

        if (++position > lengths[(size_t) line] || position < 0)
            position = 0;

        return lineMemory[position];
    }

    template <class WriteAndRead>
    forcedinline double stepWith (WriteAndRead&& writeAndReadLine, double input, double regen, double smooth,
                                  double driftGain) noexcept
    {
        for (size_t k = 0; k < 4; ++k)
        {
            const auto v = (1.0 - smooth) * feedback[k] + smooth * feedbackSmooth[k];
            feedback[k] = v;
            feedbackSmooth[k] = v;
        }

        drift = drift * 0.99 - driftGain * feedback[0];

        const auto oI = writeAndReadLine (I, (drift + feedback[0]) * regen + input);
        const auto oJ = writeAndReadLine (J, regen * feedback[1] + input);
        const auto oK = writeAndReadLine (K, regen * feedback[2] + input);
        const auto oL = writeAndReadLine (L, regen * feedback[3] + input);

        const auto oA = writeAndReadLine (A, oI - (oJ + oK + oL));
        const auto oB = writeAndReadLine (B, oJ - (oI + oK + oL));
        const auto oC = writeAndReadLine (C, oK - (oI + oJ + oL));
        const auto oD = writeAndReadLine (D, oL - (oI + oJ + oK));

        const auto oE = writeAndReadLine (E, oA - (oB + oC + oD));
        const auto oF = writeAndReadLine (F, oB - (oA + oC + oD));
        const auto oG = writeAndReadLine (G, oC - (oA + oB + oD));
        const auto oH = writeAndReadLine (H, oD - (oA + oB + oC));

        feedback[0] = oE - (oF + oG + oH);
        feedback[1] = oF - (oE + oG + oH);
        feedback[2] = oG - (oE + oF + oH);
        feedback[3] = oH - (oE + oF + oG);

        return (oE + oF + oG + oH) * 0.125;
    }

    /** How many steps every line can take before its position wraps (or
        none, for a position outside its line), from where each stands. */
    void beginStraight() noexcept
    {
        taken = 0;
        straightLeft = stepsChecked ? 0 : std::numeric_limits<int>::max();

        for (size_t line = 0; line < (size_t) numLines; ++line)
        {
            const auto position = positions[line];
            straightLeft = position < 0 ? 0 : std::min (straightLeft, std::max (0, lengths[line] - position));
            straightFrom[line] = memory[line] + position;
        }
    }

    void endStraight() noexcept
    {
        for (auto& position : positions)
            position += taken;

        taken = 0;
    }

    DiffusionReverb& reverb;
    const bool stepsChecked = reverb.stepsChecked;
    std::array<double*, numLines> memory {};
    std::array<double*, numLines> straightFrom {};
    std::array<int, numLines> positions;
    const std::array<int, numLines> lengths;
    std::array<double, 4> feedback, feedbackSmooth;
    double drift;
    int taken = 0;
    int straightLeft = 0;
};

void DiffusionReverb::process (juce::AudioBuffer<float>& buffer, int channel, int start, int length) noexcept
{
    const auto overall = sampleRate * 2.2675737e-05f;
    const auto stepEvery = getStepInterval();

    if (cycle > stepEvery - 1)
        cycle = stepEvery - 1;

    const auto scale = size * 1.77f + 0.1f;

    for (size_t line = 0; line < (size_t) numLines; ++line)
        lengths[line] = std::min ((int) (scale * (float) primes[line]), capacities[line] - 1);

    const auto regen = (double) regenAmount * 0.03125 + 0.0625;
    const auto toneSquared = (double) tone * (double) tone;
    const auto lowpass = (1.0 - toneSquared) / std::sqrt ((double) overall);
    const auto smooth = toneSquared * 0.6180339887498949;
    const auto driftGain = (0.3 - (double) regenAmount * 0.22) * (double) tone * 0.1;

    const auto wet = (double) juce::jlimit (0.0f, 1.0f, mix);
    const auto dry = (double) juce::jlimit (0.0f, 1.0f, 1.0f - mix);

    auto* data = buffer.getWritePointer (channel, start);

    // The rest of the moving state in locals too, for the same reason.
    Network network (*this);
    auto inputState = inputFilter;
    auto outputState = outputFilter;
    auto stepValues = steps;
    auto dither = ditherState;
    auto at = cycle;

    for (int i = 0; i < length; ++i)
    {
        auto x = (double) data[i];

        // Silence would drive the network into denormal numbers.
        if (std::abs (x) < 1.18e-23)
            x = (double) dither * 1.18e-17;

        if (std::abs (inputState) < 1.18e-37)
            inputState = 0.0;

        inputState = inputState * (1.0 - lowpass) + x * lowpass;

        double y = 0.0;

        if (++at == stepEvery)
        {
            const auto s = network.step (inputState, regen, smooth, driftGain);

            switch (stepEvery)
            {
                case 4:
                    stepValues[0] = stepValues[4];
                    stepValues[4] = s;
                    stepValues[2] = (stepValues[0] + s) / 2.0;
                    stepValues[1] = (stepValues[0] + stepValues[2]) / 2.0;
                    stepValues[3] = (stepValues[2] + s) / 2.0;
                    break;

                case 3:
                    stepValues[0] = stepValues[3];
                    stepValues[3] = s;
                    stepValues[1] = (2.0 * stepValues[0] + s) / 3.0;
                    stepValues[2] = (stepValues[0] + 2.0 * s) / 3.0;
                    break;

                case 2:
                    stepValues[0] = stepValues[2];
                    stepValues[2] = s;
                    stepValues[1] = (stepValues[0] + s) / 2.0;
                    break;

                default:
                    stepValues[0] = s;
                    break;
            }

            at = 0;
            y = stepValues[0];
        }
        else
        {
            y = stepValues[(size_t) at];
        }

        if (std::abs (outputState) < 1.18e-37)
            outputState = 0.0;

        outputState = outputState * (1.0 - lowpass) + y * lowpass;

        auto out = (float) (wet * outputState + dry * x);

        // A float's exponent lies within -148 .. 128, so 2^(exponent + 62)
        // is a normal double.
        const auto exponent = frexpExponent (out);
        dither ^= dither << 13;
        dither ^= dither >> 17;
        dither ^= dither << 5;
        out = (float) ((double) out + ((double) dither - 2147483647.0) * 5.5e-36 * powerOfTwo (exponent + 62));

        data[i] = out;
    }

    inputFilter = inputState;
    outputFilter = outputState;
    steps = stepValues;
    ditherState = dither;
    cycle = at;
}
} // namespace plugin::dsp
