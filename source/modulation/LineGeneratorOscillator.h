#pragma once

#include <atomic>

#include "modulation/InterpOscillator.h"
#include "modulation/LineGenerator.h"

/** The looping reader of a slot's drawn LFO shape.

    It plays its own copy of the line's rendered table, so that the audio
    thread never reads a table that the message thread may swap; the readers
    of one line may share their copies (shareTableWith). The line tells it
    of every new render and polarity change on the thread that changed the
    line (the polarity flag is kept for display only); there the reader
    writes the new render into a free copy and publishes it, once for all
    the readers that share it, and the audio thread takes it over before
    the reader's next block (InterpOscillator::refreshTable) without copying
    or waiting.

    Registers with the line when built, with the line's present render
    ready for its first refresh, and leaves it when destroyed; the line
    must outlive it (both belong to the same slot). */
class LineGenerator::Oscillator : public InterpOscillator,
                                  public LineGenerator::Listener
{
public:
    explicit Oscillator (LineGenerator& line);
    ~Oscillator() override;

    /** LineGenerator::Listener, on the thread that changed the line: the
        new render (0..1; the LFO applies the polarity from its parameter)
        is published for the audio thread to take. */
    void lineChanged() override;
    void polarityChanged (bool isBipolar) override;

    bool isBipolar() const noexcept { return bipolar.load (std::memory_order_acquire); }

protected:
    LineGenerator* const lineGenerator;
    std::atomic<bool> bipolar { false };

private:
    /** Publishes the line's present render unless it is published already. */
    void publishLine();

    JUCE_DECLARE_NON_COPYABLE (Oscillator)
};
