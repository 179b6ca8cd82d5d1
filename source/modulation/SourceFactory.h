#pragma once

#include <cstdint>
#include <memory>

#include "modulation/ModulationSource.h"
#include "modulation/SharedSkips.h"
#include "modulation/SourceBlock.h"

class LineGenerator;

namespace Modulation
{
class YEV_NoiseLFO;

/** The one place where a slot meets the LFO (kind 8) and noise-LFO (kind 9)
    classes: their construction and their note reactions. Everything else in
    the slot sees them as plain sources. */
namespace SourceFactory
{
/** count voice sources of kind 8 reading the slot's drawn line, side by
    side in block. */
void buildLfos (SourceBlock& block, int count, LineGenerator& line);

/** count voice sources of kind 9, side by side in block. */
void buildNoiseLfos (SourceBlock& block, int count);

/** Note start of a kind-8 source: restarts its envelope reader or its phase. */
void lfoNoteStarted (Source& lfo) noexcept;

/** The LFO lfo plays the copy of its line that first plays (both LFOs of
    one slot); nothing for other kinds. */
void shareLine (Source& lfo, Source& first);

/** Whether a pass of a source of kind reads stream (the stream's index
    among those the slot's parameters feed it). A kind-8 source reads its
    Retrigger only when a note starts, so a pass whose other streams hold
    what the previous one read needs nothing new when Retrigger moves. */
bool isStreamReadByPasses (int kind, int stream) noexcept;

/** Note stop of a kind-8 source: its envelope reader enters its release. */
void lfoNoteStopped (Source& lfo) noexcept;

/** Renders a kind-8 source of which only the chunk's first sample is read
    (Complex::processFirstSample); any other source renders in full. */
void processFirstSample (Source& source, int startSample, int numSamples) noexcept;

/** processFirstSample for each of count sources, the LFOs' phase steps
    (and the reads of held passes) taken side by side; the same outputs and
    states as one by one, except that no LFO publishes its playhead (the
    display's voice renders in full and publishes it). With
    valuesRead false the LFOs leave their first sample out and keep what
    firstSampleOf needs to give it later. With streamsHeld (the streams
    hold what the previous pass read and no event came since) the LFOs
    leave out reading their streams again. */
void processFirstSamples (Source* const* sources, int count, int startSample, int numSamples,
                          bool valuesRead = true, bool streamsHeld = false) noexcept;

/** For each voice v whose bit is set in voices: Complex::skipUnreadPass of
    lfos[v], which must all be kind-8 sources. Returns the bits of the
    voices whose pass was skipped. */
std::uint32_t skipUnreadPasses (Source* const* lfos, std::uint32_t voices, int startSample, int numSamples) noexcept;

/** The like for kind-9 sources: YEV_NoiseLFO::skipRestingPass. */
std::uint32_t skipRestingNoisePasses (Source* const* noiseLfos, std::uint32_t voices, int startSample, int numSamples) noexcept;

/** A kind-8 or kind-9 source counts from now on the passes of skips as
    its own skipUnreadPass or skipRestingPass; other sources ignore it. */
void shareSkips (Source& source, const SharedSkips& skips) noexcept;

/** For each of count kind-8 or kind-9 sources: the passes counted in their
    shared skips are taken as their own skipped passes, so that the count
    pending stays short. */
void catchUpSharedSkips (Source* const* sources, int count) noexcept;

/** The output at sampleIndex; for an LFO whose last pass left its first
    sample out, that sample as the pass would have written it. */
float firstSampleOf (const Source& source, int sampleIndex) noexcept;

/** Note start of a kind-9 source: restarts its hold when retrigger is on. */
void noiseLfoNoteStarted (Source& noiseLfo) noexcept;

/** Thread that changes the lines: the copy of the line that a kind-8
    source was last given to play (its slot's voices share it), tableSize
    values; null for other kinds. */
const float* publishedLfoTableOf (const Source& source) noexcept;

/** The source as a noise LFO, or null when it is not one. */
YEV_NoiseLFO* asNoiseLfo (Source* source) noexcept;
} // namespace SourceFactory
} // namespace Modulation
