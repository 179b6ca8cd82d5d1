#pragma once

/*  The factory library's sound design, written down as data.

    Every patch starts from the engine's defaults (the state of "Init") and
    changes only what its sound needs. Values are the parameters' own units
    (semitones, linear gains, normalised times and positions, choice indices),
    exactly what the host would show before text conversion; the generator
    converts them to normalised values through each parameter's range, so a
    range change in the layout cannot silently move a factory sound. */

#include <string>
#include <vector>

namespace factory
{
struct Setting
{
    const char* parameterID;
    float value;
};

struct ModAmount
{
    const char* parameterID;
    int slot;      // 0 mod wheel … 16 filter pad Y, as in the modulation matrix
    float amount;  // -1 … 1
};

/** The response of key tracking (slot 1) as a key scaling: nothing up to
    `fromNote`, then straight up to full at `fullNote` and above. A mapping
    of key tracking then acts only on the top keys, by its whole amount from
    `fullNote` on. Both 0: the engine's own straight response around note 60. */
struct KeyScaling
{
    int fromNote = 0;
    int fullNote = 0;
};

struct PatchDesign
{
    std::string name;
    std::string collection;
    std::string category;
    std::string author;
    std::string notes;
    std::vector<std::string> types;
    std::vector<std::string> timbres;
    int alpha = 0;                 // place in the factory order; 0 = none
    std::vector<Setting> settings;
    std::vector<ModAmount> modulation;
    bool generativePattern = false; // carries a generative pattern drawn from its name
    KeyScaling keyScaling = {};
};

const std::vector<PatchDesign>& patchDesigns();
} // namespace factory
