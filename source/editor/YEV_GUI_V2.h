#pragma once

#include <array>

#include "editor/YEV_TooltipHandler.h"
#include "gui/bv_DeviceScaledImage.h"
#include "editor/modulation/YEV_AdsrPanel.h"
#include "editor/modulation/YEV_LfoPanel.h"
#include "editor/modulation/YEV_ModulationPanel.h"
#include "editor/modulation/YEV_NoiseLfoPanel.h"
#include "editor/panels/YEV_ArpPanel.h"
#include "editor/panels/YEV_ColourPanel.h"
#include "editor/panels/YEV_ControlPanel.h"
#include "editor/panels/YEV_FilterSectionPanel.h"
#include "editor/panels/YEV_GUIBase.h"
#include "editor/panels/YEV_MixerPanel.h"
#include "editor/panels/YEV_OscillatorPanel.h"
#include "editor/panels/YEV_SpacePanel.h"
#include "editor/panels/YEV_TimePanel.h"

class PluginProcessor;
class YEV_ThemeManager;

/*  YEV_GUI_V2: the instrument page, between the editor's header and footer.

    It places the twelve section panels at fixed rectangles of the design
    (2600 units wide; 1092 high in the collapsed editor, 1816 in the extended
    one), over a background image that fills the page. In the collapsed
    layout the bottom row lies below the page and is clipped; extending shows
    it without building anything again. The modulation panel is added last,
    so it lies on top: 256 units high, or 976 while the matrix is expanded.

    The page also owns the tooltip handler of every control on it; the tips'
    time-out follows the user setting "TimeoutLength" (seconds less one).

    The editor sets `extended` and `modMatrixExpanded`, the plug-in panel the
    background images (per theme). Message thread only.
*/
class YEV_GUI_V2 : public YEV_GUIBase,
                   public juce::ValueTree::Listener
{
public:
    static constexpr int numSectionPanels = 12;
    static constexpr int modulationPanelIndex = 7;
    static constexpr int modulationHeight = 256, expandedModulationHeight = 976;

    /** The panels' rectangles in page design units, in construction order;
        the modulation panel's is the collapsed one (256 high). */
    static const std::array<juce::Rectangle<int>, numSectionPanels> designAreas;

    YEV_GUI_V2 (PluginProcessor& processor, YEV_ThemeManager& themeManager);
    ~YEV_GUI_V2() override;

    void resized() override;

    /** "TimeoutLength" from either settings tree sets the tips' time-out. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** The rectangle of a panel (construction order) in the current layout. */
    juce::Rectangle<int> getDesignArea (int panelIndex) const;

    /** The twelve panels in construction order. */
    std::array<YEV_GUIBase*, numSectionPanels> getSectionPanels();

    YEV_TooltipHandler& getTooltipHandler() noexcept { return tooltipHandler; }

    /** The tips' time-out for a "TimeoutLength" value: one second more. */
    static int timeoutForLength (int timeoutLength) { return timeoutLength * 1000 + 1000; }

private:
    PluginProcessor& processor;
    juce::ValueTree* instanceSettingsTree;
    juce::ValueTree* userSettingsTree;
    plugin::Parameters* parameters;
    YEV_ThemeManager* themeManager;

public:
    brenvo::gui::DeviceScaledImageComponent background;

    /** [0] the full background (extended), [1] the cropped one (collapsed);
        only the shown one is held, null until the first theme is applied. */
    std::array<juce::Image, 2> backgroundImages;

    YEV_OscillatorPanel oscillatorPanel;
    YEV_MixerPanel mixerPanel;
    YEV_FilterSectionPanel filterSectionPanel;
    YEV_AdsrPanel adsrPanel;
    YEV_LfoPanel lfoPanel;
    YEV_NoiseLfoPanel noiseLfoPanel;
    YEV_ControlPanel controlPanel;
    YEV_ModulationPanel modulationPanel;
    YEV_ArpPanel arpPanel;
    YEV_ColourPanel colourPanel;
    YEV_TimePanel timePanel;
    YEV_SpacePanel spacePanel;

    bool extended = true;
    bool modMatrixExpanded = false;

private:
    YEV_TooltipHandler tooltipHandler;

    JUCE_DECLARE_NON_COPYABLE (YEV_GUI_V2)
};
