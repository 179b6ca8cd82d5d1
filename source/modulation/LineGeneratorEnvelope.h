#pragma once

#include "modulation/LineGeneratorOscillator.h"

/** The one-shot reader of a slot's drawn LFO shape (the LFO's ENV mode).

    It is the looping reader with another way of moving through the table:
    after a start it plays the shape up to the sustain point and holds there
    while the key is down; a release plays the rest from the sustain point to
    the end, where it stops and reads 0. A second release ends it at once.
    Its copies of the line work as the looping reader's. Audio thread only. */
class LineGenerator::Envelope : public LineGenerator::Oscillator
{
public:
    enum Stage
    {
        stopped = 0,
        running = 1,
        holding = 2,
        releasing = 3
    };

    explicit Envelope (LineGenerator& line) : Oscillator (line) {}

    float getNextSample() noexcept override;

    /** From the beginning of the shape. */
    void start() noexcept;

    /** Running or holding: continue from the sustain point to the end.
        Releasing: stop at once. */
    void release() noexcept;

    /** 0..1: the fraction of the shape where the envelope holds. */
    void setSustainPoint (float newSustainPoint) noexcept { sustainPoint = newSustainPoint; }
    float getSustainPoint() const noexcept { return sustainPoint; }

    int getStage() const noexcept { return envelopeStage; }

private:
    int envelopeStage = stopped;
    float sustainPoint = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (Envelope)
};
