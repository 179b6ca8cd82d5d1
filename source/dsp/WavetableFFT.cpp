/*
 * Turns wavetable spectra back into samples and holds the shared transform that produces them. A
 * single inverse copies the kept bins into its instance's scratch, clears the rest, runs KISS FFT
 * and scales the result. The batch path passes the work to the vector lanes with scratch from the
 * same state, so calls on one instance must not overlap.
 */
#include "WavetableFFT.h"

#include "TableTransformLanes.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

const juce::dsp::FFT& getSharedWavetableFFT()
{
    static const juce::dsp::FFT fft (wavetableFFTOrder);
    return fft;
}

float* resetWaveTable (float* block)
{
    std::fill (block, block + 8192, 0.0f);
    getSharedWavetableFFT().performRealOnlyForwardTransform (block);
    return block;
}

//==============================================================================
struct WavetableInverseFFT::State
{
    // The 1 selects the inverse direction; the null arguments make KISS FFT allocate the
    // configuration itself, so the destructor frees it.
    State() : config (kiss_fftr_alloc (size, 1, nullptr, nullptr)) {}
    ~State() { kiss_fftr_free (config); }

    kiss_fftr_cfg config;
    std::array<kiss_fft_cpx, numBins> bins {};
    alignas (64) std::array<float, plugin::dsp::tableLanes::workFloats> lanes {};
};

WavetableInverseFFT::WavetableInverseFFT() : state (std::make_unique<State>())
{
    // Only a failed allocation leaves no configuration.
    if (state->config == nullptr)
        throw std::bad_alloc();
}

// Defaulted here because unique_ptr needs the complete State to delete it.
WavetableInverseFFT::~WavetableInverseFFT() = default;

void WavetableInverseFFT::perform (const float* spectrum, int numKeptBins, float* samples) noexcept
{
    static_assert (sizeof (kiss_fft_cpx) == 2 * sizeof (float));
    // Keeps the copy inside bins: 3000 becomes 1025, -1 becomes 0.
    const auto kept = (size_t) juce::jlimit (0, numBins, numKeptBins);
    std::memcpy (state->bins.data(), spectrum, kept * sizeof (kiss_fft_cpx));
    std::fill (state->bins.begin() + (std::ptrdiff_t) kept, state->bins.end(), kiss_fft_cpx { 0.0f, 0.0f });

    // A real signal has no imaginary part at 0 Hz or at half the rate.
    state->bins.front().i = 0.0f;
    state->bins.back().i = 0.0f;

    kiss_fftri (state->config, state->bins.data(), samples);

    // KISS FFT's inverse is unscaled: a constant 1 has 2048 in bin 0 and would come back as 2048.
    constexpr float scale = 1.0f / (float) size;
    juce::FloatVectorOperations::multiply (samples, scale, size);
}

void WavetableInverseFFT::performFrames (const float* spectra, size_t stride, int numFrames, int numKeptBins, float* samples) noexcept
{
    plugin::dsp::tableLanes::inverse (spectra, stride, numFrames, numKeptBins, samples, state->lanes.data());
}
