#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  Drops a component's repaints that nobody could see: those of an area
    wholly under an opaque sibling drawn above it (the patch browser over
    the instrument page). JUCE never draws the component beneath such a
    sibling, so painting there only paints the sibling again, over and over
    while a patch load moves a hundred controls under it. When the cover
    hides, moves or shrinks, its parent repaints the area it left, and the
    component is drawn there from what it holds then.

    The filter sits in the component's cached-image slot, where JUCE asks
    before passing a repaint up; it keeps no image and paints the component
    as usual. Its children's own cached images are told before it is asked.
    Message thread only.
*/
namespace brenvo::gui
{
class CoveredRepaintFilter : public juce::CachedComponentImage
{
public:
    /** Both components must outlive the filter; the cover should be a
        sibling of the owner, above it. */
    CoveredRepaintFilter (juce::Component& owner, juce::Component& cover);

    /** True when the cover hides the owner's area (in the owner's
        coordinates) from every pixel of the screen. */
    bool isHidden (juce::Rectangle<int> area) const;

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override { return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { return ! isHidden (area); }
    void releaseResources() override {}

    /** Margin (in the parent's units) kept clear of the cover's edges: a
        scaled editor rounds the cover's edge to device pixels. */
    static constexpr int edgeMargin = 2;

private:
    juce::Component& owner;
    juce::Component& cover;
};
} // namespace brenvo::gui
