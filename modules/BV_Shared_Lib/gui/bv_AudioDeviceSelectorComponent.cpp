/*
 * Builds a settings view over a juce::AudioDeviceManager: device type, devices, channels, sample
 * rate, buffer size and MIDI inputs. The selector owns a settings panel for the current device
 * type and rebuilds it when that type changes; the panel in turn creates or drops controls to
 * match the open device. Edits go to the manager, and the controls are then filled again from what
 * the manager reports, so it holds the state and the widgets mirror it. Refreshes come from change
 * messages, a one-second timer and direct calls after an edit. Both components work out their own
 * height while laying out their children.
 */
#include "bv_AudioDeviceSelectorComponent.h"

#include <cmath>

namespace brenvo::gui
{
namespace
{
// Thickness given to both kinds of list. bestListHeight counts it twice, for the top and bottom
// edges, so the two uses have to agree.
constexpr int listOutline = 1;

/** A list's height for its rows: at least two rows, at most the preferred
    height unless two rows need more. */
int bestListHeight (int rows, int rowHeight, int preferredHeight)
{
    // With 22 px rows and a preferred height of 100, four rows give 4 * 22 + 2 = 90, five rows are
    // cut from 112 to 100 and scroll, and an empty list still gets 2 * 22 + 2 = 46, which leaves
    // room for its message.
    const auto extra = 2 * listOutline;
    return juce::jmax (2 * rowHeight + extra, juce::jmin (rows * rowHeight + extra, preferredHeight));
}

// Shared by the channel and MIDI lists. tickX is the right edge of the tick box as well as the
// limit the click handlers test, so drawing and hit area stay together.
void paintTickRow (juce::Component& list, juce::Graphics& g, int width, int height, const juce::String& text,
                   bool ticked, int tickX)
{
    // For a 22 px row with tickX 22 the box is 16.5 px wide, starts at x = 5.5 and sits 2.75 px
    // from the top; the text begins at 27.
    const auto size = (float) height * 0.75f;
    const auto x = (float) tickX - size;
    list.getLookAndFeel().drawTickBox (g, list, x, ((float) height - size) * 0.5f, size, size, ticked, true, true,
                                       false);
    g.setFont ((float) height * 0.6f);
    // The colour lookup may go up to the parents, so a colour set on an enclosing component also
    // reaches the rows.
    g.setColour (list.findColour (juce::ListBox::textColourId, true).withMultipliedAlpha (list.isEnabled() ? 1.0f : 0.6f));
    g.drawText (text, tickX + 5, 0, width - tickX - 5, height, juce::Justification::centredLeft, true);
}

// Uses the upper half of the list, about one row high in a list of the minimum two-row height.
void paintEmptyListMessage (juce::ListBox& list, juce::Graphics& g, const juce::String& message)
{
    g.setColour (juce::Colours::grey);
    g.setFont (0.5f * (float) list.getRowHeight());
    g.drawText (message, 0, 0, list.getWidth(), list.getHeight() / 2, juce::Justification::centred, true);
}

// The label is placed to the left of its owner and follows it when it moves, so the layout code
// never positions labels. The caller keeps the returned pointer, and the label disappears when
// that is reset.
std::unique_ptr<juce::Label> makeAttachedLabel (const juce::String& text, juce::Component& owner,
                                                juce::Justification justification = juce::Justification::centredRight)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setJustificationType (justification);
    label->attachToComponent (&owner, true);
    return label;
}

// Works on its own copy of the bits and returns the changed one. The first channel decides for the
// whole group: if it is on, all count channels go off, otherwise all go on.
juce::BigInteger flipChannels (juce::BigInteger channels, int first, int count, int maxNumber)
{
    if (channels[first])
    {
        channels.setRange (first, count, false);
        return channels;
    }

    // Enabling beyond the maximum turns off the lowest other channels first.
    for (int bit = 0; bit <= channels.getHighestBit() && channels.countNumberOfSetBits() + count > maxNumber; ++bit)
        if (bit < first || bit >= first + count)
            channels.clearBit (bit);

    // Example with maxNumber 2: channels 0 and 1 are on and the pair starting at 2 is flipped. 2 +
    // 2 exceeds 2, so bit 0 is cleared, then bit 1, and the loop stops at 0 + 2. The result is
    // channels 2 and 3.
    channels.setRange (first, count, true);
    return channels;
}
} // namespace

//==============================================================================
SimpleDeviceManagerInputLevelMeter::SimpleDeviceManagerInputLevelMeter (juce::AudioDeviceManager& manager)
    : levelGetter (manager.getInputLevelGetter())
{
    startTimer (50);
}

void SimpleDeviceManagerInputLevelMeter::timerCallback()
{
    // A hidden meter neither reads the level nor repaints; it catches up on the first tick after
    // it is shown again.
    if (! isShowing())
        return;

    const auto newLevel = (float) levelGetter->getCurrentLevel();
    // level holds the last value drawn, not the last one read, so a slow drift adds up until it
    // passes the threshold and is painted.
    if (std::abs (level - newLevel) > 0.005f)
    {
        level = newLevel;
        repaint();
    }
}

void SimpleDeviceManagerInputLevelMeter::paint (juce::Graphics& g)
{
    // This is a cube root: a level of 0.001 is drawn as 0.1. Zero is handled apart because its
    // logarithm is not finite.
    const auto shown = level > 0.0f ? (float) std::exp (std::log (level) / 3.0) : 0.0f; // more visible when quiet
    getLookAndFeel().drawLevelMeter (g, getWidth(), getHeight(), shown);
}

//==============================================================================
ChannelSelectorListBox::ChannelSelectorListBox (const AudioDeviceSetupDetails& details, BoxType boxType,
                                                const juce::String& message)
    : ListBox ({}, nullptr), setup (details), type (boxType), noItemsMessage (message)
{
    // The base class starts without a model and items is filled before setModel, which makes the
    // list ask this object for its row count.
    refresh();
    setModel (this);
    setOutlineThickness (listOutline);
}

// Takes the names from whichever device the manager has open, not from a device passed in. Without
// a device the list is empty and paintOverChildren shows the message.
void ChannelSelectorListBox::refresh()
{
    items.clear();

    if (auto* device = setup.manager->getCurrentAudioDevice())
    {
        const auto names = type == BoxType::audioInputType ? device->getInputChannelNames()
                                                           : device->getOutputChannelNames();
        if (setup.useStereoPairs)
        {
            // Row n stands for channels 2n and 2n + 1. Five names give three rows, the last one
            // holding the fifth name alone. isRowEnabled and flipEnablement rely on the same
            // mapping.
            for (int i = 0; i < names.size(); i += 2)
                items.add (i + 1 < names.size() ? names[i] + " + " + names[i + 1] : names[i]);
        }
        else
        {
            items = names;
        }
    }

    updateContent();
    repaint();
}

int ChannelSelectorListBox::getBestHeight (int preferredHeight)
{
    return bestListHeight (items.size(), getRowHeight(), preferredHeight);
}

int ChannelSelectorListBox::getNumRows() { return items.size(); }

int ChannelSelectorListBox::getTickX() const { return getRowHeight(); }

// Reads the manager's setup on each call, so no tick state is stored here that could go stale. A
// pair counts as enabled by its first channel, the same test flipChannels uses: row 1 looks at bit
// 2.
bool ChannelSelectorListBox::isRowEnabled (int row) const
{
    const auto config = setup.manager->getAudioDeviceSetup();
    const auto& channels = type == BoxType::audioInputType ? config.inputChannels : config.outputChannels;
    return setup.useStereoPairs ? channels[row * 2] : channels[row];
}

void ChannelSelectorListBox::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    // JUCE may ask for rows past the end of the list, so the index is checked before items is
    // read.
    if (juce::isPositiveAndBelow (row, items.size()))
        paintTickRow (*this, g, width, height, items[row], isRowEnabled (row), getTickX());
}

// Toggles one row by sending the manager a changed copy of its setup. The list does not repaint
// itself: the manager's change message reaches the settings panel, which calls refresh.
void ChannelSelectorListBox::flipEnablement (int row)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    auto config = setup.manager->getAudioDeviceSetup();
    const auto first = setup.useStereoPairs ? row * 2 : row;
    const auto count = setup.useStereoPairs ? 2 : 1;

    if (type == BoxType::audioInputType)
    {
        // While the default flag is set the manager picks the channels itself and would override
        // the bits chosen here.
        config.useDefaultInputChannels = false;
        config.inputChannels = flipChannels (config.inputChannels, first, count, setup.maxNumInputChannels);
    }
    else
    {
        config.useDefaultOutputChannels = false;
        config.outputChannels = flipChannels (config.outputChannels, first, count, setup.maxNumOutputChannels);
    }

    setup.manager->setAudioDeviceSetup (config, true);
}

// A click selects the row, and also toggles it when it falls left of the tick box's right edge.
// Double click and return toggle regardless of position.
void ChannelSelectorListBox::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    selectRow (row);
    if (e.x < getTickX())
        flipEnablement (row);
}

void ChannelSelectorListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&) { flipEnablement (row); }

void ChannelSelectorListBox::returnKeyPressed (int row) { flipEnablement (row); }

void ChannelSelectorListBox::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the children because the list's viewport is a child and would cover anything
    // painted beneath it.
    if (items.isEmpty())
        paintEmptyListMessage (*this, g, noItemsMessage);
}

//==============================================================================
AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::MidiInputSelectorComponentListBox (
    juce::AudioDeviceManager& dm, const juce::String& message)
    : ListBox ({}, nullptr), manager (dm), noItemsMessage (message)
{
    updateDevices();
    setModel (this);
    setOutlineThickness (listOutline);
}

// Replaces the stored devices but does not tell the list. The caller has to follow with
// updateContent and repaint, as the selector's updateAllControls does.
void AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::updateDevices()
{
    items = juce::MidiInput::getAvailableDevices();
}

int AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::getBestHeight (int preferredHeight)
{
    return bestListHeight (items.size(), getRowHeight(), preferredHeight);
}

int AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::getNumRows() { return items.size(); }

int AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::getTickX() const { return getRowHeight(); }

void AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::paintListBoxItem (int row, juce::Graphics& g,
                                                                                        int width, int height, bool)
{
    // The tick is asked of the manager at paint time, by identifier rather than name, so inputs
    // that share a name keep separate ticks.
    if (juce::isPositiveAndBelow (row, items.size()))
        paintTickRow (*this, g, width, height, items[row].name,
                      manager.isMidiInputDeviceEnabled (items[row].identifier), getTickX());
}

void AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::flipEnablement (int row)
{
    if (juce::isPositiveAndBelow (row, items.size()))
    {
        const auto& id = items[row].identifier;
        manager.setMidiInputDeviceEnabled (id, ! manager.isMidiInputDeviceEnabled (id));
    }
}

void AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::listBoxItemClicked (int row,
                                                                                          const juce::MouseEvent& e)
{
    selectRow (row);
    if (e.x < getTickX())
        flipEnablement (row);
}

void AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::listBoxItemDoubleClicked (int row,
                                                                                                const juce::MouseEvent&)
{
    flipEnablement (row);
}

void AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::returnKeyPressed (int row)
{
    flipEnablement (row);
}

void AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::paintOverChildren (juce::Graphics& g)
{
    if (items.isEmpty())
        paintEmptyListMessage (*this, g, noItemsMessage);
}

//==============================================================================
AudioDeviceSettingsPanel::AudioDeviceSettingsPanel (juce::AudioIODeviceType& deviceType,
                                                    const AudioDeviceSetupDetails& details)
    : type (deviceType), setup (details)
{
    // An input box exists only for types that open inputs and outputs separately. For the others a
    // single "Device:" box in the output position covers both directions, even when no output
    // channels are allowed.
    if (setup.maxNumInputChannels > 0 && type.hasSeparateInputsAndOutputs())
    {
        inputDeviceDropDown = std::make_unique<juce::ComboBox>();
        inputDeviceDropDown->onChange = [this] { deviceChosen (true); };
        addAndMakeVisible (*inputDeviceDropDown);
        inputDeviceLabel = makeAttachedLabel ("Input:", *inputDeviceDropDown);

        inputLevelMeter = std::make_unique<SimpleDeviceManagerInputLevelMeter> (*setup.manager);
        addAndMakeVisible (*inputLevelMeter);
    }

    if (setup.maxNumOutputChannels > 0 || ! type.hasSeparateInputsAndOutputs())
    {
        outputDeviceDropDown = std::make_unique<juce::ComboBox>();
        outputDeviceDropDown->onChange = [this] { deviceChosen (false); };
        addAndMakeVisible (*outputDeviceDropDown);
        outputDeviceLabel = makeAttachedLabel (type.hasSeparateInputsAndOutputs() ? "Output:" : "Device:",
                                               *outputDeviceDropDown);

        if (setup.maxNumOutputChannels > 0)
        {
            testButton = std::make_unique<juce::TextButton> ("Test", "Plays a test tone");
            testButton->onClick = [this] { setup.manager->playTestSound(); };
            addAndMakeVisible (*testButton);
        }
    }

    // The manager stores a plain pointer to this panel, so the destructor has to take the
    // registration back.
    setup.manager->addChangeListener (this);
}

AudioDeviceSettingsPanel::~AudioDeviceSettingsPanel()
{
    setup.manager->removeChangeListener (this);
}

void AudioDeviceSettingsPanel::changeListenerCallback (juce::ChangeBroadcaster*) { updateAllControls(); }

void AudioDeviceSettingsPanel::updateAllControls()
{
    // The two device boxes depend on the type alone and are filled whether or not a device is
    // open. The other controls need the open device.
    if (outputDeviceDropDown != nullptr)
        updateDeviceBox (false);
    if (inputDeviceDropDown != nullptr)
        updateDeviceBox (true);

    auto* device = setup.manager->getCurrentAudioDevice();
    if (device != nullptr && device->getTypeName() != type.getTypeName())
        device = nullptr; // the manager has moved on to another type

    // A null device makes these four calls remove their controls, so channels, rates and buttons
    // of another type's device are not shown here.
    updateChannelLists (device);
    updateSampleRateBox (device);
    updateBufferSizeBox (device);
    updateDeviceButtons (device);

    // Controls may have appeared or gone, so the layout and the panel's own height are worked out
    // again.
    resized();
}

void AudioDeviceSettingsPanel::updateDeviceBox (bool isInput)
{
    auto& box = isInput ? *inputDeviceDropDown : *outputDeviceDropDown;
    // The box is refilled without notifications; otherwise showing the current device would look
    // like a choice by the user and reopen it through deviceChosen.
    box.clear (juce::dontSendNotification);

    const auto names = type.getDeviceNames (isInput);
    for (int i = 0; i < names.size(); ++i)
        box.addItem (names[i], i + 1);

    // Item ids are the name's index plus one, since JUCE reserves 0 for "nothing selected". The
    // third device has id 3, and -1 marks no device, which is also shown when the configured name
    // is not in the list.
    box.addItem ("<< none >>", -1);

    const auto config = setup.manager->getAudioDeviceSetup();
    const auto& current = isInput ? config.inputDeviceName : config.outputDeviceName;
    const auto index = names.indexOf (current);
    box.setSelectedId (index >= 0 ? index + 1 : -1, juce::dontSendNotification);
}

// Turns the selected entry into a setup change. A negative id is the "none" entry and becomes an
// empty name, so its caption is never taken for a device name.
void AudioDeviceSettingsPanel::deviceChosen (bool isInput)
{
    auto& box = isInput ? *inputDeviceDropDown : *outputDeviceDropDown;
    auto config = setup.manager->getAudioDeviceSetup();
    const auto name = box.getSelectedId() < 0 ? juce::String() : box.getText();

    if (isInput)
    {
        config.inputDeviceName = name;
        // The stored channel bits belong to the previous device, so the new one starts from its
        // default channels.
        config.useDefaultInputChannels = true;
    }
    else
    {
        config.outputDeviceName = name;
        config.useDefaultOutputChannels = true;
        // One box serves both directions here, so the input side has to name the same device as
        // the output side.
        if (! type.hasSeparateInputsAndOutputs())
        {
            config.inputDeviceName = name;
            config.useDefaultInputChannels = true;
        }
    }

    applySetup (config);
}

// The controls are filled again on success and failure alike, so after a refused setup they show
// what the manager really holds. The message box is asynchronous and does not hold up the caller.
void AudioDeviceSettingsPanel::applySetup (const juce::AudioDeviceManager::AudioDeviceSetup& config)
{
    const auto error = setup.manager->setAudioDeviceSetup (config, true);
    updateAllControls();

    if (error.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                "Error when trying to open audio device!", error);
}

void AudioDeviceSettingsPanel::updateChannelLists (juce::AudioIODevice* device)
{
    const auto makeList = [this, device] (std::unique_ptr<ChannelSelectorListBox>& list,
                                          std::unique_ptr<juce::Label>& label, ChannelSelectorListBox::BoxType boxType,
                                          int maxChannels, const juce::String& caption, const juce::String& noItems) {
        // A list exists only while a device is open, the limit for its direction is above zero and
        // the device reports channels that way. Resetting the pointer also takes the component off
        // the panel.
        const bool isInput = boxType == ChannelSelectorListBox::BoxType::audioInputType;
        const bool wanted = device != nullptr && maxChannels > 0
                            && (isInput ? device->getInputChannelNames() : device->getOutputChannelNames()).size() > 0;

        if (! wanted)
        {
            label.reset();
            list.reset();
            return;
        }

        if (list == nullptr)
        {
            list = std::make_unique<ChannelSelectorListBox> (setup, boxType, noItems);
            addAndMakeVisible (*list);
            label = makeAttachedLabel (caption, *list);
        }
        // An existing list is kept and refreshed rather than replaced, because this runs on every
        // change of the manager, including the one caused by a tick in the list itself.
        list->refresh();
    };

    makeList (outputChanList, outputChanLabel, ChannelSelectorListBox::BoxType::audioOutputType,
              setup.maxNumOutputChannels, "Active output channels:", "(no audio output channels found)");
    makeList (inputChanList, inputChanLabel, ChannelSelectorListBox::BoxType::audioInputType,
              setup.maxNumInputChannels, "Active input channels:", "(no audio input channels found)");
}

// Common part of the sample rate and buffer size boxes. The item id is the value itself, so the
// selected id can be handed straight to apply, which writes it into the matching field of the
// setup.
void AudioDeviceSettingsPanel::fillSettingBox (std::unique_ptr<juce::ComboBox>& box, std::unique_ptr<juce::Label>& label,
                                               const juce::String& caption, bool wanted,
                                               const std::vector<std::pair<juce::String, int>>& items, int currentId,
                                               std::function<void (juce::AudioDeviceManager::AudioDeviceSetup&, int)> apply)
{
    if (! wanted)
    {
        label.reset();
        box.reset();
        return;
    }

    if (box == nullptr)
    {
        box = std::make_unique<juce::ComboBox>();
        addAndMakeVisible (*box);
        label = makeAttachedLabel (caption, *box);
    }

    // The handler is taken off during refilling and set again at the end, together with a fresh
    // apply.
    box->onChange = nullptr;
    box->clear (juce::dontSendNotification);
    for (const auto& [text, id] : items)
        box->addItem (text, id);

    // Chosen by id; a current value the device does not list shows nothing.
    if (box->indexOfItemId (currentId) >= 0)
        box->setSelectedId (currentId, juce::dontSendNotification);
    else
        box->setSelectedItemIndex (-1, juce::dontSendNotification);

    auto* changed = box.get();
    box->onChange = [this, changed, apply = std::move (apply)] {
        auto config = setup.manager->getAudioDeviceSetup();
        apply (config, changed->getSelectedId());
        // This has to stay the last statement. applySetup leads back into fillSettingBox, which
        // replaces the running handler or deletes the box, so no captured value may be used after
        // it.
        applySetup (config);
    };
}

void AudioDeviceSettingsPanel::updateSampleRateBox (juce::AudioIODevice* device)
{
    std::vector<std::pair<juce::String, int>> items;
    if (device != nullptr)
        for (auto rate : device->getAvailableSampleRates())
            items.emplace_back (juce::String (juce::roundToInt (rate)) + " Hz", juce::roundToInt (rate));

    // Rates are rounded to whole numbers because item ids are integers: 44100.0 becomes id 44100
    // with the text "44100 Hz". The current rate is rounded the same way so that it matches its
    // item.
    fillSettingBox (sampleRateDropDown, sampleRateLabel, "Sample rate:", device != nullptr, items,
                    device != nullptr ? juce::roundToInt (device->getCurrentSampleRate()) : 0,
                    [] (auto& config, int id) { config.sampleRate = id; });
}

void AudioDeviceSettingsPanel::updateBufferSizeBox (juce::AudioIODevice* device)
{
    std::vector<std::pair<juce::String, int>> items;
    if (device != nullptr)
    {
        // The fallback rate avoids a division by zero and affects only the text. At 48000 Hz, 512
        // samples read "512 samples (10.7 ms)".
        const auto rate = device->getCurrentSampleRate() > 0 ? device->getCurrentSampleRate() : 48000.0;
        for (auto size : device->getAvailableBufferSizes())
            items.emplace_back (juce::String (size) + " samples (" + juce::String (size * 1000.0 / rate, 1) + " ms)", size);
    }

    fillSettingBox (bufferSizeDropDown, bufferSizeLabel, "Audio buffer size:", device != nullptr, items,
                    device != nullptr ? device->getCurrentBufferSizeSamples() : 0,
                    [] (auto& config, int id) { config.bufferSize = id; });
}

void AudioDeviceSettingsPanel::updateDeviceButtons (juce::AudioIODevice* device)
{
    // Both buttons depend on the device having a control panel, and they come and go together.
    const bool hasPanel = device != nullptr && device->hasControlPanel();

    if (! hasPanel)
    {
        showUIButton.reset();
        resetDeviceButton.reset();
        return;
    }

    if (showUIButton == nullptr)
    {
        showUIButton = std::make_unique<juce::TextButton> ("Control Panel", "Opens the device's own control panel");
        showUIButton->onClick = [this] { showDeviceControlPanel(); };
        addAndMakeVisible (*showUIButton);
    }

    if (resetDeviceButton == nullptr)
    {
        resetDeviceButton = std::make_unique<juce::TextButton> ("Reset Device", "Resets the device to the settings of its control panel");
        resetDeviceButton->onClick = [this] {
            // The device has to be closed first, since restartLastAudioDevice does nothing while
            // one is open.
            setup.manager->closeAudioDevice();
            setup.manager->restartLastAudioDevice();
        };
        addAndMakeVisible (*resetDeviceButton);
    }
}

void AudioDeviceSettingsPanel::showDeviceControlPanel()
{
    if (auto* device = setup.manager->getCurrentAudioDevice())
    {
        // A true result means the device must be reopened for the new settings to apply. Closing
        // it destroys the object behind device, so the pointer must not be used afterwards.
        if (device->showControlPanel())
        {
            setup.manager->closeAudioDevice();
            setup.manager->restartLastAudioDevice();
        }
    }
}

void AudioDeviceSettingsPanel::resized()
{
    // The row height comes from the selector, so nothing is laid out until the panel has been
    // added to one.
    auto* selector = findParentComponentOfClass<AudioDeviceSelectorComponent>();
    if (selector == nullptr)
        return;

    const auto w = (float) getWidth();
    // The controls take a column from half the width, 45 percent wide; at 400 px that is x 200 and
    // width 180. The left half is for the attached labels. The height of 3000 is just space to cut
    // rows from.
    juce::Rectangle<int> r (juce::roundToInt (0.5f * w), 0, juce::roundToInt (0.45f * w), 3000);

    const auto h = selector->getItemHeight();
    const auto space = h / 4;
    const auto maxListBoxHeight = 100;

    if (outputDeviceDropDown != nullptr)
    {
        auto row = r.removeFromTop (h);
        if (testButton != nullptr)
        {
            testButton->changeWidthToFitText (h);
            testButton->setBounds (row.removeFromRight (testButton->getWidth()));
            row.removeFromRight (space);
        }
        outputDeviceDropDown->setBounds (row);
        r.removeFromTop (space);
    }

    if (inputDeviceDropDown != nullptr)
    {
        auto row = r.removeFromTop (h);
        // The meter takes the test button's width so that both device boxes end at the same x. The
        // output row has to come first, because it gives the button that width.
        inputLevelMeter->setBounds (row.removeFromRight (testButton != nullptr ? testButton->getWidth() : row.getWidth() / 6));
        row.removeFromRight (space);
        inputDeviceDropDown->setBounds (row);
        r.removeFromTop (space);
    }

    for (auto* list : { outputChanList.get(), inputChanList.get() })
    {
        if (list == nullptr)
            continue;

        // The row height must be set before getBestHeight, which multiplies by it.
        list->setRowHeight (juce::jmin (22, h));
        list->setBounds (r.removeFromTop (list->getBestHeight (maxListBoxHeight)));
        r.removeFromTop (space);
    }

    r.removeFromTop (space * 2);

    if (sampleRateDropDown != nullptr)
    {
        sampleRateDropDown->setBounds (r.removeFromTop (h));
        r.removeFromTop (space);
    }

    if (bufferSizeDropDown != nullptr)
    {
        bufferSizeDropDown->setBounds (r.removeFromTop (h));
        r.removeFromTop (space);
    }

    r.removeFromTop (space);

    if (showUIButton != nullptr || resetDeviceButton != nullptr)
    {
        auto buttons = r.removeFromTop (h);
        for (auto* button : { showUIButton.get(), resetDeviceButton.get() })
        {
            if (button == nullptr)
                continue;
            button->changeWidthToFitText (h);
            button->setBounds (buttons.removeFromLeft (button->getWidth()));
            buttons.removeFromLeft (space);
        }
        r.removeFromTop (space);
    }

    // The top of what is left equals the height used. A changed height runs resized again, but
    // that pass arrives at the same value and the size then stays put.
    setSize (getWidth(), r.getY());
}

//==============================================================================
AudioDeviceSelectorComponent::AudioDeviceSelectorComponent (juce::AudioDeviceManager& manager, int, int maxInputs,
                                                            int, int maxOutputs)
    : deviceManager (manager), maxInputChannels (juce::jmax (0, maxInputs)), maxOutputChannels (juce::jmax (0, maxOutputs))
{
    const auto& types = deviceManager.getAvailableDeviceTypes();

    // With a single type there is nothing to choose, so no box is made and getSelectedType takes
    // the first entry.
    if (types.size() > 1)
    {
        deviceTypeDropDown = std::make_unique<juce::ComboBox>();
        for (int i = 0; i < types.size(); ++i)
            if (types[i]->getTypeName().isNotEmpty())
                deviceTypeDropDown->addItem (types[i]->getTypeName(), i + 1);

        addAndMakeVisible (*deviceTypeDropDown);
        deviceTypeDropDown->onChange = [this] { deviceTypeChosen(); };
        deviceTypeDropDownLabel = makeAttachedLabel ("Audio device type:", *deviceTypeDropDown);
    }

    midiInputsList = std::make_unique<MidiInputSelectorComponentListBox> (deviceManager, "(No MIDI inputs available)");
    addAndMakeVisible (*midiInputsList);
    midiInputsLabel = makeAttachedLabel ("Active MIDI inputs:", *midiInputsList, juce::Justification::topRight);

    // Ids run one ahead of the channel: "ALL" is 1, channel 1 is 2 and channel 16 is 17. The box
    // is shared because getChannelBox hands it to other owners.
    channelBox = std::make_shared<juce::ComboBox>();
    channelBox->addItem ("ALL", 1);
    for (int channel = 1; channel <= 16; ++channel)
        channelBox->addItem (juce::String (channel), channel + 1);
    channelBox->setSelectedId (1, juce::dontSendNotification);
    addAndMakeVisible (*channelBox);

    channelLabel = std::make_unique<juce::Label>();
    channelLabel->setText ("Active MIDI channel", juce::dontSendNotification);
    channelLabel->setJustificationType (juce::Justification::centredRight);
    channelLabel->attachToComponent (channelBox.get(), true);

    deviceManager.addChangeListener (this);
    // Comes after the MIDI list and channel box have been created, since the layout it triggers
    // uses both without a null check.
    updateAllControls();
    startTimer (1000);
}

AudioDeviceSelectorComponent::~AudioDeviceSelectorComponent()
{
    // Both sources of updateAllControls calls are cut off before the members are destroyed.
    stopTimer();
    deviceManager.removeChangeListener (this);
}

juce::ListBox* AudioDeviceSelectorComponent::getMidiInputsList() const noexcept { return midiInputsList.get(); }

// The box is taken off the selector but not deleted, so other holders can go on using it. resized
// sees that it has no parent here and leaves out its row. getChannelLabel returns null from then
// on.
void AudioDeviceSelectorComponent::removeChannelBox()
{
    channelLabel.reset();
    removeChildComponent (channelBox.get());
    resized();
}

juce::AudioIODeviceType* AudioDeviceSelectorComponent::getSelectedType() const
{
    const auto& types = deviceManager.getAvailableDeviceTypes();
    if (deviceTypeDropDown == nullptr)
        return types.isEmpty() ? nullptr : types.getFirst();

    // Ids are the type's index plus one, also where a type without a name was left out of the box.
    // With nothing selected the id is 0, the index -1 and the result null.
    const auto index = deviceTypeDropDown->getSelectedId() - 1;
    return juce::isPositiveAndBelow (index, types.size()) ? types[index] : nullptr;
}

void AudioDeviceSelectorComponent::deviceTypeChosen()
{
    if (auto* type = getSelectedType())
    {
        deviceManager.setCurrentAudioDeviceType (type->getTypeName(), true);
        updateAllControls(); // in case the manager sent no change
    }
}

void AudioDeviceSelectorComponent::changeListenerCallback (juce::ChangeBroadcaster*) { updateAllControls(); }

void AudioDeviceSelectorComponent::timerCallback() { updateAllControls(); }

void AudioDeviceSelectorComponent::updateAllControls()
{
    const auto currentType = deviceManager.getCurrentAudioDeviceType();

    // The box is brought in line first, because getSelectedType reads it when the panel is built
    // below.
    if (deviceTypeDropDown != nullptr)
    {
        const auto& types = deviceManager.getAvailableDeviceTypes();
        for (int i = 0; i < types.size(); ++i)
            if (types[i]->getTypeName() == currentType)
                deviceTypeDropDown->setSelectedId (i + 1, juce::dontSendNotification);
    }

    // A panel refers to one device type for its whole life, so another type needs a new panel.
    // While the type stays the same the timer leaves the panel's contents alone and its own change
    // listener updates them.
    if (settingsPanel == nullptr || currentType != settingsPanelType)
    {
        settingsPanelType = currentType;
        settingsPanel.reset();

        if (auto* type = getSelectedType())
        {
            AudioDeviceSetupDetails details;
            details.manager = &deviceManager;
            details.minNumInputChannels = 0;
            details.maxNumInputChannels = maxInputChannels;
            details.minNumOutputChannels = 0;
            details.maxNumOutputChannels = maxOutputChannels;
            details.useStereoPairs = true;

            settingsPanel = std::make_unique<AudioDeviceSettingsPanel> (*type, details);
            // The panel has to be a child before it is filled, because its layout looks for the
            // selector among its parents.
            addAndMakeVisible (*settingsPanel);
            settingsPanel->updateAllControls();
        }
    }

    midiInputsList->updateDevices();
    midiInputsList->updateContent();
    midiInputsList->repaint();

    resized();
}

void AudioDeviceSelectorComponent::resized()
{
    const auto w = (float) getWidth();
    juce::Rectangle<int> r (juce::roundToInt (0.5f * w), 15, juce::roundToInt (0.45f * w), 3000);
    const auto space = itemHeight / 4;

    if (deviceTypeDropDown != nullptr)
    {
        deviceTypeDropDown->setBounds (r.removeFromTop (itemHeight));
        r.removeFromTop (space * 3);
    }

    if (settingsPanel != nullptr)
    {
        // The panel sets its own height, so it is laid out once for a first height, given the full
        // width, laid out again, and then placed with the final height that the rows below build
        // on.
        settingsPanel->resized();
        settingsPanel->setBounds (0, r.getY(), getWidth(), settingsPanel->getHeight());
        settingsPanel->resized(); // now at its width
        settingsPanel->setBounds (0, r.getY(), getWidth(), settingsPanel->getHeight());
        r.removeFromTop (settingsPanel->getHeight() + space);
    }

    midiInputsList->setRowHeight (juce::jmax (1, juce::jmin (22, itemHeight)));
    // At most 192 px, less when the selector is short: with height 400 and the list starting at
    // 300 it is 400 - 300 - 6 - 24 = 70. A negative result is harmless because getBestHeight keeps
    // at least two rows.
    const auto preferred = juce::jmin (8 * itemHeight, getHeight() - r.getY() - space - itemHeight);
    midiInputsList->setBounds (r.removeFromTop (midiInputsList->getBestHeight (preferred)));
    r.removeFromTop (space);

    if (channelBox->getParentComponent() == this && channelBox->isVisible())
        channelBox->setBounds (r.removeFromTop (itemHeight));

    // A changed height runs resized again. With the channel box shown, a long MIDI list can gain
    // up to 24 px per pass until its rows fit or it reaches the 192 px limit, and then the size
    // settles.
    setSize (getWidth(), r.getY() + itemHeight);
}
} // namespace brenvo::gui
