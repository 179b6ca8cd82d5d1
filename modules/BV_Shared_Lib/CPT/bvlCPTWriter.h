#pragma once

#include "CPT/bvlCPTKey.h"

#include <vector>

/*  Builds paged data archives for our build tools and test fixtures; the
    product itself only reads them (bvlCPTFile.h). The layout is the one in
    bvlCPTFormat.h, and the key comes from the same derivation the reader uses.

    An enciphered archive puts its header and index on whole pages of the
    file's grid and every entry on whole pages of its own, so each page the
    reader deciphers holds only bytes that were enciphered as that page. A
    plain archive packs everything back to back.
*/
namespace brenvo::bvl
{
class CPTWriter
{
public:
    static constexpr juce::uint32 defaultSeed = 0x2E59E5C1u;

    CPTWriter() = default;

    void setInfoText (const juce::String& text) { infoText = text; }

    /** Pages from 1 on are enciphered with the key of the seed, which the
        archive stores: it keeps contents from being plain files, nothing more. */
    void setEnciphered (bool shouldEncipher, juce::uint32 seedToUse = defaultSeed);

    /** Adds a directory entry, after its missing parent directories, unless a
        directory of that name exists; returns its id. */
    juce::uint32 addDirectory (const juce::String& name);

    /** Adds a file entry with the name exactly as given (names are whole
        paths with '/'), after its missing parent directories. Names are not
        checked and may repeat, so fixtures can hold what a damaged archive
        holds; addFolderContents checks the names it makes. */
    void addFile (const juce::String& name, const juce::MemoryBlock& data);

    /** Adds every file under the folder (links are not followed), named by
        its path relative to the folder with '/', in sorted order of those
        names. Fails, adding nothing, when a name could not be extracted
        safely (a backslash in it) or a file cannot be read. */
    bool addFolderContents (const juce::File& root, juce::String& error);

    int getNumEntries() const noexcept { return (int) entries.size(); }

    /** The archive's bytes; false when it would not fit the format's 32-bit
        offsets and sizes. */
    bool build (juce::MemoryBlock& out, juce::String& error) const;

    /** Builds the archive and puts it in place through a temporary file and
        a rename, creating the target's folder. */
    bool writeTo (const juce::File& target, juce::String& error) const;

private:
    struct Entry
    {
        juce::String name;
        bool isDirectory = false;
        juce::uint32 id = 0;
        juce::uint32 parentId = 0;
        juce::MemoryBlock data;
    };

    juce::String infoText;
    bool enciphered = false;
    juce::uint32 seed = defaultSeed;
    std::vector<Entry> entries;
    juce::uint32 nextId = 1;

    /** The id of the directory that holds the name (0 at the top), adding
        missing directories. */
    juce::uint32 parentIdFor (const juce::String& name);
    const Entry* findDirectory (const juce::String& name) const;
};
} // namespace brenvo::bvl
