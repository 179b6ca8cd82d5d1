#pragma once

#include "CPT/bvlCPTFileInput.h"
#include "CPT/bvlCPTKey.h"
#include "CPT/bvlException.h"
#include "CPT/bvlFileSystemProvider.h"

#include <memory>
#include <vector>

/*  A read-only file system over a paged data archive (layout in
    bvlCPTFormat.h). The images of the editor ("data.cpt5") and the wavetables
    and noise samples of the sound engine ("data2.cpt5") are read through it.

    The constructor reads the header and the whole index and then lets go of
    the file: either it yields a complete index or it throws
    brenvo::bvl::Exception. Every length, count, offset and size in the file is
    checked against the file's size first, so a damaged archive is refused
    with "Invalid CPT File" instead of being read past its end.

    After construction the object is immutable and may be shared between
    threads; every data read goes through an entry stream with a file handle
    of its own.
*/
namespace brenvo::bvl
{
class CPTFile : public FileSystemProvider
{
public:
    struct Entry
    {
        juce::String name;
        juce::int64 dataOffset = 0;
        juce::uint32 dataSize = 0;
        bool isDirectory = false;
        juce::uint32 id = 0;
        juce::uint32 parentId = 0;
    };

    /** Opens the archive and reads its header and index; throws Exception. */
    explicit CPTFile (const juce::String& path);
    ~CPTFile() override;

    bool isDirectory (const juce::String& name) const override;
    bool exists (const juce::String& name) const override;

    /** The first directory of that name: appends its children's names in
        index order; nothing when there is no such directory. */
    void listChildren (const juce::String& directory, std::vector<juce::String>& out) const override;

    /** A stream over the first entry of that name (directories included);
        null when there is none. Throws when the archive cannot be opened. */
    Input* createInput (const juce::String& name) const override;

    /** Like createInput, but null also when the archive is gone or cannot be
        opened any more; never throws. */
    std::unique_ptr<CPTFileInput> openEntry (const juce::String& name) const;

    /** A copy of the entry as a file that ordinary readers can open:
        "<entry name up to its first '.'>.brenvo" in a folder named after the
        running program, inside the private per-user extraction folder.

        A file already there is reused only when it holds exactly the entry's
        bytes; anything else is replaced through a temporary file and a rename,
        so readers never see a partial copy. Returns an empty File for an
        unknown entry, a name that could leave the extraction folder (absolute,
        "." or ".." parts, backslashes, empty parts), when there is no private
        folder, or when the copy could not be completed. */
    virtual juce::File extractToTempFile (const juce::String& name) const;

    /** Reads the whole first entry of that name into memory, for callers that
        can decode from memory instead of a file. False (and out emptied) when
        there is no such entry or it could not be read in full. */
    bool readEntry (const juce::String& name, juce::MemoryBlock& out) const;

    /** The first entry of that name as a juce::InputStream; null when there
        is none. A failed read ends the stream early. */
    std::unique_ptr<juce::InputStream> createInputStream (const juce::String& name) const;

    /** Appends a summary text ("CPT Version: ...", "Size: ...", "InfoLen: ...",
        "Number of Entries: ...", "Encrypted" or "Not Encrypted", each line
        ending in "\n"), then every entry's name in index order. */
    void getInfo (std::vector<juce::String>& out) const;

    int getNumEntries() const noexcept { return (int) index.size(); }
    const std::vector<Entry>& getEntries() const noexcept { return index; }
    const juce::String& getInfoText() const noexcept { return infoText; }
    float getVersion() const noexcept { return version; }
    bool isEnciphered() const noexcept { return enciphered; }
    const juce::File& getArchiveFile() const noexcept { return archiveFile; }

    /** The extraction folder of this program: the private per-user folder and
        the running program's file name without extension. Empty when there is
        no private folder. */
    static juce::File getExtractionFolder();

private:
    juce::uint32 sizeField = 0;
    juce::uint32 infoLength = 0;
    juce::String infoText;
    float version = 0.0f;
    juce::String archivePath;
    bool enciphered = false;
    juce::uint32 seed = 0;
    CPTKey key {};
    std::vector<Entry> index;
    juce::File archiveFile;

    const Entry* findEntry (const juce::String& name) const;
    std::unique_ptr<CPTFileInput> makeInput (const Entry& entry) const;

    JUCE_DECLARE_NON_COPYABLE (CPTFile)
};
} // namespace brenvo::bvl
