#include "modulation/SourceFactory.h"

#include "modulation/LineGenerator.h"
#include "modulation/ModulationComplex.h"
#include "modulation/YEV_NoiseLFO.h"

namespace Modulation::SourceFactory
{
std::unique_ptr<Source> createLfo (LineGenerator& line)
{
    return std::make_unique<Complex> (line);
}

std::unique_ptr<Source> createNoiseLfo()
{
    return std::make_unique<YEV_NoiseLFO>();
}

void lfoNoteStarted (Source& lfo) noexcept
{
    if (lfo.getType() == lfoKind)
        static_cast<Complex&> (lfo).noteStarted();
}

void lfoNoteStopped (Source& lfo) noexcept
{
    if (lfo.getType() == lfoKind)
        static_cast<Complex&> (lfo).noteStopped (true);
}

void processFirstSample (Source& source, int startSample, int numSamples) noexcept
{
    if (source.getType() == lfoKind)
        static_cast<Complex&> (source).processFirstSample (startSample, numSamples);
    else
        source.process (startSample, numSamples);
}

void noiseLfoNoteStarted (Source& noiseLfo) noexcept
{
    if (noiseLfo.getType() == noiseLfoKind)
        static_cast<YEV_NoiseLFO&> (noiseLfo).noteStarted();
}

YEV_NoiseLFO* asNoiseLfo (Source* source) noexcept
{
    return source != nullptr && source->getType() == noiseLfoKind ? static_cast<YEV_NoiseLFO*> (source) : nullptr;
}
} // namespace Modulation::SourceFactory
