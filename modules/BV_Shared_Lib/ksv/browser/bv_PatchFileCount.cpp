/*
 * Counts the files whose names match a wildcard by walking a folder tree with an explicit stack
 * instead of recursion. A folder gets its resolved key when it is found and goes on the stack if
 * that key is new, so links that form a cycle cannot keep the walk going. The job is asked for an
 * exit before a folder is opened and again at its entries.
 */
#include "ksv/browser/bv_PatchFileCount.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace brenvo::ksv
{
namespace
{
    /** The folder's path with links and ".." resolved, so two ways to one
        folder give one key; the path as given when it cannot be resolved. */
    std::string folderKey (const juce::File& folder)
    {
        std::error_code error;
        const auto canonical = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
        return error ? folder.getFullPathName().toStdString() : canonical.string();
    }
} // namespace

PatchFileCount countPatchFiles (const juce::File& folder, const juce::String& pattern, JobProgress* job)
{
    PatchFileCount result;

    if (folder == juce::File() || ! folder.isDirectory())
        return result;

    const auto ignoreCase = ! juce::File::areFileNamesCaseSensitive();
    std::set<std::string> visited { folderKey (folder) };
    std::vector<juce::File> pending { folder };
    size_t done = 0;

    while (! pending.empty())
    {
        if (job != nullptr && job->shouldExit())
        {
            // The count so far is returned, marked as partial.
            result.complete = false;
            return result;
        }

        const auto current = pending.back();
        pending.pop_back();

        for (const auto& entry : juce::RangedDirectoryIterator (current, false, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::yes))
        {
            if (job != nullptr && job->shouldExit())
            {
                result.complete = false;
                return result;
            }

            const auto& file = entry.getFile();

            if (entry.isDirectory())
            {
                if (visited.insert (folderKey (file)).second)
                    pending.push_back (file);
            }
            else if (file.getFileName().matchesWildcard (pattern, ignoreCase))
            {
                ++result.files;
            }
        }

        ++done;

        // The total is what is known so far, so the value can fall: 1 folder done and 3 pending
        // gives 0.25, then 2 done and 8 pending gives 0.2.
        if (job != nullptr)
            job->setProgress ((double) done / (double) (done + pending.size()));
    }

    return result;
}
} // namespace brenvo::ksv
