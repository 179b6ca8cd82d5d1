/*
 * Stacks the standalone program's audio and MIDI section, if there is one, above the rows of
 * settings. The constructor looks for the holder on the desktop and builds the section from it,
 * linking its channel box to the shared settings tree. Layout runs from resized to placeRows, and
 * childBoundsChanged repeats the placing when the section changes its own size.
 */
#include "bv_PluginSettingsWindow.h"

#include "standalone/bv_StandaloneFilterWindow.h"

namespace brenvo::gui
{
namespace
{
const juce::Identifier activeMidiChannelKey { "activeMidiChannel" };

StandalonePluginHolder* findStandaloneHolder()
{
    auto& desktop = juce::Desktop::getInstance();

    // The first matching top-level window wins; without one the caller builds no section.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<StandaloneFilterWindow*> (desktop.getComponent (i)))
            return window->getPluginHolder();

    return nullptr;
}
} // namespace

// The rows copy the shared pointer before it is moved into settings. This relies on settings being
// declared after rows, as members are initialised in declaration order.
PluginSettingsWindow::PluginSettingsWindow (std::shared_ptr<juce::ValueTree> settingsTree,
                                            const std::vector<PluginSettingsComponent::Setting>& settingsList,
                                            juce::AudioProcessor* audioProcessor, bool runsStandalone)
    : processor (audioProcessor), rows (settingsTree, settingsList), settings (std::move (settingsTree))
{
    addAndMakeVisible (rows);

    if (runsStandalone)
        if (auto* holder = findStandaloneHolder())
            buildAudioMidiSection (*holder);
}

PluginSettingsWindow::~PluginSettingsWindow()
{
    // The tree is shared and may outlive this body, so the section is unregistered before it is
    // destroyed.
    if (audioMidiSection != nullptr)
        settings->removeListener (audioMidiSection.get());
}

void PluginSettingsWindow::buildAudioMidiSection (StandalonePluginHolder& holder)
{
    // The channel limits as the standalone layer's own settings give them.
    int maxInputs = 0, maxOutputs = 0;
    if (! holder.channelConfiguration.isEmpty())
    {
        maxInputs = juce::jmax (0, (int) holder.channelConfiguration.getReference (0).numIns);
        maxOutputs = juce::jmax (0, (int) holder.channelConfiguration.getReference (0).numOuts);
    }

    if (processor != nullptr)
    {
        // A main bus that exists overrides the configured count; a missing one leaves it alone.
        // With 1 in and 2 out configured, a processor with only a stereo output bus keeps 1 and 2.
        if (auto* bus = processor->getBus (true, 0))
            maxInputs = juce::jmax (0, bus->getDefaultLayout().size());
        if (auto* bus = processor->getBus (false, 0))
            maxOutputs = juce::jmax (0, bus->getDefaultLayout().size());
    }

    audioMidiSection = std::make_unique<AudioMidiSettingsWindow> (holder, holder.deviceManager, maxInputs,
                                                                  maxOutputs);
    settings->addListener (audioMidiSection.get());

    auto& selector = audioMidiSection->getDeviceSelector();
    if (settings->hasProperty (activeMidiChannelKey))
    {
        channelBox = selector.getChannelBox();
        // An asynchronous notification is delivered from the message loop, by which time the
        // handler assigned below is in place.
        channelBox->setSelectedItemIndex ((int) settings->getProperty (activeMidiChannelKey),
                                          juce::sendNotificationAsync);
        auto* section = audioMidiSection.get();
        channelBox->onChange = [this, section] {
            // The section follows the property itself; it must not hear its own write.
            settings->setPropertyExcludingListener (section, activeMidiChannelKey, channelBox->getSelectedItemIndex(),
                                                    nullptr);
        };
    }
    else
    {
        selector.removeChannelBox();
    }

    addAndMakeVisible (*audioMidiSection);
}

int PluginSettingsWindow::getContentHeight() const
{
    const auto sectionHeight = audioMidiSection != nullptr ? audioMidiSection->getRecommendedHeight() : 0;
    // With 3 rows and a section of 200 this gives 36 * 3 + 200 + 12 = 320. The rows start 24 below
    // the section, at 224, and the third box ends at 320, so the extra 12 and the unused last gap
    // make up that 24.
    return juce::jmax (0, (PluginSettingsComponent::rowHeight + PluginSettingsComponent::rowGap) * rows.getNumRows()
                              + sectionHeight + 12);
}

void PluginSettingsWindow::resized()
{
    if (audioMidiSection != nullptr)
    {
        audioMidiSection->setBounds (0, 0, getWidth(), 50);
        // The recommended height is read only after the section has been laid out at the new
        // width; 50 is just a provisional height.
        audioMidiSection->setSize (getWidth(), audioMidiSection->getRecommendedHeight());
    }

    placeRows();
}

void PluginSettingsWindow::placeRows()
{
    // The rows get the whole body height, not just what is left below the section, because their
    // own layout shrinks boxes that run out of height.
    if (audioMidiSection != nullptr)
        rows.setBounds (0, audioMidiSection->getBottom() + 24, getWidth(), getHeight());
    else
        rows.setBounds (getLocalBounds());
}

void PluginSettingsWindow::childBoundsChanged (juce::Component* child)
{
    // placeRows moves the rows, which calls back here; ignoring that child prevents endless
    // recursion.
    if (child == nullptr || child != audioMidiSection.get())
        return;

    // The resize that follows leads back into resized, and the height comparison ends the cycle
    // once the body fits its content.
    placeRows();

    // Inside the scroll view the body grows or shrinks with the section (a
    // device type with more controls), so the rows below it stay reachable.
    if (findParentComponentOfClass<juce::Viewport>() != nullptr && getHeight() != getContentHeight())
        setSize (getWidth(), getContentHeight());
}
} // namespace brenvo::gui
