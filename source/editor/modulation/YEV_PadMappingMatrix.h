#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/modulation/YEV_PadMappingMatrixRow.h"

namespace plugin
{
class Parameters;
}

/*  YEV_PadMappingMatrix: the rows of one pad axis in the pad mapping
    manager, one YEV_PadMappingMatrixRow per "MAPPING" child of the pad's
    tree that holds the axis's slot, in the tree's order.

    The rows follow the tree and nothing else: every change of its children
    (an assignment dropped on a control, a removal, undo and redo, a patch
    or preset replacing the list) brings the rows back in line with it.
    A child that names no parameter of the set gets no row, and a parameter
    named twice for the slot gets one row. The matrix is as high as its rows
    (36 units each, a 28-unit row 4 units below the top of its place).
    Message thread only.
*/
class YEV_PadMappingMatrix : public juce::Component,
                             private juce::ValueTree::Listener,
                             public YEV_ThemeManager::Listener
{
public:
    YEV_PadMappingMatrix (plugin::Parameters& parameters, const juce::ValueTree& mappingTree, int slot);
    ~YEV_PadMappingMatrix() override;

    /** The row of that parameter, made (and appended) when there is none;
        null for an ID that names no parameter. */
    YEV_PadMappingMatrixRow* findOrCreateRow (const juce::String& parameterID);

    void resized() override;
    void themeChanged (int theme) override;

    int getSlot() const noexcept { return slot; }
    int getNumRows() const noexcept { return (int) rows.size(); }
    YEV_PadMappingMatrixRow* getRow (int index) const;

    /** The parameter IDs of the rows, top to bottom. */
    juce::StringArray getRowIDs() const;

    static constexpr int rowPitch = 36;
    static constexpr int rowHeight = 28;
    static constexpr int rowInset = 4;

private:
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;
    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& redirected) override;

    /** The parameter IDs the rows must show, in tree order. */
    juce::StringArray wantedIDs() const;

    /** Deletes, adds and orders rows as the tree says, then sizes the matrix. */
    void followTree();

    void sizeToRows();

    plugin::Parameters& parameters;
    juce::ValueTree tree;
    int slot;
    int theme = 0;
    std::vector<std::unique_ptr<YEV_PadMappingMatrixRow>> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_PadMappingMatrix)
};
