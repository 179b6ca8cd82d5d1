#include "bv_PluginStandalone.h"

#include <csignal>
#include <iostream>

#include "platform/bv_Platform.h"
#include "standalone/bv_SettingsFileCheck.h"

namespace brenvo
{
namespace
{
constexpr int quitRetryDelayMs = 100;

extern "C" void handleQuitSignal (int) { PluginStandalone::requestQuitFromSignal(); }
} // namespace

// Set from a signal handler: only a lock-free atomic may be touched there.
static_assert (std::atomic<bool>::is_always_lock_free);
std::atomic<bool> PluginStandalone::quitSignalled { false };

PluginStandalone::PluginStandalone()
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    appProperties.setStorageParameters (makeSettingsOptions());
}

PluginStandalone::~PluginStandalone()
{
    sharedTick->remove (*this);
}

juce::PropertiesFile::Options PluginStandalone::makeSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "YEV";
    options.filenameSuffix = ".settings";
    // The folder is given whole: the framework's Linux default would be
    // ~/Brenvo/YEV, outside the folders the product keeps its files in.
    options.folderName = platform::userProductFolder().getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

void PluginStandalone::initialise (const juce::String&)
{
    installQuitSignalHandlers();

    mainWindow.reset (createWindow());
    mainWindow->setVisible (true);
}

StandaloneFilterWindow* PluginStandalone::createWindow()
{
    auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);

    auto* window = new StandaloneFilterWindow (getApplicationName(), background, getCheckedUserSettings(), false,
                                               {}, nullptr, {},
                                               makeReplacements ? makeReplacements()
                                                                : StandalonePluginHolder::Replacements {});
    window->quitApplication = [this] { quitAction(); };
    return window;
}

juce::PropertiesFile* PluginStandalone::getCheckedUserSettings()
{
    if (! settingsChecked)
    {
        settingsChecked = true;
        const auto file = makeSettingsOptions().getDefaultFile();

        if (const auto problem = findSettingsFileProblem (file); problem.isNotEmpty())
        {
            damagedSettingsFile = setDamagedSettingsFileAside (file);
            const auto kept = damagedSettingsFile != juce::File() ? "it was kept as " + damagedSettingsFile.getFullPathName()
                                                                  : juce::String ("it could not be renamed and was left alone");
            std::cerr << "YEV: the settings file " << file.getFullPathName() << " is damaged (" << problem << "); "
                      << kept << ", and the program starts with default settings." << std::endl;

            // Left in its place, it is neither read nor overwritten: this run
            // goes without settings.
            if (damagedSettingsFile == juce::File())
                settingsRefused = true;
        }
    }

    return settingsRefused ? nullptr : appProperties.getUserSettings();
}

void PluginStandalone::shutdown()
{
    sharedTick->remove (*this);
    quitRetry.stopTimer();
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
}

void PluginStandalone::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->getPluginHolder()->savePluginState();

    auto& modal = *juce::ModalComponentManager::getInstance();

    if (modal.getNumModalComponents() == 0)
    {
        quitRetry.stopTimer();
        quitAction();
        return;
    }

    // Index 0 is the topmost; dismissing one reorders the list, so take them
    // all first.
    juce::Array<juce::Component::SafePointer<juce::Component>> open;
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        open.add (modal.getModalComponent (i));

    for (auto& component : open)
        if (component != nullptr)
            component->exitModalState (0);

    // The retry timer belongs to this object, so it dies with it; a request
    // while one is pending leaves the pending one as it is.
    if (! quitRetry.isTimerRunning())
    {
        quitRetry.callback = [this] {
            // One shot: a request that still finds a modal component starts
            // the timer again.
            quitRetry.stopTimer();
            systemRequestedQuit();
            return false;
        };
        quitRetry.startTimer (quitRetryDelayMs);
    }
}

//==============================================================================
void PluginStandalone::installQuitSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = handleQuitSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction (SIGTERM, &action, nullptr);
    sigaction (SIGINT, &action, nullptr);

    sharedTick->add (*this);
}

void PluginStandalone::requestQuitFromSignal() noexcept { quitSignalled.store (true); }

bool PluginStandalone::tick()
{
    if (quitSignalled.exchange (false))
        systemRequestedQuit();

    return false;
}
} // namespace brenvo
