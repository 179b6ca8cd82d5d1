/*
 * Links a control, its overlay and the MIDI CC manager. setMidiCCManager subscribes and reads the
 * current state; from then on the listener callbacks keep mappedCC and the overlay's flags up to
 * date and repaint the control. The overlay's clicks only send requests to the manager and leave
 * mappedCC alone.
 */
#include "gui/bv_MidiMappable_GUI_Base.h"

#include <cmath>

namespace brenvo::gui
{
namespace
{
    /** JUCE's smallest font height: below it a text keeps its width, so the
        shrinking stops there rather than loop for ever on an empty area. */
    constexpr float smallestFontHeight = 0.1f;
} // namespace

MidiMappable_GUI_Base::Overlay::Overlay (MidiMappable_GUI_Base& ownerMixin)
    : owner (&ownerMixin)
{
    // A click is noticed through the focus it brings, so without this focusGained would not run on
    // a click.
    setWantsKeyboardFocus (true);
}

void MidiMappable_GUI_Base::Overlay::focusGained (FocusChangeType cause)
{
    // Focus that arrives by the tab key or from code must not change the learn target.
    if (cause != focusChangedByMouseClick || owner->midiCCManager == nullptr)
        return;

    owner->midiCCManager->setLearnTarget (owner->control.getName());
}

void MidiMappable_GUI_Base::Overlay::focusLost (FocusChangeType cause)
{
    // Only repaints. The target flag stays set until learnTargetChanged reports another id.
    if (cause == focusChangedByMouseClick)
        owner->control.repaint();
}

void MidiMappable_GUI_Base::Overlay::mouseDoubleClick (const juce::MouseEvent&)
{
    if (owner->midiCCManager != nullptr && owner->midiCCManager->isLearning() && owner->mappedCC != -1)
        owner->clearMidiMapping();
}

//==============================================================================
MidiMappable_GUI_Base::MidiMappable_GUI_Base (juce::Component& controlComponent)
    : control (controlComponent),
      overlay (*this)
{
    // Added hidden, and shown by learnModeChanged. The control's juce::Component part must already
    // be constructed here, so it has to come before this class among the control's bases.
    control.addChildComponent (overlay);
    overlay.setBounds (control.getLocalBounds());
    control.addComponentListener (this); // a listener list keeps each listener once
}

MidiMappable_GUI_Base::~MidiMappable_GUI_Base()
{
    // Both registrations hold a pointer to this object. The manager must still exist here, or have
    // been detached with setMidiCCManager (nullptr) before.
    control.removeComponentListener (this);

    if (midiCCManager != nullptr)
        midiCCManager->removeListener (this);
}

void MidiMappable_GUI_Base::setMidiCCManager (brenvo::MidiCCManager* manager)
{
    if (midiCCManager != nullptr && midiCCManager != manager)
        midiCCManager->removeListener (this);

    midiCCManager = manager;

    if (midiCCManager == nullptr)
    {
        // With no manager no further callback will reset these, so it happens here.
        mappedCC = -1;
        overlay.setVisible (false);
        control.repaint();
        return;
    }

    midiCCManager->addListener (this);
    // Callbacks only report later changes, so an existing mapping has to be fetched once.
    mappedCC = midiCCManager->getCCForParameter (control.getName());

    // A manager that already learns (an editor opened during learn mode)
    // shows the overlay at once, as if learning had just started.
    learnModeChanged (midiCCManager->isLearning());
}

void MidiMappable_GUI_Base::clearMidiMapping()
{
    if (midiCCManager != nullptr)
        midiCCManager->removeMapping (control.getName());
}

float MidiMappable_GUI_Base::fittingFontHeight (const juce::String& text, float areaWidth, float fontHeight)
{
    auto height = fontHeight;

    // The width is rounded up before comparing: a text 18.2 wide counts as 19 and does not fit
    // into 18.5, so the height drops by another 0.1.
    while (height > smallestFontHeight
           && std::ceil (juce::Font (height).getStringWidthFloat (text)) > areaWidth)
        height -= 0.1f;

    return height;
}

juce::String MidiMappable_GUI_Base::getOverlayText() const
{
    // Only -1 means unmapped; controller 0 is shown as "0".
    return mappedCC == -1 ? juce::String ("--") : juce::String (mappedCC);
}

void MidiMappable_GUI_Base::paintOverlay (juce::Graphics& g, juce::Rectangle<float> area, float fontHeight)
{
    const auto text = getOverlayText();
    const auto height = fittingFontHeight (text, area.getWidth(), fontHeight);

    g.setColour (juce::Colour (boxColour).withAlpha (overlay.boxOpacity));
    g.fillRect (area);

    g.setColour (juce::Colour (overlay.isLearnTarget ? targetTextColour : textColour));
    g.setFont (juce::Font (height));
    g.drawText (text, area, juce::Justification::centred, true);
}

//==============================================================================
void MidiMappable_GUI_Base::componentMovedOrResized (juce::Component& component, bool, bool)
{
    if (&component == &control)
        overlay.setBounds (control.getLocalBounds());
}

void MidiMappable_GUI_Base::learnModeChanged (bool isLearning)
{
    overlay.setVisible (isLearning);

    if (isLearning)
    {
        // Above whatever children the control made after the overlay.
        overlay.toFront (false);

        // The target may have been chosen before this control attached, in which case no
        // learnTargetChanged reached it.
        if (midiCCManager != nullptr && midiCCManager->isLearnTarget (control.getName()))
            overlay.isLearnTarget = true;
    }

    control.repaint();
}

void MidiMappable_GUI_Base::learnTargetChanged (const juce::String& id)
{
    const auto isTarget = isThisControl (id);

    // An id of another control clears the flag on the old target. Controls whose state stays the
    // same skip the repaint.
    if (isTarget == overlay.isLearnTarget)
        return;

    overlay.isLearnTarget = isTarget;
    control.repaint();
}

void MidiMappable_GUI_Base::mappingChanged (const juce::String& id, int cc)
{
    if (! isThisControl (id))
        return;

    mappedCC = cc;
    control.repaint();
}

void MidiMappable_GUI_Base::mappingAdded (const juce::String& id, int cc)
{
    mappingChanged (id, cc);
}

void MidiMappable_GUI_Base::mappingRemoved (const juce::String& id)
{
    if (! isThisControl (id))
        return;

    mappedCC = -1;
    control.repaint();
}
} // namespace brenvo::gui
