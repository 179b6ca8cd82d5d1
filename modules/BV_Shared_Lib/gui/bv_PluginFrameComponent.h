#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/bv_DeviceScaledImage.h"

/*  The shell over the whole editor page: the header strip along the top,
    the footer strip along the bottom, and a soft shadow under the header.

    The frame lies over the page at the page's full size, yet takes only the
    clicks on its two strips: everything between them falls through to the
    page underneath (hitTest). Header and footer are built from the
    parameter state and owned by value.

    The shadow is rendered into an image of the frame's size on each resize
    while the frame is visible, and drawn 1:1, from a copy at the device's
    scale and only over the rows it darkens (every other pixel of it is
    clear): the displays that repaint below the header do not pay for it.
    Message thread only.
*/
namespace brenvo::gui
{
template <typename Header, typename Footer>
class PluginFrameComponent : public juce::Component
{
public:
    explicit PluginFrameComponent (juce::AudioProcessorValueTreeState& state) : header (state), footer (state)
    {
        addAndMakeVisible (header);
        addAndMakeVisible (footer);
    }

    /** Open popup menus may belong to the header or the footer: they go
        first. */
    ~PluginFrameComponent() override { juce::PopupMenu::dismissAllActiveMenus(); }

    virtual int getHeaderHeight() { return 73; }
    virtual int getFooterHeight() { return 40; }

    bool hitTest (int x, int y) override
    {
        return header.getBounds().contains (x, y) || footer.getBounds().contains (x, y);
    }

    void paint (juce::Graphics& g) override
    {
        if (! shadowImage.isValid())
            return;

        shadow.setImage (shadowImage);
        const juce::Graphics::ScopedSaveState state (g);

        if (g.reduceClipRegion (0, 0, getWidth(), shadowBottom))
            shadow.draw (g, getLocalBounds().toFloat());
    }

    void resized() override
    {
        const int w = getWidth();
        const int h = getHeight();

        header.setBounds (0, 0, w, juce::jmin (h, getHeaderHeight()));

        const int footerHeight = juce::jmin (h, getFooterHeight());
        footer.setBounds (0, h - footerHeight, w, footerHeight);

        if (! isVisible() || w <= 0 || h <= 0)
            return;

        shadowImage = juce::Image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (shadowImage);
        juce::DropShadow (shadowColour, shadowRadius, { 0, shadowOffset })
            .drawForRectangle (g, { -10, 0, header.getWidth() + 20, header.getHeight() });
        shadowBottom = header.getBottom() + shadowOffset + shadowRadius;
    }

    Header& getHeader() noexcept { return header; }
    Footer& getFooter() noexcept { return footer; }
    const juce::Image& getShadowImage() const noexcept { return shadowImage; }

protected:
    Header header;
    Footer footer;
    int shadowRadius = 35;
    juce::Colour shadowColour { 0xFF000000 };
    juce::Image shadowImage;

private:
    static constexpr int shadowOffset = 5;
    DeviceScaledImage shadow;
    int shadowBottom = 0; // the shadow image is clear below this row

    JUCE_DECLARE_NON_COPYABLE (PluginFrameComponent)
};
} // namespace brenvo::gui
