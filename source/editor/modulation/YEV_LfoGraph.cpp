/*
 * Passes the line, if there is one, to the embedded shape editor and insets that editor on resize,
 * with the width held at 0 when the graph is under 4 units wide.
 */
#include "editor/modulation/YEV_LfoGraph.h"

YEV_LfoGraph::YEV_LfoGraph (int slot, LineGenerator* line) : slotNumber (slot)
{
    setName ("LFO Graph");
    lineEditor.setName ("LFO Shape Editor");
    lineEditor.setTransparent();

    if (line != nullptr)
        lineEditor.setLineGenerator (*line);

    lineEditor.setGridColumns (gridColumns);
    addAndMakeVisible (lineEditor);
}

YEV_LfoGraph::~YEV_LfoGraph() = default;

void YEV_LfoGraph::resized()
{
    lineEditor.setBounds (2, 0, juce::jmax (0, getWidth() - 4), juce::jmax (0, getHeight()));
}
