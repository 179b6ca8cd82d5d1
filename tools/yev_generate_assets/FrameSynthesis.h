#pragma once

#include <complex>
#include <functional>
#include <vector>

/*  Single-cycle frames are described by their harmonics and turned into
    samples by one inverse transform, so every frame is band-limited by
    construction: nothing above harmonic 1023 exists, and the engine's own
    mip-mapping only has to remove what a given pitch cannot carry. Shapes that
    are easier to write down in time (folds, drives, phase warps) are sampled
    several times faster than the frame and transformed first; piecewise-linear
    shapes (pulses, ramps, steps, synced saws) get their harmonics exactly. */
namespace assets
{
constexpr int highestHarmonic = 1023;

/** c[n] for n = 0..1023: the frame is x(t) = sum over n of 2 Re(c[n] e^(2 pi i n t)),
    t in [0, 1) over one cycle. c[0] (the mean) is always dropped. */
using Harmonics = std::vector<std::complex<double>>;

Harmonics makeHarmonics();

/** Adds amplitude * sin(2 pi n t + phase). */
void addSine (Harmonics& harmonics, int harmonic, double amplitude, double phase = 0.0);

/** Mixes two sets of harmonics: (1 - amount) a + amount b. */
Harmonics blend (const Harmonics& a, const Harmonics& b, double amount);

/** Samples cycle(t), t in [0, 1), at oversampling x 2048 points (oversampling
    a power of two up to 16) and keeps harmonics 1 to 1023. */
Harmonics harmonicsOfFunction (const std::function<double (double)>& cycle, int oversampling);

struct Breakpoint
{
    double time;
    double value;
};

/** Exact harmonics of a cycle drawn as straight lines between breakpoints
    whose times rise from 0 to 1. Two breakpoints at the same time make a jump. */
Harmonics harmonicsOfBreakpoints (const std::vector<Breakpoint>& points);

/** 2048 samples of the frame: no mean, the top quarter of the harmonics
    faded out (so the table itself shows no ringing at its edges), and the
    largest magnitude scaled to peak. */
std::vector<float> synthesiseFrame (const Harmonics& harmonics, float peak);

/** The 256 frames of a table, one after the other; frame k is drawn from
    frameAt (k / 255), so a shape's morph runs from 0 at the first frame to 1
    at the last. */
std::vector<float> renderTable (const std::function<Harmonics (double)>& frameAt, float peak);
} // namespace assets
