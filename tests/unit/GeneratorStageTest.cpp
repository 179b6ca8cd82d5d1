#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "dsp/NoisePool.h"
#include "dsp/Wavetable.h"
#include "dsp/YEV_GeneratorStage.h"
#include "parameters/ParameterIDLists.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/AudioMeasure.h"
#include "support/PitchAssertions.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"
#include "support/WavFixtures.h"

namespace
{
namespace IDs = ParameterIDs;
using yev::test::ProcessorHarness;

constexpr double rate = 48000.0;
constexpr int subBlock = 64;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

const juce::String oscA = IDs::Osc::prefixA;
const juce::String oscB = IDs::Osc::prefixB;
const juce::String modOsc = IDs::ModOsc::prefix;

/** A bank file whose 256 frames all hold one sine cycle. */
juce::MemoryBlock sineBankFile()
{
    std::vector<float> samples ((size_t) Wavetable::samplesPerFile);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (float) std::sin (twoPi * (double) (i % Wavetable::frameSize) / Wavetable::frameSize);

    return yev::test::wavBytes (samples);
}

/** A real parameter set and one voice's generator stage bound to it. One sine
    bank (built once for the suite) serves as bank A, B and Mod: the stage
    gives each oscillator its own reader number, so they can share it. The
    noise pool has no files, so the noise is the white layer alone. */
class GeneratorStageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = std::make_unique<ProcessorHarness>();
        bankBytes = std::make_unique<juce::MemoryBlock> (sineBankFile());
        bank = std::make_unique<Wavetable>();
        bank->setFileNames ({ "OSCA/001 Sine.wav" });
        bank->setFileReader ([] (const juce::String&) { return *bankBytes; });
        pool = std::make_unique<NoisePool>();
    }

    static void TearDownTestSuite()
    {
        pool.reset();
        bank.reset();
        bankBytes.reset();
        harness.reset();
    }

    void SetUp() override
    {
        // Every test starts from the section defaults, with all four levels at 0.
        juce::StringArray ids = ParameterIDLists::getOscAIDs();
        ids.addArray (ParameterIDLists::getOscBIDs());
        ids.addArray (ParameterIDLists::getModOscIDs());
        ids.addArray (ParameterIDLists::getNoiseOscIDs());
        ids.add (IDs::transpose);

        for (const auto& id : ids)
        {
            auto* p = state().getParameter (id);
            p->setValueNotifyingHost (p->getDefaultValue());
        }

        setGains (0.0f, 0.0f, 0.0f, 0.0f);
    }

    void TearDown() override { stage.reset(); }

    static juce::AudioProcessorValueTreeState& state() { return parameters().getValueTreeState(); }
    static plugin::Parameters& parameters() { return harness->processor().getParameters(); }

    static void set (const juce::String& id, float value)
    {
        ASSERT_TRUE (yev::test::setPlainValue (state(), id, value)) << id;
    }

    static void setGains (float a, float b, float mod, float noise)
    {
        set (IDs::oscAGain, a);
        set (IDs::oscBGain, b);
        set (IDs::modOscGain, mod);
        set (IDs::noiseOscGain, noise);
    }

    /** A fresh stage on the current parameters, all ramps settled, playing note. */
    void start (int note = 69)
    {
        harness->prepare (rate, subBlock);
        stage = std::make_unique<YEV_GeneratorStage> (state(), parameters(), 0, *bank, *bank, *bank, *pool);
        stage->prepare ((float) rate, (float) subBlock);
        stage->getNoise().setRandomSeed (7);

        for (int chunk = 0; chunk < 400; ++chunk)
            parameters().processPendingUpdates ((chunk % 2) * 32, 32);

        stage->setNote (note);
    }

    struct Render
    {
        std::vector<float> out, noiseTap, modTap;
    };

    /** Renders n samples in sub-blocks; channel 0 and both taps. */
    Render render (int n)
    {
        juce::ScopedNoDenormals noDenormals; // as on the audio thread
        Render r { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
        juce::AudioBuffer<float> buffer (1, subBlock);

        for (int pos = 0; pos < n; pos += subBlock)
        {
            const auto len = std::min (subBlock, n - pos);
            buffer.clear();
            stage->process (buffer, 1, 0, len);
            std::copy_n (buffer.getReadPointer (0), len, r.out.begin() + pos);
            std::copy_n (stage->getNoiseTap(), len, r.noiseTap.begin() + pos);
            std::copy_n (stage->getModTap(), len, r.modTap.begin() + pos);
        }

        return r;
    }

    /** Renders n samples in calls whose lengths repeat the pattern; channel 0 and both taps. */
    Render renderInPieces (int n, const std::vector<int>& pieces)
    {
        juce::ScopedNoDenormals noDenormals;
        Render r { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
        juce::AudioBuffer<float> buffer (1, subBlock);

        for (int pos = 0, k = 0; pos < n; ++k)
        {
            const auto len = std::min ({ pieces[(size_t) k % pieces.size()], subBlock, n - pos });
            buffer.clear();
            stage->process (buffer, 1, 0, len);
            std::copy_n (buffer.getReadPointer (0), len, r.out.begin() + pos);
            std::copy_n (stage->getNoiseTap(), len, r.noiseTap.begin() + pos);
            std::copy_n (stage->getModTap(), len, r.modTap.begin() + pos);
            pos += len;
        }

        return r;
    }

    static double pitchOf (const std::vector<float>& x, int from, int n)
    {
        return yev::test::frequencyByZeroCrossings (x.data() + from, n, rate);
    }

    static double rmsOf (const std::vector<float>& x, int from, int n)
    {
        return yev::test::rms (x.data() + from, n);
    }

    static inline std::unique_ptr<ProcessorHarness> harness;
    static inline std::unique_ptr<juce::MemoryBlock> bankBytes;
    static inline std::unique_ptr<Wavetable> bank;
    static inline std::unique_ptr<NoisePool> pool;

    std::unique_ptr<YEV_GeneratorStage> stage;
};

double semitonesToHz (double semis) { return 440.0 * std::pow (2.0, (semis - 69.0) / 12.0); }

//==============================================================================
TEST_F (GeneratorStageTest, OscAAloneSoundsTheNotePitchWithItsOffsets)
{
    struct Case
    {
        int note;
        float coarse, fineCents;
        int transpose;
        double expectedSemitones;
    };

    const Case cases[] = {
        { 69, 0.0f, 0.0f, 0, 69.0 },
        { 57, 0.0f, 0.0f, 0, 57.0 },
        { 60, 7.0f, 0.0f, 0, 67.0 },
        { 69, -12.0f, 50.0f, 0, 57.5 },
        { 57, 0.0f, 0.0f, 1, 69.0 },  // "Transpose" is in octaves
        { 69, 0.0f, 0.0f, -2, 45.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "note " << c.note << " coarse " << c.coarse << " fine " << c.fineCents << " transpose " << c.transpose);
        setGains (1.0f, 0.0f, 0.0f, 0.0f);
        set (oscA + IDs::Osc::frequency, c.coarse);
        set (oscA + IDs::Osc::fineTune, c.fineCents);
        set (IDs::transpose, (float) c.transpose);
        start (c.note);

        const auto r = render (12000);
        const auto expected = semitonesToHz (c.expectedSemitones);
        EXPECT_TRUE (yev::test::isPitch (pitchOf (r.out, 2000, 10000), expected));
        EXPECT_NEAR (rmsOf (r.out, 2000, 10000), std::sqrt (0.5), 0.05); // a full-scale sine
    }
}

TEST_F (GeneratorStageTest, OscBPlaysAtItsLevelAndOffset)
{
    set (oscB + IDs::Osc::frequency, 12.0f);

    for (const float level : { 1.0f, 0.5f, 0.1f })
    {
        SCOPED_TRACE (level);
        setGains (0.0f, level, 0.0f, 0.0f);
        start (57);

        const auto r = render (12000);
        EXPECT_TRUE (yev::test::isPitch (pitchOf (r.out, 2000, 10000), 440.0));
        EXPECT_NEAR (rmsOf (r.out, 2000, 10000), level * std::sqrt (0.5), 0.05 * level);
    }
}

TEST_F (GeneratorStageTest, MixerLevelsAddSampleBySample)
{
    // Osc B a fifth up, the Mod Osc free-running at 300 Hz, plus the noise:
    // four different signals, each weighted by its level.
    set (oscB + IDs::Osc::frequency, 7.0f);
    set (modOsc + IDs::ModOsc::frequencyMode, 1.0f);
    set (modOsc + IDs::ModOsc::freeFrequency, 300.0f);

    const float levels[] = { 0.7f, 0.4f, 0.3f, 0.9f };
    constexpr int n = 4800;

    std::vector<std::vector<float>> alone;

    for (int k = 0; k < 4; ++k)
    {
        float g[4] = {};
        g[k] = 1.0f;
        setGains (g[0], g[1], g[2], g[3]);
        start();
        alone.push_back (render (n).out);
        EXPECT_GT (rmsOf (alone.back(), 0, n), 0.01) << "source " << k << " is silent";
    }

    setGains (levels[0], levels[1], levels[2], levels[3]);
    start();
    const auto mixed = render (n).out;

    double worst = 0.0;

    for (size_t i = 0; i < (size_t) n; ++i)
    {
        double expected = 0.0;

        for (size_t k = 0; k < 4; ++k)
            expected += levels[k] * alone[k][i];

        worst = std::max (worst, std::abs (expected - mixed[i]));
    }

    EXPECT_LT (worst, 1.0e-4);
}

TEST_F (GeneratorStageTest, NoiseSoundsAtItsLevelAndFeedsTheTapDoubled)
{
    for (const float level : { 1.0f, 0.25f })
    {
        SCOPED_TRACE (level);
        setGains (0.0f, 0.0f, 0.0f, level);
        start();

        const auto r = render (4800);
        EXPECT_GT (rmsOf (r.noiseTap, 0, 4800), 0.02);

        for (size_t i = 0; i < r.out.size(); ++i)
            ASSERT_NEAR (r.out[i], level * 0.5f * r.noiseTap[i], 1.0e-6f) << "sample " << i;
    }
}

TEST_F (GeneratorStageTest, AllLevelsAtZeroGiveSilenceWhileTheModOscStillRuns)
{
    // Everything that could leak into the output is busy.
    set (oscA + IDs::Osc::fm, 1.0f);
    set (oscA + IDs::Osc::am, -1.0f);
    set (oscA + IDs::Osc::shapeMod, 1.0f);
    set (oscA + IDs::Osc::hardSync, 1.0f);
    set (oscB + IDs::Osc::fm, 0.5f);
    set (oscB + IDs::Osc::hardSync, 1.0f);
    set (modOsc + IDs::ModOsc::key, 7.0f);
    start();

    const auto r = render (4800);
    EXPECT_TRUE (yev::test::isSilent (r.out.data(), 4800, 0.0f));
    EXPECT_GT (rmsOf (r.modTap, 0, 4800), 0.5); // twice a full-scale sine
    EXPECT_GT (rmsOf (r.noiseTap, 0, 4800), 0.02);
}

TEST_F (GeneratorStageTest, HardSyncRestartsOscBEveryModOscCycle)
{
    // Mod Osc free at 300 Hz: a cycle of exactly 160 samples. Osc B at 440 Hz
    // is not periodic in 160 samples unless the sync restarts it.
    set (modOsc + IDs::ModOsc::frequencyMode, 1.0f);
    set (modOsc + IDs::ModOsc::freeFrequency, 300.0f);
    constexpr int period = 160;
    constexpr int n = 9600;

    const auto worstPeriodMismatch = [&] (bool sync)
    {
        set (oscB + IDs::Osc::hardSync, sync ? 1.0f : 0.0f);
        setGains (0.0f, 1.0f, 0.0f, 0.0f);
        start();
        const auto out = render (n).out;

        double worst = 0.0;
        for (int i = 2000; i + period < n; ++i)
            worst = std::max (worst, (double) std::abs (out[(size_t) i] - out[(size_t) (i + period)]));
        return worst;
    };

    EXPECT_LT (worstPeriodMismatch (true), 0.02);
    EXPECT_GT (worstPeriodMismatch (false), 0.5);

    // Osc A's sync leaves Osc B running freely.
    set (oscA + IDs::Osc::hardSync, 1.0f);
    EXPECT_GT (worstPeriodMismatch (false), 0.5);
}

TEST_F (GeneratorStageTest, ModOscFrequencyModulationBendsOscA)
{
    // The Mod Osc as a 1 Hz sine LFO: from 100 to 400 ms its doubled output
    // stays above 1 (clamped to +1), from 600 to 900 ms below -1. "Osc A FM"
    // 0.25 then bends by +-12 semitones; the Mod Osc itself is not heard.
    set (modOsc + IDs::ModOsc::frequencyMode, 2.0f);
    set (modOsc + IDs::ModOsc::lfo, 1.0f);

    struct Case
    {
        float fm;
        int fromMs;
        double expectedHz;
    };

    const Case cases[] = {
        { 0.0f, 200, 440.0 },
        { 0.25f, 200, 880.0 },
        { 0.25f, 700, 220.0 },
        { 0.5f, 200, 1760.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "fm " << c.fm << " from " << c.fromMs << " ms");
        set (oscA + IDs::Osc::fm, c.fm);
        setGains (1.0f, 0.0f, 0.0f, 0.0f);
        start();

        const auto r = render (48000);
        const auto from = c.fromMs * 48;
        const auto n = 4800;

        for (int i = from; i < from + n; ++i)
            ASSERT_GE (std::abs (r.modTap[(size_t) i]), 1.0f) << "the Mod Osc is not at its clamp here";

        EXPECT_TRUE (yev::test::isPitch (pitchOf (r.out, from, n), c.expectedHz));
    }
}

TEST_F (GeneratorStageTest, ExtremeSettingsStayFinite)
{
    struct Case
    {
        const char* name;
        float value; // -1 or +1: every control at that end of its range
        int note;
    };

    const Case cases[] = { { "all high", 1.0f, 127 }, { "all low", -1.0f, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto hi = c.value > 0.0f;

        for (const auto& prefix : { oscA, oscB })
        {
            set (prefix + IDs::Osc::frequency, 48.0f * c.value);
            set (prefix + IDs::Osc::fineTune, 600.0f * c.value);
            set (prefix + IDs::Osc::waveshape, hi ? 255.0f : 0.0f);
            set (prefix + IDs::Osc::shapeMod, c.value);
            set (prefix + IDs::Osc::fm, 1.0f);
            set (prefix + IDs::Osc::am, c.value);
            set (prefix + IDs::Osc::hardSync, 1.0f);
        }

        set (modOsc + IDs::ModOsc::key, 48.0f * c.value);
        set (modOsc + IDs::ModOsc::fineTune, 600.0f * c.value);
        set (modOsc + IDs::ModOsc::fineTuneMultiplier, hi ? 2.0f : 0.5f);
        set (modOsc + IDs::ModOsc::retrigger, 1.0f);
        set (IDs::NoiseOsc::prefix + IDs::NoiseOsc::rate, c.value);
        set (IDs::transpose, 2.0f * c.value);
        setGains (1.0f, 1.0f, 1.0f, 1.0f);
        start (c.note);
        stage->setPitchBend (48.0f * c.value);

        const auto r = render (9600);
        EXPECT_TRUE (yev::test::allFinite (r.out.data(), 9600));
        EXPECT_TRUE (yev::test::allFinite (r.modTap.data(), 9600));
        EXPECT_LT (yev::test::peak (r.out.data(), 9600), 8.0f);
        EXPECT_GE (stage->getPositionA(), 0);
        EXPECT_LE (stage->getPositionA(), 255);
    }
}

TEST_F (GeneratorStageTest, EmptyCallWritesNothing)
{
    setGains (1.0f, 1.0f, 1.0f, 1.0f);
    start();

    juce::AudioBuffer<float> buffer (1, subBlock);
    buffer.clear();
    buffer.setSample (0, 0, 7.0f);
    stage->process (buffer, 1, 0, 0);

    EXPECT_EQ (buffer.getSample (0, 0), 7.0f);
    EXPECT_TRUE (yev::test::isSilent (buffer.getReadPointer (0, 1), subBlock - 1, 0.0f));
}
} // namespace

TEST_F (GeneratorStageTest, NoteSixtyNinePlaysFourFortyWithinATenthOfACentAtEveryRate)
{
    setGains (1.0f, 0.0f, 0.0f, 0.0f);

    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (sampleRate);
        harness->prepare (sampleRate, subBlock);
        stage = std::make_unique<YEV_GeneratorStage> (state(), parameters(), 0, *bank, *bank, *bank, *pool);
        stage->prepare ((float) sampleRate, (float) subBlock);
        for (int chunk = 0; chunk < 400; ++chunk)
            parameters().processPendingUpdates ((chunk % 2) * 32, 32);
        stage->setNote (69);

        const auto n = (int) sampleRate * 2;
        const auto r = render (n);
        const auto hz = yev::test::frequencyByZeroCrossings (r.out.data() + 4096, n - 4096, sampleRate);
        EXPECT_TRUE (yev::test::isPitch (hz, 440.0, 0.1));
    }
}

TEST_F (GeneratorStageTest, AmountOfAmMinusOneSilencesOscAWhileTheModOscIsAtItsTop)
{
    // As in the FM test: from 100 to 400 ms the Mod Osc LFO sits at +1.
    set (modOsc + IDs::ModOsc::frequencyMode, 2.0f);
    set (modOsc + IDs::ModOsc::lfo, 1.0f);
    set (oscA + IDs::Osc::am, -1.0f);
    setGains (1.0f, 0.0f, 0.0f, 0.0f);
    start();

    const auto r = render (48000);
    for (int i = 200 * 48; i < 300 * 48; ++i)
        ASSERT_GE (r.modTap[(size_t) i], 1.0f);

    EXPECT_LT (rmsOf (r.out, 200 * 48, 4800), 1.0e-4);
    EXPECT_GT (rmsOf (r.out, 700 * 48, 4800), 0.1) << "the other half of the cycle is heard";
}

/*  The stage works a run of samples at a time, taking the steps of an
    oscillator whose frequency and position stand in one loop and reading
    whole runs at once. With the controls settled, how the calls cut the
    samples after the first chunk must not change one of them: runs from 1 to 32 samples, with
    the Mod Osc moving pitch, level, position and restarting Osc B's cycle,
    and with all of them standing still. */
TEST_F (GeneratorStageTest, AnyCutOfTheCallsGivesTheSameSamples)
{
    struct Case
    {
        const char* what;
        bool modulated;
    };

    for (const auto& c : { Case { "the Mod Osc moving everything", true }, Case { "everything standing", false } })
    {
        SCOPED_TRACE (c.what);
        const auto amount = c.modulated ? 0.3f : 0.0f;
        set (modOsc + IDs::ModOsc::frequencyMode, 1.0f);
        set (modOsc + IDs::ModOsc::freeFrequency, 310.0f);
        set (oscA + IDs::Osc::fm, amount);
        set (oscA + IDs::Osc::am, amount);
        set (oscA + IDs::Osc::shapeMod, amount);
        set (oscB + IDs::Osc::shapeMod, -amount);
        set (oscB + IDs::Osc::hardSync, c.modulated ? 1.0f : 0.0f);
        set (oscB + IDs::Osc::waveshape, 100.0f);
        setGains (0.5f, 0.5f, 0.25f, 0.25f);
        constexpr int n = 6000;

        start (57);
        const auto whole = render (n);
        start (57);
        // The first chunk as in whole blocks: the Mod Osc's free rate
        // follows its new mode one chunk later.
        const auto cut = renderInPieces (n, { 32, 1, 31, 7, 2, 32, 19, 64, 3 });

        EXPECT_GT (rmsOf (whole.out, 0, n), 0.1);

        for (int i = 0; i < n; ++i)
        {
            const auto k = (size_t) i;
            ASSERT_EQ (cut.out[k], whole.out[k]) << "sample " << i;
            ASSERT_EQ (cut.noiseTap[k], whole.noiseTap[k]) << "sample " << i;
            ASSERT_EQ (cut.modTap[k], whole.modTap[k]) << "sample " << i;
        }
    }
}
