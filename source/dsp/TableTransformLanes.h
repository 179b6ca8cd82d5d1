#pragma once

#include <cstddef>

/*  The table build's inverse transform in vector lanes, compiled for every
    x86-64 vector target and picked at run time like the voice kernels
    (LaneKernels.h).

    A table is 5,632 inverse transforms of 2048 points, and KISS FFT runs
    each one alone. Here the frames of one level go side by side, one frame
    per lane (4 to 16 frames per pass): each lane runs exactly the float
    operations the system's KISS FFT library runs for that frame's
    real-input inverse (the split of the 1025 bins into a 1024-point complex
    transform, then five radix-4 passes), with the same twiddles and without
    fused multiply-add. The library was compiled with its sums regrouped
    (the compiler was allowed to reassociate), so each sum here is grouped
    as the library's machine code groups it, not as its source reads. Every
    sample is therefore the same to the bit as WavetableInverseFFT::perform
    gives, whatever the vector width; a test holds the two together, and a
    different build of the library would show there first.

    Any thread but the audio thread; no allocation. */

namespace plugin::dsp::tableLanes
{
inline constexpr int tableSize = 2048;
inline constexpr int numBins = tableSize / 2 + 1;

/** The floats of working memory one call needs (for the widest vectors):
    the lanes' transform and their kept bins. */
inline constexpr std::size_t workFloats = (std::size_t) 16 * (tableSize + 2 * numBins);

/** Frame f (0 .. numFrames - 1): bins 0 .. numKeptBins - 1 of the spectrum at
    spectra + f * spectrumStride (the shared transform's real-only layout,
    every bin above them taken as 0) back to the 2048 samples at
    samples + f * tableSize, scaled by 1/2048 as WavetableInverseFFT does.
    work holds workFloats floats, aligned to 64 bytes. */
void inverse (const float* spectra, std::size_t spectrumStride, int numFrames, int numKeptBins, float* samples,
              float* work) noexcept;
} // namespace plugin::dsp::tableLanes
