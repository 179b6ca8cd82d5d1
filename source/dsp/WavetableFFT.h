#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>

/** The order of the wavetables' transform: 2048 points. */
constexpr int wavetableFFTOrder = 11;

/** The one 2048-point transform every wavetable shares (order 11). Built on
    first use, thread-safely. Performing it is const, but the framework's
    own implementation serialises concurrent callers under a spin lock:
    threads that transform side by side make their own. */
const juce::dsp::FFT& getSharedWavetableFFT();

/** Zeroes a frame block of 8192 floats and runs the shared real-only forward
    transform over its first 4096, leaving an all-zero spectrum. Returns block. */
float* resetWaveTable (float* block);

/*  The inverse transform a table build runs 5,632 times: the 1025 complex
    bins of the shared transform's real-only layout back to 2048 samples,
    scaled by 1/2048 exactly as the shared transform's inverse is, so a frame
    comes back from its unchanged bins.

    It runs on KISS FFT, several times faster than the framework's own
    transform without a vendor library; a build runs the frames of a level
    side by side in vector lanes (performFrames, TableTransformLanes.h),
    which gives the very same samples several times faster again. Each
    instance owns its working memory: one per building thread, not shared.
*/
class WavetableInverseFFT
{
public:
    static constexpr int size = 2048;
    static constexpr int numBins = size / 2 + 1;

    WavetableInverseFFT();
    ~WavetableInverseFFT();

    /** Transforms bins 0 .. numKeptBins - 1 of spectrum (real and imaginary
        parts interleaved, as the shared transform lays them out) with every
        bin above them taken as 0, into size samples. The imaginary parts of
        bins 0 and 1024 are ignored, as the shared transform ignores them. */
    void perform (const float* spectrum, int numKeptBins, float* samples) noexcept;

    /** perform for numFrames frames at once: frame f's spectrum at
        spectra + f * stride, its samples at samples + f * size. The same
        samples to the bit. */
    void performFrames (const float* spectra, size_t stride, int numFrames, int numKeptBins, float* samples) noexcept;

private:
    struct State;
    std::unique_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE (WavetableInverseFFT)
};
