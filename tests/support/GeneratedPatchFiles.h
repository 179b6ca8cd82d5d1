#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  A library of real patch files on disk, for benchmarks of the library
    scan with thousands of patches.

    writeGeneratedPatchFiles writes one patch file per entry of
    makeGeneratedLibrary (n, folder) (GeneratedLibrary.h): the entry's
    metadata as a patch's "metadata" element, followed by the same body
    (a patch's other elements, as the patch manager saves them), in the
    patch file's text format. The files lie in one subfolder per collection,
    as a user sorts them. Written straight as bytes: thousands of files in
    seconds, not through the checked patch writer.
*/
namespace yev::test
{
/** The XML text of the patch's elements after its metadata, as a patch
    file holds them. */
juce::String patchBodyText (const juce::ValueTree& patch);

/** Writes the files and returns them, in entry order. */
juce::Array<juce::File> writeGeneratedPatchFiles (int numPatches, const juce::File& folder, const juce::String& body);
} // namespace yev::test
