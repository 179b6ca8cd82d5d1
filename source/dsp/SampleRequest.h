#pragma once

#include "ReferenceCountedBuffer.h"

/*  What a noise oscillator hands to the noise pool when it asks for a noise
    type, and through which it receives the decoded sample.

    The same hand-over as the wavetables' (TableRequest.h): the message thread
    writes under the lock and waits for it; the audio thread only tries the
    lock, reads the sample through a plain pointer while it holds it, and
    looks the sample up again whenever takeSampleChanged() returns true. No
    handle is copied or dropped on the audio thread, so a replaced noise
    sample is always freed on the message thread.
*/
class SampleRequest
{
public:
    /** No type: "Noise Osc Type" reaches 0 to 8. */
    static constexpr int noType = 9;

    SampleRequest() = default;
    ~SampleRequest() = default;

    /** Guards type and the sample; the audio thread only tries it. */
    juce::SpinLock lock;

    /** The noise type asked for; written and read under the lock. */
    int type = noType;

    /** Message thread: under the lock, replaces the sample and raises the
        changed flag; the previous sample is released after the lock is let go. */
    void setSample (ReferenceCountedBuffer::Ptr newSample)
    {
        ReferenceCountedBuffer::Ptr previous;

        {
            const juce::SpinLock::ScopedLockType hold (lock);
            previous = std::move (sample);
            sample = std::move (newSample);
            sampleChanged = true;
        }
    }

    /** Message thread: a handle to the current sample. */
    ReferenceCountedBuffer::Ptr getSample() const noexcept { return sample; }

    /** Audio thread, only while holding the lock: the sample to read, or null
        when the type could not be loaded. */
    const ReferenceCountedBuffer* getSampleWhileLocked() const noexcept { return sample.get(); }

    /** Audio thread, only while holding the lock: whether setSample ran since
        the last call, clearing the flag. */
    bool takeSampleChanged() noexcept { return std::exchange (sampleChanged, false); }

private:
    ReferenceCountedBuffer::Ptr sample;
    bool sampleChanged = false;

    JUCE_DECLARE_NON_COPYABLE (SampleRequest)
};
