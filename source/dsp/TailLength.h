#pragma once

/*  TailLength: how long the instrument can keep sounding after its last
    note-off, for the host's getTailLengthSeconds.

    It adds up what rings in turn: the amplitude envelope's release (or the
    gate's 3 ms in VCA mode), then Time's echoes (each tap's delay repeated
    until its feedback has brought the taps' summed output 90 dB below what
    entered, or the whole loop's in One Loop mode), then Space (its
    one-second grain memory recirculating with its feedback, and the
    diffusion reverb's regeneration). An effect that is
    off or silent adds nothing; a feedback at or above unity rings for ever
    (the taps hold their output to -1..1), which the host is told as an
    infinite tail.

    It reads the parameters' current values (atomics) and the tempo, so any
    thread may ask, and the answer follows every change at once. Modulation
    of these parameters is not taken into account. */

#include <juce_audio_processors/juce_audio_processors.h>

class TailLength
{
public:
    /** Tails beyond this are reported as infinite (a host counts them in
        samples, in 32 bits). */
    static constexpr double longestFiniteSeconds = 3600.0;

    /** The level, relative to the sound that entered, at which a ringing
        tail counts as ended. */
    static constexpr double endLevel = 3.16227766e-5; // -90 dB

    explicit TailLength (juce::AudioProcessorValueTreeState& state);

    double seconds (double bpm) const noexcept;

    /** Time for a loop of `loopSeconds` with gain `gain` per pass, heard
        through `outputGain`, to fall to endLevel of what entered it, counting
        its first pass: 0 for no loop, infinity at a gain of 1 or more. */
    static double ringSeconds (double loopSeconds, double gain, double outputGain = 1.0) noexcept;

private:
    float value (const juce::String& id) const noexcept;
    double releaseSeconds (double bpm) const noexcept;
    double timeSeconds (double bpm) const noexcept;
    double spaceSeconds() const noexcept;

    juce::AudioProcessorValueTreeState& state;

    JUCE_DECLARE_NON_COPYABLE (TailLength)
};
