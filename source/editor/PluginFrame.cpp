/*
 * Wires the header to the processor's trees and patch manager, extends the frame's hit area while
 * alerts are open, and runs the settings window. openSettingsWindow either closes a visible window
 * or builds a new one, and notes the press count and the time once it is shown. isTheShowingClick
 * compares both with the present values to tell a new request from an echo of the first click.
 */
#include "editor/PluginFrame.h"

#include "gui/bv_AlertManager.h"
#include "gui/bv_PluginSettingsDialogue.h"
#include "processor/PluginProcessor.h"
#include "processor/StateIDs.h"

namespace plugin::components
{
// Both trees are references to the processor's own objects, so the processor must outlive the
// frame.
PluginFrame::PluginFrame (PluginProcessor& p, std::shared_ptr<brenvo::gui::AlertManager> alerts)
    : PluginFrameComponent (p.getParameters().getValueTreeState()),
      processor (p),
      instanceSettings (p.getInstanceSettings().getTree()),
      userSettings (p.getUserSettings().getTree()),
      alertManager (std::move (alerts))
{
    header.setUserSettingsTree (userSettings);
    header.setInstanceSettingsTree (instanceSettings);
    header.setPatchManager (&processor.getPatchManager());
    header.getSettingsButton().onClick = [this] { openSettingsWindow(); };
    // A click made from the keyboard runs onClick without a mouse press and leaves this count
    // unchanged.
    header.getSettingsButton().addMouseListener (&settingsButtonPresses, false);
}

PluginFrame::~PluginFrame()
{
    // The header belongs to the base class, which is destroyed after this class's members, so the
    // button would be left pointing at a dead counter.
    header.getSettingsButton().removeMouseListener (&settingsButtonPresses);
    settingsWindow.reset();
    alertManager.reset();
}

bool PluginFrame::hitTest (int x, int y)
{
    if (PluginFrameComponent::hitTest (x, y))
        return true;

    return alertManager != nullptr && alertManager->getNumAlerts() > 0;
}

std::vector<brenvo::gui::PluginSettingsComponent::Setting> PluginFrame::makeSettingsList()
{
    // The keys are the processor's own identifiers, copied once per process.
    static const juce::Identifier fontSize = StateIDs::ksvFontSize;
    static const juce::Identifier timeout = StateIDs::timeoutLength;
    static const juce::Identifier mpe = StateIDs::mpe;
    static const juce::Identifier lightMode = StateIDs::lightMode;

    return {
        { { "100%", "110%", "120%", "130%", "140%", "150%" }, "Patch browser font scale", fontSize },
        { { "1", "2", "3", "4", "5" }, "Tooltip timeout length (seconds)", timeout },
        { { "Disabled", "Enabled" }, "MPE mode", mpe },
        { { "Disabled", "Enabled" }, "Light Mode", lightMode },
    };
}

void PluginFrame::openSettingsWindow()
{
    // A closed window is only hidden and the pointer stays set, so both tests are needed.
    if (settingsWindow != nullptr && settingsWindow->isVisible())
    {
        if (! isTheShowingClick())
            settingsWindow->closeButtonPressed();

        return;
    }

    // A copy of the tree refers to the processor's own settings: the
    // dialogue edits them directly.
    auto settings = std::make_shared<juce::ValueTree> (userSettings);
    auto dialogue = std::make_unique<brenvo::gui::PluginSettingsDialogue> (settings, makeSettingsList(), &processor,
                                                                           processor.isStandalone());
    dialogue->setSize (settingsWidth, settingsHeight);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Settings";
    options.dialogBackgroundColour = dialogue->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    // Ownership passes to the options and on to the window. The dialogue pointer is null from
    // here, so its size and colour are dealt with above.
    options.content.setOwned (dialogue.release());
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    options.componentToCentreAround = nullptr;

    // The new window is complete before reset deletes a hidden earlier one.
    settingsWindow.reset (options.create());

    // The framework sizes the window for its own title bar before it
    // switches to the native one; the dialogue keeps its own size.
    settingsWindow->setContentComponentSize (settingsWidth, settingsHeight);
    settingsWindow->setVisible (true);
    // Noted after showing, so the opening press is already counted and the time spent building the
    // window does not use up the double-click time.
    pressesWhenShown = settingsButtonPresses.presses;
    shownAtMs = juce::Time::getMillisecondCounter();
}

bool PluginFrame::isTheShowingClick() const
{
    // Unsigned subtraction survives the counter's wrap: shown at 4294967290 and asked at 10 gives
    // 16 ms.
    const auto shownFor = juce::Time::getMillisecondCounter() - shownAtMs;
    // With 3 presses when shown and a 400 ms limit: still 3 after 50 ms is the opening click, 4
    // after 50 ms is a new one, and 3 after 500 ms hides the window too.
    return settingsButtonPresses.presses == pressesWhenShown
           && shownFor < (juce::uint32) juce::MouseEvent::getDoubleClickTimeout();
}
} // namespace plugin::components
