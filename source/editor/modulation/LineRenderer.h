#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/YEV_ThemeManager.h"

/*  LineRenderer: draws a drawn line's rendered table (2048 values, 0 at the
    bottom and 1 at the top) as a stroked outline over a filled area, or as
    the outline alone in the highlight colour.

    The line editor places one under its breakpoints and positions its power
    handles on the outline path; the LFO panel switches it to bipolar, where
    the fill runs to the centre line instead of the bottom.

    The renderer keeps its own copy of the table. A line generator swaps in a
    new table on every render and frees the old one, so a pointer into its
    table would dangle by the next resize or polarity change; the owner copies
    the values in under the generator's lock (setTable), and every later path
    rebuild reads the copy. Message thread only; buffered to an image, and the
    paths are rebuilt only when the table, the size, the polarity or the
    outline mode changes.
*/
class LineRenderer : public juce::Component,
                     public juce::ChangeBroadcaster,
                     public YEV_ThemeManager::Listener
{
public:
    /** What a look-and-feel answers for the renderer. The renderer draws with
        its theme colours and does not ask it; the product look answers
        transparent black. */
    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;
        virtual juce::Colour getLineColour() = 0;
    };

    LineRenderer();
    ~LineRenderer() override = default;

    /** Copies numSamples values (the line's 2048) and rebuilds the paths. */
    void setTable (const float* samples, int numSamples);

    /** Forgets the table: nothing is drawn until the next setTable. */
    void clearTable();

    bool hasTable() const noexcept { return ! table.empty(); }

    void setBipolar (bool shouldBeBipolar);
    bool isBipolar() const noexcept { return bipolar; }

    /** From now on only the outline is drawn, in the highlight colour. */
    void setOutlineOnly();
    bool isOutlineOnly() const noexcept { return outlineOnly; }

    /** The fill is clipped to a rounded rectangle over this area, given in
        the parent's coordinates (the line editor's); an empty area clips
        nothing. */
    void setClipBounds (juce::Rectangle<int> area);

    /** Rebuilds both paths from the table and tells the change listeners. */
    virtual void updatePath();

    const juce::Path& getOutlinePath() const noexcept { return outlinePath; }
    const juce::Path& getFillPath() const noexcept { return fillPath; }

    juce::Colour getLineColour() const noexcept { return lineColour; }
    juce::Colour getHighlightColour() const noexcept { return highlightColour; }
    juce::Colour getFillColour() const noexcept { return fillColour; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override {}
    void resized() override;
    void themeChanged (int theme) override;

private:
    juce::Rectangle<float> bounds;
    juce::Rectangle<int> clipBounds;
    juce::Path outlinePath, fillPath;
    juce::Colour lineColour, highlightColour, fillColour;
    std::vector<float> table;
    bool bipolar = false;
    bool outlineOnly = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LineRenderer)
};
