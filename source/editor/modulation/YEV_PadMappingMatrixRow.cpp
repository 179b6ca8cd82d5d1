/*
 * Joins one child of the pad tree, the parameter's mapping for the slot and the controls that show
 * them. A user's edit runs from the slider through setModAmount into the tree; a change of the
 * mapping comes back through modAmountChanged and sets the slider without notification, so the
 * circle ends there. Removal takes the child out of the tree and leaves the deletion of the row to
 * whoever listens. The child is looked up at each use instead of being stored.
 */
#include "editor/modulation/YEV_PadMappingMatrixRow.h"

#include <cmath>

#include "editor/EditorFonts.h"
#include "parameters/ParameterBase.h"
#include "parameters/Parameters.h"
#include "processor/StateIDs.h"

namespace
{
constexpr juce::uint32 nameColour = 0xFFCED6D9;

juce::Font rowFont()
{
    return makeHitchGroteskFont().withPointHeight (16.0f);
}
} // namespace

//==============================================================================
YEV_PadMappingMatrixRow::RemoveModButton::RemoveModButton (YEV_PadMappingMatrixRow& owner)
    : juce::Button ("X"), row (owner)
{
    setButtonText ("X");
}

void YEV_PadMappingMatrixRow::RemoveModButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (colour);
    g.setFont (rowFont());
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}

void YEV_PadMappingMatrixRow::RemoveModButton::clicked()
{
    // The row, and this button with it, may be gone when this returns; the
    // framework checks for that before it goes on with the click.
    row.removeMapping();
}

//==============================================================================
void YEV_PadMappingMatrixRow::ModAmountSliderLF::drawRotarySlider (juce::Graphics& g, int x, int y, int width,
                                                                   int height, float, float, float,
                                                                   juce::Slider& slider)
{
    // The text is taken from the slider's value, so the rotary position and angles passed in go
    // unused.
    g.setColour (colour);
    g.setFont (rowFont());
    // One line, narrowed rather than cut when "-100%" is wider than the control.
    g.drawFittedText (formatAmount (slider.getValue()), x, y, width, height, juce::Justification::centredRight, 1);
}

//==============================================================================
YEV_PadMappingMatrixRow::ModAmountSlider::ModAmountSlider (juce::UndoManager* undo)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox), undoManager (undo)
{
}

void YEV_PadMappingMatrixRow::ModAmountSlider::mouseDown (const juce::MouseEvent& e)
{
    // Comes before the base class handles the press, so that whatever the slider changes from here
    // on belongs to the new step and not to the previous one.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();

    juce::Slider::mouseDown (e);
}

//==============================================================================
YEV_PadMappingMatrixRow::YEV_PadMappingMatrixRow (plugin::Parameters& parameters, const juce::String& id,
                                                  const juce::ValueTree& tree, int slotId)
    : parameter (parameters.getParameter (id)),
      undoManager (&parameters.getUndoManager()),
      mappingTree (tree),
      parameterID (id),
      slot (slotId),
      removeButton (*this),
      amountSlider (undoManager)
{
    // The matrix finds and sorts its rows by this name, so it must stay equal to the parameter ID.
    setName (id);

    nameLabel.setName (id);
    nameLabel.setText (parameter != nullptr ? parameter->getParameterName (50).toUpperCase() : id,
                       juce::dontSendNotification);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (nameColour));
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    nameLabel.setFont (rowFont());
    nameLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (nameLabel);

    addAndMakeVisible (removeButton);

    amountSlider.setName (id + " Amount");
    // An interval of 0 means no snapping: a drag can reach any amount in the range.
    amountSlider.setRange (-1.0, 1.0, 0.0);
    amountSlider.setDoubleClickReturnValue (true, 0.0);
    // With the wheel off, the slider passes wheel moves on to its parents, so the list can scroll
    // under the mouse. A wheel edit would also skip mouseDown and its new undo step.
    amountSlider.setScrollWheelEnabled (false);
    amountSlider.setLookAndFeel (&modAmountSliderLF);

    if (parameter != nullptr)
    {
        auto& mapping = parameter->getMapping (slot);
        // The start value is set silently and before onValueChange is assigned below, so making a
        // row cannot write to the tree.
        amountSlider.setValue (juce::jlimit (-1.0, 1.0, (double) mapping.getAmount()), juce::dontSendNotification);
        mapping.addListener (this);
    }

    amountSlider.onValueChange = [this] { setModAmount(); };
    addAndMakeVisible (amountSlider);
}

YEV_PadMappingMatrixRow::~YEV_PadMappingMatrixRow()
{
    if (parameter != nullptr)
        parameter->getMapping (slot).removeListener (this);

    // The slider does not own its look-and-feel, which is a member here; it must let go of it
    // before that member is destroyed.
    amountSlider.setLookAndFeel (nullptr);
}

juce::String YEV_PadMappingMatrixRow::formatAmount (double amount)
{
    // A stored float such as 0.29 reads as 28.99999... percent; a nudge far
    // below what the text shows keeps it at 29 without rounding anything up.
    const auto percent = amount * 100.0;
    const auto nudged = percent + (percent >= 0.0 ? 1.0e-4 : -1.0e-4);
    // Truncation makes -0.355 read "-35%", from -35.5001, and -0.005 read "0%", since the cast to
    // int drops the sign of a zero.
    return juce::String ((int) std::trunc (nudged)) + "%";
}

// The result is a handle to the live element, so a property set on it changes the pad's tree. No
// match gives an invalid tree, which both callers test before they go on.
juce::ValueTree YEV_PadMappingMatrixRow::findOwnChild() const
{
    for (const auto& child : mappingTree)
        if (child[StateIDs::padParameterID].toString() == parameterID && (int) child[StateIDs::padModSlotID] == slot)
            return child;

    return {};
}

void YEV_PadMappingMatrixRow::removeMapping()
{
    auto child = findOwnChild();

    if (! child.isValid())
        return;

    // Begun after the check, so a click without a child to remove starts no new transaction.
    undoManager->beginNewTransaction();

    // The tree's listeners delete this row: the copy of the tree lives on the
    // stack so that the call has what it needs when the member is gone.
    auto tree = mappingTree;
    auto* undo = undoManager;
    tree.removeChild (child, undo);
}

void YEV_PadMappingMatrixRow::setModAmount()
{
    auto child = findOwnChild();

    if (! child.isValid())
        return;

    const auto amount = (float) amountSlider.getValue();

    // A missing amount reads as 0, as the pad mappings read it.
    if (amount == (float) (double) child[StateIDs::padModAmount])
        return;

    child.setProperty (StateIDs::padModAmount, amount, undoManager);
}

void YEV_PadMappingMatrixRow::modAmountChanged (int, float amount)
{
    // Silent, because a notification would run setModAmount and write the amount back to the tree
    // it came from. The slot argument can be ignored: the row listens to the mapping of its own
    // slot.
    amountSlider.setValue (juce::jlimit (-1.0, 1.0, (double) amount), juce::dontSendNotification);
    amountSlider.repaint();
}

void YEV_PadMappingMatrixRow::setSlotColour (juce::Colour colour)
{
    removeButton.colour = colour;
    modAmountSliderLF.colour = colour;
    removeButton.repaint();
    amountSlider.repaint();
}

void YEV_PadMappingMatrixRow::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // For w = 300: usable is 276, the button gets 27, the name 199, the gap is 4 and the amount
    // takes the remaining 46, leaving 24 free on the right. The jmin calls keep widths from going
    // negative in a tiny row: w = 3 gives usable 2, button 0, name 1, gap 1 and amount 0.
    const auto usable = juce::jmin (w, (int) (0.92 * w));
    const auto d = juce::jmin (usable, (int) (0.1 * usable));
    const auto e = juce::jmin (usable - d, (int) (0.8 * (usable - d)));
    const auto gap = juce::jmin (usable - d - e, 4);

    removeButton.setBounds (0, 0, d, h);
    nameLabel.setBounds (d, 0, e, h);
    amountSlider.setBounds (d + e + gap, 0, usable - d - e - gap, h);
}
