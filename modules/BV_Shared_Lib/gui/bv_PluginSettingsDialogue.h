#pragma once

#include <functional>

#include "bv_GlobalLookAndFeel.h"
#include "bv_PluginSettingsWindow.h"

namespace brenvo::gui
{
class AlertManager;

/** The content of the "Settings" window: the maker's logo, a title naming
    the product, its format and version, the "Manual" button and the settings
    body (inside a vertical scroll view in the standalone program). Built anew
    at each opening; keeps no state of its own. */
class PluginSettingsDialogue : public juce::Component
{
public:
    class DialogLF : public GlobalLookAndFeel
    {
    public:
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        juce::Font getLabelFont (juce::Label&) override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;
        juce::Font getPopupMenuFont() override;
    };

    /** Opens a web address; the default hands it to the desktop's browser
        and, when no browser takes it, says so in an alert over the dialogue
        that gives the address. */
    using UrlLauncher = std::function<void (const juce::URL&)>;

    PluginSettingsDialogue (std::shared_ptr<juce::ValueTree> settings,
                            const std::vector<PluginSettingsComponent::Setting>& settingsList,
                            juce::AudioProcessor* processor, bool runsStandalone);
    ~PluginSettingsDialogue() override;

    /** "YEV (<format>) - v1.1.0" for the plug-in client in use. */
    static juce::String makeTitle (juce::AudioProcessor::WrapperType wrapperType);

    /** The client's name as the title shows it; empty for a format outside
        the known list. */
    static juce::String getFormatName (juce::AudioProcessor::WrapperType wrapperType);

    /** Where "Manual" leads: the manual host + "/user-manuals/YEV". */
    static juce::URL getManualUrl();

    /** The host of the manual: the build's YEV_MANUAL_HOST, or by default a
        file:// address of the shared data folder, where the install step puts
        the manual. */
    static juce::String getManualHost();

    void setUrlLauncher (UrlLauncher launcher);

    /** The alert's message, followed by the address. */
    static const juce::String manualNotOpenedMessage;

    juce::Label& getTitle() noexcept { return title; }
    juce::TextButton& getManualButton() noexcept { return manualButton; }
    PluginSettingsWindow& getBody() noexcept { return body; }
    juce::Viewport* getViewport() noexcept { return viewport.get(); }

    /** Where the logo is drawn (fitted, top-aligned, centred). */
    juce::Rectangle<float> getLogoArea() const;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    DialogLF lookAndFeel;
    std::unique_ptr<juce::Drawable> logo;
    juce::Label title;
    juce::TextButton manualButton { "Manual" };
    PluginSettingsWindow body;
    std::unique_ptr<juce::Viewport> viewport;
    juce::Rectangle<int> contentArea;
    UrlLauncher urlLauncher;
    std::unique_ptr<AlertManager> alerts; // made when the first alert shows

    void showManualNotOpened (const juce::URL& address);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSettingsDialogue)
};
} // namespace brenvo::gui
