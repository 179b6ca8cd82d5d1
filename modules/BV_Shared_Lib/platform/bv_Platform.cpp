#include "bv_Platform.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brenvo::platform
{
namespace
{
    juce::String environment (const char* name)
    {
        if (auto* value = std::getenv (name))
            return juce::String::fromUTF8 (value);

        return {};
    }

    /** An absolute path from the environment, or an empty File. Relative
        values are ignored, as the XDG rules ask. */
    juce::File absoluteFromEnvironment (const char* name)
    {
        auto value = environment (name);

        if (value.isNotEmpty() && juce::File::isAbsolutePath (value))
            return juce::File (value);

        return {};
    }

    juce::File productFolder (const juce::File& root)
    {
        if (root == juce::File())
            return {};

        return root.getChildFile ("Brenvo").getChildFile ("YEV");
    }

    /** Reads one entry of $XDG_CONFIG_HOME/user-dirs.dirs, e.g.
        XDG_DOCUMENTS_DIR="$HOME/Documents". Only "$HOME/..." and absolute
        values are accepted; the value is never run through a shell. */
    juce::File userDirsEntry (const juce::String& key)
    {
        auto configRoot = absoluteFromEnvironment ("XDG_CONFIG_HOME");

        if (configRoot == juce::File())
        {
            auto home = homeFolder();
            if (home == juce::File())
                return {};
            configRoot = home.getChildFile (".config");
        }

        auto dirsFile = configRoot.getChildFile ("user-dirs.dirs");

        if (! dirsFile.existsAsFile())
            return {};

        juce::StringArray lines;
        dirsFile.readLines (lines);

        for (auto line : lines)
        {
            line = line.trim();

            if (line.startsWithChar ('#') || ! line.startsWith (key + "="))
                continue;

            auto value = line.fromFirstOccurrenceOf ("=", false, false).trim().unquoted();

            if (value.startsWith ("$HOME/"))
            {
                auto home = homeFolder();
                return home == juce::File() ? juce::File()
                                            : home.getChildFile (value.fromFirstOccurrenceOf ("/", false, false));
            }

            if (juce::File::isAbsolutePath (value))
                return juce::File (value);
        }

        return {};
    }

    juce::File xdgRoot (const char* overrideName, const char* xdgName, const char* homeRelative)
    {
        if (auto overridden = absoluteFromEnvironment (overrideName); overridden != juce::File())
            return overridden;

        if (auto xdg = absoluteFromEnvironment (xdgName); xdg != juce::File())
            return xdg;

        auto home = homeFolder();
        return home == juce::File() ? juce::File() : home.getChildFile (homeRelative);
    }

    juce::String trashInfoText (const juce::File& original)
    {
        // The path is percent-encoded as the freedesktop trash asks.
        auto path = juce::URL::addEscapeChars (original.getFullPathName(), false);
        path = path.replace ("%2F", "/").replace ("%2f", "/");

        return "[Trash Info]\nPath=" + path + "\nDeletionDate="
             + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
    }
} // namespace

juce::File homeFolder()
{
    if (auto home = absoluteFromEnvironment ("HOME"); home != juce::File())
        return home;

    if (auto* entry = getpwuid (getuid()); entry != nullptr && entry->pw_dir != nullptr)
    {
        auto dir = juce::String::fromUTF8 (entry->pw_dir);
        if (juce::File::isAbsolutePath (dir))
            return juce::File (dir);
    }

    return {};
}

juce::File userDataRoot()   { return xdgRoot ("YEV_USER_DATA_DIR", "XDG_CONFIG_HOME", ".config"); }
juce::File sharedDataRoot() { return xdgRoot ("YEV_SHARED_DATA_DIR", "XDG_DATA_HOME", ".local/share"); }

juce::File documentsFolder()
{
    if (auto overridden = absoluteFromEnvironment ("YEV_DOCUMENTS_DIR"); overridden != juce::File())
        return overridden;

    if (auto xdg = absoluteFromEnvironment ("XDG_DOCUMENTS_DIR"); xdg != juce::File())
        return xdg;

    if (auto entry = userDirsEntry ("XDG_DOCUMENTS_DIR"); entry != juce::File())
        return entry;

    auto home = homeFolder();
    return home == juce::File() ? juce::File() : home.getChildFile ("Documents");
}

juce::File desktopFolder()
{
    if (auto xdg = absoluteFromEnvironment ("XDG_DESKTOP_DIR"); xdg != juce::File())
        return xdg;

    if (auto entry = userDirsEntry ("XDG_DESKTOP_DIR"); entry != juce::File())
        return entry;

    auto home = homeFolder();

    if (home == juce::File())
        return {};

    auto desktop = home.getChildFile ("Desktop");
    return desktop.isDirectory() ? desktop : home;
}

juce::File userProductFolder()   { return productFolder (userDataRoot()); }
juce::File sharedProductFolder() { return productFolder (sharedDataRoot()); }

juce::File userPatchesFolder()
{
    auto docs = documentsFolder();
    return docs == juce::File() ? juce::File() : productFolder (docs).getChildFile ("User Patches");
}

juce::File childNamed (const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || name.isEmpty() || name == "." || name == ".."
        || name.containsChar (juce::File::getSeparatorChar()))
        return {};

    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
}

juce::File privateTempFolder()
{
    auto cacheRoot = xdgRoot ("YEV_CACHE_DIR", "XDG_CACHE_HOME", ".cache");

    if (cacheRoot == juce::File())
        return {};

    auto folder = productFolder (cacheRoot).getChildFile ("extract");

    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return {};

    // The folder must be ours and private: extracted entries are read back
    // from it, so nobody else may place files there.
    const auto path = folder.getFullPathName().toRawUTF8();
    struct stat info {};

    if (lstat (path, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != getuid())
        return {};

    if ((info.st_mode & 0777) != 0700 && chmod (path, 0700) != 0)
        return {};

    return folder;
}

FileAttributes getFileAttributes (const juce::File& file)
{
    FileAttributes attributes;

    if (file == juce::File())
        return attributes;

    struct stat info {};

    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return attributes;

    attributes.exists = true;
    attributes.isDirectory = S_ISDIR (info.st_mode);
    attributes.isReadOnly = access (file.getFullPathName().toRawUTF8(), W_OK) != 0;
    attributes.isHidden = file.getFileName().startsWithChar ('.');
    return attributes;
}

juce::File trashFolder()
{
    auto dataRoot = absoluteFromEnvironment ("XDG_DATA_HOME");

    if (dataRoot == juce::File())
    {
        auto home = homeFolder();
        if (home == juce::File())
            return {};
        dataRoot = home.getChildFile (".local/share");
    }

    return dataRoot.getChildFile ("Trash");
}

namespace
{
    /** Puts the file (or, when moving, a folder) into the trash under a free
        name. A copy leaves the original where it is. */
    bool putInTrash (const juce::File& file, bool keepOriginal)
    {
        if (file == juce::File() || ! file.exists() || (keepOriginal && ! file.existsAsFile()))
            return false;

        auto trash = trashFolder();

        if (trash == juce::File())
            return false;

        auto filesDir = trash.getChildFile ("files");
        auto infoDir = trash.getChildFile ("info");

        if (! filesDir.createDirectory().wasOk() || ! infoDir.createDirectory().wasOk())
            return false;

        // The info file adds ".trashinfo" to the name and is written through
        // a temporary file that adds "_temp" and eight hex digits more; a
        // clash adds a number. A name that only just fits the file system is
        // shortened to leave room for all of them.
        const auto extension = file.getFileExtension();
        auto stem = file.getFileNameWithoutExtension();

        while (stem.isNotEmpty() && stem.getNumBytesAsUTF8() + extension.getNumBytesAsUTF8() + 28 > 255)
            stem = stem.dropLastCharacters (1);

        // Find a free name in both folders; the info file is created first so two
        // callers never pick the same name.
        for (int attempt = 0; attempt < 10000; ++attempt)
        {
            auto name = stem + (attempt == 0 ? juce::String() : "." + juce::String (attempt)) + extension;
            auto target = childNamed (filesDir, name);
            auto info = childNamed (infoDir, name + ".trashinfo");

            if (target.exists() || info.exists())
                continue;

            if (! info.replaceWithText (trashInfoText (file)))
                return false;

            if (! keepOriginal && std::rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
                return true;

            // A copy, or a move to another file system: copy, then delete the
            // original only after a complete copy.
            const bool copied = file.isDirectory() ? file.copyDirectoryTo (target) : file.copyFileTo (target);

            if (! copied || (! file.isDirectory() && target.getSize() != file.getSize()))
            {
                target.deleteRecursively();
                info.deleteFile();
                return false;
            }

            // When the original cannot be removed completely the copy stays in
            // the trash, so nothing is lost either way.
            return keepOriginal || file.deleteRecursively();
        }

        return false;
    }
} // namespace

bool moveToTrash (const juce::File& file)
{
    return putInTrash (file, false);
}

bool copyToTrash (const juce::File& file)
{
    return putInTrash (file, true);
}
//==============================================================================
namespace
{
    RevealFunction& revealFunction()
    {
        static RevealFunction function;
        return function;
    }
} // namespace

void revealToUser (const juce::File& file)
{
    if (auto& function = revealFunction())
        function (file);
    else
        file.revealToUser();
}

RevealFunction setRevealFunction (RevealFunction function)
{
    auto previous = std::move (revealFunction());
    revealFunction() = std::move (function);
    return previous;
}
} // namespace brenvo::platform
