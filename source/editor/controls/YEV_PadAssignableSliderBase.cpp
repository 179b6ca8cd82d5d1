/*
 * Keeps a slider in step with its parameter's entry in an XY-pad mapping tree. A drop or a
 * right-button drag only edits the tree; the tree's callbacks then update mappedSlot, the colour
 * and the listener on the parameter's Mapping, so edits made elsewhere and undo take the same
 * path. While mappedSlot is set, this object is registered with that slot's Mapping, and adopt,
 * forgetMapping and the destructor keep the two together. Ordinary mouse presses and drags go on
 * to YEV_Slider.
 */
#include "editor/controls/YEV_PadAssignableSliderBase.h"

#include "editor/controls/YEV_PadAssignDraggable.h"
#include "modulation/YEV_XYPadMappings.h"
#include "parameters/ParameterBase.h"
#include "parameters/Parameters.h"
#include "processor/StateIDs.h"

YEV_PadAssignableSliderBase::YEV_PadAssignableSliderBase (plugin::Parameters& parameters,
                                                          const juce::String& id,
                                                          juce::ValueTree& settings,
                                                          plugin::YEV_XYPadMappings& padMappings,
                                                          bool filterPad)
    : YEV_Slider (settings),
      acceptedSlots (filterPad ? std::vector<int> { 15, 16 } : std::vector<int> { 13, 14 }),
      parameter (parameters.getParameter (id)),
      parameterID (id),
      mappingTree (filterPad ? padMappings.getFilterMappings() : padMappings.getOscMappings()),
      undoManager (&parameters.getUndoManager())
{
    // Listeners belong to the ValueTree object they were added to, so the tree is held as a member
    // and not fetched again when needed.
    mappingTree.addListener (this);

    // The listener hears only later changes, so a mapping already in the tree has to be picked up
    // by hand.
    if (const auto existing = findOwnMapping(); existing.isValid())
        adopt (existing);
}

YEV_PadAssignableSliderBase::~YEV_PadAssignableSliderBase()
{
    // The Mapping is reached through the parameter and would go on calling a destroyed slider if
    // it were not told.
    if (mappedSlot.has_value() && parameter != nullptr)
        parameter->getMapping (*mappedSlot).removeListener (this);

    mappingTree.removeListener (this);
}

//==============================================================================
int YEV_PadAssignableSliderBase::slotOfDescription (const juce::var& description)
{
    const auto text = description.toString().trimStart();
    // The first cut may still hold signs in the middle, and the second ends at them: "13-14" gives
    // 13 and "+15 x" gives 15, while "-+5" leaves a lone sign and gives 0.
    auto digits = text.initialSectionContainingOnly ("+-0123456789");

    // Only one leading sign, then digits.
    const auto signLength = (digits.startsWithChar ('-') || digits.startsWithChar ('+')) ? 1 : 0;
    digits = digits.substring (0, signLength)
             + digits.substring (signLength).initialSectionContainingOnly ("0123456789");

    return digits.getIntValue();
}

juce::Colour YEV_PadAssignableSliderBase::initialSlotColour (int slot) noexcept
{
    switch (slot)
    {
        case 13: return juce::Colour (0xFFFBF160);
        case 14: return juce::Colour (0xFF2EC4B6);
        case 15: return juce::Colour (0xFFC68DFF);
        case 16: return juce::Colour (0xFFEF6363);
        default: return juce::Colour (0xFFFFC0CB);
    }
}

float YEV_PadAssignableSliderBase::getMappingAmount() const noexcept
{
    if (! mappedSlot.has_value() || parameter == nullptr)
        return 0.0f;

    return parameter->getMapping (*mappedSlot).getAmount();
}

//==============================================================================
bool YEV_PadAssignableSliderBase::isOwnMapping (const juce::ValueTree& child) const
{
    // A null parameter owns no mapping. Since adopt and forgetMapping run only after this test has
    // passed, they use parameter without checking it.
    if (parameter == nullptr || ! child.hasType (StateIDs::padMapping)
        || child[StateIDs::padParameterID].toString() != parameterID)
        return false;

    const auto slot = (int) child[StateIDs::padModSlotID];
    return std::find (acceptedSlots.begin(), acceptedSlots.end(), slot) != acceptedSlots.end();
}

juce::ValueTree YEV_PadAssignableSliderBase::findOwnMapping() const
{
    // If the tree holds several matching children, the first one in tree order counts.
    for (const auto& child : mappingTree)
        if (isOwnMapping (child))
            return child;

    return {};
}

void YEV_PadAssignableSliderBase::adopt (const juce::ValueTree& child)
{
    const auto slot = (int) child[StateIDs::padModSlotID];

    // Leave the old slot's Mapping before mappedSlot is overwritten. Going from 13 to 14 without
    // this would leave a registration on 13 that the destructor no longer knows about.
    if (mappedSlot.has_value() && *mappedSlot != slot)
        parameter->getMapping (*mappedSlot).removeListener (this);

    mappedSlot = slot;
    parameter->getMapping (slot).addListener (this); // a listener list holds each listener once
    mappingColour = initialSlotColour (slot);
}

void YEV_PadAssignableSliderBase::forgetMapping()
{
    // Needs mappedSlot to be set, and clears it last because it is what finds the Mapping to
    // leave.
    parameter->getMapping (*mappedSlot).removeListener (this);
    mappingColour = juce::Colour (unmappedColour);
    mappedSlot.reset();
}

void YEV_PadAssignableSliderBase::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (isOwnMapping (child))
        adopt (child);

    repaint();
}

void YEV_PadAssignableSliderBase::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    // Only the child of the slot shown goes: one of another slot (a file may
    // hold such) leaves the assignment and every other Mapping alone.
    if (mappedSlot.has_value() && isOwnMapping (child) && (int) child[StateIDs::padModSlotID] == *mappedSlot)
        forgetMapping();

    repaint();
}

void YEV_PadAssignableSliderBase::modAmountChanged (int, float)
{
    // Nothing is cached here: getMappingAmount reads the amount afresh when the slider is drawn.
    repaint();
}

//==============================================================================
bool YEV_PadAssignableSliderBase::isInterestedInDragSource (const SourceDetails& details)
{
    // Only a pad handle assigns: the browser's patch and slot drags share the
    // editor's drag container and may carry descriptions that start with a number.
    if (parameter == nullptr || dynamic_cast<YEV_PadAssignDraggable*> (details.sourceComponent.get()) == nullptr)
        return false;

    const auto slot = slotOfDescription (details.description);
    return std::find (acceptedSlots.begin(), acceptedSlots.end(), slot) != acceptedSlots.end();
}

void YEV_PadAssignableSliderBase::itemDragEnter (const SourceDetails&)
{
    dragOver = true;
    repaint();
}

void YEV_PadAssignableSliderBase::itemDragExit (const SourceDetails&)
{
    dragOver = false;
    repaint();
}

void YEV_PadAssignableSliderBase::itemDropped (const SourceDetails& details)
{
    dragOver = false;
    repaint();

    const auto slot = slotOfDescription (details.description);

    // Dropping the same axis again must not replace the child, as that would lose the ModAmount
    // stored in it.
    if (mappedSlot.has_value() && *mappedSlot == slot)
        return;

    undoManager->beginNewTransaction();

    // The tree calls back synchronously. Moving from 13 to 14, the removal runs forgetMapping and
    // the append below runs adopt, so mappedSlot is not set by hand here.
    if (mappedSlot.has_value())
        if (auto old = findOwnMapping(); old.isValid())
            mappingTree.removeChild (old, undoManager);

    juce::ValueTree mapping (StateIDs::padMapping);
    // Both properties are set before the child joins the tree, because isOwnMapping reads them as
    // soon as it is added. They need no undo entries of their own: undoing the append takes the
    // whole child away.
    mapping.setProperty (StateIDs::padParameterID, parameterID, nullptr);
    mapping.setProperty (StateIDs::padModSlotID, slot, nullptr);
    mappingTree.appendChild (mapping, undoManager);
}

//==============================================================================
bool YEV_PadAssignableSliderBase::isAmountDrag (const juce::MouseEvent& e) const
{
    // The event's own modifiers: injected events do not set the real-time
    // state, and for real input the two agree.
    return e.mods.isRightButtonDown() && mappedSlot.has_value();
}

void YEV_PadAssignableSliderBase::mouseDown (const juce::MouseEvent& e)
{
    if (! isAmountDrag (e))
    {
        YEV_Slider::mouseDown (e);
        return;
    }

    dragStart = lastDrag = e.position;

    // Finds where the pad's full amount would take the control, in slider units. On a linear 0 to
    // 10 range at value 3, an amount of 0.5 spans 5 and ends at 8, proportion 0.8; an amount of
    // -0.5 would end at -2 and is clamped to 0.
    const auto amount = (double) getMappingAmount();
    const auto span = proportionOfLengthToValue (std::abs (amount)) - proportionOfLengthToValue (0.0);
    modEndValue = juce::jlimit (getMinimum(), getMaximum(), getValue() + (amount > 0.0 ? span : -span));
    modEndProportion = valueToProportionOfLength (modEndValue);

    // mouseDrag opens no transaction, so all its amount changes join this one and are undone
    // together.
    undoManager->beginNewTransaction();
}

void YEV_PadAssignableSliderBase::mouseDrag (const juce::MouseEvent& e)
{
    if (! isAmountDrag (e))
    {
        if (isEnabled())
            YEV_Slider::mouseDrag (e);

        return;
    }

    const auto style = getSliderStyle();
    const auto vertical = style == RotaryVerticalDrag || style == LinearVertical;
    // Screen y grows downwards, so the subtraction is turned round to make an upward drag count as
    // positive.
    const auto travel = vertical ? dragStart.y - e.position.y : e.position.x - dragStart.x;

    // Travel is measured from the press, so modEndValue stays fixed during the drag and only the
    // difference from the last event is applied. With a sensitivity of 200 and an end at 0.8, 20
    // px gives 0.9 and a step of 0.1; 30 px then gives 0.95 and a step of 0.05.
    const auto proportion = valueToProportionOfLength (modEndValue) + travel / (double) getMouseDragSensitivity();
    const auto increment = proportion - modEndProportion;
    modEndProportion = proportion;

    const auto value = (double) parameter->getHostParameter().getValue();
    // Keeps value plus amount within 0 to 1: at a host value of 0.3 the amount may run from -0.3
    // to 0.7. The step is added to the amount read back from the Mapping, not to a copy kept here.
    const auto amount = juce::jlimit (-value, 1.0 - value, (double) getMappingAmount() + increment);

    if (auto mapping = findOwnMapping(); mapping.isValid())
        mapping.setProperty (StateIDs::padModAmount, amount, undoManager);

    lastDrag = e.position;
}
