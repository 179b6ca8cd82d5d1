#pragma once

#include <vector>

#include <juce_core/juce_core.h>

/*  The texts of the library panel's dialogues: the legacy-patch question,
    the duplicate report, the question about invalid patch files and the
    report of files that stayed, and the question before all program-change
    slots are cleared. Names and relative paths come from juce::File, never
    from splitting a path by hand. */
namespace brenvo::ksv::LibraryDialogueTexts
{
inline const juce::String warningTitle { "WARNING" }, errorTitle { "ERROR" };
inline const juce::String yes { "Yes" }, no { "No" }, close { "Close" }, clear { "Clear" }, cancel { "Cancel" };
inline const juce::String clearSlotsQuestion { "Clear all Program Change assignments?\nThis action cannot be undone." };

/** The duplicate report names at most this many files, then "...". */
constexpr int maxListedDuplicates = 11;

juce::String legacyQuestion (int numLegacyFiles);

/** The shown name of a patch file: its name without the extension, or the
    whole name when it starts with its only dot. */
juce::String shownName (const juce::File& file);

/** The path of a file relative to the first folder it lies in, or its full
    path when it lies in none. */
juce::String relativeName (const juce::File& file, const juce::Array<juce::File>& folders);

juce::String duplicatesReport (const std::vector<juce::String>& paths);
juce::String invalidQuestion (const juce::Array<juce::File>& files, const juce::Array<juce::File>& folders);
juce::String trashFailure (const juce::Array<juce::File>& stayed, const juce::Array<juce::File>& folders);

juce::Array<juce::File> toFiles (const std::vector<juce::String>& paths);
} // namespace brenvo::ksv::LibraryDialogueTexts
