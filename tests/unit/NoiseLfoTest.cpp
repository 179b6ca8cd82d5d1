#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "modulation/TimeInfoProvider.h"
#include "modulation/YEV_NoiseLFO.h"
#include "utilities/bv_ApproxEqual.h"

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int subBlock = 64;
constexpr int chunk = 32;

/** One noise-LFO voice with its five streams and its noise tap held here,
    registered with a time information at 120 bpm / 48 kHz. The tap is
    refilled before every sub-block by a function of the sub-block's index,
    as the voice's generator stage would rewrite it. */
struct NoiseRig
{
    NoiseRig()
    {
        for (size_t s = 0; s < streams.size(); ++s)
            lfo.setStream (s, streams[s].data());

        set (Modulation::YEV_NoiseLFO::bitcrushStream, 16.0f);
        lfo.setNoiseTable (tap.data());
        lfo.prepare (sampleRate, subBlock);
        timeInfo.addListener (&lfo);
        timeInfo.setSampleRate (sampleRate);
        timeInfo.notifyListeners();
    }

    ~NoiseRig() { timeInfo.removeListener (&lfo); }

    void set (int stream, float value) { streams[(size_t) stream].fill (value); }

    std::vector<float> render (int numSamples)
    {
        std::vector<float> out;

        for (int done = 0; done < numSamples; done += subBlock, ++blockIndex)
        {
            tap.fill (noiseForBlock (blockIndex));

            for (int start = 0; start < subBlock; start += chunk)
                lfo.process (start, chunk);

            out.insert (out.end(), lfo.getOutput(), lfo.getOutput() + std::min (subBlock, numSamples - done));
        }

        return out;
    }

    Modulation::YEV_NoiseLFO lfo;
    TimeInfoProvider timeInfo { false };
    std::array<std::array<float, subBlock / chunk>, Modulation::YEV_NoiseLFO::numStreams> streams {};
    std::array<float, subBlock> tap {};
    std::function<float (int)> noiseForBlock = [] (int) { return 0.0f; };
    int blockIndex = 0;
};

/** The sample indices at which the held value changed, recovered from an
    output smoothed with a known slew coefficient. */
std::vector<int> holdChanges (const std::vector<float>& out, float coefficient)
{
    std::vector<int> changes;
    float previousHeld = 0.0f;

    for (size_t i = 1; i < out.size(); ++i)
    {
        const auto held = out[i] == out[i - 1] ? out[i] : out[i - 1] + (out[i] - out[i - 1]) / coefficient;

        if (std::abs (held - previousHeld) > 1.0f / 64.0f)
            changes.push_back ((int) i);

        previousHeld = held;
    }

    return changes;
}
} // namespace

//==============================================================================
TEST (NoiseLfo, FreeAndSyncedSampleAndHoldRates)
{
    struct Case { const char* name; float rate; float slew; bool sync; int expectedHold; int tolerance; };

    const auto tenHertz = (float) (std::log (500.0) / std::log (3000.0)); // 0.02 x 3000^v = 10 Hz

    // Free: Slew 0 is never computed first, so the 8-sample smoothing applies.
    // Synced: Rate 1 is the fastest division, 1/128 beat, at 120 bpm
    // roundf (0.5 s / 32 x 48000) = 188 samples; the slew is synced too.
    for (const auto& c : { Case { "free 10 Hz", tenHertz, 0.0f, false, 4800, 3 },
                           Case { "synced 1/128", 1.0f, 1.0f, true, 188, 0 } })
    {
        NoiseRig rig;
        rig.set (Modulation::YEV_NoiseLFO::rateStream, c.rate);
        rig.set (Modulation::YEV_NoiseLFO::slewStream, c.slew);
        rig.set (Modulation::YEV_NoiseLFO::syncStream, c.sync ? 1.0f : 0.0f);

        // Every sub-block offers another level, so each hold is visible.
        rig.noiseForBlock = [] (int block) { return (float) (block % 16) / 16.0f + 0.01f; };

        const auto out = rig.render (c.expectedHold * 8);
        const auto changes = holdChanges (out, rig.lfo.getSlewCoefficient());

        ASSERT_GE (changes.size(), 4u) << c.name;
        for (size_t k = 2; k < changes.size(); ++k)
            EXPECT_NEAR (changes[k] - changes[k - 1], c.expectedHold, c.tolerance + 1) << c.name << " hold " << k;
    }
}

TEST (NoiseLfo, SyncedHoldFollowsTheTempo)
{
    NoiseRig rig;
    rig.set (Modulation::YEV_NoiseLFO::rateStream, 1.0f);
    rig.set (Modulation::YEV_NoiseLFO::syncStream, 1.0f);
    rig.render (subBlock);
    EXPECT_EQ (rig.lfo.getHoldSamples(), 188.0f);

    rig.timeInfo.setBpm (60.0f, juce::sendNotificationSync);
    EXPECT_EQ (rig.lfo.getHoldSamples(), 375.0f);
}

TEST (NoiseLfo, HeldValuesAreQuantisedToTheBitcrushLevels)
{
    struct Case { float bitcrush; float noise; float expected; };

    // floor (levels x noise + 0.5 / levels) / levels: the offset is a fraction
    // of a level, so values round down unless they are within it of the next.
    for (const auto& c : { Case { 16.0f, 0.30f, 0.25f },   // 4.8 + 0.03 -> 4
                           Case { 16.0f, 0.49f, 0.4375f }, // 7.84 + 0.03 -> 7
                           Case { 4.0f, 0.30f, 0.25f },
                           Case { 4.0f, 0.49f, 0.5f },     // 1.96 + 0.125 -> 2
                           Case { 4.0f, -0.30f, -0.5f },
                           Case { 1.0f, 0.30f, 0.0f } })
    {
        NoiseRig rig;
        rig.set (Modulation::YEV_NoiseLFO::bitcrushStream, c.bitcrush);
        rig.set (Modulation::YEV_NoiseLFO::rateStream, 1.0f); // 60 Hz: a new value every 800 samples
        rig.noiseForBlock = [n = c.noise] (int) { return n; };

        const auto out = rig.render (4000);
        EXPECT_NEAR (out.back(), c.expected, 1.0e-4f) << c.bitcrush << " levels, noise " << c.noise;
    }
}

TEST (NoiseLfo, SlewGlidesAtTheSlewRate)
{
    NoiseRig rig;
    rig.set (Modulation::YEV_NoiseLFO::slewStream, 1.0f);
    rig.set (Modulation::YEV_NoiseLFO::rateStream, 0.0f); // one hold every 50 s
    rig.set (Modulation::YEV_NoiseLFO::retriggerStream, 1.0f);
    rig.noiseForBlock = [] (int) { return 0.5f; };

    rig.render (subBlock);
    EXPECT_FLOAT_EQ (rig.lfo.getSlewCoefficient(), 1.0f / 800.0f);

    // A new value at once on retrigger; the output covers 1 - 1/e of the
    // step in 800 samples, as a one-pole glide with a coefficient of 1/800.
    rig.lfo.noteStarted();
    const auto out = rig.render (4000);

    int crossing = -1;
    for (size_t i = 0; i < out.size() && crossing < 0; ++i)
        if (out[i] >= 0.5f * (1.0f - std::exp (-1.0f)))
            crossing = (int) i;

    EXPECT_NEAR (crossing, 800, 3);
    EXPECT_LT (out.back(), 0.5f);
    EXPECT_GT (out.back(), 0.49f);
}

TEST (NoiseLfo, RetriggerTakesANewValueAtNoteStartOnlyWhenOn)
{
    for (const bool retrigger : { true, false })
    {
        NoiseRig rig;
        rig.set (Modulation::YEV_NoiseLFO::rateStream, 0.0f); // no hold of its own for 50 s
        rig.set (Modulation::YEV_NoiseLFO::retriggerStream, retrigger ? 1.0f : 0.0f);
        rig.noiseForBlock = [] (int) { return 0.75f; };

        rig.render (subBlock * 4);
        rig.lfo.noteStarted();
        const auto out = rig.render (subBlock);

        if (retrigger)
            EXPECT_FLOAT_EQ (out[0], 0.75f * 0.125f); // first step of the 8-sample glide
        else
            EXPECT_EQ (out[0], 0.0f);
    }
}

TEST (NoiseLfo, WithoutANoiseTapOrStreamsItStaysFiniteAndSilent)
{
    Modulation::YEV_NoiseLFO lfo;
    lfo.prepare (sampleRate, subBlock);
    lfo.noteStarted();

    for (int block = 0; block < 10; ++block)
    {
        lfo.process (0, chunk);
        lfo.process (chunk, chunk);

        for (int i = 0; i < subBlock; ++i)
            ASSERT_EQ (lfo.getOutputValue (i), 0.0f);
    }
}

/*  The chunk loop against the plain per-sample sample-and-hold with slew,
    written out here: quantised noise taken whenever the hold counter runs
    out, glided towards with the slew coefficient. */
TEST (NoiseLfo, RendersExactlyThePerSampleSampleAndHold)
{
    NoiseRig rig;
    rig.set (Modulation::YEV_NoiseLFO::slewStream, 0.3f);
    rig.set (Modulation::YEV_NoiseLFO::rateStream, 0.8f);
    rig.set (Modulation::YEV_NoiseLFO::bitcrushStream, 7.0f);
    rig.noiseForBlock = [] (int block) { return (float) std::sin (1.7 * block) * 0.9f; };

    const auto out = rig.render (64 * 1000);
    const auto hold = rig.lfo.getHoldSamples();
    const auto slew = rig.lfo.getSlewCoefficient();
    ASSERT_GT (hold, 1.0f);
    ASSERT_LT (hold, 8000.0f);

    const int levels = 7;
    float held = 0.0f, value = 0.0f, counter = 0.0f;
    bool takeNew = false;
    int differing = 0;
    int changes = 0;

    for (size_t n = 0; n < out.size(); ++n)
    {
        if (takeNew)
        {
            const auto noise = (float) std::sin (1.7 * (int) (n / 64)) * 0.9f;
            held = (float) (std::floor ((double) ((float) levels * noise) + 0.5 / (double) levels) / (double) levels);
            takeNew = false;
            ++changes;
        }

        if (! brenvo::approximatelyEqual (held, value))
            value += (held - value) * slew;

        differing += out[n] != value ? 1 : 0;
        counter += 1.0f;

        if (hold <= counter)
        {
            takeNew = true;
            counter -= hold;
        }
    }

    EXPECT_EQ (differing, 0);
    EXPECT_GT (changes, 5);
}
