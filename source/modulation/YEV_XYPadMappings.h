#pragma once

/*  plugin::YEV_XYPadMappings: the assignments of parameters to the axes of
    the two XY pads, and the link that makes them modulate.

    Each pad axis is a modulation slot (13 Osc Pad X, 14 Osc Pad Y, 15 Filter
    Pad X, 16 Filter Pad Y). An assignment is a "MAPPING" element
    {"ParameterID", "ModSlotID", "ModAmount"} in "OscMappings" or
    "FilterMappings" under the "XYPadMappings" tree. This class listens to the
    tree and writes every assignment into the target parameter's mapping for
    that slot, so the amounts of slots 13-16 always follow the tree: an added
    element sets its amount, a changed "ModAmount" follows, a removed element
    clears it. The editor's pad mapping manager and the section presets edit
    the tree through the parameter set's undo manager, so undo and redo come
    back through the same listener.

    The tree is stored in patches and the host state (getTree), and loaded
    with loadFromValueTree, which replaces both lists through the undo manager.

    Message thread only; the audio thread sees the amounts through the
    parameters' atomic mappings. Elements that name no parameter, name a slot
    outside 13-16 or hold an amount that is not a finite number are ignored;
    amounts outside -1..1 are clamped when applied (the tree keeps the value
    as written). */

#include <juce_data_structures/juce_data_structures.h>

namespace plugin
{
class Parameters;

class YEV_XYPadMappings : private juce::ValueTree::Listener
{
public:
    /** Builds the empty "XYPadMappings" tree with "OscMappings" and
        "FilterMappings" and starts listening to it. The instance settings
        are not read by the mappings themselves. */
    YEV_XYPadMappings (Parameters& parameters, const juce::ValueTree& instanceSettings);
    ~YEV_XYPadMappings() override;

    /** The live tree: the patch manager and the host state copy it, the
        editor edits it. */
    juce::ValueTree& getTree() noexcept { return tree; }

    juce::ValueTree& getOscMappings() noexcept { return oscMappings; }
    juce::ValueTree& getFilterMappings() noexcept { return filterMappings; }

    /** Replaces both lists by the "OscMappings" and "FilterMappings" children
        of an "XYPadMappings" tree (a missing child empties its list). The
        copies join the undo manager's current transaction. */
    void loadFromValueTree (const juce::ValueTree& source);

    static constexpr int firstPadSlot = 13;
    static constexpr int lastPadSlot = 16;

private:
    void applyMapping (const juce::ValueTree& mapping);
    void clearMapping (const juce::ValueTree& mapping);

    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    juce::UndoManager* undoManager;
    Parameters* parameters;
    juce::ValueTree tree;
    juce::ValueTree oscMappings;
    juce::ValueTree filterMappings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_XYPadMappings)
};
} // namespace plugin
