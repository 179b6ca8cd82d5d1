#include <gtest/gtest.h>
#include "support/WavFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/LaneKernels.h"
#include "dsp/ModulationOscillator.h"
#include "dsp/Wavetable.h"
#include "dsp/WavetableOscillator.h"
#include "dsp/YEV_GeneratorStage.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/AudioMeasure.h"
#include "support/PitchAssertions.h"
#include "support/ProcessorFixture.h"
#include "support/Waiting.h"

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int frameSize = Wavetable::frameSize;
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double rate = 48000.0;

using yev::test::wavBytes;

/** A bank file whose 256 frames all hold the same single cycle. */
juce::MemoryBlock bankFile (const std::function<float (int)>& cycle)
{
    std::vector<float> samples ((size_t) Wavetable::samplesPerFile);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = cycle ((int) (i % frameSize));

    return wavBytes (samples);
}

float sineCycle (int i) { return (float) std::sin (twoPi * i / frameSize); }

/** A naive saw: every harmonic at 1/k, so an unfiltered table aliases loudly. */
float sawCycle (int i) { return 2.0f * (float) i / (float) frameSize - 1.0f; }

/** A bank that reads its files from memory; names without bytes read as missing. */
struct MemoryBank
{
    Wavetable bank;
    std::map<juce::String, juce::MemoryBlock> files;
    int reads = 0;

    MemoryBank (const juce::StringArray& names, std::map<juce::String, juce::MemoryBlock> bytes)
        : files (std::move (bytes))
    {
        bank.setFileNames (names);
        bank.setFileReader ([this] (const juce::String& name) {
            ++reads;
            const auto found = files.find (name);
            return found != files.end() ? found->second : juce::MemoryBlock();
        });
    }
};

double semitonesToHz (double a4, double semis) { return a4 * std::pow (2.0, (semis - 69.0) / 12.0); }

/** One processor's parameters (for the waveform listeners) and three banks,
    shared by every test: the sine bank also lists a missing second waveform,
    the saw bank is a plain one, the empty bank has no files at all. Only two
    tables are built for the whole suite. */
class TableOscillatorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = std::make_unique<yev::test::ProcessorHarness>();
        sine = std::make_unique<MemoryBank> (juce::StringArray { "OSCA/001 Sine.wav", "OSCA/002 Gone.wav" },
                                             std::map<juce::String, juce::MemoryBlock> { { "OSCA/001 Sine.wav", bankFile (sineCycle) } });
        saw = std::make_unique<MemoryBank> (juce::StringArray { "OSCB/001 Saw.wav" },
                                            std::map<juce::String, juce::MemoryBlock> { { "OSCB/001 Saw.wav", bankFile (sawCycle) } });
        empty = std::make_unique<MemoryBank> (juce::StringArray {}, std::map<juce::String, juce::MemoryBlock> {});
    }

    static void TearDownTestSuite()
    {
        empty.reset();
        saw.reset();
        sine.reset();
        harness.reset();
    }

    static plugin::Parameters& parameters() { return harness->processor().getParameters(); }

    template <typename Oscillator>
    static void prepare (Oscillator& osc, int readerIndex = 0)
    {
        osc.setSampleRate ((float) rate);
        osc.updatePhaseIncrement();
        osc.setGlideRate ((float) rate);
        osc.setReaderIndex (readerIndex);
    }

    std::unique_ptr<WavetableOscillator> makeOsc (MemoryBank& bank, int section = WavetableOscillator::oscA)
    {
        auto osc = std::make_unique<WavetableOscillator> (parameters(), bank.bank, section);
        prepare (*osc);
        return osc;
    }

    std::unique_ptr<ModulationOscillator> makeModOsc (MemoryBank& bank)
    {
        auto osc = std::make_unique<ModulationOscillator> (parameters(), bank.bank);
        prepare (*osc, 2);
        return osc;
    }

    /** Renders as the generator stage does: one pitch update, one sample. */
    static std::vector<float> render (WavetableOscillator& osc, int n)
    {
        std::vector<float> out ((size_t) n);

        for (auto& y : out)
        {
            osc.updatePitch (1);
            y = osc.getNextSample();
        }

        return out;
    }

    static int countWraps (WavetableOscillator& osc, int n)
    {
        int wraps = 0;

        for (int i = 0; i < n; ++i)
        {
            osc.updatePitch (1);
            osc.getNextSample();
            wraps += osc.hasWrapped() ? 1 : 0;
            osc.clearWrapped();
        }

        return wraps;
    }

    static double pitchOf (const std::vector<float>& x, int start = 0, int length = -1)
    {
        if (length < 0)
            length = (int) x.size() - start;

        return yev::test::frequencyByZeroCrossings (x.data() + start, length, rate);
    }

    static inline std::unique_ptr<yev::test::ProcessorHarness> harness;
    static inline std::unique_ptr<MemoryBank> sine, saw, empty;
};
} // namespace

//==============================================================================
TEST_F (TableOscillatorTest, PitchFollowsNoteOffsetsAndTuning)
{
    struct Case
    {
        int note;
        float a4;
        int coarse, transpose;
        float fine, bend;
    };

    const Case cases[] {
        { 69, 440.0f, 0, 0, 0.0f, 0.0f },   { 60, 440.0f, 0, 0, 0.0f, 0.0f },  { 81, 440.0f, 0, 0, 0.0f, 0.0f },
        { 69, 442.0f, 0, 0, 0.0f, 0.0f },   { 45, 442.0f, 0, 0, 0.0f, 0.0f },  { 93, 442.0f, 0, 0, 0.0f, 0.0f },
        { 60, 440.0f, 7, -12, 0.5f, 0.0f }, { 64, 442.0f, 0, 0, 0.0f, 2.0f },
    };

    auto osc = makeOsc (*sine);

    for (const auto& c : cases)
    {
        osc->setTuning (c.a4);
        osc->setCoarse (c.coarse);
        osc->setTranspose (c.transpose);
        osc->setFine (c.fine);
        osc->setPitchBend (c.bend);
        osc->setNote (c.note);

        const auto x = render (*osc, 48000);
        const double expected = semitonesToHz (c.a4, c.note + c.coarse + c.transpose + c.fine + c.bend);

        EXPECT_TRUE (yev::test::isPitch (pitchOf (x, 4800), expected)) << "note " << c.note << " at A4 = " << c.a4;
        EXPECT_TRUE (yev::test::isPitch (yev::test::frequencyByFFT (x.data(), (int) x.size(), rate), expected));
        EXPECT_NEAR (yev::test::peak (x.data(), (int) x.size()), 1.0f, 0.01f);
    }
}

TEST_F (TableOscillatorTest, HighSawKeepsEveryComponentBelowHalfTheSampleRate)
{
    auto osc = makeOsc (*saw, WavetableOscillator::oscB);

    // Notes whose frequency lies at or just below their level's fundamental,
    // where no kept harmonic can pass half the rate.
    for (const int note : { 97, 104 })
    {
        osc->setNote (note);
        render (*osc, 1000);

        constexpr int order = 16;
        constexpr int n = 1 << order;
        auto x = render (*osc, n);

        // The harmonics sit on the played fundamental, which the fast
        // exponential puts a little off the equal-tempered one.
        const double f0 = yev::test::frequencyByFFT (x.data(), n, rate);
        ASSERT_TRUE (yev::test::isPitch (f0, semitonesToHz (440.0, note)));

        std::vector<float> work (2 * (size_t) n, 0.0f);
        for (int i = 0; i < n; ++i)
            work[(size_t) i] = x[(size_t) i] * (float) (0.5 - 0.5 * std::cos (twoPi * i / n));

        juce::dsp::FFT fft (order);
        fft.performFrequencyOnlyForwardTransform (work.data());

        const double binHz = rate / n;
        float fundamental = 0.0f, strongestOther = 0.0f;
        double strongestOtherHz = 0.0;
        int harmonics = 0;

        for (int bin = 1; bin < n / 2; ++bin)
        {
            const double hz = bin * binHz;
            const double k = std::round (hz / f0);
            // k = 0 is the constant of the naive saw (its mean is not quite 0).
            const bool nearHarmonic = std::abs (hz - k * f0) < 10.0 * binHz;

            if (nearHarmonic && k == 1.0)
                fundamental = std::max (fundamental, work[(size_t) bin]);
            else if (! nearHarmonic)
            {
                if (work[(size_t) bin] > strongestOther)
                    strongestOtherHz = hz;

                strongestOther = std::max (strongestOther, work[(size_t) bin]);
            }

            if (nearHarmonic && k >= 1.0 && work[(size_t) bin] > 1.0e-3f * work[(size_t) std::lround (f0 / binHz)])
                harmonics = std::max (harmonics, (int) k);
        }

        ASSERT_GT (fundamental, 0.0f);
        EXPECT_LT (strongestOther / fundamental, std::pow (10.0f, -70.0f / 20.0f))
            << "note " << note << ": something other than a harmonic at "
            << 20.0 * std::log10 (strongestOther / fundamental) << " dB, " << strongestOtherHz << " Hz";

        // The saw is still a saw: several harmonics, all below half the rate.
        EXPECT_GE (harmonics, 4) << "note " << note;
        EXPECT_LT (harmonics * f0, rate / 2) << "note " << note;
    }
}

TEST_F (TableOscillatorTest, LevelFollowsFrequencyOnTheHalfOctaveGrid)
{
    const std::pair<float, int> cases[] {
        { 27.5f, 0 }, { 55.0f, 2 }, { 440.0f, 8 },   { 10000.0f, 17 }, { 30000.0f, 20 },
        { 34000.0f, 21 }, { 100000.0f, 21 }, { 0.05f, 0 }, { 0.0f, 0 },
    };

    for (const auto& [hz, level] : cases)
        EXPECT_EQ (WavetableOscillator::levelForFrequency (hz), level) << hz << " Hz";
}

TEST_F (TableOscillatorTest, ReadsTheTableOneSampleLateWithCubicInterpolation)
{
    auto osc = makeOsc (*sine);
    osc->setFrequency (7.0f); // 0.29866 table samples per output sample, level 0

    osc->setPhase (100.0f);
    float phaseBefore = osc->getPhase();

    for (int i = 0; i < 2000; ++i)
    {
        const float y = osc->getNextSample();
        EXPECT_NEAR (y, std::sin (twoPi * (phaseBefore + 1.0) / frameSize), 2.0e-5) << "phase " << phaseBefore;
        phaseBefore = osc->getPhase();
    }
}

TEST_F (TableOscillatorTest, PhaseIncrementIsCappedAndWrapsReportTheirFraction)
{
    auto osc = makeOsc (*sine);

    osc->setFrequency (30000.0f);
    osc->getNextSample();
    EXPECT_FLOAT_EQ (osc->getPhaseIncrement(), 1024.0f);

    osc->setFrequency (234.375f); // 10 table samples per output sample at 48 kHz
    osc->getNextSample();
    ASSERT_FLOAT_EQ (osc->getPhaseIncrement(), 10.0f);

    osc->clearWrapped();
    osc->setPhase (2045.0f);
    osc->getNextSample();
    EXPECT_TRUE (osc->hasWrapped());
    EXPECT_NEAR (osc->getPhase(), 7.0f, 1.0e-4f);
    EXPECT_NEAR (osc->getWrapFraction(), 0.7f, 1.0e-5f);
}

//==============================================================================
TEST_F (TableOscillatorTest, GlideMovesThePitchLinearlyInSemitonesOverTheGlideTime)
{
    auto osc = makeOsc (*sine);
    osc->setNote (60);
    render (*osc, 100);

    // Without a portamento time a new note sounds at once.
    osc->setNote (64);
    auto x = render (*osc, 4800);
    EXPECT_TRUE (yev::test::isPitch (pitchOf (x), semitonesToHz (440.0, 64)));

    osc->setNote (60);
    render (*osc, 100);

    osc->setPortamentoTime (0.5f); // 1250 ms: 60000 samples at 48 kHz
    EXPECT_NEAR (osc->getPortamentoMs(), 1250.0f, 1.0e-3f);
    osc->setNote (72);

    x = render (*osc, 70000);

    // Short windows centred on a quarter, a half and three quarters of the way.
    for (const double part : { 0.25, 0.5, 0.75 })
    {
        const int centre = (int) (part * 60000.0);
        // Within ten cents, not one: on its way the glide lags the exact line
        // by 1.8, 4.2 and 6.3 cents at a quarter, a half and three quarters
        // (it arrives on time, see below).
        EXPECT_TRUE (yev::test::isPitch (pitchOf (x, centre - 1200, 2400), semitonesToHz (440.0, 60.0 + 12.0 * part), 10.0))
            << part << " of the glide";
    }

    EXPECT_TRUE (yev::test::isPitch (pitchOf (x, 62000), semitonesToHz (440.0, 72)));
    EXPECT_FLOAT_EQ (osc->getGlideNote(), 72.0f);
}

TEST_F (TableOscillatorTest, NewPortamentoTimeRestartsTheGlideFromTheNoteReached)
{
    auto osc = makeOsc (*sine);
    osc->setNote (60);
    osc->setPortamentoTime (0.5f); // 60000 samples
    osc->setNote (72);
    render (*osc, 30000);
    ASSERT_NEAR (osc->getGlideNote(), 66.0f, 0.1f);

    osc->setPortamentoTime (0.25f); // 156.25 ms: 7500 samples for the remaining 6 semitones
    auto x = render (*osc, 3750);
    EXPECT_NEAR (osc->getGlideNote(), 69.0f, 0.1f);
    x = render (*osc, 3750);
    EXPECT_NEAR (osc->getGlideNote(), 72.0f, 1.0e-3f);

    x = render (*osc, 4800);
    EXPECT_TRUE (yev::test::isPitch (pitchOf (x), semitonesToHz (440.0, 72)));
}

//==============================================================================
TEST_F (TableOscillatorTest, WithoutATableTheOscillatorIsSilentButItsPhaseRunsOn)
{
    auto silent = makeOsc (*empty);
    auto playing = makeOsc (*sine);

    for (auto* osc : { silent.get(), playing.get() })
        osc->setNote (69);

    int silentWraps = 0, playingWraps = 0;
    std::vector<float> x (48000);

    for (auto& y : x)
    {
        silent->updatePitch (1);
        playing->updatePitch (1);
        y = silent->getNextSample();
        playing->getNextSample();
        silentWraps += silent->hasWrapped() ? 1 : 0;
        playingWraps += playing->hasWrapped() ? 1 : 0;
        silent->clearWrapped();
        playing->clearWrapped();
    }

    EXPECT_TRUE (yev::test::isSilent (x.data(), (int) x.size(), 0.0f));
    EXPECT_NEAR (silentWraps, 440, 1);
    EXPECT_EQ (silentWraps, playingWraps);
    EXPECT_FLOAT_EQ (silent->getPhase(), playing->getPhase());
}

TEST_F (TableOscillatorTest, MissingWaveformSilencesAtOnceAndTheOldTableReturnsWithoutABuild)
{
    auto osc = makeOsc (*sine);
    osc->setNote (69);
    auto table = sine->bank.getCurrentTable();
    ASSERT_NE (table, nullptr);
    const auto readsBefore = sine->reads;
    const auto referencesBefore = table->getReferenceCount();

    EXPECT_GT (yev::test::rms (render (*osc, 4800).data(), 4800), 0.5f);

    // The waveform parameter moves to a waveform whose file is missing.
    auto* waveform = parameters().getValueTreeState().getParameter (ParameterIDs::Osc::prefixA + ParameterIDs::Osc::waveform);
    waveform->setValueNotifyingHost (waveform->convertTo0to1 (1.0f));
    EXPECT_EQ (osc->getWaveformIndex(), 1);

    const float phaseBefore = osc->getPhase();
    auto x = render (*osc, 4800);
    EXPECT_TRUE (yev::test::isSilent (x.data(), (int) x.size(), 0.0f));
    EXPECT_NE (osc->getPhase(), phaseBefore);
    EXPECT_EQ (sine->bank.getCurrentTable(), table) << "the bank keeps its table";
    EXPECT_EQ (table->getReferenceCount(), referencesBefore - 1) << "the oscillator let its handle go";

    waveform->setValueNotifyingHost (waveform->convertTo0to1 (0.0f));
    x = render (*osc, 4800);
    EXPECT_TRUE (yev::test::isPitch (pitchOf (x), 440.0));
    EXPECT_EQ (table->getReferenceCount(), referencesBefore);
    EXPECT_EQ (sine->reads, readsBefore + 1) << "only the missing file was asked for";
}

TEST_F (TableOscillatorTest, RenderingNeverTouchesTheTableReferences)
{
    auto osc = makeOsc (*sine);
    osc->setNote (57);
    const auto table = sine->bank.getCurrentTable();
    const auto references = table->getReferenceCount();

    for (int i = 0; i < 1000; ++i)
    {
        osc->setPosition ((float) (i % 256)); // every change is a fresh look-up
        osc->updatePitch (1);
        osc->getNextSample();
    }

    EXPECT_EQ (table->getReferenceCount(), references);
}

/** The message thread flips between a missing and the loaded waveform
    (neither builds, so thousands of hand-overs take no time) while an audio
    thread renders, per sample or a chunk at a time: every sample is either
    silence or the sine, never garbage, and the sine is back afterwards. */
class WaveformSwapTest : public TableOscillatorTest,
                         public ::testing::WithParamInterface<bool>
{
};

TEST_P (WaveformSwapTest, WaveformSwapsWhileRenderingGiveSilenceOrTheSineNeverGarbage)
{
    const bool inChunks = GetParam();
    auto osc = makeOsc (*sine);
    osc->setNote (69);

    std::atomic<bool> stop { false };
    std::atomic<int> bad { 0 };
    std::atomic<long> rendered { 0 };

    std::thread audio ([&] {
        while (! stop.load())
        {
            if (inChunks)
                osc->beginChunk();

            for (int i = 0; i < 32; ++i)
            {
                osc->updatePitch (1);
                const float y = osc->getNextSample();

                if (! std::isfinite (y) || std::abs (y) > 1.01f)
                    bad.fetch_add (1);
            }

            if (inChunks)
                osc->endChunk();

            rendered.fetch_add (32);
        }
    });

    for (int i = 0; i < 4000; ++i)
        osc->setWaveform (i % 2 == 0 ? 1 : 0);

    const bool renderedOn = yev::test::waitUntil ([&] { return rendered.load() >= 100000; });

    stop.store (true);
    audio.join();

    EXPECT_TRUE (renderedOn) << "the audio side stopped rendering";
    EXPECT_EQ (bad.load(), 0);
    EXPECT_EQ (osc->getWaveformIndex(), 0);
    const auto x = render (*osc, 4800);
    EXPECT_TRUE (yev::test::isPitch (pitchOf (x), 440.0));
}

INSTANTIATE_TEST_SUITE_P (PerSampleAndInChunks, WaveformSwapTest, ::testing::Bool());

//==============================================================================
TEST_F (TableOscillatorTest, ModOscKeyFreeAndLfoRates)
{
    struct Case
    {
        int mode;
        float free, lfo, multiplier;
        double expected;
    };

    const Case cases[] {
        { ModulationOscillator::keyMode, 100.0f, 3.0f, 0.5f, 220.0 }, // the note (57), not the rates
        { ModulationOscillator::freeMode, 440.0f, 3.0f, 0.5f, 220.0 },
        { ModulationOscillator::freeMode, 1000.0f, 3.0f, 1.0f, 1000.0 },
        { ModulationOscillator::lfoMode, 440.0f, 2.0f, 1.0f, 2.0 },
        { ModulationOscillator::lfoMode, 440.0f, 8.0f, 0.5f, 4.0 },
    };

    auto osc = makeModOsc (*sine);

    for (const auto& c : cases)
    {
        osc->setFrequencyMode (c.mode);
        osc->setFreeFrequency (c.free);
        osc->setLfoRate (c.lfo);
        osc->setMultiplier (c.multiplier);
        osc->setNote (57);
        osc->setPitchBend (0.0f);

        const auto seconds = c.expected < 10.0 ? 5 : 1;
        const auto x = render (*osc, seconds * 48000);
        EXPECT_TRUE (yev::test::isPitch (pitchOf (x), c.expected)) << "mode " << c.mode;

        // Free and LFO ignore bend and tuning; Key follows them.
        osc->setPitchBend (12.0f);
        osc->setTuning (442.0f);
        osc->updatePitch (1);
        const double bent = c.mode == ModulationOscillator::keyMode ? semitonesToHz (442.0, 69) : c.expected;
        EXPECT_NEAR (osc->getFrequency(), bent, bent * 1.2e-3) << "mode " << c.mode;
        osc->setTuning (440.0f);
    }
}

TEST_F (TableOscillatorTest, SlowLfoTakesTwentySecondsPerCycleOnLevelZero)
{
    auto osc = makeModOsc (*sine);
    osc->setFrequencyMode (ModulationOscillator::lfoMode);
    osc->setLfoRate (0.05f);
    osc->updatePitch (1);
    osc->resetPhase();
    osc->clearWrapped();

    EXPECT_EQ (WavetableOscillator::levelForFrequency (osc->getFrequency()), 0);

    // 20 s, then one more second: one wrap, near sample 960000. The phase is
    // single precision, so a step this small is rounded to whole units of the
    // phase's last place and the cycle runs about 1.3 % long.
    int firstWrap = -1;
    for (int i = 0; i < 21 * 48000; ++i)
    {
        osc->updatePitch (1);
        osc->getNextSample();
        if (osc->hasWrapped() && firstWrap < 0)
            firstWrap = i;
    }

    EXPECT_NEAR (firstWrap, 960000, 960000 * 0.02);
}

TEST_F (TableOscillatorTest, ModOscRetriggerRestartsTheCycleOnEveryNote)
{
    auto osc = makeModOsc (*sine);
    osc->setFrequencyMode (ModulationOscillator::freeMode);
    osc->setFreeFrequency (3.0f);

    // What the generator stage does with the request.
    auto renderNote = [&] (int note, int n) {
        osc->setNote (note);
        if (osc->isRetriggerPending())
        {
            osc->resetPhase();
            osc->clearRetriggerPending();
        }
        return render (*osc, n);
    };

    osc->setRetrigger (true);
    const auto first = renderNote (60, 4000);
    EXPECT_TRUE (osc->hasWrapped()) << "a reset counts as a wrap for hard sync";
    EXPECT_EQ (osc->getWrapFraction(), 0.0f);
    render (*osc, 7777);
    const auto second = renderNote (64, 4000);

    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_FLOAT_EQ (first[i], second[i]) << "sample " << i;

    EXPECT_NEAR (first[1000], std::sin (twoPi * 3.0 * 1000 / rate), 5.0e-3);

    osc->setRetrigger (false);
    render (*osc, 7777);
    osc->setNote (60);
    EXPECT_FALSE (osc->isRetriggerPending());
    const auto third = render (*osc, 4000);
    EXPECT_GT (std::abs (third[0] - first[0]), 0.1f) << "without retrigger the cycle runs on";
}

TEST_F (TableOscillatorTest, ModOscUnknownModeLeavesTheFrequency)
{
    auto osc = makeModOsc (*sine);
    osc->setNote (69);
    osc->updatePitch (1);
    ASSERT_NEAR (osc->getFrequency(), 440.0f, 0.5f);

    osc->setFrequencyMode (3);
    osc->setNote (81);
    osc->updatePitch (1);
    EXPECT_NEAR (osc->getFrequency(), 440.0f, 0.5f);
}

//==============================================================================
/*  The generator stage takes an oscillator's table lock once per 32-sample
    chunk, takes its reads sample by sample and reads them after the run;
    what it hears must be what the per-sample reads give, sample for sample,
    through pitch and position changes every sample and waveform hand-overs
    between chunks, whether a chunk reads at once or afterwards. */
TEST_F (TableOscillatorTest, ChunkReadsGiveExactlyThePerSampleReads)
{
    struct Case
    {
        MemoryBank* bank;
        int section;
    };

    for (const auto& c : { Case { sine.get(), WavetableOscillator::oscA }, Case { saw.get(), WavetableOscillator::oscB } })
    {
        WavetableOscillator chunked (parameters(), c.bank->bank, c.section);
        WavetableOscillator deferred (parameters(), c.bank->bank, c.section);
        WavetableOscillator perSample (parameters(), c.bank->bank, c.section);
        prepare (chunked, 4);
        prepare (deferred, 6);
        prepare (perSample, 5);
        chunked.setNote (45);
        deferred.setNote (45);
        perSample.setNote (45);

        constexpr int chunk = 32;
        constexpr int numChunks = 600;
        int differing = 0;
        int heard = 0;

        for (int k = 0; k < numChunks; ++k)
        {
            // Between chunks: a missing waveform and back, as a parameter move would.
            for (auto* osc : { &chunked, &deferred, &perSample })
            {
                if (k == 200)
                    osc->setWaveform (1);
                else if (k == 260)
                    osc->setWaveform (0);
            }

            ASSERT_TRUE (chunked.beginChunk());
            ASSERT_TRUE (deferred.beginChunk());
            std::array<WavetableOscillator::PendingRead, chunk> pending;
            std::array<float, chunk> expected {};

            for (int i = 0; i < chunk; ++i)
            {
                const auto n = k * chunk + i;
                // A frequency modulation and a wavetable sweep that change every sample.
                const auto fm = 30.0f * (float) std::sin (0.0031 * n);
                const auto position = (float) ((n / 7) % 256);

                for (auto* osc : { &chunked, &deferred, &perSample })
                {
                    osc->setFmOffset (fm);
                    osc->setPosition (position);
                    osc->updatePitch (1);
                }

                const auto a = chunked.getNextSample();
                const auto b = perSample.getNextSample();
                pending[(size_t) i] = deferred.takeNextRead();
                expected[(size_t) i] = b;
                differing += a != b ? 1 : 0;
                heard += a != 0.0f ? 1 : 0;
            }

            for (int i = 0; i < chunk; ++i)
                differing += WavetableOscillator::read (pending[(size_t) i]) != expected[(size_t) i] ? 1 : 0;

            // The whole run read at once, and a run's short tail.
            std::array<float, chunk> all {}, tail {};
            WavetableOscillator::readAll (pending.data(), all.data(), chunk);
            WavetableOscillator::readAll (pending.data() + 25, tail.data(), chunk - 25);

            for (int i = 0; i < chunk; ++i)
                differing += all[(size_t) i] != expected[(size_t) i] ? 1 : 0;

            for (int i = 25; i < chunk; ++i)
                differing += tail[(size_t) (i - 25)] != expected[(size_t) i] ? 1 : 0;

            deferred.endChunk();
            chunked.endChunk();

            for (auto* osc : { &chunked, &deferred })
            {
                EXPECT_EQ (osc->getPhase(), perSample.getPhase());
                EXPECT_EQ (osc->getPhaseIncrement(), perSample.getPhaseIncrement());
            }
        }

        EXPECT_EQ (differing, 0);
        EXPECT_GT (heard, numChunks * chunk / 2);
    }
}


/*  A run of pitches that are all the same is worked out once; a run where
    one pitch differs (even by the sign of a zero) must still get every
    frequency and level a pitch alone gets. */
TEST_F (TableOscillatorTest, RunFrequenciesEqualEachPitchAloneWhetherOrNotTheRunHoldsOnePitch)
{
    auto osc = makeOsc (*sine);
    osc->setTuning (432.5f);

    struct Case
    {
        const char* what;
        std::vector<float> pitches;
    };

    const auto run = [] (float pitch, int n) { return std::vector<float> ((size_t) n, pitch); };
    auto lastDiffers = run (57.3f, 32);
    lastDiffers.back() = std::nextafter (57.3f, 100.0f);
    auto zeros = run (0.0f, 9);
    zeros[4] = -0.0f;

    const Case cases[] = { { "one pitch", run (57.3f, 32) },
                           { "one pitch, a short run", run (-12.0f, 3) },
                           { "a single sample", run (130.0f, 1) },
                           { "the last pitch a step higher", lastDiffers },
                           { "zeros of both signs", zeros },
                           { "out of the fast range", run (600.0f, 32) },
                           { "not a number", run (std::numeric_limits<float>::quiet_NaN(), 5) } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto n = (int) c.pitches.size();
        std::array<float, 32> hz {};
        std::array<int, 32> levels {};
        osc->frequenciesFor (c.pitches.data(), hz.data(), levels.data(), n);

        for (int j = 0; j < n; ++j)
        {
            float aloneHz = 0.0f;
            int aloneLevel = -1;
            plugin::dsp::lanes::oscillatorPitch (c.pitches.data() + j, 432.5f, ReferenceCountedMipMapTable::numLevels - 1, &aloneHz, &aloneLevel, 1);
            const auto same = hz[(size_t) j] == aloneHz || (std::isnan (hz[(size_t) j]) && std::isnan (aloneHz));
            ASSERT_TRUE (same) << "sample " << j << ": " << hz[(size_t) j] << " against " << aloneHz;
            ASSERT_EQ (levels[(size_t) j], aloneLevel) << "sample " << j;
        }
    }
}

/*  An oscillator whose frequency and position stand for a run takes the
    run's steps in one loop: every read, every wrap and its fraction, and
    the phase and wrap state after the run must be what single steps give.
    It must refuse (and take nothing) without the chunk's lock or with a
    look-up due. */
TEST_F (TableOscillatorTest, StandingReadsEqualSingleStepsAndAreRefusedWhenALookUpIsDue)
{
    auto standing = makeOsc (*saw);
    auto single = makeOsc (*saw);

    for (auto* osc : { standing.get(), single.get() })
    {
        osc->setNote (93); // several wraps per run
        osc->setPosition (17.0f);
        osc->updatePitch (1);
    }

    // Without the chunk's lock the run is refused.
    std::array<WavetableOscillator::PendingRead, 31> reads {}, expected {};
    std::array<bool, 31> wraps {};
    std::array<float, 31> fractions {};
    EXPECT_FALSE (standing->takeStandingReads (reads.data(), wraps.data(), fractions.data(), 31));

    ASSERT_TRUE (standing->beginChunk());
    ASSERT_TRUE (single->beginChunk());

    // The first step after a frequency change looks up its table: refused.
    EXPECT_FALSE (standing->takeStandingReads (reads.data(), wraps.data(), fractions.data(), 31));
    EXPECT_EQ (standing->getPhase(), single->getPhase());
    expected[0] = single->takeNextRead();
    reads[0] = standing->takeNextRead();

    int numWraps = 0;

    for (int run = 0; run < 20; ++run)
    {
        ASSERT_TRUE (standing->takeStandingReads (reads.data(), wraps.data(), fractions.data(), 31));

        for (int j = 0; j < 31; ++j)
        {
            const auto k = (size_t) j;
            single->clearWrapped();
            expected[k] = single->takeNextRead();
            ASSERT_EQ (reads[k].frame, expected[k].frame) << "run " << run << ", step " << j;
            ASSERT_EQ (reads[k].phase, expected[k].phase) << "run " << run << ", step " << j;
            ASSERT_EQ (wraps[k], single->hasWrapped()) << "run " << run << ", step " << j;

            if (wraps[k])
            {
                ASSERT_EQ (fractions[k], single->getWrapFraction()) << "run " << run << ", step " << j;
                ++numWraps;
            }
        }

        EXPECT_EQ (standing->getPhase(), single->getPhase());
        EXPECT_EQ (standing->getWrapFraction(), single->getWrapFraction());
        standing->clearWrapped();
    }

    EXPECT_GT (numWraps, 20);
    EXPECT_NE (reads[0].frame, nullptr);

    standing->endChunk();
    single->endChunk();
}

TEST_F (TableOscillatorTest, APrepareAtANewRateBuildsItsTablesWithoutTheOldOnesHeld)
{
    // A bank of its own (bytes no other test builds), played by a whole
    // generator stage, as a voice prepares it.
    MemoryBank own ({ "OSCA/001 Half Saw.wav" }, { { "OSCA/001 Half Saw.wav", bankFile ([] (int i) { return 0.5f * sawCycle (i); }) } });
    NoisePool noise;
    YEV_GeneratorStage stage (parameters().getValueTreeState(), parameters(), 0, own.bank, own.bank, own.bank, noise);
    stage.prepare ((float) rate, 64.0f);

    const auto old = stage.getOscA().getTable();
    ASSERT_NE (old, nullptr);
    Wavetable::getSharedWaveforms().releaseKept();

    // Whoever still holds the old table when the new rate's file is read.
    int oldHoldersAtBuild = -1;
    own.bank.setFileReader ([&] (const juce::String& name) {
        oldHoldersAtBuild = old->getReferenceCount();
        return own.files[name];
    });

    stage.prepare (44100.0f, 64.0f);

    EXPECT_EQ (oldHoldersAtBuild, 1) << "only the test held the old table while the new one was built";

    for (auto* osc : { &stage.getOscA(), &stage.getOscB(), static_cast<WavetableOscillator*> (&stage.getModOsc()) })
    {
        EXPECT_NE (osc->getTable(), nullptr);
        EXPECT_NE (osc->getTable(), old);
    }

    EXPECT_EQ (own.bank.getCurrentTable(), stage.getOscA().getTable());
}
