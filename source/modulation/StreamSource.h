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

    void process (int startSample, int numSamples) override
    {
        const auto v = getStream (0) != nullptr ? getStreamValue (0, startSample) : 0.0f;
        std::fill (output.begin() + startSample, output.begin() + startSample + numSamples, v);
    }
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
