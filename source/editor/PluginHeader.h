#pragma once

#include "editor/PatchBrowser.h"
#include "editor/PatchWindow.h"
#include "editor/controls/YEV_NonMappableDualIconButton.h"
#include "gui/bv_PluginHeaderComponent.h"

/*  The editor's header as YEV uses it: the framework header over the patch
    display and the patch browser, with the "Extend Button" that switches the
    editor between its tall and its short layout.

    The button writes the user setting "isExtended" through the parameters'
    undo manager, in a transaction of its own, so the footer's undo and redo
    step through it like an edit; its toggle state and its tooltip
    ("Collapse" while extended, "Extend" while not) follow only the tree's
    notification. Message thread only.
*/
namespace plugin::components
{
class PluginHeader : public brenvo::gui::PluginHeaderComponent<PatchWindow, PatchBrowser>
{
public:
    explicit PluginHeader (juce::AudioProcessorValueTreeState& state);
    ~PluginHeader() override;

    void resized() override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    YEV_NonMappableDualIconButton& getExtendButton() noexcept { return extendButton; }

private:
    void toggleExtended();

    YEV_NonMappableDualIconButton extendButton { "Extend Button", "fxButtonOff_56x24_svg", "fxButtonOn_56x24_svg" };

    JUCE_DECLARE_NON_COPYABLE (PluginHeader)
};
} // namespace plugin::components
