#pragma once

#include <atomic>

#include "modulation/InterpOscillator.h"
#include "modulation/LineGenerator.h"

/** The looping reader of a slot's drawn LFO shape.

    It plays a copy of the line's rendered table so that the audio thread
    never reads a table that the message thread may swap; the readers of
    one line may share that copy (shareTableWith), which then takes each
    render once, whichever of them refreshes first. The line
    tells it of every new render and polarity change on the message thread
    (the polarity flag is kept for display only);
    the reader only raises needsRefresh there and copies the table on the
    audio thread, under a try of the line's spin lock, before its next block.
    A busy lock leaves the old copy in place until a later block.

    Registers with the line when built and leaves it when destroyed; the line
    must outlive it (both belong to the same slot). */
class LineGenerator::Oscillator : public InterpOscillator,
                                  public LineGenerator::Listener
{
public:
    explicit Oscillator (LineGenerator& line);
    ~Oscillator() override;

    /** Audio thread: copies the rendered line (0..1; the LFO applies the
        polarity from its parameter). */
    void refreshTable() noexcept override;

    // LineGenerator::Listener: the calling (message) thread only raises flags.
    void lineChanged() override;
    void polarityChanged (bool isBipolar) override;

    bool isBipolar() const noexcept { return bipolar.load (std::memory_order_acquire); }

protected:
    LineGenerator* const lineGenerator;
    std::atomic<bool> bipolar { false };

private:
    JUCE_DECLARE_NON_COPYABLE (Oscillator)
};
