/*
 * Builds each message from its arguments alone, with no state kept between calls. The two reports
 * on file lists name files through relativeName, while duplicatesReport uses the shorter
 * shownName. toFiles turns path strings into the file arrays that those two reports take.
 */
#include "ksv/browser/bv_LibraryDialogueTexts.h"

namespace brenvo::ksv::LibraryDialogueTexts
{
juce::String legacyQuestion (int numLegacyFiles)
{
    return juce::String (numLegacyFiles)
           + " legacy patches/banks detected.\n Would you like to convert them to be compatible with this "
             "instrument?\n(These will be saved into your default save location).";
}

juce::String shownName (const juce::File& file)
{
    const auto name = file.getFileName();
    // The last dot counts, so "Pad.v2.x" is shown as "Pad.v2"; a dot at index 0, as in ".x", keeps
    // the whole name.
    const auto dot = name.lastIndexOfChar ('.');
    return dot > 0 ? name.substring (0, dot) : name;
}

juce::String relativeName (const juce::File& file, const juce::Array<juce::File>& folders)
{
    // The order of the folders matters when one lies inside another: the first match decides how
    // much of the path is shown. Empty entries are skipped.
    for (const auto& folder : folders)
        if (folder != juce::File() && file.isAChildOf (folder))
            return file.getRelativePathFrom (folder);

    return file.getFullPathName();
}

juce::String duplicatesReport (const std::vector<juce::String>& paths)
{
    juce::String names;
    int listed = 0;

    for (const auto& path : paths)
    {
        // Checked before a name is added, so 11 paths are listed in full and a 12th turns into
        // "...". The count in the message still covers the whole vector.
        if (listed == maxListedDuplicates)
        {
            names << "...";
            break;
        }

        names << shownName (juce::File (path)) << ", ";
        ++listed;
    }

    return juce::String ((int) paths.size())
           + " patch(es) with identical Name and Collection detected.\nOnly one version of these patches will be "
             "available. Consider renaming the patches or saving them into unique collections.\n\n"
           + names;
}

juce::String invalidQuestion (const juce::Array<juce::File>& files, const juce::Array<juce::File>& folders)
{
    juce::String names;

    for (const auto& file : files)
        names << relativeName (file, folders) << ", ";

    return juce::String (files.size()) + " invalid patch(es) detected.\nWould you like to move these files to trash?\n\n"
           + names;
}

juce::String trashFailure (const juce::Array<juce::File>& stayed, const juce::Array<juce::File>& folders)
{
    juce::StringArray names;

    for (const auto& file : stayed)
        names.add (relativeName (file, folders));

    return juce::String (stayed.size()) + " files could not be moved to the trash:\n\n" + names.joinIntoString ("\n");
}

juce::Array<juce::File> toFiles (const std::vector<juce::String>& paths)
{
    juce::Array<juce::File> files;

    // Strings that are not absolute paths are dropped, because juce::File expects an absolute
    // path; the result can be shorter than the input.
    for (const auto& path : paths)
        if (juce::File::isAbsolutePath (path))
            files.add (juce::File (path));

    return files;
}
} // namespace brenvo::ksv::LibraryDialogueTexts
