/*
 * Sends each request to open the chooser through one replaceable function, held in a
 * function-local static that starts out as the native launcher. A ScopedReplacement moves the
 * current launcher into itself and moves it back when destroyed, so nested replacements have to
 * end in the reverse order of their creation.
 */
#include "bv_SaveChooserLauncher.h"

namespace brenvo::ksv
{
namespace
{
    SaveChooserLauncher::Launch& launcherInUse()
    {
        static SaveChooserLauncher::Launch launcher = &SaveChooserLauncher::launchNative;
        return launcher;
    }
} // namespace

std::unique_ptr<juce::FileChooser> SaveChooserLauncher::launch (const Request& request,
                                                                std::function<void (const juce::File&)> onResult)
{
    return launcherInUse() (request, std::move (onResult));
}

std::unique_ptr<juce::FileChooser> SaveChooserLauncher::launchNative (const Request& request,
                                                                      std::function<void (const juce::File&)> onResult)
{
    auto chooser = std::make_unique<juce::FileChooser> (request.title, request.initialFile, request.filePattern, true);
    chooser->launchAsync (request.flags, [onResult = std::move (onResult)] (const juce::FileChooser& c) {
        if (onResult)
            onResult (c.getResult());
    });
    return chooser;
}

SaveChooserLauncher::ScopedReplacement::ScopedReplacement (Launch replacement)
    : previous (std::move (launcherInUse()))
{
    // An empty replacement selects the native launcher, because calling an empty std::function
    // would throw std::bad_function_call.
    launcherInUse() = replacement ? std::move (replacement) : Launch (&SaveChooserLauncher::launchNative);
}

SaveChooserLauncher::ScopedReplacement::~ScopedReplacement()
{
    launcherInUse() = std::move (previous);
}
} // namespace brenvo::ksv
