/*
 * Checks how a bank of band-limited wavetables is loaded, built, shared and handed over. WAV files
 * are made in memory from known waveforms, served to the bank by a reader that counts its calls,
 * and many of the finished tables are measured with a Fourier transform, so the expected values
 * follow from arithmetic. A test adds its files, may set the sample rate, then asks for a table by
 * index; the outcome is there when the call returns. Tables and decoded frames are also kept
 * process-wide, so tests that count builds compare differences and use waveforms of their own.
 */
#include <gtest/gtest.h>
#include "support/WavFixtures.h"
#include "support/Waiting.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/Wavetable.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

namespace
{
constexpr int frameSize = Wavetable::frameSize;
constexpr int numFrames = Wavetable::numFrames;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

using FrameFunction = std::function<float (int frame, int sample)>;

using yev::test::wavBytes;

/** A bank file of numFramesInFile frames (256 for a whole one). */
juce::MemoryBlock bankFile (const FrameFunction& frameSample, int numFramesInFile = numFrames)
{
    std::vector<float> samples ((size_t) numFramesInFile * frameSize);

    // Frames lie one after another without gaps: sample 5 of frame 2 is at 2 * 2048 + 5 = 4101.
    for (int k = 0; k < numFramesInFile; ++k)
        for (int i = 0; i < frameSize; ++i)
            samples[(size_t) (k * frameSize + i)] = frameSample (k, i);

    return wavBytes (samples);
}

// Runs through exactly h cycles in one frame, so its whole energy falls into transform bin h and
// none leaks into the neighbours. The tests can therefore compare single bins with tight
// tolerances.
float harmonic (int h, int i, float amplitude = 1.0f)
{
    return amplitude * (float) std::sin (twoPi * h * i / frameSize);
}

/** The amplitude of every harmonic 0..1024 of a 2048-sample table, measured
    with a transform of its own. */
std::vector<float> harmonicAmplitudes (const float* table)
{
    // Order 11 means 2^11 = 2048 points, one whole frame. JUCE's real transforms work in place and
    // need a buffer of twice that length, hence the zeroed second half of the work buffer.
    juce::dsp::FFT fft (11);
    std::vector<float> work (2 * frameSize, 0.0f);
    std::copy (table, table + frameSize, work.begin());
    fft.performFrequencyOnlyForwardTransform (work.data());

    std::vector<float> amplitudes (frameSize / 2 + 1);

    // A sine of amplitude a shares its magnitude between a positive and a negative frequency, so
    // its bin reads a * 1024. The constant and bin 1024 have no mirrored partner and read a *
    // 2048, so they need the larger divisor.
    for (size_t h = 0; h < amplitudes.size(); ++h)
        amplitudes[h] = work[h] / (float) (h == 0 || h == frameSize / 2 ? frameSize : frameSize / 2);

    return amplitudes;
}

/** The highest harmonic above the threshold; 0 when only the constant (or nothing) is left. */
int highestHarmonic (const float* table, float threshold)
{
    const auto amplitudes = harmonicAmplitudes (table);

    // Searches downwards and stops before bin 0, so a table holding nothing but a constant gives
    // 0, the same as a silent one.
    for (int h = (int) amplitudes.size() - 1; h > 0; --h)
        if (amplitudes[(size_t) h] > threshold)
            return h;

    return 0;
}

/** A bank that reads its files from memory and counts the reads. */
struct MemoryBank
{
    Wavetable bank;
    std::map<juce::String, juce::MemoryBlock> files;
    int reads = 0;

    explicit MemoryBank (const juce::StringArray& names = {})
    {
        bank.setFileNames (names);
        // The reader captures this object's address, so a MemoryBank has to stay where it was
        // constructed for as long as its bank may read. A name without an entry yields an empty
        // block, which is how the tests stand in for a file that can't be read.
        bank.setFileReader ([this] (const juce::String& name) {
            ++reads;
            const auto found = files.find (name);
            return found != files.end() ? found->second : juce::MemoryBlock();
        });
    }

    // Appends to the list the bank already has, so a file's index is the number of names added
    // before it. The first file added to an empty bank is index 0, whatever number its name
    // carries.
    void add (const juce::String& name, juce::MemoryBlock bytes)
    {
        auto names = bank.getFileNames();
        names.add (name);
        bank.setFileNames (names);
        files[name] = std::move (bytes);
    }
};

// Sets the wanted index under the request's lock and releases the lock before calling the bank:
// juce::SpinLock is not re-entrant, so a bank taking the same lock on this thread would spin
// forever. The result is what the request holds afterwards, which may be null or, after a file
// that can't be decoded, the table it had before.
ReferenceCountedMipMapTable::Ptr request (Wavetable& bank, TableRequest& r, int index)
{
    {
        const juce::SpinLock::ScopedLockType hold (r.lock);
        r.index = index;
    }
    bank.requestTable (r);
    return r.getTable();
}

/** Frame 0 holds every harmonic 1..1023 at the same small amplitude, so what
    survives at a level shows that level's band limit directly; the other
    frames are silent. */
float comb (int frame, int i)
{
    // Built once and kept, because summing 1023 sines for 2048 samples takes about two million
    // sine calls, while a bank file asks for 524288 samples.
    static const std::vector<float> frameZero = [] {
        std::vector<float> samples (frameSize);

        for (int n = 0; n < frameSize; ++n)
        {
            double sum = 0.0;

            // The added phase grows in proportion to h, so it shifts the whole wave by 0.37 / (2
            // pi) * 2048, about 121 samples, and leaves the amplitude of each harmonic as it was.
            for (int h = 1; h < frameSize / 2; ++h)
                sum += std::sin (twoPi * h * n / frameSize + h * 0.37);

            samples[(size_t) n] = (float) (sum / 1024.0);
        }

        return samples;
    }();

    return frame == 0 ? frameZero[(size_t) i] : 0.0f;
}

// Has to match the divisor in comb(). The tests take half of it, about 0.0005, as the line between
// a harmonic that was kept and one that was removed.
constexpr float combAmplitude = 1.0f / 1024.0f;
} // namespace

TEST (WavetableBank, LevelFundamentalsRunHalfAnOctaveApartFrom27_5Hz)
{
    // The steps are a little smaller than the square root of 2: level 2 lies at 54.99921 Hz
    // instead of 55, and level 21 about 6 Hz below the exact value. The tolerance of 2.0e-7 allows
    // little more than float rounding, so fundamentals computed with an exact root fail from level
    // 1 on.
    const float listed[] { 27.5f,      38.89059f,  54.99921f,  77.78007f,  109.99683f, 155.55789f,
                           219.99049f, 311.1113f,  439.97467f, 622.2137f,  879.9367f,  1244.4095f,
                           1759.8483f, 2488.7834f, 3519.646f,  4977.495f,  7039.1904f, 9954.847f,
                           14078.178f, 19909.406f, 28155.95f,  39818.24f };
    // Keeps the loop below inside the list: a change in the number of levels stops the build here
    // until the list is brought into line.
    static_assert (std::size (listed) == ReferenceCountedMipMapTable::numLevels);

    for (int level = 0; level < ReferenceCountedMipMapTable::numLevels; ++level)
        EXPECT_NEAR (ReferenceCountedMipMapTable::getLevelFundamental (level), listed[level], listed[level] * 2.0e-7f)
            << "level " << level;
}

TEST (WavetableBank, BandLimitsFollowTheLevelFundamentalsAt48kHz)
{
    // No sample rate is set, so this test also relies on the bank starting out at 48 kHz, whose
    // half is the 24000 used below.
    MemoryBank memory;
    memory.add ("OSCA/001 Comb.wav", bankFile (comb));
    TableRequest r;
    const auto table = request (memory.bank, r, 0);
    ASSERT_NE (table, nullptr);

    for (int level = 0; level < ReferenceCountedMipMapTable::numLevels; ++level)
    {
        // The harmonics below half the rate at the level's fundamental stay.
        const auto expected = juce::jmin (1023, (int) (24000.0f / ReferenceCountedMipMapTable::getLevelFundamental (level)));
        // The whole spectrum is checked, not just its upper edge. At level 8, 24000 / 439.97 =
        // 54.5, so harmonics 1 to 54 must keep their amplitude within 0.1 % and 55 to 1024 must
        // drop below 0.1 % of it.
        const auto amplitudes = harmonicAmplitudes (table->getTable (level, 0));

        EXPECT_EQ (highestHarmonic (table->getTable (level, 0), combAmplitude * 0.5f), expected) << "level " << level;

        for (int h = 1; h <= expected; ++h)
            ASSERT_NEAR (amplitudes[(size_t) h], combAmplitude, combAmplitude * 1.0e-3f) << "level " << level << " harmonic " << h;

        for (int h = expected + 1; h <= 1024; ++h)
            ASSERT_LT (amplitudes[(size_t) h], combAmplitude * 1.0e-3f) << "level " << level << " harmonic " << h;
    }

    // The counts the fundamentals give.
    EXPECT_EQ (highestHarmonic (table->getTable (0, 0), combAmplitude * 0.5f), 872);
    EXPECT_EQ (highestHarmonic (table->getTable (8, 0), combAmplitude * 0.5f), 54);
    // Level 18 has its fundamental at 14078 Hz, and 24000 / 14078 = 1.7 leaves one harmonic; level
    // 19 gives 1.2 and also keeps one. From level 20 on, at 28156 Hz, the quotient is below 1 and
    // not even the fundamental remains.
    EXPECT_EQ (highestHarmonic (table->getTable (18, 0), combAmplitude * 0.5f), 1);
    EXPECT_EQ (highestHarmonic (table->getTable (19, 0), combAmplitude * 0.5f), 1);
    EXPECT_EQ (highestHarmonic (table->getTable (20, 0), combAmplitude * 0.5f), 0);
    EXPECT_EQ (highestHarmonic (table->getTable (21, 0), combAmplitude * 0.5f), 0);
}

TEST (WavetableBank, PureThirdHarmonicSurvivesUpToLevel16)
{
    MemoryBank memory;
    memory.add ("OSCA/001 Third.wav", bankFile ([] (int, int i) { return harmonic (3, i); }));
    TableRequest r;
    const auto table = request (memory.bank, r, 0);
    ASSERT_NE (table, nullptr);

    for (int level = 0; level < ReferenceCountedMipMapTable::numLevels; ++level)
    {
        const float* samples = table->getTable (level, 0);
        // Level 16 allows 24000 / 7039.19 = 3.4, so the 3rd harmonic stays; level 17 allows 24000
        // / 9954.85 = 2.4, so it goes.
        const bool kept = level <= 16;
        float worst = 0.0f;

        // Comparing sample by sample also catches a shift in phase or a change of sign, which an
        // amplitude spectrum would not show.
        for (int i = 0; i < frameSize; ++i)
            worst = std::max (worst, std::abs (samples[i] - (kept ? harmonic (3, i) : 0.0f)));

        EXPECT_LT (worst, 1.0e-4f) << "level " << level << (kept ? " should keep" : " should lose") << " the 3rd harmonic";
    }
}

TEST (WavetableBank, BandLimitsFollowTheRateOfTheBuild)
{
    struct Case
    {
        float sampleRate;
        int level;
        int highest;
    };

    // The highest harmonic is half the rate divided by the level's fundamental, rounded down:
    // 22050 / 439.97 = 50.1 gives 50, and 48000 / 39818 = 1.2 gives 1. At 96 kHz level 0 would
    // allow 1745, but comb() ends at 1023.
    const Case cases[] {
        { 44100.0f, 0, 801 }, // 22050 / 27.5
        { 44100.0f, 8, 50 },
        { 96000.0f, 0, 1023 }, // nothing to remove below 48 kHz
        { 96000.0f, 21, 1 },
    };

    for (const auto& c : cases)
    {
        MemoryBank memory;
        memory.add ("OSCA/001 Comb.wav", bankFile (comb));
        // The rate has to be known before the request, because the band limits are fixed when the
        // table is built.
        memory.bank.setSampleRate (c.sampleRate);
        TableRequest r;
        const auto table = request (memory.bank, r, 0);
        ASSERT_NE (table, nullptr);
        EXPECT_EQ (highestHarmonic (table->getTable (c.level, 0), combAmplitude * 0.5f), c.highest)
            << c.sampleRate << " Hz, level " << c.level;
    }

    // At a new rate the same waveform is built again for it; the table
    // built before stays as it was for whoever still plays it.
    MemoryBank memory;
    memory.add ("OSCA/001 Comb.wav", bankFile (comb));
    memory.add ("OSCA/002 Comb.wav", bankFile (comb));
    TableRequest r;
    const auto at48k = request (memory.bank, r, 0);
    // The same index at an unchanged rate must give the very same table, which shows that the
    // different pointer after the rate change comes from the rate and not from asking twice.
    EXPECT_EQ (request (memory.bank, r, 0), at48k);
    memory.bank.setSampleRate (96000.0f);
    const auto at96k = request (memory.bank, r, 0);
    ASSERT_NE (at96k, nullptr);
    EXPECT_NE (at96k, at48k);
    EXPECT_EQ (highestHarmonic (at48k->getTable (0, 0), combAmplitude * 0.5f), 872);
    EXPECT_EQ (highestHarmonic (at96k->getTable (0, 0), combAmplitude * 0.5f), 1023);
    EXPECT_EQ (request (memory.bank, r, 0), at96k);
    // The second file was never requested at the old rate, so this shows that the new rate holds
    // for later waveforms too, not just for the one that was loaded.
    EXPECT_EQ (highestHarmonic (request (memory.bank, r, 1)->getTable (0, 0), combAmplitude * 0.5f), 1023);
}

TEST (WavetableBank, EveryFrameHasItsOwnTablesAndDisplayBlock)
{
    // Frame k: the fundamental at (k + 1) / 256 plus the 5th harmonic at 0.25.
    const auto frameSample = [] (int k, int i) { return harmonic (1, i, (float) (k + 1) / 256.0f) + harmonic (5, i, 0.25f); };

    MemoryBank memory;
    memory.add ("OSCA/001 Ramp.wav", bankFile (frameSample));

    // Sample 512 is a quarter of the cycle, where the fundamental and the 5th harmonic both peak.
    // Once loaded, frame 0 would read 1/256 + 0.25 there, so a 0 can't come from a zero crossing.
    for (int k : { 0, 100, 255 })
        EXPECT_EQ (memory.bank.getFrameBlock (k)[Wavetable::frameSamplesOffset + 512], 0.0f) << "silent before the first load";

    TableRequest r;
    const auto table = request (memory.bank, r, 0);
    ASSERT_NE (table, nullptr);

    for (int k : { 0, 1, 100, 254, 255 })
    {
        const auto expectedLevel = (float) (k + 1) / 256.0f;
        const float* block = memory.bank.getFrameBlock (k);

        // Exact equality is intended: the display samples must be the file's float samples,
        // without scaling or filtering.
        for (int i : { 0, 1, 511, 1024, 2047 })
            EXPECT_EQ (block[Wavetable::frameSamplesOffset + i], frameSample (k, i)) << "frame " << k;

        // The transform area holds the frame's spectrum: bin h of a sine of
        // amplitude a has magnitude a * 1024.
        const auto bin = [block] (int h) { return std::hypot (block[2 * h], block[2 * h + 1]); };
        // Real and imaginary parts alternate, and taking their length makes the check independent
        // of phase. For frame 100 bin 1 holds 101 / 256 * 1024 = 404, while bin 5 holds 0.25 *
        // 1024 = 256 in each frame.
        EXPECT_NEAR (bin (1), expectedLevel * 1024.0f, 1.0e-2f) << "frame " << k;
        EXPECT_NEAR (bin (5), 256.0f, 1.0e-2f) << "frame " << k;
        EXPECT_NEAR (bin (2), 0.0f, 1.0e-2f) << "frame " << k;

        const auto low = harmonicAmplitudes (table->getTable (0, k));
        EXPECT_NEAR (low[1], expectedLevel, 1.0e-4f) << "frame " << k;
        EXPECT_NEAR (low[5], 0.25f, 1.0e-4f) << "frame " << k;

        // Level 15 keeps harmonics up to 4: the 5th is gone, the fundamental stays.
        const auto high = harmonicAmplitudes (table->getTable (15, k));
        EXPECT_NEAR (high[1], expectedLevel, 1.0e-4f) << "frame " << k;
        EXPECT_LT (high[5], 1.0e-5f) << "frame " << k;
    }

    // Addresses out of range are clamped to real tables.
    EXPECT_EQ (table->getTable (-1, -5), table->getTable (0, 0));
    // Level 22 and frame 256 are each one past the last valid index, the nearest values that need
    // clamping.
    EXPECT_EQ (table->getTable (22, 256), table->getTable (21, 255));
    EXPECT_EQ (memory.bank.getFrameBlock (300), memory.bank.getFrameBlock (255));
}

TEST (WavetableBank, RepeatedRequestsShareOneTableAndDecodeOnce)
{
    MemoryBank memory;
    memory.add ("OSCA/001 Sine.wav", bankFile ([] (int, int i) { return harmonic (1, i); }));
    memory.add ("OSCA/002 Third.wav", bankFile ([] (int, int i) { return harmonic (3, i); }));

    struct CountingListener : Wavetable::Listener
    {
        int calls = 0;
        void wavetableChanged() override { ++calls; }
    } listener;
    memory.bank.addListener (&listener);

    TableRequest first, second;
    const auto table = request (memory.bank, first, 0);
    ASSERT_NE (table, nullptr);
    EXPECT_EQ (memory.reads, 1);
    EXPECT_EQ (listener.calls, 1);

    EXPECT_EQ (request (memory.bank, second, 0), table);
    EXPECT_EQ (memory.bank.getCurrentTable(), table);
    EXPECT_EQ (memory.reads, 1) << "the loaded waveform is not decoded again";
    EXPECT_EQ (listener.calls, 1);

    // A new waveform replaces the bank's table; the old one lives on in the
    // request that still plays it and goes with that request's next table.
    const auto replaced = request (memory.bank, first, 1);
    EXPECT_NE (replaced, table);
    EXPECT_EQ (memory.bank.getCurrentIndex(), 1);
    EXPECT_EQ (listener.calls, 2);
    EXPECT_EQ (second.getTable(), table);
    // The first request let go of its handles when it took index 1. These counts are exact, so
    // keeping one more pointer to the table anywhere in this test, even a local copy, changes
    // them.
    EXPECT_EQ (table->getReferenceCount(), 3) << "held by the test and the second request only (its table and the waveform it keeps)";

    EXPECT_EQ (request (memory.bank, second, 1), replaced);
    EXPECT_EQ (table->getReferenceCount(), 2) << "the last holders are the test and the waveforms the process keeps";
    // Four requests, two reads: one for each file, however many requests share it.
    EXPECT_EQ (memory.reads, 2);

    // The listener was declared after the bank and is destroyed before it, so it has to be removed
    // first or the bank would be left with a dangling pointer.
    memory.bank.removeListener (&listener);
}

TEST (WavetableBank, ListenersHearOfANewWaveformLastAddedFirstWithItsName)
{
    MemoryBank memory;
    memory.add ("OSCA/003 Warm Saw.wav", bankFile ([] (int, int i) { return harmonic (1, i); }));

    std::vector<juce::String> heard;

    // Asks the bank for its name from inside the callback, so the log shows both the order of the
    // calls and that the new name is already in place when listeners are told. Both recorders
    // write into one log, which is what makes their order visible.
    struct Recorder : Wavetable::Listener
    {
        Recorder (std::vector<juce::String>& log, juce::String id, Wavetable& b) : heard (log), name (std::move (id)), bank (b) {}
        void wavetableChanged() override { heard.push_back (name + ":" + bank.getName()); }
        std::vector<juce::String>& heard;
        juce::String name;
        Wavetable& bank;
    };

    Recorder display (heard, "display", memory.bank), other (heard, "other", memory.bank);
    memory.bank.addListener (&display);
    memory.bank.addListener (&other);

    TableRequest r;
    request (memory.bank, r, 0);
    EXPECT_EQ (heard, (std::vector<juce::String> { "other:Warm Saw", "display:Warm Saw" }));

    memory.bank.removeListener (&display);
    memory.bank.removeListener (&other);
}

TEST (WavetableBank, DisplayNameIsTheFileNameAfterItsFirstBlank)
{
    // The first blank after the folder part starts the name, and later blanks belong to it. Only
    // the last dot of the file name starts an extension, so "Dotted.name.wav" loses just ".wav".
    // Without a blank the name is empty.
    const std::pair<const char*, const char*> cases[] {
        { "OSCA/003 Warm Saw.wav", "Warm Saw" },
        { "12 A B.wav", "A B" },
        { "/tmp/yev/OSCB/001 Sine.wav", "Sine" },
        { "MOD/NoBlank.wav", "" },
        { "MOD/001 Dotted.name.wav", "Dotted.name" },
        { "MOD/001 No Extension", "No Extension" },
        { "MOD.dir/001 Sine", "Sine" }, // a dot in the folder is no extension
        { "", "" },
    };

    for (const auto& [path, name] : cases)
        EXPECT_EQ (SampleFiles::displayNameFor (path), juce::String (name)) << path;
}

TEST (WavetableBank, MissingOrEmptyFileLeavesTheRequestWithoutTableAndTheBankUnchanged)
{
    MemoryBank memory;

    // Names count from 1 and indices from 0: index 1 is "Wave 2" and index 4 is "Wave 5". Wave i
    // consists of harmonic i alone, so a display block overwritten by another file would differ
    // from the one remembered below.
    for (int i = 1; i <= 5; ++i)
        memory.add ("OSCA/00" + juce::String (i) + " Wave " + juce::String (i) + ".wav",
                    bankFile ([i] (int, int s) { return harmonic (i, s); }));

    memory.files["OSCA/005 Wave 5.wav"] = {}; // listed, but reads nothing

    TableRequest r;
    const auto loaded = request (memory.bank, r, 1);
    ASSERT_NE (loaded, nullptr);
    const auto blockBefore = memory.bank.getFrameBlock (0)[Wavetable::frameSamplesOffset + 100];

    // Index 6 lies past the five files, 4 is the listed file without bytes, and -1 lies before the
    // first. In each case the request loses its table while the bank keeps its index, name, table
    // and display.
    for (int index : { 6, 4, -1 })
    {
        EXPECT_EQ (request (memory.bank, r, index), nullptr) << "index " << index;
        EXPECT_EQ (memory.bank.getCurrentIndex(), 1);
        EXPECT_EQ (memory.bank.getCurrentTable(), loaded);
        EXPECT_EQ (memory.bank.getName(), "Wave 2");
        EXPECT_EQ (memory.bank.getFrameBlock (0)[Wavetable::frameSamplesOffset + 100], blockBefore);
    }

    // Asking for the loaded waveform again brings the table back.
    EXPECT_EQ (request (memory.bank, r, 1), loaded);
}

TEST (WavetableBank, FileTheWavReaderRefusesChangesNothing)
{
    MemoryBank memory;
    memory.add ("OSCA/001 Sine.wav", bankFile ([] (int, int i) { return harmonic (1, i); }));
    memory.add ("OSCA/002 Text.wav", juce::MemoryBlock ("RIFF is not enough", 18));

    TableRequest r;
    const auto loaded = request (memory.bank, r, 0);
    ASSERT_NE (loaded, nullptr);

    // Loading the first file raised this flag. It is lowered here so that the check at the end
    // shows whether the refused file raised it again.
    memory.bank.clearTableReplaced (0);
    // Differs from a missing or empty file, which leaves the request without a table: here there
    // were bytes, but they could not be decoded, so the sound playing goes on.
    EXPECT_EQ (request (memory.bank, r, 1), loaded) << "the request keeps the table it had";
    EXPECT_EQ (memory.bank.getCurrentIndex(), 0);
    EXPECT_EQ (memory.bank.getName(), "Sine");
    EXPECT_FALSE (memory.bank.isTableReplaced (0));
}

TEST (WavetableBank, ShortOrTruncatedFileReadsItsMissingSamplesAsSilence)
{
    const auto frameSample = [] (int, int i) { return harmonic (2, i, 0.5f); };
    const int fullFrames = 100, extraSamples = 5;

    std::vector<float> shortSamples ((size_t) (fullFrames * frameSize + extraSamples));
    for (size_t n = 0; n < shortSamples.size(); ++n)
        shortSamples[n] = frameSample (0, (int) (n % frameSize));

    // A whole file cut off after 100.5 frames: its header still claims 256.
    auto truncated = bankFile (frameSample);
    // What exceeds the sample data is the header. Shrinking the block cuts bytes off its end only,
    // so the header keeps the sample count it was written with.
    const auto headerBytes = truncated.getSize() - (size_t) Wavetable::samplesPerFile * sizeof (float);
    truncated.setSize (headerBytes + (size_t) (fullFrames * frameSize + frameSize / 2) * sizeof (float));

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        int lastSample; // index of the last sample that holds the file's data
        float tolerance;
    };

    // Float files must come back exactly. The 16-bit file is rounded to steps of 1 / 32768, about
    // 0.00003, which the tolerance of 0.0001 covers.
    const Case cases[] {
        { "short file", wavBytes (shortSamples), fullFrames * frameSize + extraSamples - 1, 0.0f },
        { "16-bit short file", wavBytes (shortSamples, 16), fullFrames * frameSize + extraSamples - 1, 1.0e-4f },
        { "truncated file", truncated, fullFrames * frameSize + frameSize / 2 - 1, 0.0f },
    };

    for (const auto& c : cases)
    {
        MemoryBank memory;
        memory.add ("OSCA/001 Short.wav", c.bytes);
        TableRequest r;
        const auto table = request (memory.bank, r, 0);
        ASSERT_NE (table, nullptr) << c.what;

        // Frame 100 in all three cases. The short files end at sample 100 * 2048 + 4, so samples
        // 3, 4 and 5 of that frame lie on both sides of their end; the truncated file ends at
        // sample 1023 of the same frame.
        const int lastFrame = c.lastSample / frameSize;

        for (int k : { 0, lastFrame - 1, lastFrame, lastFrame + 1, 255 })
        {
            const float* block = memory.bank.getFrameBlock (k);

            for (int i : { 0, 3, 4, 5, 1023, 1024, 2047 })
            {
                const int n = k * frameSize + i;
                const float expected = n <= c.lastSample ? frameSample (k, i) : 0.0f;
                ASSERT_NEAR (block[Wavetable::frameSamplesOffset + i], expected, c.tolerance) << c.what << ", frame " << k << ", sample " << i;
            }
        }

        // The built tables must follow the same border: the frame after the last one with data is
        // silent in each harmonic, and the frame before it still has its full 2nd harmonic.
        const auto silentFrame = harmonicAmplitudes (table->getTable (0, lastFrame + 1));
        EXPECT_LT (*std::max_element (silentFrame.begin(), silentFrame.end()), 1.0e-6f) << c.what;
        EXPECT_NEAR (harmonicAmplitudes (table->getTable (0, lastFrame - 1))[2], 0.5f, 1.0e-3f) << c.what;
    }
}

TEST (WavetableBank, EveryBuildRaisesEveryReaderFlag)
{
    MemoryBank memory;
    memory.add ("OSCA/001 Sine.wav", bankFile ([] (int, int i) { return harmonic (1, i); }));
    memory.add ("OSCA/002 Third.wav", bankFile ([] (int, int i) { return harmonic (3, i); }));

    for (int reader = 0; reader < Wavetable::numReaderFlags; ++reader)
        EXPECT_FALSE (memory.bank.isTableReplaced (reader));

    TableRequest r;
    request (memory.bank, r, 0);

    for (int reader = 0; reader < Wavetable::numReaderFlags; ++reader)
        EXPECT_TRUE (memory.bank.isTableReplaced (reader)) << reader;

    // Each reader has its own flag: clearing 3 leaves 4 raised, and taking 4 reads and lowers it
    // in one step, so a second take finds nothing, while 5 stays raised.
    memory.bank.clearTableReplaced (3);
    EXPECT_FALSE (memory.bank.isTableReplaced (3));
    EXPECT_TRUE (memory.bank.isTableReplaced (4));
    EXPECT_TRUE (memory.bank.takeTableReplaced (4));
    EXPECT_FALSE (memory.bank.takeTableReplaced (4));
    EXPECT_TRUE (memory.bank.isTableReplaced (5));

    // Sharing the loaded table builds nothing and raises nothing.
    TableRequest other;
    request (memory.bank, other, 0);
    EXPECT_FALSE (memory.bank.isTableReplaced (3));

    request (memory.bank, r, 1);
    EXPECT_TRUE (memory.bank.isTableReplaced (3));

    // Oscillators not yet numbered (-1) or beyond the flags have none.
    memory.bank.clearTableReplaced (-1);
    memory.bank.clearTableReplaced (32);
    EXPECT_FALSE (memory.bank.isTableReplaced (-1));
    EXPECT_FALSE (memory.bank.isTableReplaced (32));
    EXPECT_FALSE (memory.bank.takeTableReplaced (-1));
}

TEST (WavetableBank, AudioThreadNeverReadsAReplacedTable)
{
    // Three waveforms of constant value 1, 2 and 3: the constant survives
    // every band limit, so any sample read tells which table it came from.
    MemoryBank memory;

    // File v holds the value v in each sample and sits at index v - 1.
    for (int v = 1; v <= 3; ++v)
        memory.add ("OSCA/00" + juce::String (v) + " Level.wav", bankFile ([v] (int, int) { return (float) v; }));

    TableRequest r;
    request (memory.bank, r, 0);

    std::atomic<bool> stop { false };
    std::atomic<int> bad { 0 }, reads { 0 }, busy { 0 };

    // The audio side: only tries the lock, reads under it, looks the table up
    // again after every hand-over, never touches a handle.
    std::thread audio ([&] {
        const float* tableData = nullptr;
        float expected = 0.0f;

        for (; ! stop.load(); std::this_thread::yield())
        {
            // Never waits for the lock. A failed try skips this pass, and the continue still runs
            // the yield in the loop header, so the thread holding the lock gets time to finish.
            const juce::SpinLock::ScopedTryLockType hold (r.lock);

            if (! hold.isLocked())
            {
                busy.fetch_add (1);
                continue;
            }

            // The change flag is taken and the pointer looked up again under the same lock. A
            // pointer kept from an earlier pass is good only as long as no change was reported,
            // since the request may have dropped the table it points into. The null test covers
            // the first pass.
            if (r.takeTableChanged() || tableData == nullptr)
            {
                const auto* table = r.getTableWhileLocked();
                tableData = table != nullptr ? table->getTable (7, 128) : nullptr;
                expected = tableData != nullptr ? tableData[0] : 0.0f;

                // The first sample has to be one of the three values, within rounding. A missing
                // table sets the expected value to 0 and so counts as bad too.
                if (std::abs (expected - std::round (expected)) > 1.0e-4f || expected < 1.0f || expected > 3.0f)
                    bad.fetch_add (1);
            }

            if (tableData != nullptr)
            {
                // Reads 32 samples spread over the table. One that differs from the first would
                // mean that the memory changed or was given up while it was being read.
                for (int i = 0; i < frameSize; i += 64)
                    if (std::abs (tableData[i] - expected) > 1.0e-4f)
                        bad.fetch_add (1);

                reads.fetch_add (1);
            }
        }
    });

    // The reader reads between every two changes, however slow the machine.
    bool interleaved = true;
    // Requests indices 1, 2, 0 and 1 after the initial 0, so each one really switches the
    // waveform. A reader that stalls ends the loop through the flag instead of a fatal assertion:
    // leaving the test early would destroy a thread that is still joinable, which terminates the
    // process.
    for (int change = 0; change < 4 && interleaved; ++change)
    {
        const auto seen = reads.load();
        request (memory.bank, r, (change + 1) % 3);
        interleaved = yev::test::waitUntil ([&] { return reads.load() > seen + 1; });
    }

    stop.store (true);
    // The join comes before the results are judged and before the request and the bank are
    // destroyed, both of which the thread depends on.
    audio.join();

    EXPECT_TRUE (interleaved) << "the reader stopped reading";
    EXPECT_EQ (bad.load(), 0);
}

TEST (WavetableBank, ABankWaitingForItsRateLoadsTheDisplayAndBuildsNoTableUntilItHasOne)
{
    // A harmonic no other test uses, so that no table of it is kept from
    // before; its level differs on each run, so a repeated run in the same
    // process finds nothing kept either.
    static int runs = 0;
    const auto level = 0.37f + 0.01f * (float) (runs++ % 20);
    MemoryBank memory;
    memory.add ("OSCA/001 Forty One.wav", bankFile ([level] (int, int i) { return harmonic (41, i, level); }));
    memory.bank.waitForSampleRate();
    // The counters belong to the whole process and already include the work of earlier tests, so
    // only their differences from here on mean anything.
    const auto buildsBefore = Wavetable::getSharedWaveforms().getNumBuilds();
    const auto decodesBefore = Wavetable::getSharedFrames().getNumBuilds();

    TableRequest r;
    EXPECT_EQ (request (memory.bank, r, 0), nullptr) << "no table before the rate is known";
    EXPECT_EQ (memory.bank.getCurrentIndex(), 0);
    EXPECT_EQ (memory.bank.getName(), "Forty One");
    const auto* shown = memory.bank.getFrameBlock (5) + Wavetable::frameSamplesOffset;
    // 2048 / 4 / 41 is 12 in whole numbers, close to the first peak of the 41st harmonic, so the
    // expected value is nearly the full level and can't be mistaken for silence.
    EXPECT_NEAR (shown[frameSize / 4 / 41], harmonic (41, frameSize / 4 / 41, level), 1.0e-6f) << "the display shows the frames";
    EXPECT_EQ (Wavetable::getSharedWaveforms().getNumBuilds(), buildsBefore);

    memory.bank.setSampleRate (44100.0f);
    const auto table = request (memory.bank, r, 0);
    ASSERT_NE (table, nullptr);
    EXPECT_EQ (Wavetable::getSharedWaveforms().getNumBuilds(), buildsBefore + 1) << "one table, at the rate given";
    // Taken over both requests: the first decoded the frames for the display, and the second built
    // its table from them without decoding again.
    EXPECT_EQ (Wavetable::getSharedFrames().getNumBuilds(), decodesBefore + 1) << "the frames are decoded once";
    EXPECT_EQ (highestHarmonic (table->getTable (0, 5), 0.01f), 41);
}

TEST (WavetableBank, AWaveformWhoseTableWasLetGoIsBuiltAgainFromItsKeptFramesToTheBit)
{
    // Seven waveforms, more than the process keeps tables of, with harmonics
    // no other test uses, so that nothing of them is kept from before.
    MemoryBank memory;

    for (int w = 0; w < 7; ++w)
        memory.add ("OSCA/00" + juce::String (w) + " Kept " + juce::String (w) + ".wav",
                    bankFile ([w] (int frame, int i) { return harmonic (51 + w, i, 0.31f) + harmonic (1 + frame % 5, i, 0.2f); }));

    memory.bank.setSampleRate (48000.0f);

    TableRequest r;
    std::vector<float> firstSamples;

    {
        // The inner scope drops this handle once the samples are copied, so the test itself
        // doesn't keep the table alive. The copy starts at level 0, frame 0 and runs over the
        // table's full size, which relies on all levels and frames lying in one block of memory.
        const auto first = request (memory.bank, r, 0);
        ASSERT_NE (first, nullptr);
        firstSamples.assign (first->getTable (0, 0), first->getTable (0, 0) + first->getSizeInBytes() / sizeof (float));
    }

    const auto firstBytes = firstSamples.size() * sizeof (float);

    for (int w = 1; w < 7; ++w)
        ASSERT_NE (request (memory.bank, r, w), nullptr);

    // The key is made from the file's bytes and the rate, not from its name. The map is sorted by
    // name, so its first entry is "Kept 0", the waveform requested first and followed by six
    // others.
    EXPECT_EQ (Wavetable::getSharedWaveforms().find (SampleCacheKey::of (memory.files.begin()->second).atRate (48000.0f)), nullptr)
        << "the first table was let go (the cache keeps four)";

    const auto decodesBefore = Wavetable::getSharedFrames().getNumBuilds();
    const auto buildsBefore = Wavetable::getSharedWaveforms().getNumBuilds();
    const auto readsBefore = memory.reads;
    const auto again = request (memory.bank, r, 0);
    ASSERT_NE (again, nullptr);

    EXPECT_EQ (memory.reads, readsBefore) << "the file is not read again";

    EXPECT_EQ (Wavetable::getSharedWaveforms().getNumBuilds(), buildsBefore + 1) << "the table is built again";
    EXPECT_EQ (Wavetable::getSharedFrames().getNumBuilds(), decodesBefore) << "from the frames the process kept, not a new decode";
    ASSERT_EQ (again->getSizeInBytes(), firstBytes);
    // Compares raw bytes, so even a difference in the last bit of one sample fails; a rebuilt
    // table must not sound different from the one it replaces.
    EXPECT_EQ (std::memcmp (again->getTable (0, 0), firstSamples.data(), firstBytes), 0) << "the same samples to the bit";
}
