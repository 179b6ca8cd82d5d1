#pragma once

#include "CPT/bvlCPTFileInput.h"

#include <memory>

namespace brenvo::bvl
{
/** An archive entry as a juce::InputStream, so JUCE's readers (WAV, images)
    can decode it straight from the archive without a temporary file. A read
    that fails (the archive was cut short meanwhile) ends the stream: it
    reports itself exhausted instead of letting the reader's exception into
    JUCE's decoders. */
class CPTEntryStream : public juce::InputStream
{
public:
    explicit CPTEntryStream (std::unique_ptr<CPTFileInput> entryInput);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

    /** True once a read has failed. */
    bool hasFailed() const noexcept { return failed; }

private:
    std::unique_ptr<CPTFileInput> input;
    bool failed = false;

    JUCE_DECLARE_NON_COPYABLE (CPTEntryStream)
};
} // namespace brenvo::bvl
