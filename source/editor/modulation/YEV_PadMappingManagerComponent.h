#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_IconButton.h"
#include "editor/controls/YEV_PadAssignDraggable.h"
#include "editor/modulation/YEV_PadMappingMatrix.h"

namespace plugin
{
class Parameters;
}

/*  YEV_PadMappingManagerComponent: the small panel that lists the
    assignments of one XY pad, axis by axis, and edits them.

    The oscillator section owns the oscillator pad's manager (slots 13 and
    14, "OscMappings") and the filter section the filter pad's (15 and 16,
    "FilterMappings"); each adds it hidden and its manager button shows it.
    Two tabs choose the axis on show: its matrix in the scrolling view, its
    "REMOVE ALL" button and its drag handle, which assigns like the pad's
    own handles. The close button hides the manager.

    Everything shown follows the pad's tree (see YEV_PadMappingMatrix);
    what the manager changes goes through the parameter set's undo manager:
    a "REMOVE ALL" is one undo step, however many children it takes. The
    processor's pad trees and instance settings are reached through the
    value tree state's processor. Message thread only.
*/
class YEV_PadMappingManagerComponent : public juce::Component,
                                       public YEV_ThemeManager::Listener
{
public:
    YEV_PadMappingManagerComponent (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                                    bool filterPad);
    ~YEV_PadMappingManagerComponent() override;

    void showXTab();
    void showYTab();

    /** Removes every assignment of the axis from the pad's tree, as one undo step. */
    void removeAllX();
    void removeAllY();

    void close();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged (int theme) override;

    int getXSlot() const noexcept { return filterPad ? 15 : 13; }
    int getYSlot() const noexcept { return filterPad ? 16 : 14; }

    YEV_PadMappingMatrix& getXMatrix() noexcept { return xMatrix; }
    YEV_PadMappingMatrix& getYMatrix() noexcept { return yMatrix; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    YEV_DualIconButton& getXTab() noexcept { return xTab; }
    YEV_DualIconButton& getYTab() noexcept { return yTab; }
    YEV_IconButton& getRemoveAllXButton() noexcept { return removeAllXButton; }
    YEV_IconButton& getRemoveAllYButton() noexcept { return removeAllYButton; }
    YEV_IconButton& getCloseButton() noexcept { return closeButton; }
    YEV_PadAssignDraggable& getXHandle() noexcept { return xHandle; }
    YEV_PadAssignDraggable& getYHandle() noexcept { return yHandle; }

    /** The close button's drawing: the program's close icon of the pads
        (close_XYPad_24x24_svg, a cross in a rounded square, drawn in black
        as every icon without a theme) in the manager's grey. */
    static juce::String closeIconSvg();

private:
    void removeAllOfSlot (int slot);
    void showTab (bool x);

    const bool filterPad;
    plugin::Parameters& parameters;
    juce::UndoManager* undoManager;
    juce::Colour xColour, yColour;
    juce::Viewport viewport;
    juce::ValueTree mappingTree;
    YEV_PadMappingMatrix xMatrix, yMatrix;
    YEV_DualIconButton xTab, yTab;
    YEV_IconButton removeAllXButton, removeAllYButton;
    YEV_IconButton closeButton;
    YEV_PadAssignDraggable xHandle, yHandle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_PadMappingManagerComponent)
};
