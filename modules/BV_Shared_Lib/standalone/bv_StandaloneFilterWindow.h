#pragma once

/*  brenvo::StandaloneFilterWindow: the standalone program's one window.

    It owns the holder (built before the content, so the device already runs
    when the window shows), draws its own title bar with its own
    look-and-feel, shows the processor's editor as its content and follows
    the editor's size. Its place on the screen is kept in the settings file as
    "windowX" and "windowY" and comes back clamped into the user area of the
    display it falls on. The settings dialogue finds it on the desktop and
    embeds its holder's audio and MIDI settings.

    Message thread only. */

#include <functional>
#include <memory>

#include "gui/bv_GlobalLookAndFeel.h"
#include "standalone/bv_StandalonePluginHolder.h"

namespace brenvo
{
class StandaloneFilterWindow : public juce::DocumentWindow
{
public:
    class MainContentComponent;

    StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour, juce::PropertySet* settingsToUse,
                            bool takeOwnershipOfSettings, const juce::String& preferredDefaultDeviceName = {},
                            const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions = nullptr,
                            const juce::Array<StandalonePluginHolder::PluginInOuts>& channels = {},
                            StandalonePluginHolder::Replacements replacements = {});
    ~StandaloneFilterWindow() override;

    virtual StandalonePluginHolder* getPluginHolder() { return pluginHolder.get(); }

    /** The holder saves the processor state, then the program quits. */
    void closeButtonPressed() override;

    juce::AudioProcessor* getAudioProcessor() const noexcept { return pluginHolder->processor.get(); }
    MainContentComponent& getMainContent() const;

    /** What quitting means; the program's quit unless a test replaces it. */
    std::function<void()> quitApplication = [] { juce::JUCEApplicationBase::quit(); };

    //==============================================================================
    /** Checks the window's bounds through the editor's constrainer (without
        the window's border) and keeps the edge opposite a dragged one. */
    class DecoratorConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        void setMainContentComponent (MainContentComponent* content) noexcept { contentComponent = content; }

        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                          const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                          bool isStretchingBottom, bool isStretchingRight) override;

    private:
        MainContentComponent* contentComponent = nullptr;
    };

    /** The placement rule: a saved place clamped into the user area of the
        display found for it, else centred on the primary display. */
    static juce::Rectangle<int> placeWindow (int savedX, int savedY, int width, int height);

private:
    // Declared first so that it goes last.
    gui::GlobalLookAndFeel lookAndFeel;
    DecoratorConstrainer decoratorConstrainer;
    std::unique_ptr<StandalonePluginHolder> pluginHolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterWindow)
};

//==============================================================================
/** The window's content: the editor, and above it a notification band shown
    only while a processor with inputs and outputs has its input muted. */
class StandaloneFilterWindow::MainContentComponent : public juce::Component,
                                                     private juce::Value::Listener,
                                                     private juce::Button::Listener,
                                                     private juce::ComponentListener
{
public:
    static constexpr int notificationHeight = 30;

    explicit MainContentComponent (StandaloneFilterWindow& filterWindow);
    ~MainContentComponent() override;

    void resized() override;

    /** The window's content border, 30 more at the top while the band shows. */
    juce::BorderSize<int> computeBorder() const;
    juce::ComponentBoundsConstrainer* getEditorConstrainer() const;

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
    juce::Component& getNotificationArea() noexcept { return notification; }
    bool isShowingNotification() const noexcept { return shouldShowNotification; }

    class NotificationArea : public juce::Component
    {
    public:
        explicit NotificationArea (juce::Button::Listener* settingsButtonListener);

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        juce::Label notification { "notification", "Audio input is muted to avoid feedback loop" };
        juce::TextButton settingsButton { "Settings..." };
    };

private:
    void valueChanged (juce::Value& value) override;
    void buttonClicked (juce::Button*) override {}
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    void setShouldShowNotification (bool show);
    void sizeToEditor();
    juce::Rectangle<int> getEditorArea() const;

    StandaloneFilterWindow& owner;
    NotificationArea notification;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Value inputMutedValue;
    bool shouldShowNotification = false;
    bool preventResizingEditor = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};
} // namespace brenvo
