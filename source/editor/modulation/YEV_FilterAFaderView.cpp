/*
 * Builds a grid of faders, three rows by five bands, and binds each to a parameter whose ID is put
 * together from its row's prefix and the band number. The faders sit in one flat array, row after
 * row, and getSlider uses the same index formula as the constructor. Layout works from fixed sizes
 * and cuts off whatever does not fit, without scaling.
 */
#include "editor/modulation/YEV_FilterAFaderView.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"

// Each prefix ends in a space because the band number is appended directly, as in "Filter A Gain
// 3".
const std::array<YEV_FilterAFaderView::Row, YEV_FilterAFaderView::numRows> YEV_FilterAFaderView::rows { {
    { "Filter A Frequency ", "FREQ" },
    { "Filter A Gain ", "GAIN" },
    { "Filter A Q ", "Q" },
} };

namespace
{
constexpr int labelWidth = 62;
constexpr int top = 10;
constexpr int rowPitch = 64;
constexpr int labelHeight = 48;
constexpr int columnWidth = 104;
} // namespace

YEV_FilterAFaderView::YEV_FilterAFaderView (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                                            juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent)
{
    setName ("YEV_FilterAFaderView");

    for (int row = 0; row < numRows; ++row)
    {
        for (int band = 0; band < numBands; ++band)
        {
            // Row 1, band 2 is element 7. The parameter number is one higher than the band index.
            auto& slider = sliders[(size_t) (row * numBands + band)];
            slider = std::make_unique<YEV_PadAssignableLinearSliderSmall> (state, parameters,
                                                                           rows[(size_t) row].prefix + juce::String (band + 1));
            addAndMakeVisible (*slider);
        }

        auto& label = labels[(size_t) row];
        label.setText (rows[(size_t) row].label, juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centredRight);
        label.setFont (makeHikasamiFont());
        // Mouse events pass through the labels to whatever lies behind them.
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    themeChanged (0);
}

void YEV_FilterAFaderView::resized()
{
    const auto width = getWidth(), height = getHeight();
    const auto left = juce::jmin (width, labelWidth);
    const auto t = juce::jmin (height, top);

    // Limits a height to the space left below y. In a view 100 high, row 1 starts at 74 and its
    // label gets 26 of its 48; row 2 starts at 100 with height 0.
    const auto clampedHeight = [height] (int y, int wanted) { return juce::jlimit (0, juce::jmax (0, height - y), wanted); };

    for (int row = 0; row < numRows; ++row)
    {
        const auto y = juce::jmin (height, t + rowPitch * row);
        labels[(size_t) row].setBounds (0, y, left, clampedHeight (y, labelHeight));

        for (int band = 0; band < numBands; ++band)
        {
            const auto x = juce::jmin (width, left + columnWidth * band);
            // x never exceeds the width, so this cannot go negative. All five columns fit from a
            // width of 582.
            const auto w = juce::jmin (width - x, columnWidth);
            getSlider (row, band).setBounds (x, y, w, clampedHeight (y, rowPitch));
        }
    }
}

void YEV_FilterAFaderView::themeChanged (int theme)
{
    for (auto& label : labels)
        label.setColour (juce::Label::textColourId, ThemeColours::text[theme]);
}
