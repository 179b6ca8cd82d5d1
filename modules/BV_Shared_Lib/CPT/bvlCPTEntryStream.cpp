/*
 * Passes JUCE's stream calls on to one archive entry's input and turns an exception from a read
 * into a lasting end of stream.
 */
#include "bvlCPTEntryStream.h"

#include "CPT/bvlException.h"

namespace brenvo::bvl
{
CPTEntryStream::CPTEntryStream (std::unique_ptr<CPTFileInput> entryInput)
    : input (std::move (entryInput))
{
    jassert (input != nullptr);
}

juce::int64 CPTEntryStream::getTotalLength()
{
    return input->getSize();
}

bool CPTEntryStream::isExhausted()
{
    return failed || input->isExhausted();
}

int CPTEntryStream::read (void* destBuffer, int maxBytesToRead)
{
    if (failed)
        return 0;

    try
    {
        return input->read (destBuffer, maxBytesToRead);
    }
    catch (const Exception&)
    {
        // Nothing clears this flag, so even after a successful setPosition the stream stays
        // exhausted and reads return 0.
        failed = true;
        return 0;
    }
}

juce::int64 CPTEntryStream::getPosition()
{
    return input->getPosition();
}

bool CPTEntryStream::setPosition (juce::int64 newPosition)
{
    input->setPosition (newPosition);
    return input->getPosition() == newPosition;
}
} // namespace brenvo::bvl
