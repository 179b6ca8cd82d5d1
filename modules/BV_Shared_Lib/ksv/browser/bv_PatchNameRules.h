#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  brenvo::ksv::PatchNameRules: what the browser accepts as a new patch or
    collection name before it writes anything.

    A patch name becomes a file name, so it must give a plain file directly
    in the folder it is meant for (the library's getSafePatchFile) and hold
    none of the characters isValidFileName refuses. A collection name is a
    tag: not blank, no comma, no control character.

    Pure functions over texts, files and the library tree; message thread. */
namespace brenvo::ksv
{
struct PatchNameRules
{
    /** True when `name` can be saved as a patch file in `folder`. */
    static bool isUsablePatchName (const juce::String& name, const juce::File& folder);

    /** The file a patch called `name` gets in `folder` (empty when the name
        is not usable there). */
    static juce::File patchFileFor (const juce::String& name, const juce::File& folder);

    enum class Verdict
    {
        proceed,
        unchanged,
        invalid
    };

    /** A request to give the patch at oldPath (called currentName) the file
        newPath, as the patch list builds it from the typed name. */
    struct PatchRename
    {
        Verdict verdict = Verdict::invalid;
        juce::String newName;
        juce::File target;
    };

    static PatchRename checkPatchRename (const juce::String& currentName, const juce::String& oldPath,
                                         const juce::String& newPath);

    static bool isValidCollectionName (const juce::String& name);

    /** True when an entry of the library names this collection. */
    static bool hasCollection (const juce::ValueTree& library, const juce::String& collection);

    /** The patch names that both collections hold, in library order, each
        once (names compared exactly, as the library's duplicate check does). */
    static juce::StringArray sharedPatchNames (const juce::ValueTree& library, const juce::String& first,
                                               const juce::String& second);
};
} // namespace brenvo::ksv
