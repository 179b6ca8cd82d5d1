#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/ScopeTap.h"
#include "utilities/bv_SharedTick.h"

class PluginProcessor;

/*  YEV_LevelMeter: a film-strip VU meter of one output channel. At every
    tick of the shared tick (every 20 ms while anything moves) it reads the newest samples of the processor's output ring (written by
    the audio thread without a lock; a read that mixes two blocks only moves
    the needle), smooths their mean absolute value and shows it as one of 37
    frames, frame 0 silent; a meter resting on frame 0 lets the shared tick
    slow down. The ring keeps fixed storage, so preparing the
    processor again never frees what the meter reads. Message thread only.
*/
class YEV_LevelMeter : public juce::Component,
                       private brenvo::SharedTick::Client
{
public:
    /** Channel 0 is the left output, 1 the right. */
    YEV_LevelMeter (PluginProcessor* processor, int channel);

    /** Reads the given ring (which must outlive the meter). */
    explicit YEV_LevelMeter (const ScopeTap::RingBuffer& ring);

    ~YEV_LevelMeter() override;

    /** A vertical strip of 37 frames; an invalid image draws nothing. */
    void setFilmStrip (juce::Image image);

    void paint (juce::Graphics& g) override;

    int getFrameIndex() const noexcept { return frameIndex; }
    float getLevel() const noexcept { return level; }

    /** One reading, as the shared tick makes it; true unless the meter
        rests on frame 0. */
    bool tick() override;

    static constexpr int numFrames = 37;
    static constexpr int readLength = 32;
    static constexpr int intervalMs = brenvo::SharedTick::busyIntervalMs;

private:
    const ScopeTap::RingBuffer& ring;
    juce::Image filmStrip;
    int frameWidth = 0, frameHeight = 0;
    int frameIndex = 0;
    float buffer[readLength] {};
    float level = 0.0f;
    juce::SharedResourcePointer<brenvo::SharedTick> sharedTick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_LevelMeter)
};
