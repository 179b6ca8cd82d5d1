// yev_pack_archive: packs a folder into a paged data archive ("data.cpt5",
// "data2.cpt5") that the product reads with brenvo::bvl::CPTFile. Every file
// under the folder becomes one entry named by its path relative to the folder
// with '/', in sorted order, so the same folder always gives the same archive.
// The archive is read back and compared before the tool reports success.

#include <juce_core/juce_core.h>

#include "CPT/bvlCPTFile.h"
#include "CPT/bvlCPTWriter.h"

#include <iostream>

namespace
{
// Returns the status instead of exiting, so main can write "return usage();". Status 2 means a bad
// command line, while 1 means that packing or checking failed.
int usage()
{
    std::cerr << "usage: yev_pack_archive [--encipher] [--seed N] --info \"text\" output.cpt5 <root folder>\n"
                 "  --encipher  encipher the pages (obfuscation only; the seed is stored in the archive)\n"
                 "  --seed N    seed of the enciphered pages (default "
              << brenvo::bvl::CPTWriter::defaultSeed << ")\n";
    return 2;
}

juce::File absoluteFile (const juce::String& path)
{
    // juce::File expects an absolute path, so a relative argument is resolved against the folder
    // the tool was started in.
    return juce::File::isAbsolutePath (path) ? juce::File (path)
                                             : juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

/** Every file entry of the archive equals its source file. */
bool verify (const juce::File& archiveFile, const juce::File& root, int& numFiles, juce::String& error)
{
    // The reader reports trouble by throwing. The catch below turns that into the same
    // false-and-text result as a mismatch, so main needs one error path.
    try
    {
        brenvo::bvl::CPTFile archive (archiveFile.getFullPathName());
        numFiles = 0;

        for (const auto& entry : archive.getEntries())
        {
            // Folders hold no bytes to compare and are not counted, so numFiles can be lower than
            // the entry count printed at the end.
            if (entry.isDirectory)
                continue;

            juce::MemoryBlock fromArchive, fromFolder;
            root.getChildFile (entry.name).loadFileAsData (fromFolder);

            // A failed read and differing bytes both end here and give the same message.
            if (! archive.readEntry (entry.name, fromArchive) || fromArchive != fromFolder)
            {
                error = "Entry differs from its file: " + entry.name;
                return false;
            }

            ++numFiles;
        }

        return true;
    }
    catch (const brenvo::bvl::Exception& e)
    {
        error = "Cannot read the archive back: " + e.getMessage();
        return false;
    }
}
} // namespace

int main (int argc, char** argv)
{
    bool encipher = false;
    auto seed = brenvo::bvl::CPTWriter::defaultSeed;
    juce::String info;
    bool hasInfo = false;
    juce::StringArray positional;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument = juce::String::fromUTF8 (argv[i]);

        if (argument == "--encipher")
        {
            encipher = true;
        }
        else if (argument == "--seed" && i + 1 < argc)
        {
            // The ++i consumes the value, so the loop does not take it for a path. With "--seed"
            // as the last argument there is no value, and it falls through to the "--" branch and
            // the usage text.
            const auto text = juce::String::fromUTF8 (argv[++i]);

            if (! text.containsOnly ("0123456789"))
                return usage();

            // Parsed as 64 bits, so seeds up to 4294967295 fit; the cast then keeps the low 32
            // bits, and 4294967296 would give 0.
            seed = (juce::uint32) text.getLargeIntValue();
        }
        else if (argument == "--info" && i + 1 < argc)
        {
            info = juce::String::fromUTF8 (argv[++i]);
            // Kept apart from the text, so an empty info text still counts as given.
            hasInfo = true;
        }
        else if (argument.startsWith ("--"))
        {
            return usage();
        }
        else
        {
            positional.add (argument);
        }
    }

    if (! hasInfo || positional.size() != 2)
        return usage();

    const auto output = absoluteFile (positional[0]);
    const auto root = absoluteFile (positional[1]);

    brenvo::bvl::CPTWriter writer;
    writer.setInfoText (info);
    writer.setEnciphered (encipher, seed);

    juce::String error;

    // If the folder cannot be added, writeTo does not run.
    if (! writer.addFolderContents (root, error) || ! writer.writeTo (output, error))
    {
        std::cerr << "yev_pack_archive: " << error << "\n";
        return 1;
    }

    int numFiles = 0;

    if (! verify (output, root, numFiles, error))
    {
        std::cerr << "yev_pack_archive: " << error << "\n";
        // An archive that failed its check is removed, so a later step cannot pick it up.
        output.deleteFile();
        return 1;
    }

    std::cout << "Packed " << numFiles << " files (" << writer.getNumEntries() << " entries"
              << (encipher ? ", enciphered" : "") << ") into " << output.getFullPathName() << "\n";
    return 0;
}
