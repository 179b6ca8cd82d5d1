/*
 * Stacks the device selector below an optional feedback row and takes its height from the
 * selector. When the selector changes its own bounds, childBoundsChanged resizes this component,
 * and resized then lays the selector out again; isResizing keeps that second step from starting
 * the first one over.
 */
#include "bv_AudioMidiSettingsWindow.h"

namespace brenvo::gui
{
namespace
{
const juce::Identifier activeMidiChannelKey { "activeMidiChannel" };
constexpr juce::uint32 sectionColour = 0xFF1F201F;
} // namespace

AudioMidiSettingsWindow::AudioMidiSettingsWindow (StandalonePluginHolder& h, juce::AudioDeviceManager& deviceManager,
                                                  int maxInputChannels, int maxOutputChannels)
    : holder (h), deviceSelector (deviceManager, 0, maxInputChannels, 0, maxOutputChannels)
{
    setOpaque (true);

    // The button and the holder then share one value, so a change on either side shows on the
    // other without a listener here.
    muteButton.getToggleStateValue().referTo (holder.getMuteInputValue());
    addAndMakeVisible (deviceSelector);

    if (showsFeedbackRow())
    {
        addAndMakeVisible (feedbackLabel);
        addAndMakeVisible (muteButton);
        feedbackLabel.attachToComponent (&muteButton, true);
    }
}

bool AudioMidiSettingsWindow::showsFeedbackRow() const { return holder.getProcessorHasPotentialFeedbackLoop(); }

int AudioMidiSettingsWindow::getRecommendedHeight() const
{
    const auto i = deviceSelector.getItemHeight();
    return deviceSelector.getHeight() + (showsFeedbackRow() ? i + i / 2 : 0);
}

void AudioMidiSettingsWindow::paint (juce::Graphics& g)
{
    const auto colour = juce::Colour (sectionColour);
    g.fillAll (colour);

    const auto bounds = deviceSelector.getBounds().toFloat();
    g.setColour (colour.brighter (0.8f));
    g.drawLine (bounds.getX(), bounds.getBottom(), bounds.getRight(), bounds.getBottom(), 2.0f);
}

void AudioMidiSettingsWindow::resized()
{
    // Moving the selector below calls childBoundsChanged before setBounds returns, so the flag
    // must be up for the whole layout.
    const juce::ScopedValueSetter<bool> resizing (isResizing, true);

    auto r = getLocalBounds();
    if (showsFeedbackRow())
    {
        const auto i = deviceSelector.getItemHeight();
        const auto w = (float) getWidth();
        muteButton.setBounds ((int) (0.35f * w), i / 2, (int) (0.6f * w), i);
        const auto h = getHeight();
        // Takes the same one and a half item heights that getRecommendedHeight adds, but no more
        // than there is: with items 24 high, a height of 30 gives 24 + 6 instead of 24 + 12.
        r.removeFromTop (juce::jmin (h, i) + juce::jmin (h - juce::jmin (h, i), i / 2));
    }

    deviceSelector.setBounds (r);
}

void AudioMidiSettingsWindow::childBoundsChanged (juce::Component* child)
{
    if (child == &deviceSelector && ! isResizing)
        setSize (getWidth(), getRecommendedHeight());
}

void AudioMidiSettingsWindow::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property != activeMidiChannelKey)
        return;

    auto box = deviceSelector.getChannelBox();
    // The index counts from zero. A removed property reads as 0 and so picks the first item, while
    // a negative or too large index clears the selection through ID 0.
    const auto index = (int) tree.getProperty (property);
    if (juce::isPositiveAndBelow (index, box->getNumItems()))
        box->setSelectedItemIndex (index, juce::dontSendNotification);
    else
        box->setSelectedId (0, juce::dontSendNotification);
}
} // namespace brenvo::gui
