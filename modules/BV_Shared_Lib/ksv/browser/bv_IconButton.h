#pragma once

#include "gui/bv_DrawableButton.h"
#include "ksv/browser/bv_GUI_Base.h"

/*  brenvo::ksv::IconButton: a browser button drawn from one black SVG icon,
    white at rest, light grey under the mouse, and while pressed black until
    the browser look is set, then that look's accent. The owner sets the
    click handler. Message thread only. */
namespace brenvo::ksv
{
class IconButton : public GUI_Base,
                   public brenvo::gui::DrawableButton
{
public:
    static constexpr juce::uint32 overColour = 0xFFCCCCCC;

    IconButton (const void* svgData, size_t svgSize, const juce::String& tooltip);

    void lookAndFeelSet() override;

private:
    JUCE_DECLARE_NON_COPYABLE (IconButton)
};
} // namespace brenvo::ksv
