#pragma once

#include <array>
#include <cstdint>

/*  What the engine's sample memory expects to find in the sample archive, in
    one place for the generator and its verifier.

    The engine lists every archive entry whose path contains a bank's folder
    word ("OSCA", "OSCB", "MOD", "Noise Samples") and ends in ".wav", sorts the
    matches by path and plays them by position: the Waveform parameters reach
    positions 0 to 6 and the noise types 0 to 8. So the file names carry a
    number that fixes their order, and no name may contain another bank's
    folder word. A wavetable's display name is the text after the first blank
    of its file name. */
namespace assets
{
constexpr uint64_t masterSeed = 0x5945562d41535345ull;

constexpr int frameLength = 2048;
constexpr int framesPerTable = 256;
constexpr int samplesPerTable = frameLength * framesPerTable;

/** The file sample rate of every asset; the engine plays noise at one file
    sample per output sample and ignores the rate of wavetables. */
constexpr double assetSampleRate = 48000.0;

constexpr int wavetablesPerBank = 7;

struct BankLayout
{
    const char* folder;
    /** Every frame's peak, and the most a frame may reach. The generator
        stage doubles the modulation oscillator's sample and clamps it to
        [-1, 1] before it moves position, pitch and level, so a Mod frame
        peaking at 0.5 sweeps the whole modulation range without flattening
        its tops. */
    float framePeak;
    float peakCeiling;
};

constexpr std::array<BankLayout, 3> banks { { { "OSCA", 0.98f, 1.0f },
                                              { "OSCB", 0.98f, 1.0f },
                                              { "MOD", 0.5f, 0.5f } } };

constexpr const char* noiseFolder = "Noise Samples";

/** The noise types in the order of "Noise Osc Type"; the leading digit of the
    file name keeps that order when the engine sorts the folder. */
constexpr std::array<const char*, 9> noiseFileNames {
    "1 WHITE.wav", "2 PINK.wav", "3 BLUE.wav", "4 SEA.wav", "5 WIND.wav",
    "6 WATER.wav", "7 TAPE.wav", "8 VINYL.wav", "9 BIT.wav"
};

/** The longest grain any noise type plays is 20 s ("SEA"); every sample is
    half again as long, so no grain ever hears the same stretch twice. */
constexpr int noiseLength = 30 * 48000;
constexpr double longestGrainSeconds = 20.0;
} // namespace assets
