#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/*  brenvo::ksv::BrowserFileActions: what the browser's save and rename
    operations ask of the outside world, as functions that can be replaced:
    the three writes of the patch manager (save a patch, rewrite a patch
    under a new name, rewrite a patch with another collection) and the
    launch of the save-as file chooser.

    By default they are the patch manager's own operations and JUCE's
    chooser. Tests put others in place with a ScopedReplacement: file
    permissions cannot make a write fail for a test that runs as root, and a
    test never opens a chooser (it calls the browser's handler instead).
    The browser reads the actions on the message thread and hands a copy of
    the collection rewriter to a worker job before it starts. */
namespace brenvo::ksv
{
class PatchManager;

struct BrowserFileActions
{
    using SavePatch = std::function<bool (PatchManager&, const juce::ValueTree& form, const juce::String& folder,
                                          bool quickSave)>;
    using RenamePatchFile = std::function<bool (PatchManager&, const juce::ValueTree& nameSource,
                                                const juce::String& folder, const juce::String& oldPath)>;
    using UpdatePatchCollection = std::function<bool (PatchManager&, const juce::ValueTree& entry,
                                                      const juce::String& folder)>;

    /** What the save chooser is opened with. */
    struct SaveChooserRequest
    {
        juce::String title;
        juce::File initialFile;
        juce::String filePattern;
        int flags = 0;
    };

    /** Opens the chooser; the result callback gets the chosen file (empty
        when cancelled) on the message thread. Returns the chooser, which the
        caller keeps alive until the result has arrived (none when nothing
        was opened). */
    using LaunchSaveChooser = std::function<std::unique_ptr<juce::FileChooser> (
        const SaveChooserRequest&, std::function<void (const juce::File&)> onResult)>;

    SavePatch savePatch;
    RenamePatchFile renamePatchFile;
    UpdatePatchCollection updatePatchCollection;
    LaunchSaveChooser launchSaveChooser;

    /** The patch manager's own operations and JUCE's native chooser. */
    static BrowserFileActions defaults();

    /** The actions in use. Message thread. */
    static const BrowserFileActions& current();

    /** Puts other actions in place for its lifetime; an empty function keeps
        the default one. */
    class ScopedReplacement;
};

class BrowserFileActions::ScopedReplacement
{
public:
    explicit ScopedReplacement (BrowserFileActions replacement);
    ~ScopedReplacement();

private:
    BrowserFileActions previous;
    JUCE_DECLARE_NON_COPYABLE (ScopedReplacement)
};
} // namespace brenvo::ksv
