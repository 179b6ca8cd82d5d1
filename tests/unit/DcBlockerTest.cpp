#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include <juce_core/juce_core.h>

#include "dsp/DcBlocker.h"

namespace
{
/*  The voices' DC blockers run in step. Each must give, to the bit, what it
    gives alone, over calls of any length and from any state (an offset
    tone, a burst followed by its tail, silence; three rates), for one
    blocker up to as many as a synthesiser has voices. */
TEST (DcBlockerInStep, EveryBlockerGivesWhatItGivesAlone)
{
    constexpr int maxCount = 16;
    constexpr int length = 700;
    const int callLengths[] = { 64, 1, 33, 7, 128, 3 };

    for (const auto count : { 1, 2, 5, 16 })
    {
        SCOPED_TRACE (testing::Message() << count << " blockers");
        juce::Random random (count);
        std::array<DcBlocker, maxCount> inStep, alone;
        std::vector<std::vector<float>> steppedSamples, aloneSamples;

        for (int b = 0; b < count; ++b)
        {
            const auto rate = std::array { 44100.0, 48000.0, 96000.0 }[(size_t) (b % 3)];
            inStep[(size_t) b].prepare (rate);
            alone[(size_t) b].prepare (rate);

            // An offset tone, a burst that then stays silent, or silence.
            std::vector<float> input ((size_t) length, 0.0f);

            for (int i = 0; i < length; ++i)
            {
                if (b % 3 == 0)
                    input[(size_t) i] = 0.3f + 0.5f * std::sin (0.05f * (float) (i + b));
                else if (b % 3 == 1 && i < 40)
                    input[(size_t) i] = random.nextFloat() * 2.0f - 1.0f;
            }

            steppedSamples.push_back (input);
            aloneSamples.push_back (input);
        }

        for (int start = 0, call = 0; start < length; ++call)
        {
            const auto n = std::min (callLengths[call % (int) std::size (callLengths)], length - start);
            std::array<DcBlocker*, maxCount> blockers {};
            std::array<float*, maxCount> channels {};

            for (int b = 0; b < count; ++b)
            {
                blockers[(size_t) b] = &inStep[(size_t) b];
                channels[(size_t) b] = steppedSamples[(size_t) b].data() + start;
                alone[(size_t) b].process (aloneSamples[(size_t) b].data() + start, n);
            }

            DcBlocker::processInStep<maxCount> (blockers.data(), channels.data(), count, n);
            start += n;
        }

        for (int b = 0; b < count; ++b)
            EXPECT_EQ (std::memcmp (steppedSamples[(size_t) b].data(), aloneSamples[(size_t) b].data(), sizeof (float) * (size_t) length), 0)
                << "blocker " << b;
    }
}
} // namespace
