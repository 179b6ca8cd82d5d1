#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/YEV_TooltipClient.h"

/*  YEV_SparkButton: the arpeggiator's "Generate ARP" button, drawn from a
    seven-frame film strip. Frame 0 is its rest; after each click it shows
    frames 1 to 6 for 50 ms each and comes back to frame 0. A click during
    the animation restarts the 50 ms step but the frames carry on. Without a
    strip it draws nothing and still clicks. Message thread only.
*/
class YEV_SparkButton : public juce::Button,
                        private juce::Timer,
                        public YEV_ThemeManager::Listener,
                        public YEV_TooltipClient
{
public:
    explicit YEV_SparkButton (const juce::String& filmStripName);
    ~YEV_SparkButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void themeChanged (int theme) override;

    static constexpr int numFrames = 7;
    static constexpr int frameLimit = 7;
    static constexpr int frameStepMs = 50;

    int getFrameIndex() const noexcept { return frameIndex; }
    bool isAnimating() const noexcept { return isTimerRunning(); }
    const juce::Image& getFilmStrip() const noexcept { return filmStrip; }

private:
    void timerCallback() override;

    const juce::String filmStripName;
    int frameIndex = 0;
    juce::Image filmStrip;
    int frameWidth = -1, frameHeight = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_SparkButton)
};
