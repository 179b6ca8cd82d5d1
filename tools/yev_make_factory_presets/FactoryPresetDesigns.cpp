/*
 * Holds the factory section presets and LFO shapes as tables, plus the small converters that turn
 * hertz, decibels, milliseconds and beats into the values the engine's parameters take. A preset
 * is a name, a section, a list of settings and a list of pad assignments; whatever it doesn't set
 * stays at the engine's default. The Time presets join their common settings with a list flattened
 * from four taps. The two public functions at the end build their table on the first call and hand
 * out the same one afterwards. Nothing is checked here: the preset writer does that when it
 * applies the values.
 */
#include "FactoryPresetDesigns.h"

#include <cmath>

#include "parameters/RangeLaws.h"
#include "parameters/TimeRanges.h"

namespace factory
{
namespace
{
// Pad axes as modulation slots.
constexpr int oscPadX = 13, oscPadY = 14, filterPadX = 15, filterPadY = 16;

// Choice and switch values.
constexpr float off = 0, on = 1;
// Used for two separate parameters, "Gain Stage" and "Colour Routing".
constexpr float pre = 0, post = 1;
constexpr float aToB = 0, bToA = 1, parallel = 2;
constexpr float twoPoles = 0, fourPoles = 1;
// Band pass has the highest of the three values, not the middle one.
constexpr float lowPass = 0.0f, highPass = 0.5f, bandPass = 0.75f; // Filter B's mode blend
// For "Time Mode". The loop mode has a feedback parameter of its own, "Time Loop Feedback", set
// apart from the feedback of the taps.
constexpr float oneTap = 0, oneLoop = 1;
// The designs pair freeMode with "Mod Osc Free" and lfoMode with "Mod Osc LFO".
constexpr float keyMode = 0, freeMode = 1, lfoMode = 2;            // Mod Osc Frequency Mode

// Wavetables of the banks, by position.
constexpr float sineToSaw = 0, pulseWidth = 1, syncSweep = 2, fmIndex = 3, wavefold = 4, resonantSweep = 5,
                organDrawbars = 6;                                        // Osc A
// Each bank counts from 0, so one number means different tables: 2 is syncSweep in Osc A but
// phaseBend in Osc B. A constant from the wrong bank can pass the range check and simply select
// another table.
constexpr float triangleToSquare = 0, vowelMorph = 1, phaseBend = 2, softDrive = 3, oddToEven = 4, feedbackFM = 5,
                combSweep = 6;                                            // Osc B
// The gaps are intended to be read as positions, not as a count: only the tables and noise types
// that a design uses have a name here.
constexpr float modSineToTriangle = 0, modSineToSquare = 2, modSmoothRandom = 5; // Mod Osc
constexpr float pink = 1, wind = 4, tape = 6;                             // noise types

/** A Filter A band's position on its 20 Hz … 20 kHz scale. */
float band (float hertz) { return RangeLaws::log1000To0To1 (20.0f, 20000.0f, hertz); }

/** Filter B's cutoff position: the control shows 40 + 21960 x v^4 Hz. */
float cutoff (float hertz) { return std::pow ((hertz - 40.0f) / 21960.0f, 0.25f); }

/** The Colour crossover's position on its 20 Hz … 16 kHz scale. */
float crossover (float hertz) { return RangeLaws::sqrtExpTo0To1 (20.0f, 16000.0f, hertz); }

/** A linear gain. */
float dB (float decibels) { return std::pow (10.0f, decibels / 20.0f); }

/** A free delay tap time's position on the 5 … 4000 ms cube law. */
float delayMs (float milliseconds) { return TimeRanges::Time::Range().convertTo0to1 (milliseconds); }

/** A synced delay tap time: the position of a division of `beats` quarter
    notes; a length that is no division gives -1, which the range check
    refuses. */
float delayBeats (double beats)
{
    // The list comes from the engine, so a position follows the table if divisions are added or
    // removed there.
    const auto divisions = TimeRanges::makeTimeDivisions();
    // The lookup needs an exact float match. Lengths such as 0.5, 0.75 and 1.5 are exact in
    // binary; a triplet length would have to round to the very float the table holds.
    const auto index = divisions.values.indexOf ((float) beats);
    // Spreads the divisions evenly over 0 … 1, the last one at 1. In a table of nine entries, for
    // example, index 4 would give 4 / 8 = 0.5.
    return index < 0 ? -1.0f : (float) index / (float) (divisions.values.size() - 1);
}

/** The Time effect's four taps: time position, feedback, pan, level. */
struct Tap
{
    // The time is a position from delayMs or delayBeats, and which of the two fits depends on
    // "Time Sync" in the same preset. The level is a linear gain, so a plain 0.0f is silence while
    // dB (0) is 1, full level.
    float time, feedback, pan, level;
};

// Flattens the taps into settings, four per tap. Entries past the fourth are ignored, and with
// fewer than four the remaining taps would keep the engine's defaults. That is why the presets
// always pass four and silence the spare ones with level 0.
std::vector<Setting> taps (const std::vector<Tap>& four)
{
    // One row per tap, its columns in the order of Tap's fields. A Setting keeps just the pointer,
    // which stays valid because string literals live as long as the program.
    static const char* const ids[4][4] = {
        { "Tap 1 Delay Time", "Tap 1 Feedback", "Tap 1 Pan", "Tap 1 Tap Level" },
        { "Tap 2 Delay Time", "Tap 2 Feedback", "Tap 2 Pan", "Tap 2 Tap Level" },
        { "Tap 3 Delay Time", "Tap 3 Feedback", "Tap 3 Pan", "Tap 3 Tap Level" },
        { "Tap 4 Delay Time", "Tap 4 Feedback", "Tap 4 Pan", "Tap 4 Tap Level" },
    };

    std::vector<Setting> settings;

    for (size_t k = 0; k < four.size() && k < 4; ++k)
    {
        settings.push_back ({ ids[k][0], four[k].time });
        settings.push_back ({ ids[k][1], four[k].feedback });
        settings.push_back ({ ids[k][2], four[k].pan });
        settings.push_back ({ ids[k][3], four[k].level });
    }

    return settings;
}

// Lets a Time preset write its common settings and its taps as one expression. The left list has
// to be spelled out as std::vector<Setting>, since a bare braced list can't be an operand. The
// order is kept, and the writer applies settings in order, so an ID found in both lists would end
// with the right-hand value.
std::vector<Setting> operator+ (std::vector<Setting> a, const std::vector<Setting>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Builds the section presets, grouped by section. The design's name becomes the file name, so it
// must be unique within its section and made of characters a file name allows. The settings use
// the parameters' own units, while a pad amount is a share of the parameter's whole range.
std::vector<SectionPresetDesign> makeSectionDesigns()
{
    std::vector<SectionPresetDesign> d;

    // ------------------------------------------------------------------ Filter
    d.push_back ({ "Velvet Lowpass", Section::filter,
                   { { "Filter A Off/On", off }, { "Filter B Mode", lowPass }, { "Filter B Frequency", cutoff (1200) },
                     { "Filter B Resonance", 0.25f }, { "Filter B Poles", fourPoles },
                     { "Filter Pad X", 0.0f }, { "Filter Pad Y", 0.0f } },
                   { { "Filter B Frequency", filterPadX, 0.45f }, { "Filter B Resonance", filterPadY, 0.5f } } });

    // Cutoff (600) is (560 / 21960)^0.25, about 0.40. The X amount of 0.6 therefore reaches about
    // 1.0 at the far edge, the top of the cutoff scale at 22 kHz.
    d.push_back ({ "Acid Bite", Section::filter,
                   { { "Gain", dB (9) }, { "Gain Stage", pre }, { "Filter A Off/On", off },
                     { "Filter B Frequency", cutoff (600) }, { "Filter B Resonance", 0.72f },
                     { "Filter B Frequency Mod", 0.6f }, { "Filter B Poles", twoPoles },
                     { "Filter Pad X", 0.0f }, { "Filter Pad Y", 0.0f } },
                   { { "Filter B Frequency", filterPadX, 0.6f }, { "Filter B Resonance", filterPadY, 0.25f } } });

    // Band 1 as a highpass at 320 Hz and band 5 as a lowpass at 3400 Hz fence in the midrange, and
    // band 3 lifts 1600 Hz by 6 dB, a linear gain of about 2. With the A to B routing, Filter B's
    // band pass then narrows what is left.
    d.push_back ({ "Telephone Wire", Section::filter,
                   { { "Gain", dB (4) }, { "Filter Routing", aToB },
                     { "Filter A Frequency 1", band (320) }, { "Band 1 Highpass", on }, { "Filter A Q 1", 0.9f },
                     { "Filter A Frequency 3", band (1600) }, { "Filter A Gain 3", dB (6) }, { "Filter A Q 3", 1.6f },
                     { "Filter A Frequency 5", band (3400) }, { "Band 5 Lowpass", on }, { "Filter A Q 5", 0.9f },
                     { "Filter B Mode", bandPass }, { "Filter B Frequency", cutoff (1500) },
                     { "Filter B Resonance", 0.3f } },
                   {} });

    // Three narrow boosts at 700, 1150 and 2600 Hz act as the formants of a vowel. Pad axis Y has
    // two entries because one assignment holds one target: it moves band 3 and Filter B together.
    // Filter B goes from position 0.584 to 0.684, which is 2600 Hz to roughly 4.9 kHz.
    d.push_back ({ "Open Vowel", Section::filter,
                   { { "Filter Routing", parallel },
                     { "Filter A Frequency 2", band (700) }, { "Filter A Gain 2", dB (12) }, { "Filter A Q 2", 6.0f },
                     { "Filter A Frequency 3", band (1150) }, { "Filter A Gain 3", dB (10) }, { "Filter A Q 3", 6.0f },
                     { "Filter A Frequency 4", band (2600) }, { "Filter A Gain 4", dB (6) }, { "Filter A Q 4", 5.0f },
                     { "Filter B Mode", bandPass }, { "Filter B Frequency", cutoff (2600) },
                     { "Filter B Resonance", 0.45f }, { "Filter Pad X", 0.3f }, { "Filter Pad Y", 0.3f } },
                   { { "Filter A Frequency 2", filterPadX, 0.12f }, { "Filter A Frequency 3", filterPadY, 0.15f },
                     { "Filter B Frequency", filterPadY, 0.1f } } });

    // Filter B is off, so the sound is shaped by Filter A's bands alone. The pad amounts have
    // opposite signs: X raises the boost at 11 kHz, Y deepens the dip at 380 Hz. They are shares
    // of the linear gain range, not decibels.
    d.push_back ({ "Air Lift", Section::filter,
                   { { "Gain Stage", post }, { "Filter B Off/On", off },
                     { "Filter A Frequency 1", band (45) }, { "Band 1 Highpass", on },
                     { "Filter A Frequency 3", band (380) }, { "Filter A Gain 3", dB (-4) }, { "Filter A Q 3", 0.8f },
                     { "Filter A Frequency 5", band (11000) }, { "Filter A Gain 5", dB (6) }, { "Filter A Q 5", 0.5f } },
                   { { "Filter A Gain 5", filterPadX, 0.25f }, { "Filter A Gain 3", filterPadY, -0.25f } } });

    // Filter B's mode isn't set, so this preset relies on the engine's default mode for its 420 Hz
    // cutoff, position 0.36.
    d.push_back ({ "Dark Room", Section::filter,
                   { { "Filter A Frequency 2", band (120) }, { "Filter A Gain 2", dB (4) }, { "Filter A Q 2", 0.7f },
                     { "Filter B Frequency", cutoff (420) }, { "Filter B Resonance", 0.15f },
                     { "Filter B Poles", fourPoles } },
                   {} });

    // Axis X carries the high pass from position 0.345 to 0.695, from 350 Hz to about 5.2 kHz,
    // because the fourth-power law opens faster towards the top. Axis Y moves the 9 dB cut the
    // other way, down by a fifth of the band scale.
    d.push_back ({ "Hollow Sweep", Section::filter,
                   { { "Filter Routing", bToA }, { "Filter B Mode", highPass }, { "Filter B Frequency", cutoff (350) },
                     { "Filter B Resonance", 0.4f }, { "Filter B Poles", fourPoles },
                     { "Filter A Frequency 4", band (4200) }, { "Filter A Gain 4", dB (-9) }, { "Filter A Q 4", 4.0f },
                     { "Filter Pad X", 0.0f } },
                   { { "Filter B Frequency", filterPadX, 0.35f }, { "Filter A Frequency 4", filterPadY, -0.2f } } });

    // -------------------------------------------------------------- Oscillator
    d.push_back ({ "Twin Saws", Section::oscillator,
                   { { "Osc A Waveform", sineToSaw }, { "Osc A Waveshape", 255 }, { "Osc A Fine Tune", -7 },
                     { "Osc B Waveform", phaseBend }, { "Osc B Waveshape", 210 }, { "Osc B Fine Tune", 7 },
                     { "Osc Pad X", 0.0f }, { "Osc Pad Y", 0.0f } },
                   { { "Osc A Waveshape", oscPadX, -0.5f }, { "Osc B Fine Tune", oscPadY, 0.02f } } });

    // The waveshape 96 is in the parameter's own units, whereas the pad amount 0.5 means half of
    // its range, whatever that range is. Osc B sits 12 semitones up, an octave.
    d.push_back ({ "Chrome Sync", Section::oscillator,
                   { { "Osc A Waveform", syncSweep }, { "Osc A Waveshape", 96 }, { "Osc A Sync", on },
                     { "Osc B Waveform", triangleToSquare }, { "Osc B Waveshape", 200 }, { "Osc B Frequency", 12 },
                     { "Osc Pad X", 0.2f } },
                   { { "Osc A Waveshape", oscPadX, 0.5f }, { "Osc B Waveshape", oscPadY, -0.3f } } });

    // "Mod Osc Key" is set but the frequency mode is not, so a changed default mode in the engine
    // would alter this preset. Osc B is 24 semitones up, two octaves or four times the frequency.
    d.push_back ({ "Glass Bells", Section::oscillator,
                   { { "Osc A Waveform", fmIndex }, { "Osc A Waveshape", 90 }, { "Osc A FM", 0.35f },
                     { "Mod Osc Key", 19 }, { "Mod Osc Waveform", modSineToTriangle }, { "Mod Osc Retrigger", on },
                     { "Osc B Waveform", oddToEven }, { "Osc B Waveshape", 60 }, { "Osc B Frequency", 24 } },
                   { { "Osc A FM", oscPadX, 0.4f } } });

    // Osc A plays the very start of its table an octave down, while Osc B keeps the default pitch
    // above it.
    d.push_back ({ "Sub Foundation", Section::oscillator,
                   { { "Osc A Waveform", sineToSaw }, { "Osc A Waveshape", 0 }, { "Osc A Frequency", -12 },
                     { "Osc B Waveform", softDrive }, { "Osc B Waveshape", 80 },
                     { "Noise Osc Type", pink }, { "Noise Osc Rate", 1.0f } },
                   {} });

    // The modulator runs in LFO mode and reaches Osc A through a small amount of AM, so it moves
    // the level rather than the pitch.
    d.push_back ({ "Choir Of Glass", Section::oscillator,
                   { { "Osc A Waveform", resonantSweep }, { "Osc A Waveshape", 140 },
                     { "Osc B Waveform", vowelMorph }, { "Osc B Waveshape", 100 }, { "Osc B Fine Tune", 5 },
                     { "Mod Osc Frequency Mode", lfoMode }, { "Mod Osc LFO", 0.3f }, { "Mod Osc Waveform", modSineToSquare },
                     { "Osc A AM", 0.15f }, { "Osc Pad X", 0.25f }, { "Osc Pad Y", 0.25f } },
                   { { "Osc B Waveshape", oscPadX, 0.6f }, { "Osc A Waveshape", oscPadY, 0.35f } } });

    // Here the modulator is in free mode and feeds Osc A twice, through the shape modulation and
    // the FM. Axis X adds to the shape modulation only.
    d.push_back ({ "Folded Growl", Section::oscillator,
                   { { "Osc A Waveform", wavefold }, { "Osc A Waveshape", 90 }, { "Osc A Shape Mod", 0.4f },
                     { "Osc B Waveform", feedbackFM }, { "Osc B Waveshape", 70 }, { "Osc B Frequency", -12 },
                     { "Mod Osc Frequency Mode", freeMode }, { "Mod Osc Free", 55.0f }, { "Osc A FM", 0.15f } },
                   { { "Osc A Shape Mod", oscPadX, 0.5f }, { "Osc B Waveshape", oscPadY, 0.4f } } });

    // Osc B is an octave and 3 cents up, so it beats slowly against Osc A's harmonics instead of
    // locking to them.
    d.push_back ({ "Tape Organ", Section::oscillator,
                   { { "Osc A Waveform", organDrawbars }, { "Osc A Waveshape", 120 },
                     { "Osc B Waveform", oddToEven }, { "Osc B Waveshape", 40 }, { "Osc B Frequency", 12 },
                     { "Osc B Fine Tune", 3 }, { "Mod Osc Frequency Mode", keyMode }, { "Mod Osc Waveform", modSmoothRandom },
                     { "Noise Osc Type", tape }, { "Noise Osc Rate", 0.5f } },
                   {} });

    // Osc B is 7 semitones up, a fifth, about 1.5 times the frequency. Axis Y has two targets, and
    // the one on fine tune is just 0.01 of the range, as a larger share would pull the oscillators
    // audibly out of tune.
    d.push_back ({ "Pulse Drift", Section::oscillator,
                   { { "Osc A Waveform", pulseWidth }, { "Osc A Waveshape", 64 }, { "Osc A Fine Tune", -4 },
                     { "Osc B Waveform", combSweep }, { "Osc B Waveshape", 150 }, { "Osc B Frequency", 7 },
                     { "Noise Osc Type", wind }, { "Osc Pad Y", 0.0f } },
                   { { "Osc A Waveshape", oscPadX, 0.45f }, { "Osc B Waveshape", oscPadY, -0.4f },
                     { "Osc A Fine Tune", oscPadY, 0.01f } } });

    // ------------------------------------------------------------------ Colour
    d.push_back ({ "Warm Tape", Section::colour,
                   { { "Colour Off/On", on }, { "Colour Crossover Frequency", crossover (800) }, { "Colour Mix", 0.5f },
                     { "Colour Press Low Frequency Mix", 0.6f }, { "Colour Dust High Frequency Mix", 0.2f } }, {} });

    // Only the band above 3 kHz is given an effect mix; the other mixes stay at their defaults.
    d.push_back ({ "Sparkle", Section::colour,
                   { { "Colour Off/On", on }, { "Colour Crossover Frequency", crossover (3000) }, { "Colour Mix", 0.45f },
                     { "Colour Crisp High Frequency Mix", 0.7f } }, {} });

    // The same effect works on both sides of the 1500 Hz crossover, twice as strong above it as
    // below.
    d.push_back ({ "Dusty Vinyl", Section::colour,
                   { { "Colour Off/On", on }, { "Colour Crossover Frequency", crossover (1500) }, { "Colour Mix", 0.6f },
                     { "Colour Dust Low Frequency Mix", 0.3f }, { "Colour Dust High Frequency Mix", 0.6f } }, {} });

    // Both bands get the same amount of Press, split at 250 Hz. The post constant here belongs to
    // "Colour Routing", not to the gain stage.
    d.push_back ({ "Glue Press", Section::colour,
                   { { "Colour Off/On", on }, { "Colour Routing", post }, { "Colour Crossover Frequency", crossover (250) },
                     { "Colour Mix", 0.4f }, { "Colour Press Low Frequency Mix", 0.5f },
                     { "Colour Press High Frequency Mix", 0.5f } }, {} });

    // Two effects share the high band while Press takes the low one, and the overall mix of 0.8 is
    // the highest of the Colour presets.
    d.push_back ({ "Broken Radio", Section::colour,
                   { { "Colour Off/On", on }, { "Colour Crossover Frequency", crossover (2500) }, { "Colour Mix", 0.8f },
                     { "Colour Crisp High Frequency Mix", 0.9f }, { "Colour Dust High Frequency Mix", 0.8f },
                     { "Colour Press Low Frequency Mix", 0.8f } }, {} });

    // -------------------------------------------------------------------- Time
    d.push_back ({ "Ping Pong Eighths", Section::time,
                   std::vector<Setting> { { "Time Off/On", on }, { "Time Sync", on }, { "Time Highpass Cutoff", 150 },
                                          { "Time Lowpass Cutoff", 6000 }, { "Time Level", dB (-6) } }
                       + taps ({ { delayBeats (0.5), 0.4f, 0.0f, dB (0) }, { delayBeats (1.0), 0.4f, 1.0f, dB (-2) },
                                 { delayBeats (1.0), 0.0f, 0.5f, 0.0f }, { delayBeats (1.0), 0.0f, 0.5f, 0.0f } }), {} });

    // "Time Sync" isn't set, so the millisecond positions count on free times being the default.
    // Taps 2 to 4 are silent through their level of 0.
    d.push_back ({ "Slapback", Section::time,
                   std::vector<Setting> { { "Time Off/On", on }, { "Time Mode", oneTap }, { "Time Highpass Cutoff", 80 },
                                          { "Time Lowpass Cutoff", 4500 }, { "Time Level", dB (-4) } }
                       + taps ({ { delayMs (110), 0.1f, 0.5f, dB (0) }, { delayMs (110), 0.0f, 0.5f, 0.0f },
                                 { delayMs (110), 0.0f, 0.5f, 0.0f }, { delayMs (110), 0.0f, 0.5f, 0.0f } }), {} });

    // The times are a dotted eighth, a quarter, a dotted quarter and a half note: 375, 500, 750
    // and 1000 ms at 120 bpm. Each tap is 3 dB below the one before, giving gains of about 1,
    // 0.71, 0.5 and 0.35, and the pans alternate around the centre value 0.5.
    d.push_back ({ "Dotted Drift", Section::time,
                   std::vector<Setting> { { "Time Off/On", on }, { "Time Sync", on }, { "Time Highpass Cutoff", 200 },
                                          { "Time Lowpass Cutoff", 5000 }, { "Time Level", dB (-7) } }
                       + taps ({ { delayBeats (0.75), 0.3f, 0.2f, dB (0) }, { delayBeats (1.0), 0.3f, 0.8f, dB (-3) },
                                 { delayBeats (1.5), 0.25f, 0.35f, dB (-6) }, { delayBeats (2.0), 0.2f, 0.65f, dB (-9) } }), {} });

    // Two short taps at opposite pans, 7 ms apart and without feedback, are heard as width and not
    // as echoes. Feedback or much longer times would break that effect.
    d.push_back ({ "Haas Widener", Section::time,
                   std::vector<Setting> { { "Time Off/On", on }, { "Time Highpass Cutoff", 300 },
                                          { "Time Lowpass Cutoff", 12000 }, { "Time Level", dB (-4) } }
                       + taps ({ { delayMs (12), 0.0f, 0.0f, dB (-3) }, { delayMs (19), 0.0f, 1.0f, dB (-3) },
                                 { delayMs (12), 0.0f, 0.5f, 0.0f }, { delayMs (12), 0.0f, 0.5f, 0.0f } }), {} });

    // The four times are free and unevenly spaced, and the levels fall by 2 dB from tap to tap.
    d.push_back ({ "Endless Loop", Section::time,
                   std::vector<Setting> { { "Time Off/On", on }, { "Time Mode", oneLoop }, { "Time Loop Feedback", 0.85f },
                                          { "Time Highpass Cutoff", 220 }, { "Time Lowpass Cutoff", 3200 },
                                          { "Time Level", dB (-8) } }
                       + taps ({ { delayMs (300), 0.3f, 0.3f, dB (0) }, { delayMs (450), 0.3f, 0.7f, dB (-2) },
                                 { delayMs (700), 0.3f, 0.4f, dB (-4) }, { delayMs (1100), 0.3f, 0.6f, dB (-6) } }), {} });

    // One tap does all the work, with a high feedback of 0.7. The silent taps still need a real
    // division as their time, because the range check looks at every setting, heard or not.
    d.push_back ({ "Dub Chamber", Section::time,
                   std::vector<Setting> { { "Time Off/On", on }, { "Time Sync", on }, { "Time Highpass Cutoff", 120 },
                                          { "Time Lowpass Cutoff", 1800 }, { "Time Level", dB (-5) } }
                       + taps ({ { delayBeats (1.5), 0.7f, 0.5f, dB (0) }, { delayBeats (1.5), 0.0f, 0.5f, 0.0f },
                                 { delayBeats (1.5), 0.0f, 0.5f, 0.0f }, { delayBeats (1.5), 0.0f, 0.5f, 0.0f } }), {} });

    // ------------------------------------------------------------------- Space
    d.push_back ({ "Small Room", Section::space,
                   { { "Space Off/On", on }, { "Space Grain Count", 4 }, { "Space Grain Size", 0.15f },
                     { "Space Feedback", 0.2f }, { "Space Diffusion", 0.6f }, { "Space Level", dB (-8) } }, {} });

    // Against the small room, eight times the grains and a much larger grain size give the long,
    // dense tail.
    d.push_back ({ "Cathedral Mist", Section::space,
                   { { "Space Off/On", on }, { "Space Grain Count", 32 }, { "Space Grain Size", 0.8f },
                     { "Space Feedback", 0.7f }, { "Space Diffusion", 0.9f }, { "Space Swirl Rate", 0.2f },
                     { "Space Swirl Depth", 0.3f }, { "Space Level", dB (-5) } }, {} });

    d.push_back ({ "Reverse Bloom", Section::space,
                   { { "Space Off/On", on }, { "Space Reverse", on }, { "Space Grain Count", 16 },
                     { "Space Grain Size", 0.6f }, { "Space Feedback", 0.5f }, { "Space Diffusion", 0.5f },
                     { "Space Level", dB (-6) } }, {} });

    // Two very small grains with little feedback leave hardly any tail, so the swirl is what
    // stands out.
    d.push_back ({ "Swirl Chorus", Section::space,
                   { { "Space Off/On", on }, { "Space Grain Count", 2 }, { "Space Grain Size", 0.05f },
                     { "Space Feedback", 0.1f }, { "Space Swirl Rate", 0.6f }, { "Space Swirl Depth", 0.7f },
                     { "Space Swirl Direction", 1 }, { "Space Diffusion", 0.2f }, { "Space Level", dB (-4) } }, {} });

    // Has the longest settings of the Space presets and also the lowest level, -10 dB or a gain of
    // about 0.32.
    d.push_back ({ "Frozen Lake", Section::space,
                   { { "Space Off/On", on }, { "Space Grain Count", 64 }, { "Space Grain Size", 1.0f },
                     { "Space Feedback", 0.92f }, { "Space Diffusion", 1.0f }, { "Space Swirl Rate", 0.1f },
                     { "Space Swirl Depth", 0.2f }, { "Space Level", dB (-10) } }, {} });

    return d;
}

// A quarter of a sine between a zero crossing and a peak follows the curve
// law with this power to within a few percent.
constexpr float sineBend = 1.76f;

// Builds the LFO shapes as points joined by curved segments. As the shapes use it, a negative
// power moves fast first and then flattens, and a positive one starts slowly and then speeds up.
// So the sine leaves its midline with -sineBend and its peak with +sineBend, and the ball slows
// down as it rises.
std::vector<ShapeDesign> makeShapeDesigns()
{
    // In each shape x runs from 0 to 1 and strictly rises. A jump is two points close together, as
    // in the gate from 0.499 to 0.501. The last point's power is 0, since no segment starts there.
    // The ball's bounces get both lower and shorter, with widths of 0.4, 0.3, 0.18 and 0.12 that
    // add up to 1.
    return {
        { "Smooth Sine", { { 0.0f, 0.5f, -sineBend }, { 0.25f, 1.0f, sineBend }, { 0.5f, 0.5f, -sineBend },
                           { 0.75f, 0.0f, sineBend }, { 1.0f, 0.5f, 0.0f } } },
        { "Triangle Peak", { { 0.0f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.0f }, { 1.0f, 0.0f, 0.0f } } },
        { "Rising Ramp", { { 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 0.0f } } },
        { "Falling Ramp", { { 0.0f, 1.0f, 0.0f }, { 1.0f, 0.0f, 0.0f } } },
        { "Square Gate", { { 0.0f, 1.0f, 0.0f }, { 0.499f, 1.0f, 0.0f }, { 0.501f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f } } },
        { "Stair Steps", { { 0.0f, 0.0f, 0.0f }, { 0.249f, 0.0f, 0.0f }, { 0.25f, 0.333f, 0.0f }, { 0.499f, 0.333f, 0.0f },
                           { 0.5f, 0.667f, 0.0f }, { 0.749f, 0.667f, 0.0f }, { 0.75f, 1.0f, 0.0f }, { 0.999f, 1.0f, 0.0f },
                           { 1.0f, 0.0f, 0.0f } } },
        { "Pluck Decay", { { 0.0f, 1.0f, -6.0f }, { 1.0f, 0.0f, 0.0f } } },
        { "Bouncing Ball", { { 0.0f, 0.0f, -3.0f }, { 0.2f, 1.0f, 3.0f }, { 0.4f, 0.0f, -3.0f }, { 0.55f, 0.6f, 3.0f },
                             { 0.7f, 0.0f, -3.0f }, { 0.79f, 0.35f, 3.0f }, { 0.88f, 0.0f, -3.0f }, { 0.94f, 0.15f, 3.0f },
                             { 1.0f, 0.0f, 0.0f } } },
        { "Slow Swell", { { 0.0f, 0.0f, 3.0f }, { 0.75f, 1.0f, -2.0f }, { 1.0f, 0.0f, 0.0f } } },
        { "Heartbeat", { { 0.0f, 0.0f, 0.0f }, { 0.05f, 1.0f, -2.0f }, { 0.12f, 0.1f, 0.0f }, { 0.2f, 0.7f, -2.0f },
                         { 0.3f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f } } },
        { "Sample And Hold", { { 0.0f, 0.6f, 0.0f }, { 0.124f, 0.6f, 0.0f }, { 0.125f, 0.1f, 0.0f }, { 0.249f, 0.1f, 0.0f },
                               { 0.25f, 0.9f, 0.0f }, { 0.374f, 0.9f, 0.0f }, { 0.375f, 0.35f, 0.0f }, { 0.499f, 0.35f, 0.0f },
                               { 0.5f, 0.75f, 0.0f }, { 0.624f, 0.75f, 0.0f }, { 0.625f, 0.2f, 0.0f }, { 0.749f, 0.2f, 0.0f },
                               { 0.75f, 0.5f, 0.0f }, { 0.874f, 0.5f, 0.0f }, { 0.875f, 0.95f, 0.0f }, { 1.0f, 0.95f, 0.0f } } },
    };
}
} // namespace

const std::vector<SectionPresetDesign>& sectionPresetDesigns()
{
    // Built on the first call and not before main, so the engine's range tables that the helpers
    // use can't be caught before their own initialisation. The reference stays valid for the rest
    // of the run.
    static const auto designs = makeSectionDesigns();
    return designs;
}

const std::vector<ShapeDesign>& shapeDesigns()
{
    // Built once in the same way; callers share this one list and can't change it.
    static const auto designs = makeShapeDesigns();
    return designs;
}
} // namespace factory
