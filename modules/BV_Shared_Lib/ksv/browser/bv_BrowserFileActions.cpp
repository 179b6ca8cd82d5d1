/*
 * Routes the browser's patch saving, renaming, collection updates and save dialog through one
 * table of replaceable functions. Callers read the table from current(); it starts as defaults(),
 * which forwards to PatchManager and juce::FileChooser. A ScopedReplacement swaps entries for its
 * lifetime and then restores the earlier table, so nested ones must end in reverse order.
 */
#include "bv_BrowserFileActions.h"

#include "ksv/bv_PatchManager.h"

namespace brenvo::ksv
{
namespace
{
    BrowserFileActions& actionsInUse()
    {
        static BrowserFileActions actions = BrowserFileActions::defaults();
        return actions;
    }

    template <typename Function>
    void replaceIfGiven (Function& target, Function& replacement, Function& fallback)
    {
        // An empty replacement selects the default, not the entry an outer ScopedReplacement had
        // installed.
        target = replacement ? std::move (replacement) : std::move (fallback);
    }
} // namespace

BrowserFileActions BrowserFileActions::defaults()
{
    BrowserFileActions a;
    a.savePatch = [] (PatchManager& m, const juce::ValueTree& form, const juce::String& folder, bool quick) {
        return m.savePatch (form, folder, quick);
    };
    a.renamePatchFile = [] (PatchManager& m, const juce::ValueTree& source, const juce::String& folder,
                            const juce::String& oldPath) { return m.renamePatchFile (source, folder, oldPath); };
    a.updatePatchCollection = [] (PatchManager& m, const juce::ValueTree& entry, const juce::String& folder) {
        return m.updatePatchCollection (entry, folder);
    };
    a.launchSaveChooser = [] (const SaveChooserRequest& request, std::function<void (const juce::File&)> onResult) {
        auto chooser = std::make_unique<juce::FileChooser> (request.title, request.initialFile, request.filePattern,
                                                            true);
        // A cancelled dialog still calls onResult, with an empty File.
        chooser->launchAsync (request.flags, [onResult = std::move (onResult)] (const juce::FileChooser& c) {
            if (onResult)
                onResult (c.getResult());
        });
        // The caller must keep the chooser alive until the result arrives, since destroying it
        // ends the dialog.
        return chooser;
    };
    return a;
}

const BrowserFileActions& BrowserFileActions::current()
{
    return actionsInUse();
}

BrowserFileActions::ScopedReplacement::ScopedReplacement (BrowserFileActions replacement)
    : previous (actionsInUse())
{
    auto fallback = defaults();
    auto& inUse = actionsInUse();
    replaceIfGiven (inUse.savePatch, replacement.savePatch, fallback.savePatch);
    replaceIfGiven (inUse.renamePatchFile, replacement.renamePatchFile, fallback.renamePatchFile);
    replaceIfGiven (inUse.updatePatchCollection, replacement.updatePatchCollection, fallback.updatePatchCollection);
    replaceIfGiven (inUse.launchSaveChooser, replacement.launchSaveChooser, fallback.launchSaveChooser);
}

BrowserFileActions::ScopedReplacement::~ScopedReplacement()
{
    // Puts back the whole table as copied before the first entry was replaced.
    actionsInUse() = std::move (previous);
}
} // namespace brenvo::ksv
