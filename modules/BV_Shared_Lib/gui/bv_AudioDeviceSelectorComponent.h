#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

/*  The standalone program's audio and MIDI device selector, written on the
    public device API. It shows what JUCE's own selector shows, with these
    differences: channels are offered in stereo pairs with no minimum count,
    the sample rate and buffer size are always shown, the MIDI inputs are
    always listed, there is no MIDI output list and no Bluetooth button, an
    "Active MIDI channel" box sits under the MIDI inputs, the control column
    starts at half the width, and a one-second timer brings every control up
    to date (a device type changed elsewhere, MIDI inputs plugged in or out).
*/
namespace brenvo::gui
{
/** What the settings panel may offer of a device manager. */
struct AudioDeviceSetupDetails
{
    juce::AudioDeviceManager* manager = nullptr;
    int minNumInputChannels = 0, maxNumInputChannels = 0;
    int minNumOutputChannels = 0, maxNumOutputChannels = 0;
    bool useStereoPairs = true;
};

/** The device's input level, read every 50 ms. */
class SimpleDeviceManagerInputLevelMeter : public juce::Component, private juce::Timer
{
public:
    explicit SimpleDeviceManagerInputLevelMeter (juce::AudioDeviceManager& manager);

    void paint (juce::Graphics&) override;

private:
    juce::AudioDeviceManager::LevelMeter::Ptr levelGetter;
    float level = 0.0f;

    void timerCallback() override;
};

/** Ticked list of a device's input or output channels (or stereo pairs). */
class ChannelSelectorListBox : public juce::ListBox, private juce::ListBoxModel
{
public:
    enum class BoxType
    {
        audioInputType,
        audioOutputType
    };

    ChannelSelectorListBox (const AudioDeviceSetupDetails& setup, BoxType type, const juce::String& noItemsMessage);

    void refresh();
    int getBestHeight (int preferredHeight);
    const juce::StringArray& getItems() const noexcept { return items; }
    bool isRowEnabled (int row) const;
    void flipEnablement (int row);

    void paintOverChildren (juce::Graphics&) override;

private:
    const AudioDeviceSetupDetails setup;
    const BoxType type;
    const juce::String noItemsMessage;
    juce::StringArray items;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int row) override;

    int getTickX() const;
};

/** The controls of one device type: devices, channels, rate, buffer size,
    test tone, the device's control panel and reset. Lays itself out with the
    item height of the selector it sits in. */
class AudioDeviceSettingsPanel : public juce::Component, private juce::ChangeListener
{
public:
    AudioDeviceSettingsPanel (juce::AudioIODeviceType& type, const AudioDeviceSetupDetails& setup);
    ~AudioDeviceSettingsPanel() override;

    /** Fills every control from the device manager. Not called by the
        constructor: the selector calls it once the panel is in place. */
    void updateAllControls();

    void resized() override;

    juce::ComboBox* getOutputDeviceBox() const noexcept { return outputDeviceDropDown.get(); }
    juce::ComboBox* getInputDeviceBox() const noexcept { return inputDeviceDropDown.get(); }
    juce::ComboBox* getSampleRateBox() const noexcept { return sampleRateDropDown.get(); }
    juce::ComboBox* getBufferSizeBox() const noexcept { return bufferSizeDropDown.get(); }
    ChannelSelectorListBox* getOutputChannelList() const noexcept { return outputChanList.get(); }
    ChannelSelectorListBox* getInputChannelList() const noexcept { return inputChanList.get(); }

private:
    juce::AudioIODeviceType& type;
    const AudioDeviceSetupDetails setup;

    std::unique_ptr<juce::ComboBox> outputDeviceDropDown, inputDeviceDropDown, sampleRateDropDown, bufferSizeDropDown;
    std::unique_ptr<juce::Label> outputDeviceLabel, inputDeviceLabel, sampleRateLabel, bufferSizeLabel;
    std::unique_ptr<juce::Label> inputChanLabel, outputChanLabel;
    std::unique_ptr<juce::TextButton> testButton, showUIButton, resetDeviceButton;
    std::unique_ptr<juce::Component> inputLevelMeter;
    std::unique_ptr<ChannelSelectorListBox> inputChanList, outputChanList;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void updateDeviceBox (bool isInput);
    void updateChannelLists (juce::AudioIODevice* device);
    void updateSampleRateBox (juce::AudioIODevice* device);
    void updateBufferSizeBox (juce::AudioIODevice* device);
    void fillSettingBox (std::unique_ptr<juce::ComboBox>& box, std::unique_ptr<juce::Label>& label,
                         const juce::String& caption, bool wanted, const std::vector<std::pair<juce::String, int>>& items,
                         int currentId, std::function<void (juce::AudioDeviceManager::AudioDeviceSetup&, int)> apply);
    void updateDeviceButtons (juce::AudioIODevice* device);
    void deviceChosen (bool isInput);
    void applySetup (const juce::AudioDeviceManager::AudioDeviceSetup& config);
    void showDeviceControlPanel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDeviceSettingsPanel)
};

class AudioDeviceSelectorComponent : public juce::Component, private juce::ChangeListener, private juce::Timer
{
public:
    /** The minimum channel counts are accepted and not used: none is ever
        required. */
    AudioDeviceSelectorComponent (juce::AudioDeviceManager& manager, int minInputChannels, int maxInputChannels,
                                  int minOutputChannels, int maxOutputChannels);
    ~AudioDeviceSelectorComponent() override;

    class MidiInputSelectorComponentListBox;

    juce::AudioDeviceManager& deviceManager;

    int getItemHeight() const noexcept { return itemHeight; }

    /** Reads the device manager into every control; runs on construction, on
        every change of the manager and once a second. */
    void updateAllControls();

    void resized() override;

    /** The "Active MIDI channel" box ("ALL", "1" ... "16"); the settings body
        binds it to the user settings. */
    std::shared_ptr<juce::ComboBox> getChannelBox() const noexcept { return channelBox; }
    juce::Label* getChannelLabel() const noexcept { return channelLabel.get(); }

    /** Takes the channel box and its label off the selector. */
    void removeChannelBox();

    juce::ComboBox* getDeviceTypeBox() const noexcept { return deviceTypeDropDown.get(); }
    AudioDeviceSettingsPanel* getSettingsPanel() const noexcept { return settingsPanel.get(); }
    juce::ListBox* getMidiInputsList() const noexcept;
    juce::Label* getMidiInputsLabel() const noexcept { return midiInputsLabel.get(); }

private:
    const int maxInputChannels, maxOutputChannels;
    const int itemHeight = 24;

    std::unique_ptr<juce::ComboBox> deviceTypeDropDown;
    std::unique_ptr<juce::Label> deviceTypeDropDownLabel;
    std::unique_ptr<AudioDeviceSettingsPanel> settingsPanel;
    juce::String settingsPanelType;
    std::unique_ptr<MidiInputSelectorComponentListBox> midiInputsList;
    std::unique_ptr<juce::Label> midiInputsLabel;
    std::shared_ptr<juce::ComboBox> channelBox;
    std::unique_ptr<juce::Label> channelLabel;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    void deviceTypeChosen();
    juce::AudioIODeviceType* getSelectedType() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDeviceSelectorComponent)
};

/** Ticked list of the MIDI inputs the system offers. */
class AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox : public juce::ListBox,
                                                                         private juce::ListBoxModel
{
public:
    MidiInputSelectorComponentListBox (juce::AudioDeviceManager& manager, const juce::String& noItemsMessage);

    /** Reads the system's MIDI inputs again. */
    void updateDevices();
    int getBestHeight (int preferredHeight);
    const juce::Array<juce::MidiDeviceInfo>& getItems() const noexcept { return items; }

    void paintOverChildren (juce::Graphics&) override;

private:
    juce::AudioDeviceManager& manager;
    const juce::String noItemsMessage;
    juce::Array<juce::MidiDeviceInfo> items;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int row) override;
    void flipEnablement (int row);
    int getTickX() const;
};
} // namespace brenvo::gui
