#pragma once

#include <array>
#include <cmath>

/*  One two-pole section of Filter B: a zero-delay state-variable filter whose
    output morphs continuously from low-pass through high-pass and band-pass
    back to low-pass. Filter B is one section, or two in series for four
    poles.

    The cutoff can follow the voice's Mod Osc at audio rate, so under
    modulation the coefficients change every sample. They are worked out for
    a run of samples at once (Coefficients), in vector lanes over the
    samples, and shared by both sections, which follow the same controls.
    A modulated run takes its tangent from the vector library (within a few
    units in the last place of the C library's, far below anything
    audible); an unmodulated one keeps the C library's, taken once while
    the control stays put. Each sample runs two filter steps (the midpoint
    with the previous input, then the input itself): the coefficient is
    prewarped for twice the sample rate, which keeps the top of the cutoff
    range (22 kHz) stable at 44.1 kHz.

    The Filter B of a group of voices runs together, one voice per vector
    lane (processLanes); one voice runs as a group of one, so a voice
    sounds the same to the bit whichever group it is in.

    Audio thread only after prepare.
*/
class FilterBSection
{
public:
    /** The longest run whose coefficients are held at once. */
    static constexpr int maxRun = 32;

    /** The coefficients of a run of samples, per sample. */
    struct Coefficients
    {
        std::array<double, maxRun> g {}, k {}, h {};
    };

    void prepare (float newSampleRate) noexcept;

    void setFrequency (float v) noexcept { frequency = v; }
    void setResonance (float v) noexcept { resonance = v; }
    void setMode (float v) noexcept { mode = v; }
    void setFmAmount (float v) noexcept { fmAmount = v; }

    /** The voice's Mod Osc tap, indexed by the voice-buffer sample index;
        without one the cutoff is not modulated. */
    void setModSource (const float* source) noexcept { modSource = source; }

    /** The coefficients for the samples start .. start + n (n ≤ maxRun) of
        the voice buffer, from this section's controls. */
    void computeCoefficients (Coefficients& c, int start, int n) noexcept;

    /** Filters channel[start .. start + n) (n ≤ maxRun) in place with
        coefficients computed for the same samples (by either section). */
    void process (float* channel, int start, int n, const Coefficients& c) noexcept;

    /** Four poles: first then second over channel[start .. start + n) (n ≤
        maxRun), sample by sample in step so that the two sections' chains
        of dependent operations overlap. */
    static void processInSeries (FilterBSection& first, FilterBSection& second,
                                 float* channel, int start, int n, const Coefficients& c) noexcept;

    /** One lane of a group: a voice's first section, its second (nullptr
        for two poles), the channel it filters and the coefficients of the
        run, or an idle lane (channel nullptr), left alone. */
    struct Lane
    {
        FilterBSection* first = nullptr;
        FilterBSection* second = nullptr;
        float* channel = nullptr;
        const Coefficients* coefficients = nullptr;
    };

    /** Filters channel[start .. start + n) (n ≤ maxRun) of every busy lane
        of a group of numLanes (1, 4 or 8, at most lanes::maxLaneCount()) at
        once with its coefficients; each lane's result is the one its
        sections would give alone. */
    static void processLanes (const Lane* lanes, int numLanes, int start, int n) noexcept;

    /** Filters channel[start .. start + n) in place, any length. */
    void process (float* channel, int start, int n) noexcept;

    /** The cutoff for f = frequency² (+ modulation), clamped to 0..1: 40 Hz
        to 22 kHz, so quartic in the frequency control. */
    static double cutoffHz (double f) noexcept { return f * f * 21960.0 + 40.0; }

    double getState1() const noexcept { return s1; }
    double getState2() const noexcept { return s2; }

private:
    double s1 = 0.0;
    double s2 = 0.0;
    float previousInput = 0.0f;
    float frequency = 0.0f;
    float resonance = 0.0f;
    float mode = 0.0f;
    int sampleRate = 44100;
    float fmAmount = 0.0f;
    const float* modSource = nullptr;

    // Coefficients of the last unmodulated control value.
    float cachedF = -1.0f;
    float cachedResonance = -1.0f;
    double g = 0.0, k = 0.0, h = 1.0;
};
