/*
 * Gives code that holds plain Source references access to what only the concrete LFO types,
 * Complex and YEV_NoiseLFO, can do. The builders fill a SourceBlock with one of these types; the
 * other functions cast a Source back down, and where they take mixed kinds they test getType()
 * first. The skip functions take voice masks and cast untested, so their arrays must hold the
 * right type. For first-sample passes, the batch function splits each LFO's work into a per-voice
 * step and a joint phase advance.
 */
#include "modulation/SourceFactory.h"

#include <algorithm>
#include <array>

#include "modulation/LineGenerator.h"
#include "modulation/ModulationComplex.h"
#include "modulation/YEV_NoiseLFO.h"

namespace Modulation::SourceFactory
{
// Each Complex is constructed with the same line object. build destroys whatever the block held
// before, so Source pointers taken from it earlier are dead afterwards.
void buildLfos (SourceBlock& block, int count, LineGenerator& line)
{
    block.build<Complex> (count, line);
}

void buildNoiseLfos (SourceBlock& block, int count)
{
    block.build<YEV_NoiseLFO> (count);
}

void lfoNoteStarted (Source& lfo) noexcept
{
    if (lfo.getType() == lfoKind)
        static_cast<Complex&> (lfo).noteStarted();
}

void shareLine (Source& lfo, Source& first)
{
    // The address test keeps an LFO from being told to share with itself, so a caller may loop
    // over all voices including the first.
    if (lfo.getType() == lfoKind && first.getType() == lfoKind && &lfo != &first)
        static_cast<Complex&> (lfo).shareLineWith (static_cast<Complex&> (first));
}

const float* publishedLfoTableOf (const Source& source) noexcept
{
    if (source.getType() != lfoKind)
        return nullptr;

    return static_cast<const Complex&> (source).getLooping().getPublishedTable();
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

bool isStreamReadByPasses (int kind, int stream) noexcept
{
    // The stream number counts only together with the kind: the same number on another kind still
    // gives true.
    return ! (kind == lfoKind && stream == Complex::retriggerStream);
}

void processFirstSamples (Source* const* sources, int count, int startSample, int numSamples, bool valuesRead, bool streamsHeld) noexcept
{
    // The playheads are left to the voice rendered in full (the one shown):
    // a voice of which only first samples are read publishes none.
    constexpr int maxInStep = 16;
    std::array<InterpOscillator*, maxInStep> readers {};
    std::array<Complex*, maxInStep> heldLfos {};
    std::array<const InterpOscillator*, maxInStep> heldReaders {};
    std::array<float, maxInStep> heldValues {};

    // Batches match the size of the local arrays: 20 sources run as 16 and then 4, with both
    // counters starting again at 0.
    for (int first = 0; first < count; first += maxInStep)
    {
        int numInStep = 0;
        int numHeld = 0;

        for (int i = first; i < std::min (count, first + maxInStep); ++i)
        {
            auto& source = *sources[i];

            if (source.getType() != lfoKind)
            {
                source.process (startSample, numSamples);
                continue;
            }

            auto& lfo = static_cast<Complex&> (source);

            // A held pass whose value is read has it read below, side by
            // side with the other held voices' (before any phase moves).
            const auto heldRead = streamsHeld && valuesRead && lfo.processHeldBeforeRead (startSample, numSamples);

            if (heldRead)
            {
                // Both arrays use the same index, which is raised only on the second line, so
                // heldValues[i] later belongs to heldLfos[i].
                heldLfos[(size_t) numHeld] = &lfo;
                heldReaders[(size_t) numHeld++] = &lfo.getOscillator();
            }

            // Short-circuiting picks one path: a held read is done already, a held pass without a
            // read tries its own call, and a refusal of either falls through to the ordinary call.
            // True means the phase still has to be advanced below, which includes held voices.
            const auto phaseLeft = heldRead
                                   || (streamsHeld && ! valuesRead && lfo.processHeldLeavingValueOut (startSample, numSamples))
                                   || (valuesRead ? lfo.processFirstSampleBeforePhase (startSample, numSamples)
                                                  : lfo.processBeforePhaseLeavingValueOut (startSample, numSamples));

            if (phaseLeft)
                readers[(size_t) numInStep++] = &lfo.getOscillator();
        }

        // Must come before advancePhases, because the held oscillators are in readers too and
        // would otherwise be read one pass late.
        InterpOscillator::readLoopingFirsts (heldReaders.data(), numHeld, heldValues.data());

        for (int i = 0; i < numHeld; ++i)
            heldLfos[(size_t) i]->writeFirstSample (startSample, heldValues[(size_t) i]);

        InterpOscillator::advancePhases (readers.data(), numInStep, numSamples);
    }
}

namespace
{
// Returns the subset of voices whose skip call returned true. Bit numbers index sources directly,
// so the array must reach the highest set bit.
template <typename SourceType, typename Skip>
std::uint32_t skipPasses (Source* const* sources, std::uint32_t voices, Skip&& skip) noexcept
{
    std::uint32_t skipped = 0;

    // Clears the lowest set bit each round: 0b1010 visits voice 1, then voice 3. Stopping at 0
    // also matters because __builtin_ctz is undefined for 0.
    for (std::uint32_t remaining = voices; remaining != 0; remaining &= remaining - 1)
    {
        const auto voice = __builtin_ctz (remaining);

        if (skip (*static_cast<SourceType*> (sources[voice])))
            skipped |= 1u << voice;
    }

    return skipped;
}
} // namespace

std::uint32_t skipUnreadPasses (Source* const* lfos, std::uint32_t voices, int startSample, int numSamples) noexcept
{
    return skipPasses<Complex> (lfos, voices, [=] (Complex& lfo) { return lfo.skipUnreadPass (startSample, numSamples); });
}

std::uint32_t skipRestingNoisePasses (Source* const* noiseLfos, std::uint32_t voices, int startSample, int numSamples) noexcept
{
    return skipPasses<YEV_NoiseLFO> (noiseLfos, voices, [=] (YEV_NoiseLFO& lfo) { return lfo.skipRestingPass (startSample, numSamples); });
}

void shareSkips (Source& source, const SharedSkips& skips) noexcept
{
    if (source.getType() == lfoKind)
        static_cast<Complex&> (source).shareSkips (skips);
    else if (source.getType() == noiseLfoKind)
        static_cast<YEV_NoiseLFO&> (source).shareSkips (skips);
}

void catchUpSharedSkips (Source* const* sources, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        if (sources[i]->getType() == lfoKind)
            static_cast<Complex*> (sources[i])->catchUpSharedSkips();
        else if (sources[i]->getType() == noiseLfoKind)
            static_cast<YEV_NoiseLFO*> (sources[i])->catchUpSharedSkips();
    }
}

// Follows the same split as processFirstSample: an LFO is asked through getFirstSample, any other
// kind through its ordinary output.
float firstSampleOf (const Source& source, int sampleIndex) noexcept
{
    if (source.getType() == lfoKind)
        return static_cast<const Complex&> (source).getFirstSample (sampleIndex);

    return source.getOutputValue (sampleIndex);
}

void noiseLfoNoteStarted (Source& noiseLfo) noexcept
{
    if (noiseLfo.getType() == noiseLfoKind)
        static_cast<YEV_NoiseLFO&> (noiseLfo).noteStarted();
}

// Accepts null, and returns null for any other kind, so one test of the result covers both cases.
YEV_NoiseLFO* asNoiseLfo (Source* source) noexcept
{
    return source != nullptr && source->getType() == noiseLfoKind ? static_cast<YEV_NoiseLFO*> (source) : nullptr;
}
} // namespace Modulation::SourceFactory
