#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/modulation/GridComponent.h"
#include "editor/modulation/LineEditorPoint.h"
#include "editor/modulation/LineRenderer.h"
#include "modulation/LineGenerator.h"

/*  LineEditor: edits a drawn line (a LineGenerator's "LineGenerator" tree of
    "Point" children with "x", "y" and "power").

    It shows the generator's rendered table through a LineRenderer over a
    GridComponent, one LineEditorPoint per breakpoint and one round power
    handle per segment. Users drag points (Ctrl snaps back to the grid), drag
    power handles up and down to bend segments, and double-click to add a
    point, remove one (never below two) or straighten a segment. Every edit
    goes straight into the generator's tree, without undo; the generator
    renders and tells the editor, which redraws from the new table. The tree
    is the only truth: points are made and deleted in answer to its child
    notifications.

    The LFO sections use it for their shapes, the modulation page's transform
    editors (ModTransformComponent) for the response curves.

    Threads: message thread only. refresh copies the table under the
    generator's spin lock (the audio thread only ever tries that lock) and
    builds everything else after letting go of it. The generator must outlive
    the editor.
*/
class LineEditor : public juce::Component,
                   public LineGenerator::Listener,
                   public juce::ValueTree::Listener,
                   public YEV_ThemeManager::Listener
{
public:
    static constexpr float hitRadius = 40.0f;
    static constexpr float powerHandleSize = 20.0f;
    static constexpr float powerLimit = 20.0f;
    static constexpr float powerPerHeight = 9.0f;
    static constexpr juce::uint32 backgroundColour = 0xFFCED6D9;

    LineEditor();
    ~LineEditor() override;

    /** Shows and edits this line from now on (once, after construction). */
    void setLineGenerator (LineGenerator& generator);
    LineGenerator* getLineGenerator() const noexcept { return lineGenerator; }

    /** Neither the editor nor the grid fills its background any more. */
    void setTransparent();
    bool isTransparent() const noexcept { return transparent; }

    void setGridColumns (int numColumns);

    /** Sets the line's polarity (its listeners hear of it) and draws it so. */
    void setBipolar (bool shouldBeBipolar);

    /** Redraws from the generator's current table and rebuilds the handles. */
    void refresh();

    /** Shows or hides the point rings, also those of points made later. */
    void setPointsVisible (bool shouldBeVisible);

    /** Entry 2i is point i's bounds, 2i + 1 the power handle of segment i;
        empty while the line has fewer than two points. */
    const std::vector<juce::Rectangle<float>>& getHandleRects() const noexcept { return handleRects; }

    /** The handle-list entry near a position (editor coordinates), or -1. */
    int hitTestHandle (juce::Point<float> position, float radius = hitRadius) const;

    int getNumPoints() const noexcept { return (int) points.size(); }
    LineEditorPoint* getPoint (int index) const noexcept;

    LineRenderer& getRenderer() noexcept { return renderer; }
    GridComponent& getGrid() noexcept { return grid; }

    //==============================================================================
    void lineChanged() override { refresh(); }
    void polarityChanged (bool) override {}

    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;

    void themeChanged (int theme) override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

protected:
    /** A mouse event's position in the editor's coordinates (events arrive
        from the renderer and the points too). */
    juce::Point<float> positionOf (const juce::MouseEvent& e) const;

    /** Moves point i towards the mouse position, snapping back to the grid
        when asked; end points only change the common "y" of both ends. */
    void movePoint (int index, juce::Point<float> position, bool snap);

    /** Bends segment i by the vertical mouse travel since lastMouse. */
    void dragPower (int segment, juce::Point<float> position);

    juce::Point<float> lastMouse;
    int dragIndex = -1;

private:
    void addPointFor (const juce::ValueTree& child);
    void sortPointsByTree();
    void updatePowerHandles();
    juce::Point<float> pointOnOutlineAt (float x) const;
    bool isInFront (int pointIndex, int otherPointIndex) const;

    bool transparent = false;
    LineRenderer renderer;
    LineGenerator* lineGenerator = nullptr;
    juce::ValueTree lineTree;
    std::vector<std::unique_ptr<LineEditorPoint>> points;
    std::vector<juce::Rectangle<float>> handleRects;
    GridComponent grid;
    juce::Colour powerHandleColour, pointColour;
    bool pointsVisible = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LineEditor)
};
