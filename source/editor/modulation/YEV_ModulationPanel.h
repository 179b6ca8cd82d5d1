#pragma once

#include <array>
#include <memory>
#include <vector>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "editor/modulation/ModMatrixComponent.h"
#include "editor/modulation/ModSourceAmountComponent.h"
#include "editor/modulation/PressureModAmountComponent.h"
#include "editor/panels/YEV_GUIBase.h"

class ParameterBase;

namespace plugin
{
class Parameters;
class Modulators;
} // namespace plugin

/*  YEV_ModulationPanel: how the selected parameter is modulated. The upper
    band holds one source strip per modulation slot (amount control, live
    scope, and in the settings view the source's curve editor); below it, in
    the 976-high open form, the modulation matrix with its column headings.
    It lies on top of the other panels of the instrument page: 256 design
    units high, 976 while the matrix is open in the extended editor.

    It follows the editor's selection ("selectedParamId" of the instance
    settings): the matrix selects the parameter's row and the page attaches
    every strip to it. "mpe" of the user settings relabels velocity and
    pressure and shows the release-velocity (LIFT) and timbre strips and the
    pressure times. Its two buttons write "isModMatrixVisible" (the editor
    extends itself and gives the page its open height) and
    "isModSettingVisible" (the settings view); both show what the settings
    say from the start and after every change.

    Apart from those two buttons' states the page reads no setting when it
    is built: the editor re-sends every setting once it is complete, and
    that first attaches the strips to the stored selection. An ID in the
    settings that names no parameter selects nothing.

    Strips 13 to 16 (the pad axes) exist and follow the selection but get no
    bounds: the pad mapping managers show those amounts.

    Positions are in the page's own design units (1320 wide). Message thread
    only.
*/
class YEV_ModulationPanel : public YEV_GUIBase,
                            public juce::ValueTree::Listener,
                            public ModMatrixComponent::Listener,
                            public YEV_ThemeManager::Listener
{
public:
    static constexpr int numStrips = 17;
    static constexpr int numHeadings = 14;
    static constexpr int pageWidth = 1320;
    static const juce::String backgroundName;

    YEV_ModulationPanel (juce::AudioProcessorValueTreeState& state, YEV_ThemeManager& themeManager,
                         plugin::Parameters& parameters, juce::Component* pageComponent,
                         plugin::Modulators& modulators);
    ~YEV_ModulationPanel() override;

    /** Attaches all seventeen strips to the parameter and shows its name. */
    void showParameter (ParameterBase* parameter);
    void setMpeMode (bool mpe);
    bool isMpeMode() const noexcept { return mpeMode; }
    bool isSettingsView() const noexcept { return settingsView; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void rowSelected (ModMatrixRow* row) override;
    void themeChanged (int theme) override;

    ModSourceAmountComponent& getStrip (int slot) noexcept { return *strips[(size_t) slot]; }
    PressureModAmountComponent& getPressureStrip() noexcept;
    ModMatrixComponent& getMatrix() noexcept { return matrix; }
    YEV_DualIconButton& getModMatrixButton() noexcept { return modMatrixButton; }
    YEV_DualIconButton& getModSettingsButton() noexcept { return modSettingsButton; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    /** [0] "DESTINATION", then the slots' headings in slot order (index slot + 1). */
    juce::Label& getHeading (int index) noexcept { return headings[(size_t) index]; }
    float getOutlineThickness() const noexcept { return outlineThickness; }

    /** The strips shown in a layout, left to right, and their x positions. */
    struct StripPlace
    {
        int slot;
        int x;
    };
    static std::vector<StripPlace> stripPlaces (bool mpe, bool settingsView);
    static int stripWidth (bool settingsView) noexcept;

    /** Design rectangles of the page's own coordinates. */
    static constexpr int stripY = 24, stripHeight = 152;
    static inline const juce::Rectangle<int> matrixArea { 32, 294, 1272, 676 };
    static inline const juce::Rectangle<int> settingsButtonArea { 1256, 24, 32, 128 };
    static inline const juce::Rectangle<int> nameLabelDesignArea { 492, 1024, 256, 24 };   // in the instrument page
    static inline const juce::Rectangle<int> matrixButtonDesignArea { 1352, 1008, 400, 48 }; // in the instrument page

private:
    void selectionChanged (const juce::String& parameterID);
    void settingsViewChanged (bool shouldShowSettings);
    void layoutHeadings();

    juce::AudioProcessorValueTreeState& state;
    YEV_ThemeManager& themeManager;
    plugin::Parameters& parameters;

    YEV_DualIconButton modMatrixButton { "Mod Matrix Button", "switch_modulation_off_svg", "switch_modulation_on_svg" };
    juce::Label nameLabel;
    juce::ValueTree& instanceSettings;
    juce::ValueTree& userSettings;
    bool mpeMode = false;
    bool settingsView = false;
    std::array<std::unique_ptr<ModSourceAmountComponent>, numStrips> strips;
    YEV_DualIconButton modSettingsButton { "Mod Settings Button", "mod_settings_off_svg", "mod_settings_on_svg" };
    ModMatrixComponent matrix;
    float outlineThickness = 2.0f;
    std::array<juce::Label, numHeadings> headings;
    juce::Colour accentColour { 0xFFE0A84D }, stripBackgroundColour { 0xFF101010 }, textColour { 0xFFA8AFB2 };
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_ModulationPanel)
};
