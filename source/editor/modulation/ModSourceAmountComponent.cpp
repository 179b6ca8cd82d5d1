/*
 * Links one slider to the mapping between a modulation slot and whichever parameter is attached. A
 * user's change runs from the slider's callback to the parameter's undoable edit; a change from
 * elsewhere arrives through modAmountChanged and is put into the slider silently, so it is not
 * written back as a new edit. Attaching moves the listener registration from the old parameter to
 * the new one. The curve editor and the extra control are optional children that the strip owns,
 * and setting either one lays the strip out again.
 */
#include "editor/modulation/ModSourceAmountComponent.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "editor/modulation/ModTransformComponent.h"
#include "modulation/Modulators.h"
#include "parameters/ParameterBase.h"

ModSourceAmountComponent::ModSourceAmountComponent (juce::UndoManager* manager, plugin::Modulators& modulators,
                                                    Modulation::Slot_ID id, const juce::String& name,
                                                    const juce::String& subLabelText)
    : undoManager (manager), slot (modulators.getSlot (id)), slotId (id)
{
    setName (name);

    // The scope lies under the control and shows through its drawing; one
    // pair per 255 samples.
    slot.getDisplay().setZoom (2.0f);
    // Added before the amount control, which puts it behind; it also ignores the mouse.
    scope = std::make_unique<Oscilloscope::Visualiser> (&slot.getDisplay());
    scope->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*scope);

    amountControl.setSliderStyle (juce::Slider::LinearVertical);
    amountControl.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    amountControl.setRange (-1.0, 1.0, 0.001);
    // Velocity mode itself stays off here; holding Shift during a drag swaps to it.
    amountControl.setVelocityModeParameters (1.0, 0, 0.0, true, juce::ModifierKeys::shiftModifier);
    amountControl.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    // A press on the track must not make the amount jump; dragging moves it from its present
    // value.
    amountControl.setSliderSnapsToMousePosition (false);
    amountControl.setLookAndFeel (&amountLookAndFeel);
    // Without an undo manager, drags still edit the amount but open no transaction.
    amountControl.onDragStart = [this]
    {
        if (undoManager != nullptr)
            undoManager->beginNewTransaction();
    };
    amountControl.onValueChange = [this]
    {
        if (attachedParameter != nullptr)
            attachedParameter->setModAmountWithUndo (slotId, (float) amountControl.getValue());
    };
    addAndMakeVisible (amountControl);

    for (auto* label : { &nameLabel, &subLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setFont (makeHikasamiFont());
        label->setInterceptsMouseClicks (false, false);
    }

    nameLabel.setText (name, juce::dontSendNotification);
    addAndMakeVisible (nameLabel);

    subLabel.setText (subLabelText, juce::dontSendNotification);
    // Added hidden: the sub-label shows only once createTransformEditor has made it visible.
    addChildComponent (subLabel);
}

ModSourceAmountComponent::~ModSourceAmountComponent()
{
    // The mapping must not go on calling a strip that no longer exists.
    if (attachedParameter != nullptr)
        attachedParameter->getMapping (slotId).removeListener (this);

    // The look is declared after the slider and so is destroyed before it; the slider has to let
    // go of it first.
    amountControl.setLookAndFeel (nullptr);
}

void ModSourceAmountComponent::createTransformEditor (Modulation::Transform& transform)
{
    if (slotId == Modulation::KeytrackSlot)
        setTransformEditor (std::make_unique<KeytrackTransformComponent> (transform));
    else
        setTransformEditor (std::make_unique<ModTransformComponent> (transform));

    subLabel.setVisible (true);
    resized();
}

void ModSourceAmountComponent::setTransformEditor (std::unique_ptr<juce::Component> editor)
{
    // The assignment deletes the previous editor, which takes itself out of its parent. Null is
    // accepted and leaves the strip without an editor.
    transformEditor = std::move (editor);

    if (transformEditor != nullptr)
        addAndMakeVisible (*transformEditor);

    resized();
}

void ModSourceAmountComponent::setExtraControl (std::unique_ptr<juce::Component> control)
{
    extraControl = std::move (control);

    if (extraControl != nullptr)
        addAndMakeVisible (*extraControl);

    resized();
}

void ModSourceAmountComponent::attachParameter (ParameterBase* parameter)
{
    // Leaving the old mapping first keeps the strip on at most one parameter, and attaching the
    // same one again does not register it twice.
    if (attachedParameter != nullptr)
        attachedParameter->getMapping (slotId).removeListener (this);

    attachedParameter = parameter;

    // With null the slider keeps its last value, and later drags change no parameter.
    if (attachedParameter == nullptr)
        return;

    attachedParameter->getMapping (slotId).addListener (this);
    // The amount may differ from what the slider shows, so it is copied now; notifying would
    // record the copy as an edit.
    amountControl.setValue (attachedParameter->getModAmount (slotId), juce::dontSendNotification);
}

void ModSourceAmountComponent::modAmountChanged (int, float amount)
{
    // The slot number can be ignored because the strip listens only to the mapping of its own
    // slot.
    amountControl.setValue (amount, juce::dontSendNotification);
}

void ModSourceAmountComponent::themeChanged (int theme)
{
    nameLabel.setColour (juce::Label::textColourId, ThemeColours::text[theme]);
    subLabel.setColour (juce::Label::textColourId, ThemeColours::text[theme]);
    scope->setBackgroundColour (ThemeColours::modStripBackground[theme]);
    // Alpha 0x33 is 51 of 255, or 20 percent, which keeps the trace faint behind the amount
    // drawing.
    scope->setTraceColour (ThemeColours::blueAccent[theme].withAlpha ((juce::uint8) 0x33));
    scope->clearPicture();
    amountLookAndFeel.setColours (ThemeColours::orangeAccent[theme], ThemeColours::text[theme]);
    repaint();
}

void ModSourceAmountComponent::resized()
{
    amountControl.setBounds (0, 0, 72, 128);
    scope->setBounds (0, 0, 72, 128);
    nameLabel.setBounds (0, 132, 72, 20);

    if (transformEditor != nullptr || subLabel.isVisible())
    {
        if (transformEditor != nullptr)
            transformEditor->setBounds (80, 0, 104, 104);

        subLabel.setBounds (80, 104, 104, 24);
    }

    if (extraControl != nullptr)
        extraControl->setBounds (80, 126, 104, 26);
}
