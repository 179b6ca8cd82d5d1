#include "WavetableShapes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "AssetLayout.h"
#include "SeededRandom.h"

namespace assets
{
namespace
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 2.0 * pi;

double exponentialSweep (double from, double to, double morph)
{
    return from * std::pow (to / from, morph);
}

double smoothStep (double x)
{
    return x * x * (3.0 - 2.0 * x);
}

/** Splits a morph into the segment between keyframe i and i + 1 and the eased
    position within it, so a table of several keyframes lingers near each one. */
std::pair<size_t, double> keyframePosition (double morph, size_t keyframeCount)
{
    const double scaled = morph * (double) (keyframeCount - 1);
    const auto index = std::min ((size_t) scaled, keyframeCount - 2);
    return { index, smoothStep (scaled - (double) index) };
}

/** A rising saw from -1 to 1 (zero crossing rising at the cycle start, jump at
    mid-cycle), each harmonic weighted. Its phases match the sine at n = 1. */
Harmonics weightedSaw (const std::function<double (int)>& weight)
{
    auto harmonics = makeHarmonics();

    for (int n = 1; n <= highestHarmonic; ++n)
    {
        const double w = weight (n);

        if (w != 0.0)
            addSine (harmonics, n, w * 2.0 / (pi * n) * ((n % 2) == 1 ? 1.0 : -1.0));
    }

    return harmonics;
}

//==============================================================================
// Osc A

Harmonics sineToSaw (double morph)
{
    // A Gaussian low-pass over the saw's harmonics whose width opens
    // exponentially: frame 0 is a clean sine, the last frame a full saw.
    const double width = exponentialSweep (0.25, 1024.0, morph);
    return weightedSaw ([width] (int n)
                        {
                            const double x = (n - 1) / width;
                            return x > 40.0 ? 0.0 : std::exp (-x * x);
                        });
}

Harmonics pulseWidth (double morph)
{
    // A pulse centred on the cycle start: narrowing keeps the fundamental's
    // phase, so the sweep from square to needle never shifts.
    const double width = 0.5 - 0.47 * morph;
    auto harmonics = makeHarmonics();

    for (int n = 1; n <= highestHarmonic; ++n)
        harmonics[(size_t) n] = 2.0 * std::sin (pi * n * width) / (pi * n);

    return harmonics;
}

Harmonics syncSweep (double morph)
{
    // A sine hard-synced to the cycle, its own frequency swept from the
    // cycle's to eight times it. A sine rather than a saw as the synced wave:
    // a saw's edges would jump along the cycle from one frame to the next and
    // click when the position moves; the sine only bends.
    const double ratio = 1.0 + 7.0 * morph;
    const std::complex<double> i (0.0, 1.0);

    // The integral of e^(2 pi i a t) over one cycle.
    auto cycleIntegral = [&] (double a)
    {
        if (std::abs (a) < 1.0e-9)
            return std::complex<double> (1.0, pi * a);

        return (std::exp (i * (twoPi * a)) - 1.0) / (i * (twoPi * a));
    };

    auto harmonics = makeHarmonics();

    for (int n = 1; n <= highestHarmonic; ++n)
        harmonics[(size_t) n] = (cycleIntegral (ratio - n) - cycleIntegral (-ratio - n)) / (2.0 * i);

    return harmonics;
}

Harmonics fmIndex (double morph)
{
    // Two operators, modulator at twice the carrier: odd harmonics that
    // spread as the index grows. The spectrum stays far below the frame's
    // limit, so plain sampling is exact.
    const double index = 6.0 * morph * morph;
    return harmonicsOfFunction ([index] (double t)
                                { return std::sin (twoPi * t + index * std::sin (twoPi * 2.0 * t)); },
                                1);
}

Harmonics wavefold (double morph)
{
    // A sine driven into a triangle folder, with a growing offset that adds
    // even harmonics.
    const double drive = 1.0 + 7.0 * morph;
    const double offset = 0.25 * morph;
    return harmonicsOfFunction ([drive, offset] (double t)
                                {
                                    const double u = drive * std::sin (twoPi * t) + offset;
                                    return std::asin (std::sin (pi * 0.5 * u)) * (2.0 / pi);
                                },
                                8);
}

Harmonics resonantSweep (double morph)
{
    // A saw through a resonant two-pole low-pass whose corner climbs from
    // near the fundamental to the 96th harmonic.
    const double corner = exponentialSweep (1.2, 96.0, morph);
    const double resonance = 5.0;
    return weightedSaw ([=] (int n)
                        {
                            const double r = n / corner;
                            return 1.0 / std::sqrt ((1.0 - r * r) * (1.0 - r * r) + (r / resonance) * (r / resonance));
                        });
}

Harmonics organDrawbars (double morph)
{
    // Nine drawbars (16', 5 1/3', 8', 4', 2 2/3', 2', 1 3/5', 1 1/3', 1') on
    // their harmonics, moving through registrations from a bare flute to all
    // bars out. A drawbar step is 3 dB; 0 is silent.
    constexpr std::array<int, 9> harmonicOfBar { 1, 3, 2, 4, 6, 8, 10, 12, 16 };
    constexpr std::array<std::array<int, 9>, 7> registrations { {
        { 8, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 8, 0, 8, 0, 0, 0, 0, 0, 0 },
        { 8, 8, 8, 0, 0, 0, 0, 0, 0 },
        { 8, 6, 8, 6, 4, 0, 0, 0, 0 },
        { 8, 8, 8, 8, 6, 4, 0, 0, 0 },
        { 8, 8, 8, 8, 8, 8, 6, 4, 4 },
        { 8, 8, 8, 8, 8, 8, 8, 8, 8 },
    } };

    auto level = [] (int bar) { return bar == 0 ? 0.0 : std::pow (10.0, (bar - 8) * 3.0 / 20.0); };
    const auto [index, amount] = keyframePosition (morph, registrations.size());
    auto harmonics = makeHarmonics();

    for (size_t bar = 0; bar < harmonicOfBar.size(); ++bar)
    {
        const double from = level (registrations[index][bar]);
        const double to = level (registrations[index + 1][bar]);
        addSine (harmonics, harmonicOfBar[bar], from + (to - from) * amount);
    }

    return harmonics;
}

//==============================================================================
// Osc B

Harmonics triangleToSquare (double morph)
{
    // A triangle driven ever harder into a clipper: triangle, trapezoid, square.
    const double gain = exponentialSweep (1.0, 64.0, morph);
    const double edge = 0.25 / gain;
    return harmonicsOfBreakpoints ({ { 0.0, 0.0 }, { edge, 1.0 }, { 0.5 - edge, 1.0 },
                                     { 0.5 + edge, -1.0 }, { 1.0 - edge, -1.0 }, { 1.0, 0.0 } });
}

Harmonics vowelMorph (double morph)
{
    // A buzzing source on C3 through three formant resonances gliding through
    // the vowels a, e, i, o, u (typical adult formant frequencies).
    struct Vowel
    {
        double f1, f2, f3;
    };
    constexpr std::array<Vowel, 5> vowels { { { 730.0, 1090.0, 2440.0 },
                                              { 530.0, 1840.0, 2480.0 },
                                              { 270.0, 2290.0, 3010.0 },
                                              { 570.0, 840.0, 2410.0 },
                                              { 300.0, 870.0, 2240.0 } } };
    constexpr double fundamental = 130.81;

    const auto [index, amount] = keyframePosition (morph, vowels.size());
    auto glide = [amount = amount] (double from, double to) { return from * std::pow (to / from, amount); };
    const std::array<double, 3> formants { glide (vowels[index].f1, vowels[index + 1].f1),
                                           glide (vowels[index].f2, vowels[index + 1].f2),
                                           glide (vowels[index].f3, vowels[index + 1].f3) };
    constexpr std::array<double, 3> gains { 1.0, 0.7, 0.35 };

    return weightedSaw ([&] (int n)
                        {
                            const double frequency = n * fundamental;
                            double envelope = 0.02;

                            for (size_t f = 0; f < formants.size(); ++f)
                            {
                                const double halfBandwidth = 0.5 * (50.0 + 0.06 * formants[f]);
                                const double x = (frequency - formants[f]) / halfBandwidth;
                                envelope += gains[f] / std::sqrt (1.0 + x * x);
                            }

                            return envelope;
                        });
}

Harmonics phaseBend (double morph)
{
    // A cosine read through a bent phase: the first half-cycle squeezed into
    // an ever shorter span, turning the cosine into a bright ramp.
    const double knee = exponentialSweep (0.5, 0.02, morph);
    return harmonicsOfFunction ([knee] (double t)
                                {
                                    const double phase = t < knee ? t / (2.0 * knee)
                                                                  : 0.5 + (t - knee) / (2.0 * (1.0 - knee));
                                    return -std::cos (twoPi * phase);
                                },
                                8);
}

Harmonics softDrive (double morph)
{
    // A sine with a little second harmonic through a tanh stage, from clean
    // to hard-saturated.
    const double drive = exponentialSweep (0.4, 60.0, morph);
    return harmonicsOfFunction ([drive] (double t)
                                { return std::tanh (drive * (std::sin (twoPi * t) + 0.25 * std::sin (2.0 * twoPi * t))); },
                                8);
}

Harmonics oddToEven (double morph)
{
    // Odd harmonics (a square) hand over to even ones (a saw an octave up),
    // passing a plain saw half-way.
    const double odd = std::cos (pi * 0.5 * morph) * std::cos (pi * 0.5 * morph);
    const double even = 1.0 - odd;
    return weightedSaw ([=] (int n) { return (n % 2) == 1 ? odd : even; });
}

Harmonics feedbackFM (double morph)
{
    // An operator modulating itself: y = sin(2 pi t + feedback y), a sine
    // leaning into a saw. For feedback below 1 the equation has one solution,
    // found by Newton steps kept inside a shrinking bracket.
    const double feedback = 0.95 * std::pow (morph, 0.8);
    return harmonicsOfFunction ([feedback] (double t)
                                {
                                    const double theta = twoPi * t;
                                    double low = -1.0, high = 1.0, y = std::sin (theta);

                                    for (int step = 0; step < 60; ++step)
                                    {
                                        const double error = y - std::sin (theta + feedback * y);

                                        if (std::abs (error) < 1.0e-13)
                                            break;

                                        (error > 0.0 ? high : low) = y;
                                        double next = y - error / (1.0 - feedback * std::cos (theta + feedback * y));

                                        if (next <= low || next >= high)
                                            next = 0.5 * (low + high);

                                        y = next;
                                    }

                                    return y;
                                },
                                4);
}

Harmonics combSweep (double morph)
{
    // A saw mixed with a delayed copy of itself: comb notches that enter from
    // the top and sweep down until mostly the even harmonics remain.
    const double delay = 0.45 * morph * morph;
    return weightedSaw ([delay] (int n)
                        {
                            const double c = std::cos (pi * n * delay);
                            return c * c;
                        });
}

//==============================================================================
// Mod

Harmonics sineToTriangle (double morph)
{
    auto sine = makeHarmonics();
    addSine (sine, 1, 1.0);

    auto triangle = makeHarmonics();

    for (int n = 1; n <= highestHarmonic; n += 2)
        addSine (triangle, n, 8.0 / (pi * pi * n * n) * (((n / 2) % 2) == 0 ? 1.0 : -1.0));

    return blend (sine, triangle, morph);
}

Harmonics triangleToRamp (double morph)
{
    // The apex moves from the middle of the cycle to its end.
    const double apex = 0.5 + 0.5 * morph;
    return harmonicsOfBreakpoints ({ { 0.0, -1.0 }, { apex, 1.0 }, { 1.0, -1.0 } });
}

Harmonics sineToSquare (double morph)
{
    const double drive = exponentialSweep (0.5, 40.0, morph);
    return harmonicsOfFunction ([drive] (double t) { return std::tanh (drive * std::sin (twoPi * t)); }, 8);
}

Harmonics rampToSteps (double morph)
{
    // A rising ramp blended into an eight-step staircase over the same range.
    constexpr int steps = 8;
    std::vector<Breakpoint> points;

    for (int k = 0; k < steps; ++k)
    {
        const double start = (double) k / steps;
        const double end = (double) (k + 1) / steps;
        const double stair = -1.0 + 2.0 * k / (steps - 1);
        points.push_back ({ start, (1.0 - morph) * (2.0 * start - 1.0) + morph * stair });
        points.push_back ({ end, (1.0 - morph) * (2.0 * end - 1.0) + morph * stair });
    }

    return harmonicsOfBreakpoints (points);
}

Harmonics decayCurve (double morph)
{
    // exp(-k t) restarted every cycle: a falling ramp that bends into a
    // percussive decay. Its harmonics are exactly 1 / (k + 2 pi i n), up to a
    // common factor.
    const double rate = exponentialSweep (0.05, 14.0, morph);
    auto harmonics = makeHarmonics();

    for (int n = 1; n <= highestHarmonic; ++n)
        harmonics[(size_t) n] = 1.0 / std::complex<double> (rate, twoPi * n);

    return harmonics;
}

Harmonics smoothRandom (double morph)
{
    // Gentle curves from a few low harmonics of random level and phase,
    // gliding from one seeded draw to the next.
    constexpr size_t keyframes = 6;
    constexpr int harmonicsUsed = 6;

    static const auto drawn = []
    {
        SeededRandom random (masterSeed ^ 0x4d6f645261ull);
        std::vector<Harmonics> result;

        for (size_t k = 0; k < keyframes; ++k)
        {
            auto harmonics = makeHarmonics();
            addSine (harmonics, 1, 1.0, random.nextRange (0.0, twoPi));

            for (int n = 2; n <= harmonicsUsed; ++n)
            {
                // Separate statements fix the order of the draws.
                const double level = random.nextRange (0.1, 1.0) / std::pow (n, 1.3);
                const double phase = random.nextRange (0.0, twoPi);
                addSine (harmonics, n, level, phase);
            }

            result.push_back (harmonics);
        }

        return result;
    }();

    const auto [index, amount] = keyframePosition (morph, keyframes);
    return blend (drawn[index], drawn[index + 1], amount);
}

Harmonics pulseTrain (double morph)
{
    // Equal cosine harmonics entering one at a time: a sine sharpening into a
    // band-limited pulse train of 24 harmonics.
    const double count = 1.0 + 23.0 * morph;
    auto harmonics = makeHarmonics();

    for (int n = 1; n <= 24; ++n)
        addSine (harmonics, n, std::clamp (count - n + 1.0, 0.0, 1.0), pi * 0.5);

    return harmonics;
}
} // namespace

std::vector<WavetableShape> wavetableShapes (const std::string& bankFolder)
{
    if (bankFolder == "OSCA")
        return { { "001 Sine To Saw.wav", sineToSaw },
                 { "002 Pulse Width.wav", pulseWidth },
                 { "003 Sync Sweep.wav", syncSweep },
                 { "004 FM Index.wav", fmIndex },
                 { "005 Wavefold.wav", wavefold },
                 { "006 Resonant Sweep.wav", resonantSweep },
                 { "007 Organ Drawbars.wav", organDrawbars } };

    if (bankFolder == "OSCB")
        return { { "001 Triangle To Square.wav", triangleToSquare },
                 { "002 Vowel Morph.wav", vowelMorph },
                 { "003 Phase Bend.wav", phaseBend },
                 { "004 Soft Drive.wav", softDrive },
                 { "005 Odd To Even.wav", oddToEven },
                 { "006 Feedback FM.wav", feedbackFM },
                 { "007 Comb Sweep.wav", combSweep } };

    if (bankFolder == "MOD")
        return { { "001 Sine To Triangle.wav", sineToTriangle },
                 { "002 Triangle To Ramp.wav", triangleToRamp },
                 { "003 Sine To Square.wav", sineToSquare },
                 { "004 Ramp To Steps.wav", rampToSteps },
                 { "005 Decay Curve.wav", decayCurve },
                 { "006 Smooth Random.wav", smoothRandom },
                 { "007 Pulse Train.wav", pulseTrain } };

    return {};
}
} // namespace assets
