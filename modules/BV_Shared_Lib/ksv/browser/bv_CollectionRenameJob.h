#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "ksv/bv_JobProgress.h"

/*  brenvo::ksv::CollectionRenameJob: giving a collection a new name, split
    by thread so that no worker touches the library tree.

    1. Message thread (constructor): copies of the collection's entries,
       already carrying the new name.
    2. Worker thread (run): each copy's own patch file is rewritten with its
       new collection. Files only; it stops between two files when asked.
    3. Message thread (apply, after run has returned): the entries whose file
       was rewritten get the new "collection"; the others keep the old one,
       so the library always says what the files say.

    A job told to stop part-way (its alert is going away, and with it the
    completion) still brings the library and its cache in line with the
    files it rewrote: it posts that step to the message thread itself.

    The object is handed from the message thread to the worker and back; the
    thread alert that runs it starts the worker after step 1 and calls the
    completion only after the worker has returned. */
namespace brenvo::ksv
{
class CollectionRenameJob : public std::enable_shared_from_this<CollectionRenameJob>
{
public:
    /** Rewrites the patch file of an entry (its "path") in the folder with
        the entry's "collection"; false when the file stays as it was. */
    using Rewriter = std::function<bool (const juce::ValueTree& entry, const juce::String& folder)>;

    /** The library tree is kept by handle for a stopped job; cacheFile is
        where the library's cache lives (none: no cache is written). */
    CollectionRenameJob (const juce::ValueTree& library, const juce::String& oldName, const juce::String& newName,
                         Rewriter rewriter, juce::File cacheFile = {});

    /** Worker thread. With no job it runs to its end. A stop part-way posts
        applyAfterStop to the message thread (when the job is shared). */
    void run (JobProgress* job);

    /** Message thread, after run. Returns the number of entries whose file
        could not be rewritten. */
    int apply (juce::ValueTree& library) const;

    /** Message thread: apply to the kept library tree, then its cache file
        (the library without "selected"). */
    void applyAfterStop() const;

    int getNumEntries() const noexcept { return (int) copies.size(); }
    const juce::StringArray& getRewritten() const noexcept { return rewritten; }
    const juce::StringArray& getFailed() const noexcept { return failed; }
    bool wasStopped() const noexcept { return stopped; }

    const juce::String oldName, newName;

    //==============================================================================
    /** The job a browser has started, kept for its worker and its completion
        by the browser's address: put by the message thread before the
        worker starts, found by the worker, taken by the completion. */
    static void hold (const void* owner, std::shared_ptr<CollectionRenameJob> job);
    static std::shared_ptr<CollectionRenameJob> heldBy (const void* owner);
    static std::shared_ptr<CollectionRenameJob> release (const void* owner);

private:
    std::vector<juce::ValueTree> copies;
    juce::ValueTree libraryTree;
    juce::File cacheFile;
    Rewriter rewrite;
    juce::StringArray rewritten, failed;
    bool stopped = false;
};
} // namespace brenvo::ksv
