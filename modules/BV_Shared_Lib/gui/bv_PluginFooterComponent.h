#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/bv_CCLayoutPopupMenu.h"
#include "gui/bv_DrawableButton.h"
#include "gui/bv_HeaderComponent_LookAndFeel.h"

/*  The strip along the bottom of the editor: from the left a reference-tone
    switch, the tuning knob, a metronome and the tempo knob; at the right end
    the MIDI CC controls ("CC" for learn mode and, while learning, "Clear",
    "Load" and "Save") followed by undo and redo.

    This framework part builds the controls, lays them out and paints the
    strip; the product footer gives the knobs their ranges and connects them
    to the engine. Learn mode is read from the MIDI CC manager's tree, so the
    buttons follow it whoever switches it (the CC button, a controller
    assignment, undo).

    Saving a CC layout runs in two steps like every file dialog here: the
    Save button makes sure the layout folder exists and opens the dialog,
    saveChosen handles the file it returns. Message thread only.
*/
namespace brenvo
{
class MidiCCManager;
}

namespace brenvo::gui
{
class AlertManager;

class PluginFooterComponent : public juce::Component,
                              public juce::ValueTree::Listener
{
public:
    static const juce::String clearConfirmationText;

    static constexpr juce::uint32 backgroundColour = 0xFF333335;
    static constexpr juce::uint32 gradientTopColour = 0xFF454546;
    static constexpr juce::uint32 gradientBottomColour = 0xFF333334;
    static constexpr juce::uint32 iconColour = 0xFFE8E2D8;

    /** The tempo knob can be moved only where the program owns the tempo,
        which is in the standalone application. */
    explicit PluginFooterComponent (juce::AudioProcessorValueTreeState& state,
                                    bool tempoEditable = juce::JUCEApplicationBase::isStandaloneApp());
    ~PluginFooterComponent() override;

    /** Connects the CC controls to the manager; alerts are shown by the
        alert manager. */
    void setMidiCCManager (MidiCCManager* manager, AlertManager* alerts);

    virtual void setReferenceToneState (bool isOn);

    void paint (juce::Graphics&) override;
    void resized() override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** The "Save" button: makes sure the layout folder exists (an alert says
        why when it cannot be made), then opens the save dialog there. */
    void saveCCMapping();

    /** Saves the current mappings into the file the save dialog returned and
        reports the result; an empty file (a cancelled dialog) does nothing. */
    void saveChosen (const juce::File& file);

    /** The "Load" button: opens the layout menu upwards from Load and Save. */
    void showLayoutMenu();

    juce::Slider& getTuningSlider() noexcept { return tuningSlider; }
    juce::Slider& getTempoSlider() noexcept { return tempoSlider; }
    juce::Rectangle<float> getMetronomeArea() const noexcept { return metronomeArea; }
    const juce::DrawablePath& getMetronomeIcon() const noexcept { return metronomeIcon; }
    DrawableButton& getReferenceToneButton() noexcept { return referenceToneButton; }
    DrawableButton& getUndoButton() noexcept { return undoButton; }
    DrawableButton& getRedoButton() noexcept { return redoButton; }
    juce::TextButton& getLearnButton() noexcept { return learnButton; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }
    juce::TextButton& getLoadButton() noexcept { return loadButton; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    CCLayoutPopupMenu* getLayoutMenu() noexcept { return layoutMenu.get(); }
    bool isSaveChooserOpen() const noexcept { return saveChooser != nullptr; }

protected:
    juce::AudioProcessorValueTreeState& parameterState;
    HeaderComponent_LookAndFeel headerLookAndFeel;

    juce::Slider tuningSlider;
    juce::Slider tempoSlider;
    juce::DrawablePath metronomeIcon;
    juce::Rectangle<float> metronomeArea;
    DrawableButton referenceToneButton;
    DrawableButton undoButton;
    DrawableButton redoButton;

    juce::TextButton learnButton { "CC" };
    juce::TextButton clearButton { "Clear" };
    juce::TextButton loadButton { "Load" };
    juce::TextButton saveButton { "Save" };

    MidiCCManager* midiCCManager = nullptr;
    AlertManager* alertManager = nullptr;
    std::unique_ptr<juce::FileChooser> saveChooser;
    std::unique_ptr<CCLayoutPopupMenu> layoutMenu;

private:
    void launchSaveChooser (const juce::File& folder);
    void showLearnState (bool learning);

    JUCE_DECLARE_NON_COPYABLE (PluginFooterComponent)
};
} // namespace brenvo::gui
