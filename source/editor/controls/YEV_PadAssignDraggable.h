#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/YEV_TooltipClient.h"

/*  YEV_PadAssignDraggable: the drag handle of one XY-pad axis (slot 13
    oscillator pad X, 14 its Y, 15 filter pad X, 16 its Y). Dragging it
    starts a drag of the editor's drag container whose description is the
    slot number; a pad-assignable control that accepts the slot takes the
    drop and assigns its parameter to the axis. Only this class's drags
    assign (the controls check the source), so other drags of the editor
    cannot create assignments. Message thread only.
*/
class YEV_PadAssignDraggable : public juce::Button,
                               public YEV_ThemeManager::Listener,
                               public YEV_TooltipClient
{
public:
    YEV_PadAssignDraggable (juce::ValueTree& instanceSettings, int slotType);
    ~YEV_PadAssignDraggable() override;

    void themeChanged (int theme) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    /** The icon of a slot's handle; empty for another slot. */
    static juce::String iconNameForSlot (int slotType);

    int getSlotType() const noexcept { return slotType; }
    const juce::String& getDescription() const noexcept { return description; }
    const juce::String& getIconName() const noexcept { return iconName; }

private:
    juce::String iconName;
    juce::String description;
    int slotType;
    juce::ValueTree& instanceSettings;
    std::unique_ptr<juce::Drawable> icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_PadAssignDraggable)
};
