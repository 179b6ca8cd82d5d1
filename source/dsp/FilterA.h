#pragma once

#include <array>
#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

/*  Filter A: five bands in series on channel 0 of the voice buffer. Each band
    is a bell that boosts or cuts around its cutoff; band 1 can instead be a
    high-pass and band 5 a low-pass.

    A band's filter is the framework's topology-preserving state-variable
    filter (the same coefficients and steps, in single precision), kept here
    so that the Filter A bands of a group of voices run together, one voice
    per vector lane (FilterA::processLanes); one voice runs as a group of
    one. It runs in every mode, also when the band is flat or Filter A is
    off, so that its state follows the signal and switching in does not
    start from a stale state.

    Audio thread only after prepare; nothing allocates.
*/
class FilterABand
{
public:
    enum Mode
    {
        flat = 0,
        boost = 1,
        cut = 2,
        lowpassMode = 3,
        highpassMode = 4
    };

    /** The filter output a band uses: as the framework's filter types. */
    enum FilterType
    {
        lowpassType = 0,
        bandpassType = 1,
        highpassType = 2
    };

    static constexpr float minQ = 0.1f;
    static constexpr float maxQ = 18.0f;

    /** A band's small-signal response, as the analog prototype its filter
        is the prewarped bilinear image of (s normalised to the cutoff):
        H(s) = direct + (low + band·s) / (s² + damping·s + 1).
        The state-variable band-pass is s / (s² + s/q + 1), q at the cutoff,
        so a boost or cut that adds (gain − 1)/q times it reaches exactly the
        gain there; the low- and high-pass outputs are the other two rows.
        The boost's saturation is left out. The Filter A graph draws from
        this, so the picture and the sound share one description. */
    struct Response
    {
        float direct, damping, band, low;
    };

    /** The mode a band takes: the switches first, then the gain (flat when
        it is 1 within single-precision tolerance). */
    static Mode modeFor (float gain, bool isHighpass, bool isLowpass) noexcept;

    /** The response of a mode at a Q (clamped as setQ does) and a gain. */
    static Response responseFor (int mode, float q, float gain) noexcept;

    FilterABand();

    void prepare (float newSampleRate, int newBlockSize);

    /** Normalised 0..1 on the 20 Hz to 20 kHz logarithmic scale, rounded to
        whole hertz. Recomputes the coefficients. */
    void setCutoff (float normalised);
    void setQ (float newQ);
    void setGain (float newGain);
    void setHighpass (bool shouldBeHighpass);
    void setLowpass (bool shouldBeLowpass);

    int getMode() const noexcept { return mode; }
    float getQ() const noexcept { return q; }
    float getCutoffHz() const noexcept { return cutoffHz; }

    /** 20 × 1000^v, capped at 20 kHz and rounded to whole hertz. */
    static float cutoffHzFromNormalised (float normalised) noexcept;

private:
    friend class FilterA;

    void updateMode();
    void updateCoefficients() noexcept;

    // The state-variable filter: cutoff, resonance, rate and type as set,
    // the coefficients g, R2 = 1 / resonance and h, and the two states.
    float cutoffHz = 1000.0f;
    float resonance = (float) (1.0 / std::sqrt (2.0));
    double filterRate = 44100.0;
    int filterType = bandpassType;
    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;

    float sampleRate = -1.0f;
    int blockSize = 0;
    float q = minQ;
    float gain = 1.0f;
    bool highpass = false;
    bool lowpass = false;
    int mode = flat;
    bool modeSet = false;
};

//==============================================================================
class FilterA
{
public:
    static constexpr int numBands = 5;

    void prepare (float newSampleRate, int blockSize);

    /** On: the bands filter the chunk in series. Off: every band follows the
        unfiltered input and the chunk passes unchanged. */
    void process (juce::AudioBuffer<float>& buffer, int start, int n, bool isOn) noexcept;

    /** One lane of a group: a voice's Filter A with the buffer it filters
        and whether it is on, or an idle lane (filter nullptr), left alone. */
    struct Lane
    {
        FilterA* filter = nullptr;
        juce::AudioBuffer<float>* buffer = nullptr;
        bool isOn = false;
    };

    /** Runs n ≤ 32 samples from start in every busy lane of a group of
        numLanes (1, 4 or 8, at most lanes::maxLaneCount()) at once; each
        lane's result is the one its filter's process would give. */
    static void processLanes (const Lane* lanes, int numLanes, int start, int n) noexcept;

    FilterABand& getBand (int index) noexcept { return bands[(size_t) index]; }

private:
    std::array<FilterABand, numBands> bands;
    float sampleRate = -1.0f;
};
