#pragma once

#include <juce_dsp/juce_dsp.h>

/** The one 2048-point transform every wavetable shares (order 11). Built on
    first use, thread-safely; performing it is const and needs no lock. */
const juce::dsp::FFT& getSharedWavetableFFT();

/** Zeroes a frame block of 8192 floats and runs the shared real-only forward
    transform over its first 4096, leaving an all-zero spectrum. Returns block. */
float* resetWaveTable (float* block);
