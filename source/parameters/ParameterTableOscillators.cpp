#include "parameters/ParameterIDs.h"
#include "parameters/ParameterTableSections.h"

// Oscillators A and B, the noise and modulation oscillators and the mixer:
// read per voice by the generator stage ("Vca Mode" by the synthesiser).
namespace ParameterTable::Sections
{
namespace
{
namespace ids = ParameterIDs;

/** Osc A and Osc B differ only in their prefix. Frequency is a float in whole
    semitones so that it can be modulated per voice; Waveform and Sync are
    integers and cannot. */
std::vector<Row> oscillatorRows (const juce::String& prefix)
{
    using namespace ids::Osc;

    return {
        floatRow (prefix + frequency, stepped (-48.0f, 48.0f, 1.0f),   0.0f, TextKind::semitones),
        floatRow (prefix + fineTune,  stepped (-600.0f, 600.0f, 1.0f), 0.0f, TextKind::cents),
        intRow   (prefix + waveform,  0, 6, 0),
        floatRow (prefix + waveshape, stepped (0.0f, 255.0f, 1.0f),    0.0f, TextKind::waveshape),
        floatRow (prefix + shapeMod,  stepped (-1.0f, 1.0f, 0.01f),    0.0f),
        floatRow (prefix + fm,        stepped (0.0f, 1.0f, 0.01f),     0.0f),
        floatRow (prefix + am,        stepped (-1.0f, 1.0f, 0.01f),    0.0f),
        intRow   (prefix + hardSync,      0, 1, 0),
    };
}
} // namespace

void addOscillatorAndMixerGroups (std::vector<Group>& groups)
{
    using namespace ChoiceLists;

    groups.push_back (group ("Oscillator A", oscillatorRows (ids::Osc::prefixA)));
    groups.push_back (group ("Oscillator B", oscillatorRows (ids::Osc::prefixB)));

    {
        using namespace ids::NoiseOsc;

        groups.push_back (group ("Noise Oscillator", {
            choiceRow (prefix + type, noiseTypeChoices(), 0),
            floatRow  (prefix + rate, stepped (-1.0f, 1.0f, 0.01f), 1.0f),
        }));
    }

    {
        using namespace ids::ModOsc;

        groups.push_back (group ("Mod Oscillator", {
            floatRow  (prefix + key,                stepped (-48.0f, 48.0f, 1.0f),        0.0f,   TextKind::semitones),
            // Every value a multiple of 0.5 Hz; 440 Hz sits in the middle.
            floatRow  (prefix + freeFrequency,      remapped (27.5f, 7040.0f, Law::expHalfStep), 440.0f, TextKind::hertz),
            // 1 Hz in the middle, values on a grid of 0.01.
            floatRow  (prefix + lfo,                remapped (0.05f, 60.0f, Law::centredLog),    1.0f,   TextKind::hertz),
            floatRow  (prefix + fineTune,           stepped (-600.0f, 600.0f, 1.0f),      0.0f,   TextKind::cents),
            // The one parameter whose host name is not its ID.
            floatRow  (prefix + fineTuneMultiplier, skewed (0.5f, 2.0f, 0.01f, 1.0f),     1.0f).withName ("Mod Osc FineTuneMultiplier"),
            intRow    (prefix + waveform,           0, 6, 0),
            floatRow  (prefix + waveshape,          stepped (0.0f, 255.0f, 1.0f),         0.0f,   TextKind::waveshape),
            intRow    (prefix + retrigger,          0, 1, 0),
            choiceRow (prefix + frequencyMode,      modOscFrequencyModeChoices(), 0),
        }));
    }

    // Linear gains; 1 is 0 dB.
    groups.push_back (group ("Mixer", {
        floatRow (ids::oscAGain,     linear (0.0f, 1.0f), gainOf (-6.0f), TextKind::decibel),
        floatRow (ids::oscBGain,     linear (0.0f, 1.0f), gainOf (-6.0f), TextKind::decibel),
        floatRow (ids::modOscGain,   linear (0.0f, 1.0f), gainOf (-6.0f), TextKind::decibel),
        floatRow (ids::noiseOscGain, linear (0.0f, 1.0f), gainOf (-6.0f), TextKind::decibel),
        intRow   (ids::vcaMode,      0, 1, 0),
    }));
}
} // namespace ParameterTable::Sections
