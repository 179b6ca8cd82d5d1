#include "editor/modulation/YEV_LfoGraph.h"

#include "modulation/LineGenerator.h"

YEV_LfoGraph::YEV_LfoGraph (int slot, LineGenerator* lineGenerator) : slotNumber (slot), line (lineGenerator)
{
    setName ("LFO Graph");
    lineEditor.setName ("LFO Shape Editor");
    addAndMakeVisible (lineEditor);
}

YEV_LfoGraph::~YEV_LfoGraph() = default;

void YEV_LfoGraph::resized()
{
    lineEditor.setBounds (2, 0, juce::jmax (0, getWidth() - 4), juce::jmax (0, getHeight()));
}

void YEV_LfoGraph::setBipolar (bool)
{
}
