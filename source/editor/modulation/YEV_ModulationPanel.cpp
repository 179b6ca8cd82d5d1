/*
 * Builds the strips, headings and matrix once and afterwards rearranges them as settings change.
 * Control runs through two settings trees: the buttons write to the instance settings, and
 * valueTreePropertyChanged turns each message it knows into a new selection, MPE mode, view or
 * button state. A selection goes to the matrix, which reports the row back through rowSelected,
 * and that attaches the strips. The flags mpeMode and settingsView are the shared layout state:
 * they have to be set before resized, which derives the strip and heading positions from them.
 */
#include "editor/modulation/YEV_ModulationPanel.h"

#include <algorithm>

#include "editor/EditorFonts.h"
#include "editor/ThemeAssets.h"
#include "editor/ThemeColours.h"
#include "editor/modulation/YEV_KeytrackCentreSlider.h"
#include "modulation/Modulators.h"
#include "parameters/Parameters.h"
#include "processor/PluginProcessor.h"
#include "processor/StateIDs.h"

namespace
{
// A row's index in the table below is its slot number, so moving a row gives its texts to another
// source. The names of the velocity and pressure slots are replaced again whenever setMpeMode
// runs.
struct StripText
{
    const char* name;
    const char* subLabel;
};

// Slot order.
constexpr std::array<StripText, YEV_ModulationPanel::numStrips> stripTexts { {
    { "MW", "CURVE" },
    { "KEY", "SPREAD" },
    { "VELO", "CURVE" },
    { "LIFT", "CURVE" },
    { "AFT", "CURVE" },
    { "TIMBRE", "CURVE" },
    { "ENV A", "CURVE" },
    { "ENV B", "CURVE" },
    { "ENV C", "CURVE" },
    { "LFO A", "CURVE" },
    { "LFO B", "CURVE" },
    { "LFO C", "CURVE" },
    { "NOISE", "CURVE" },
    { "OSC PAD X", "CURVE" },
    { "OSC PAD Y", "CURVE" },
    { "FILTER PAD X", "CURVE" },
    { "FILTER PAD Y", "CURVE" },
} };

/** Strips left to right in the narrow layouts; the settings view keeps the
    note and controller sources (slots 0-5) in this order. */
constexpr std::array<int, 13> narrowOrder { 6, 7, 8, 9, 10, 11, 12, 0, 2, 5, 4, 3, 1 };

// stripPlaces keeps only slots below this number in the settings view. It equals transformSlots,
// so a strip shown there has had its curve editor created.
constexpr int numSettingsSlots = 6; // 0-5: the sources with a curve editor
constexpr int transformSlots = 6;
// The headings end at 272 + 22 = 294, which is the top of matrixArea.
constexpr int headingY = 272, headingHeight = 22, headingWidth = 80;

bool isMpeOnly (int slot) noexcept { return ModMatrixRow::isMpeOnlySlot (slot); }

PluginProcessor& processorOf (juce::AudioProcessorValueTreeState& state)
{
    // The cast is unchecked, so the state handed to the panel must belong to a PluginProcessor.
    return static_cast<PluginProcessor&> (state.processor);
}
} // namespace

const juce::String YEV_ModulationPanel::backgroundName { "Backgrounds/ModMatrixBG_1320x976.png" };

YEV_ModulationPanel::YEV_ModulationPanel (juce::AudioProcessorValueTreeState& s, YEV_ThemeManager& theme,
                                          plugin::Parameters& params, juce::Component* pageComponent,
                                          plugin::Modulators& modulators)
    : YEV_GUIBase (s, pageComponent),
      state (s),
      themeManager (theme),
      parameters (params),
      instanceSettings (processorOf (s).getInstanceSettings().getTree()),
      userSettings (processorOf (s).getUserSettings().getTree()),
      matrix (&params.getUndoManager(), params, instanceSettings, userSettings, processorOf (s), theme)
{
    setName ("YEV_ModulationPanel");

    auto* undoManager = &parameters.getUndoManager();

    for (int slot = 0; slot < numStrips; ++slot)
    {
        const auto& text = stripTexts[(size_t) slot];

        // getPressureStrip casts this slot's strip to PressureModAmountComponent without a check,
        // so the slot must get that type here.
        if (slot == Modulation::PressureSlot)
            strips[(size_t) slot] = std::make_unique<PressureModAmountComponent> (
                undoManager, modulators, (Modulation::Slot_ID) slot, text.name, text.subLabel);
        else
            strips[(size_t) slot] = std::make_unique<ModSourceAmountComponent> (
                undoManager, modulators, (Modulation::Slot_ID) slot, text.name, text.subLabel);
    }

    // The strips must exist by now; this loop and the key tracking control below dereference them.
    for (int slot = 0; slot < transformSlots; ++slot)
        strips[(size_t) slot]->createTransformEditor (modulators.getTransform (slot));

    strips[Modulation::KeytrackSlot]->setExtraControl (
        std::make_unique<YEV_KeytrackCentreSlider> (modulators.getKeytrackTree()));

    // Their names are component names; the tips say what they show.
    modMatrixButton.setTooltipText ("Modulation Matrix");
    modSettingsButton.setTooltipText ("Modulation Source Settings");
    modMatrixButton.setClickingTogglesState (true);
    modMatrixButton.onClick = [this]
    {
        // Always one change message, also when the value stays: the editor
        // then lays itself out again.
        const auto visible = modMatrixButton.getToggleState();

        // setProperty sends no message when the value stays the same. Example: leaving the
        // extended editor switches the button off without writing the setting here; if that is
        // still true, the next click finds true equal to true and only the explicit message gets
        // through.
        if ((bool) instanceSettings.getProperty (StateIDs::isModMatrixVisible, false) != visible)
            instanceSettings.setProperty (StateIDs::isModMatrixVisible, visible, nullptr);
        else
            instanceSettings.sendPropertyChangeMessage (StateIDs::isModMatrixVisible);
    };
    addAndMakeVisible (modMatrixButton);

    nameLabel.setText ("PARAM NAME", juce::dontSendNotification);
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    nameLabel.setFont (makeHikasamiFont());
    addAndMakeVisible (nameLabel);

    for (auto& strip : strips)
        addAndMakeVisible (*strip);

    modSettingsButton.setClickingTogglesState (true);
    modSettingsButton.onClick = [this]
    {
        // Only the setting is written here. The layout follows when the tree's message reaches
        // settingsViewChanged.
        instanceSettings.setProperty (StateIDs::isModSettingVisible, modSettingsButton.getToggleState(), nullptr);
    };
    addAndMakeVisible (modSettingsButton);

    addAndMakeVisible (matrix);

    static const char* const headingTexts[numHeadings] { "DESTINATION", "MW",    "KEY",   "VELO",  "LIFT",
                                                         "AFT",         "TIMBRE", "ENV A", "ENV B", "ENV C",
                                                         "LFO A",       "LFO B", "LFO C", "NOISE" };

    for (int i = 0; i < numHeadings; ++i)
    {
        auto& heading = headings[(size_t) i];
        heading.setText (headingTexts[i], juce::dontSendNotification);
        heading.setJustificationType (juce::Justification::centred);
        heading.setFont (makeHikasamiFont());
        // The headings are labels only; clicks go through to whatever lies beneath them.
        heading.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (heading);
    }

    // Both trees are references to objects the panel does not own, so the destructor has to take
    // these registrations back.
    instanceSettings.addListener (this);
    userSettings.addListener (this);

    // The buttons show what the settings say from the start; everything else
    // follows when the editor re-sends its settings.
    modMatrixButton.setToggleState ((bool) instanceSettings.getProperty (StateIDs::isModMatrixVisible, false),
                                    juce::dontSendNotification);
    modSettingsButton.setToggleState ((bool) instanceSettings.getProperty (StateIDs::isModSettingVisible, false),
                                      juce::dontSendNotification);

    // Runs resized, which touches the strips, headings, buttons and matrix, so it has to come
    // after all of them are set up.
    setMpeMode ((bool) userSettings.getProperty (StateIDs::mpe, false));

    // Only now: the matrix has selected its first row, and the strips stay
    // unattached until the next selection.
    matrix.addListener (this);
}

YEV_ModulationPanel::~YEV_ModulationPanel()
{
    matrix.removeListener (this);
    instanceSettings.removeListener (this);
    userSettings.removeListener (this);
}

PressureModAmountComponent& YEV_ModulationPanel::getPressureStrip() noexcept
{
    return static_cast<PressureModAmountComponent&> (*strips[(size_t) Modulation::PressureSlot]);
}

int YEV_ModulationPanel::stripWidth (bool settings) noexcept
{
    return settings ? ModSourceAmountComponent::wideWidth : ModSourceAmountComponent::narrowWidth;
}

std::vector<YEV_ModulationPanel::StripPlace> YEV_ModulationPanel::stripPlaces (bool mpe, bool settings)
{
    std::vector<int> order;

    // The filter keeps the order of narrowOrder. Without MPE, and with slots 3 and 5 as the
    // MPE-only ones, the settings view is left with 0, 2, 4, 1: MW, VELO, AFT, KEY.
    for (const auto slot : narrowOrder)
        if ((mpe || ! isMpeOnly (slot)) && (! settings || slot < numSettingsSlots))
            order.push_back (slot);

    std::vector<StripPlace> places;
    const auto count = (int) order.size();

    for (int i = 0; i < count; ++i)
    {
        int x = 0;

        // Narrow strips start at 36, 130, 224 and so on with MPE, and at 46, 156, 266 without it.
        // The smaller step makes room for the additional strips.
        if (! settings)
            x = mpe ? 36 + 94 * i : 46 + 110 * i;
        else if (! mpe)
            x = 46 + 216 * i;
        else // from the right end, each strip after a gap of 16
            x = pageWidth - 64 - (count - i) * (ModSourceAmountComponent::wideWidth + 16);

        places.push_back ({ order[(size_t) i], x });
    }

    return places;
}

void YEV_ModulationPanel::showParameter (ParameterBase* parameter)
{
    // The strips without bounds are attached as well, since their amounts have to follow the
    // selection too.
    for (auto& strip : strips)
        strip->attachParameter (parameter);

    // With a null parameter the label keeps the last name.
    if (parameter != nullptr)
        nameLabel.setText (parameter->getParameterName (45).toUpperCase(), juce::dontSendNotification);
}

// Stores the mode first, because resized and paint read mpeMode to choose strips, column steps and
// dividers.
void YEV_ModulationPanel::setMpeMode (bool mpe)
{
    mpeMode = mpe;

    strips[Modulation::VelocitySlot]->getNameLabel().setText (mpe ? "STRIKE" : "VELO", juce::dontSendNotification);
    // Index 0 of the headings is "DESTINATION", so a slot's heading sits at slot + 1.
    headings[Modulation::VelocitySlot + 1].setText (mpe ? "STRIKE" : "VELO", juce::dontSendNotification);
    strips[Modulation::PressureSlot]->getNameLabel().setText (mpe ? "PRESS" : "AFT", juce::dontSendNotification);
    headings[Modulation::PressureSlot + 1].setText (mpe ? "PRESS" : "AFT", juce::dontSendNotification);

    // Only the headings are switched here; the matching strips are shown or hidden by resized,
    // through stripPlaces.
    for (const auto slot : { Modulation::ReleaseVelocitySlot, Modulation::TimbreSlot })
        headings[(size_t) slot + 1].setVisible (mpe);

    auto& pressure = getPressureStrip();
    pressure.setTimeKnobsVisible (mpe);
    pressure.getSubLabel().setVisible (! mpe);

    resized();
    repaint();
}

void YEV_ModulationPanel::settingsViewChanged (bool shouldShowSettings)
{
    settingsView = shouldShowSettings;
    // Set without notification, so that following the setting does not run onClick and write the
    // setting again.
    modSettingsButton.setToggleState (settingsView, juce::dontSendNotification);
    resized();
}

void YEV_ModulationPanel::selectionChanged (const juce::String& parameterID)
{
    // Host states and older sessions may name a parameter that is not there.
    if (parameters.getParameter (parameterID) == nullptr)
        return;

    // The clean-up comes before selectRow, so it cannot remove a row that has just been selected.
    // The strips are not attached here but in rowSelected, once the matrix reports its row.
    matrix.removeUnmodulatedRows();
    matrix.selectRow (parameterID);
    repaint();
}

void YEV_ModulationPanel::rowSelected (ModMatrixRow* row)
{
    // A null row, or one without a parameter, leaves the strips and the name on the previous
    // parameter.
    if (row != nullptr && row->getParameter() != nullptr)
        showParameter (row->getParameter());

    repaint();
}

void YEV_ModulationPanel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Comparing ValueTrees asks whether both refer to the same underlying node, so messages from
    // child nodes of the settings are ignored.
    if (tree == instanceSettings)
    {
        if (property == StateIDs::selectedParamId)
            selectionChanged (tree.getProperty (property).toString());
        else if (property == StateIDs::isModMatrixVisible)
            modMatrixButton.setToggleState ((bool) tree.getProperty (property, false), juce::dontSendNotification);
        else if (property == StateIDs::isModSettingVisible)
            settingsViewChanged ((bool) tree.getProperty (property, false));
    }
    else if (tree == userSettings)
    {
        if (property == StateIDs::mpe)
            setMpeMode ((bool) tree.getProperty (property, false));
        else if (property == StateIDs::isExtended && ! (bool) tree.getProperty (property, true)
                 && modMatrixButton.getToggleState())
            modMatrixButton.setToggleState (false, juce::dontSendNotification);
    }
}

// The theme number indexes the colour tables directly, so it must be a valid theme.
void YEV_ModulationPanel::themeChanged (int theme)
{
    background = getThemedImage (theme, backgroundName);
    accentColour = ThemeColours::orangeAccent[theme];
    stripBackgroundColour = ThemeColours::modStripBackground[theme];
    textColour = ThemeColours::text[theme];

    nameLabel.setColour (juce::Label::textColourId, textColour);

    for (auto& heading : headings)
        heading.setColour (juce::Label::textColourId, textColour);

    outlineThickness = theme == 1 ? 4.0f : 2.0f;
    repaint();
}

void YEV_ModulationPanel::resized()
{
    const auto places = stripPlaces (mpeMode, settingsView);
    const auto width = stripWidth (settingsView);

    // Strips from numSliders on are skipped and get neither bounds nor a change of visibility. Of
    // the others, those without a place in the current layout are hidden.
    for (int slot = 0; slot < ModMatrixRow::numSliders; ++slot)
    {
        auto& strip = *strips[(size_t) slot];
        const auto place = std::find_if (places.begin(), places.end(), [slot] (auto p) { return p.slot == slot; });
        strip.setVisible (place != places.end());

        if (place != places.end())
            strip.setBounds (place->x, stripY, width, stripHeight);
    }

    // This area and matrixArea are in the panel's own coordinates, while the name label and matrix
    // button are given in the instrument page's and need fromPage.
    modSettingsButton.setBounds (settingsButtonArea);
    nameLabel.setBounds (fromPage (nameLabelDesignArea));
    modMatrixButton.setBounds (fromPage (matrixButtonDesignArea));
    matrix.setBounds (matrixArea);
    layoutHeadings();
}

void YEV_ModulationPanel::layoutHeadings()
{
    headings[0].setBounds (32, headingY, 152, headingHeight);
    const auto step = ModMatrixRow::columnWidth + ModMatrixRow::columnGap (mpeMode);

    for (int slot = 0; slot < ModMatrixRow::numSliders; ++slot)
    {
        const auto column = ModMatrixRow::columnIndexOf (slot, mpeMode);
        auto& heading = headings[(size_t) slot + 1];

        // A slot without a column in this mode keeps its old bounds; setMpeMode has hidden its
        // heading.
        if (column < 0)
            continue;

        // The key tracking column ends short of the outline.
        const auto w = slot == Modulation::KeytrackSlot ? 78 : headingWidth;
        heading.setBounds (matrixArea.getX() + ModMatrixRow::sliderAreaX + column * step, headingY, w, headingHeight);
    }
}

void YEV_ModulationPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    // The image is scaled to cover the panel and held at its top edge. An image of 1320 x 976 on a
    // closed panel of 1320 x 256 keeps scale 1 and shows its upper 256 units.
    if (background.isValid())
        g.drawImage (background, bounds,
                     juce::RectanglePlacement::xMid | juce::RectanglePlacement::yTop
                         | juce::RectanglePlacement::fillDestination);

    // Half of the stroke falls outside its path, so the path moves in by that half: 2 for a
    // thickness of 4, 1 for 2. The outline then stays within the bounds.
    const auto inset = (float) (int) (outlineThickness / 2.0f);
    g.setColour (accentColour);
    g.drawRoundedRectangle (bounds.reduced (inset), 11.0f, outlineThickness);

    // This line and the dividers lie below y = 256, so the closed panel clips them away.
    g.setColour (textColour);
    g.fillRect (juce::Rectangle<float> (32.0f, 293.0f, 1256.0f, 2.0f));

    const auto gap = (float) ModMatrixRow::columnGap (mpeMode);
    // One divider fewer than there are source columns: 13 with MPE, 11 without the two MPE-only
    // ones.
    const auto dividers = mpeMode ? 12 : 10;
    g.fillRect (juce::Rectangle<float> (187.0f, 276.0f, 2.0f, 16.0f));

    // Each divider starts in the middle of the gap before column i. With a gap of 16, the first is
    // at 16 + 80 + 187 - 8 = 275, halfway between 267 and 283.
    for (int i = 1; i <= dividers; ++i)
        g.fillRect (juce::Rectangle<float> ((float) i * gap + (float) i * 80.0f + 187.0f - gap / 2.0f, 276.0f, 2.0f,
                                            16.0f));
}
