/*
 * Stacks Filter A's response graph and fader bank in one rectangle and shows one at a time, with
 * three sliders for the selected band below the graph. A click on the view button flips viewMode,
 * and a change of the stored band index sets selectedBand. Both paths end in showBandSliders,
 * which derives the visibility of every band slider from those two fields. The settings tree is
 * held by reference and must outlive the panel, whose destructor unregisters from it.
 */
#include "editor/panels/YEV_FilterAPanel.h"

#include "editor/ThemeColours.h"
#include "processor/StateIDs.h"

const juce::Rectangle<int> YEV_FilterAPanel::viewArea { 1264, 72, 576, 208 };

// All five bands share these three rectangles, so visibility alone keeps the sliders of different
// bands from covering each other.
const std::array<juce::Rectangle<int>, 3> YEV_FilterAPanel::bandSliderAreas { {
    { 1328, 294, 152, 40 },
    { 1480, 294, 152, 40 },
    { 1632, 294, 152, 40 },
} };

// Row 0 must stay the view button, because getViewButton returns buttons[0]. Each row names the on
// icon before the off icon, while the button constructors take the off icon first.
const std::array<YEV_FilterAPanel::ButtonRow, 4> YEV_FilterAPanel::buttonRows { {
    { "", "Filter A View", "switch_graph_param_on_svg", "switch_graph_param_off_svg", { 1728, 24, 96, 32 } },
    { "Band 1 Highpass", "Filter A High Pass", "switch_hpf_on_svg", "switch_hpf_off_svg", { 1260, 292, 36, 36 } },
    { "Band 5 Lowpass", "Filter A Low Pass", "switch_lpf_on_svg", "switch_lpf_off_svg", { 1804, 292, 36, 36 } },
    { "Filter A Off/On", "Filter A Enable", "switch_bypass_on_svg", "switch_bypass_off_svg", { 1500, 340, 36, 36 } },
} };

YEV_FilterAPanel::YEV_FilterAPanel (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                                    juce::ValueTree& instanceSettings, juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent),
      instanceSettingsTree (instanceSettings),
      faderView (state, parameters, pageComponent),
      graphView (state, instanceSettings, pageComponent)
{
    setName ("YEV_FilterAPanel");
    addAndMakeVisible (faderView);
    addAndMakeVisible (graphView);

    for (int band = 0; band < numBands; ++band)
        for (int kind = 0; kind < 3; ++kind)
        {
            // Slots run by band, then kind: band 2, kind 1 is slot 2 * 3 + 1 = 7, and its
            // parameter ID ends in 3 because the IDs count bands from 1.
            auto& slider = bandSliders[(size_t) (band * 3 + kind)];
            slider = std::make_unique<YEV_FilterSlider> (state, parameters,
                                                         YEV_FilterAFaderView::rows[(size_t) kind].prefix
                                                             + juce::String (band + 1),
                                                         YEV_FilterAFaderView::rows[(size_t) kind].label);
            addAndMakeVisible (*slider);
        }

    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const auto& row = buttonRows[i];
        buttons[i] = juce::String (row.parameterID).isEmpty()
                         ? std::make_unique<YEV_DualIconButton> (row.name, row.offIcon, row.onIcon)
                         : std::make_unique<YEV_DualIconButton> (state, row.parameterID, row.name, row.offIcon,
                                                                 row.onIcon);
        addAndMakeVisible (*buttons[i]);
    }

    auto& view = getViewButton();
    view.setTooltipText ("Graph or Fader View"); // its name is a component name
    view.setClickingTogglesState (true);
    view.onClick = [this] { toggleView(); };

    // The stored band: the editor's re-send of the instance settings would
    // bring it too, and reading it here shows it from the first picture.
    if (instanceSettingsTree.hasProperty (StateIDs::selectedFilterABandIndex))
        selectedBand = juce::jlimit (0, numBands - 1, (int) instanceSettingsTree[StateIDs::selectedFilterABandIndex]);

    instanceSettingsTree.addListener (this);
    // The click is delivered asynchronously, and toggleView then turns viewMode from 0 to 1.
    // Starting viewMode at 1 would open the fader view instead.
    view.triggerClick();
}

YEV_FilterAPanel::~YEV_FilterAPanel()
{
    instanceSettingsTree.removeListener (this);
}

void YEV_FilterAPanel::toggleView()
{
    viewMode = viewMode == 0 ? 1 : 0;
    faderView.setVisible (viewMode == 0);
    graphView.setVisible (viewMode == 1);
    showBandSliders();
}

void YEV_FilterAPanel::showBandSliders()
{
    for (int band = 0; band < numBands; ++band)
        for (int kind = 0; kind < 3; ++kind)
            getBandSlider (band, kind).setVisible (viewMode == 1 && band == selectedBand);

    repaint();
}

void YEV_FilterAPanel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A listener also hears changes in child trees, so the tree is compared as well as the
    // property name.
    if (tree != instanceSettingsTree || property != StateIDs::selectedFilterABandIndex)
        return;

    const auto stored = tree[property];
    const auto band = stored.isVoid() ? 0 : (int) stored;

    // An index outside 0 to 4 leaves the current band in place, whereas the constructor clamps: a
    // stored 7 opens band 4.
    if (band < 0 || band >= numBands)
        return;

    selectedBand = band;
    showBandSliders();
}

void YEV_FilterAPanel::resized()
{
    faderView.setBounds (fromPage (viewArea));
    graphView.setBounds (fromPage (viewArea));

    for (int band = 0; band < numBands; ++band)
        for (int kind = 0; kind < 3; ++kind)
            getBandSlider (band, kind).setBounds (fromPage (bandSliderAreas[(size_t) kind]));

    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (fromPage (buttonRows[i].area));
}

void YEV_FilterAPanel::themeChanged (int theme)
{
    // Only theme 1 has a visible outline: its text colour at alpha 0x4C, 76 of 255 or about 30 %.
    // Elsewhere the colour is fully transparent, so what paint draws can't be seen.
    outlineColour = theme == 1 ? ThemeColours::text[1].withAlpha ((juce::uint8) 0x4C) : juce::Colour (0x00000000u);
    repaint();
}

void YEV_FilterAPanel::paint (juce::Graphics& g)
{
    if (viewMode != 1)
        return;

    g.setColour (outlineColour);
    g.drawRoundedRectangle (fromPage (viewArea).toFloat(), 8.0f, 2.0f);
}
