/*
 * Renders fixed performances and checks them against stored measurements. allCases lists what to
 * play, Renderer turns a case into audio in a fresh processor, and a Fingerprint boils the audio
 * down to levels, pitches, band energies, onsets and one stretch of raw samples, which toBytes and
 * fromBytes store and load. To check a render, measure it with measureLike on the reference
 * fingerprint, so both hold the same raw stretch, then pass the two to compare. Anything random
 * has to be seeded or refused, since the limits leave no room for chance.
 */
#include "ReferenceRenders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AudioMeasure.h"
#include "BusyPatch.h"
#include "ParameterSetting.h"
#include "ProcessorFixture.h"
#include "Waiting.h"
#include "dsp/Voice.h"
#include "parameters/ParameterIDs.h"

namespace yev::test::reference
{
namespace
{
namespace IDs = ParameterIDs;

// Eight plain characters with no terminator, so sizeof gives exactly the bytes written at the head
// of a file.
constexpr char magic[8] = { 'Y', 'E', 'V', 'R', 'E', 'F', '0', '1' };

// Pan mode and arpeggiator choices that draw from the system's random
// source or the clock.
constexpr int randomPan = 2;
constexpr int classicArp = 0;
constexpr int randomPlayOrder = 4;

constexpr int onsetWindow = 64;
constexpr float onsetRise = 12.0f;      // dB over two windows
constexpr float onsetFloor = -60.0f;    // dBFS
constexpr int onsetSpacing = 8;         // windows

// What compare accepts.
constexpr double nullLimitDb = -100.0;
constexpr double quietBlock = 1.0e-5;   // -100 dBFS: a tail may end below it
constexpr double rmsToleranceDb = 0.01;
constexpr double bandToleranceDb = 0.05;
constexpr double bandRangeDb = 60.0;    // bands this far below a frame's strongest are not compared
constexpr double pitchToleranceCents = 0.01;
constexpr float pitchFloor = -60.0f;    // dBFS: quieter frames get no pitch
// Above pitchFloor by 5 dB, so a frame the reference compares still gets a pitch when the new
// render is slightly quieter.
constexpr float pitchCompareFloor = -55.0f;
// Set 3 dB above the detection limit: an onset near 12 dB could be found in one render and missed
// in the other by a hair.
constexpr float clearOnset = onsetRise + 3.0f;

// Silence maps to -400 rather than minus infinity, so the difference of two silent levels is 0 and
// not NaN.
double decibels (double gain) { return gain > 0.0 ? 20.0 * std::log10 (gain) : -400.0; }

int samples (double seconds, double rate) { return (int) std::lround (seconds * rate); }

// "Soft Pad 2" becomes "soft-pad-2": whatever is no letter or digit turns into a dash.
juce::String slug (const juce::String& text)
{
    juce::String result;

    for (auto c : text.toLowerCase())
        result << (juce::CharacterFunctions::isLetterOrDigit (c) ? juce::String::charToString (c) : "-");

    return result;
}

std::string rateName (double rate) { return rate < 60000.0 ? "44k" : "96k"; }

float plainValue (ProcessorHarness& harness, const juce::String& id)
{
    auto& host = harness.processor().getParameters().getParameter (id)->getHostParameter();
    return host.convertFrom0to1 (host.getValue());
}

juce::MidiBuffer performanceMidi (Performance performance, double rate, int start)
{
    juce::MidiBuffer midi;
    const auto at = [rate, start] (double seconds) { return start + samples (seconds, rate); };

    switch (performance)
    {
        case Performance::busyVoices:
            for (int i = 0; i < 16; ++i)
            {
                midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 3 * i, (juce::uint8) 100), at (0.0));
                midi.addEvent (juce::MidiMessage::noteOff (1, 40 + 3 * i), at (0.7));
            }
            break;

        case Performance::chord:
            for (const auto note : { 60, 64, 67, 71 })
            {
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), at (0.0));
                midi.addEvent (juce::MidiMessage::noteOff (1, note), at (0.8));
            }
            break;

        case Performance::bentNote:
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), at (0.0));

            // Up a quarter of the wheel and down below the centre, then back;
            // pressure rises to full and falls while the bend rests.
            const auto step = samples (0.005, rate);

            for (int s = at (0.25); s < at (0.75); s += step)
            {
                const auto x = (double) (s - at (0.25)) / (double) (at (0.75) - at (0.25));
                // With the centre at 8192, the wheel climbs to 12288 at x = 0.5, passes the centre
                // again at x = 5/6 and nears 6144 as x approaches 1.
                const auto bend = x < 0.5 ? x * 2.0 * 4096.0 : 4096.0 - (x - 0.5) * 2.0 * 6144.0;
                midi.addEvent (juce::MidiMessage::pitchWheel (1, juce::jlimit (0, 16383, 8192 + (int) bend)), s);
            }

            // The loop stops short of 0.75 s, so without this event the wheel would stay below the
            // centre.
            midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192), at (0.75));

            // Pressure starts while the wheel still moves, overlapping it from 0.6 to 0.75 s, and
            // peaks at 0.9 s.
            for (int s = at (0.6); s < at (1.2); s += step)
            {
                const auto x = (double) (s - at (0.6)) / (double) (at (1.2) - at (0.6));
                const auto pressure = x < 0.5 ? x * 2.0 : 2.0 - x * 2.0;
                midi.addEvent (juce::MidiMessage::channelPressureChange (1, juce::jlimit (0, 127, (int) std::lround (pressure * 127.0))), s);
            }

            midi.addEvent (juce::MidiMessage::noteOff (1, 57), at (1.25));
            break;
        }
    }

    return midi;
}

// Leaves time after the last note off for releases and tails: 0.3 s for the busy voices, 0.7 s for
// the chord and 0.25 s for the bent note.
double performanceLength (Performance performance) { return performance == Performance::busyVoices ? 1.0 : 1.5; }

std::vector<float> monoSum (const juce::AudioBuffer<float>& buffer)
{
    std::vector<float> mono ((size_t) buffer.getNumSamples(), 0.0f);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* x = buffer.getReadPointer (c);

        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] += x[i];
    }

    return mono;
}

std::vector<Onset> findOnsets (const std::vector<float>& mono)
{
    std::vector<float> level;

    // A remainder shorter than a window is ignored. The tiny offset puts silence at about -240 dB,
    // so a note out of silence shows as a large finite rise.
    for (size_t start = 0; start + onsetWindow <= mono.size(); start += onsetWindow)
        level.push_back ((float) decibels (yev::test::rms (mono.data() + start, onsetWindow) + 1.0e-12));

    std::vector<Onset> onsets;
    int last = -onsetSpacing;

    for (int i = 2; i < (int) level.size(); ++i)
    {
        // Compared with the window two back, since an attack that straddles a window border
        // spreads its rise over two steps.
        const auto rise = level[(size_t) i] - level[(size_t) i - 2];

        if (rise < onsetRise || level[(size_t) i] < onsetFloor || i - last < onsetSpacing)
            continue;

        // The first sample of the rise that reaches a twentieth of the
        // window's peak.
        const auto windowPeak = yev::test::peak (mono.data() + (size_t) i * onsetWindow, onsetWindow);
        // The search begins where the compared window began: for i = 10 it covers samples 512 to
        // 703.
        auto first = (i - 2) * onsetWindow;

        while (first < (i + 1) * onsetWindow && std::abs (mono[(size_t) first]) <= 0.05f * windowPeak)
            ++first;

        onsets.push_back ({ first, rise });
        last = i;
    }

    return onsets;
}

Fingerprint measureAt (const juce::AudioBuffer<float>& render, double rate, int exactStart)
{
    Fingerprint f;
    f.rate = rate;
    f.numChannels = render.getNumChannels();
    f.numSamples = render.getNumSamples();
    f.frameLength = rate < 60000.0 ? 4096 : 8192;

    const auto numBlocks = f.numSamples / Fingerprint::rmsBlock;

    // Blocks are stored channel after channel, so block b of channel c sits at c * numBlocks + b;
    // compare relies on this order to name the place of a fault.
    for (int c = 0; c < f.numChannels; ++c)
        for (int b = 0; b < numBlocks; ++b)
            f.blockRms.push_back (yev::test::rms (render.getReadPointer (c, b * Fingerprint::rmsBlock), Fingerprint::rmsBlock));

    const auto mono = monoSum (render);
    const auto numFrames = f.numSamples / f.frameLength;

    for (int frame = 0; frame < numFrames; ++frame)
    {
        const auto* x = mono.data() + (size_t) frame * (size_t) f.frameLength;
        const auto level = (float) decibels (yev::test::rms (x, f.frameLength) + 1.0e-12);
        f.frameDb.push_back (level);
        // A pitch of 0 marks a frame too quiet to measure.
        f.pitchHz.push_back (level > pitchFloor ? (float) yev::test::frequencyByFFT (x, f.frameLength, rate) : 0.0f);

        const auto spectrum = yev::test::magnitudeSpectrum (x, f.frameLength);
        const auto binHz = rate / ((double) spectrum.size() * 2.0);

        for (int band = 0; band < Fingerprint::numBands; ++band)
        {
            // The bands split 40 Hz to 20 kHz into equal ratios, as 40 times 500 is 20000. Lower
            // edges are included and upper edges are not, so a bin counts in one band at most.
            const auto lo = 40.0 * std::pow (500.0, (double) band / Fingerprint::numBands);
            const auto hi = 40.0 * std::pow (500.0, (double) (band + 1) / Fingerprint::numBands);
            double energy = 0.0;

            for (auto k = (size_t) std::ceil (lo / binHz); k < spectrum.size() && (double) k * binHz < hi; ++k)
                energy += (double) spectrum[k] * spectrum[k];

            // A band without energy, or too narrow to hold a bin, reads -300 dB instead of minus
            // infinity.
            f.bandDb.push_back ((float) (10.0 * std::log10 (energy + 1.0e-30)));
        }
    }

    f.onsets = findOnsets (mono);

    if (exactStart < 0)
    {
        int loudest = 0;
        float best = -1.0f;

        for (int b = 0; b < numBlocks; ++b)
        {
            float sum = 0.0f;

            for (int c = 0; c < f.numChannels; ++c)
                sum += f.blockRms[(size_t) (c * numBlocks + b)];

            // The strict comparison keeps the earliest of equal blocks, and the start value of -1
            // makes block 0 win in a silent render.
            if (sum > best)
            {
                best = sum;
                loudest = b;
            }
        }

        exactStart = loudest * Fingerprint::rmsBlock;
    }

    // Pulled back so that a full stretch fits before the end; a render shorter than exactLength is
    // taken whole from sample 0.
    f.exactStart = std::clamp (exactStart, 0, std::max (0, f.numSamples - Fingerprint::exactLength));
    const auto length = std::min (Fingerprint::exactLength, f.numSamples - f.exactStart);

    for (int c = 0; c < f.numChannels; ++c)
        f.exact.insert (f.exact.end(), render.getReadPointer (c, f.exactStart), render.getReadPointer (c, f.exactStart) + length);

    return f;
}

void writeFloats (juce::MemoryOutputStream& out, const std::vector<float>& values)
{
    out.writeInt ((int) values.size());

    for (const auto v : values)
        out.writeFloat (v);
}

bool readFloats (juce::MemoryInputStream& in, std::vector<float>& values)
{
    const auto n = in.readInt();

    // The count is checked against the bytes left before memory is reserved, in 64 bits so that
    // the product cannot overflow.
    if (n < 0 || (juce::int64) n * 4 > in.getNumBytesRemaining())
        return false;

    values.resize ((size_t) n);

    for (auto& v : values)
        v = in.readFloat();

    return true;
}
} // namespace

//==============================================================================
std::vector<Case> allCases (const juce::File& dataFolder)
{
    std::vector<Case> cases;

    // The empty patch name is what tells Renderer::render to build the busy patch itself.
    for (const auto rate : { 44100.0, 96000.0 })
        cases.push_back ({ "busy-voices-" + rateName (rate), {}, Performance::busyVoices, rate, 64 });

    juce::StringArray patches;

    for (const auto& file : dataFolder.getChildFile ("Patches").findChildFiles (juce::File::findFiles, false, "*.xml"))
        patches.add (file.getFileName());

    // The folder listing has no fixed order, so the names are sorted to list the cases alike on
    // each run.
    patches.sort (false);

    for (const auto& patch : patches)
        for (const auto performance : { Performance::chord, Performance::bentNote })
            for (const auto rate : { 44100.0, 96000.0 })
            {
                const auto stem = slug (patch.upToLastOccurrenceOf (".xml", false, false)).toStdString();
                const auto kind = performance == Performance::chord ? "-chord-" : "-bent-note-";
                // Four cases per patch: "Soft Pad.xml" gives, among others, "soft-pad-chord-96k".
                // The name is also the stem of the reference file.
                cases.push_back ({ stem + kind + rateName (rate), patch, performance, rate, 128 });
            }

    return cases;
}

juce::File referenceFile (const juce::File& folder, const Case& c)
{
    return folder.getChildFile (juce::String (c.name) + ".yref");
}

//==============================================================================
Renderer::Renderer (juce::File dataFolder) : data (std::move (dataFolder)) {}

Renderer::~Renderer() = default;

// Expects factory to be installed and prepared. Gives an empty string on success and otherwise the
// reason, which render passes on as its error.
juce::String Renderer::loadPatch (const juce::String& fileName)
{
    auto& patches = factory->processor().getPatchManager();

    if (! patches.refreshLibrary (nullptr))
        return "the factory library does not load";

    const auto file = factory->folders().sharedData().getChildFile ("Brenvo/YEV/Patches").getChildFile (fileName);

    if (! file.existsAsFile())
        return "no patch " + fileName;

    patches.selectPatch (file.getFullPathName());

    // The waveforms the patch names are built before a note plays.
    auto& banks = factory->processor().getSynth().getSampleManager();
    const auto wanted = [this] (const juce::String& id) { return (int) plainValue (*factory, id); };
    const auto ready = [&]
    {
        return banks.getBankA().getCurrentIndex() == wanted (IDs::Osc::prefixA + IDs::Osc::waveform)
            && banks.getBankB().getCurrentIndex() == wanted (IDs::Osc::prefixB + IDs::Osc::waveform)
            && banks.getBankMod().getCurrentIndex() == wanted (IDs::ModOsc::prefix + IDs::ModOsc::waveform);
    };

    if (! runMessagesUntil (ready, 20000))
        return "the waveforms of " + fileName + " were not built";

    // The parameter listeners deliver the rest (noise type, tables of the
    // voices) on the message thread.
    flushMessages (50);
    return {};
}

juce::AudioBuffer<float> Renderer::render (const Case& c, juce::String& error)
{
    std::unique_ptr<ProcessorHarness> busy;
    ProcessorHarness* harness = nullptr;

    if (c.patch.isEmpty())
    {
        // As the benchmark builds it; no message is dispatched from here on.
        busy = std::make_unique<ProcessorHarness>();
        setBusyPatch (busy->processor().getParameters());
        busy->prepare (c.rate, c.hostBlock);
        busy->useSineWavetables();
        harness = busy.get();
    }
    else
    {
        // Fresh folders too: a processor reads the settings the one before
        // it wrote.
        factory.reset();
        factory = std::make_unique<ProcessorHarness>();

        if (! factory->installBuiltData (data))
        {
            factory.reset();
            error = "cannot install the built data from " + data.getFullPathName();
            return {};
        }

        factory->prepare (c.rate, c.hostBlock);
        error = loadPatch (c.patch);

        if (error.isNotEmpty())
            return {};

        harness = factory.get();
    }

    // A patch that cannot sound the same twice is refused with an error rather than rendered, as
    // its reference would not match the next run.
    if ((int) plainValue (*harness, IDs::panMode) == randomPan)
    {
        error = "random pan draws from the system's random source";
        return {};
    }

    if (plainValue (*harness, IDs::arpBypass) != 0.0f && (int) plainValue (*harness, IDs::arpMode) == classicArp
        && (int) plainValue (*harness, IDs::arpPlayMode) == randomPlayOrder)
    {
        error = "the arpeggiator's random order is seeded from the clock";
        return {};
    }

    // A fresh start: voices, effects and their tails cleared, the same grains.
    harness->prepare (c.rate, c.hostBlock);
    // Seeding follows patch loading and preparing, so random numbers drawn during set-up do not
    // shift the noise of the render.
    seedNoiseAlike (harness->processor());

    // A silent lead-in lets every parameter ramp reach the patch's values.
    const auto leadIn = samples (c.patch.isEmpty() ? 0.1 : 0.2, c.rate);
    const auto length = samples (performanceLength (c.performance), c.rate);
    // The performance starts at leadIn, so once that part is cut off below, second 0 of the
    // performance is sample 0 of the result. At 44.1 kHz a patch drops 8820 samples.
    const auto out = harness->render (leadIn + length, performanceMidi (c.performance, c.rate, leadIn), c.hostBlock);

    juce::AudioBuffer<float> result (out.getNumChannels(), length);

    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        result.copyFrom (ch, 0, out, ch, leadIn, length);

    return result;
}

//==============================================================================
Fingerprint Fingerprint::measure (const juce::AudioBuffer<float>& render, double rate)
{
    return measureAt (render, rate, -1);
}

Fingerprint Fingerprint::measureLike (const juce::AudioBuffer<float>& render) const
{
    // With a start of its own choosing, two nearly equal blocks could swap places and compare
    // would reject the shape, so the stored start is used.
    return measureAt (render, rate, exactStart);
}

// The field order is the file format: fromBytes reads in the same order, and nothing but the
// counts and the head marks where a field begins.
juce::MemoryBlock Fingerprint::toBytes() const
{
    juce::MemoryOutputStream out;
    out.write (magic, sizeof (magic));
    out.writeDouble (rate);
    out.writeInt (numChannels);
    out.writeInt (numSamples);
    out.writeInt (frameLength);
    writeFloats (out, blockRms);
    writeFloats (out, frameDb);
    writeFloats (out, pitchHz);
    writeFloats (out, bandDb);
    out.writeInt ((int) onsets.size());

    for (const auto& onset : onsets)
    {
        out.writeInt (onset.sample);
        out.writeFloat (onset.riseDb);
    }

    out.writeInt (exactStart);
    writeFloats (out, exact);
    return out.getMemoryBlock();
}

bool Fingerprint::fromBytes (const juce::MemoryBlock& bytes, Fingerprint& result)
{
    juce::MemoryInputStream in (bytes, false);
    char head[sizeof (magic)] {};

    if (in.read (head, sizeof (head)) != (int) sizeof (head) || std::memcmp (head, magic, sizeof (magic)) != 0)
        return false;

    Fingerprint f;
    f.rate = in.readDouble();
    f.numChannels = in.readInt();
    f.numSamples = in.readInt();
    f.frameLength = in.readInt();

    if (! readFloats (in, f.blockRms) || ! readFloats (in, f.frameDb) || ! readFloats (in, f.pitchHz)
        || ! readFloats (in, f.bandDb))
        return false;

    const auto numOnsets = in.readInt();

    // An onset takes 8 bytes, a 4-byte integer and a 4-byte float.
    if (numOnsets < 0 || (juce::int64) numOnsets * 8 > in.getNumBytesRemaining())
        return false;

    for (int i = 0; i < numOnsets; ++i)
    {
        Onset onset;
        onset.sample = in.readInt();
        onset.riseDb = in.readFloat();
        f.onsets.push_back (onset);
    }

    f.exactStart = in.readInt();

    // Leftover bytes mean a different layout and fail too. The other checks keep compare in
    // bounds: it divides by numChannels and uses one frame index for levels, pitches and bands.
    if (! readFloats (in, f.exact) || ! in.isExhausted() || f.numChannels <= 0 || f.frameDb.size() != f.pitchHz.size()
        || f.bandDb.size() != f.frameDb.size() * (size_t) numBands)
        return false;

    // Assigned last, so a failed read leaves the caller's result as it was.
    result = std::move (f);
    return true;
}

//==============================================================================
std::vector<std::string> compare (const Fingerprint& reference, const Fingerprint& now, double& nullDb)
{
    // An empty list means the renders match. Later checks still run after an earlier one fails,
    // except for a difference in shape.
    std::vector<std::string> faults;
    const auto fault = [&faults] (const juce::String& text) { faults.push_back (text.toStdString()); };
    nullDb = 0.0;

    // The loops below take their sizes from the reference and index both sides, so unequal sizes
    // must end here. nullDb then stays 0, which reads as no cancellation.
    if (reference.rate != now.rate || reference.numChannels != now.numChannels || reference.numSamples != now.numSamples
        || reference.frameLength != now.frameLength || reference.blockRms.size() != now.blockRms.size()
        || reference.frameDb.size() != now.frameDb.size() || reference.exact.size() != now.exact.size()
        || reference.exactStart != now.exactStart)
    {
        fault ("the render's shape differs: " + juce::String (now.numChannels) + " channels of "
               + juce::String (now.numSamples) + " samples, reference " + juce::String (reference.numChannels)
               + " of " + juce::String (reference.numSamples));
        return faults;
    }

    // The exact stretch nulls.
    double signal = 0.0, difference = 0.0;

    for (size_t i = 0; i < reference.exact.size(); ++i)
    {
        const auto d = (double) now.exact[i] - (double) reference.exact[i];
        signal += (double) reference.exact[i] * reference.exact[i];
        difference += d * d;
    }

    // Power of the difference over power of the reference: an error of one hundred-thousandth of
    // the amplitude gives -100 dB. Identical samples give -400, and the tiny minimum avoids
    // dividing by zero for a silent reference.
    nullDb = difference > 0.0 ? 10.0 * std::log10 (difference / std::max (signal, 1.0e-300)) : -400.0;

    if (nullDb > nullLimitDb)
        fault ("the stretch at sample " + juce::String (reference.exactStart) + " nulls only to "
               + juce::String (nullDb, 1) + " dB");

    // Level block by block; a tail may end early once below -100 dBFS.
    const auto numBlocks = reference.blockRms.size() / (size_t) reference.numChannels;

    for (size_t i = 0; i < reference.blockRms.size(); ++i)
    {
        const auto a = (double) reference.blockRms[i], b = (double) now.blockRms[i];

        // A block is skipped when both levels are quiet; one louder side is enough to compare it.
        // 0.01 dB is a change of about 0.12 % in level.
        if (std::max (a, b) > quietBlock && std::abs (decibels (b) - decibels (a)) > rmsToleranceDb)
        {
            fault ("channel " + juce::String ((int) (i / numBlocks)) + " block " + juce::String ((int) (i % numBlocks))
                   + " at " + juce::String (decibels (b), 3) + " dBFS, reference " + juce::String (decibels (a), 3));
            break;
        }
    }

    for (size_t frame = 0; frame < reference.frameDb.size(); ++frame)
    {
        const auto where = " in frame " + juce::String ((int) frame);

        // The pitch of the strongest component.
        if (reference.frameDb[frame] > pitchCompareFloor && reference.pitchHz[frame] > 0.0f)
        {
            // A frame that lost its pitch counts as a huge error. At 440 Hz, 0.01 cents is about
            // 0.0025 Hz.
            const auto cents = now.pitchHz[frame] > 0.0f
                                 ? 1200.0 * std::log2 ((double) now.pitchHz[frame] / reference.pitchHz[frame])
                                 : 1.0e9;

            if (std::abs (cents) > pitchToleranceCents)
                fault ("pitch " + juce::String (now.pitchHz[frame], 4) + " Hz, reference "
                       + juce::String (reference.pitchHz[frame], 4) + " Hz" + where);
        }

        // The spectrum's shape, where it is well above the frame's floor.
        const auto* a = reference.bandDb.data() + frame * (size_t) Fingerprint::numBands;
        const auto* b = now.bandDb.data() + frame * (size_t) Fingerprint::numBands;
        const auto strongest = *std::max_element (a, a + Fingerprint::numBands);

        // The range is set by the reference alone: if its strongest band is at 20 dB, bands at -40
        // dB or less are left out. The first band at fault ends the frame's check.
        for (int band = 0; band < Fingerprint::numBands; ++band)
            if (a[band] > strongest - bandRangeDb && std::abs (b[band] - a[band]) > bandToleranceDb)
            {
                fault ("band " + juce::String (band) + " at " + juce::String (b[band], 3) + " dB, reference "
                       + juce::String (a[band], 3) + where);
                break;
            }
    }

    // Every clear onset falls on the same sample.
    const auto missing = [] (const std::vector<Onset>& from, const std::vector<Onset>& in)
    {
        // Clear onsets of one list are looked up among all onsets of the other, so one that fell
        // from 15.2 to 14.1 dB at the same sample still matches. -1 means none is missing, as
        // onset samples start at 0.
        for (const auto& onset : from)
            if (onset.riseDb >= clearOnset
                && std::none_of (in.begin(), in.end(), [&onset] (const Onset& o) { return o.sample == onset.sample; }))
                return onset.sample;

        return -1;
    };

    if (const auto lost = missing (reference.onsets, now.onsets); lost >= 0)
        fault ("no note starts at sample " + juce::String (lost) + " as in the reference");

    if (const auto extra = missing (now.onsets, reference.onsets); extra >= 0)
        fault ("a note starts at sample " + juce::String (extra) + ", not in the reference");

    return faults;
}
} // namespace yev::test::reference
