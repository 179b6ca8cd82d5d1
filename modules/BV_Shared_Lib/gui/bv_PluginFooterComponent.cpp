/*
 * Builds the bottom strip of the editor: tuning and tempo knobs, reference tone, undo and redo,
 * and the CC mapping buttons. The constructor sets up what needs only the parameter state;
 * setMidiCCManager adds the CC buttons and must be called before they can appear. Learn mode lives
 * in the manager's tree: the learn button asks the manager to change it, and the tree listener
 * then updates the buttons through showLearnState. Saving runs from saveCCMapping through an
 * asynchronous file chooser to saveChosen. resized also computes the metronome's area, which paint
 * uses.
 */
#include "gui/bv_PluginFooterComponent.h"

#include <BinaryData.h>

#include "gui/bv_AlertManager.h"
#include "gui/bv_StripBackground.h"
#include "midi/bv_MidiCCManager.h"

namespace brenvo::gui
{
const juce::String PluginFooterComponent::clearConfirmationText {
    "Pressing Yes will reset every current CC assignment for every parameter. Are you sure you want to do this? "
    "If you want to remove specific CC assignments, we suggest you press Cancel and then double click on the "
    "control to reset individual assignments."
};

namespace
{
    const juce::Colour icon { PluginFooterComponent::iconColour };

    void makeValueKnob (juce::Slider& knob, const juce::String& tooltip)
    {
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setTooltip (tooltip);
        // Shift-drag is the fine adjustment, as on the editor's knobs.
        knob.setVelocityModeParameters (1.0, 0, 0.0, true, juce::ModifierKeys::shiftModifier);
    }

    /** The metronome as one path, so it takes a single fill colour. */
    juce::Path metronomeOutline()
    {
        const auto drawable = juce::Drawable::createFromImageData (BinaryData::tempo_svg,
                                                                   (size_t) BinaryData::tempo_svgSize);
        // If the image data cannot be parsed the path is empty, so the footer simply shows no
        // metronome.
        return drawable != nullptr ? drawable->getOutlineAsPath() : juce::Path();
    }
} // namespace

PluginFooterComponent::PluginFooterComponent (juce::AudioProcessorValueTreeState& state, bool tempoEditable)
    : parameterState (state),
      referenceToneButton (BinaryData::tuneon_svg, (size_t) BinaryData::tuneon_svgSize, icon,
                           BinaryData::tuneoffwide_svg, (size_t) BinaryData::tuneoffwide_svgSize, icon),
      undoButton (BinaryData::undo_svg, (size_t) BinaryData::undo_svgSize, juce::Colours::white, icon, icon),
      redoButton (BinaryData::redo_svg, (size_t) BinaryData::redo_svgSize, juce::Colours::white, icon, icon)
{
    // Children without a look of their own take it from their parent, so setting it here covers
    // the controls added below.
    setLookAndFeel (&headerLookAndFeel);

    makeValueKnob (tuningSlider, "Tuning");
    makeValueKnob (tempoSlider, "Tempo");

    // In a plug-in the host owns the tempo: the knob only shows it.
    if (! tempoEditable)
    {
        // The mouse is ignored as well as the control being disabled; the disabled state also
        // makes the header look leave out the arrows.
        tempoSlider.setInterceptsMouseClicks (false, false);
        tempoSlider.setEnabled (false);
    }

    metronomeIcon.setPath (metronomeOutline());
    metronomeIcon.setFill (icon);

    referenceToneButton.setTooltip ("Reference Tone");
    referenceToneButton.setInterceptsMouseClicks (true, false);
    referenceToneButton.setClickingTogglesState (true);
    referenceToneButton.updateImages();
    // The toggle has already flipped when onClick runs, so this passes on the new state.
    referenceToneButton.onClick = [this] { setReferenceToneState (referenceToneButton.getToggleState()); };

    addAndMakeVisible (tuningSlider);
    addAndMakeVisible (tempoSlider);
    addAndMakeVisible (referenceToneButton);

    // Without an undo manager the two buttons are never added, though resized still reserves their
    // places. The lambdas keep the raw pointer, so the undo manager must outlive the buttons.
    if (auto* undoManager = parameterState.undoManager)
    {
        undoButton.setTooltip ("Undo");
        undoButton.onClick = [undoManager] { undoManager->undo(); };
        redoButton.setTooltip ("Redo");
        redoButton.onClick = [undoManager] { undoManager->redo(); };
        addAndMakeVisible (undoButton);
        addAndMakeVisible (redoButton);
    }
}

PluginFooterComponent::~PluginFooterComponent()
{
    // The look is a member and must not be destroyed while components still point to it.
    setLookAndFeel (nullptr);

    if (midiCCManager != nullptr)
        midiCCManager->getMidiCCTree().removeListener (this);

    layoutMenu.reset();
    // Its callback captures this, so the chooser goes while the rest of the footer is still whole.
    saveChooser.reset();
}

void PluginFooterComponent::setMidiCCManager (MidiCCManager* manager, AlertManager* alerts)
{
    // Has to come before the member is overwritten, or the footer would stay registered with the
    // previous manager's tree.
    if (midiCCManager != nullptr)
        midiCCManager->getMidiCCTree().removeListener (this);

    midiCCManager = manager;
    alertManager = alerts;
    // The menu is built with these two pointers, so a new manager or alert manager needs a new
    // menu.
    layoutMenu = std::make_unique<CCLayoutPopupMenu> (manager, alerts);
    layoutMenu->rebuildMenu();

    learnButton.onClick = [this] {
        if (midiCCManager != nullptr)
            midiCCManager->setLearning (learnButton.getToggleState());
    };

    clearButton.onClick = [this] {
        if (alertManager == nullptr)
            return;

        // The answer arrives later, so the lambda captures the manager and not the footer. The
        // manager must therefore outlive the alert. A null button or any text but "Yes" leaves the
        // mappings alone, so the comparison has to match the label in the list below.
        alertManager->showAlertWithButtons (
            "Clear MIDI CC Mappings", clearConfirmationText,
            [manager = midiCCManager] (AlertWithButtons*, juce::TextButton* button) {
                if (manager != nullptr && button != nullptr && button->getButtonText() == "Yes")
                    manager->clearMappings();
            },
            { "Yes", "No" });
    };

    if (midiCCManager != nullptr)
        midiCCManager->getMidiCCTree().addListener (this);

    learnButton.setClickingTogglesState (true);
    learnButton.setTooltip ("Assign CC");
    addAndMakeVisible (learnButton);

    clearButton.setTooltip ("Clear CC");
    loadButton.setTooltip ("Load CC");
    saveButton.setTooltip ("Save CC");

    // Added hidden; showLearnState decides when they appear.
    for (auto* button : { &clearButton, &loadButton, &saveButton })
        addChildComponent (button);

    saveButton.onClick = [this] { saveCCMapping(); };
    loadButton.onClick = [this] { showLayoutMenu(); };

    // Learn mode may already be on (another editor of this instance).
    showLearnState (midiCCManager != nullptr && midiCCManager->isLearning());
}

void PluginFooterComponent::setReferenceToneState (bool) {}

void PluginFooterComponent::showLearnState (bool learning)
{
    // A notification would run the learn button's onClick and set learn mode again from inside its
    // own update.
    learnButton.setToggleState (learning, juce::dontSendNotification);

    for (auto* button : { &clearButton, &loadButton, &saveButton })
        button->setVisible (learning);

    if (auto* parent = getParentComponent())
        parent->repaint();
    else
        repaint();
}

void PluginFooterComponent::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A tree listener also hears changes in child trees, so the tree is compared as well as the
    // property.
    if (property == MidiCCManager::learnProp && midiCCManager != nullptr && tree == midiCCManager->getMidiCCTree())
        showLearnState ((bool) tree.getProperty (property));
}

//==============================================================================
void PluginFooterComponent::saveCCMapping()
{
    if (midiCCManager == nullptr)
        return;

    const auto folder = midiCCManager->getCCLayoutFolder();

    if (! folder.isDirectory())
    {
        // The folder is created at the first save. If that fails, the error is reported and no
        // chooser opens.
        if (const auto created = folder.createDirectory(); created.failed())
        {
            if (alertManager != nullptr)
                alertManager->showResult (created, {});
            return;
        }
    }

    launchSaveChooser (folder);
}

void PluginFooterComponent::launchSaveChooser (const juce::File& folder)
{
    // launchAsync returns at once, so the chooser has to live in a member; a local one would be
    // destroyed before the user answers.
    saveChooser = std::make_unique<juce::FileChooser> ("Save CC Mapping", folder,
                                                       "*" + MidiCCManager::layoutExtension, true);

    saveChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [this] (const juce::FileChooser& chooser) { saveChosen (chooser.getResult()); });
}

void PluginFooterComponent::saveChosen (const juce::File& file)
{
    // A cancelled dialog returns an empty file. The manager is checked again because it may have
    // been detached while the dialog was open.
    if (file == juce::File() || midiCCManager == nullptr)
        return;

    const auto result = midiCCManager->saveCCLayout (file);

    if (alertManager != nullptr)
        alertManager->showResult (result, "Mapping file saved.");
}

void PluginFooterComponent::showLayoutMenu()
{
    if (layoutMenu == nullptr)
        return;

    // The button bounds are relative to the footer, while the menu is given the joint area of both
    // buttons in screen coordinates.
    const auto area = localAreaToGlobal (loadButton.getBounds().getUnion (saveButton.getBounds()));
    layoutMenu->show (parameterState.processor.getActiveEditor(), area, &getLookAndFeel());
}

//==============================================================================
void PluginFooterComponent::paint (juce::Graphics& g)
{
    paintStripBackground (g, getWidth(), getHeight(), juce::Colour (backgroundColour),
                          { { 0.0, juce::Colour (gradientTopColour) }, { 0.8, juce::Colour (gradientBottomColour) } });

    // The icon is painted, not a child, so it has to follow the tempo knob by hand: hiding the
    // knob or moving it to another parent removes the icon too.
    if (tempoSlider.getParentComponent() == this && tempoSlider.isVisible())
        metronomeIcon.drawWithin (g, metronomeArea, juce::RectanglePlacement::centred, 1.0f);
}

// Places everything in multiples of the height h, in two passes: from the left edge, then from the
// right. With w = 1600 and h = 40 the tone button starts at x 20, the tuning knob at 60, the
// metronome at 160 and the tempo knob at 200, ending at 280.
void PluginFooterComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const auto atLeastZero = [] (int size) { return juce::jmax (0, size); };

    // Left part, from the left edge; each width is what is left at most.
    int x = 0;
    int left = w;
    // Hands out the next slot and moves x on. When the space runs out a slot gets the rest and
    // later ones get width 0, so nothing overlaps or turns negative.
    const auto take = [&] (int width) {
        const auto taken = juce::jlimit (0, juce::jmax (0, left), width);
        const auto start = x;
        x += taken;
        left -= taken;
        return std::pair { start, taken };
    };

    // An empty margin; only the advance of x matters, so the result is dropped.
    take (juce::roundToInt (0.5 * h));

    auto [toneX, toneW] = take (h);
    referenceToneButton.setBounds (toneX, 5, toneW, atLeastZero (h - 10));

    auto [tuningX, tuningW] = take (2 * h);
    tuningSlider.setBounds (tuningX, 2, tuningW, atLeastZero (h - 4));

    take (h / 2);

    auto [metronomeX, metronomeW] = take (h);
    metronomeArea = juce::Rectangle<int> (metronomeX, 8, metronomeW, atLeastZero (h - 16)).toFloat();

    auto [tempoX, tempoW] = take (2 * h);
    tempoSlider.setBounds (tempoX, 2, tempoW, atLeastZero (h - 4));

    // Right part: the rightmost 30 % of the width at most, filled from the right.
    int part = juce::jlimit (0, juce::jmax (0, left), juce::roundToInt (0.3 * w));
    // The right part never reaches into the left one, because its budget is also limited by what
    // the left pass left over. For w = 1600 that budget is 480.
    int right = w;
    const auto takeFromRight = [&] (int width) {
        const auto taken = juce::jlimit (0, part, width);
        right -= taken;
        part -= taken;
        return std::pair { right, taken };
    };

    // Keeps one height free at the right edge. With w = 1600 and h = 40, redo then starts at 1520
    // and undo at 1480.
    takeFromRight (h);

    auto [redoX, redoW] = takeFromRight (h);
    redoButton.setBounds (redoX, 9, redoW, atLeastZero (h - 12));

    auto [undoX, undoW] = takeFromRight (h);
    undoButton.setBounds (undoX, 6, undoW, atLeastZero (h - 12));

    // The list runs from right to left: learn starts at 1400, clear at 1320, load at 1240 and save
    // at 1160. All slots together need 11 * h, so in a narrower footer the last buttons in this
    // list lose their width first.
    for (auto* button : { &learnButton, &clearButton, &loadButton, &saveButton })
    {
        auto [buttonX, buttonW] = takeFromRight (2 * h);
        button->setBounds (buttonX, 0, buttonW, h);
    }
}
} // namespace brenvo::gui
