/*
 * Builds one captioned drop-down box per setting, each reading its index from the shared ValueTree
 * and writing a new choice straight back. The constructor sets the boxes up through
 * DropdownOption::init, and resized stacks them downwards from the top.
 */
#include "bv_PluginSettingsComponent.h"

namespace brenvo::gui
{
void PluginSettingsComponent::DropdownOption::init (PluginSettingsComponent& owner, const juce::StringArray& options,
                                                    const juce::String& caption, const juce::Identifier& settingKey)
{
    key = settingKey;
    owner.addAndMakeVisible (*this);

    // IDs start at 1 because JUCE keeps 0 for "nothing selected", so index i has ID i + 1.
    addItemList (options, 1);
    setJustificationType (juce::Justification::centredLeft);

    label.setText (caption + ":", juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredRight);
    label.attachToComponent (this, true);

    // A tree without this key gives 0, the first option.
    currentIndex = (int) owner.settings->getProperty (key, 0);
    setSelectedItemIndex (currentIndex, juce::dontSendNotification);

    onChange = [this, &owner] {
        const auto index = getSelectedItemIndex();
        // The tree first: its listeners still see the previous index here.
        owner.settings->setProperty (key, index, nullptr);
        currentIndex = index;
    };
}

PluginSettingsComponent::PluginSettingsComponent (std::shared_ptr<juce::ValueTree> settingsTree,
                                                  const std::vector<Setting>& settingsList)
    : settings (std::move (settingsTree))
{
    jassert (settings != nullptr);

    for (const auto& setting : settingsList)
    {
        // Holding each box by pointer keeps its address fixed while the vector grows; its change
        // handler captures that address.
        rows.push_back (std::make_unique<DropdownOption>());
        rows.back()->init (*this, setting.options, setting.label, setting.key);
    }

    settings->addListener (this);
}

PluginSettingsComponent::~PluginSettingsComponent()
{
    settings->removeListener (this);
}

void PluginSettingsComponent::resized()
{
    const auto w = (float) getWidth();
    auto y = 0;
    auto remaining = getHeight();

    for (auto& row : rows)
    {
        // A short component squeezes the last rows instead of overflowing. With height 50 the
        // first box takes 24 and the gap 12, the second box gets the remaining 14, and later ones
        // get height 0.
        const auto boxHeight = juce::jmin (remaining, rowHeight);
        row->setBounds (juce::roundToInt (w * 0.5f), y, juce::roundToInt (w * 0.45f), boxHeight);
        const auto gap = juce::jmin (remaining - boxHeight, rowGap);
        y += boxHeight + gap;
        remaining -= boxHeight + gap;
    }
}
} // namespace brenvo::gui
