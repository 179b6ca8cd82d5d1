#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "ksv/bv_JobProgress.h"
#include "support/Waiting.h"

namespace yev::test
{
/** A patch tree of the file format with the metadata a library accepts. */
juce::ValueTree makePatchTree (const juce::String& name, const juce::String& collection,
                               const juce::String& instrument = "YEV");

/** Writes a patch tree as a patch file (folders created). */
void writePatchTree (const juce::ValueTree& patch, const juce::File& file);

/** Writes makePatchTree (name, collection) to folder/<name>.xml and returns the file. */
juce::File writeFixturePatch (const juce::File& folder, const juce::String& name, const juce::String& collection,
                              const juce::String& instrument = "YEV");

/** Reads a patch file back as a tree (invalid when it does not parse). */
juce::ValueTree readPatchTree (const juce::File& file);

/** A job that records progress and asks to stop after a number of files. */
class TestJob : public brenvo::ksv::JobProgress
{
public:
    explicit TestJob (int stopAfterCalls = -1) : stopAfter (stopAfterCalls) {}

    void setProgress (double progress) override
    {
        last = progress;
        ++calls;
    }

    bool shouldExit() const override { return stopAfter >= 0 && calls >= stopAfter; }

    double last = -1.0;
    int calls = 0;
    int stopAfter;
};
} // namespace yev::test
