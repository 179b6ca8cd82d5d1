#include "bv_PatchFileBatch.h"

#include <cerrno>
#include <cstdio>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <unistd.h>
#endif

#include "bv_GzipValueTree.h"
#include "bv_MDL_Manager.h"

namespace brenvo::ksv
{
namespace
{
    /** The temporary takes the target's name unless a file has it: even one
        that appeared since the name was chosen is never replaced. */
    bool placeWithoutReplacing (const juce::File& temporary, const juce::File& target)
    {
        const auto from = temporary.getFullPathName().toRawUTF8();
        const auto to = target.getFullPathName().toRawUTF8();
#if JUCE_LINUX
        if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
            return true;

        // Only a file system that cannot refuse to replace is asked the old way.
        if (errno != EINVAL && errno != ENOSYS)
            return false;
#endif
        return ! target.exists() && std::rename (from, to) == 0;
    }

    /** Flushes the files of the folder to disk; false for each that failed.
        A flush per file waits for the disk's own cache each time (about
        2 ms, 10 s for 5,000 patches); on Linux the folder's file system is
        flushed once for all of them instead. */
    std::vector<bool> flushToDisk (const juce::File& folder, const std::vector<juce::File>& files)
    {
#if JUCE_LINUX
        const auto handle = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const auto flushed = handle >= 0 && ::syncfs (handle) == 0;

        if (handle >= 0)
            ::close (handle);

        return std::vector<bool> (files.size(), flushed);
#elif ! JUCE_WINDOWS
        juce::ignoreUnused (folder);
        std::vector<bool> flushed (files.size(), false);

        for (size_t k = 0; k < files.size(); ++k)
        {
            const auto handle = ::open (files[k].getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

            if (handle >= 0)
            {
                flushed[k] = ::fsync (handle) == 0;
                flushed[k] = ::close (handle) == 0 && flushed[k];
            }
        }

        return flushed;
#else
        juce::ignoreUnused (folder);
        std::vector<bool> flushed (files.size(), false);

        for (size_t k = 0; k < files.size(); ++k)
        {
            juce::FileOutputStream out (files[k]);
            out.flush();
            flushed[k] = out.openedOk() && out.getStatus().wasOk();
        }

        return flushed;
#endif
    }

    /** The folder's list of names to disk, so the renames last. */
    void flushFolder (const juce::File& folder)
    {
#if ! JUCE_WINDOWS
        const auto handle = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (handle >= 0)
        {
            ::fsync (handle);
            ::close (handle);
        }
#else
        juce::ignoreUnused (folder);
#endif
    }
} // namespace

PatchFileBatch::PatchFileBatch (const juce::File& folderToWrite) : folder (folderToWrite)
{
    removeAbandonedTemporaries (folder, MDL_Manager::getPatchTemporaryPrefix());
}

PatchFileBatch::~PatchFileBatch()
{
    for (const auto& p : pending)
        p.temporary.deleteFile();
}

juce::String PatchFileBatch::keyOf (const juce::File& target) const
{
    const auto path = target.getFullPathName();
    return juce::File::areFileNamesCaseSensitive() ? path : path.toLowerCase();
}

bool PatchFileBatch::isTaken (const juce::File& target) const
{
    return target.exists() || pendingTargets.count (keyOf (target)) > 0;
}

bool PatchFileBatch::add (const juce::ValueTree& patch, const juce::File& target)
{
    const auto temporary = MDL_Manager::writeCheckedTemporary (patch, target, false);

    if (temporary == juce::File())
    {
        ++failed;
        return false;
    }

    pending.push_back ({ temporary, target });
    pendingTargets.insert (keyOf (target));

    if (pending.size() >= maxPendingFiles)
        commit();

    return true;
}

void PatchFileBatch::commit()
{
    if (pending.empty())
        return;

    std::vector<juce::File> temporaries;
    temporaries.reserve (pending.size());

    for (const auto& p : pending)
        temporaries.push_back (p.temporary);

    const auto flushed = flushToDisk (folder, temporaries);

    for (size_t k = 0; k < pending.size(); ++k)
    {
        if (flushed[k] && placeWithoutReplacing (pending[k].temporary, pending[k].target))
        {
            ++written;
            continue;
        }

        pending[k].temporary.deleteFile();
        ++failed;
    }

    pending.clear();
    pendingTargets.clear();
    flushFolder (folder);
}
} // namespace brenvo::ksv
