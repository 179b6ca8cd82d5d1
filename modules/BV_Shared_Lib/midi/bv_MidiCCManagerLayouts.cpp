#include "bv_MidiCCManager.h"

#include <cerrno>
#include <cstdio>

#if ! JUCE_WINDOWS
 #include <unistd.h>
#endif

#include "ksv/bv_GzipValueTree.h"
#include "platform/bv_Platform.h"

/*  CC layout files: the "MIDICC" tree as a gzip ValueTree file with the
    extension ".bvcc", kept in the CC folder of the per-user data root so
    every user can save and import without special rights. */
namespace brenvo
{
namespace
{
    /** "Live Set (2).bvcc", "Live Set (3).bvcc", ... beside the wanted name. */
    juce::File numberedSibling (const juce::File& wanted, int number)
    {
        return wanted.getSiblingFile (wanted.getFileNameWithoutExtension() + " (" + juce::String (number) + ")"
                                      + wanted.getFileExtension());
    }

    /** Puts a complete temporary file in place under the wanted name, or,
        when that name is taken, under the first free numbered name. Never
        replaces an existing file, even one another instance has just made. */
    juce::File linkWithoutReplacing (const juce::File& temp, const juce::File& wanted)
    {
        for (int number = 1; number < 1000; ++number)
        {
            const auto candidate = number == 1 ? wanted : numberedSibling (wanted, number);

#if ! JUCE_WINDOWS
            if (::link (temp.getFullPathName().toRawUTF8(), candidate.getFullPathName().toRawUTF8()) == 0)
                return candidate;

            if (errno == EEXIST)
                continue;
#endif
            // File systems without hard links: check, then move.
            if (candidate.exists())
                continue;

            return temp.moveFileTo (candidate) ? candidate : juce::File();
        }

        return {};
    }
} // namespace

juce::File MidiCCManager::getCCLayoutFolder()
{
    return platform::sharedProductFolder().getChildFile ("CC");
}

juce::ValueTree MidiCCManager::readCCLayoutFile (const juce::File& file)
{
    if (! file.hasFileExtension (layoutExtension) || ! file.existsAsFile())
        return {};

    auto tree = readValueTreeFromGzipFile (file);

    if (! tree.isValid() || tree.getProperty (instrumentProp).toString() != instrumentName)
        return {};

    return tree;
}

void MidiCCManager::rescanCCLayouts()
{
    ccLayouts.removeAllProperties (nullptr);
    ccLayouts.removeAllChildren (nullptr);

    // Hidden files are left out: a layout being written sits in one.
    auto files = getCCLayoutFolder().findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles,
                                                     false, "*" + layoutExtension);
    files.sort();

    for (const auto& file : files)
    {
        auto layout = readCCLayoutFile (file);

        if (! layout.isValid())
            continue;

        // The list shows the file's name: an imported copy renamed to keep
        // an existing layout must not show the same name twice.
        layout.setProperty (nameProp, file.getFileNameWithoutExtension(), nullptr);
        ccLayouts.appendChild (layout, nullptr);
    }
}

juce::Result MidiCCManager::saveCCLayout (const juce::File& destination)
{
    if (auto created = destination.getParentDirectory().createDirectory(); created.failed())
        return created;

    auto layout = midiCC.createCopy();
    layout.setProperty (nameProp, destination.getFileNameWithoutExtension(), nullptr);
    layout.setProperty (instrumentProp, instrumentName, nullptr);

    if (! writeValueTreeToGzipFile (layout, destination))
        return juce::Result::fail (saveFailedMessage);

    midiCC.setProperty (nameProp, destination.getFileNameWithoutExtension(), nullptr);
    midiCC.setProperty (instrumentProp, instrumentName, nullptr);

    rescanCCLayouts();
    return juce::Result::ok();
}

juce::Result MidiCCManager::importCCLayout (const juce::File& source, bool replaceExisting)
{
    if (! readCCLayoutFile (source).isValid())
        return juce::Result::fail (invalidMappingFileMessage);

    const auto folder = getCCLayoutFolder();
    const auto target = folder.getChildFile (source.getFileName());

    // A file that is already in the folder is its own import.
    if (target == source)
    {
        rescanCCLayouts();
        return juce::Result::ok();
    }

    juce::MemoryBlock bytes;

    if (! folder.createDirectory() || ! source.loadFileAsData (bytes))
        return juce::Result::fail (importFailedMessage);

    // The copy is complete beside the target before it takes a name.
    const auto temp = writeTemporarySibling (target, bytes.getData(), bytes.getSize());

    if (temp == juce::File())
        return juce::Result::fail (importFailedMessage);

    const bool placed = replaceExisting
                            ? std::rename (temp.getFullPathName().toRawUTF8(),
                                           target.getFullPathName().toRawUTF8()) == 0
                            : linkWithoutReplacing (temp, target) != juce::File();

    // After a hard link the temporary name still points at the copy.
    temp.deleteFile();

    if (! placed)
        return juce::Result::fail (importFailedMessage);

    rescanCCLayouts();
    return juce::Result::ok();
}

void MidiCCManager::loadCCLayout (int index)
{
    const auto layout = ccLayouts.getChild (index);

    undoManager->beginNewTransaction();
    midiCC.setProperty (nameProp, layout.getProperty (nameProp, juce::String()), nullptr);
    midiCC.removeAllChildren (undoManager);

    for (const auto& mapping : layout)
        midiCC.appendChild (mapping.createCopy(), undoManager);
}
} // namespace brenvo
