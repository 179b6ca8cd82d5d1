#pragma once

#include <array>

#include "dsp/FilterA.h"

/*  The magnitude response of one Filter A band at the graph's 512 display
    frequencies (20 Hz to about 20.2 kHz, 51.2 points per octave).

    The band is the engine's own description (FilterABand::responseFor):
    its analog prototype mapped by the bilinear transform prewarped at the
    band's frequency, as the engine's state-variable filter is. The display
    runs at a fixed 44100 Hz, whatever rate the engine plays at, so the
    picture does not change with the audio device. Message thread only;
    a plain value class.
*/
class FilterResponseCalculator
{
public:
    static constexpr int numPoints = 512;
    static constexpr float pointsPerOctave = 51.2f;
    static constexpr float lowestFrequency = 20.0f;

    using Magnitudes = std::array<float, numPoints>;

    FilterResponseCalculator();

    /** The magnitudes of a band of that mode (FilterABand::Mode) at a
        frequency in Hz, Q and linear gain. A flat band is all 1. */
    Magnitudes computeBand (int mode, float frequencyHz, float q, float gain);

    /** Sets the section whose response evaluateMagnitude computes. */
    void setSection (const FilterABand::Response& response, float frequencyHz);

    /** Fills the magnitudes from the current section. */
    void evaluateMagnitude();

    float getSampleRate() const noexcept { return sampleRate; }
    const Magnitudes& getFrequencies() const noexcept { return frequencies; }
    const Magnitudes& getMagnitudes() const noexcept { return magnitudes; }

    /** JUCE's rational tangent approximation, in double precision. */
    static double fastTan (double x) noexcept;

private:
    float sampleRate = 44100.0f;
    Magnitudes frequencies {};
    Magnitudes magnitudes {};

    // The current section: prewarp K and the prototype's four terms.
    float warp = 0.0f;
    float damping = 1.0f, direct = 1.0f, bandTerm = 0.0f, lowTerm = 0.0f;
};
