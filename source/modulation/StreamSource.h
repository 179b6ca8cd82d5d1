#pragma once

#include "modulation/ModulationSource.h"
#include "parameters/ParameterStreamLinker.h"

namespace Modulation
{
/** A source that renders one parameter stream as it is: the base of the
    macro and the pad axes. An unbound stream renders 0. */
class StreamSource : public Source,
                     public ParameterStreamLinker
{
public:
    StreamSource() { allocateStreams (1); }

    /** The stream holds one value per chunk. Once a chunk repeats the value
        of the one before, the whole output takes it (later chunks write it
        again anyway, or overwrite it before anything reads it) and the
        source is at rest. */
    void process (int startSample, int numSamples) override
    {
        const auto v = getStream (0) != nullptr ? getStreamValue (0, startSample) : 0.0f;

        if (sameBits (v, lastValue))
        {
            holdOutput (v);
            return;
        }

        releaseHold();
        lastValue = v;
        std::fill (output.begin() + startSample, output.begin() + startSample + numSamples, v);
    }

    bool isSettled() const noexcept override { return isHolding(); }

private:
    float lastValue = 0.0f;
};

/** Kind 10: one parameter stream as a source. No slot selects it by default,
    and the parameter set never binds it. */
class Macro final : public StreamSource
{
public:
    int getType() const override { return macroKind; }
};

/** Kinds 11-14: one axis of the oscillator or filter pad, following its
    "Osc Pad X/Y" or "Filter Pad X/Y" parameter stream. */
class XYPadAxis final : public StreamSource
{
public:
    explicit XYPadAxis (int axisKind) : kind (axisKind) {}
    int getType() const override { return kind; }

private:
    const int kind;
};
} // namespace Modulation
