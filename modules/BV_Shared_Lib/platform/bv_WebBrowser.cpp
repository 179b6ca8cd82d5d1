#include "platform/bv_WebBrowser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <juce_events/juce_events.h>

extern char** environ;

namespace brenvo::platform
{
namespace
{
    constexpr int pollIntervalMs = 250;

    /** One shell that was started and not yet collected. Deletes itself
        when the shell has ended, or with the framework's other leftovers
        at shutdown. */
    class RunningShell final : private juce::Timer,
                               private juce::DeletedAtShutdown
    {
    public:
        RunningShell (pid_t shell, WebBrowserResult result)
            : pid (shell), onResult (std::move (result))
        {
            startTimer (pollIntervalMs);
        }

        /** Also answers a shell that could not be started, from the message
            loop, as a running one would be answered. */
        static void answerLater (bool opened, WebBrowserResult result)
        {
            if (result)
                juce::MessageManager::callAsync ([opened, result = std::move (result)] { result (opened); });
        }

    private:
        void timerCallback() override
        {
            int status = 0;
            const auto ended = waitpid (pid, &status, WNOHANG);

            if (ended == 0)
                return; // still running

            const bool opened = ended == pid && WIFEXITED (status) && WEXITSTATUS (status) == 0;
            auto result = std::move (onResult);
            delete this; // a timer may go from its own callback

            if (result)
                result (opened);
        }

        const pid_t pid;
        WebBrowserResult onResult;
    };

    /** "xdg-open "$1" || x-www-browser "$1" || ...": the first opener that
        takes the address ends the shell with 0. */
    juce::String openerScript()
    {
        juce::StringArray tries;

        for (const auto& command : webBrowserCommands())
            tries.add (command + " \"$1\"");

        return tries.joinIntoString (" || ");
    }
} // namespace

juce::StringArray webBrowserCommands()
{
    return { "xdg-open", "x-www-browser", "firefox", "chromium", "chromium-browser", "google-chrome" };
}

void openInWebBrowser (const juce::URL& url, WebBrowserResult onResult)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto script = openerScript();
    const auto address = url.toString (true);
    const char* arguments[] = { "/bin/sh", "-c", script.toRawUTF8(), "sh", address.toRawUTF8(), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init (&actions);
    posix_spawnattr_init (&attributes);

    // Nothing of the openers' chatter on our output; a session of its own.
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID);

    pid_t pid = 0;
    const auto started = posix_spawn (&pid, arguments[0], &actions, &attributes, const_cast<char**> (arguments), environ);

    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);

    if (started != 0)
    {
        RunningShell::answerLater (false, std::move (onResult));
        return;
    }

    new RunningShell (pid, std::move (onResult));
}
} // namespace brenvo::platform
