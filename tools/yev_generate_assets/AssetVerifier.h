#pragma once

#include <juce_core/juce_core.h>

/*  Re-reads a generated asset folder the way the engine will (JUCE's WAV
    reader, files ordered by name) and checks what the engine and the player
    rely on: the file names that fix waveform indices, noise types and display
    names; 256 frames of 2048 samples per wavetable, finite, centred, peaking
    where the oscillator expects, without content at the frame's Nyquist
    frequency and without jumps between neighbouring frames; nine noise loops
    longer than any grain, with seamless loop points, and each with the
    character its name promises (white flat, pink falling 3 dB per octave,
    blue rising 3 dB, sea and wind swelling, water bubbling, tape bright and
    steady, vinyl crackling, bit stepped into few levels). */
namespace assets
{
/** Reports every failed check on stderr; true when there were none. */
bool verifyAssets (const juce::File& folder);
} // namespace assets
