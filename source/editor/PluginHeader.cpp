/*
 * Adds a toggle button to the framework header and ties it to a user setting. A click only flips
 * the stored value; the tree's notification then carries it to valueTreePropertyChanged, which
 * updates the button.
 */
#include "editor/PluginHeader.h"

namespace plugin::components
{
PluginHeader::PluginHeader (juce::AudioProcessorValueTreeState& state)
    : brenvo::gui::PluginHeaderComponent<PatchWindow, PatchBrowser> (state)
{
    // The button flips itself before onClick runs; the notification then sets it to the stored
    // value, which has the last word.
    extendButton.setClickingTogglesState (true);
    extendButton.onClick = [this] { toggleExtended(); };
    addAndMakeVisible (extendButton);
}

PluginHeader::~PluginHeader() = default;

void PluginHeader::toggleExtended()
{
    // Without a settings tree there is nothing to flip.
    if (userSettingsTree == nullptr)
        return;

    auto* undoManager = parameterState.undoManager;

    if (undoManager != nullptr)
        undoManager->beginNewTransaction();

    // A missing property reads as false, so the first click then stores true.
    userSettingsTree->setProperty (isExtendedID, ! (bool) userSettingsTree->getProperty (isExtendedID), undoManager);
}

void PluginHeader::resized()
{
    PluginHeaderComponent::resized();

    // What is left between Save and Settings: the extend switch at its right
    // end, an empty slot of the same width beside it.
    extendButton.setBounds (rightArea.removeFromRight (juce::jmin (baseWidth, rightArea.getWidth()))
                                .reduced (margin, margin / 2));
}

void PluginHeader::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    PluginHeaderComponent::valueTreePropertyChanged (tree, property);

    if (property == isExtendedID)
    {
        const bool extended = tree.getProperty (property);
        extendButton.setToggleState (extended, juce::dontSendNotification);
        extendButton.setTooltip (extended ? "Collapse" : "Extend");
    }
}
} // namespace plugin::components
