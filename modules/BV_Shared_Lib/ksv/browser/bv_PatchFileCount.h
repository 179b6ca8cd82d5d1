#pragma once

#include <juce_core/juce_core.h>

#include "ksv/bv_JobProgress.h"

/*  Counting the patch files below a folder, for the directory menu's
    "No. of Files". Hidden files and hidden folders count; every folder is
    visited once, so links that lead back up the tree (or to a folder seen
    before) add nothing and cannot loop. Runs on a worker thread: it reads
    only the disk and stops at the job's request. */
namespace brenvo::ksv
{
struct PatchFileCount
{
    int files = 0;
    /** False when the job asked to stop before the walk ended. */
    bool complete = true;
};

/** Files matching the pattern in the folder and all its subfolders. A
    missing or empty folder gives 0. */
PatchFileCount countPatchFiles (const juce::File& folder, const juce::String& pattern, JobProgress* job);
} // namespace brenvo::ksv
