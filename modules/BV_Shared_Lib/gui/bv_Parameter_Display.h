#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ksv/bv_PatchManager.h"

/*  brenvo::gui::Parameter_Display: a text display that follows the patch
    manager. It shows the current patch's name, "Init" while the patch has
    none, and confirms a quick save with "Patch Quick Saved" (a save-as that
    replaced a file with "Patch Replaced") for four seconds before it
    returns to the name; a patch change meanwhile shows the new name at once.

    Text only enters through showText. The label belongs to the message
    thread: a new patch's metadata that reaches the current-patch tree on
    another thread (a host-state restore) is handed over and shown there.
*/
namespace brenvo::gui
{
class Parameter_Display : public juce::Component,
                          public brenvo::ksv::PatchManager::Listener,
                          public juce::ValueTree::Listener,
                          public juce::Timer,
                          private juce::AsyncUpdater
{
public:
    /** The patch manager may be null: the display then shows "Init". */
    Parameter_Display (juce::AudioProcessorValueTreeState& parameterState, brenvo::ksv::PatchManager* manager);
    ~Parameter_Display() override;

    /** Listens to the patch manager and its current-patch tree (once). */
    virtual void attachToPatchManager();
    virtual void detachFromPatchManager();

    /** The current patch's name, "Init" when it has none. */
    virtual void showPatchName();

    /** The one way text gets into the display. */
    void showText (const juce::String& text);

    /** What the display shows. */
    juce::String getText() const { return mainLabel.getText(); }

    void resized() override;

    void patchChanged (brenvo::ksv::PatchManager* manager) override;
    void patchSaved (brenvo::ksv::PatchManager* manager) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void timerCallback() override;

    static constexpr const char* quickSavedText = "Patch Quick Saved";
    /** A save-as put the patch in place of an existing file, whose previous
        version went to the trash. */
    static constexpr const char* replacedText = "Patch Replaced";

protected:
    brenvo::ksv::PatchManager* patchManager;
    juce::Label mainLabel;
    juce::String lastText;
    juce::Font labelFont;
    int displayTimeMs = 4000;

private:
    void handleAsyncUpdate() override;

    /** Follows the manager's current-patch tree, which the manager creates
        with the first patch. */
    void followCurrentPatch();

    juce::ValueTree currentPatch; // our own handle: tree listeners belong to one handle
    bool attached = false;

    juce::CriticalSection pendingLock;
    juce::String pendingName;

    JUCE_DECLARE_NON_COPYABLE (Parameter_Display)
};
} // namespace brenvo::gui
