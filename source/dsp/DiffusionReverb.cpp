/*
 * Adds reverb to a stretch of an audio buffer in place, for one channel or, with SSE2, for two
 * reverbs side by side. Each sample passes a one-pole filter, a network of three banks of four
 * delay lines that steps once every one to four samples, interpolation between those steps, a
 * second filter, the wet/dry mix and a little noise. Both paths share processLanes, which works in
 * locals: Network copies the line positions and feedback in and stores them back when it is
 * destroyed, the rest is stored at the end. setSampleRate must come before any processing, since
 * it allocates the delay memory.
 */
#include "dsp/DiffusionReverb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
 #include <emmintrin.h>
 // Without SSE2 there is no Lanes<2>, so processPair runs its two reverbs one after the other.
 #define YEV_REVERB_PAIRS 1
#else
 #define YEV_REVERB_PAIRS 0
#endif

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

        // A field of 0 (zero and subnormals) or 255 (infinity and NaN) holds no ordinary exponent,
        // so std::frexp takes those. Otherwise the bias is 127, and 126 comes off because frexp's
        // mantissa lies in 0.5 .. 1: 1.0f has 127 in the field and gives 1, as 1 = 0.5 * 2^1.
        if (biased != 0 && biased != 0xff)
            return biased - 126;

        int exponent = 0;
        std::frexp (x, &exponent);
        return exponent;
    }

    /** 2^e for e inside the normal doubles' range, as std::ldexp (1.0, e) gives it. */
    inline double powerOfTwo (int e) noexcept
    {
        // Only the exponent field is filled and the mantissa stays zero: e = 0 puts 1023 there,
        // which is 1.0. An e outside -1022 .. 1023 would not fit the field as a normal number.
        const auto bits = (std::uint64_t) (e + 1023) << 52;
        double x = 0.0;
        std::memcpy (&x, &bits, sizeof x);
        return x;
    }

#if YEV_REVERB_PAIRS
    /** Two doubles side by side, one per channel: each operation is the
        one a lone double would take, lane by lane, to the bit. */
    struct DoublePair
    {
        __m128d v;
    };

    inline DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    inline DoublePair operator- (DoublePair a, DoublePair b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    inline DoublePair operator* (DoublePair a, DoublePair b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
    inline DoublePair operator* (DoublePair a, double b) noexcept { return { _mm_mul_pd (a.v, _mm_set1_pd (b)) }; }
    inline DoublePair operator* (double a, DoublePair b) noexcept { return { _mm_mul_pd (_mm_set1_pd (a), b.v) }; }
    inline DoublePair operator/ (DoublePair a, double b) noexcept { return { _mm_div_pd (a.v, _mm_set1_pd (b)) }; }

#endif

    /** The value type for one lane or two, and moving values in and out. */
    template <int numLanes>
    struct Lanes;

    template <>
    struct Lanes<1>
    {
        using Value = double;

        static double join (const std::array<double, 1>& x) noexcept { return x[0]; }
        static std::array<double, 1> split (double x) noexcept { return { x }; }
        static double zeroBelow (double x, double limit) noexcept { return std::abs (x) < limit ? 0.0 : x; }

        /** Writes the value at at[0] and returns what follows it. */
        static double exchange (const std::array<double*, 1>& at, double value) noexcept
        {
            at[0][0] = value;
            return at[0][1];
        }
    };

#if YEV_REVERB_PAIRS
    template <>
    struct Lanes<2>
    {
        using Value = DoublePair;

        // _mm_set_pd takes the high half first, so lane 0 ends up in the low half, where split and
        // exchange expect it.
        static DoublePair join (const std::array<double, 2>& x) noexcept { return { _mm_set_pd (x[1], x[0]) }; }

        static std::array<double, 2> split (DoublePair x) noexcept
        {
            return { _mm_cvtsd_f64 (x.v), _mm_cvtsd_f64 (_mm_unpackhi_pd (x.v, x.v)) };
        }

        // Clearing the sign bit gives the magnitude, and the comparison's mask then blanks each
        // lane below the limit by itself. A NaN compares false and stays, as it does in the
        // one-lane version.
        static DoublePair zeroBelow (DoublePair x, double limit) noexcept
        {
            const auto magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), x.v);
            return { _mm_andnot_pd (_mm_cmplt_pd (magnitude, _mm_set1_pd (limit)), x.v) };
        }

        // Each lane has its own pointer because the two reverbs can have different line lengths
        // and so stand at different positions.
        static DoublePair exchange (const std::array<double*, 2>& at, DoublePair value) noexcept
        {
            _mm_storel_pd (at[0], value.v);
            _mm_storeh_pd (at[1], value.v);
            return { _mm_loadh_pd (_mm_load_sd (at[0] + 1), at[1] + 1) };
        }
    };
#endif
} // namespace

void DiffusionReverb::setSampleRate (float newSampleRate)
{
    // memoryHeld goes off before reset, which then leaves the newly allocated memory as it is
    // instead of clearing it.
    sampleRate = newSampleRate;
    memories.allocate ((size_t) totalCapacity);
    memoryHeld = false;
    reset();
}

// Raises feedback and wet share together: x = 0 gives no extra regeneration and a mix of 0.2, x =
// 1 gives 0.8 and a fully wet 1.0.
void DiffusionReverb::setDiffusion (float x) noexcept
{
    regenAmount = 0.8f * x;
    mix = 0.8f * x + 0.2f;
}

void DiffusionReverb::reset() noexcept
{
    // Only processLanes sets memoryHeld, so a second reset with no processing in between skips the
    // costly clearing. When no clean memory can be swapped in, the whole block is zeroed on the
    // spot.
    if (std::exchange (memoryHeld, false))
    {
        const std::array<SpareMemory<double>::Range, 1> whole { { { 0, memories.size() } } };

        if (! memories.swapInClean (whole))
            std::fill (memories.data(), memories.data() + memories.size(), 0.0);
    }

    feedback.fill (0.0);
    feedbackSmooth.fill (0.0);
    steps.fill (0.0);
    drift = 0.0;
    inputFilter = 0.0;
    outputFilter = 0.0;
    positions.fill (1);
    cycle = 0;

    // Network builds its line pointers from these offsets, so they have to be in place before the
    // first process call.
    for (int line = 0; line < numLines; ++line)
        offsets[(size_t) line] = offsetOf (line);

    // The xorshift dither needs a state well away from zero.
    do
        ditherState = (std::uint32_t) 0 - (std::uint32_t) random.next();
    while (ditherState < 16386u);
}

// Empties lines and filters like reset but keeps the place in the step cycle and the noise
// sequence. Two reverbs whose cycles agree thus still agree when one of them is cleared, and
// processPair can go on running them side by side.
void DiffusionReverb::clearMemory() noexcept
{
    const auto keptCycle = cycle;
    const auto keptDither = ditherState;
    reset();
    cycle = keptCycle;
    ditherState = keptDither;
}

// Moves the cycle to where processing numSamples samples would have left it, without touching
// lines or filters. With a step every 4 samples, cycle 3 and 6 samples give 9 % 4 = 1, just as
// counting 0, 1, 2, 3, 0, 1 does.
void DiffusionReverb::skipSilence (int numSamples) noexcept
{
    const auto stepEvery = clampCycle();
    cycle = (cycle + numSamples) % stepEvery;
}

int DiffusionReverb::getStepInterval() const noexcept
{
    // The factor is 1 / 44100, so the network runs at roughly 44.1 kHz or a little above whatever
    // the host rate: 96 kHz gives 2.18 and a step every 2 samples, 192 kHz gives 4.35 and every 4.
    // Lower rates would round down to 0 and are raised to 1.
    const auto overall = sampleRate * 2.2675737e-05f;
    return juce::jlimit (1, 4, (int) std::floor (overall));
}

/** The delay lines' positions, the feedback path and the drift of one
    reverb or two side by side, copied out for one call of process and
    stored back after it. Held in locals, they stay in registers: kept in
    the object, every write into the delay memory (doubles, as they are)
    would make them be read again.

    Between two wraps of any line, every line's position just moves one on
    per step: such a straight stretch writes and reads each line at its
    start plus the steps taken, without checking twelve positions a step. */
template <int numLanes>
struct DiffusionReverb::Network
{
    using Lane = Lanes<numLanes>;
    using Value = typename Lane::Value;
    static constexpr auto lanes = (size_t) numLanes;

    // Copies the lengths too, so processLanes must have set them for this call before it builds
    // the network.
    explicit Network (const std::array<DiffusionReverb*, lanes>& r) noexcept
        : reverbs (r)
    {
        for (size_t k = 0; k < lanes; ++k)
        {
            positions[k] = r[k]->positions;
            lengths[k] = r[k]->lengths;

            for (size_t line = 0; line < (size_t) numLines; ++line)
                memory[k][line] = r[k]->memories.data() + r[k]->offsets[line];
        }

        for (size_t j = 0; j < 4; ++j)
        {
            feedback[j] = gather ([j] (const DiffusionReverb& x) { return x.feedback[j]; });
            feedbackSmooth[j] = gather ([j] (const DiffusionReverb& x) { return x.feedbackSmooth[j]; });
        }

        drift = gather ([] (const DiffusionReverb& x) { return x.drift; });
        beginStraight();
    }

    // The steps taken on the current straight stretch are not yet in positions; endStraight has to
    // add them before the positions are stored, or the next call would resume at old places.
    ~Network()
    {
        endStraight();

        for (size_t k = 0; k < lanes; ++k)
            reverbs[k]->positions = positions[k];

        for (size_t j = 0; j < 4; ++j)
        {
            scatter (feedback[j], [j] (DiffusionReverb& x) -> double& { return x.feedback[j]; });
            scatter (feedbackSmooth[j], [j] (DiffusionReverb& x) -> double& { return x.feedbackSmooth[j]; });
        }

        scatter (drift, [] (DiffusionReverb& x) -> double& { return x.drift; });
    }

    template <class Get>
    Value gather (Get&& get) const noexcept
    {
        std::array<double, lanes> x {};

        for (size_t k = 0; k < lanes; ++k)
            x[k] = get (*reverbs[k]);

        return Lane::join (x);
    }

    template <class Get>
    void scatter (Value value, Get&& get) const noexcept
    {
        const auto x = Lane::split (value);

        for (size_t k = 0; k < lanes; ++k)
            get (*reverbs[k]) = x[k];
    }

    /** One step of the network. While stepsChecked is off, the steps go
        straight while they can. */
    forcedinline Value step (Value input, Value regen, Value keep, Value smooth, Value driftGain) noexcept
    {
        // A straight step addresses every line as its start plus one shared counter. When the
        // stretch is used up, the positions are brought up to date, one step is taken with wrap
        // checks, and a new stretch is measured from there.
        if (straightLeft > 0)
        {
            --straightLeft;
            const auto out = stepWith (
                [this] (int line, Value value)
                {
                    std::array<double*, lanes> at {};

                    for (size_t k = 0; k < lanes; ++k)
                        at[k] = straightFrom[k][(size_t) line] + taken;

                    return Lane::exchange (at, value);
                },
                input, regen, keep, smooth, driftGain);
            ++taken;
            return out;
        }

        endStraight();
        const auto out = stepWith ([this] (int line, Value value) { return writeAndRead (line, value); }, input,
                                   regen, keep, smooth, driftGain);
        beginStraight();
        return out;
    }

    /** Writes at each lane's position, advances it and returns the oldest value. */
    forcedinline Value writeAndRead (int line, Value value) noexcept
    {
        // A line uses the slots 0 .. length, so what is read was written length steps ago: with
        // length 3, a value written in slot 0 comes back once slot 3 has been written and the
        // position wraps. If the length has shrunk below the position, the next advance wraps to
        // 0.
        const auto in = Lane::split (value);
        std::array<double, lanes> out {};

        for (size_t k = 0; k < lanes; ++k)
        {
            auto* lineMemory = memory[k][(size_t) line];
            auto& position = positions[k][(size_t) line];
            lineMemory[position] = in[k];

            if (++position > lengths[k][(size_t) line] || position < 0)
                position = 0;

            out[k] = lineMemory[position];
        }

        return Lane::join (out);
    }

    // The network itself, with the access to the lines passed in so that straight and checked
    // steps share the same arithmetic. Each bank of four feeds the next through a mix that gives
    // every line its own input minus the other three, and the last bank's mix becomes the feedback
    // for the next step.
    template <class WriteAndRead>
    forcedinline Value stepWith (WriteAndRead&& writeAndReadLine, Value input, Value regen, Value keep, Value smooth,
                                 Value driftGain) noexcept
    {
        for (size_t k = 0; k < 4; ++k)
        {
            // A one-pole smoothing of each feedback path: keep and smooth add up to 1, so a steady
            // value passes unchanged while fast changes are softened.
            const auto v = keep * feedback[k] + smooth * feedbackSmooth[k];
            feedback[k] = v;
            feedbackSmooth[k] = v;
        }

        drift = drift * 0.99 - driftGain * feedback[0];

        const auto oI = writeAndReadLine (I, (drift + feedback[0]) * regen + input);
        const auto oJ = writeAndReadLine (J, regen * feedback[1] + input);
        const auto oK = writeAndReadLine (K, regen * feedback[2] + input);
        const auto oL = writeAndReadLine (L, regen * feedback[3] + input);

        // This mix doubles the overall level: 1, 0, 0, 0 becomes 1, -1, -1, -1, four times the
        // energy. Three such mixes make a gain of 8 around the loop, which is why regen is so
        // small and the output is scaled by 0.125.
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

    /** How many steps every line of every lane can take before its position
        wraps (or none, for a position outside its line), from where each
        stands. */
    void beginStraight() noexcept
    {
        taken = 0;
        straightLeft = stepsChecked ? 0 : std::numeric_limits<int>::max();

        for (size_t k = 0; k < lanes; ++k)
        {
            for (size_t line = 0; line < (size_t) numLines; ++line)
            {
                const auto position = positions[k][line];
                // A line at position p can take length - p straight steps, as each one reads the
                // slot after the one it writes: position 1 and length 10 allow 9, the last reading
                // slot 10. The smallest count over all lines and lanes holds for all of them.
                straightLeft = position < 0 ? 0 : std::min (straightLeft, std::max (0, lengths[k][line] - position));
                straightFrom[k][line] = memory[k][line] + position;
            }
        }
    }

    void endStraight() noexcept
    {
        for (auto& lanePositions : positions)
            for (auto& position : lanePositions)
                position += taken;

        taken = 0;
    }

    const std::array<DiffusionReverb*, lanes> reverbs;
    // Initialised from reverbs, so it must stay declared after it. One flag serves both lanes, as
    // processPair only pairs reverbs whose flags match.
    const bool stepsChecked = reverbs[0]->stepsChecked;
    std::array<std::array<double*, numLines>, lanes> memory {};
    std::array<std::array<double*, numLines>, lanes> straightFrom {};
    std::array<std::array<int, numLines>, lanes> positions {};
    std::array<std::array<int, numLines>, lanes> lengths {};
    std::array<Value, 4> feedback {}, feedbackSmooth {};
    Value drift {};
    int taken = 0;
    int straightLeft = 0;
};

// processLanes looks for ++at == stepEvery. A cycle beyond the interval would miss that and index
// past the stored steps: with an interval of 2 and a cycle of 3, the count goes on to 4 and never
// meets 2.
int DiffusionReverb::clampCycle() noexcept
{
    const auto stepEvery = getStepInterval();

    if (cycle > stepEvery - 1)
        cycle = stepEvery - 1;

    return stepEvery;
}

void DiffusionReverb::process (juce::AudioBuffer<float>& buffer, int channel, int start, int length) noexcept
{
    processLanes<1> ({ this }, { buffer.getWritePointer (channel, start) }, length);
}

void DiffusionReverb::processPair (DiffusionReverb& left, DiffusionReverb& right, juce::AudioBuffer<float>& buffer,
                                   int start, int length) noexcept
{
    // Side by side, both networks must step on the same samples.
    if (! YEV_REVERB_PAIRS || left.clampCycle() != right.clampCycle() || left.cycle != right.cycle
        || left.stepsChecked != right.stepsChecked)
    {
        left.process (buffer, 0, start, length);
        right.process (buffer, 1, start, length);
        return;
    }

#if YEV_REVERB_PAIRS
    processLanes<2> ({ &left, &right }, { buffer.getWritePointer (0, start), buffer.getWritePointer (1, start) },
                     length);
#endif
}

// Works out the settings of each lane once, copies the moving state into locals, runs the samples
// and stores the state back. Size, tone, diffusion and mix therefore hold still for the length of
// one call.
template <int numLanes>
void DiffusionReverb::processLanes (const std::array<DiffusionReverb*, (size_t) numLanes>& reverbs,
                                    const std::array<float*, (size_t) numLanes>& data, int length) noexcept
{
    using Lane = Lanes<numLanes>;
    using Value = typename Lane::Value;
    constexpr auto lanes = (size_t) numLanes;

    // A pair comes from processPair, which has clamped both cycles and found
    // them equal.
    const auto stepEvery = reverbs[0]->clampCycle();

    // Marks the lines as written to, so the next reset knows it has to clear them.
    for (auto* reverb : reverbs)
        reverb->memoryHeld = true;

    std::array<double, lanes> regen {}, lowpass {}, keepLowpass {}, keep {}, smooth {}, driftGain {}, wet {}, dry {};

    for (size_t k = 0; k < lanes; ++k)
    {
        auto& r = *reverbs[k];
        const auto overall = r.sampleRate * 2.2675737e-05f;
        const auto scale = r.size * 1.77f + 0.1f;

        // One slot is held back because a line of a given length uses length + 1 slots; the limit
        // keeps the last index inside the line's capacity.
        for (size_t line = 0; line < (size_t) numLines; ++line)
            r.lengths[line] = std::min ((int) (scale * (float) primes[line]), capacities[line] - 1);

        // With the network's gain of 8 this gives a loop gain of 0.5 without regeneration and, at
        // the 0.8 that full diffusion sets, 0.0875 * 8 = 0.7, before smoothing and drift.
        regen[k] = (double) r.regenAmount * 0.03125 + 0.0625;
        const auto toneSquared = (double) r.tone * (double) r.tone;
        // The share of the new sample in the input and output filters: it falls as tone rises, and
        // also with the sample rate. Tone 0.5 at 48 kHz gives 0.75 / 1.043 = 0.72.
        lowpass[k] = (1.0 - toneSquared) / std::sqrt ((double) overall);
        keepLowpass[k] = 1.0 - lowpass[k];
        smooth[k] = toneSquared * 0.6180339887498949;
        keep[k] = 1.0 - smooth[k];
        driftGain[k] = (0.3 - (double) r.regenAmount * 0.22) * (double) r.tone * 0.1;
        wet[k] = (double) juce::jlimit (0.0f, 1.0f, r.mix);
        dry[k] = (double) juce::jlimit (0.0f, 1.0f, 1.0f - r.mix);
    }

    const auto regenValue = Lane::join (regen);
    const auto lowpassValue = Lane::join (lowpass);
    const auto keepLowpassValue = Lane::join (keepLowpass);
    const auto keepValue = Lane::join (keep);
    const auto smoothValue = Lane::join (smooth);
    const auto driftGainValue = Lane::join (driftGain);
    const auto wetValue = Lane::join (wet);
    const auto dryValue = Lane::join (dry);

    // The rest of the moving state in locals too, for the same reason.
    Network<numLanes> network (reverbs);
    const auto gather = [&network] (auto&& get) { return network.gather (get); };
    auto inputState = gather ([] (const DiffusionReverb& r) { return r.inputFilter; });
    auto outputState = gather ([] (const DiffusionReverb& r) { return r.outputFilter; });
    std::array<Value, 5> stepValues {};

    for (size_t j = 0; j < stepValues.size(); ++j)
        stepValues[j] = gather ([j] (const DiffusionReverb& r) { return r.steps[j]; });

    std::array<std::uint32_t, lanes> dither {};

    for (size_t k = 0; k < lanes; ++k)
        dither[k] = reverbs[k]->ditherState;

    auto at = reverbs[0]->cycle;

    for (int i = 0; i < length; ++i)
    {
        std::array<double, lanes> input {};

        for (size_t k = 0; k < lanes; ++k)
        {
            input[k] = (double) data[k][i];

            // Silence would drive the network into denormal numbers.
            if (std::abs (input[k]) < 1.18e-23)
                input[k] = (double) dither[k] * 1.18e-17;
        }

        const auto x = Lane::join (input);
        inputState = Lane::zeroBelow (inputState, 1.18e-37);
        inputState = inputState * keepLowpassValue + x * lowpassValue;

        Value y {};

        // The network takes the filtered input of this sample only; the samples between steps get
        // values interpolated from stepValues.
        if (++at == stepEvery)
        {
            const auto s = network.step (inputState, regenValue, keepValue, smoothValue, driftGainValue);

            switch (stepEvery)
            {
                // Slot 0 takes the previous step's result before slot 4 is overwritten, and the
                // slots between lie on the line from one to the other. With 0 before and 4 now,
                // the samples get 0, 1, 2, 3 and the next step begins at 4, so the wet signal runs
                // one step behind. Intervals 3 and 2 work the same way; at 1 the new value goes
                // out at once.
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

        outputState = Lane::zeroBelow (outputState, 1.18e-37);
        outputState = outputState * keepLowpassValue + y * lowpassValue;

        const auto mixed = Lane::split (wetValue * outputState + dryValue * x);

        for (size_t k = 0; k < lanes; ++k)
        {
            auto out = (float) mixed[k];

            // A float's exponent lies within -148 .. 128, so 2^(exponent + 62)
            // is a normal double.
            const auto exponent = frexpExponent (out);
            // Each lane advances its own noise state once per sample, and the next silent input
            // uses it too. A state of zero would stay zero for good.
            auto& d = dither[k];
            d ^= d << 13;
            d ^= d >> 17;
            d ^= d << 5;
            // Centres the noise on zero and scales it to the sample's own exponent, to about 0.91
            // of a float step at most: for 1.0 the exponent is 1 and the noise reaches 1.09e-7,
            // where neighbouring floats lie 1.19e-7 apart.
            out = (float) ((double) out + ((double) d - 2147483647.0) * 5.5e-36 * powerOfTwo (exponent + 62));

            data[k][i] = out;
        }
    }

    for (size_t k = 0; k < lanes; ++k)
    {
        auto& r = *reverbs[k];
        r.ditherState = dither[k];
        r.cycle = at;
    }

    // The network is still alive here and only lends its scatter; its own positions, feedback and
    // drift go back when it is destroyed on return.
    const auto store = [&network] (Value value, auto&& get) { network.scatter (value, get); };
    store (inputState, [] (DiffusionReverb& r) -> double& { return r.inputFilter; });
    store (outputState, [] (DiffusionReverb& r) -> double& { return r.outputFilter; });

    for (size_t j = 0; j < stepValues.size(); ++j)
        store (stepValues[j], [j] (DiffusionReverb& r) -> double& { return r.steps[j]; });
}
} // namespace plugin::dsp
