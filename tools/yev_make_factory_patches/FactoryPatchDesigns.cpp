#include "FactoryPatchDesigns.h"

namespace factory
{
namespace
{
// Slots of the modulation matrix the designs use.
constexpr int modWheel = 0, keytrack = 1, velocity = 2, pressure = 4;
constexpr int envB = 7, lfoA = 9, lfoB = 10, lfoC = 11, noiseLfo = 12;

const std::string house = "Brenvo Sound Design";

// Normalised envelope times (cube law over 0.1 ms … 25 s).
constexpr float ms3 = 0.05f, ms25 = 0.1f, ms200 = 0.2f, ms675 = 0.3f, ms1600 = 0.4f, s3 = 0.5f, s5 = 0.6f;

std::vector<PatchDesign> makeDesigns()
{
    std::vector<PatchDesign> d;

    // ---------------------------------------------------------------- Essentials
    d.push_back ({ "Init", "Essentials", "Init", house,
                   "The engine's starting point: one saw-leaning oscillator, open filters, no effects.",
                   {}, {}, 0, {}, {} });

    d.push_back ({ "Reviri Rorode", "Essentials", "Sequence", house,
                   "A generative pattern over two detuned tables. Hold a chord; the mod wheel opens the filter, the pads reshape the tone.",
                   { "Evolving", "Poly", "Arp", "Rhythmic" }, { "Bright", "Glassy" }, 1,
                   { { "Arp Bypass", 1 }, { "Arp Mode", 1 }, { "Arp Rate", 12 }, { "Gen Arp Intensity", 5 },
                     { "Gen Arp Evolve Amount", 6 }, { "Gen Arp Length Ratio", 0.4f },
                     { "Osc A Waveform", 3 }, { "Osc A Waveshape", 60 }, { "Osc B Waveform", 1 }, { "Osc B Frequency", 12 },
                     { "Osc B Fine Tune", 7 }, { "Osc B Gain", 0.35f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms675 }, { "Env A Sustain", 0.2f }, { "Env A Release", ms675 },
                     { "Env B Attack", ms3 }, { "Env B Decay", ms200 }, { "Env B Sustain", 0.0f },
                     { "Filter B Frequency", 0.45f }, { "Filter B Resonance", 0.35f },
                     { "Time Off/On", 1 }, { "Time Sync", 1 }, { "Time Level", 0.3f },
                     { "Space Off/On", 1 }, { "Space Grain Count", 8 }, { "Space Level", 0.3f } },
                   { { "Filter B Frequency", envB, 0.35f }, { "Filter B Frequency", modWheel, 0.4f },
                     { "Osc A Waveshape", lfoA, 0.25f } }, true });

    d.push_back ({ "Plain Saw", "Essentials", "Lead", house,
                   "One bright table, a touch of glide, velocity to brightness.",
                   { "Mono", "Classic" }, { "Bright" }, 2,
                   { { "Voice Mode", 1 }, { "Portamento Time", 0.15f }, { "Osc A Waveshape", 255 },
                     { "Env A Attack", ms3 }, { "Env A Sustain", 0.8f }, { "Env A Release", ms25 },
                     { "Filter B Frequency", 0.7f } },
                   { { "Filter B Frequency", velocity, 0.2f } } });

    d.push_back ({ "Round Sub", "Essentials", "Bass", house,
                   "A sine sub an octave down with a short pluck of brightness on top.",
                   { "Mono", "Sub" }, { "Dark", "Round" }, 3,
                   { { "Voice Mode", 0 }, { "Osc A Frequency", -12 }, { "Osc A Waveshape", 0 },
                     { "Osc B Waveform", 0 }, { "Osc B Waveshape", 120 }, { "Osc B Gain", 0.25f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms675 }, { "Env A Sustain", 0.7f }, { "Env A Release", ms25 },
                     { "Env B Attack", ms3 }, { "Env B Decay", ms200 }, { "Env B Sustain", 0.0f },
                     { "Filter B Frequency", 0.3f }, { "Filter B Poles", 1 } },
                   { { "Filter B Frequency", envB, 0.3f } } });

    d.push_back ({ "Soft Keys", "Essentials", "Keys", house,
                   "Organ drawbars through a gentle low pass; velocity shapes level and tone.",
                   { "Poly", "Classic" }, { "Warm" }, 4,
                   { { "Osc A Waveform", 6 }, { "Osc A Waveshape", 90 },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms1600 }, { "Env A Sustain", 0.3f }, { "Env A Release", ms200 },
                     { "Filter B Frequency", 0.55f }, { "Space Off/On", 1 }, { "Space Diffusion", 0.5f }, { "Space Level", 0.2f } },
                   { { "Filter B Frequency", velocity, 0.25f }, { "Filter B Frequency", keytrack, 0.2f } } });

    d.push_back ({ "Wide Pad", "Essentials", "Pad", house,
                   "Two slow tables in unison spread across the field, a long swell and a wide space.",
                   { "Poly", "Swell", "Wide" }, { "Warm", "Soft" }, 5,
                   { { "Unison", 1 }, { "Detune", 0.3f }, { "Pan Spread", 0.7f }, { "Pan Mode", 1 },
                     { "Osc A Waveform", 0 }, { "Osc A Waveshape", 180 }, { "Osc B Waveform", 4 }, { "Osc B Gain", 0.4f },
                     { "Env A Attack", ms1600 }, { "Env A Decay", s3 }, { "Env A Sustain", 0.8f }, { "Env A Release", s3 },
                     { "Filter B Frequency", 0.5f },
                     { "Space Off/On", 1 }, { "Space Grain Count", 16 }, { "Space Feedback", 0.5f }, { "Space Level", 0.4f } },
                   { { "Osc A Waveshape", lfoA, 0.3f }, { "Filter B Frequency", modWheel, 0.3f } } });

    // ---------------------------------------------------------------- Night Drive
    d.push_back ({ "Tail Lights", "Night Drive", "Lead", "Mara Oyelaran",
                   "Sync-swept lead; pressure pushes the sweep, the mod wheel adds vibrato.",
                   { "Mono", "Expressive" }, { "Bright", "Aggressive" }, 6,
                   { { "Voice Mode", 1 }, { "Portamento Time", 0.2f }, { "Osc A Waveform", 2 }, { "Osc A Waveshape", 80 },
                     { "Osc A Sync", 1 }, { "Env A Attack", ms3 }, { "Env A Sustain", 0.9f }, { "Env A Release", ms200 },
                     { "Time Off/On", 1 }, { "Time Sync", 1 }, { "Time Level", 0.25f } },
                   { { "Osc A Waveshape", pressure, 0.5f }, { "Osc A Fine Tune", lfoB, 0.05f }, { "Osc A Waveshape", envB, 0.3f } } });

    d.push_back ({ "Low Beam", "Night Drive", "Bass", "Mara Oyelaran",
                   "A pulse bass with a resonant four-pole sweep on every note.",
                   { "Mono", "Punchy" }, { "Dark", "Gritty" }, 7,
                   { { "Voice Mode", 0 }, { "Osc A Frequency", -12 }, { "Osc A Waveform", 1 }, { "Osc A Waveshape", 100 },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms200 }, { "Env A Sustain", 0.6f }, { "Env A Release", ms25 },
                     { "Env B Attack", ms3 }, { "Env B Decay", ms200 }, { "Env B Sustain", 0.1f },
                     { "Filter B Frequency", 0.25f }, { "Filter B Resonance", 0.5f }, { "Filter B Poles", 1 } },
                   { { "Filter B Frequency", envB, 0.45f } } });

    d.push_back ({ "Wet Asphalt", "Night Drive", "Texture", "Mara Oyelaran",
                   "Rain noise shaped by a slow filter, with a granular wash.",
                   { "Atmosphere", "Evolving" }, { "Noisy", "Dark" }, 8,
                   { { "Osc A Gain", 0.1f }, { "Noise Osc Type", 5 }, { "Noise Osc Gain", 0.7f },
                     { "Env A Attack", ms1600 }, { "Env A Sustain", 0.9f }, { "Env A Release", s3 },
                     { "Filter B Frequency", 0.4f }, { "Filter B Mode", 0.5f },
                     { "Space Off/On", 1 }, { "Space Grain Count", 32 }, { "Space Swirl Rate", 0.3f },
                     { "Space Swirl Depth", 0.4f }, { "Space Level", 0.5f } },
                   { { "Filter B Frequency", lfoA, 0.3f } } });

    d.push_back ({ "Neon Stabs", "Night Drive", "Keys", "Mara Oyelaran",
                   "Short FM stabs with a synced echo.",
                   { "Poly", "Rhythmic" }, { "Bright", "Metallic" }, 9,
                   { { "Osc A Waveform", 3 }, { "Osc A Waveshape", 140 }, { "Osc A FM", 0.3f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms200 }, { "Env A Sustain", 0.0f }, { "Env A Release", ms200 },
                     { "Time Off/On", 1 }, { "Time Sync", 1 }, { "Time Level", 0.35f } },
                   { { "Osc A FM", envB, 0.4f } } });

    d.push_back ({ "Overpass", "Night Drive", "Pad", "Mara Oyelaran",
                   "A vowel pad whose formant drifts with LFO B.",
                   { "Poly", "Evolving" }, { "Vocal", "Soft" }, 10,
                   { { "Osc A Gain", 0.3f }, { "Osc B Waveform", 1 }, { "Osc B Gain", 0.6f },
                     { "Env A Attack", ms675 }, { "Env A Sustain", 0.8f }, { "Env A Release", ms1600 },
                     { "Space Off/On", 1 }, { "Space Diffusion", 0.7f }, { "Space Level", 0.35f } },
                   { { "Osc B Waveshape", lfoB, 0.5f } } });

    d.push_back ({ "Midnight Arp", "Night Drive", "Arp", "Mara Oyelaran",
                   "The classic arpeggiator climbing two octaves at sixteenths with a little swing.",
                   { "Arp", "Rhythmic" }, { "Bright" }, 11,
                   { { "Arp Bypass", 1 }, { "Arp Rate", 12 }, { "Arp Octave", 2 }, { "Arp Swing", 0.2f },
                     { "Arp Gate Length", 0.4f }, { "Osc A Waveform", 1 }, { "Osc A Waveshape", 60 },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms200 }, { "Env A Sustain", 0.2f }, { "Env A Release", ms200 },
                     { "Time Off/On", 1 }, { "Time Sync", 1 }, { "Time Level", 0.3f } },
                   { { "Filter B Frequency", modWheel, 0.4f } } });

    // ---------------------------------------------------------------- Glass Garden
    d.push_back ({ "Glass Bell", "Glass Garden", "Bell", "Ilse Vantongeren",
                   "An inharmonic FM bell with a long, quiet tail.",
                   { "Poly", "Percussive" }, { "Glassy", "Metallic" }, 12,
                   { { "Osc A Waveform", 3 }, { "Osc A Waveshape", 200 }, { "Osc A FM", 0.45f },
                     { "Mod Osc Key", 19 }, { "Mod Osc Gain", 0.0f },
                     { "Env A Attack", ms3 }, { "Env A Decay", s3 }, { "Env A Sustain", 0.0f }, { "Env A Release", s3 },
                     { "Space Off/On", 1 }, { "Space Diffusion", 0.6f }, { "Space Level", 0.3f } },
                   { { "Osc A FM", envB, 0.3f }, { "Osc A FM", velocity, 0.3f } } });

    d.push_back ({ "Dew Pluck", "Glass Garden", "Pluck", "Ilse Vantongeren",
                   "A comb-swept pluck that brightens with velocity.",
                   { "Poly", "Percussive" }, { "Bright", "Glassy" }, 13,
                   { { "Osc A Gain", 0.2f }, { "Osc B Waveform", 6 }, { "Osc B Waveshape", 150 }, { "Osc B Gain", 0.7f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms675 }, { "Env A Sustain", 0.0f }, { "Env A Release", ms675 },
                     { "Env B Attack", ms3 }, { "Env B Decay", ms200 }, { "Env B Sustain", 0.0f },
                     { "Filter B Frequency", 0.35f } },
                   { { "Filter B Frequency", envB, 0.5f }, { "Filter B Frequency", velocity, 0.2f } } });

    d.push_back ({ "Greenhouse", "Glass Garden", "Pad", "Ilse Vantongeren",
                   "Soft drive tables breathing with LFO A; pad X morphs the tables.",
                   { "Poly", "Swell", "Evolving" }, { "Warm", "Soft" }, 14,
                   { { "Osc A Waveform", 4 }, { "Osc B Waveform", 3 }, { "Osc B Gain", 0.4f },
                     { "Env A Attack", ms1600 }, { "Env A Sustain", 0.9f }, { "Env A Release", s5 },
                     { "Filter B Frequency", 0.45f },
                     { "Space Off/On", 1 }, { "Space Grain Count", 24 }, { "Space Feedback", 0.6f }, { "Space Level", 0.45f } },
                   { { "Osc A Waveshape", lfoA, 0.4f }, { "Filter B Frequency", lfoC, 0.15f } } });

    d.push_back ({ "Pollen Drift", "Glass Garden", "Texture", "Ilse Vantongeren",
                   "Pink noise and a noise LFO scatter over a swirling granular field.",
                   { "Atmosphere" }, { "Noisy", "Airy" }, 15,
                   { { "Osc A Gain", 0.15f }, { "Noise Osc Type", 1 }, { "Noise Osc Gain", 0.5f },
                     { "Env A Attack", s3 }, { "Env A Sustain", 1.0f }, { "Env A Release", s5 },
                     { "Space Off/On", 1 }, { "Space Grain Count", 48 }, { "Space Swirl Rate", 0.5f },
                     { "Space Swirl Depth", 0.6f }, { "Space Level", 0.6f } },
                   { { "Filter B Frequency", noiseLfo, 0.3f } } });

    d.push_back ({ "Crystal Steps", "Glass Garden", "Sequence", "Ilse Vantongeren",
                   "A sparse generative pattern on a bell; it evolves every few bars.",
                   { "Evolving", "Arp" }, { "Glassy" }, 16,
                   { { "Arp Bypass", 1 }, { "Arp Mode", 1 }, { "Arp Rate", 9 }, { "Gen Arp Intensity", 3 },
                     { "Gen Arp Evolve Amount", 10 },
                     { "Osc A Waveform", 3 }, { "Osc A Waveshape", 220 },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms1600 }, { "Env A Sustain", 0.0f }, { "Env A Release", ms1600 },
                     { "Space Off/On", 1 }, { "Space Diffusion", 0.5f }, { "Space Level", 0.3f } },
                   {}, true });

    // ---------------------------------------------------------------- Pulse Works
    d.push_back ({ "Iron Pulse", "Pulse Works", "Bass", "Tomas Reyk",
                   "A driven pulse bass: gain stage before the filter, dust on the lows.",
                   { "Mono", "Punchy" }, { "Gritty", "Aggressive" }, 17,
                   { { "Voice Mode", 0 }, { "Osc A Frequency", -12 }, { "Osc A Waveform", 1 }, { "Osc A Waveshape", 40 },
                     { "Gain", 2.5f }, { "Env A Attack", ms3 }, { "Env A Sustain", 0.7f }, { "Env A Release", ms25 },
                     { "Filter B Frequency", 0.3f }, { "Filter B Resonance", 0.3f },
                     { "Colour Off/On", 1 }, { "Colour Mix", 0.5f }, { "Colour Dust Low Frequency Mix", 0.4f } },
                   { { "Filter B Frequency", envB, 0.35f } } });

    d.push_back ({ "Chop Shop", "Pulse Works", "Sequence", "Tomas Reyk",
                   "Eighth-note arpeggio played down, with crisp bit reduction in the highs.",
                   { "Arp", "Rhythmic" }, { "Gritty" }, 18,
                   { { "Arp Bypass", 1 }, { "Arp Rate", 9 }, { "Arp Play Mode", 1 }, { "Arp Gate Length", 0.3f },
                     { "Osc A Waveform", 5 }, { "Osc A Waveshape", 120 },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms200 }, { "Env A Sustain", 0.1f },
                     { "Colour Off/On", 1 }, { "Colour Mix", 0.6f }, { "Colour Crisp High Frequency Mix", 0.5f } },
                   {} });

    d.push_back ({ "Press Lead", "Pulse Works", "Lead", "Tomas Reyk",
                   "A pressed, compressed lead with a dotted echo.",
                   { "Mono", "Expressive" }, { "Bright", "Aggressive" }, 19,
                   { { "Voice Mode", 1 }, { "Osc A Waveform", 0 }, { "Osc A Waveshape", 230 }, { "Osc B Frequency", 7 },
                     { "Osc B Gain", 0.3f }, { "Env A Attack", ms3 }, { "Env A Sustain", 0.9f }, { "Env A Release", ms200 },
                     { "Colour Off/On", 1 }, { "Colour Mix", 0.7f }, { "Colour Press Low Frequency Mix", 0.6f },
                     { "Colour Press High Frequency Mix", 0.6f },
                     { "Time Off/On", 1 }, { "Time Mode", 1 }, { "Time Level", 0.3f } },
                   { { "Filter B Frequency", pressure, 0.4f } } });

    d.push_back ({ "Metal Works", "Pulse Works", "FX", "Tomas Reyk",
                   "Bit noise through a resonant band pass swept by the noise LFO.",
                   { "Effect", "Rhythmic" }, { "Metallic", "Noisy" }, 20,
                   { { "Osc A Gain", 0.0f }, { "Noise Osc Type", 8 }, { "Noise Osc Gain", 0.8f },
                     { "Filter B Mode", 0.5f }, { "Filter B Resonance", 0.7f }, { "Filter B Frequency", 0.5f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms675 }, { "Env A Sustain", 0.0f }, { "Env A Release", ms675 } },
                   { { "Filter B Frequency", noiseLfo, 0.5f } } });

    d.push_back ({ "Stack Chords", "Pulse Works", "Keys", "Tomas Reyk",
                   "A fifth-stacked chord stab, unison wide.",
                   { "Poly", "Wide" }, { "Bright" }, 21,
                   { { "Unison", 1 }, { "Detune", 0.15f }, { "Osc B Frequency", 7 }, { "Osc B Gain", 0.45f },
                     { "Osc A Waveshape", 200 }, { "Env A Attack", ms3 }, { "Env A Decay", ms675 }, { "Env A Sustain", 0.4f },
                     { "Time Off/On", 1 }, { "Time Sync", 1 }, { "Time Level", 0.25f } },
                   { { "Filter B Frequency", velocity, 0.3f } } });

    // ---------------------------------------------------------------- Far Fields
    d.push_back ({ "Wind Choir", "Far Fields", "Pad", "Noor Halvorsen",
                   "Wind noise and a vowel table, slow to speak, slower to fade.",
                   { "Poly", "Swell", "Atmosphere" }, { "Vocal", "Airy" }, 22,
                   { { "Osc A Gain", 0.2f }, { "Osc B Waveform", 1 }, { "Osc B Gain", 0.5f },
                     { "Noise Osc Type", 4 }, { "Noise Osc Gain", 0.3f },
                     { "Env A Attack", s3 }, { "Env A Sustain", 0.9f }, { "Env A Release", s5 },
                     { "Space Off/On", 1 }, { "Space Grain Count", 32 }, { "Space Feedback", 0.7f }, { "Space Level", 0.5f } },
                   { { "Osc B Waveshape", lfoC, 0.4f } } });

    d.push_back ({ "Tape Memory", "Far Fields", "Keys", "Noor Halvorsen",
                   "Keys with tape hiss and a wavering pitch, as if from an old cassette.",
                   { "Poly", "Lo-Fi" }, { "Warm", "Dusty" }, 23,
                   { { "Osc A Waveform", 6 }, { "Noise Osc Type", 6 }, { "Noise Osc Gain", 0.15f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms1600 }, { "Env A Sustain", 0.4f }, { "Env A Release", ms675 },
                     { "Colour Off/On", 1 }, { "Colour Mix", 0.4f }, { "Colour Dust High Frequency Mix", 0.5f } },
                   { { "Osc A Fine Tune", lfoA, 0.02f } } });

    d.push_back ({ "Horizon Line", "Far Fields", "Lead", "Noor Halvorsen",
                   "A soft triangle lead in legato with a long portamento.",
                   { "Mono", "Expressive" }, { "Soft", "Round" }, 24,
                   { { "Voice Mode", 1 }, { "Portamento Time", 0.35f }, { "Osc A Gain", 0.0f }, { "Osc B Waveform", 0 },
                     { "Osc B Waveshape", 40 }, { "Osc B Gain", 0.8f },
                     { "Env A Attack", ms25 }, { "Env A Sustain", 0.9f }, { "Env A Release", ms675 },
                     { "Time Off/On", 1 }, { "Time Level", 0.2f }, { "Space Off/On", 1 }, { "Space Level", 0.25f } },
                   { { "Osc B Fine Tune", modWheel, 0.03f } } });

    d.push_back ({ "Sea Glass", "Far Fields", "FX", "Noor Halvorsen",
                   "Sea noise swelling under a reversed granular cloud.",
                   { "Effect", "Atmosphere" }, { "Noisy", "Airy" }, 25,
                   { { "Osc A Gain", 0.0f }, { "Noise Osc Type", 3 }, { "Noise Osc Gain", 0.8f },
                     { "Env A Attack", s3 }, { "Env A Sustain", 1.0f }, { "Env A Release", s5 },
                     { "Space Off/On", 1 }, { "Space Reverse", 1 }, { "Space Grain Count", 40 }, { "Space Level", 0.6f } },
                   {} });

    d.push_back ({ "Slow Tide", "Far Fields", "Bass", "Noor Halvorsen",
                   "A round legato bass whose filter rises and falls with LFO B.",
                   { "Mono", "Evolving" }, { "Dark", "Round" }, 26,
                   { { "Voice Mode", 1 }, { "Osc A Frequency", -12 }, { "Osc A Waveshape", 60 },
                     { "Env A Attack", ms25 }, { "Env A Sustain", 0.9f }, { "Env A Release", ms200 },
                     { "Filter B Frequency", 0.3f }, { "Filter B Resonance", 0.25f } },
                   { { "Filter B Frequency", lfoB, 0.2f } } });

    return d;
}
} // namespace

const std::vector<PatchDesign>& patchDesigns()
{
    static const std::vector<PatchDesign> designs = makeDesigns();
    return designs;
}
} // namespace factory
