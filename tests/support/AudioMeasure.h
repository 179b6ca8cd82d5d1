#pragma once

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

/** Small measurements of rendered audio, shared by every render test and the
    benchmarks. */
namespace yev::test
{
float peak (const float* samples, int n);
float rms (const float* samples, int n);

/** Frequency from positive-going zero crossings, interpolated between samples. */
double frequencyByZeroCrossings (const float* samples, int n, double sampleRate);

/** Frequency of the strongest bin of a Hann-windowed FFT, refined by
    parabolic interpolation. n is cut down to a power of two. */
double frequencyByFFT (const float* samples, int n, double sampleRate);

/** Spectral centroid in Hz: the magnitude-weighted mean frequency of a
    Hann-windowed FFT (n cut down to a power of two), DC left out. */
double spectralCentroid (const float* samples, int n, double sampleRate);

/** Amplitude of the component at hz, from a Hann-windowed single-bin DFT. */
double toneAmplitude (const float* samples, int n, double hz, double sampleRate);

bool allFinite (const float* samples, int n);
bool isSilent (const float* samples, int n, float threshold = 1.0e-6f);
} // namespace yev::test
