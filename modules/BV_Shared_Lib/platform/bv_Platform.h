#pragma once

#include <functional>

#include <juce_core/juce_core.h>

/*  The places and file services the product needs from the operating system,
    mapped to the Linux desktop's conventions (XDG folders, the freedesktop
    trash). Every other part of the code asks here instead of the system, so
    tests can redirect all of it to a temporary folder through the environment:

        YEV_USER_DATA_DIR    replaces the per-user settings root ($XDG_CONFIG_HOME)
        YEV_SHARED_DATA_DIR  replaces the shared data root ($XDG_DATA_HOME)
        YEV_DOCUMENTS_DIR    replaces the documents folder

    "Brenvo/YEV" is appended to the first two roots by the callers that need it
    through the helpers below. All functions may run on any thread but the
    audio thread (they read the environment and touch the disk).
*/
namespace brenvo::platform
{
/** The per-user settings root: $YEV_USER_DATA_DIR, else $XDG_CONFIG_HOME,
    else ~/.config. An empty File when no home folder can be found. */
juce::File userDataRoot();

/** The shared application-data root: $YEV_SHARED_DATA_DIR, else $XDG_DATA_HOME,
    else ~/.local/share. */
juce::File sharedDataRoot();

/** The user's documents folder: $YEV_DOCUMENTS_DIR, else $XDG_DOCUMENTS_DIR,
    else the entry of user-dirs.dirs, else ~/Documents. */
juce::File documentsFolder();

/** The desktop: $XDG_DESKTOP_DIR, else user-dirs.dirs, else ~/Desktop when it
    exists, else the home folder. Start folder of file choosers. */
juce::File desktopFolder();

/** The home folder ($HOME, else the password database). */
juce::File homeFolder();

/** "Brenvo/YEV" under the per-user root (settings, props.brenvo, library cache). */
juce::File userProductFolder();

/** "Brenvo/YEV" under the shared root (archives, factory patches, presets, CC). */
juce::File sharedProductFolder();

/** "Brenvo/YEV/User Patches" under the documents folder. */
juce::File userPatchesFolder();

/** A private folder (mode 0700) for files extracted from the data archives:
    $YEV_CACHE_DIR, else $XDG_CACHE_HOME (default ~/.cache), + "Brenvo/YEV/extract". Created when
    missing; an empty File when it cannot be created or is not private. */
juce::File privateTempFolder();

/** The entry called `name` directly inside `folder`, the name taken
    literally. juce::File::getChildFile reads a name that begins with "~" as
    a path from a home folder, so "~Lead.xml" would name a file outside the
    folder. An empty File for an empty folder or name, "." or "..", or a
    name holding a "/". */
juce::File childNamed (const juce::File& folder, const juce::String& name);

/** What the product needs to know of a path without opening it. */
struct FileAttributes
{
    bool exists = false;
    bool isDirectory = false;
    bool isReadOnly = false;
    bool isHidden = false;
};

FileAttributes getFileAttributes (const juce::File& file);

/** Moves a file or folder into the freedesktop trash of the home folder
    ($XDG_DATA_HOME/Trash, with its "files" and "info" folders created when
    missing). Returns false when nothing was moved; the file then stays. */
bool moveToTrash (const juce::File& file);

/** Puts a copy of a file into the same trash, as moveToTrash would name it;
    the file itself stays. Returns false when no complete copy was made. */
bool copyToTrash (const juce::File& file);

/** The trash folder moveToTrash uses. */
juce::File trashFolder();

/** Opens the file manager with the file (or folder) selected. Everything
    that reveals a file goes through here; tests replace the function so no
    file manager starts. */
void revealToUser (const juce::File& file);

using RevealFunction = std::function<void (const juce::File&)>;

/** Replaces what revealToUser does (an empty function restores the file
    manager); returns the previous one. Message thread. */
RevealFunction setRevealFunction (RevealFunction function);
} // namespace brenvo::platform
