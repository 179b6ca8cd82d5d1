#pragma once

#include "RealtimeHandoff.h"
#include "ReferenceCountedBuffer.h"

/*  What a noise oscillator hands to the noise pool when it asks for a noise
    type, and through which it receives the decoded sample (see
    RealtimeHandoff.h for the rules of reading it on the audio thread). */
class SampleRequest : public RealtimeHandoff<ReferenceCountedBuffer>
{
public:
    /** No type: "Noise Osc Type" reaches 0 to 8. */
    static constexpr int noType = 9;

    /** The noise type asked for; written and read under the lock. */
    int type = noType;

    void setSample (ReferenceCountedBuffer::Ptr newSample) { set (std::move (newSample)); }
    ReferenceCountedBuffer::Ptr getSample() const noexcept { return get(); }

    /** The sample to read, or null when the type could not be loaded. Audio
        thread, under the lock. */
    const ReferenceCountedBuffer* getSampleWhileLocked() const noexcept { return getWhileLocked(); }
    bool takeSampleChanged() noexcept { return takeChanged(); }
};
