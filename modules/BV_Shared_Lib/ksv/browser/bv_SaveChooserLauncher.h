#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/*  brenvo::ksv::SaveChooserLauncher: how the browser opens its save-as file
    chooser, in one place that tests can replace. By default JUCE's native
    chooser, launched asynchronously; a test puts a recorder in place with a
    ScopedReplacement and answers by calling the browser's result handler,
    so no test ever opens a dialogue. Message thread only. */
namespace brenvo::ksv
{
struct SaveChooserLauncher
{
    /** What the chooser is opened with. */
    struct Request
    {
        juce::String title;
        juce::File initialFile;
        juce::String filePattern;
        int flags = 0;
    };

    /** Opens the chooser; onResult later gets the chosen file (an empty
        File when cancelled) on the message thread. Returns the chooser,
        which the caller keeps until the result has arrived (none when
        nothing was opened). */
    using Launch = std::function<std::unique_ptr<juce::FileChooser> (const Request&,
                                                                      std::function<void (const juce::File&)> onResult)>;

    static std::unique_ptr<juce::FileChooser> launch (const Request&, std::function<void (const juce::File&)> onResult);

    /** JUCE's native chooser. */
    static std::unique_ptr<juce::FileChooser> launchNative (const Request&,
                                                           std::function<void (const juce::File&)> onResult);

    /** Puts another launcher in place for its lifetime. */
    class ScopedReplacement
    {
    public:
        explicit ScopedReplacement (Launch replacement);
        ~ScopedReplacement();

    private:
        Launch previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedReplacement)
    };
};
} // namespace brenvo::ksv
