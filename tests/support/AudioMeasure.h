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

/** Amplitude of the component at hz, from a Hann-windowed single-bin DFT. */
double toneAmplitude (const float* samples, int n, double hz, double sampleRate);

/** The ITU-R BS.1770 K-weighting (high shelf, then the revised low-frequency
    high-pass) of one channel, its filters designed for the given rate. */
std::vector<float> kWeighted (const float* samples, int n, double sampleRate);

/** Loudness of the loudest 400 ms (windows every 100 ms) of all channels,
    K-weighted and summed as BS.1770 sums them: -0.691 + 10 log10 of the sum
    of the channels' mean squares. A buffer shorter than one window is one
    window; silence gives -inf. */
double loudestMomentaryLoudness (const juce::AudioBuffer<float>& buffer, double sampleRate);

/** Magnitude spectrum (Blackman-Harris window, normalised so that a full
    scale sine reads 1 at its bin) of the first power-of-two samples of n. */
std::vector<float> magnitudeSpectrum (const float* samples, int n);

bool allFinite (const float* samples, int n);
bool isSilent (const float* samples, int n, float threshold = 1.0e-6f);
} // namespace yev::test
