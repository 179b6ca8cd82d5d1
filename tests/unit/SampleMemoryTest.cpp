/*
 * Tests how waveforms and noise samples get from the archive to the requests that play them. The
 * fixture builds archives from synthetic WAV data whose harmonic, constant value or length
 * identifies the entry, installs them at the expected path, and only then creates the manager. A
 * request is given an index or type under its lock, passed to a bank or the noise pool, and read
 * back straight after the call. Later tests cover damaged archives, a reader thread running
 * against sample changes, and the decoded samples that all pools share.
 */
#include <gtest/gtest.h>
#include "support/WavFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "CPT/bvlCPTFormat.h"
#include "CPT/bvlCPTWriter.h"
#include "dsp/YEV_AudioSampleManager.h"
#include "support/TestFolders.h"
#include "support/Waiting.h"

#include <atomic>
#include <map>
#include <cmath>
#include <thread>

namespace
{
constexpr int frameSize = Wavetable::frameSize;

using yev::test::wavBytes;

/** A noise file of constant value, so its samples tell which file it was. */
juce::MemoryBlock noiseFile (int length, float value)
{
    // The level survives 16 bits only to within one step, about 0.00003, which is why the tests
    // compare it with a tolerance.
    return wavBytes ({ std::vector<float> ((size_t) length, value) }, 16);
}

/** A wavetable file of a few frames, each a sine of the given harmonic. */
juce::MemoryBlock waveFile (int harmonic, int numFrames = 2)
{
    std::vector<float> samples ((size_t) (numFrames * frameSize));

    // The phase restarts with each frame and the harmonic is a whole number, so every frame holds
    // complete periods and has energy at that harmonic alone.
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * harmonic * (double) (n % frameSize) / frameSize);

    return wavBytes ({ samples }, 32);
}

juce::MemoryBlock text (const char* s)
{
    return juce::MemoryBlock (s, std::strlen (s));
}

// Correlates one frame with a cosine and a sine of the harmonic and takes the length of the pair,
// so the phase does not matter. A sine of amplitude 0.5 sums to 0.25 * frameSize in im and to
// about 0 in re; the factor 2 / frameSize turns that back into 0.5.
float amplitudeOfHarmonic (const float* table, int harmonic)
{
    double re = 0.0, im = 0.0;

    for (int i = 0; i < frameSize; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * harmonic * i / frameSize;
        re += table[i] * std::cos (phase);
        im += table[i] * std::sin (phase);
    }

    return (float) (2.0 * std::hypot (re, im) / frameSize);
}

// The position in this list is the noise type. The leading digits make the sorted file order equal
// to it.
const char* const noiseNames[] { "1 WHITE", "2 PINK", "3 BLUE", "4 SEA", "5 WIND", "6 WATER", "7 TAPE", "8 VINYL", "9 BIT" };

class SampleMemory : public ::testing::Test
{
protected:
    yev::test::ScopedTestFolders folders;
    juce::File archivePath = folders.sharedData().getChildFile ("Brenvo/YEV/data2.cpt5");

    void install (const brenvo::bvl::CPTWriter& writer)
    {
        juce::String error;
        ASSERT_TRUE (writer.writeTo (archivePath, error)) << error;
    }

    /** Bank files and nine noise types, added in an order unlike the sorted one. */
    brenvo::bvl::CPTWriter sampleArchive()
    {
        brenvo::bvl::CPTWriter writer;
        writer.setInfoText ("YEV samples");
        writer.setEnciphered (true);

        writer.addFile ("OSCA/002 Third.wav", waveFile (3));
        writer.addFile ("OSCA/001 Sine.wav", waveFile (1));
        writer.addFile ("OSCB/001 Fifth.wav", waveFile (5));
        writer.addFile ("MOD/001 Second.wav", waveFile (2));

        // Length and level both depend on k: type 6 has 1006 samples of 0.25, type 0 has 1000 of
        // -0.5. The shuffled order shows that types follow the sorted names, not the order of
        // adding.
        for (int k : { 8, 3, 0, 5, 1, 7, 2, 6, 4 })
            writer.addFile ("Noise Samples/" + juce::String (noiseNames[k]) + ".wav", noiseFile (1000 + k, 0.125f * (float) (k - 4)));

        return writer;
    }

    // Sets the index under the request's lock and lets go before calling the bank, because
    // juce::SpinLock is not re-entrant. The table is read right after the call, so the tests rely
    // on the bank having finished its work by then.
    static ReferenceCountedMipMapTable::Ptr requestTable (Wavetable& bank, TableRequest& r, int index)
    {
        {
            const juce::SpinLock::ScopedLockType hold (r.lock);
            r.index = index;
        }
        bank.requestTable (r);
        return r.getTable();
    }

    // The same steps for noise. What comes back is whatever the request holds afterwards, which
    // can be its earlier sample when the new file is refused.
    static ReferenceCountedBuffer::Ptr requestNoise (NoisePool& pool, SampleRequest& r, int type)
    {
        {
            const juce::SpinLock::ScopedLockType hold (r.lock);
            r.type = type;
        }
        pool.loadSample (r);
        return r.getSample();
    }
};
} // namespace

TEST_F (SampleMemory, ArchiveLivesInTheSharedProductFolder)
{
    EXPECT_EQ (YEV_AudioSampleManager::getSampleArchivePath(), archivePath);
}

TEST_F (SampleMemory, BanksListTheirWavEntriesSortedWithoutRegardToCase)
{
    brenvo::bvl::CPTWriter writer;

    // Folder words and the .wav ending match with case, although the sort ignores it: "osca/003
    // Lower Folder.wav", "002 Shout.WAV" and "1 White.WAV" appear in no list. The content is not
    // audio, so a listing that tried to decode it would have nothing to work with.
    for (auto* name : { "OSCA/B Upper.wav", "OSCA/002 B.wav", "OSCA/readme.txt", "OSCA/a lower.wav", "OSCA/001 A.wav",
                        "osca/003 Lower Folder.wav", "OSCB/001 Only.wav", "OSCB/002 Shout.WAV", "MOD/001 Mod.wav",
                        "FX/MODERN.wav", "Noise Samples/1 White.WAV", "Noise Samples/2 PINK.wav", "Noise Samples/1 WHITE.wav" })
        writer.addFile (name, text ("not decoded by a listing"));

    install (writer);
    YEV_AudioSampleManager memory;
    ASSERT_TRUE (memory.isArchiveAvailable());
    EXPECT_FALSE (memory.isArchiveMissing());
    EXPECT_TRUE (memory.getArchiveProblem().isEmpty());

    // A case-sensitive sort would put "B Upper" before "a lower".
    const juce::StringArray oscA { "OSCA/001 A.wav", "OSCA/002 B.wav", "OSCA/a lower.wav", "OSCA/B Upper.wav" };
    const juce::StringArray oscB { "OSCB/001 Only.wav" };
    const juce::StringArray mod { "FX/MODERN.wav", "MOD/001 Mod.wav" }; // the folder word may stand anywhere
    const juce::StringArray noise { "Noise Samples/1 WHITE.wav", "Noise Samples/2 PINK.wav" };

    EXPECT_EQ (memory.getListOscA(), oscA);
    EXPECT_EQ (memory.getListOscB(), oscB);
    EXPECT_EQ (memory.getListMod(), mod);
    EXPECT_EQ (memory.getListNoise(), noise);

    EXPECT_EQ (memory.getBankA().getFileNames(), oscA);
    EXPECT_EQ (memory.getBankB().getFileNames(), oscB);
    EXPECT_EQ (memory.getBankMod().getFileNames(), mod);
    EXPECT_EQ (memory.getNoisePool().getFileNames(), noise);

    // Nothing is decoded while listing.
    EXPECT_EQ (memory.getBankA().getCurrentTable(), nullptr);
    EXPECT_EQ (memory.getNoisePool().getCurrentSample(), nullptr);
}

TEST_F (SampleMemory, WaveformsDecodeStraightFromTheArchive)
{
    install (sampleArchive());
    YEV_AudioSampleManager memory;

    struct Case
    {
        // A reference into the manager, which therefore has to outlive the cases.
        Wavetable& bank;
        int index;
        int harmonic;
        const char* name;
    };

    const Case cases[] {
        { memory.getBankA(), 0, 1, "Sine" },
        { memory.getBankA(), 1, 3, "Third" },
        { memory.getBankB(), 0, 5, "Fifth" },
        { memory.getBankMod(), 0, 2, "Second" },
    };

    // Until the synthesiser's prepare tells the banks their rate, a request
    // loads what the display shows and builds no table.
    for (const auto& c : cases)
    {
        // A fresh request per case, so a table left over from an earlier one cannot hide the
        // missing build.
        TableRequest r;
        EXPECT_EQ (requestTable (c.bank, r, c.index), nullptr) << c.name;
        EXPECT_EQ (c.bank.getName(), c.name);
        // Nonzero display data next to the null table shows that the file was read and only the
        // table was left out.
        EXPECT_NE (c.bank.getFrameBlock (1)[Wavetable::frameSamplesOffset + 256], 0.0f) << c.name;
    }

    // From here on the same requests must yield tables, since the banks now know their rate.
    for (auto* bank : { &memory.getBankA(), &memory.getBankB(), &memory.getBankMod() })
        bank->setSampleRate (48000.0f);

    for (const auto& c : cases)
    {
        TableRequest r;
        const auto table = requestTable (c.bank, r, c.index);
        ASSERT_NE (table, nullptr) << c.name;
        EXPECT_EQ (c.bank.getName(), c.name);
        // Frame 1 is the last one the file fills, so finding the full amplitude there shows that
        // the second frame was decoded too.
        EXPECT_NEAR (amplitudeOfHarmonic (table->getTable (0, 1), c.harmonic), 0.5f, 1.0e-4f) << c.name;

        // The file holds two frames; the rest of the 256 are silent.
        EXPECT_NEAR (amplitudeOfHarmonic (table->getTable (0, 2), c.harmonic), 0.0f, 1.0e-6f) << c.name;
    }

    // Nothing was extracted to the disk on the way.
    const auto extraction = brenvo::bvl::CPTFile::getExtractionFolder();
    // Having no extraction folder at all counts as well as having an empty one.
    EXPECT_TRUE (extraction == juce::File() || extraction.findChildFiles (juce::File::findFiles, true).isEmpty());

    // The banks are independent: bank A still holds its last waveform.
    EXPECT_EQ (memory.getBankA().getCurrentIndex(), 1);
    EXPECT_EQ (memory.getBankB().getCurrentIndex(), 0);
}

TEST_F (SampleMemory, NoiseTypesFollowTheSortedFileNames)
{
    install (sampleArchive());
    YEV_AudioSampleManager memory;
    auto& pool = memory.getNoisePool();
    // Guards the indexing in the loop below.
    ASSERT_EQ (pool.getFileNames().size(), 9);

    SampleRequest r;

    for (int type = 0; type < 9; ++type)
    {
        EXPECT_EQ (pool.getFileNames()[type], "Noise Samples/" + juce::String (noiseNames[type]) + ".wav");

        const auto sample = requestNoise (pool, r, type);
        ASSERT_NE (sample, nullptr) << type;
        EXPECT_EQ (sample->getName(), "Noise buffer");
        EXPECT_EQ (sample->getNumChannels(), 1);
        // Name, length and level must all point to the same type, so a pool that mixed up its
        // files would fail here even if its list were right.
        EXPECT_EQ (sample->getNumSamples(), 1000 + type);
        EXPECT_NEAR (sample->getBuffer().getSample (0, 500), 0.125f * (float) (type - 4), 1.0e-4f) << type;
        EXPECT_EQ (pool.getCurrentType(), type);
    }
}

TEST_F (SampleMemory, NoisePoolHoldsOneDecodedTypeAtATime)
{
    install (sampleArchive());
    YEV_AudioSampleManager memory;
    auto& pool = memory.getNoisePool();

    SampleRequest voice1, voice2;
    const auto white = requestNoise (pool, voice1, 0);
    ASSERT_NE (white, nullptr);
    // Compares addresses: both voices hold one object, not two equal copies.
    EXPECT_EQ (requestNoise (pool, voice2, 0), white) << "the second voice shares the decoded sample";

    // A new type replaces the pool's sample; the old one lives on only in the
    // voice that has not asked yet.
    const auto sea = requestNoise (pool, voice1, 3);
    ASSERT_NE (sea, nullptr);
    EXPECT_NE (sea, white);
    EXPECT_EQ (pool.getCurrentSample(), sea);
    // The pool and the first voice let go of this sample when they moved to type 3, so neither is
    // among the three holders.
    EXPECT_EQ (white->getReferenceCount(), 3) << "the test, the second voice and the samples the process keeps";

    EXPECT_EQ (requestNoise (pool, voice2, 3), sea);
    EXPECT_EQ (white->getReferenceCount(), 2) << "only the test and the kept samples still hold the first type";

    // Going back to a type just left finds it decoded.
    const auto decodes = NoisePool::getSharedSamples().getNumBuilds();
    EXPECT_EQ (requestNoise (pool, voice2, 0), white);
    EXPECT_EQ (NoisePool::getSharedSamples().getNumBuilds(), decodes);
}

TEST_F (SampleMemory, NoiseFileProblemsFallBackAsDocumented)
{
    brenvo::bvl::CPTWriter writer;

    // The channels differ so that a mix would show: their average is -0.25, while the left one
    // alone gives 0.25.
    std::vector<float> left (4000, 0.25f), right (4000, -0.75f);
    writer.addFile ("Noise Samples/1 Stereo.wav", wavBytes ({ left, right }, 24));
    writer.addFile ("Noise Samples/2 Text.wav", text ("no RIFF here"));

    // Claims 48000 samples, holds about 20000: only what is there is decoded.
    auto cut = noiseFile (48000, 0.5f);
    // At two bytes per sample, 40000 bytes leave a little under 20000 samples once the header is
    // taken off, hence the range of 19900 to 20000 checked below.
    cut.setSize (40000);
    writer.addFile ("Noise Samples/3 Cut.wav", cut);
    install (writer);

    YEV_AudioSampleManager memory;
    auto& pool = memory.getNoisePool();
    SampleRequest r;

    const auto stereo = requestNoise (pool, r, 0);
    ASSERT_NE (stereo, nullptr);
    EXPECT_EQ (stereo->getNumSamples(), 4000);
    EXPECT_NEAR (stereo->getBuffer().getSample (0, 10), 0.25f, 1.0e-5f) << "channel 0 is the one played";

    // The file exists but cannot be decoded, so both the request and the pool stay with what they
    // had.
    EXPECT_EQ (requestNoise (pool, r, 1), stereo) << "a refused file leaves the request its sample";
    EXPECT_EQ (pool.getCurrentType(), 0);

    // Unlike a refused file, a type beyond the list clears the request, while the pool still keeps
    // its last sample and type.
    EXPECT_EQ (requestNoise (pool, r, 7), nullptr) << "a type without a file gives no sample";
    EXPECT_EQ (pool.getCurrentType(), 0);
    EXPECT_EQ (pool.getCurrentSample(), stereo);

    const auto shortened = requestNoise (pool, r, 2);
    ASSERT_NE (shortened, nullptr);
    EXPECT_LE (shortened->getNumSamples(), 20000);
    EXPECT_GE (shortened->getNumSamples(), 19900);
    // Reads close to the end but below the smallest length accepted above, to show that the tail
    // holds real audio and not silence.
    EXPECT_NEAR (shortened->getBuffer().getSample (0, 19800), 0.5f, 1.0e-4f);
}

TEST_F (SampleMemory, MissingOrBrokenArchiveLeavesEveryBankEmptyWithAReason)
{
    // Plain, so that the damage below hits the header as written.
    auto writer = sampleArchive();
    writer.setEnciphered (false);
    install (writer);
    juce::MemoryBlock good;
    // The intact bytes stay in memory as the source for each damaged copy; the file goes so that
    // the first case starts with none.
    ASSERT_TRUE (archivePath.loadFileAsData (good));
    ASSERT_TRUE (archivePath.deleteFile());

    const juce::String notFound = juce::String (YEV_AudioSampleManager::archiveNotFoundText) + ": " + archivePath.getFullPathName();

    // A case first arranges what lies at the archive path, then states the reason and whether the
    // archive counts as missing. An absent file and a folder in its place are missing; a file that
    // is present but unreadable is not.
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        juce::String reason;
        bool missing;
    };

    const auto writeDamaged = [&] (std::function<void (juce::MemoryBlock&)> damage) {
        // The returned function runs long after this call has ended, so damage is captured by
        // value; the references reach only locals of the test, which are still alive then.
        return [&, damage] {
            auto bytes = good;
            damage (bytes);
            ASSERT_TRUE (archivePath.replaceWithData (bytes.getData(), bytes.getSize()));
        };
    };

    const auto versionAt = (size_t) brenvo::bvl::cpt::versionOffset;

    const std::vector<Case> cases {
        { "no archive", [] {}, notFound, true },
        { "a folder in its place", [&] { ASSERT_TRUE (archivePath.createDirectory().wasOk()); }, notFound, true },
        { "wrong magic", writeDamaged ([] (auto& b) { b[4096] = 0; }), "Not a valid CPT file", false },
        { "version 6.0", writeDamaged ([=] (auto& b) { b[versionAt] = 6; }), "Wrong Version of CPT File", false },
        { "cut inside the index", writeDamaged ([] (auto& b) { b.setSize (4200); }), "Invalid CPT File", false },
        { "empty file", [&] { ASSERT_TRUE (archivePath.create().wasOk()); }, "Not a valid CPT file", false },
    };

    for (const auto& c : cases)
    {
        // An earlier case may have left a file or a whole directory here, and this removes either.
        archivePath.deleteRecursively();
        c.prepare();

        std::unique_ptr<YEV_AudioSampleManager> memory;
        EXPECT_NO_THROW (memory = std::make_unique<YEV_AudioSampleManager>()) << c.what;
        ASSERT_NE (memory, nullptr) << c.what;

        EXPECT_FALSE (memory->isArchiveAvailable()) << c.what;
        EXPECT_EQ (memory->isArchiveMissing(), c.missing) << c.what;
        EXPECT_EQ (memory->getArchiveProblem(), c.reason) << c.what;

        EXPECT_TRUE (memory->getListOscA().isEmpty()) << c.what;
        EXPECT_TRUE (memory->getListOscB().isEmpty()) << c.what;
        EXPECT_TRUE (memory->getListMod().isEmpty()) << c.what;
        EXPECT_TRUE (memory->getListNoise().isEmpty()) << c.what;

        // Every oscillator then gets nothing to play, and nothing breaks.
        TableRequest table;
        EXPECT_EQ (requestTable (memory->getBankA(), table, 0), nullptr) << c.what;
        // An index well past the end of an empty list must be as harmless as index 0.
        EXPECT_EQ (requestTable (memory->getBankMod(), table, 6), nullptr) << c.what;
        SampleRequest noise;
        EXPECT_EQ (requestNoise (memory->getNoisePool(), noise, 0), nullptr) << c.what;
    }
}

TEST_F (SampleMemory, AudioThreadNeverReadsAReplacedNoiseSample)
{
    // Every type is a constant (k - 4) / 8, so any value read tells which
    // sample it came from and whether that sample was still alive.
    install (sampleArchive());
    YEV_AudioSampleManager memory;
    auto& pool = memory.getNoisePool();
    SampleRequest r;
    requestNoise (pool, r, 0);

    std::atomic<bool> stop { false };
    std::atomic<int> bad { 0 }, reads { 0 };

    // Plays the part of the audio callback. It only tries the lock and moves on when a change
    // holds it, and it keeps a raw pointer between rounds without owning a reference, so it
    // depends on the request to hold the sample and to report each swap.
    std::thread audio ([&] {
        const float* data = nullptr;
        int length = 0;

        for (; ! stop.load(); std::this_thread::yield())
        {
            const juce::SpinLock::ScopedTryLockType hold (r.lock);

            if (! hold.isLocked())
                continue;

            // The flag is tested first so that it is consumed on every pass; the null check makes
            // the reader ask again while it has no sample yet.
            if (r.takeSampleChanged() || data == nullptr)
            {
                const auto* sample = r.getSampleWhileLocked();
                data = sample != nullptr ? sample->getBuffer().getReadPointer (0) : nullptr;
                length = sample != nullptr ? sample->getNumSamples() : 0;
            }

            if (data == nullptr)
                continue;

            const float first = data[0];

            // Times eight, a valid level is a whole number from -4 to 4: 0.25 gives 2 and passes,
            // while 0.3 gives 2.4 and counts as bad.
            if (std::abs (first * 8.0f - std::round (first * 8.0f)) > 1.0e-3f || std::abs (first) > 0.5f + 1.0e-3f)
                bad.fetch_add (1);

            // A constant file decodes to identical values, so the comparison can be exact. Steps
            // of 97 touch about eleven places spread over the thousand or so samples.
            for (int i = 0; i < length; i += 97)
                if (data[i] != first)
                    bad.fetch_add (1);

            reads.fetch_add (1);
        }
    });

    // The reader reads between every two changes, however slow the machine.
    bool interleaved = true;
    // Gives up through the flag and not through an ASSERT, because leaving the test with the
    // thread still joinable would terminate the process.
    for (int change = 1; change <= 200 && interleaved; ++change)
    {
        const auto seen = reads.load();
        // Five and nine share no factor, so this visits all nine types (5, 1, 6, 2, 7, 3, 8, 4, 0)
        // and no two neighbours are equal: each request is a real change.
        requestNoise (pool, r, (change * 5) % 9);
        // Waits for two more finished reads, since the first of them may have begun before the
        // counter was taken.
        interleaved = yev::test::waitUntil ([&] { return reads.load() > seen + 1; });
    }

    // Has to come before join, as the reader loops until it sees this.
    stop.store (true);
    audio.join();

    EXPECT_TRUE (interleaved) << "the reader stopped reading";
    EXPECT_EQ (bad.load(), 0);
}

TEST_F (SampleMemory, EveryNoiseTypeStaysDecodedAndIsTakenAgainWithoutReadingItsFile)
{
    // The nine types at the archive's length, 30 s at 48 kHz, each of its
    // own value so that the samples tell the types apart.
    std::map<juce::String, juce::MemoryBlock> files;
    juce::StringArray names;

    for (int k = 0; k < 9; ++k)
    {
        names.add (juce::String (noiseNames[k]) + ".wav");
        // Each file holds 1,440,000 samples, nearly 3 MB at 16 bits, so the sharing is tested at a
        // realistic size.
        files[names[k]] = noiseFile (30 * 48000, 0.1f * (float) (k - 4));
    }

    std::atomic<int> reads { 0 };
    // A pool on its own, without manager or archive, so that the reader given to it below can
    // count every file access.
    NoisePool pool;
    pool.setFileNames (names);
    // The reader captures files and reads by reference. Both are declared before the pool and so
    // are destroyed after it.
    pool.setFileReader ([&files, &reads] (const juce::String& name)
    {
        ++reads;
        return files[name];
    });

    // The shared samples belong to the process, not to this pool. Emptying them first makes the
    // nine reads expected below independent of what earlier tests left behind.
    NoisePool::getSharedSamples().releaseKept();
    SampleRequest voice;
    std::vector<ReferenceCountedBuffer::Ptr> firstPass;

    for (int type = 0; type < 9; ++type)
        firstPass.push_back (requestNoise (pool, voice, type));

    ASSERT_EQ (reads.load(), 9);
    const auto decodes = NoisePool::getSharedSamples().getNumBuilds();

    // Only the pool and the voice hold the last type now: going back over
    // the others is what patch loads that change the type do.
    const auto last = firstPass.back();
    // Drops the test's own references, so that types 0 to 7 can only survive through the kept
    // samples.
    firstPass.clear();

    // The pool stands at type 8 when this begins, so every step, the first included, changes the
    // type.
    for (int type = 0; type < 9; ++type)
    {
        const auto sample = requestNoise (pool, voice, type);
        ASSERT_NE (sample, nullptr);
        EXPECT_NEAR (sample->getBuffer().getSample (0, 1000), 0.1f * (float) (type - 4), 1.0e-3f) << type;
    }

    EXPECT_EQ (reads.load(), 9) << "a type kept decoded is not read again";
    EXPECT_EQ (NoisePool::getSharedSamples().getNumBuilds(), decodes) << "nor decoded again";
    // The same object again, not an equal one decoded anew.
    EXPECT_EQ (requestNoise (pool, voice, 8), last);
}
