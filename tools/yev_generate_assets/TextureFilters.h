#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "SeededRandom.h"

/*  Small building blocks of the noise textures. Every texture is a loop: the
    engine reads its noise samples in grains from random starts and wraps at
    the end, so whatever a texture does must join its own beginning. Filters
    therefore run over the loop twice and keep only the second pass (their
    state at the loop point is then the state the loop's end leads into), and
    every slow movement completes a whole number of cycles per loop. */
namespace assets
{
constexpr double texturePi = 3.141592653589793;

/** Runs step (index, input) -> output over the loop once to settle its state,
    then again to write the output in place. */
template <typename Step>
void runLooped (std::vector<float>& signal, Step&& step)
{
    for (size_t i = 0; i < signal.size(); ++i)
        step (i, (double) signal[i]);

    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = (float) step (i, (double) signal[i]);
}

/** First-order section from the bilinear transform of (s + zero) / (s + pole),
    corner frequencies in Hz (a zero of 0 makes a high-pass, an infinite zero
    is out of reach: use OnePoleLowpass). */
class FirstOrderSection
{
public:
    FirstOrderSection (double poleHz, double zeroHz, double sampleRate)
    {
        const double k = 2.0 * sampleRate;
        const double pole = k * std::tan (texturePi * poleHz / sampleRate);
        const double zero = k * std::tan (texturePi * zeroHz / sampleRate);
        const double norm = 1.0 / (k + pole);
        b0 = (k + zero) * norm;
        b1 = (zero - k) * norm;
        a1 = (pole - k) * norm;
    }

    double process (double x) noexcept
    {
        const double y = b0 * x + b1 * lastIn - a1 * lastOut;
        lastIn = x;
        lastOut = y;
        return y;
    }

private:
    double b0 = 1.0, b1 = 0.0, a1 = 0.0, lastIn = 0.0, lastOut = 0.0;
};

class OnePoleLowpass
{
public:
    void setCutoff (double hz, double sampleRate) noexcept
    {
        coefficient = 1.0 - std::exp (-2.0 * texturePi * hz / sampleRate);
    }

    double process (double x) noexcept { return state += coefficient * (x - state); }

private:
    double coefficient = 1.0, state = 0.0;
};

/** Trapezoidal state-variable filter; the band output is scaled to unity gain
    at its centre. */
class StateVariableFilter
{
public:
    struct Outputs
    {
        double low, band, high;
    };

    void set (double cutoffHz, double q, double sampleRate) noexcept
    {
        const double g = std::tan (texturePi * std::min (cutoffHz, 0.45 * sampleRate) / sampleRate);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    Outputs process (double x) noexcept
    {
        const double v3 = x - s2;
        const double v1 = a1 * s1 + a2 * v3;
        const double v2 = s2 + a2 * s1 + a3 * v3;
        s1 = 2.0 * v1 - s1;
        s2 = 2.0 * v2 - s2;
        return { v2, k * v1, x - k * v1 - v2 };
    }

private:
    double k = 1.0, a1 = 1.0, a2 = 0.0, a3 = 0.0, s1 = 0.0, s2 = 0.0;
};

/** -3 dB per octave from 10 Hz to about 15 kHz: one pole per octave with a
    zero half an octave above it, so the response alternates between -6 dB and
    flat stretches that average to the pink slope within a fraction of a dB. */
class PinkingFilter
{
public:
    explicit PinkingFilter (double sampleRate)
    {
        for (int i = 0; i <= 10; ++i)
        {
            const double pole = 10.0 * std::pow (2.0, i);
            sections.emplace_back (pole, pole * std::sqrt (2.0), sampleRate);
        }
    }

    double process (double x) noexcept
    {
        for (auto& section : sections)
            x = section.process (x);

        return x;
    }

private:
    std::vector<FirstOrderSection> sections;
};

/** A smooth random movement in about [-1, 1] that repeats exactly once per
    loop: sinusoids of every whole cycle count from minCycles to maxCycles per
    loop, with random phases and levels falling with frequency. Kept at one
    value per 32 samples and read with linear interpolation. */
class LoopedWander
{
public:
    LoopedWander (SeededRandom& random, int minCycles, int maxCycles, size_t loopLength)
        : points ((loopLength + step - 1) / step), length (loopLength)
    {
        std::vector<double> phases, levels;

        for (int c = minCycles; c <= maxCycles; ++c)
        {
            phases.push_back (random.nextRange (0.0, 2.0 * texturePi));
            levels.push_back (random.nextRange (0.3, 1.0) / std::sqrt ((double) c));
        }

        double largest = 0.0;

        for (size_t p = 0; p < points.size(); ++p)
        {
            const double t = (double) (p * step) / (double) loopLength;
            double value = 0.0;

            for (size_t c = 0; c < phases.size(); ++c)
                value += levels[c] * std::sin (2.0 * texturePi * (double) (minCycles + (int) c) * t + phases[c]);

            points[p] = value;
            largest = std::max (largest, std::abs (value));
        }

        for (auto& value : points)
            value /= largest;
    }

    double at (size_t sample) const noexcept
    {
        const size_t p = (sample % length) / step;
        const double next = p + 1 < points.size() ? points[p + 1] : points[0];
        const double fraction = (double) ((sample % length) - p * step) / (double) step;
        return points[p] + (next - points[p]) * fraction;
    }

private:
    static constexpr size_t step = 32;
    std::vector<double> points;
    size_t length;
};
} // namespace assets
