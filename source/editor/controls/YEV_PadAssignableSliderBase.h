#pragma once

#include <optional>
#include <vector>

#include "editor/YEV_Slider.h"
#include "modulation/ModulationMapping.h"

class ParameterBase;

namespace plugin
{
class Parameters;
class YEV_XYPadMappings;
} // namespace plugin

/*  YEV_PadAssignableSliderBase: the slider of a control that an XY-pad axis
    can modulate.

    The user drops an axis handle (YEV_PadAssignDraggable) on the control to
    assign its parameter to that axis; the assignment is a "MAPPING" child
    {"ParameterID", "ModSlotID", "ModAmount"} of the pad's tree ("OscMappings"
    for slots 13/14, "FilterMappings" for 15/16), which the pad-mapping model
    turns into the parameter's modulation. This slider only edits the tree,
    always through the parameter set's undo manager, and follows it: it is
    mapped exactly while the tree holds a child for its parameter in one of
    its pad's two slots (children naming another slot, or a parameter that
    cannot be modulated, are not its business). So a reopened editor, a
    patch load, undo and the pad-mapping manager all show up alike.

    A drop is one undo step (the old axis's child removed, the new one
    appended); so is a whole right-button drag, which sets how far the pad
    moves the parameter and never selects the parameter or moves its value.

    The look-and-feels of the knobs and faders read mappedSlot, the amount,
    mappingColour and dragOver to draw the assignment. Message thread only.
*/
class YEV_PadAssignableSliderBase : public YEV_Slider,
                                    public juce::DragAndDropTarget,
                                    public Modulation::Mapping::Listener
{
public:
    YEV_PadAssignableSliderBase (plugin::Parameters& parameters, const juce::String& parameterID,
                                 juce::ValueTree& instanceSettings, plugin::YEV_XYPadMappings& padMappings,
                                 bool filterPad);
    ~YEV_PadAssignableSliderBase() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    void modAmountChanged (int slotId, float amount) override;

    /** The slot of a drag description: its leading decimal number (an
        optional sign first), 0 when it does not start with one. */
    static int slotOfDescription (const juce::var& description);

    /** The colour a fresh assignment shows until the next theme change (the
        light theme's slot colours), and that of an unassigned control. */
    static juce::Colour initialSlotColour (int slot) noexcept;
    static constexpr juce::uint32 unmappedColour = 0xFFE9940A;

    std::optional<int> getMappedSlot() const noexcept { return mappedSlot; }
    bool isDragOver() const noexcept { return dragOver; }

    /** The parameter's pad amount of the mapped slot; 0 when unmapped. */
    float getMappingAmount() const noexcept;

    ParameterBase* getParameter() const noexcept { return parameter; }
    const std::vector<int>& getAcceptedSlots() const noexcept { return acceptedSlots; }

    /** Theme-following owners set this while mapped. */
    juce::Colour mappingColour { unmappedColour };

private:
    bool isOwnMapping (const juce::ValueTree& child) const;
    juce::ValueTree findOwnMapping() const;
    void adopt (const juce::ValueTree& child);
    void forgetMapping();
    bool isAmountDrag (const juce::MouseEvent& e) const;

    std::optional<int> mappedSlot;
    std::vector<int> acceptedSlots;
    ParameterBase* parameter = nullptr;
    juce::String parameterID;
    juce::Point<float> dragStart, lastDrag;
    double modEndValue = 0.0;
    double modEndProportion = 0.0;
    bool dragOver = false;
    juce::ValueTree mappingTree;
    juce::UndoManager* undoManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_PadAssignableSliderBase)
};
