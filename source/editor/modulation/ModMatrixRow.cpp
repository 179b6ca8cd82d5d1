/*
 * Shows and edits one parameter's matrix modulation: a remove button, a bypass button, the name
 * and one vertical slider per slot. setParameter binds the row, after which each slider listens to
 * its slot's mapping. User edits go from the slider to the parameter as undoable changes, and
 * changes made elsewhere come back without notification, so the two directions cannot loop.
 * Removing a row detaches the sliders, clears the modulation and tells the listeners, who may
 * delete the row. The bypass state is kept by the parameter; button and overlay mirror it.
 */
#include "editor/modulation/ModMatrixRow.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "editor/YEV_ThemeManager.h"
#include "parameters/Parameters.h"

// Counts only the columns on show: without MPE the MPE-only slots take no index, so the columns
// after them close up. A hidden or unlisted slot gives -1.
int ModMatrixRow::columnIndexOf (int slot, bool mpe) noexcept
{
    int index = 0;

    for (const auto columnSlot : columnOrder)
    {
        if (! mpe && isMpeOnlySlot (columnSlot))
            continue;

        if (columnSlot == slot)
            return index;

        ++index;
    }

    return -1;
}

// A slot without a column gets an empty rectangle. The inset applies to both sides, so a slider is
// 40 narrower than its column with MPE and 32 narrower without.
juce::Rectangle<int> ModMatrixRow::sliderBounds (int slot, bool mpe, int height)
{
    const auto index = columnIndexOf (slot, mpe);

    if (index < 0)
        return {};

    const auto x = sliderAreaX + index * (columnWidth + columnGap (mpe));
    return juce::Rectangle<int> (x, 0, columnWidth, height).reduced (mpe ? 20 : 16, 0);
}

//==============================================================================
ModMatrixRow::ModMatrixRowSlider::ModMatrixRowSlider (ParameterBase* p, Modulation::Slot_ID slotId,
                                                      juce::UndoManager* manager)
    : parameter (p), slot (slotId), undoManager (manager)
{
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (-1.0, 1.0, 0.0);
    // Holding shift while dragging switches to velocity mode.
    setVelocityModeParameters (1.0, 0, 0.0, true, juce::ModifierKeys::shiftModifier);
    // A double click, or a single click with alt held, returns the amount to 0.
    setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    setSliderSnapsToMousePosition (false);
    setScrollWheelEnabled (false);

    // One drag, one undo step, whatever was edited before.
    onDragStart = [this]
    {
        if (undoManager != nullptr)
            undoManager->beginNewTransaction();
    };

    attach (p);
}

ModMatrixRow::ModMatrixRowSlider::~ModMatrixRowSlider()
{
    detach();
}

// Leaves the old mapping before joining the new one, so the slider is never registered with two.
// Null only detaches. The amount is shown without notification, because otherwise valueChanged
// would write it straight back as an undoable edit.
void ModMatrixRow::ModMatrixRowSlider::attach (ParameterBase* newParameter)
{
    detach();
    parameter = newParameter;

    if (parameter == nullptr)
        return;

    parameter->getMapping (slot).addListener (this);
    attached = true;
    setValue (parameter->getModAmount (slot), juce::dontSendNotification);
    setName (parameter->getParameterID());
}

// The flag makes a second call do nothing. The parameter pointer is kept; only the registration
// ends.
void ModMatrixRow::ModMatrixRowSlider::detach()
{
    if (attached && parameter != nullptr)
        parameter->getMapping (slot).removeListener (this);

    attached = false;
}

void ModMatrixRow::ModMatrixRowSlider::modAmountChanged (int, float amount)
{
    setValue (amount, juce::dontSendNotification);
}

// Reached by the user's edits. All the steps of a drag fall into the transaction that onDragStart
// began.
void ModMatrixRow::ModMatrixRowSlider::valueChanged()
{
    if (parameter != nullptr)
        parameter->setModAmountWithUndo (slot, (float) getValue());
}

//==============================================================================
ModMatrixRow::ModMatrixRow (juce::UndoManager* manager, YEV_ThemeManager& theme, plugin::Parameters& params,
                            const juce::String& parameterID, bool isSelected)
    : selected (isSelected), undoManager (manager), themeManager (theme), parameters (params)
{
    removeButton.setTooltipText ("Remove Modulation");
    removeButton.setClickingTogglesState (false);
    removeButton.onClick = [this] { removeClicked(); };
    addAndMakeVisible (removeButton);

    bypassButton.setTooltipText ("Bypass Modulation");
    bypassButton.setClickingTogglesState (true);
    bypassButton.onClick = [this] { bypassClicked(); };
    addAndMakeVisible (bypassButton);

    nameLabel.setJustificationType (juce::Justification::centredLeft);
    nameLabel.setFont (makeHikasamiFont());
    nameLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (nameLabel);

    for (int slot = 0; slot < numSliders; ++slot)
    {
        auto& slider = sliders[(size_t) slot];
        // Made without a parameter, so nothing is registered yet; setParameter below attaches them
        // all.
        slider = std::make_unique<ModMatrixRowSlider> (nullptr, (Modulation::Slot_ID) slot, undoManager);
        slider->setLookAndFeel (&sliderLookAndFeel);
        addAndMakeVisible (*slider);
    }

    // Added after the sliders so that it lies above them and, while visible, takes the clicks
    // meant for them.
    overlay.opacity = 0.4f;
    overlay.cornerSize = 0.0f;
    overlay.setInterceptsMouseClicks (true, false);
    addChildComponent (overlay);

    setParameter (parameterID);
    // For an ID that names no parameter, setParameter returns before its own refresh, so button
    // and overlay are set here.
    refreshBypass();
}

ModMatrixRow::~ModMatrixRow()
{
    detachSliders();

    // Registered by the editor's walk over its components, or never.
    themeManager.removeListener (&removeButton);
    themeManager.removeListener (&bypassButton);

    // The look-and-feel belongs to the row, and no slider may still refer to it when it is
    // destroyed.
    for (auto& slider : sliders)
        slider->setLookAndFeel (nullptr);
}

void ModMatrixRow::NameLabel::paint (juce::Graphics& g)
{
    // A name too long for one line is broken at the space that balances
    // the two lines best and drawn at the label's own size: left to fit it
    // on one line, the framework would shrink it to a few pixels.
    // A word still wider than the label (FREQUENCY) is narrowed a little
    // rather than broken inside the word.
    const auto name = getText();
    auto nameFont = getFont();
    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    auto text = name;
    auto widest = nameFont.getStringWidthFloat (name);

    if (widest > (float) area.getWidth())
    {
        for (auto space = name.indexOfChar (' '); space >= 0; space = name.indexOfChar (space + 1, ' '))
        {
            const auto longer = juce::jmax (nameFont.getStringWidthFloat (name.substring (0, space)),
                                            nameFont.getStringWidthFloat (name.substring (space + 1)));

            // Only a strictly smaller width wins. FILTER B FREQUENCY is first split before B,
            // where B FREQUENCY is the longer part; the split after B leaves only FREQUENCY, so it
            // replaces the first.
            if (longer < widest)
            {
                widest = longer;
                text = name.substring (0, space) + "\n" + name.substring (space + 1);
            }
        }
    }

    if (widest > (float) area.getWidth())
        nameFont = narrowFontToWidth (nameFont, widest, 0.98f * (float) area.getWidth());

    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (nameFont);
    // The scale of 1.0 allows no further squeezing, so the text must already have been broken or
    // narrowed to fit.
    g.drawFittedText (text, area, getJustificationType(), 3, 1.0f);
}

// The ID is looked up before anything changes, so an unknown one leaves the row as it was and
// returns false. The matrix relies on this when it reuses a row for another parameter.
bool ModMatrixRow::setParameter (const juce::String& parameterID)
{
    auto* newParameter = parameters.getParameter (parameterID);

    if (newParameter == nullptr)
        return false;

    detachSliders();
    parameter = newParameter;
    // The matrix finds its rows by this component name, so it must be the parameter's ID.
    setName (parameterID);
    nameLabel.setText (parameter->getParameterName (50).toUpperCase(), juce::dontSendNotification);
    nameLabel.setName (parameterID);

    for (auto& slider : sliders)
        slider->attach (parameter);

    refreshBypass();
    return true;
}

// Listeners are told on every call, even when the state stays the same.
void ModMatrixRow::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
    listeners.call ([this, shouldBeSelected] (Listener& l) { l.rowSelectionChanged (this, shouldBeSelected); });
    repaint();
}

// MPE-only sliders are hidden but stay attached, so they still follow their mappings. The new
// layout is needed because the other columns change position.
void ModMatrixRow::setMpeMode (bool mpe)
{
    mpeMode = mpe;

    for (int slot = 0; slot < numSliders; ++slot)
        if (isMpeOnlySlot (slot))
            sliders[(size_t) slot]->setVisible (mpe);

    resized();
}

void ModMatrixRow::detachSliders()
{
    for (auto& slider : sliders)
        slider->detach();
}

// Also reads the current amounts again, which brings a row up to date after its removal was
// refused.
void ModMatrixRow::attachSliders()
{
    for (auto& slider : sliders)
        slider->attach (parameter);
}

// A row without a parameter answers false, since attaching to null leaves the flag off.
bool ModMatrixRow::areSlidersAttached() const noexcept
{
    for (const auto& slider : sliders)
        if (! slider->isAttached())
            return false;

    return true;
}

void ModMatrixRow::removeRow()
{
    // Detached first, so the sliders do not follow the clearing. If the matrix refuses the
    // removal, they stay detached until attachSliders is called.
    detachSliders();

    if (parameter != nullptr)
        parameter->clearMatrixModulation();

    // A listener (the matrix) may delete this row: the list is copied, and
    // nothing of the row is touched once it is gone.
    const auto targets = listeners.getListeners();
    const juce::Component::SafePointer<ModMatrixRow> self (this);

    for (auto* listener : targets)
    {
        if (self == nullptr)
            return;

        listener->rowRemoved (this);
    }
}

void ModMatrixRow::refreshBypass()
{
    const auto bypassed = parameter != nullptr && parameter->isModBypassed();
    // The button is on while the modulation is active, the reverse of the bypass flag.
    bypassButton.setToggleState (! bypassed, juce::dontSendNotification);
    overlay.setVisible (bypassed);
}

void ModMatrixRow::removeClicked()
{
    // Clearing a row cannot be undone. The steps before it are forgotten
    // with it: they edited amounts the row no longer has, and the next undo
    // would otherwise bring back part of the removed modulation or revert
    // some older edit in its place.
    auto* history = undoManager;

    // The selected row keeps its place in the list and its sliders stay attached; only its
    // modulation is cleared.
    if (selected)
    {
        if (parameter != nullptr)
            parameter->clearMatrixModulation();

        if (history != nullptr)
            history->clearUndoHistory();

        return;
    }

    // After the click has been handled; the row may be gone by then.
    juce::MessageManager::callAsync ([row = juce::Component::SafePointer<ModMatrixRow> (this), history]
                                     {
                                         if (row == nullptr)
                                             return;

                                         row->removeRow();

                                         if (history != nullptr)
                                             history->clearUndoHistory();
                                     });
}

void ModMatrixRow::bypassClicked()
{
    // The click has already toggled the button, so this reads the new state: switched off means
    // bypassed.
    const auto bypassed = ! bypassButton.getToggleState();

    if (parameter != nullptr)
        parameter->setModBypassed (bypassed);

    overlay.setVisible (bypassed);
}

void ModMatrixRow::applyTheme (int theme)
{
    outlineColour = ThemeColours::orangeAccent[theme];
    nameLabel.setColour (juce::Label::textColourId, ThemeColours::text[theme]);
    sliderLookAndFeel.setColours (ThemeColours::orangeAccent[theme], ThemeColours::text[theme]);
    removeButton.themeChanged (theme);
    bypassButton.themeChanged (theme);

    // setColours only stores the colours and repaints nothing itself.
    for (auto& slider : sliders)
        slider->repaint();

    repaint();
}

void ModMatrixRow::paint (juce::Graphics& g)
{
    if (! selected)
        return;

    g.setColour (outlineColour);
    // Leaves 4 at the left but 20 at the right, as the row is wider than the view beside the
    // scroll bar.
    g.drawRoundedRectangle (juce::Rectangle<float> (4.0f, 4.0f, (float) getWidth() - 24.0f, (float) getHeight() - 8.0f),
                            11.0f, 2.0f);
}

void ModMatrixRow::resized()
{
    const auto w = getWidth(), h = getHeight();
    removeButton.setBounds (8, 24, 24, 24);
    bypassButton.setBounds (8, h - 50, 24, 26);
    nameLabel.setBounds (36, 0, 120, h);
    // Starts to the right of both buttons, so bypass can be switched off again while the overlay
    // blocks the sliders. A row narrower than 152 gives it no width.
    overlay.setBounds (152, 0, juce::jmax (0, w - 152), h);

    for (int slot = 0; slot < numSliders; ++slot)
        sliders[(size_t) slot]->setBounds (sliderBounds (slot, mpeMode, h));
}
