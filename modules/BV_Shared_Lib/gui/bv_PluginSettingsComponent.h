#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenvo::gui
{
/** The rows of the settings dialogue: one drop-down box per user setting,
    entry i standing for the stored value i. A box writes the settings tree at
    once; the rows do not follow changes made elsewhere while open. */
class PluginSettingsComponent : public juce::Component, public juce::ValueTree::Listener
{
public:
    struct Setting
    {
        juce::StringArray options;
        juce::String label; // shown with a colon appended
        juce::Identifier key;
    };

    class DropdownOption : public juce::ComboBox
    {
    public:
        void init (PluginSettingsComponent& owner, const juce::StringArray& options, const juce::String& label,
                   const juce::Identifier& key);

        juce::Label& getLabel() noexcept { return label; }
        int getCurrentIndex() const noexcept { return currentIndex; }
        const juce::Identifier& getKey() const noexcept { return key; }

    private:
        juce::Label label;
        int currentIndex = 0;
        juce::Identifier key;
    };

    PluginSettingsComponent (std::shared_ptr<juce::ValueTree> settings, const std::vector<Setting>& settingsList);
    ~PluginSettingsComponent() override;

    static constexpr int rowHeight = 24;
    static constexpr int rowGap = 12;

    int getNumRows() const noexcept { return (int) rows.size(); }
    DropdownOption& getRow (int index) { return *rows[(size_t) index]; }

    void resized() override;

private:
    std::shared_ptr<juce::ValueTree> settings;
    std::vector<std::unique_ptr<DropdownOption>> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSettingsComponent)
};
} // namespace brenvo::gui
