#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/YEV_ThemeManager.h"

/*  GridComponent: the grid behind a line editor, `columns` cells across and
    `rows` down. The editor snaps dragged points to its lines (cellWidth,
    cellHeight, snap thresholds). It takes no mouse clicks, so everything
    above it sees them. Message thread only.
*/
class GridComponent : public juce::Component,
                      public YEV_ThemeManager::Listener
{
public:
    static constexpr float defaultSnapThreshold = 20.0f;
    static constexpr int defaultColumns = 8;

    GridComponent();
    ~GridComponent() override = default;

    /** Sets the number of columns (at least one) and lays the cells out again. */
    void setColumns (int numColumns);
    int getColumns() const noexcept { return columns; }
    int getRows() const noexcept { return rows; }

    float getCellWidth() const noexcept { return cellWidth; }
    float getCellHeight() const noexcept { return cellHeight; }
    float getSnapThresholdX() const noexcept { return snapThresholdX; }
    float getSnapThresholdY() const noexcept { return snapThresholdY; }

    juce::Colour getGridLineColour() const noexcept { return gridLineColour; }
    juce::Colour getGridBackgroundColour() const noexcept { return gridBackgroundColour; }

    void resized() override;
    void paint (juce::Graphics&) override;
    void themeChanged (int theme) override;

private:
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float snapThresholdX = defaultSnapThreshold;
    float snapThresholdY = defaultSnapThreshold;
    int columns = defaultColumns;
    int rows = 1;
    juce::Colour gridLineColour, gridBackgroundColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridComponent)
};
