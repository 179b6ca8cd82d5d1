/*
 * Checks names before the browser uses them and reports the result without changing files or the
 * library. Patch names are tested by building the file they would produce, with an empty File
 * meaning refusal, and checkPatchRename applies the same test to a rename; collection names are
 * tested as text or looked up by scanning the library's entries.
 */
#include "bv_PatchNameRules.h"

#include <unordered_set>

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/bv_PatchManager.h"

namespace brenvo::ksv
{
bool PatchNameRules::isUsablePatchName (const juce::String& name, const juce::File& folder)
{
    return patchFileFor (name, folder) != juce::File();
}

juce::File PatchNameRules::patchFileFor (const juce::String& name, const juce::File& folder)
{
    if (name.trim().isEmpty() || ! MDL_Manager::isValidFileName (name))
        return {};

    return PatchManager::getSafePatchFile (folder, name);
}

PatchNameRules::PatchRename PatchNameRules::checkPatchRename (const juce::String& currentName,
                                                              const juce::String& oldPath,
                                                              const juce::String& newPath)
{
    PatchRename result;

    if (! juce::File::isAbsolutePath (oldPath) || ! juce::File::isAbsolutePath (newPath))
        return result;

    const juce::File requested (newPath);
    result.newName = requested.getFileNameWithoutExtension();

    // This compares the final name exactly, before any folder check, and leaves target empty.
    if (result.newName == currentName)
    {
        result.verdict = Verdict::unchanged;
        return result;
    }

    // The list joins the typed text to the old folder, so "../x" or "a/b"
    // arrive as a path somewhere else: only a file right beside the old one
    // is a rename.
    const auto folder = juce::File (oldPath).getParentDirectory();
    const auto target = patchFileFor (result.newName, folder);

    // With the old file in /P, /P/New.xml gives the name New and can pass, while /P/a/b.xml gives
    // b but has the parent /P/a and stays invalid.
    if (target == juce::File() || requested.getParentDirectory() != folder || target != requested)
        return result;

    result.target = target;
    result.verdict = Verdict::proceed;
    return result;
}

bool PatchNameRules::isValidCollectionName (const juce::String& name)
{
    if (name.trim().isEmpty() || name.containsChar (','))
        return false;

    // Tabs and line breaks fall below 0x20 and are refused too.
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;

    return true;
}

bool PatchNameRules::hasCollection (const juce::ValueTree& library, const juce::String& collection)
{
    for (const auto& entry : library)
        if (entry[IDs::collection].toString() == collection)
            return true;

    return false;
}

juce::StringArray PatchNameRules::sharedPatchNames (const juce::ValueTree& library, const juce::String& first,
                                                    const juce::String& second)
{
    // If the first collection holds A, B, A and the second A, C, the first A is added and erased
    // from the set, so the second A finds nothing and the result is A.
    std::unordered_set<juce::String> namesInSecond;

    for (const auto& entry : library)
        if (entry[IDs::collection].toString() == second)
            namesInSecond.insert (entry[IDs::name].toString());

    juce::StringArray shared;

    for (const auto& entry : library)
    {
        const auto entryName = entry[IDs::name].toString();

        // Erasing it reports each shared name once.
        if (entry[IDs::collection].toString() == first && namesInSecond.erase (entryName) > 0)
            shared.add (entryName);
    }

    return shared;
}
} // namespace brenvo::ksv
