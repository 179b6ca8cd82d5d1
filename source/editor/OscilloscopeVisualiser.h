#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "modulation/Oscilloscope.h"
#include "utilities/bv_SharedTick.h"

/*  Oscilloscope::Visualiser: the scrolling picture of a modulation slot's
    recent output, one per modulation source strip.

    At every tick of the shared tick (every 20 ms while anything moves) it
    scrolls its picture left by the number of pairs the audio
    thread added since the last frame (at most its width), fills the freed
    strip on the right with the background, and strokes the maximum and the
    minimum trace of the newest pairs (one per pixel column, the newest at
    the right edge) over the whole picture again. The picture is never
    cleared behind the traces, so a column's trace builds up as it ages.
    Drawing is incremental: paint only blits the picture inside a rounded
    outline.

    A picture that stops changing is left alone. A frame is still when no
    pair arrived, or when every pair it shows equals the newest one and the
    frame before showed that same flat line (a resting source keeps sending
    its one value, so scrolling would only move a picture of horizontal
    lines onto itself). Still frames do not scroll; they stroke the traces
    in place until a stroke changes no pixel any more (the picture has
    settled), and after that they draw and repaint nothing. The first frame
    that is not still starts the usual scrolling again. So a silent editor
    costs one look at the ring per frame and no painting, and a settled
    scope lets the shared tick slow down.

    Message thread only. It reads the ring without a lock (the ring's write
    index is published after each pair) and keeps its own read position, so
    the ring is written by the audio thread alone. One visualiser per ring.
*/
class Oscilloscope::Visualiser : public juce::Component,
                                 private brenvo::SharedTick::Client
{
public:
    static constexpr int frameIntervalMs = brenvo::SharedTick::busyIntervalMs;

    explicit Visualiser (Oscilloscope* sourceToShow);
    ~Visualiser() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** One frame, as the shared tick runs it. */
    void updateFrame();

    /** True once a still frame's strokes changed no pixel: frames then draw
        and repaint nothing until a pair that changes the picture arrives. */
    bool isSettled() const noexcept { return settled; }

    void setBackgroundColour (juce::Colour colour) noexcept { backgroundColour = colour; unsettle(); }

    /** Fills the picture with the background colour (after a theme change:
        the picture keeps what it shows otherwise). */
    void clearPicture();
    void setTraceColour (juce::Colour colour) noexcept { traceColour = colour; unsettle(); }
    void setScale (float newScale) noexcept { scale = newScale; unsettle(); }

    /** Values -1 ... 1 around the middle (true), or 0 ... 1 (false). */
    void setBipolar (bool shouldBeBipolar) noexcept { bipolar = shouldBeBipolar; unsettle(); }

    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }
    juce::Colour getTraceColour() const noexcept { return traceColour; }

    /** The picture (shares its pixels). */
    const juce::Image& getImage() const noexcept { return image; }
    const juce::Path& getClipPath() const noexcept { return clipPath; }

    /** The row of a value in a picture of that height, as the traces draw it
        (values clamped to -1 ... 1). */
    static float rowFor (float value, int height, float scale, bool bipolar) noexcept;

private:
    /** One frame; true unless the picture has settled. */
    bool tick() override;

    /** Whether the n pairs read into the buffers are one flat line. */
    bool pairsAreFlat (int n) const noexcept;

    /** The next frame draws again (something other than the pairs changed). */
    void unsettle() noexcept { settled = false; }

    /** Strokes the traces of the n pairs in the buffers over the picture. */
    void strokeTraces (int n);

    Oscilloscope* const source;
    juce::Image image;
    juce::Colour backgroundColour { 0xFFCED6D9 };
    juce::Colour traceColour { 0x33537CA3 };
    float scale = 1.0f;
    bool bipolar = true;
    juce::Path clipPath;
    std::vector<float> maxBuffer, minBuffer;
    int lastRead = 0; // the write index seen at the last frame
    bool settled = false;
    bool lastFrameFlat = false;               // the last frame showed one flat line ...
    float flatMax = 0.0f, flatMin = 0.0f;     // ... at these values
    juce::SharedResourcePointer<brenvo::SharedTick> sharedTick;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Visualiser)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Visualiser)
};
