#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/EditorTooltips.h"
#include "editor/LookAndFeel.h"
#include "editor/PluginPanel.h"
#include "parameters/UndoStepBoundaries.h"
#include "utilities/bv_ValueTreeListener.h"

class PluginProcessor;

namespace brenvo
{
class MidiCCManager;
}

/*  PluginEditor: the window the host or the standalone window shows for the
    processor.

    It draws almost nothing itself: the root panel lays everything out in
    fixed design units (2600 wide; 1204 collapsed, 1928 extended) and the
    editor scales it to the window with one transform. The editor owns the
    window-level decisions: size, aspect ratio and resize limits, the
    extended or collapsed height, the look-and-feel that every editor of the
    process shares, and the wiring of MIDI learn into every control.

    Everything that must outlive the editor lives in the processor's user and
    instance settings; the editor keeps only caches of them. Opening it
    changes no sound: it writes no parameter, starts no undo transaction and
    sends the host no gesture (of the settings it writes only "scaleFactor").

    Several editors of several processors may be open at once; they share
    one product look-and-feel, which is the process default while any of
    them is open. Message thread only.
*/
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::DragAndDropContainer
{
public:
    static constexpr int designWidth = 2600;
    static constexpr int designHeightCollapsed = 1204;
    static constexpr int designHeightExtended = 1928;
    static constexpr int resizeCornerSize = 32;
    static constexpr int minimumWidth = 520;
    static constexpr float minimumHeightShare = 0.2f;
    static constexpr float maximumDisplayShare = 0.97f;
    static constexpr double defaultScale = 0.5;

    explicit PluginEditor (PluginProcessor& processor);
    ~PluginEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

    /** Switches between the collapsed and the extended layout. */
    void setExtended (bool extended);

    /** Aspect ratio, limits and window size for the design height of a layout. */
    void updateResizeLimits (bool extended);

    void userSettingChanged (juce::ValueTree& tree, const juce::Identifier& property);
    void instanceSettingChanged (juce::ValueTree& tree, const juce::Identifier& property);

    /** The largest window for a design height: 97 % of the display's user
        area, or the design size at scale 1 when no display is reported. */
    static juce::Point<int> getMaximumSize (const juce::Displays::Display* display, float designHeight);

    /** Hands the MIDI CC manager to every MIDI-mappable control below root,
        which then shows its learned controller and follows learn mode. */
    static void connectMidiLearn (juce::Component& root, brenvo::MidiCCManager& manager);

    /** The stored scale when it is a finite positive number, else 0.5. */
    static float readScale (const juce::var& storedScale);

    /** Device pixels per design unit: the editor's scale, any scale the
        host sets, and the display's. */
    float getPixelsPerDesignUnit() const;

    plugin::panels::PluginPanel& getPanel() noexcept { return panel; }
    juce::ResizableCornerComponent& getResizeCorner() noexcept { return resizeCorner; }
    /** The tooltip window while the pointer is over the editor, else null. */
    EditorTooltipWindow* getTooltipWindow() const noexcept { return tooltips.getWindow(); }
    float getDesignHeight() const noexcept { return designHeight; }
    LookAndFeel& getSharedLookAndFeel() const noexcept { return *sharedLookAndFeel; }

    /** How many editors share the product look-and-feel now. */
    int getNumSharingEditors() const noexcept { return sharedLookAndFeel.getReferenceCount(); }

private:
    /** The extend rule's three moves: the matrix expanded and the editor
        extended; both collapsed; the matrix collapsed and the editor as the
        user chose. */
    void expand();
    void collapse();
    void follow();
    void relayout (bool matrixExpanded, bool extended);

    PluginProcessor& processor;
    plugin::UndoStepBoundaries undoSteps;
    plugin::panels::PluginPanel panel;
    juce::ResizableCornerComponent resizeCorner;
    juce::SharedResourcePointer<LookAndFeel> sharedLookAndFeel;
    brenvo::ValueTreeListener userSettingsListener;
    brenvo::ValueTreeListener instanceSettingsListener;
    bool modMatrixVisible = false;
    bool extendedSetting = false;
    float designHeight = 0.0f;
    EditorTooltips tooltips { panel };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
