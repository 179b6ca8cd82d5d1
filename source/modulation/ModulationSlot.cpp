#include "modulation/ModulationSlot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "dsp/Prefetch.h"
#include "modulation/ADSR.h"
#include "modulation/ModulatorIDs.h"
#include "modulation/SourceFactory.h"
#include "modulation/StreamSource.h"
#include "modulation/TimeInfoProvider.h"
#include "modulation/TransformedSources.h"
#include "parameters/ParameterBase.h"
#include "utilities/bv_SafeNumbers.h"

namespace Modulation
{
namespace
{
constexpr std::array<int, numSlots> defaultKinds { modWheelKind, keytrackKind, velocityKind, releaseVelocityKind,
                                                   pressureKind, timbreKind, envelopeKind, envelopeKind,
                                                   envelopeKind, lfoKind, lfoKind, lfoKind,
                                                   noiseLfoKind, oscPadXKind, oscPadYKind, filterPadXKind,
                                                   filterPadYKind };

constexpr double defaultCentre = 60.0;

bool isValidKind (int kind) noexcept
{
    return kind >= 0 && kind < numSourceKinds;
}
} // namespace

Slot::Slot (int slotId)
    : id (slotId),
      keytrackTree (ModulatorIDs::keytrack)
{
    keytrackTree.setProperty (ModulatorIDs::centre, defaultCentre, nullptr);

    // Kind by kind, every voice's source next to the last one's.
    blocks[(size_t) modWheelKind].build<ModWheel> (numVoices, transform);
    blocks[(size_t) keytrackKind].build<Keytrack> (numVoices, transform, keytrackTree);
    blocks[(size_t) velocityKind].build<Velocity> (numVoices, transform);
    blocks[(size_t) releaseVelocityKind].build<ReleaseVelocity> (numVoices, transform);
    blocks[(size_t) pressureKind].build<Pressure> (numVoices, pressureParameters, transform);
    blocks[(size_t) timbreKind].build<Timbre> (numVoices, transform);
    SourceFactory::buildNoiseLfos (blocks[(size_t) noiseLfoKind], numVoices);
    blocks[(size_t) envelopeKind].build<ADSR> (numVoices);
    SourceFactory::buildLfos (blocks[(size_t) lfoKind], numVoices, line);
    blocks[(size_t) macroKind].build<Macro> (numVoices);

    for (int kind = oscPadXKind; kind <= filterPadYKind; ++kind)
        blocks[(size_t) kind].build<XYPadAxis> (numVoices, kind);

    for (int kind = 0; kind < numSourceKinds; ++kind)
        listBlock (kind);

    // Every voice's LFO plays the same line: one set of copies serves them all.
    for (auto* lfo : sources[(size_t) lfoKind])
        SourceFactory::shareLine (*lfo, *sources[(size_t) lfoKind].getFirst());

    sourceKind.store (getDefaultSourceType (slotId), std::memory_order_release);
}

Slot::~Slot()
{
    if (timeInfo != nullptr)
        timeInfo->removeListener (&timeListener);

    if (timeInfo != nullptr)
        for (auto& list : sources)
            for (auto* source : list)
                if (auto* listener = dynamic_cast<TimeInfoProvider::Listener*> (source))
                    timeInfo->removeListener (listener);

    // The sources unregister from the line, the pressure times and the key
    // tracking tree as they go, so they must go while those still exist.
    for (auto& list : sources)
        list.clear();

    for (auto& block : blocks)
        block.clear();
}

int Slot::getDefaultSourceType (int slotId) noexcept
{
    return slotId >= 0 && slotId < numSlots ? defaultKinds[(size_t) slotId] : -1;
}

void Slot::setSourceType (int kind)
{
    sourceKind.store (kind, std::memory_order_release);
    markSourcesChanged();
    sendChangeMessage();
}

void Slot::listBlock (int kind)
{
    const auto& block = blocks[(size_t) kind];

    for (int voice = 0; voice < block.size(); ++voice)
    {
        auto* source = block[voice];
        jassert (source->getType() == kind);
        sources[(size_t) kind].add (source);

        if (auto* whole = getWholeSkip (kind))
            SourceFactory::shareSkips (*source, whole->skips);
    }
}

Slot::WholeSkip* Slot::getWholeSkip (int kind) noexcept
{
    if (kind == lfoKind)
        return &wholeSkips[0];

    if (kind == noiseLfoKind)
        return &wholeSkips[1];

    return nullptr;
}

bool Slot::skipsEveryVoiceAgain (const WholeSkip& whole, const juce::Array<Source*>& list, std::uint32_t silent,
                                 int startSample, int numSamples) const noexcept
{
    return whole.everyVoiceSkipped && silent == everyVoice
           && startSample >= 0 && numSamples > 0 && startSample + numSamples <= list.getFirst()->getOutputSize();
}

void Slot::countForEveryVoice (WholeSkip& whole, int kind, int startSample, int numSamples) noexcept
{
    whole.skips.count (startSample, numSamples);
    whole.stepsSinceCatchUp += numSamples;

    if (whole.stepsSinceCatchUp >= (1 << 16))
    {
        const auto& list = sources[(size_t) kind];
        SourceFactory::catchUpSharedSkips (list.begin(), list.size());
        whole.stepsSinceCatchUp = 0;
    }

    // A looping LFO or a noise LFO never reports itself settled, so
    // rememberRest would find no rest either.
    restingKind = -1;
    lastPassCounted = true;
}

void Slot::rememberVoiceSkips (WholeSkip& whole, bool skippedEveryVoice) noexcept
{
    // Each voice took its share of the counted passes in this pass.
    whole.everyVoiceSkipped = skippedEveryVoice;
    whole.stepsSinceCatchUp = 0;
}

const juce::Array<Source*>& Slot::getSourceList (int kind) const
{
    jassert (isValidKind (kind));
    return sources[(size_t) juce::jlimit (0, numSourceKinds - 1, kind)];
}

Source* Slot::getSource (int voice) const noexcept
{
    const auto kind = getSourceType();

    if (! isValidKind (kind))
        return nullptr;

    return sources[(size_t) kind][voice];
}

float Slot::getSourceValue (int voice, int sampleIndex) const noexcept
{
    if (voice < 0 || voice >= numVoices)
        return 0.0f;

    const auto* source = getSource (voice);

    return source != nullptr ? valueOf (*source, sampleIndex) : 0.0f;
}

float Slot::valueOf (const Source& source, int sampleIndex) const noexcept
{
    if (sampleIndex < 0 || sampleIndex >= source.getOutputSize())
        return 0.0f;

    if (valuesLeftOut && sampleIndex == valuesLeftOutAt)
        return SourceFactory::firstSampleOf (source, sampleIndex);

    return source.getOutputValue (sampleIndex);
}

void Slot::getSourceValues (int sampleIndex, float* values, int count) const noexcept
{
    const auto kind = getSourceType();
    const auto voices = juce::jlimit (0, numVoices, count);
    std::fill (values, values + juce::jmax (0, count), 0.0f);

    if (! isValidKind (kind))
        return;

    const auto& list = sources[(size_t) kind];
    const auto chunk = sampleIndex / ParameterBase::samplesPerValue;

    // A voice an event reached since its pass (a note's envelope renders
    // ahead of the pass) is read from its output.
    const auto resting = kind == settledKind && sampleIndex >= 0 && sampleIndex % ParameterBase::samplesPerValue == 0
                                 && chunk < restingChunks && sampleIndex < preparedBlockSize
                             ? settledVoices & ~voicesChanged.load (std::memory_order_acquire)
                             : 0u;

    for (int voice = 0; voice < juce::jmin (voices, list.size()); ++voice)
        values[voice] = ((resting >> voice) & 1u) != 0 ? restingValues[(size_t) voice][(size_t) chunk]
                                                      : valueOf (*list.getUnchecked (voice), sampleIndex);
}

void Slot::setTimeInfoProvider (TimeInfoProvider& provider)
{
    timeInfo = &provider;

    for (auto& list : sources)
        for (auto* source : list)
            if (auto* listener = dynamic_cast<TimeInfoProvider::Listener*> (source))
                provider.addListener (listener);

    provider.addListener (&timeListener);
}

void Slot::setStreamParameters (int kind, const ParameterBase* const* parameters, int count) noexcept
{
    jassert (isValidKind (kind) && count <= maxStreamParameters);

    if (! isValidKind (kind))
        return;

    auto& entry = streamParameters[(size_t) kind];
    entry.count = juce::jlimit (0, maxStreamParameters, count);

    entry.readByPasses = 0;

    for (int i = 0; i < entry.count; ++i)
    {
        entry.parameters[(size_t) i] = parameters[i];

        if (SourceFactory::isStreamReadByPasses (kind, i))
            entry.readByPasses |= 1u << i;
    }

    entry.changeCount = nullptr;

    for (int i = 0; i < entry.count; ++i)
    {
        if (parameters[i] == nullptr)
            continue;

        const auto* changes = parameters[i]->getStreamChangeCount();

        if (changes == nullptr || (entry.changeCount != nullptr && changes != entry.changeCount))
        {
            entry.changeCount = nullptr;
            break;
        }

        entry.changeCount = changes;
    }

    if (kind == envelopeKind)
        envelopeSustain = entry.count > ADSR::sustainStream ? entry.parameters[(size_t) ADSR::sustainStream] : nullptr;

    // The versions of the pass before belong to the parameters before.
    passVersionsKind = -1;
    markSourcesChanged();
}

void Slot::prepare (float sampleRate, int blockSize)
{
    preparedBlockSize = blockSize;

    for (auto& list : sources)
        for (auto* source : list)
            source->prepare (sampleRate, blockSize);

    restingKind = -1;
    settledKind = -1;
    markSourcesChanged();
}

void Slot::prefetchCurrentSources() const noexcept
{
    const auto kind = getSourceType();

    if (! isValidKind (kind))
        return;

    const auto& block = blocks[(size_t) kind];
    plugin::dsp::prefetchRange (block.data(), block.getNumBytes());

    for (int voice = 0; voice < block.size(); ++voice)
        plugin::dsp::prefetchRange (block[voice]->getOutput(), sizeof (float) * (size_t) block[voice]->getOutputSize());

    // The voices' LFOs share their copies of the line; the next pass plays
    // the one published last.
    if (block.size() > 0)
        plugin::dsp::prefetchRange (SourceFactory::publishedLfoTableOf (*block[0]), sizeof (float) * (size_t) LineGenerator::tableSize);
}

bool Slot::streamsUnchangedSinceLastPass (int kind) noexcept
{
    const auto& entry = streamParameters[(size_t) kind];

    // No stream of the whole parameter set has changed since the versions
    // were found as at the rest.
    if (entry.changeCount != nullptr && *entry.changeCount == restChangeCount)
        return true;

    for (int i = 0; i < entry.count; ++i)
    {
        const auto* parameter = entry.parameters[(size_t) i];

        if (parameter != nullptr && parameter->getStreamVersion() != restVersions[(size_t) i])
            return false;
    }

    if (entry.changeCount != nullptr)
        restChangeCount = *entry.changeCount;

    return true;
}

bool Slot::streamsHeldSincePreviousPass (int kind) noexcept
{
    const auto& entry = streamParameters[(size_t) kind];
    auto held = kind == passVersionsKind;

    // Nothing in the whole parameter set has moved since passVersions were read.
    if (held && entry.changeCount != nullptr && *entry.changeCount == passChangeCount)
        return true;

    if (entry.changeCount != nullptr)
        passChangeCount = *entry.changeCount;

    // A stream that no pass reads (an LFO's Retrigger, read as a note
    // starts) may move: the pass reads what it read before.
    for (int i = 0; i < entry.count; ++i)
    {
        const auto version = entry.parameters[(size_t) i] != nullptr ? entry.parameters[(size_t) i]->getStreamVersion() : 0u;
        held = held && (version == passVersions[(size_t) i] || ((entry.readByPasses >> i) & 1u) == 0);
        passVersions[(size_t) i] = version;
    }

    passVersionsKind = kind;
    return held;
}

void Slot::rememberRest (int kind, bool everySourceSettled) noexcept
{
    if (! everySourceSettled)
    {
        restingKind = -1;
        return;
    }

    const auto& entry = streamParameters[(size_t) kind];

    for (int i = 0; i < entry.count; ++i)
        if (const auto* parameter = entry.parameters[(size_t) i])
            restVersions[(size_t) i] = parameter->getStreamVersion();

    if (entry.changeCount != nullptr)
        restChangeCount = *entry.changeCount;

    restingKind = kind;
}

void Slot::process (int startSample, int numSamples) noexcept
{
    const auto kind = getSourceType();

    if (! isValidKind (kind))
        return;

    const auto eventArrived = sourcesChanged.load (std::memory_order_acquire)
                              && sourcesChanged.exchange (false, std::memory_order_acq_rel);
    const auto changedVoices = voicesChanged.load (std::memory_order_acquire) != 0
                                   ? voicesChanged.exchange (0, std::memory_order_acq_rel)
                                   : 0u;

    if (eventArrived || changedVoices != 0)
        restingKind = -1;

    lastPassLeftOut = restingPassesSkipped && kind == restingKind && streamsUnchangedSinceLastPass (kind);

    valuesLeftOut = false;
    lastPassCounted = false;

    if (lastPassLeftOut)
    {
        pushDisplayValues (startSample, numSamples);
        return;
    }

    const auto& list = sources[(size_t) kind];

    if (onlyFirstSamplesRead && kind == lfoKind)
    {
        const auto shown = displayFed && isSounding (getDisplayVoice()) ? getDisplayVoice() : -1;
        valuesLeftOut = unreadValuesSkipped && getNumReaders() == 0;
        valuesLeftOutAt = startSample;
        const auto streamsHeld = streamsHeldSincePreviousPass (kind) && ! eventArrived;
        const auto silentSkipped = valuesLeftOut && streamsHeld;
        const auto silent = silentVoices (list.size(), shown) & ~changedVoices;
        auto& whole = wholeSkips[0];

        const auto lineChanges = line.getLineChangesAnnounced();

        // No reader of the line's refreshes (they would stop a skip) has
        // been told of a new line since the last pass found none pending.
        if (silentSkipped && skipsEveryVoiceAgain (whole, list, silent, startSample, numSamples)
            && whole.lineChanges == lineChanges)
        {
            countForEveryVoice (whole, kind, startSample, numSamples);
            pushDisplayValues (startSample, numSamples);
            return;
        }

        // With the streams as the last pass read them, the LFOs need not
        // read them again (off along with the resting passes, for the
        // reference that tests compare with).
        const auto skipped = silentSkipped ? SourceFactory::skipUnreadPasses (list.begin(), silent, startSample, numSamples)
                                           : 0u;
        rememberVoiceSkips (whole, skipped == everyVoice);
        whole.lineChanges = lineChanges;
        // The voices an event reached read their streams again; the others
        // may take the held passes.
        std::array<Source*, numVoices> firstOnly {}, firstOnlyChanged {};
        int numFirstOnly = 0, numFirstOnlyChanged = 0;

        for (int voice = 0; voice < list.size(); ++voice)
        {
            if (voice == shown || numFirstOnly + numFirstOnlyChanged == numVoices)
                list[voice]->process (startSample, numSamples);
            else if (((changedVoices >> voice) & 1u) != 0)
                firstOnlyChanged[(size_t) numFirstOnlyChanged++] = list[voice];
            else if (((skipped >> voice) & 1u) == 0)
                firstOnly[(size_t) numFirstOnly++] = list[voice];
        }

        SourceFactory::processFirstSamples (firstOnly.data(), numFirstOnly, startSample, numSamples, ! valuesLeftOut, restingPassesSkipped && streamsHeld);
        SourceFactory::processFirstSamples (firstOnlyChanged.data(), numFirstOnlyChanged, startSample, numSamples, ! valuesLeftOut, false);
    }
    else if (kind == noiseLfoKind)
    {
        // A silent voice's noise LFO standing at its held value writes what
        // its output holds already: it only counts its hold steps.
        const auto silentSkipped = streamsHeldSincePreviousPass (kind) && ! eventArrived;
        const auto silent = silentVoices (list.size(), -1) & ~changedVoices;
        auto& whole = wholeSkips[1];

        if (silentSkipped && skipsEveryVoiceAgain (whole, list, silent, startSample, numSamples))
        {
            countForEveryVoice (whole, kind, startSample, numSamples);
            pushDisplayValues (startSample, numSamples);
            return;
        }

        const auto skipped = silentSkipped ? SourceFactory::skipRestingNoisePasses (list.begin(), silent, startSample, numSamples)
                                           : 0u;
        rememberVoiceSkips (whole, skipped == everyVoice);

        for (int voice = 0; voice < list.size(); ++voice)
            if (((skipped >> voice) & 1u) == 0)
                list[voice]->process (startSample, numSamples);
    }
    else
    {
        // Voice by voice: a source that was at rest after its last pass,
        // with its streams as that pass read them and no event since,
        // would write what its output holds already. Its pass is left out
        // (and its object left untouched) while the voices an event reached
        // render theirs.
        const auto streamsHeld = streamsHeldSincePreviousPass (kind) && ! eventArrived;
        auto skipped = restingPassesSkipped && streamsHeld && kind == settledKind ? settledVoices & ~changedVoices : 0u;

        if (kind == envelopeKind)
            skipped = leaveIdleEnvelopesBehind (list, skipped, ! streamsHeld && ! eventArrived, changedVoices, startSample);

        settledVoices = processVoices (list, skipped, startSample, numSamples);
        settledKind = kind;

        if (auto* whole = getWholeSkip (kind))
            rememberVoiceSkips (*whole, false);

        rememberRest (kind, settledVoices == voicesOf (list.size()));
        pushDisplayValues (startSample, numSamples);
        return;
    }

    rememberRest (kind, std::all_of (list.begin(), list.end(), [] (const Source* source) { return source->isSettled(); }));
    pushDisplayValues (startSample, numSamples);
}

std::uint32_t Slot::leaveIdleEnvelopesBehind (const juce::Array<Source*>& list, std::uint32_t skipped, bool streamsMoved,
                                              std::uint32_t changedVoices, int startSample) noexcept
{
    // At rest after its last pass means idle and silent from the sub-block's
    // start: its output stays 0 whatever the controls are.
    if (streamsMoved && restingPassesSkipped && settledKind == envelopeKind && canReadEnvelopeSustain (startSample))
        skipped |= settledVoices & ~changedVoices & ~soundingVoices & voicesOf (list.size());

    // Those behind that this pass renders first take what they missed.
    const auto catchingUp = envelopesBehind & ~skipped;

    for (int voice = 0; catchingUp != 0 && voice < list.size(); ++voice)
        if (((catchingUp >> voice) & 1u) != 0)
            static_cast<ADSR*> (list.getUnchecked (voice))->catchUpControls (startSample, sustainBehind[(size_t) voice]);

    if (! streamsMoved)
    {
        // The streams stand as the pass before read them: what the voices
        // behind would read is what they missed already.
        envelopesBehind &= skipped;
        return skipped;
    }

    // Every voice left out of this pass misses what it reads.
    envelopesBehind = skipped;

    for (int voice = 0; skipped != 0 && voice < list.size(); ++voice)
        if (((skipped >> voice) & 1u) != 0)
            sustainBehind[(size_t) voice] = envelopeSustainOf (voice, startSample);

    return skipped;
}

bool Slot::canReadEnvelopeSustain (int startSample) const noexcept
{
    return envelopeSustain != nullptr && startSample >= 0
           && ParameterStreamLinker::valueIndexOf (startSample) < envelopeSustain->getNumBlocks();
}

float Slot::envelopeSustainOf (int voice, int startSample) const noexcept
{
    // Read as the envelope reads its own stream.
    const auto* values = envelopeSustain->getVoiceStream (voice);
    return values != nullptr ? values[ParameterStreamLinker::valueIndexOf (startSample)] : 0.0f;
}

void Slot::catchUpEnvelope (int voice, int startSample) noexcept
{
    if (voice < 0 || voice >= numVoices || ((envelopesBehind >> voice) & 1u) == 0 || getSourceType() != envelopeKind)
        return;

    envelopesBehind &= ~(1u << voice);
    static_cast<ADSR*> (sources[(size_t) envelopeKind][voice])->catchUpControls (startSample, sustainBehind[(size_t) voice]);
}

std::uint32_t Slot::processVoices (const juce::Array<Source*>& list, std::uint32_t skipped, int startSample,
                                   int numSamples) noexcept
{
    auto settled = skipped;

    for (int voice = 0; voice < list.size(); ++voice)
    {
        if (((skipped >> voice) & 1u) != 0)
            continue;

        auto* source = list.getUnchecked (voice);
        source->process (startSample, numSamples);

        if (! source->isSettled())
            continue;

        settled |= 1u << voice;
        const auto* output = source->getOutput();

        for (int chunk = 0; chunk < restingChunks && chunk * ParameterBase::samplesPerValue < source->getOutputSize(); ++chunk)
            restingValues[(size_t) voice][(size_t) chunk] = output[chunk * ParameterBase::samplesPerValue];
    }

    return settled;
}

void Slot::setDisplayFed (bool fed) noexcept
{
    if (fed && ! displayFed)
        display.restart();

    displayFed = fed;
}

void Slot::pushDisplayValues (int startSample, int numSamples) noexcept
{
    if (! displayFed || ! isSounding (getDisplayVoice()))
        return;

    const auto* source = getSource (getDisplayVoice());

    if (source == nullptr || startSample + numSamples > source->getOutputSize())
        return;

    display.pushSamples (source->getOutput() + startSample, juce::jmax (0, numSamples));
}

//==============================================================================
void Slot::noteStarted (int voice, int noteNumber, float velocity) noexcept
{
    markVoiceChanged (voice);

    displayVoice.store (voice, std::memory_order_relaxed);

    // The kinds a note start does not reach keep their sources untouched
    // (a voice's sources lie apart in memory): only the cases below read
    // the source.
    const auto kind = getSourceType();

    if (! isValidKind (kind))
        return;

    auto* source = sources[(size_t) kind][voice];

    if (source == nullptr)
        return;

    switch (kind)
    {
        case keytrackKind: static_cast<Keytrack*> (source)->setValue ((float) noteNumber); break;
        case envelopeKind: static_cast<ADSR*> (source)->retrigger(); break;
        case noiseLfoKind: SourceFactory::noiseLfoNoteStarted (*source); break;
        case lfoKind: SourceFactory::lfoNoteStarted (*source); break;
        case velocityKind: static_cast<Velocity*> (source)->setValue (velocity); break;
        case releaseVelocityKind: static_cast<ReleaseVelocity*> (source)->setValue (0.0f); break;
        default: break;
    }
}

void Slot::noteStopped (int voice, bool allowTailOff) noexcept
{
    markVoiceChanged (voice);

    // Only the envelopes and LFOs hear a note stop.
    const auto kind = getSourceType();

    if (kind != envelopeKind && kind != lfoKind)
        return;

    auto* source = sources[(size_t) kind][voice];

    if (source == nullptr)
        return;

    if (kind == envelopeKind)
        source->noteStopped (allowTailOff);
    else
        SourceFactory::lfoNoteStopped (*source);
}

void Slot::setPressure (int voice, float pressure) noexcept
{
    if (auto* source = getSourceAs<Pressure> (voice, pressureKind))
        takePressureTarget (voice, *source, transform.lookup (pressure));
}

void Slot::setPressures (float pressure) noexcept
{
    if (getSourceType() != pressureKind)
        return;

    const auto mapped = transform.lookup (pressure);
    const auto& pressures = sources[(size_t) pressureKind];

    for (int voice = 0; voice < juce::jmin (pressures.size(), numVoices); ++voice)
        if (auto* source = static_cast<Pressure*> (pressures[voice]))
            takePressureTarget (voice, *source, mapped);
}

void Slot::takePressureTarget (int voice, Pressure& source, float mapped) noexcept
{
    // A pressure that leaves the target as it was (a patch change setting
    // every voice's to 0 again) changes nothing the voice's pass would
    // render, so its rest is kept, and the slot, which keeps each voice's
    // target, does not even touch the source.
    auto& target = pressureTargets[(size_t) voice];

    if (std::memcmp (&mapped, &target, sizeof (float)) == 0)
        return;

    target = mapped;
    source.takeMappedTarget (mapped);
    markVoiceChanged (voice);
}

void Slot::setTimbre (int voice, float timbre) noexcept
{
    markVoiceChanged (voice);

    if (auto* source = getSourceAs<Timbre> (voice, timbreKind))
        source->setValue (timbre);
}

void Slot::setModWheel (int voice, float value) noexcept
{
    markVoiceChanged (voice);

    if (auto* source = getSourceAs<ModWheel> (voice, modWheelKind))
        source->setValue (value);
}

void Slot::setReleaseVelocity (int voice, float velocity) noexcept
{
    markVoiceChanged (voice);

    if (auto* source = getSourceAs<ReleaseVelocity> (voice, releaseVelocityKind))
        source->setValue (velocity);
}

void Slot::resetTransformedSource (int voice) noexcept
{
    markVoiceChanged (voice);

    switch (getSourceType())
    {
        case modWheelKind:
        case keytrackKind:
        case velocityKind:
        case releaseVelocityKind:
        case timbreKind:
            if (auto* source = getSource (voice))
                static_cast<TransformedSource*> (source)->setValue (0.0f);
            break;

        default:
            break;
    }
}

void Slot::setPressureSmoothing (bool shouldSmooth) noexcept
{
    markSourcesChanged();

    for (auto* source : sources[(size_t) pressureKind])
        static_cast<Pressure*> (source)->setSmoothing (shouldSmooth);
}

//==============================================================================
juce::ValueTree Slot::toValueTree() const
{
    juce::ValueTree tree (ModulatorIDs::slot);
    tree.setProperty (ModulatorIDs::id, getId(), nullptr);
    tree.setProperty (ModulatorIDs::type, getSourceType(), nullptr);

    tree.appendChild (line.getValueTree().createCopy(), nullptr);

    juce::ValueTree transformTree (ModulatorIDs::transform);
    transformTree.appendChild (transform.getCurve().getValueTree().createCopy(), nullptr);
    tree.appendChild (transformTree, nullptr);

    tree.appendChild (keytrackTree.createCopy(), nullptr);

    juce::ValueTree pressureTree (ModulatorIDs::pressure);
    pressureTree.setProperty (ModulatorIDs::rise, (double) pressureParameters.rise.load(), nullptr);
    pressureTree.setProperty (ModulatorIDs::fall, (double) pressureParameters.fall.load(), nullptr);
    tree.appendChild (pressureTree, nullptr);

    return tree;
}

void Slot::fromValueTree (const juce::ValueTree& slotTree)
{
    // A slot's id is fixed by its position; the stored "id" only chose which
    // slot this tree belongs to (plugin::Modulators::fromValueTree).

    // A kind this slot cannot render (6 has no class, 10 is never bound)
    // would leave it silent for good; keep the current one instead.
    const auto kind = (int) slotTree.getProperty (ModulatorIDs::type, 0);

    // A patch mostly brings what the slot has already: its sources hear of
    // a change (and render their next pass in full) only where there is one.
    // The LFOs take a new line through the line's own announcement; a line
    // the patch brings unchanged is neither rendered nor announced again.
    auto changed = false;

    if (isValidKind (kind) && kind != unusedKind && kind != macroKind && kind != getSourceType())
    {
        sourceKind.store (kind, std::memory_order_release);
        changed = true;
    }

    sendChangeMessage();

    if (const auto lineTree = slotTree.getChild (0); lineTree.isValid() && ! lineTree.isEquivalentTo (line.getValueTree()))
        line.copyFrom (lineTree);

    if (const auto curveTree = slotTree.getChild (1).getChild (0);
        curveTree.isValid() && ! curveTree.isEquivalentTo (transform.getCurve().getValueTree()))
    {
        transform.getCurve().copyFrom (curveTree);
        changed = true;
    }

    const auto keytrackBefore = keytrackTree.createCopy();
    const auto riseBefore = pressureParameters.rise.load();
    const auto fallBefore = pressureParameters.fall.load();

    if (const auto centreTree = slotTree.getChild (2); centreTree.isValid())
    {
        keytrackTree.copyPropertiesFrom (centreTree, nullptr);

        // The centre is a note number the audio thread computes with.
        if (centreTree.hasProperty (ModulatorIDs::centre))
            keytrackTree.setProperty (ModulatorIDs::centre,
                                      brenvo::readFiniteInRange (centreTree, ModulatorIDs::centre, 0.0, 127.0, defaultCentre),
                                      nullptr);
    }
    else
    {
        keytrackTree.removeAllProperties (nullptr);
    }

    const auto pressureTree = slotTree.getChild (3);

    if (pressureTree.isValid() && pressureTree.hasType (ModulatorIDs::pressure))
    {
        auto readTime = [&pressureTree] (const juce::Identifier& property, float fallback)
        {
            return (float) brenvo::readFiniteInRange (pressureTree, property, 0.0, (double) std::numeric_limits<float>::max(), fallback);
        };

        pressureParameters.rise.store (readTime (ModulatorIDs::rise, pressureParameters.defaultRise));
        pressureParameters.fall.store (readTime (ModulatorIDs::fall, pressureParameters.defaultFall));
    }
    else
    {
        pressureParameters.rise.store (pressureParameters.defaultRise);
        pressureParameters.fall.store (pressureParameters.defaultFall);
    }

    pressureParameters.notifyListeners();

    changed = changed || ! keytrackTree.isEquivalentTo (keytrackBefore)
              || pressureParameters.rise.load() != riseBefore || pressureParameters.fall.load() != fallBefore;

    // After the changes: a pass between a mark and the change itself would
    // take the mark away before the sources could see what changed.
    if (changed)
        markSourcesChanged();
}
} // namespace Modulation
