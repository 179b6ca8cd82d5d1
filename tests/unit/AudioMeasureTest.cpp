#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/AudioMeasure.h"

/*  The pitch measurement every render test relies on: on synthetic tones of
    known frequency it must be far finer than the 1-cent tolerance the tests
    assert with. */

namespace
{
/** A tone of `harmonics` partials falling as 1/k (a band-limited saw), at a
    start phase that is not a whole number of samples. */
std::vector<float> tone (double hz, double rate, int n, int harmonics, double phase)
{
    std::vector<float> x ((size_t) n);

    for (int i = 0; i < n; ++i)
    {
        double v = 0.0;
        for (int k = 1; k <= harmonics && k * hz < rate * 0.5; ++k)
            v += std::sin (k * (juce::MathConstants<double>::twoPi * hz * i / rate + phase)) / k;
        x[(size_t) i] = (float) (0.5 * v);
    }

    return x;
}
} // namespace

TEST (FrequencyByFFT, WithinATenthOfACentAcrossTheRange)
{
    struct Case { double rate; int n; int harmonics; };
    const Case cases[] = {
        { 48000.0, 8192, 1 },  { 48000.0, 8192, 8 },   { 44100.0, 4096, 1 },
        { 44100.0, 96000, 8 }, { 96000.0, 16384, 8 },  { 48000.0, 14400, 1 },
    };

    for (const auto& c : cases)
    {
        // From ten cycles in the window up to near the top of the band,
        // a quarter-tone and a bit apart so that no two sit alike on the bins.
        for (double hz = 10.0 * c.rate / c.n; hz < c.rate * 0.4; hz *= 1.0297)
        {
            SCOPED_TRACE (testing::Message() << hz << " Hz, " << c.harmonics << " partials, " << c.n
                                             << " samples at " << c.rate);
            const auto x = tone (hz, c.rate, c.n, c.harmonics, 0.3 + hz * 1.0e-3);
            EXPECT_NEAR (yev::test::centsBetween (yev::test::frequencyByFFT (x.data(), c.n, c.rate), hz), 0.0, 0.1);
        }
    }
}

TEST (FrequencyByFFT, TellsApartTonesOneCentApart)
{
    // A4 and a tone one cent above it, the step the render tests assert.
    for (const double hz : { 110.0, 440.0, 441.0, 3520.0 })
    {
        SCOPED_TRACE (hz);
        const auto low = tone (hz, 48000.0, 8192, 4, 0.1);
        const auto high = tone (hz * std::pow (2.0, 1.0 / 1200.0), 48000.0, 8192, 4, 0.1);
        const auto difference = yev::test::centsBetween (yev::test::frequencyByFFT (high.data(), 8192, 48000.0),
                                                         yev::test::frequencyByFFT (low.data(), 8192, 48000.0));
        EXPECT_NEAR (difference, 1.0, 0.1);
    }
}
