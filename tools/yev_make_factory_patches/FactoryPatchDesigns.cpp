/*
 * Builds the factory library as plain data: 27 designs, each naming the parameters it moves away
 * from the engine's defaults and the modulation it routes to them. makeDesigns() writes the list
 * out, syncedEcho() and division() supply tempo-synced delay settings, and a last pass over the
 * finished list gives every design the same velocity response. patchDesigns() builds the list once
 * and hands out a shared reference. Nothing is checked against the engine here: a misspelt
 * parameter name or a value out of range compiles, and is reported when writeFactoryPatch()
 * applies the design.
 */
#include "FactoryPatchDesigns.h"

#include "parameters/TimeRanges.h"

namespace factory
{
namespace
{
// Slots of the modulation matrix the designs use.
constexpr int modWheel = 0, keytrack = 1, velocity = 2, pressure = 4;
// The numbers are positions in the engine's matrix and must follow its order. The writer refuses
// only a slot outside 0 to Modulation::numSlots - 1, so a wrong number within that range passes
// and routes another source. The keytrack slot is also the one whose response curve a design's
// keyScaling replaces.
constexpr int envB = 7, lfoA = 9, lfoB = 10, lfoC = 11, noiseLfo = 12;

// This string is constructed during static initialisation and copied into designs by
// makeDesigns(), so patchDesigns() must first be called once that is over, from main() onwards and
// not from another file's static initialiser.
const std::string house = "Brenvo Sound Design";

// Normalised envelope times (cube law over 0.1 ms … 25 s).
constexpr float ms3 = 0.05f, ms25 = 0.1f, ms200 = 0.2f, ms675 = 0.3f, ms1600 = 0.4f, s3 = 0.5f;

// LFO rates on the free rate law (0.02 Hz × 3000^v).
constexpr float hz0_2 = 0.2876f, hz0_5 = 0.4020f, hz5_5 = 0.7015f;

/** A tap's Delay Time while "Time Sync" is on: the position of a note length
    (in quarter-note beats: 0.5 is an eighth, 0.75 a dotted eighth) on the
    delay's division table. A length the table lacks gives -1, which the
    writer refuses as out of range. */
float division (double beats)
{
    // Made on the first call and kept for later ones. Asking TimeRanges for the table, instead of
    // holding a copy, means that a division added there shifts the echo positions along with it.
    static const auto table = TimeRanges::makeTimeDivisions();
    // The search compares floats for equality, with no tolerance. Lengths such as 0.5, 0.75 and
    // 1.0 are exact in binary and survive the cast from double; a triplet such as 1/3 is found
    // only if the table holds the identical rounded float.
    const auto index = table.values.indexOf ((float) beats);
    // Entries are spaced evenly from 0 for the first to 1 for the last: in a table of nine, index
    // 2 would give 2 / 8 = 0.25. Dividing by the size minus one needs a table of at least two
    // entries.
    return index < 0 ? -1.0f : (float) index / (float) (table.values.size() - 1);
}

// At 120 quarter notes a minute a quarter lasts 0.5 s, so the dotted eighth repeats every 0.375 s
// and the eighth every 0.25 s.
constexpr double eighth = 0.5, dottedEighth = 0.75, quarter = 1.0;

/** An echo on the beat: tap 1 alone, synced to one note length, each repeat
    fed back by `feedback` (a repeat is that much quieter) and mixed in at
    `level`. Taps 2 to 4 are silent. */
std::vector<Setting> syncedEcho (double beats, float feedback, float level)
{
    // With a feedback of 0.35 and a level of 0.3 the repeats come in at about 0.3, 0.105 and
    // 0.037. The zeros for taps 2 to 4 have to be written out, since a parameter left off the list
    // keeps its default and does not fall silent by itself. Time Mode is such a parameter here:
    // Press Lead, which needs another mode, writes its own delay settings instead of calling this.
    return { { "Time Off/On", 1 }, { "Time Sync", 1 }, { "Time Level", level },
             { "Tap 1 Delay Time", division (beats) }, { "Tap 1 Feedback", feedback },
             { "Tap 2 Tap Level", 0.0f }, { "Tap 3 Tap Level", 0.0f }, { "Tap 4 Tap Level", 0.0f } };
}

// Lets a design add an echo to its own settings. A bare braced list cannot be an operand of +,
// which is why the designs with a synced echo spell out std::vector<Setting> in front of theirs.
// The entries of a stay first, and the writer applies entries in order, so where both lists name
// one parameter the value from b stands.
std::vector<Setting> operator+ (std::vector<Setting> a, const std::vector<Setting>& b)
{
    // Taken by value, a is this function's own vector, so growing it leaves the caller's list
    // alone.
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

/** Every sound answers velocity in level the same way, through the depth
    of its amplitude envelope: from 3 % at velocity 0 to full depth at 127,
    about 11 dB from velocity 30 to 120, so the softest notes still speak.
    Being after the drive and the filters, it changes the level and nothing
    else; the designs that want brightness or drive from velocity route it
    there as well. An arpeggio's steps are short and answer velocity in
    level a little less, so the arpeggiated designs also brighten with it. */
void addVelocityToLevel (PatchDesign& design)
{
    // The base here and the amount below belong together, as they sum to exactly full depth: at
    // velocity 64 the depth is 0.03 + 0.97 × 64 / 127, about 0.52. Raising one without lowering
    // the other moves the top velocity off full depth. No design sets Env A Depth itself; if one
    // did, this later entry would override it.
    design.settings.push_back ({ "Env A Depth", 0.03f });
    // Velocity 30 gives a depth of about 0.26 and velocity 120 about 0.95, a factor of 3.65, which
    // is the 11 dB named above. The entry also reaches designs whose own modulation list is empty,
    // such as Init and Sea Glass.
    design.modulation.push_back ({ "Env A Depth", velocity, 0.97f });
}

// Each entry is filled by position, in the order of PatchDesign's fields, so swapping two
// neighbours of one type, such as collection and category or types and timbres, compiles
// unnoticed. The name is also the patch's file name, so it must be unique in the library. The
// alpha numbers run from 1 to 26 in list order; Init has 0, for which the writer sets no alpha
// property. A design inserted in the middle means renumbering those after it.
std::vector<PatchDesign> makeDesigns()
{
    // Each design is applied to a fresh engine, so none inherits anything from the one before it.
    // What a list leaves out follows the engine's default, and changing a default there changes
    // every design that does not mention the parameter.
    std::vector<PatchDesign> d;

    // The level of each design is its "Gain": the drive into the voice's
    // saturator. The library is levelled by it, a four-note chord at full
    // velocity reading about -20 LUFS; most designs stay below the
    // saturator's knee, so chords add up without clipping. LFOs that move
    // the tone or the level of a held sound restart with each note, so a
    // chord sounds alike every time it is struck.

    // ---------------------------------------------------------------- Essentials
    d.push_back ({ "Init", "Essentials", "Init", house,
                   "The starting point: one saw-leaning oscillator through a mellow low pass, no effects; velocity sets the level.",
                   {}, {}, 0,
                   { { "Osc A Waveshape", 200 }, { "Osc B Gain", 0.0f }, { "Mod Osc Gain", 0.0f }, { "Gain", 0.48f } }, {} });

    // Arp Bypass is 1 in each of the four arpeggiated designs and left alone in the others, so 1
    // goes with a running arpeggiator, whatever the name suggests. Arp Mode 1 goes with the final
    // true, which makes the writer draw the pattern from a seed of the name: renaming this design
    // or Crystal Steps gives it a different pattern. With the wheel down, Env B lifts the filter
    // from 0.45 to 0.80 at its peak and, having no sustain, lets it fall back in about 0.2 s.
    d.push_back ({ "Reviri Rorode", "Essentials", "Sequence", house,
                   "A generative pattern over two detuned tables. Hold a chord; the mod wheel opens the filter, the pads reshape the tone.",
                   { "Evolving", "Poly", "Arp", "Rhythmic" }, { "Bright", "Glassy" }, 1,
                   std::vector<Setting> {
                     { "Arp Bypass", 1 }, { "Arp Mode", 1 }, { "Arp Rate", 12 }, { "Gen Arp Intensity", 5 },
                     { "Gen Arp Evolve Amount", 6 }, { "Gen Arp Length Ratio", 0.4f },
                     { "Osc A Waveform", 3 }, { "Osc A Waveshape", 60 }, { "Osc B Waveform", 1 }, { "Osc B Frequency", 12 },
                     { "Osc B Fine Tune", 7 }, { "Osc B Gain", 0.35f }, { "Gain", 0.135f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms675 }, { "Env A Sustain", 0.2f }, { "Env A Release", ms675 },
                     { "Env B Attack", ms3 }, { "Env B Decay", ms200 }, { "Env B Sustain", 0.0f },
                     { "Filter B Frequency", 0.45f }, { "Filter B Resonance", 0.35f }, { "LFO A Retrigger", 1 },
                     { "Space Off/On", 1 }, { "Space Grain Count", 8 }, { "Space Level", 0.3f } }
                   + syncedEcho (dottedEighth, 0.35f, 0.3f),
                   { { "Filter B Frequency", envB, 0.35f }, { "Filter B Frequency", modWheel, 0.4f },
                     { "Osc A Waveshape", lfoA, 0.25f } }, true });

    // Voice Mode is set by the designs tagged Mono and by no others: 1 in the leads and in Slow
    // Tide, 0 in the other basses. A new mono design has to set it too, as the tag is only
    // metadata and changes nothing in the engine. Velocity moves the filter from 0.6 towards 0.8,
    // so velocity 64 lands near 0.70.
    d.push_back ({ "Plain Saw", "Essentials", "Lead", house,
                   "One bright table, a touch of glide; velocity to level and brightness.",
                   { "Mono", "Classic" }, { "Bright" }, 2,
                   { { "Voice Mode", 1 }, { "Portamento Time", 0.15f }, { "Osc A Waveshape", 255 }, { "Osc B Gain", 0.0f },
                     { "Gain", 0.385f },
                     { "Env A Attack", ms3 }, { "Env A Sustain", 0.8f }, { "Env A Release", ms25 },
                     { "Filter B Frequency", 0.6f } },
                   { { "Filter B Frequency", velocity, 0.2f } } });

    // Osc B is left at the played pitch, an octave above Osc A, and supplies the pluck. Env B
    // opens the filter from 0.3 to 0.6 and its zero sustain closes it again in about 0.2 s, which
    // leaves the sub. Filter B Poles is a choice index and not a number of poles: the same 1 gives
    // Low Beam its four-pole sweep.
    d.push_back ({ "Round Sub", "Essentials", "Bass", house,
                   "A sine sub an octave down with a short pluck of brightness on top.",
                   { "Mono", "Sub" }, { "Dark", "Round" }, 3,
                   { { "Voice Mode", 0 }, { "Osc A Frequency", -12 }, { "Osc A Waveshape", 0 },
                     { "Osc B Waveform", 0 }, { "Osc B Waveshape", 120 }, { "Osc B Gain", 0.25f }, { "Gain", 0.7f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms675 }, { "Env A Sustain", 0.7f }, { "Env A Release", ms25 },
                     { "Env B Attack", ms3 }, { "Env B Decay", ms200 }, { "Env B Sustain", 0.0f },
                     { "Filter B Frequency", 0.3f }, { "Filter B Poles", 1 } },
                   { { "Filter B Frequency", envB, 0.3f } } });

    // No keyScaling is given, so key tracking keeps the engine's own response around note 60: the
    // filter opens above that note and closes below it. At note 60 velocity alone moves it, from
    // 0.55 up to 0.80.
    d.push_back ({ "Soft Keys", "Essentials", "Keys", house,
                   "Organ drawbars through a gentle low pass; velocity shapes level and tone.",
                   { "Poly", "Classic" }, { "Warm" }, 4,
                   { { "Osc A Waveform", 6 }, { "Osc A Waveshape", 90 }, { "Osc B Gain", 0.0f }, { "Gain", 0.152f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms1600 }, { "Env A Sustain", 0.3f }, { "Env A Release", ms200 },
                     { "Filter B Frequency", 0.55f }, { "Space Off/On", 1 }, { "Space Diffusion", 0.5f }, { "Space Level", 0.2f } },
                   { { "Filter B Frequency", velocity, 0.25f }, { "Filter B Frequency", keytrack, 0.2f } } });

    // Played polyphonically a pad has no unison: the width comes from two
    // tables tuned apart and voices panned left and right in turn.
    d.push_back ({ "Wide Pad", "Essentials", "Pad", house,
                   "Two slow tables tuned a few cents apart, voices spread left and right in turn, a long swell and a wide space.",
                   { "Poly", "Swell", "Wide" }, { "Warm", "Soft" }, 5,
                   { { "Pan Spread", 0.5f }, { "Pan Mode", 1 },
                     { "Osc A Waveform", 0 }, { "Osc A Waveshape", 180 }, { "Osc A Fine Tune", -7 },
                     { "Osc B Waveform", 4 }, { "Osc B Gain", 0.4f }, { "Osc B Fine Tune", 8 }, { "Gain", 0.124f },
                     { "Env A Attack", ms1600 }, { "Env A Decay", s3 }, { "Env A Sustain", 0.8f }, { "Env A Release", s3 },
                     { "Filter B Frequency", 0.5f }, { "LFO A Retrigger", 1 },
                     { "Space Off/On", 1 }, { "Space Grain Count", 16 }, { "Space Feedback", 0.5f }, { "Space Level", 0.4f } },
                   { { "Osc A Waveshape", lfoA, 0.3f }, { "Filter B Frequency", modWheel, 0.3f } } });

    // ---------------------------------------------------------------- Night Drive
    // The vibrato: LFO B swings both ways at 5.5 Hz, its depth is the mod
    // wheel, about ±24 cents at the top, on Osc A and on the Mod Osc that
    // syncs it (and so sets the pitch heard).
    d.push_back ({ "Tail Lights", "Night Drive", "Lead", "Mara Oyelaran",
                   "Sync-swept lead; pressure pushes the sweep, the mod wheel adds vibrato.",
                   { "Mono", "Expressive" }, { "Bright", "Aggressive" }, 6,
                   std::vector<Setting> {
                     { "Voice Mode", 1 }, { "Portamento Time", 0.2f }, { "Osc A Waveform", 2 }, { "Osc A Waveshape", 80 },
                     { "Osc A Sync", 1 }, { "Osc B Gain", 0.0f }, { "Gain", 0.7f },
                     { "Env A Attack", ms3 }, { "Env A Sustain", 0.9f }, { "Env A Release", ms200 },
                     { "LFO B Rate", hz5_5 }, { "LFO B Polarity", 1 }, { "LFO B Depth", 0.0f } }
                   + syncedEcho (eighth, 0.3f, 0.25f),
                   { { "Osc A Waveshape", pressure, 0.5f }, { "Osc A Fine Tune", lfoB, 0.02f }, { "Mod Osc Fine Tune", lfoB, 0.02f },
                     { "LFO B Depth", modWheel, 1.0f }, { "Osc A Waveshape", envB, 0.3f } } });

    // At the peak of Env B the filter stands at 0.25 + 0.45 = 0.70. Its sustain of 0.1 then holds
    // it at 0.25 + 0.045, about 0.295, so a held note stays slightly more open than the base
    // setting alone.
    d.push_back ({ "Low Beam", "Night Drive", "Bass", "Mara Oyelaran",
                   "A pulse bass with a resonant four-pole sweep on every note.",
                   { "Mono", "Punchy" }, { "Dark", "Gritty" }, 7,
                   { { "Voice Mode", 0 }, { "Osc A Frequency", -12 }, { "Osc A Waveform", 1 }, { "Osc A Waveshape", 100 },
                     { "Osc B Gain", 0.0f }, { "Gain", 0.4f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms200 }, { "Env A Sustain", 0.6f }, { "Env A Release", ms25 },
                     { "Env B Attack", ms3 }, { "Env B Decay", ms200 }, { "Env B Sustain", 0.1f },
                     { "Filter B Frequency", 0.25f }, { "Filter B Resonance", 0.5f }, { "Filter B Poles", 1 } },
                   { { "Filter B Frequency", envB, 0.45f } } });

    // A Gain of 1.5 is the highest in the library. It is a drive matched by loudness, so it says
    // nothing about how loud this patch is beside one set to 0.15, and should not be evened out by
    // eye. Filter B Mode is a position and not a choice index; 0.5 is the band pass that Metal
    // Works uses as well.
    d.push_back ({ "Wet Asphalt", "Night Drive", "Texture", "Mara Oyelaran",
                   "Rain noise shaped by a slow filter, with a granular wash.",
                   { "Atmosphere", "Evolving" }, { "Noisy", "Dark" }, 8,
                   { { "Osc A Gain", 0.1f }, { "Osc B Gain", 0.0f }, { "Noise Osc Type", 5 }, { "Noise Osc Gain", 0.7f },
                     { "Gain", 1.5f },
                     { "Env A Attack", ms1600 }, { "Env A Sustain", 0.9f }, { "Env A Release", s3 },
                     { "Filter B Frequency", 0.4f }, { "Filter B Mode", 0.5f }, { "LFO A Retrigger", 1 },
                     { "Space Off/On", 1 }, { "Space Grain Count", 32 }, { "Space Swirl Rate", 0.3f },
                     { "Space Swirl Depth", 0.4f }, { "Space Level", 0.5f } },
                   { { "Filter B Frequency", lfoA, 0.3f } } });

    // The FM sweeps Osc A by up to three octaves: above C6 its sidebands
    // would reach past half the sample rate and fold back, so the FM eases
    // off over the top two octaves (by 0.6 at C8, about none left there).
    d.push_back ({ "Neon Stabs", "Night Drive", "Keys", "Mara Oyelaran",
                   "Short FM stabs with an eighth-note echo.",
                   { "Poly", "Rhythmic" }, { "Bright", "Metallic" }, 9,
                   std::vector<Setting> {
                     { "Osc A Waveform", 3 }, { "Osc A Waveshape", 140 }, { "Osc A FM", 0.3f }, { "Osc B Gain", 0.0f },
                     { "Gain", 0.5f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms200 }, { "Env A Sustain", 0.0f }, { "Env A Release", ms200 } }
                   + syncedEcho (eighth, 0.4f, 0.35f),
                   { { "Osc A FM", envB, 0.4f }, { "Osc A FM", keytrack, -0.6f } } });
    // This has to follow its own push_back directly, since back() is whichever design was added
    // last. Notes 84 and 108 are C6 and C8; halfway, at note 96, half the amount applies and the
    // FM drops by 0.3. The scaling replaces the response of the whole keytrack slot, so a second
    // keytrack mapping added to this design would also do nothing below C6.
    d.back().keyScaling = { 84, 108 };

    // Osc A sits an octave below as a quiet body at 0.3, under the vowel table of Osc B at 0.6.
    // One cycle of LFO B takes 2 s at 0.5 Hz and the attack 0.675 s, so the formant is already a
    // third of a cycle on when the note reaches full level.
    d.push_back ({ "Overpass", "Night Drive", "Pad", "Mara Oyelaran",
                   "A vowel pad whose formant drifts with LFO B, from the same vowel on every note.",
                   { "Poly", "Evolving" }, { "Vocal", "Soft" }, 10,
                   { { "Osc A Frequency", -12 }, { "Osc A Gain", 0.3f }, { "Osc B Waveform", 1 }, { "Osc B Gain", 0.6f }, { "Gain", 0.176f },
                     { "Env A Attack", ms675 }, { "Env A Sustain", 0.8f }, { "Env A Release", ms1600 },
                     { "LFO B Rate", hz0_5 }, { "LFO B Retrigger", 1 },
                     { "Space Off/On", 1 }, { "Space Diffusion", 0.7f }, { "Space Level", 0.35f } },
                   { { "Osc B Waveshape", lfoB, 0.5f } } });

    // Arp Mode is left at its default, the classic arpeggiator, and the design carries no
    // generative flag. Arp Rate is a choice index, not a note value: 12 is the sixteenth here, 9
    // the eighth in Chop Shop. Filter B Frequency has no setting of its own, so the wheel and
    // velocity open it from the engine's default.
    d.push_back ({ "Midnight Arp", "Night Drive", "Arp", "Mara Oyelaran",
                   "The classic arpeggiator climbing two octaves at sixteenths with a little swing, echoed on the dotted eighth.",
                   { "Arp", "Rhythmic" }, { "Bright" }, 11,
                   std::vector<Setting> {
                     { "Arp Bypass", 1 }, { "Arp Rate", 12 }, { "Arp Octave", 2 }, { "Arp Swing", 0.2f },
                     { "Arp Gate Length", 0.4f }, { "Osc A Waveform", 1 }, { "Osc A Waveshape", 60 }, { "Osc B Gain", 0.0f },
                     { "Mod Osc Gain", 0.0f }, { "Gain", 0.43f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms200 }, { "Env A Sustain", 0.2f }, { "Env A Release", ms200 } }
                   + syncedEcho (dottedEighth, 0.35f, 0.3f),
                   { { "Filter B Frequency", modWheel, 0.4f }, { "Filter B Frequency", velocity, 0.15f } } });

    // ---------------------------------------------------------------- Glass Garden
    d.push_back ({ "Glass Bell", "Glass Garden", "Bell", "Ilse Vantongeren",
                   "An inharmonic FM bell with a long, quiet tail; velocity brightens the strike.",
                   { "Poly", "Percussive" }, { "Glassy", "Metallic" }, 12,
                   { { "Osc A Waveform", 3 }, { "Osc A Waveshape", 200 }, { "Osc A FM", 0.45f }, { "Osc B Gain", 0.0f },
                     { "Mod Osc Key", 19 }, { "Mod Osc Gain", 0.0f }, { "Gain", 0.28f },
                     { "Env A Attack", ms3 }, { "Env A Decay", s3 }, { "Env A Sustain", 0.0f }, { "Env A Release", s3 },
                     { "Space Off/On", 1 }, { "Space Diffusion", 0.6f }, { "Space Level", 0.3f } },
                   { { "Osc A FM", envB, 0.3f }, { "Osc A FM", velocity, 0.3f } } });

    // Env B is over in about 0.2 s while Env A takes 0.675 s to decay, so the note turns dull
    // before it fades. Velocity does not fade with the envelope: once Env B has died away the
    // filter rests at 0.35 for the softest notes and at 0.55 for velocity 127.
    d.push_back ({ "Dew Pluck", "Glass Garden", "Pluck", "Ilse Vantongeren",
                   "A comb-swept pluck that brightens with velocity.",
                   { "Poly", "Percussive" }, { "Bright", "Glassy" }, 13,
                   { { "Osc A Gain", 0.2f }, { "Osc B Waveform", 6 }, { "Osc B Waveshape", 150 }, { "Osc B Gain", 0.7f },
                     { "Gain", 0.133f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms675 }, { "Env A Sustain", 0.0f }, { "Env A Release", ms675 },
                     { "Env B Attack", ms3 }, { "Env B Decay", ms200 }, { "Env B Sustain", 0.0f },
                     { "Filter B Frequency", 0.35f } },
                   { { "Filter B Frequency", envB, 0.5f }, { "Filter B Frequency", velocity, 0.2f } } });

    // At 0.2 Hz a cycle of LFO A lasts 5 s, and the attack of 1.6 s takes up roughly the first
    // third of it. That LFO moves the table of Osc A alone, while LFO C moves the filter at its
    // default rate, so the two motions are set separately. Both need their own Retrigger to start
    // together with the note.
    d.push_back ({ "Greenhouse", "Glass Garden", "Pad", "Ilse Vantongeren",
                   "Soft drive tables breathing with LFO A; pad X morphs the tables.",
                   { "Poly", "Swell", "Evolving" }, { "Warm", "Soft" }, 14,
                   { { "Osc A Waveform", 4 }, { "Osc B Waveform", 3 }, { "Osc B Gain", 0.4f }, { "Gain", 0.139f },
                     { "Env A Attack", ms1600 }, { "Env A Sustain", 0.9f }, { "Env A Release", s3 },
                     { "Filter B Frequency", 0.45f }, { "LFO A Rate", hz0_2 }, { "LFO A Retrigger", 1 }, { "LFO C Retrigger", 1 },
                     { "Space Off/On", 1 }, { "Space Grain Count", 24 }, { "Space Feedback", 0.5f }, { "Space Level", 0.45f } },
                   { { "Osc A Waveshape", lfoA, 0.4f }, { "Filter B Frequency", lfoC, 0.15f } } });

    // The attack of 0.42 has no named constant: 0.42 cubed times 25 s is about 1.85 s. With the
    // sustain at 1.0 there is no level to fall to, so the decay left at its default is not heard.
    d.push_back ({ "Pollen Drift", "Glass Garden", "Texture", "Ilse Vantongeren",
                   "Pink noise and a noise LFO scatter over a swirling granular field.",
                   { "Atmosphere" }, { "Noisy", "Airy" }, 15,
                   { { "Osc A Gain", 0.15f }, { "Osc B Gain", 0.0f }, { "Noise Osc Type", 1 }, { "Noise Osc Gain", 0.5f },
                     { "Gain", 0.18f },
                     { "Env A Attack", 0.42f }, { "Env A Sustain", 1.0f }, { "Env A Release", s3 },
                     { "Space Off/On", 1 }, { "Space Grain Count", 48 }, { "Space Swirl Rate", 0.5f },
                     { "Space Swirl Depth", 0.6f }, { "Space Level", 0.6f } },
                   { { "Filter B Frequency", noiseLfo, 0.15f } } });

    // The bell is Osc A alone: a Mod Osc mixed in at the same pitch would
    // cancel its top notes down to what the drive folds back.
    d.push_back ({ "Crystal Steps", "Glass Garden", "Sequence", "Ilse Vantongeren",
                   "A sparse generative pattern on a bell; it evolves every few bars.",
                   { "Evolving", "Arp" }, { "Glassy" }, 16,
                   { { "Arp Bypass", 1 }, { "Arp Mode", 1 }, { "Arp Rate", 9 }, { "Gen Arp Intensity", 3 },
                     { "Gen Arp Evolve Amount", 10 },
                     { "Osc A Waveform", 3 }, { "Osc A Waveshape", 220 }, { "Osc B Gain", 0.0f }, { "Mod Osc Gain", 0.0f },
                     { "Gain", 0.263f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms1600 }, { "Env A Sustain", 0.0f }, { "Env A Release", ms1600 },
                     { "Space Off/On", 1 }, { "Space Diffusion", 0.5f }, { "Space Level", 0.3f } },
                   { { "Filter B Frequency", velocity, 0.15f } }, true });

    // ---------------------------------------------------------------- Pulse Works
    d.push_back ({ "Iron Pulse", "Pulse Works", "Bass", "Tomas Reyk",
                   "A driven pulse bass: gain stage before the filter, bit-crushed grit on the lows.",
                   { "Mono", "Punchy" }, { "Gritty", "Aggressive" }, 17,
                   { { "Voice Mode", 0 }, { "Osc A Frequency", -12 }, { "Osc A Waveform", 1 }, { "Osc A Waveshape", 40 },
                     { "Osc B Gain", 0.0f }, { "Gain", 0.23f },
                     { "Env A Attack", ms3 }, { "Env A Sustain", 0.7f }, { "Env A Release", ms25 },
                     { "Filter B Frequency", 0.3f }, { "Filter B Resonance", 0.3f },
                     { "Colour Off/On", 1 }, { "Colour Mix", 0.4f }, { "Colour Crisp Low Frequency Mix", 0.3f } },
                   { { "Filter B Frequency", envB, 0.35f } } });

    // An amount of 0.5 is the strongest routing of velocity to the filter in the library, and it
    // starts from the engine's default frequency. With a decay of 0.2 s down to a sustain of 0.1,
    // a step is mostly its attack, so playing harder is heard largely as brightness.
    d.push_back ({ "Chop Shop", "Pulse Works", "Sequence", "Tomas Reyk",
                   "Eighth-note arpeggio played down, with crisp bit reduction in the highs.",
                   { "Arp", "Rhythmic" }, { "Gritty" }, 18,
                   { { "Arp Bypass", 1 }, { "Arp Rate", 9 }, { "Arp Play Mode", 1 }, { "Arp Gate Length", 0.3f },
                     { "Osc A Waveform", 5 }, { "Osc A Waveshape", 120 }, { "Osc B Gain", 0.0f }, { "Gain", 0.4f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms200 }, { "Env A Sustain", 0.1f },
                     { "Colour Off/On", 1 }, { "Colour Mix", 0.6f }, { "Colour Crisp High Frequency Mix", 0.5f } },
                   { { "Filter B Frequency", velocity, 0.5f } } });

    // One Loop: the four taps in a chain, each a dotted eighth after the
    // last and quieter, panned left and right in turn; no loop feedback,
    // so the echo ends after its fourth repeat.
    d.push_back ({ "Press Lead", "Pulse Works", "Lead", "Tomas Reyk",
                   "A pressed, compressed lead with a dotted-eighth echo bouncing left and right.",
                   { "Mono", "Expressive" }, { "Bright", "Aggressive" }, 19,
                   { { "Voice Mode", 1 }, { "Osc A Waveform", 0 }, { "Osc A Waveshape", 230 }, { "Osc B Frequency", 7 },
                     { "Osc B Gain", 0.3f }, { "Gain", 0.105f },
                     { "Env A Attack", ms3 }, { "Env A Sustain", 0.9f }, { "Env A Release", ms200 },
                     { "Colour Off/On", 1 }, { "Colour Mix", 0.7f }, { "Colour Press Low Frequency Mix", 0.6f },
                     { "Colour Press High Frequency Mix", 0.6f },
                     { "Time Off/On", 1 }, { "Time Mode", 1 }, { "Time Sync", 1 }, { "Time Level", 0.3f },
                     { "Time Loop Feedback", 0.0f },
                     { "Tap 1 Delay Time", division (dottedEighth) }, { "Tap 2 Delay Time", division (dottedEighth) },
                     { "Tap 3 Delay Time", division (dottedEighth) }, { "Tap 4 Delay Time", division (dottedEighth) },
                     { "Tap 1 Pan", 0.2f }, { "Tap 2 Pan", 0.8f }, { "Tap 3 Pan", 0.2f }, { "Tap 4 Pan", 0.8f },
                     { "Tap 1 Tap Level", 1.0f }, { "Tap 2 Tap Level", 0.6f }, { "Tap 3 Tap Level", 0.35f },
                     { "Tap 4 Tap Level", 0.2f } },
                   { { "Filter B Frequency", pressure, 0.4f } } });

    // A sustain of 0 ends each hit after about 0.675 s even while the key is held. The noise LFO
    // has no retrigger setting here, unlike the LFOs that sweep the pads.
    d.push_back ({ "Metal Works", "Pulse Works", "FX", "Tomas Reyk",
                   "Bit noise through a resonant band pass swept by the noise LFO.",
                   { "Effect", "Rhythmic" }, { "Metallic", "Noisy" }, 20,
                   { { "Osc A Gain", 0.0f }, { "Osc B Gain", 0.0f }, { "Noise Osc Type", 8 }, { "Noise Osc Gain", 0.8f },
                     { "Gain", 0.18f },
                     { "Filter B Mode", 0.5f }, { "Filter B Resonance", 0.7f }, { "Filter B Frequency", 0.5f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms675 }, { "Env A Sustain", 0.0f }, { "Env A Release", ms675 } },
                   { { "Filter B Frequency", noiseLfo, 0.25f } } });

    // Played polyphonically a chord stab has no unison: each voice stacks a
    // fifth, the two tables tuned a few cents apart and spread by voice.
    d.push_back ({ "Stack Chords", "Pulse Works", "Keys", "Tomas Reyk",
                   "A fifth-stacked chord stab, its two layers tuned apart and spread wide, with a quarter-note echo.",
                   { "Poly", "Wide" }, { "Bright" }, 21,
                   std::vector<Setting> {
                     { "Pan Spread", 0.5f }, { "Pan Mode", 1 }, { "Osc A Fine Tune", -6 },
                     { "Osc B Frequency", 7 }, { "Osc B Fine Tune", 6 }, { "Osc B Gain", 0.45f },
                     { "Osc A Waveshape", 200 }, { "Gain", 0.14f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms675 }, { "Env A Sustain", 0.4f } }
                   + syncedEcho (quarter, 0.3f, 0.25f),
                   { { "Filter B Frequency", velocity, 0.3f } } });

    // ---------------------------------------------------------------- Far Fields
    d.push_back ({ "Wind Choir", "Far Fields", "Pad", "Noor Halvorsen",
                   "Wind noise and a vowel table, slow to speak, slower to fade.",
                   { "Poly", "Swell", "Atmosphere" }, { "Vocal", "Airy" }, 22,
                   { { "Osc A Gain", 0.2f }, { "Osc B Waveform", 1 }, { "Osc B Gain", 0.5f },
                     { "Noise Osc Type", 4 }, { "Noise Osc Gain", 0.3f }, { "Gain", 0.142f },
                     { "Env A Attack", 0.42f }, { "Env A Sustain", 0.9f }, { "Env A Release", s3 },
                     { "Filter B Frequency", 0.6f }, { "LFO C Retrigger", 1 },
                     { "Space Off/On", 1 }, { "Space Grain Count", 32 }, { "Space Feedback", 0.45f }, { "Space Level", 0.5f } },
                   { { "Osc B Waveshape", lfoC, 0.4f } } });

    // The hiss is the noise oscillator's tape noise under each note, so the
    // patch is silent between notes.
    d.push_back ({ "Tape Memory", "Far Fields", "Keys", "Noor Halvorsen",
                   "Keys with tape hiss under every note and a wavering pitch, as if from an old cassette.",
                   { "Poly", "Lo-Fi" }, { "Warm", "Dusty" }, 23,
                   { { "Osc A Waveform", 6 }, { "Osc B Gain", 0.0f }, { "Noise Osc Type", 6 }, { "Noise Osc Gain", 0.08f },
                     { "Gain", 0.056f },
                     { "Env A Attack", ms3 }, { "Env A Decay", ms1600 }, { "Env A Sustain", 0.4f }, { "Env A Release", ms675 },
                     { "Filter B Frequency", 0.6f }, { "LFO A Rate", hz0_5 }, { "LFO A Polarity", 1 },
                     { "Colour Off/On", 1 }, { "Colour Mix", 0.4f }, { "Colour Press Low Frequency Mix", 0.4f } },
                   { { "Osc A Fine Tune", lfoA, 0.01f }, { "Mod Osc Fine Tune", lfoA, 0.01f } } });

    // The mod wheel reaches the fine tuning directly and not through an LFO, so it leans the pitch
    // by a steady amount; the wheel vibrato of Tail Lights needs the detour over LFO B Depth. Osc
    // A is silenced, so Osc B is the one to tune.
    d.push_back ({ "Horizon Line", "Far Fields", "Lead", "Noor Halvorsen",
                   "A soft triangle lead in legato with a long portamento and an echo on the quarter note.",
                   { "Mono", "Expressive" }, { "Soft", "Round" }, 24,
                   std::vector<Setting> {
                     { "Voice Mode", 1 }, { "Portamento Time", 0.35f }, { "Osc A Gain", 0.0f }, { "Osc B Waveform", 0 },
                     { "Osc B Waveshape", 40 }, { "Osc B Gain", 0.8f }, { "Gain", 0.18f },
                     { "Env A Attack", ms25 }, { "Env A Sustain", 0.9f }, { "Env A Release", ms675 },
                     { "Space Off/On", 1 }, { "Space Level", 0.25f } }
                   + syncedEcho (quarter, 0.35f, 0.25f),
                   { { "Osc B Fine Tune", modWheel, 0.03f } } });

    // The swell is the attack of Env A alone, about 1.85 s. The empty last list does not leave the
    // patch without modulation, as velocity to level is added to it below.
    d.push_back ({ "Sea Glass", "Far Fields", "FX", "Noor Halvorsen",
                   "Sea noise swelling under a reversed granular cloud.",
                   { "Effect", "Atmosphere" }, { "Noisy", "Airy" }, 25,
                   { { "Osc A Gain", 0.0f }, { "Osc B Gain", 0.0f }, { "Noise Osc Type", 3 }, { "Noise Osc Gain", 0.8f },
                     { "Gain", 0.29f },
                     { "Env A Attack", 0.42f }, { "Env A Sustain", 1.0f }, { "Env A Release", s3 },
                     { "Space Off/On", 1 }, { "Space Reverse", 1 }, { "Space Grain Count", 40 }, { "Space Level", 0.6f } },
                   {} });

    // LFO B adds up to 0.2 to the filter's 0.3, so its crest is at 0.5, and at 0.2 Hz one tide
    // takes 5 s. Without the retrigger a note could start anywhere in that cycle.
    d.push_back ({ "Slow Tide", "Far Fields", "Bass", "Noor Halvorsen",
                   "A round legato bass whose filter rises and falls with LFO B.",
                   { "Mono", "Evolving" }, { "Dark", "Round" }, 26,
                   { { "Voice Mode", 1 }, { "Osc A Frequency", -12 }, { "Osc A Waveshape", 60 }, { "Osc B Gain", 0.0f },
                     { "Gain", 0.56f },
                     { "Env A Attack", ms25 }, { "Env A Sustain", 0.9f }, { "Env A Release", ms200 },
                     { "Filter B Frequency", 0.3f }, { "Filter B Resonance", 0.25f }, { "LFO B Rate", hz0_2 }, { "LFO B Retrigger", 1 } },
                   { { "Filter B Frequency", lfoB, 0.2f } } });

    // Runs once, after the last push_back, so that a design added above is covered without further
    // work. The loop must take each design by reference: a copy would be changed and thrown away.
    for (auto& design : d)
        addVelocityToLevel (design);

    return d;
}
} // namespace

// The reference stays valid until the program ends, and every caller sees the same list.
const std::vector<PatchDesign>& patchDesigns()
{
    // Built on the first call, which C++ guarantees happens once even if several threads arrive
    // together.
    static const std::vector<PatchDesign> designs = makeDesigns();
    return designs;
}
} // namespace factory
