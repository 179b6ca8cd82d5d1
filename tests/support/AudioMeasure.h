#pragma once

#include <complex>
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

/** Frequency of the strongest component: the strongest bin of a
    Hann-windowed FFT (over the largest power of two that fits), then the
    peak of the Blackman-Harris-windowed spectrum over all n samples, found
    to a millionth of a bin. On a steady tone of ten cycles or more this is
    within 0.01 cent, harmonics and all. */
double frequencyByFFT (const float* samples, int n, double sampleRate);

/** The interval from `reference` to `hz` in cents. */
double centsBetween (double hz, double reference);

/** Spectral centroid in Hz: the power-weighted mean frequency of a
    Hann-windowed FFT (n cut down to a power of two), DC left out. */
double spectralCentroid (const float* samples, int n, double sampleRate);

/** Amplitude of the component at hz, from a Hann-windowed single-bin DFT. */
double toneAmplitude (const float* samples, int n, double hz, double sampleRate);

/** The same single-bin DFT as a complex number (phase relative to the first
    sample): the ratio of an output's to its input's over the same samples
    is the system's complex response at hz. */
std::complex<double> tonePhasor (const float* samples, int n, double hz, double sampleRate);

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

/** The largest sample-to-sample step of samples[from .. to) against the
    signal's own local slope: each step |x[i] - x[i-1]| divided by the
    largest step within `window` samples either side of it (its two
    neighbours either side left out, so that a one-sample spike does not
    excuse itself). A click reads well above 1; a smooth change, however
    fast its level moves, about 1 or below. Steps of exactly 0 count 0. */
double largestStepOverLocalSlope (const float* samples, int n, int from, int to, int window);

bool allFinite (const float* samples, int n);
bool isSilent (const float* samples, int n, float threshold = 1.0e-6f);
} // namespace yev::test
