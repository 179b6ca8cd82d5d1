#pragma once

#include <array>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_FilterSlider.h"
#include "editor/modulation/YEV_FilterAFaderView.h"
#include "editor/modulation/YEV_FilterAGraphView.h"
#include "editor/panels/YEV_GUIBase.h"

/*  Filter A: five bands, shown either as the response graph with the
    selected band's frequency, gain and Q sliders, or as a bank of faders.
    The view button switches the two; "selectedFilterABandIndex" of the
    instance settings picks the band. Band sliders show only in the graph
    view and only for the selected band, whichever of the two changed last.

    At the end of construction both views and all band sliders are visible
    and the view button is clicked, so the first pass of the message loop
    shows the graph view. Message thread only.
*/
class YEV_FilterAPanel : public YEV_GUIBase,
                         public juce::ValueTree::Listener,
                         public YEV_ThemeManager::Listener
{
public:
    YEV_FilterAPanel (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                      juce::ValueTree& instanceSettings, juce::Component* pageComponent);
    ~YEV_FilterAPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void themeChanged (int theme) override;

    static constexpr int numBands = 5;
    static const juce::Rectangle<int> viewArea;
    static const std::array<juce::Rectangle<int>, 3> bandSliderAreas; // frequency, gain, Q

    struct ButtonRow
    {
        const char* parameterID; // empty: the view button, bound to nothing
        const char* name;
        const char* onIcon;
        const char* offIcon;
        juce::Rectangle<int> area;
    };

    static const std::array<ButtonRow, 4> buttonRows; // view, high pass, low pass, enable

    YEV_FilterSlider& getBandSlider (int band, int kind) noexcept { return *bandSliders[(size_t) (band * 3 + kind)]; }
    YEV_DualIconButton& getButton (int index) noexcept { return *buttons[(size_t) index]; }
    YEV_DualIconButton& getViewButton() noexcept { return *buttons[0]; }
    YEV_FilterAFaderView& getFaderView() noexcept { return faderView; }
    YEV_FilterAGraphView& getGraphView() noexcept { return graphView; }
    int getViewMode() const noexcept { return viewMode; }
    int getSelectedBand() const noexcept { return selectedBand; }
    juce::Colour getOutlineColour() const noexcept { return outlineColour; }

private:
    void toggleView();
    void showBandSliders();

    juce::ValueTree& instanceSettingsTree;
    YEV_FilterAFaderView faderView;
    YEV_FilterAGraphView graphView;
    std::array<std::unique_ptr<YEV_FilterSlider>, numBands * 3> bandSliders;
    std::array<std::unique_ptr<YEV_DualIconButton>, 4> buttons;
    int selectedBand = 0;
    int viewMode = 0;
    juce::Colour outlineColour { 0x00000000 };

    JUCE_DECLARE_NON_COPYABLE (YEV_FilterAPanel)
};
