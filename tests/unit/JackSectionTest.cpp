/*
 * Runs the settings dialogue's audio section against a real JACK server. The test starts a private
 * jackd, opens a standalone window and the dialogue, picks JACK in the device type box and waits
 * until the device is open at the server's rate. The environment variable that names the server
 * has to be set before a JACK client opens, so the server object comes first. It also has to
 * outlive the clients, so the device is closed and the windows are destroyed before it.
 */
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "gui/bv_PluginSettingsDialogue.h"
#include "support/StandaloneFixtures.h"
#include "support/PopupChooser.h"
#include "support/ProcessorFixture.h"
#include "support/SettingsRows.h"
#include "support/Waiting.h"
#include "support/WindowedContent.h"

namespace
{
using yev::test::productSettingsRows;
/** A JACK server of our own with the dummy back end, under its own name,
    stopped (SIGTERM, then SIGKILL after a bounded wait) when this ends. Its
    clients find it through JACK_DEFAULT_SERVER, set for the lifetime. */
class PrivateJackServer
{
public:
    // Does not throw on failure: a missing jackd, a failed fork or a server that does not answer
    // in time leaves running false, which the caller has to check.
    explicit PrivateJackServer (int sampleRate)
        : name ("yev-test-" + juce::String ((int) ::getpid()))
    {
        const auto jackd = juce::File ("/usr/bin/jackd");
        if (! jackd.existsAsFile())
            return;

        const auto previous = std::getenv ("JACK_DEFAULT_SERVER");
        // Copied before setenv, which may invalidate the pointer getenv returned. The flag below
        // keeps an unset variable apart from one set to an empty text.
        previousServer = previous != nullptr ? juce::String (previous) : juce::String();
        hadPreviousServer = previous != nullptr;
        ::setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
        ::setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);

        const auto rate = juce::String (sampleRate);
        pid = ::fork();
        // Only the child enters here. execl returns only if it fails, and _exit then ends the
        // child at once, so that it neither runs the parent's exit handlers nor goes on with the
        // tests as a second process.
        if (pid == 0)
        {
            if (const auto devNull = ::open ("/dev/null", O_WRONLY); devNull >= 0)
            {
                ::dup2 (devNull, STDOUT_FILENO);
                ::dup2 (devNull, STDERR_FILENO);
            }
            ::execl (jackd.getFullPathName().toRawUTF8(), "jackd", "--no-realtime", "-n", name.toRawUTF8(), "-d",
                     "dummy", "-r", rate.toRawUTF8(), "-p", "512", (char*) nullptr);
            ::_exit (127);
        }

        // jack_wait -w blocks until the server answers (bounded by -t).
        if (pid > 0)
            running = std::system (("jack_wait -w -t 10 -s " + name + " > /dev/null 2>&1").toRawUTF8()) == 0;
    }

    ~PrivateJackServer()
    {
        // pid is still -1 if no child was started, and kill (-1, ...) would signal every process
        // the user may signal.
        if (pid > 0)
        {
            ::kill (pid, SIGTERM);
            int status = 0;
            // With WNOHANG, waitpid returns 0 while the server is still running and its pid once
            // it has ended. That call also reaps the child, so the blocking waitpid below is
            // needed only after SIGKILL.
            const auto stopped = yev::test::waitUntil ([&] { return ::waitpid (pid, &status, WNOHANG) == pid; }, 5000);
            if (! stopped)
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, &status, 0);
            }
        }

        if (hadPreviousServer)
            ::setenv ("JACK_DEFAULT_SERVER", previousServer.toRawUTF8(), 1);
        else
            ::unsetenv ("JACK_DEFAULT_SERVER");
    }

    // Tells whether the server answered during construction; it is not updated if the server ends
    // later.
    bool isRunning() const noexcept { return running; }

private:
    juce::String name, previousServer;
    bool hadPreviousServer = false, running = false;
    pid_t pid = -1;
};

TEST (AudioMidiSectionJack, ListsAlsaAndJackAndOpensTheDummyDeviceAtItsRate)
{
    YEV_REQUIRE_TEST_DISPLAY();

    constexpr int serverRate = 44100;
    PrivateJackServer server (serverRate);
    if (! server.isRunning())
    {
        // On continuous integration a missing server is a failure, so the test cannot drop out
        // there unnoticed; elsewhere it is skipped.
        if (yev::test::isContinuousIntegration())
            FAIL() << "no JACK server could be started (jackd2 is in scripts/install-deps.sh)";
        GTEST_SKIP() << "jackd is not installed";
    }

    yev::test::ProcessorHarness harness (true);
    {
        // The standalone window's holder on the platform's own types: ALSA and JACK.
        brenvo::StandalonePluginHolder::Replacements replacements;
        replacements.createProcessor = [] { return std::make_unique<yev::test::ProbeProcessor>(); };
        yev::test::TestStandaloneWindow standalone (nullptr, std::move (replacements));
        auto& manager = standalone.manager();

        yev::test::WindowedContent<brenvo::gui::PluginSettingsDialogue> window (
            std::make_shared<juce::ValueTree> (harness.processor().getUserSettings().getTree()), productSettingsRows(),
            &harness.processor(), true);
        window.content->setSize (600, 700);
        ASSERT_TRUE (window.isReady());

        auto* section = window.content->getBody().getAudioMidiSection();
        ASSERT_NE (section, nullptr);
        auto& selector = section->getDeviceSelector();
        auto* typeBox = selector.getDeviceTypeBox();
        ASSERT_NE (typeBox, nullptr);

        juce::StringArray types;
        for (int i = 0; i < typeBox->getNumItems(); ++i)
            types.add (typeBox->getItemText (i));
        EXPECT_TRUE (types.contains ("ALSA"));
        ASSERT_TRUE (types.contains ("JACK"));

        // Choosing the item a combo box already shows changes nothing, so the box is first moved
        // to ALSA to make the choice of JACK a real change.
        if (manager.getCurrentAudioDeviceType() == "JACK")
        {
            ASSERT_TRUE (yev::test::chooseFromComboBox (*window.host, *typeBox, "ALSA"));
        }
        ASSERT_TRUE (yev::test::chooseFromComboBox (*window.host, *typeBox, "JACK"));

        ASSERT_TRUE (yev::test::runMessagesUntil (
            [&] {
                // Fetched anew on each pass, because there may be no current device while the
                // manager is switching.
                auto* device = manager.getCurrentAudioDevice();
                return device != nullptr && device->getTypeName() == "JACK" && device->isOpen();
            },
            5000));
        // A JACK client runs at its server's rate, so 44100 Hz is the rate the private server was
        // started with.
        EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentSampleRate(), (double) serverRate);

        EXPECT_TRUE (yev::test::runMessagesUntil (
            [&] {
                auto* panel = selector.getSettingsPanel();
                auto* rates = panel != nullptr ? panel->getSampleRateBox() : nullptr;
                return rates != nullptr && rates->getText() == "44100 Hz";
            },
            2000));

        manager.closeAudioDevice(); // the client leaves before the server stops
    }
}
} // namespace
