#pragma once

#include <memory>
#include <vector>

#include "editor/PluginFooter.h"
#include "editor/PluginHeader.h"
#include "gui/bv_PluginFrameComponent.h"
#include "gui/bv_PluginSettingsComponent.h"

class PluginProcessor;

namespace brenvo::gui
{
class AlertManager;
}

/*  The editor's frame as YEV uses it: header 72 and footer 40 high, both
    connected to the processor here (settings trees, patch manager).

    While an alert is open the frame takes every click, also between the
    strips, so nothing behind the alert's overlay reacts. The settings button
    toggles the "Settings" window: a click shows a new window, the next hides
    it (as its close button and escape do), the one after that builds a new
    window and deletes the hidden one, so the dialogue always opens with the
    current settings. Only a new press of the button hides the window soon
    after it was shown: a window manager that maps the window under the
    pointer can hand the opening click's release (or a copy of it) to the
    button again, and that must not close what the click opened. A window
    shown longer than a double-click's time hides at any click, also one
    made from the keyboard. Message thread only.
*/
namespace plugin::components
{
class PluginFrame : public brenvo::gui::PluginFrameComponent<PluginHeader, PluginFooter>
{
public:
    static constexpr int settingsWidth = 600;
    static constexpr int settingsHeight = 700;

    PluginFrame (PluginProcessor& processor, std::shared_ptr<brenvo::gui::AlertManager> alertManager);
    ~PluginFrame() override;

    int getHeaderHeight() override { return 72; }
    bool hitTest (int x, int y) override;

    /** The settings button's action: hides a visible window, else shows a
        new one. */
    void openSettingsWindow();

    /** The rows of the settings dialogue, in order. */
    static std::vector<brenvo::gui::PluginSettingsComponent::Setting> makeSettingsList();

    juce::DialogWindow* getSettingsWindow() const noexcept { return settingsWindow.get(); }

private:
    PluginProcessor& processor;
    juce::ValueTree& instanceSettings;
    juce::ValueTree& userSettings;
    std::shared_ptr<brenvo::gui::AlertManager> alertManager;
    std::unique_ptr<juce::DialogWindow> settingsWindow;

    /** Counts the settings button's presses. */
    struct PressCounter : juce::MouseListener
    {
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    };

    PressCounter settingsButtonPresses;
    int pressesWhenShown = 0;
    juce::uint32 shownAtMs = 0;

    /** Whether a request to hide the window belongs to the click that showed it. */
    bool isTheShowingClick() const;

    JUCE_DECLARE_NON_COPYABLE (PluginFrame)
};
} // namespace plugin::components
