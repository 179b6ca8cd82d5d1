#pragma once

/*  brenvo::PluginStandalone: the standalone program's application object.

    It keeps the settings file (JUCE's XML properties format, saved 3 s after
    a change and at shutdown) at the user product folder + "YEV.settings",
    opens the one window and quits in a fixed order: the holder saves the
    processor state, open modal components are dismissed, then the window
    goes (which writes its place and the device setup) and the file is saved.

    Linux sends no end-session message: SIGTERM and SIGINT only set a flag in
    their handler, and a short timer on the message thread turns the flag into
    the same quit request the system would make. Several instances may run at
    once; they share the settings file, and each save replaces it whole.

    The settings file passes our own XML scan before the framework reads it
    (bv_SettingsFileCheck.h). A damaged file is renamed aside and the program
    starts with default settings; the user is told once, on the standard
    error stream (the standalone layer shows no message boxes of its own),
    and the file set aside stays known to the application. */

#include <atomic>
#include <functional>
#include <memory>

#include "standalone/bv_StandaloneFilterWindow.h"
#include "utilities/bv_SharedTick.h"
#include "utilities/bv_Timer.h"

namespace brenvo
{
class PluginStandalone : public juce::JUCEApplication, private SharedTick::Client
{
public:
    PluginStandalone();
    ~PluginStandalone() override;

    const juce::String getApplicationName() override { return "YEV"; }
    const juce::String getApplicationVersion() override { return "1.1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    virtual StandaloneFilterWindow* createWindow();

    /** The user settings, created on first use from the settings file once
        that has passed the check or been set aside as damaged; none when a
        damaged file could not be set aside. */
    juce::PropertiesFile* getCheckedUserSettings();

    /** Where a damaged settings file was set aside at this start, or an
        empty File. */
    const juce::File& getDamagedSettingsFile() const noexcept { return damagedSettingsFile; }

    /** The settings file's storage options: "YEV.settings" in the user
        product folder, XML, saved 3000 ms after a change. */
    static juce::PropertiesFile::Options makeSettingsOptions();

    juce::ApplicationProperties& getApplicationProperties() noexcept { return appProperties; }
    StandaloneFilterWindow* getMainWindow() const noexcept { return mainWindow.get(); }

    /** Test seams: what quitting does (the program's quit by default), and
        what the window's holder runs on (the program's own parts when
        empty). */
    std::function<void()> quitAction = [] { juce::JUCEApplicationBase::quit(); };
    std::function<StandalonePluginHolder::Replacements()> makeReplacements;

    /** Turns SIGTERM and SIGINT into a quit request, replacing the
        framework's own SIGINT handler (which quits without saving). */
    void installQuitSignalHandlers();

    /** What the signal handlers do; a test may call it in their place. */
    static void requestQuitFromSignal() noexcept;

protected:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<StandaloneFilterWindow> mainWindow;

private:
    /** Quits when a signal asked for it (at every tick of the shared tick). */
    bool tick() override;

    brenvo::Timer quitRetry;
    juce::SharedResourcePointer<SharedTick> sharedTick;
    static std::atomic<bool> quitSignalled;

    bool settingsChecked = false;
    bool settingsRefused = false;
    juce::File damagedSettingsFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginStandalone)
};
} // namespace brenvo
