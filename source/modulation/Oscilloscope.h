#pragma once

#include <atomic>
#include <memory>

/** The display feed each modulation slot embeds: the audio thread pushes
    every sample, one (maximum, minimum) pair per 1 + trunc(127 x zoom)
    samples is stored in two 2048-entry rings, and the editor copies the newest
    pairs. One writer, one reader, atomic index and pair values, no lock.
    The editor's view of it, Oscilloscope::Visualiser, lives with the editor
    (editor/OscilloscopeVisualiser.h), so this header stays free of GUI code. */
class Oscilloscope
{
public:
    class Visualiser;

    static constexpr int ringSize = 2048;
    static constexpr int indexMask = ringSize - 1;

    Oscilloscope();

    /** Audio thread. */
    void pushSample (float sample) noexcept;

    /** Audio thread: the same as pushSample for each of n samples in turn. */
    void pushSamples (const float* samples, int n) noexcept;

    /** Message thread: the n most recent pairs, oldest first, ending at the
        write index. n is limited to the ring size. */
    void readSamples (float* maxOut, float* minOut, int n) const noexcept;

    /** The ring position the next pair goes to (0 ... ringSize - 1), published
        after the pair before it was stored. */
    int getWriteIndex() const noexcept { return writeIndex.load (std::memory_order_acquire); }

    /** Message thread: zeroes both rings, so a view shows a flat line until
        new pairs arrive. */
    void clear() noexcept;

    /** Audio thread, after a stretch without pushes: empties the rings and
        starts a new first pair, so a view that opens shows nothing older. */
    void restart() noexcept;

    void setZoom (float newZoom) noexcept { zoom.store (newZoom); }
    float getZoom() const noexcept { return zoom.load(); }

private:
    std::unique_ptr<std::atomic<float>[]> maxima, minima;
    std::atomic<int> writeIndex { 0 };
    std::atomic<int> sampleCounter { 0 };
    float runningMax = -1.0f;
    float runningMin = 1.0f;
    std::atomic<float> zoom { 1.0f };
};
