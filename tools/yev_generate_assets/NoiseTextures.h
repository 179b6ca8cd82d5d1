#pragma once

#include <vector>

/*  The nine noise samples of the noise oscillator, in the order of "Noise Osc
    Type": WHITE, PINK, BLUE, SEA, WIND, WATER, TAPE, VINYL, BIT. Each is a
    seamless loop of noiseLength samples at 48 kHz, drawn from its own seeded
    stream, so changing one texture leaves the others' bytes alone. */
namespace assets
{
/** The texture of noise type 0 to 8, its mean removed and its level set to a
    common loudness with peaks between 0.6 and 0.95. */
std::vector<float> noiseTexture (int type);
} // namespace assets
