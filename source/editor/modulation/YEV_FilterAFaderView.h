#pragma once

#include <array>
#include <memory>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_PadAssignableLinearSliderSmall.h"
#include "editor/panels/YEV_GUIBase.h"

/*  The Filter A panel's fader view: the fifteen band parameters as small
    pad-assignable faders, one column per band, in rows "FREQ", "GAIN" and
    "Q" with their labels on the left. It paints nothing itself. Message
    thread only. */
class YEV_FilterAFaderView : public YEV_GUIBase,
                             public YEV_ThemeManager::Listener
{
public:
    static constexpr int numBands = 5;
    static constexpr int numRows = 3;

    /** A row's parameter ID prefix (the band number follows) and label;
        the Filter A panel's band sliders use the same table. */
    struct Row
    {
        const char* prefix;
        const char* label;
    };

    static const std::array<Row, numRows> rows; // frequency, gain, Q

    YEV_FilterAFaderView (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                          juce::Component* pageComponent);

    void resized() override;
    void themeChanged (int theme) override;

    /** row 0 frequency, 1 gain, 2 Q; band 0..4. */
    YEV_PadAssignableLinearSliderSmall& getSlider (int row, int band) noexcept
    {
        return *sliders[(size_t) (row * numBands + band)];
    }

    juce::Label& getLabel (int row) noexcept { return labels[(size_t) row]; }

private:
    std::array<std::unique_ptr<YEV_PadAssignableLinearSliderSmall>, numBands * numRows> sliders;
    std::array<juce::Label, numRows> labels;

    JUCE_DECLARE_NON_COPYABLE (YEV_FilterAFaderView)
};
