// Repaints of what an opaque panel above hides (the open patch browser over
// the instrument page) stop at the filter; everything else goes up as
// before, and the filtered component draws as it did without it.

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/bv_CoveredRepaintFilter.h"

namespace
{
/** Sits in the parent's cached-image slot and notes each repaint that
    reaches the parent. */
struct RepaintsReaching : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate ({}); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return false;
    }
    void releaseResources() override {}

    juce::Array<juce::Rectangle<int>> areas;
};

struct Filled : juce::Component
{
    explicit Filled (juce::Colour c) : colour (c) {}
    void paint (juce::Graphics& g) override { g.fillAll (colour); }
    juce::Colour colour;
};

/** A parent with a page (filtered, holding one control) and a panel
    above it, as the editor has them. */
struct Stack
{
    Stack()
    {
        parent.setBounds (0, 0, 400, 300);
        parent.setVisible (true);
        parent.addAndMakeVisible (page);
        parent.addAndMakeVisible (cover);
        page.setBounds (0, 20, 400, 260);
        page.addAndMakeVisible (control);
        cover.setBounds (50, 50, 300, 200);
        cover.setOpaque (true);
        page.setCachedComponentImage (new brenvo::gui::CoveredRepaintFilter (page, cover));
        parent.setCachedComponentImage (reaching = new RepaintsReaching());
    }

    /** Whether the control's repaint, at these bounds in the page, got
        past the page. */
    bool controlRepaintReachesParent (juce::Rectangle<int> bounds)
    {
        control.setBounds (bounds);
        reaching->areas.clear();
        control.repaint();
        return ! reaching->areas.isEmpty();
    }

    juce::Component parent;
    Filled page { juce::Colours::darkgrey }, cover { juce::Colours::black }, control { juce::Colours::orange };
    RepaintsReaching* reaching = nullptr;
};
} // namespace

TEST (CoveredRepaintFilter, DropsOnlyRepaintsThatTheOpaquePanelAboveHidesWhollyFromTheScreen)
{
    struct Case
    {
        const char* what;
        std::function<void (Stack&)> arrange;
        juce::Rectangle<int> control; // in the page, whose top is at 20 in the parent
        bool reaches;
    };

    const Case cases[] {
        { "well inside the panel", {}, { 100, 60, 40, 40 }, false },
        { "inside but at the panel's edge (rounded to device pixels)", {}, { 50, 30, 40, 40 }, true },
        { "across the panel's edge", {}, { 30, 60, 40, 40 }, true },
        { "beside the panel", {}, { 360, 60, 30, 30 }, true },
        { "panel hidden", [] (Stack& s) { s.cover.setVisible (false); }, { 100, 60, 40, 40 }, true },
        { "panel not opaque", [] (Stack& s) { s.cover.setOpaque (false); }, { 100, 60, 40, 40 }, true },
        { "panel below the page", [] (Stack& s) { s.cover.toBehind (&s.page); }, { 100, 60, 40, 40 }, true },
        { "panel scaled", [] (Stack& s) { s.cover.setTransform (juce::AffineTransform::scale (0.5f)); },
          { 100, 60, 40, 40 }, true },
        { "panel moved away", [] (Stack& s) { s.cover.setTopLeftPosition (200, 150); }, { 100, 60, 40, 40 }, true },
    };

    for (const auto& c : cases)
    {
        Stack stack;

        if (c.arrange)
            c.arrange (stack);

        EXPECT_EQ (stack.controlRepaintReachesParent (c.control), c.reaches) << c.what;
    }
}

TEST (CoveredRepaintFilter, TheFilteredComponentDrawsAsWithoutIt)
{
    Stack filtered, plain;
    plain.page.setCachedComponentImage (nullptr);
    filtered.control.setBounds (20, 10, 30, 30);
    plain.control.setBounds (20, 10, 30, 30);

    juce::Image a (juce::Image::ARGB, 400, 300, true), b (juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics g (a);
        filtered.parent.paintEntireComponent (g, false);
    }
    {
        juce::Graphics g (b);
        plain.parent.paintEntireComponent (g, false);
    }

    // The control (page at 20, control at 10 in it) and the page around it.
    EXPECT_EQ (a.getPixelAt (30, 40), juce::Colours::orange);
    EXPECT_EQ (a.getPixelAt (10, 25), juce::Colours::darkgrey);

    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 400; x += 7)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << ", " << y;
}
