#include "WavetableFFT.h"

const juce::dsp::FFT& getSharedWavetableFFT()
{
    static const juce::dsp::FFT fft (11);
    return fft;
}

float* resetWaveTable (float* block)
{
    std::fill (block, block + 8192, 0.0f);
    getSharedWavetableFFT().performRealOnlyForwardTransform (block);
    return block;
}
