// The factory library as a musician hears it. Every installed patch is loaded
// into one shared processor and played at the default master volume: nothing
// before a key, single notes at velocities 30, 120 and 127, a four-note chord
// at 127 held and released, sixteen notes at 127 with all sixteen voices.
// Each patch stays below full scale, sits in the library's loudness window,
// answers velocity in level, carries no DC, lets its tail end, and does what
// its notes promise: vibrato on the mod wheel, echoes on musical divisions.
// Patches that are not harsh by character keep what aliases at the top of the
// keyboard 40 dB below their strongest partial, and no patch's top note has a
// line that the same note rendered at twice the rate lacks (a fold-back)
// within 40 dB of its strongest.
//
// One test per patch, so the shards share the library between them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "ksv/bv_KsvIDs.h"
#include "parameters/ParameterIDs.h"
#include "parameters/TimeRanges.h"
#include "support/AudioMeasure.h"
#include "support/BitCompare.h"
#include "support/ParameterSetting.h"
#include "support/PatchFixtures.h"
#include "support/ProcessorFixture.h"

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
namespace IDs = brenvo::ksv::IDs;
using yev::test::ProcessorHarness;

const juce::File buildData { YEV_BUILD_DATA_DIR };

constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr double tempo = 120.0; // the processor's tempo without a host

// The library's rules, at the default master volume.
constexpr double chordPeakLimit = -1.0;         // dBFS, four notes at velocity 127
constexpr double sixteenVoicePeakLimit = 0.0;   // dBFS, sixteen notes at velocity 127
constexpr double loudnessTarget = -20.0;        // loudest 400 ms of the chord, K-weighted
constexpr double loudnessTolerance = 2.0;
constexpr double velocityRange = 10.0;          // dB from velocity 30 to 120
constexpr double dcLimit = -60.0;               // dBFS
constexpr double silenceLimit = -90.0;          // dBFS, without a note and when a tail has ended
constexpr double aliasLimit = -40.0;            // dB below the strongest partial, notes 96 and 108
constexpr double doubleRate = 2.0 * rate;       // where the top note's folds are told from its partials
constexpr float foldMargin = 0.316f;            // -10 dB: a line that much weaker at twice the rate is a fold
constexpr double foldFrom = 0.02;               // s after the key: the attack done, envelopes at their height
constexpr int foldWindow = 8192;                // samples at the instrument's rate (170 ms)
constexpr double longestTail = 12.0;            // seconds after the keys are released

double decibels (double gain) { return gain > 0.0 ? 20.0 * std::log10 (gain) : -400.0; }

int samples (double seconds) { return (int) std::lround (seconds * rate); }

float bufferPeak (const juce::AudioBuffer<float>& buffer, int start = 0, int length = -1)
{
    if (length < 0)
        length = buffer.getNumSamples() - start;

    float result = 0.0f;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        result = std::max (result, yev::test::peak (buffer.getReadPointer (c, start), length));

    return result;
}

/** The largest DC of any channel over a stretch: its mean under a
    Blackman-Harris window, so that a tone's partials (anything above a few
    hertz) leak into it by less than -90 dB. */
double largestDc (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    double result = 0.0;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* x = buffer.getReadPointer (c, start);
        double sum = 0.0, weights = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const auto phase = juce::MathConstants<double>::twoPi * i / length;
            const auto w = 0.35875 - 0.48829 * std::cos (phase) + 0.14128 * std::cos (2.0 * phase)
                         - 0.01168 * std::cos (3.0 * phase);
            sum += w * x[i];
            weights += w;
        }

        result = std::max (result, std::abs (sum / weights));
    }

    return result;
}

juce::AudioBuffer<float> section (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    juce::AudioBuffer<float> part (buffer.getNumChannels(), length);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        part.copyFrom (c, 0, buffer, c, start, length);

    return part;
}

std::vector<float> monoSum (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    std::vector<float> mono ((size_t) length, 0.0f);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < length; ++i)
            mono[(size_t) i] += buffer.getSample (c, start + i);

    return mono;
}

double noteHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

/** The frequency of the strongest partial within a semitone of `expected`,
    from a Blackman-Harris spectrum with Gaussian interpolation of the peak. */
double partialNear (const float* x, int n, double expected)
{
    const auto spectrum = yev::test::magnitudeSpectrum (x, n);
    const auto size = (double) spectrum.size() * 2.0;
    const auto lo = std::max (2, (int) (expected / 1.06 * size / rate));
    const auto hi = std::min ((int) spectrum.size() - 2, (int) (expected * 1.06 * size / rate) + 1);
    auto best = lo;

    for (int k = lo; k <= hi; ++k)
        if (spectrum[(size_t) k] > spectrum[(size_t) best])
            best = k;

    const auto la = std::log (spectrum[(size_t) best - 1] + 1.0e-20f);
    const auto lb = std::log (spectrum[(size_t) best] + 1.0e-20f);
    const auto lc = std::log (spectrum[(size_t) best + 1] + 1.0e-20f);
    const auto denominator = la - 2.0 * lb + lc;
    const auto offset = std::abs (denominator) > 1.0e-12 ? 0.5 * (la - lc) / denominator : 0.0;
    return (best + offset) * rate / size;
}

/** How far the pitch near `expected` swings (cents, highest minus lowest)
    over the buffer, tracked in windows of 2048 samples. */
double pitchSwingCents (const std::vector<float>& x, double expected)
{
    constexpr int window = 2048, hop = 512;
    double lowest = 1.0e9, highest = 0.0;

    for (int start = 0; start + window <= (int) x.size(); start += hop)
    {
        const auto f = partialNear (x.data() + start, window, expected);
        lowest = std::min (lowest, f);
        highest = std::max (highest, f);
    }

    return highest > 0.0 ? 1200.0 * std::log2 (highest / lowest) : 0.0;
}

/** The strongest spectral line that is no harmonic of half the played
    note's frequency (which also counts sub-octaves and fifths), and the
    strongest that is one, both in dBFS, from a quarter of the fundamental
    (below it only difference tones of detuned layers lie) to 20 kHz.
    Harmonics are given 10 bins and 1 % either side, for the window and for
    vibrato and detuning. */
std::pair<double, double> inharmonicAndHarmonicLines (const std::vector<float>& x, double fundamental)
{
    const auto spectrum = yev::test::magnitudeSpectrum (x.data(), (int) x.size());
    const auto binHz = rate / ((double) spectrum.size() * 2.0);
    const auto base = fundamental / 2.0;
    float harmonic = 0.0f, inharmonic = 0.0f;

    for (size_t k = (size_t) (fundamental / 4.0 / binHz); k < spectrum.size() && (double) k * binHz < 20000.0; ++k)
    {
        const auto f = (double) k * binHz;
        const auto nearest = std::max (1.0, std::round (f / base)) * base;
        auto& line = std::abs (f - nearest) > 10.0 * binHz + 0.01 * f ? inharmonic : harmonic;
        line = std::max (line, spectrum[k]);
    }

    return { decibels (inharmonic), decibels (harmonic) };
}

/** The strongest line of a render that the same render at twice the rate
    lacks, in dB below the render's strongest line (dBc), up to 20 kHz: a
    component the higher rate has (within 4 bins and 10 dB) is the sound's
    own, one it lacks was folded back from above half the lower rate. Both
    spectra have the same bin width (the second from twice the samples). A
    sound whose partials sweep (frequency modulation under an envelope)
    smears its own lines over the folded ones, so a fold counts from 10 dB
    over what the higher rate has there. */
double foldedLinesDbc (const std::vector<float>& atRate, const std::vector<float>& atDoubleRate)
{
    const auto low = yev::test::magnitudeSpectrum (atRate.data(), (int) atRate.size());
    const auto high = yev::test::magnitudeSpectrum (atDoubleRate.data(), (int) atDoubleRate.size());
    const auto binHz = rate / ((double) low.size() * 2.0);
    const auto top = std::min (low.size() - 2, (size_t) (20000.0 / binHz));
    float strongest = 0.0f, folded = 0.0f;

    for (size_t k = 2; k < top; ++k)
        strongest = std::max (strongest, low[k]);

    // A dark sound may have nothing left up there to fold.
    if (decibels (strongest) < -70.0)
        return -400.0;

    for (size_t k = 2; k < top; ++k)
    {
        if (low[k] < low[k - 1] || low[k] < low[k + 1] || low[k] < low[k - 2] || low[k] < low[k + 2])
            continue; // not a line's peak

        // 4 bins, or 1 % for a pitch that wavers with a free-running LFO.
        const auto reach = std::max<size_t> (4, (size_t) (0.01 * (double) k));
        float counterpart = 0.0f;

        for (auto j = k - std::min (k, reach); j <= k + reach && j < high.size(); ++j)
            counterpart = std::max (counterpart, high[j]);

        if (counterpart < foldMargin * low[k])
            folded = std::max (folded, low[k]);
    }

    return decibels (folded) - decibels (strongest);
}

/** What a patch's top note may fold back (dBc). Two sounds are made by
    stages whose way of working is fixed at the instrument's rate: a bell
    whose Osc A pitch the Mod Osc sweeps by several octaves every sample,
    and a lead whose Osc A is hard-synced to the Mod Osc; at note 108 both
    reach far past half the sample rate. A third has a line the higher rate
    lacks that is no fold: a sub bass whose four-pole filter its envelope
    opens fast at the start of the note. The cutoff moves once per 32-sample
    modulation chunk, so the octave-down sine gets sidebands 1.5 kHz away at
    48 kHz, 3 kHz away at 96 kHz; with the filter still they are gone. */
double foldLimit (const juce::String& patchName)
{
    if (patchName == "Glass Bell")
        return 6.0; // frequency modulation: the sidebands fold at up to the carrier's level

    if (patchName == "Tail Lights")
        return -28.0; // hard sync

    if (patchName == "Round Sub")
        return -28.0; // the filter's steps under its envelope

    return aliasLimit;
}

/** The echo's delay: the lag (50 ms … 1.2 s) at which the output's onsets
    repeat most strongly. The level is followed in decibels (20 ms windows
    every millisecond, 60 dB of range), so a quiet repeat rising over the
    note's own tail counts as an onset too; the rises over 10 ms are then
    autocorrelated. */
double echoDelaySeconds (const std::vector<float>& x)
{
    constexpr int hop = 48, window = 960, rise = 10;
    std::vector<double> level;

    for (size_t start = 0; start + window <= x.size(); start += hop)
    {
        double sum = 0.0;

        for (int i = 0; i < window; ++i)
            sum += (double) x[start + (size_t) i] * x[start + (size_t) i];

        level.push_back (std::sqrt (sum / window));
    }

    const auto loudest = level.empty() ? 0.0 : *std::max_element (level.begin(), level.end());

    for (auto& l : level)
        l = decibels (std::max (l, loudest * 1.0e-3));

    std::vector<double> onsets (level.size(), 0.0);

    for (size_t i = rise; i < level.size(); ++i)
        onsets[i] = std::max (0.0, level[i] - level[i - rise]);

    int bestLag = 0;
    double best = 0.0;

    for (int lag = 50; lag <= 1200 && lag < (int) onsets.size(); ++lag)
    {
        double sum = 0.0;

        for (size_t i = 0; i + (size_t) lag < onsets.size(); ++i)
            sum += onsets[i] * onsets[i + (size_t) lag];

        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }

    return bestLag * hop / rate;
}

/** The note division of the delay table closest to a delay at the test
    tempo: its beats (1 = a quarter note) and how far off it is (seconds). */
std::pair<float, double> nearestDivision (double seconds)
{
    const auto divisions = TimeRanges::makeTimeDivisions();
    float beats = 0.0f;
    double error = 1.0e9;

    for (const auto b : divisions.values)
    {
        const auto e = std::abs (60.0 / tempo * b - seconds);

        if (e < error)
        {
            error = e;
            beats = b;
        }
    }

    return { beats, error };
}

bool isDotted (float beats)
{
    // 3/8, 3/4 and 3/2 of a beat: each straight length times one and a half.
    return beats == 3.0f / 8.0f || beats == 0.75f || beats == 1.5f;
}

struct Design
{
    juce::String name, notes, timbres;
};

class FactorySounds : public ::testing::TestWithParam<juce::String>
{
protected:
    static void SetUpTestSuite()
    {
        harness = new ProcessorHarness();
        ASSERT_TRUE (harness->installFactoryLibrary (buildData, rate, blockSize));
    }

    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
    }

    /** Loads the patch as a musician's click does, always coming from
        "Init" so that what the voices keep from the patch before (glide
        positions, the voice mode's last voice) is the same whatever the test
        order, and waits (bounded) until the wavetables it names are built;
        returns what its metadata says. */
    static Design load (const juce::String& fileName)
    {
        if (fileName != "Init.xml")
            load ("Init.xml");

        const auto file = harness->folders().sharedData().getChildFile ("Brenvo/YEV/Patches").getChildFile (fileName);
        const auto metadata = yev::test::readPatchTree (file).getChildWithName (IDs::metadata);
        harness->processor().getPatchManager().selectPatch (file.getFullPathName());

        auto& banks = harness->processor().getSynth().getSampleManager();
        const auto wanted = [] (const juce::String& id) { return (int) plain (id); };
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;

        while (juce::Time::getMillisecondCounter() < deadline
               && (banks.getBankA().getCurrentIndex() != wanted (ParameterIDs::Osc::prefixA + ParameterIDs::Osc::waveform)
                   || banks.getBankB().getCurrentIndex() != wanted (ParameterIDs::Osc::prefixB + ParameterIDs::Osc::waveform)
                   || banks.getBankMod().getCurrentIndex() != wanted (ParameterIDs::ModOsc::prefix + ParameterIDs::ModOsc::waveform)))
        {
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        yev::test::flushMessages (20);
        play ({ 60 }, 100, 0.05, 0.1);
        return { metadata[IDs::name].toString(), metadata[IDs::notes].toString(), metadata[IDs::timbres].toString() };
    }

    static float plain (const juce::String& id)
    {
        auto& host = harness->processor().getParameters().getParameter (id)->getHostParameter();
        return host.convertFrom0to1 (host.getValue());
    }

    static void setPlain (const juce::String& id, float value)
    {
        yev::test::setPlainValue (harness->processor().getParameters().getValueTreeState(), id, value);
    }

    /** A fresh start (voices, effects and their tails cleared, the noise
        seeded alike), half a second for the echo times to glide to the
        patch's own, then the keys pressed at the
        start of the returned buffer and released after `hold` seconds. */
    static juce::AudioBuffer<float> play (const std::vector<int>& notes, int velocity, double hold, double length,
                                          int modWheel = 0, double sampleRate = rate)
    {
        harness->prepare (sampleRate, blockSize);

        // The noise grains start where the same seed puts them every time,
        // so that a noise texture's loudest moment does not depend on what
        // the suite played before, nor differ between two velocities.
        yev::test::seedNoiseAlike (harness->processor());
        const auto at = [sampleRate] (double seconds) { return (int) std::lround (seconds * sampleRate); };
        const auto preroll = at (0.5);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, modWheel), 0);

        for (const auto note : notes)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), preroll);

            if (hold < length)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), preroll + at (hold));
        }

        const auto out = harness->render (preroll + at (length), midi);
        return section (out, preroll, at (length));
    }

    /** Releases every key and renders until the output stays below the
        silence limit for 100 ms: the seconds that took, or -1 when it still
        sounds after the longest tail. */
    static double tailSeconds()
    {
        juce::MidiBuffer release;

        for (int note = 0; note < 128; ++note)
            release.addEvent (juce::MidiMessage::noteOff (1, note), 0);

        const auto step = samples (0.1);

        for (int start = 0; start < samples (longestTail); start += step)
        {
            const auto out = harness->render (step, start == 0 ? release : juce::MidiBuffer {});

            if (decibels (bufferPeak (out)) < silenceLimit)
                return start / rate;
        }

        return -1.0;
    }

    /** How long a patch needs to speak: its amplitude attack, then enough
        for the loudest 400 ms, within 1 … 3.5 s; a pattern plays for 2.5 s,
        so that its loudest moment is found whatever steps it picks. */
    static double holdTime()
    {
        const auto attack = TimeRanges::Modulation::ADSR::Range().convertFrom0to1 (
                                plain (ParameterIDs::Env::prefixA + ParameterIDs::Env::attack), true) / 1000.0;
        const auto pattern = plain (ParameterIDs::arpBypass) != 0.0f ? 2.5 : 0.0;
        return juce::jlimit (1.0, 3.5, std::max (attack + 0.6, pattern));
    }

    static ProcessorHarness* harness;
};

ProcessorHarness* FactorySounds::harness = nullptr;

TEST_P (FactorySounds, IsLevelVelocitySensitiveCleanAndKeepsItsNotes)
{
    const auto design = load (GetParam());
    SCOPED_TRACE (design.name.toStdString());
    const auto notes = design.notes.toLowerCase();
    const auto hold = holdTime();
    const auto polyphonic = plain (ParameterIDs::voiceMode) == 2.0f;
    const auto arpeggiated = plain (ParameterIDs::arpBypass) != 0.0f;

    // Nothing sounds before a key: no hiss, no hum, no DC.
    const auto idle = play ({}, 0, 0.0, 0.5);
    const auto idlePeak = decibels (bufferPeak (idle));
    EXPECT_LT (idlePeak, silenceLimit) << "sound without a note";

    // Velocity shapes level, unless the notes say why not.
    const auto single = [&] (int velocity) { return play ({ 60 }, velocity, hold, hold); };
    const auto soft = yev::test::loudestMomentaryLoudness (single (30), rate);
    const auto loudSingle = single (120);
    const auto loud = yev::test::loudestMomentaryLoudness (loudSingle, rate);
    const auto singlePeak = decibels (bufferPeak (single (127)));

    if (! notes.contains ("ignores velocity"))
    {
        EXPECT_GE (loud - soft, velocityRange) << "velocity 30 " << soft << " LUFS, velocity 120 " << loud << " LUFS";
    }

    // A chord at full velocity: peak, loudness, DC while held, then its tail
    // must end.
    const auto held = samples (hold);
    const auto chord = play ({ 60, 64, 67, 72 }, 127, hold, hold);
    const auto chordPeak = decibels (bufferPeak (chord));
    const auto chordLoudness = yev::test::loudestMomentaryLoudness (chord, rate);
    const auto chordDc = decibels (largestDc (chord, held / 2, held - held / 2));
    const auto tail = tailSeconds();

    // Several unrelated noise textures (the sea sample swells by nature) sum
    // to a random wander below hearing that a window of a second or two
    // cannot tell from an offset: patches whose noise oscillator sounds have
    // their offset measured on single notes held longer, by the offset test.
    const auto noiseTexture = plain (ParameterIDs::noiseOscGain) > 0.0f;

    EXPECT_LT (chordPeak, chordPeakLimit);
    EXPECT_NEAR (chordLoudness, loudnessTarget, loudnessTolerance);

    if (! noiseTexture)
    {
        EXPECT_LT (chordDc, dcLimit);
    }
    EXPECT_GE (tail, 0.0) << "the tail still sounds " << longestTail << " s after the release";

    // Sixteen notes at full velocity on all sixteen voices.
    if (polyphonic)
        setPlain (ParameterIDs::voices, 16.0f);

    const auto sixteen = play ({ 36, 43, 48, 52, 55, 59, 60, 62, 64, 67, 69, 71, 72, 76, 79, 84 }, 127, hold, hold);
    const auto sixteenPeak = decibels (bufferPeak (sixteen));
    const auto sixteenDc = decibels (largestDc (sixteen, held / 2, held - held / 2));
    EXPECT_LT (sixteenPeak, sixteenVoicePeakLimit);

    if (! noiseTexture)
    {
        EXPECT_LT (sixteenDc, dcLimit);
    }
    load (GetParam());

    // What the notes promise.
    double vibrato = 0.0, still = 0.0;

    if (notes.contains ("vibrato"))
    {
        const auto expected = noteHz (69);
        const auto withWheel = play ({ 69 }, 100, 2.0, 2.0, 127);
        const auto withoutWheel = play ({ 69 }, 100, 2.0, 2.0, 0);
        vibrato = pitchSwingCents (monoSum (withWheel, samples (0.5), samples (1.5)), expected);
        still = pitchSwingCents (monoSum (withoutWheel, samples (0.5), samples (1.5)), expected);
        EXPECT_GE (vibrato, 20.0) << "the mod wheel's vibrato";
        EXPECT_LE (still, 8.0) << "vibrato without the mod wheel";
    }

    double echo = 0.0;

    if (notes.contains ("echo"))
    {
        // The arpeggiator would repeat the note by itself.
        setPlain (ParameterIDs::arpBypass, 0.0f);
        const auto staccato = play ({ 60 }, 120, 0.06, 2.0);
        echo = echoDelaySeconds (monoSum (staccato, 0, staccato.getNumSamples()));
        const auto [beats, error] = nearestDivision (echo);
        EXPECT_LT (error, 0.008) << "an echo of " << echo << " s is no note division at " << tempo << " bpm";
        EXPECT_LE (beats, 2.0f) << "an echo of " << echo << " s";

        if (notes.contains ("dotted"))
        {
            EXPECT_TRUE (isDotted (beats)) << "an echo of " << beats << " beats is not dotted";
        }

        load (GetParam());
    }

    // Aliasing at the top of the keyboard, for sounds that are not harsh,
    // noisy or inharmonic by character and play the key they are given.
    // This is the last render: the patch is reloaded by the next test.
    double aliasing = -400.0;
    const auto harsh = design.timbres.contains ("Gritty") || design.timbres.contains ("Aggressive")
                    || design.timbres.contains ("Noisy") || design.timbres.contains ("Metallic");

    if (! harsh && ! arpeggiated)
    {
        // Noise is no aliasing, and a glide is a pitch that moves: the
        // steady tone is measured alone.
        setPlain (ParameterIDs::noiseOscGain, 0.0f);
        setPlain (ParameterIDs::portamentoTime, 0.0f);

        for (const auto note : { 96, 108 })
        {
            // A dark sound may have nothing left up there to alias.
            const auto top = play ({ note }, 120, 1.0, 1.0);
            const auto [inharmonic, harmonic] = inharmonicAndHarmonicLines (monoSum (top, samples (0.5), 16384), noteHz (note));

            if (harmonic > -70.0)
            {
                aliasing = std::max (aliasing, inharmonic - harmonic);
                EXPECT_LT (inharmonic - harmonic, aliasLimit) << "note " << note;
            }
        }
    }

    // What folds back at the top of the keyboard, whatever the character:
    // note 108 at the instrument's rate against the same note at twice the
    // rate, near its start, where envelopes that brighten a note (a filter
    // opening, frequency modulation deepening) are at their height; a short
    // note has faded by a quarter of a second. The arpeggiator would play
    // other notes, a glide would move the pitch and noise is no fold-back:
    // the steady note is measured alone.
    setPlain (ParameterIDs::arpBypass, 0.0f);
    setPlain (ParameterIDs::noiseOscGain, 0.0f);
    setPlain (ParameterIDs::portamentoTime, 0.0f);
    const auto topNote = [] (double sampleRate)
    {
        const auto out = play ({ 108 }, 120, 0.75, 0.75, 0, sampleRate);
        const auto start = (int) std::lround (foldFrom * sampleRate);
        return monoSum (out, start, (int) std::lround (foldWindow * sampleRate / rate));
    };
    const auto folded = foldedLinesDbc (topNote (rate), topNote (doubleRate));
    EXPECT_LT (folded, foldLimit (design.name)) << "note 108 folds back";

    // The tables the next patch builds follow the rate prepared when it loads.
    harness->prepare (rate, blockSize);

    std::cout << "[ sound    ] " << design.name << ": idle " << idlePeak << " dBFS, velocity 30/120 " << soft << "/"
              << loud << " LUFS (" << loud - soft << " dB), single 127 peak " << singlePeak << " dBFS, chord peak "
              << chordPeak << " dBFS, chord " << chordLoudness << " LUFS, DC " << std::max (chordDc, sixteenDc)
              << " dBFS, tail " << tail << " s, 16 voices "
              << sixteenPeak << " dBFS, vibrato " << vibrato << "/" << still << " cents, echo " << echo
              << " s, aliasing " << aliasing << " dBc, folded " << folded << " dBc\n";
}

TEST_F (FactorySounds, AChordAfterAPrepareSoundsTheSameWhateverWasPlayedBefore)
{
    // A prepare starts everything that runs free as a new instance's, as it
    // does the oscillators, whatever notes and time went before. Each of
    // these patches hears one such part: Metal Works samples its noise for
    // Filter B's frequency with a free noise LFO (where its hold stands sets
    // the note's brightness and level); Tape Memory bends its pitch with a
    // free LFO, which Wet Asphalt runs too; Pollen Drift's Space swirls its
    // grains with two sweeps; Sea Glass's Space reverb dithers from its own
    // generator; and every prepare draws Space's grain regions. Wet
    // Asphalt's voices hold a recorded noise type, which the suite's noise
    // seeding must not carry into the next patch's grains (Soft Keys).
    enum class Before
    {
        nothing,
        notesInInit,
        chordInWetAsphalt,
        noteInThePatch
    };

    const auto chordAfter = [] (const juce::String& patch, Before before)
    {
        load ("Init.xml");

        if (before == Before::notesInInit)
            for (int k = 0; k < 3; ++k)
                play ({ 60 }, 100, 0.05, 0.1);

        if (before == Before::chordInWetAsphalt)
        {
            load ("Wet Asphalt.xml");
            play ({ 60, 64, 67, 72 }, 127, 1.0, 1.0);
        }

        load (patch);

        if (before == Before::noteInThePatch)
            play ({ 60 }, 100, 0.05, 0.1);

        return play ({ 60, 64, 67, 72 }, 120, 1.0, 1.0);
    };

    for (const auto* patch : { "Metal Works.xml", "Tape Memory.xml", "Pollen Drift.xml", "Sea Glass.xml", "Soft Keys.xml" })
    {
        const auto first = chordAfter (patch, Before::nothing);
        ASSERT_GT (decibels (bufferPeak (first)), -40.0f) << patch << ": the chord sounds";

        for (const auto before : { Before::notesInInit, Before::chordInWetAsphalt, Before::noteInThePatch })
        {
            const auto later = chordAfter (patch, before);
            const auto level = [] (const juce::AudioBuffer<float>& out) { return yev::test::loudestMomentaryLoudness (out, rate); };
            const auto* history = before == Before::notesInInit        ? "after notes in Init"
                                : before == Before::chordInWetAsphalt ? "after a chord in Wet Asphalt"
                                                                      : "after a note in the patch";

            for (int channel = 0; channel < first.getNumChannels(); ++channel)
                EXPECT_EQ (yev::test::firstBitDifference (first.getReadPointer (channel), later.getReadPointer (channel), first.getNumSamples()), -1)
                    << patch << ", " << history << ", channel " << channel << ": " << level (later) << " LUFS against "
                    << level (first) << " LUFS";
        }
    }
}

std::vector<juce::String> factoryPatchFiles()
{
    std::vector<juce::String> names;

    for (const auto& file : buildData.getChildFile ("Patches").findChildFiles (juce::File::findFiles, false, "*.xml"))
        names.push_back (file.getFileName());

    std::sort (names.begin(), names.end());
    return names;
}

std::string testName (const ::testing::TestParamInfo<juce::String>& info)
{
    auto name = info.param.upToLastOccurrenceOf (".xml", false, false).retainCharacters (
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    return name.toStdString();
}

INSTANTIATE_TEST_SUITE_P (Library, FactorySounds, ::testing::ValuesIn (factoryPatchFiles()), testName);
} // namespace
