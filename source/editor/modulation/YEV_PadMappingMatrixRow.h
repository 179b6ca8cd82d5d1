#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "modulation/ModulationMapping.h"

class ParameterBase;

namespace plugin
{
class Parameters;
}

/*  YEV_PadMappingMatrixRow: one assignment of a pad axis in the pad mapping
    manager: a remove button, the parameter's name and its amount, shown as
    a whole percentage and changed by a vertical drag.

    The row stands for the "MAPPING" child of its pad tree with its
    parameter ID and its slot. It shows the amount the parameter's mapping
    of that slot holds (the pad mappings keep it equal to the tree) and
    follows it without notification, so building rows during a patch load,
    a preset load or an undo writes nothing. Only a user's edit writes
    "ModAmount", through the undo manager, and only when the new amount
    differs from the stored one read as a float; each press on the amount
    begins its own undo step.

    Edits and removals look the child up again each time: once it is gone
    (removed elsewhere, or by this row's own button) they do nothing. The
    matrix deletes the row when its child leaves the tree, which may happen
    inside the row's own button click; nothing of the row is touched after
    the removal. The component name is the parameter ID. Message thread only.
*/
class YEV_PadMappingMatrixRow : public juce::Component,
                                public Modulation::Mapping::Listener
{
public:
    /** The parameter must exist in the set (the matrix makes rows only for
        known parameters). */
    YEV_PadMappingMatrixRow (plugin::Parameters& parameters, const juce::String& parameterID,
                             const juce::ValueTree& mappingTree, int slot);
    ~YEV_PadMappingMatrixRow() override;

    /** The remove button: removes the row's child from the tree as one
        undo step. */
    void removeMapping();

    /** The amount control's value-change action (user edits only). */
    void setModAmount();

    /** The mapping's amount changed: the control follows, silently. */
    void modAmountChanged (int slotId, float amount) override;

    /** Colour of the remove button's text and of the amount. */
    void setSlotColour (juce::Colour colour);

    void resized() override;

    int getSlot() const noexcept { return slot; }
    const juce::String& getParameterID() const noexcept { return parameterID; }

    /** The amount as the row shows it: percent, truncated toward zero ("-35%"). */
    static juce::String formatAmount (double amount);

    /** The text "X", drawn in the slot colour; a click removes the row's
        assignment. */
    class RemoveModButton : public juce::Button
    {
    public:
        explicit RemoveModButton (YEV_PadMappingMatrixRow& owner);

        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
        void clicked() override;

        juce::Colour colour { 0xFFFFFFFFu };

    private:
        YEV_PadMappingMatrixRow& row;
    };

    /** Draws the amount control as its text only. */
    class ModAmountSliderLF : public juce::LookAndFeel_V4
    {
    public:
        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                               float startAngle, float endAngle, juce::Slider& slider) override;

        juce::Colour colour { 0xFFFFFFFFu };
    };

    /** The amount, -1 to 1: a press begins a new undo transaction, so a drag
        is one step. */
    class ModAmountSlider : public juce::Slider
    {
    public:
        explicit ModAmountSlider (juce::UndoManager* undoManager);

        void mouseDown (const juce::MouseEvent& e) override;

    private:
        juce::UndoManager* undoManager;
    };

    juce::Label& getNameLabel() noexcept { return nameLabel; }
    RemoveModButton& getRemoveButton() noexcept { return removeButton; }
    ModAmountSlider& getAmountSlider() noexcept { return amountSlider; }

private:
    /** The first child of the tree with this row's parameter and slot. */
    juce::ValueTree findOwnChild() const;

    ParameterBase* parameter;
    juce::UndoManager* undoManager;
    juce::ValueTree mappingTree;
    juce::String parameterID;
    juce::Label nameLabel;
    int slot;
    RemoveModButton removeButton;
    ModAmountSliderLF modAmountSliderLF;
    ModAmountSlider amountSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_PadMappingMatrixRow)
};
