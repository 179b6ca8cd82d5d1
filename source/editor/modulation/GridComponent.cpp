/*
 * Spaces grid lines evenly over the component and keeps the cell size they are spaced by; a new
 * size or column count recomputes the cells before repainting, while a theme change only swaps the
 * two colours.
 */
#include "editor/modulation/GridComponent.h"

#include "editor/ThemeColours.h"

namespace
{
constexpr juce::uint8 lineAlpha = 0x4C;
constexpr juce::uint8 lightBackgroundAlpha = 0x0D;
constexpr float verticalLineInset = 4.0f;
} // namespace

GridComponent::GridComponent()
{
    setInterceptsMouseClicks (false, false);
}

void GridComponent::setColumns (int numColumns)
{
    columns = juce::jmax (1, numColumns);
    resized();
}

void GridComponent::resized()
{
    // setColumns calls this directly, since a new column count changes no bounds. 800 pixels and 8
    // columns give cells 100 wide.
    cellWidth = (float) getWidth() / (float) columns;
    cellHeight = (float) getHeight() / (float) rows;
    repaint();
}

void GridComponent::paint (juce::Graphics& g)
{
    g.fillAll (gridBackgroundColour);
    g.setColour (gridLineColour);

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // Starting at 1 leaves the outer edges free, so a single row draws no horizontal line.
    for (int i = 1; i < columns; ++i)
        g.drawLine ((float) i * cellWidth, verticalLineInset, (float) i * cellWidth, h - verticalLineInset);

    for (int i = 1; i < rows; ++i)
        g.drawLine (0.0f, (float) i * cellHeight, w, (float) i * cellHeight);
}

void GridComponent::themeChanged (int theme)
{
    const auto text = ThemeColours::text[theme];
    gridLineColour = text.withAlpha (lineAlpha);
    gridBackgroundColour = theme == 1 ? text.withAlpha (lightBackgroundAlpha) : juce::Colours::transparentBlack;
    repaint();
}
