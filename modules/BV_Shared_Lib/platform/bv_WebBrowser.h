#pragma once

#include <functional>

#include <juce_core/juce_core.h>

/*  Opening a web address in the desktop's browser, with an answer.

    The framework's own launcher (juce::URL::launchInDefaultBrowser) starts a
    shell that tries the desktop's opener and a list of browsers, but never
    says whether any of them took the address and never collects the shell
    when it has finished, so a machine without a browser shows nothing and
    keeps a finished child around.

    openInWebBrowser starts such a shell itself, in a session of its own (a
    browser it starts outlives the program), with the address as an argument
    rather than inside the command text. A timer on the message thread then
    looks at the shell until it has ended, collects it, and calls back with
    whether one of the openers took the address. While the shell runs (a
    browser started without a desktop opener may keep it running until the
    browser closes) the timer looks a few times a second; with no shell
    running there is no timer.

    Message thread only. The call back also comes on the message thread,
    after openInWebBrowser has returned; shells still running when the
    framework shuts down are dropped without a call back.
*/
namespace brenvo::platform
{
using WebBrowserResult = std::function<void (bool opened)>;

void openInWebBrowser (const juce::URL& url, WebBrowserResult onResult);

/** The programs tried, in order, each with the address as its only argument. */
juce::StringArray webBrowserCommands();
} // namespace brenvo::platform
