/*
 * Builds the instrument page's panels, places them from one table of rectangles and keeps the
 * tooltip time-out in step with the settings. The table and getSectionPanels share one index
 * order, by which resized pairs a panel with its rectangle. A change of modMatrixExpanded moves or
 * hides panels only when resized next runs.
 */
#include "editor/YEV_GUI_V2.h"

#include "processor/PluginProcessor.h"

const std::array<juce::Rectangle<int>, YEV_GUI_V2::numSectionPanels> YEV_GUI_V2::designAreas {
    juce::Rectangle<int> { 16, 16, 1024, 792 },   // oscillators
    juce::Rectangle<int> { 1056, 16, 160, 792 },  // mixer
    juce::Rectangle<int> { 1232, 16, 640, 792 },  // filters
    juce::Rectangle<int> { 1887, 16, 698, 389 },  // envelopes
    juce::Rectangle<int> { 1887, 420, 698, 389 }, // LFOs
    juce::Rectangle<int> { 16, 824, 432, 258 },   // noise LFO
    juce::Rectangle<int> { 1887, 824, 698, 258 }, // control
    juce::Rectangle<int> { 464, 824, 1320, YEV_GUI_V2::modulationHeight },
    juce::Rectangle<int> { 16, 1096, 432, 704 },   // arpeggiator
    juce::Rectangle<int> { 464, 1096, 616, 704 },  // Colour
    juce::Rectangle<int> { 1096, 1096, 776, 704 }, // Time
    juce::Rectangle<int> { 1888, 1096, 696, 704 }, // Space
};

// Members are initialised in the order the class declares them. The parameters and themeManager
// pointers stand before the panels, which dereference them here; tooltipHandler stands last, so it
// is built after the panels and destroyed before them.
YEV_GUI_V2::YEV_GUI_V2 (PluginProcessor& p, YEV_ThemeManager& theme)
    : YEV_GUIBase (p.getParameters().getValueTreeState(), nullptr),
      processor (p),
      instanceSettingsTree (&p.getInstanceSettings().getTree()),
      userSettingsTree (&p.getUserSettings().getTree()),
      parameters (&p.getParameters()),
      themeManager (&theme),
      background (juce::String()),
      oscillatorPanel (valueTreeState, *parameters, this),
      mixerPanel (valueTreeState, this),
      filterSectionPanel (valueTreeState, *parameters, this),
      adsrPanel (valueTreeState, this),
      lfoPanel (valueTreeState, this),
      noiseLfoPanel (valueTreeState, this),
      controlPanel (valueTreeState, this),
      modulationPanel (valueTreeState, *themeManager, *parameters, this, processor.getModulators()),
      arpPanel (valueTreeState, this),
      colourPanel (valueTreeState, this),
      timePanel (valueTreeState, this),
      spacePanel (valueTreeState, this),
      tooltipHandler (this)
{
    background.setImagePlacement (juce::RectanglePlacement::centred);
    // The image fills the page, so it lets clicks through: one on a gap between panels reaches the
    // page itself.
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    // JUCE keeps listeners per ValueTree object, not per shared tree, so the destructor must
    // remove the page from these same two objects, which is why pointers to them are held.
    instanceSettingsTree->addListener (this);
    userSettingsTree->addListener (this);

    // In construction order, but the modulation panel last: it lies over
    // the others when expanded.
    for (auto* panel : getSectionPanels())
        if (panel != &modulationPanel)
            addAndMakeVisible (panel);

    addAndMakeVisible (modulationPanel);

    // The listener hears only later changes, so the starting value is read here. A setting of 4
    // gives 5000 ms; a missing property reads as 0 and gives 1000 ms.
    tooltipHandler.setTimeout (timeoutForLength ((int) userSettingsTree->getProperty (StateIDs::timeoutLength)));
    tooltipHandler.registerAllClients();
}

YEV_GUI_V2::~YEV_GUI_V2()
{
    instanceSettingsTree->removeListener (this);
    userSettingsTree->removeListener (this);
}

juce::Rectangle<int> YEV_GUI_V2::getDesignArea (int panelIndex) const
{
    // The index is not checked: it must lie between 0 and numSectionPanels - 1.
    auto area = designAreas[(size_t) panelIndex];

    // From y 824 the expanded height of 976 reaches 1800, the bottom edge of the lowest row (1096
    // + 704). The collapsed 256 ends at 1080, just above that row.
    if (panelIndex == modulationPanelIndex && modMatrixExpanded)
        area.setHeight (expandedModulationHeight);

    return area;
}

std::array<YEV_GUIBase*, YEV_GUI_V2::numSectionPanels> YEV_GUI_V2::getSectionPanels()
{
    // The modulation panel must stay at modulationPanelIndex (7), or getDesignArea would stretch
    // another panel.
    return { &oscillatorPanel, &mixerPanel, &filterSectionPanel, &adsrPanel, &lfoPanel, &noiseLfoPanel,
             &controlPanel, &modulationPanel, &arpPanel, &colourPanel, &timePanel, &spacePanel };
}

void YEV_GUI_V2::resized()
{
    background.setBounds (getLocalBounds());

    const auto panels = getSectionPanels();

    for (int i = 0; i < numSectionPanels; ++i)
        panels[(size_t) i]->setBounds (fromPage (getDesignArea (i)));

    // The open matrix lies over Colour and all of Time but a strip at its
    // right: both are hidden with it rather than left showing a cut-off edge.
    for (auto* covered : { static_cast<juce::Component*> (&colourPanel), static_cast<juce::Component*> (&timePanel) })
        covered->setVisible (! modMatrixExpanded);
}

void YEV_GUI_V2::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The value is read from the tree that changed, so the latest write in either one wins.
    if (property == StateIDs::timeoutLength)
        tooltipHandler.setTimeout (timeoutForLength ((int) tree.getProperty (property)));
}
