#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "dsp/NoiseOscillator.h"
#include "modulation/Modulators.h"
#include "modulation/TimeInfoProvider.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "processor/StateIDs.h"
#include "support/BareProcessor.h"

namespace
{
/** Ramp samples rise from 0.5 in exact steps, so a sample's value tells the
    frame it came from; starting at 0.5 keeps every frame loud enough that a
    grain fading in always shows in the mix. */
constexpr int rampLength = 65536;
constexpr float rampStep = 0.5f / (float) rampLength;

juce::MemoryBlock floatWav (const std::vector<float>& samples)
{
    juce::MemoryBlock bytes;
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            new juce::MemoryOutputStream (bytes, false), 48000.0, 1, 32, {}, 0));
        const float* channel = samples.data();
        writer->writeFromFloatArrays (&channel, 1, (int) samples.size());
    }
    return bytes;
}

std::vector<float> ramp()
{
    std::vector<float> x ((size_t) rampLength);
    for (int i = 0; i < rampLength; ++i)
        x[(size_t) i] = 0.5f + (float) i * rampStep;
    return x;
}

std::vector<float> sine (int length, int period, float amplitude)
{
    std::vector<float> x ((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * i / period);
    return x;
}

/** The white layer as the instrument defines it: the standard generator with
    its default seed, one fresh normal distribution per value. */
const std::vector<double>& referenceWhite()
{
    static const std::vector<double> table = []
    {
        std::vector<double> t ((size_t) NoiseOscillator::whiteNoiseLength);
        std::mt19937 generator (5489u);
        for (auto& w : t)
        {
            std::normal_distribution<double> normal (0.0, 0.1);
            w = normal (generator);
        }
        return t;
    }();
    return table;
}

/** A noise pool whose files live in memory: file "k" is noise type k. */
class NoiseOscillatorTest : public ::testing::Test
{
protected:
    NoisePool pool;
    std::map<juce::String, juce::MemoryBlock> files;
    juce::int64 seed = 1;

    void SetUp() override
    {
        juce::StringArray names;
        for (int k = 0; k < NoiseOscillator::numTypes; ++k)
            names.add (juce::String (k));
        pool.setFileNames (names);
        pool.setFileReader ([this] (const juce::String& name)
                            {
                                const auto it = files.find (name);
                                return it != files.end() ? it->second : juce::MemoryBlock();
                            });
    }

    void install (int type, const std::vector<float>& samples) { files[juce::String (type)] = floatWav (samples); }

    /** The same 3000 frames of uniform noise as types 0 (fading) and 8 ("BIT"). */
    void installNoiseForFadingAndBit (juce::int64 randomSeed)
    {
        juce::Random random (randomSeed);
        std::vector<float> samples (3000);
        for (auto& s : samples)
            s = random.nextFloat() * 2.0f - 1.0f;
        install (0, samples);
        install (8, samples);
    }

    std::unique_ptr<NoiseOscillator> makeOscillator (int type, float sampleRate, float rate = 1.0f)
    {
        auto osc = std::make_unique<NoiseOscillator> (pool);
        osc->setRandomSeed (seed++); // repeatable, yet a different draw for each oscillator
        osc->prepare (sampleRate, 64.0f);
        osc->setType (type);
        osc->setRate (rate);
        return osc;
    }

    /** Renders n samples of a fresh oscillator and removes the white layer,
        which is known exactly, leaving the grains alone. */
    static std::vector<float> grains (NoiseOscillator& osc, int n, int firstCall = 0)
    {
        std::vector<float> out ((size_t) n);
        const auto& white = referenceWhite();

        for (int k = 0; k < n; ++k)
        {
            const auto w = (float) (white[(size_t) ((firstCall + k + 1) % NoiseOscillator::whiteNoiseLength)] * 0.1);
            out[(size_t) k] = osc.getNextSample() - w;
        }

        return out;
    }

    static std::vector<int> rampFrames (const std::vector<float>& grainSignal)
    {
        std::vector<int> frames;
        for (auto s : grainSignal)
            frames.push_back ((int) std::lround ((s - 0.5f) / rampStep));
        return frames;
    }

    /** Whether frame b continues frame a by one step in the given direction,
        including the wrap at the sample's ends. */
    static bool continues (int a, int b, int direction)
    {
        if (direction > 0)
            return b == a + 1 || (a == rampLength - 1 && b == 0);
        return b == a - 1 || (a == 0 && b == rampLength - 2);
    }
};

TEST_F (NoiseOscillatorTest, ReadsForwardAndBackwardAtFullRate)
{
    install (8, ramp());

    for (int direction : { 1, -1 })
    {
        auto osc = makeOscillator (8, 1000.0f, (float) direction);
        const auto frames = rampFrames (grains (*osc, 20000));

        int continuing = 0;
        for (size_t k = 1; k < frames.size(); ++k)
            continuing += continues (frames[k - 1], frames[k], direction) ? 1 : 0;

        // Only the few grain changes (grains of 1.5 to 5 s) break the slope.
        EXPECT_GT (continuing, (int) frames.size() - 20) << "direction " << direction;
    }
}

TEST_F (NoiseOscillatorTest, ReverseReadingWrapsBelowTheFirstFrameByOneLessThanTheLength)
{
    // A sample much shorter than a grain wraps many times per grain.
    constexpr int length = 100;
    std::vector<float> shortRamp ((size_t) length);
    for (int i = 0; i < length; ++i)
        shortRamp[(size_t) i] = 0.5f + (float) i * rampStep;
    install (8, shortRamp);

    auto osc = makeOscillator (8, 1000.0f, -1.0f);
    const auto frames = rampFrames (grains (*osc, 20000));

    int wraps = 0;
    for (size_t k = 1; k < frames.size(); ++k)
    {
        ASSERT_TRUE (juce::isPositiveAndBelow (frames[k], length - 1)) << "the last frame is skipped";
        wraps += (frames[k - 1] == 0 && frames[k] == length - 2) ? 1 : 0;
    }

    EXPECT_GT (wraps, 150);
}

TEST_F (NoiseOscillatorTest, RateScalesTheReadingSpeed)
{
    install (8, ramp());

    for (float rate : { 0.5f, 0.25f, 0.75f, -0.5f, -0.25f })
    {
        auto osc = makeOscillator (8, 1000.0f, rate);
        const auto frames = rampFrames (grains (*osc, 20000));

        double advance = 0.0;
        int steps = 0;
        for (size_t k = 1; k < frames.size(); ++k)
        {
            const auto d = frames[k] - frames[k - 1];
            if (std::abs (d) <= 1) // grain changes and wraps jump further
            {
                advance += d;
                ++steps;
            }
        }

        ASSERT_GT (steps, 19000);
        EXPECT_NEAR (advance / steps, rate, 0.01) << "rate " << rate;
    }
}

TEST_F (NoiseOscillatorTest, RateZeroHoldsOneSampleValue)
{
    install (0, ramp());
    auto osc = makeOscillator (0, 1000.0f, 0.0f);
    const auto g = grains (*osc, 30000); // longer than any grain of the type

    for (auto s : g)
        ASSERT_NEAR (s, g[0], 1.0e-6f);
}

TEST_F (NoiseOscillatorTest, CrossfadedGrainsJoinWithoutJumpsButBitJumps)
{
    // A slow sine whose period divides the sample, so the sample's own wrap is smooth.
    constexpr int period = 2000;
    constexpr float amplitude = 0.5f;
    const auto sourceStep = amplitude * juce::MathConstants<float>::twoPi / period;

    install (0, sine (96000, period, amplitude));
    install (8, sine (96000, period, amplitude));

    auto maxJump = [&] (int type)
    {
        auto osc = makeOscillator (type, 48000.0f);
        const auto g = grains (*osc, 1500000); // several grains of 1.5 to 5 s
        float biggest = 0.0f;
        for (size_t k = 1; k < g.size(); ++k)
            biggest = std::max (biggest, std::abs (g[k] - g[k - 1]));
        return biggest;
    };

    // Two grains at full level add their steps; the fades add far less.
    EXPECT_LT (maxJump (0), 2.2f * sourceStep);
    EXPECT_GT (maxJump (8), 10.0f * sourceStep);
}

TEST_F (NoiseOscillatorTest, GrainLengthsFollowTheTypeAndTheRate)
{
    struct Case
    {
        float sampleRate;
        int type, minLength, maxLength;
        float crossfade;
    };

    for (const auto& c : { Case { 48000.0f, 3, 240000, 960000, 0.1f },
                           Case { 48000.0f, 8, 72000, 240000, 0.0f },
                           Case { 48000.0f, 4, 384000, 768000, 0.1f },
                           Case { 44100.0f, 0, 66150, 220500, 0.1f },
                           Case { 44101.0f, 0, 66152, 220505, 0.1f }, // 66151.5 rounds to even
                           Case { 44101.9f, 0, 66152, 220505, 0.1f } }) // the rate is truncated first
    {
        NoiseOscillator osc (pool);
        osc.prepare (c.sampleRate, 64.0f);
        const auto& e = osc.getTypeEntry (c.type);
        EXPECT_EQ (e.minLength, c.minLength) << c.sampleRate << " type " << c.type;
        EXPECT_EQ (e.maxLength, c.maxLength) << c.sampleRate << " type " << c.type;
        EXPECT_EQ (e.crossfade, c.crossfade);
    }
}

TEST_F (NoiseOscillatorTest, GrainsWithoutFadeLastTheirDrawnLength)
{
    // At 100 Hz "BIT" draws 150 to 499 samples; a grain plays until its
    // position reaches length - 1, so each is heard for length - 1 samples.
    install (8, ramp());
    auto osc = makeOscillator (8, 100.0f);
    const auto frames = rampFrames (grains (*osc, 40000));

    std::vector<int> runs;
    int run = 1;
    for (size_t k = 1; k < frames.size(); ++k)
    {
        if (continues (frames[k - 1], frames[k], 1))
            ++run;
        else
        {
            runs.push_back (run);
            run = 1;
        }
    }

    ASSERT_GT (runs.size(), 60u);
    for (auto r : runs)
    {
        EXPECT_GE (r, 149);
        EXPECT_LE (r, 498);
    }
}

TEST_F (NoiseOscillatorTest, FadesTakeATenthOfTheEndingGrain)
{
    struct Case
    {
        int type, minLength, maxLength;
    };

    // At 1 kHz: "WATER" grains of 3000 to 5999 samples, "SEA" 5000 to 19999.
    for (const auto& c : { Case { 5, 3000, 5999 }, Case { 3, 5000, 19999 } })
    {
        install (c.type, ramp());
        auto osc = makeOscillator (c.type, 1000.0f);
        const auto frames = rampFrames (grains (*osc, 300000));

        // Stretches where the output is not one ramp read straight on are the
        // fades. Mid-fade, two grains of nearly equal value can mimic a single
        // step by chance, so a fade ends only where the ramp runs on for a while.
        constexpr size_t settled = 16;
        std::vector<int> fades;
        size_t first = 0, last = 0;
        bool inFade = false;
        for (size_t k = 1; k < frames.size(); ++k)
        {
            if (! continues (frames[k - 1], frames[k], 1))
            {
                if (! inFade)
                    first = k;
                inFade = true;
                last = k;
            }
            else if (inFade && k - last >= settled)
            {
                fades.push_back ((int) (last - first + 1));
                inFade = false;
            }
        }

        ASSERT_GT (fades.size(), 10u) << "type " << c.type;
        for (auto f : fades)
        {
            EXPECT_GE (f, c.minLength / 10 - 3) << "type " << c.type;
            EXPECT_LE (f, c.maxLength / 10 + 1) << "type " << c.type;
        }
    }
}

TEST_F (NoiseOscillatorTest, WhiteLayerIsTheFixedTableAtATenth)
{
    NoiseOscillator a (pool), b (pool);
    EXPECT_EQ (a.getWhiteNoiseTable(), referenceWhite());
    EXPECT_EQ (b.getWhiteNoiseTable(), referenceWhite());

    // No file for the type: only the white layer sounds.
    auto osc = makeOscillator (0, 48000.0f);
    double sumSquares = 0.0;
    for (int k = 0; k < NoiseOscillator::whiteNoiseLength; ++k)
    {
        const auto s = osc->getNextSample();
        ASSERT_EQ (s, (float) (referenceWhite()[(size_t) ((k + 1) % NoiseOscillator::whiteNoiseLength)] * 0.1));
        sumSquares += (double) s * s;
    }

    EXPECT_NEAR (std::sqrt (sumSquares / NoiseOscillator::whiteNoiseLength), 0.01, 0.0005);
}

TEST_F (NoiseOscillatorTest, WithoutAUsableSampleOnlyTheWhiteLayerSounds)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
    };

    const char garbage[] = "not a wav file at all";

    for (const auto& c : { Case { "missing", {} },
                           Case { "not a WAV", juce::MemoryBlock (garbage, sizeof (garbage)) },
                           Case { "no frames", floatWav ({}) } })
    {
        files.clear();
        if (! c.file.isEmpty())
            files["2"] = c.file;

        auto osc = makeOscillator (2, 48000.0f);
        for (auto s : grains (*osc, 5000))
            ASSERT_EQ (s, 0.0f) << c.name;
    }

    // No archive at all: the pool lists no files.
    NoisePool emptyPool;
    NoiseOscillator osc (emptyPool);
    osc.prepare (48000.0f, 64.0f);
    osc.setType (0);
    for (auto s : grains (osc, 5000))
        ASSERT_EQ (s, 0.0f);
}

TEST_F (NoiseOscillatorTest, OutputStaysFiniteAtEveryRateAndSampleLength)
{
    const float rates[] { -1.0f, -0.37f, 0.0f, 0.01f, 0.5f, 1.0f, 7.0f, -7.0f,
                          std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };

    // Samples far shorter than a grain, down to a single frame.
    for (int length : { 1, 2, 7, 1000 })
    {
        install (0, sine (length, 5, 0.9f));

        for (auto rate : rates)
        {
            auto osc = makeOscillator (0, 100.0f, rate);
            for (auto s : grains (*osc, 2000))
            {
                ASSERT_TRUE (std::isfinite (s)) << "length " << length << " rate " << rate;
                ASSERT_LE (std::abs (s), 2.0f * 0.9f) << "length " << length << " rate " << rate;
            }
        }
    }
}

TEST_F (NoiseOscillatorTest, TypeChangeSwitchesToTheNewSampleAtOnce)
{
    // Constant files, so the level tells which type plays.
    for (int k = 0; k < NoiseOscillator::numTypes; ++k)
        install (k, std::vector<float> (3000, 0.125f * (float) (k - 4)));

    auto osc = makeOscillator (3, 1000.0f);
    for (auto s : grains (*osc, 500))
        ASSERT_NEAR (s, -0.125f, 1.0e-6f);

    osc->setType (5);
    for (auto s : grains (*osc, 500, 500))
        ASSERT_NEAR (s, 0.125f, 1.0e-6f);

    EXPECT_EQ (pool.getCurrentType(), 5);
}

TEST_F (NoiseOscillatorTest, ASeedGivesTheSameNoiseWhateverPlayedBefore)
{
    // One oscillator is in the middle of a grain (and of the white layer),
    // the other has played nothing: seeded alike, they sound alike.
    installNoiseForFadingAndBit (5);
    auto played = makeOscillator (0, 48000.0f);
    auto fresh = makeOscillator (0, 48000.0f);

    for (int k = 0; k < 700; ++k)
        played->getNextSample();

    played->setRandomSeed (42);
    fresh->setRandomSeed (42);

    for (int k = 0; k < 4000; ++k)
        ASSERT_EQ (played->getNextSample(), fresh->getNextSample()) << "sample " << k;
}

TEST_F (NoiseOscillatorTest, BusyHandOverHoldsTheGrainsAndKeepsTheWhiteLayer)
{
    install (0, std::vector<float> (3000, 0.5f));
    auto osc = makeOscillator (0, 1000.0f);

    EXPECT_NEAR (osc->getNextSample() - (float) (referenceWhite()[1] * 0.1), 0.5f, 1.0e-6f);

    {
        // No click while the pool hands a sample over: the grains hold their
        // last value and the white layer stays at its own level.
        const juce::SpinLock::ScopedLockType hold (osc->getRequest().lock);
        EXPECT_NEAR (osc->getNextSample() - (float) (referenceWhite()[2] * 0.1), 0.5f, 1.0e-6f);
    }

    EXPECT_NEAR (osc->getNextSample() - (float) (referenceWhite()[3] * 0.1), 0.5f, 1.0e-6f);
}

TEST (NoiseOscillatorParameters, RequestsTheCurrentTypeWhenBuilt)
{
    yev::test::BareProcessor processor;
    TimeInfoProvider timeInfo { false };
    juce::ValueTree settings { StateIDs::userSettings };
    plugin::Modulators modulators { timeInfo, settings };
    plugin::Parameters parameters { processor, modulators };

    NoisePool pool;
    pool.setFileNames ({ "white" });
    pool.setFileReader ([] (const juce::String&) { return floatWav (std::vector<float> (100, 0.25f)); });

    NoiseOscillator osc (parameters, pool);
    EXPECT_EQ (osc.getType(), 0);
    EXPECT_EQ (pool.getCurrentType(), 0);
    ASSERT_NE (osc.getRequest().getSample(), nullptr);
    EXPECT_EQ (osc.getRequest().getSample()->getNumSamples(), 100);
}
} // namespace

/*  The generator stage takes the sample lock once per 32-sample chunk; what
    it hears must be the per-sample output, through grain starts and
    crossfades, rate changes, a type change between chunks and a chunk whose
    lock was busy (white noise over the last grain value, per sample). */
TEST_F (NoiseOscillatorTest, ChunkLockGivesExactlyThePerSampleOutput)
{
    installNoiseForFadingAndBit (7);

    auto chunked = makeOscillator (0, 1000.0f);
    auto perSample = makeOscillator (0, 1000.0f);
    chunked->setRandomSeed (11);
    perSample->setRandomSeed (11);

    constexpr int chunk = 32;
    int differing = 0;

    for (int k = 0; k < 600; ++k)
    {
        const auto rate = k < 300 ? 1.0f : -0.6f;
        chunked->setRate (rate);
        perSample->setRate (rate);

        if (k == 400)
        {
            chunked->setType (8);
            perSample->setType (8);
        }

        // Chunk 450 finds the lock busy, as during a hand-over.
        const auto busy = k == 450;
        if (busy)
        {
            chunked->getRequest().lock.enter();
            perSample->getRequest().lock.enter();
        }

        chunked->beginChunk();

        for (int i = 0; i < chunk; ++i)
            differing += chunked->getNextSample() != perSample->getNextSample() ? 1 : 0;

        chunked->endChunk();

        if (busy)
        {
            chunked->getRequest().lock.exit();
            perSample->getRequest().lock.exit();
        }
    }

    EXPECT_EQ (differing, 0);
}

/*  render gives the plain stretches of a grain in one run, without its fade,
    wrap and end tests; what it gives must be the stepped output of
    getNextSample bit for bit. Short grains (1.5 to 5 seconds at 1000 Hz) read
    from a 3000-frame sample wrap and cross-fade again and again, and 60000
    samples take the white layer past its end; every rate direction, a rate of
    zero and one below a frame per hundred steps, with and without fades, and
    calls of 1, 2, an odd number and a full block of samples. */
TEST_F (NoiseOscillatorTest, RenderRunsGiveExactlyTheSteppedOutput)
{
    installNoiseForFadingAndBit (5);

    constexpr int total = 60000;

    for (const auto type : { 0, 8 })
    {
        for (const auto rate : { 1.0f, -1.0f, 0.37f, -0.6f, 0.0f, 0.003f })
        {
            // Also with the direction turned every 997 samples, so that grains
            // turn back in the middle of a fade.
            for (const auto& [callLength, turnEvery] : { std::pair { 1, 0 }, { 2, 0 }, { 13, 0 }, { 64, 0 }, { 1, 997 }, { 13, 997 } })
            {
                SCOPED_TRACE (testing::Message() << "type " << type << ", rate " << rate << ", calls of " << callLength
                                                 << ", turned every " << turnEvery);

                auto rendered = makeOscillator (type, 1000.0f, rate);
                auto stepped = makeOscillator (type, 1000.0f, rate);
                rendered->setRandomSeed (23);
                stepped->setRandomSeed (23);

                std::vector<float> block ((size_t) callLength);
                int firstDifference = -1;
                auto currentRate = rate;

                for (int done = 0; done < total && firstDifference < 0; done += callLength)
                {
                    if (turnEvery > 0 && done / turnEvery != (done + callLength) / turnEvery)
                    {
                        currentRate = -currentRate;
                        rendered->setRate (currentRate);
                        stepped->setRate (currentRate);
                    }

                    rendered->beginChunk();
                    stepped->beginChunk();
                    rendered->render (block.data(), callLength);

                    for (int i = 0; i < callLength; ++i)
                    {
                        const auto expected = stepped->getNextSample();
                        if (block[(size_t) i] != expected && firstDifference < 0)
                            firstDifference = done + i;
                    }

                    rendered->endChunk();
                    stepped->endChunk();
                }

                EXPECT_EQ (firstDifference, -1);
            }
        }
    }
}
