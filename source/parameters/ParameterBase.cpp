/*
 * Keeps the per-voice chunk values that readers index, and carries a parameter's value and
 * modulation to and from the patch tree. A change pushes the parameter's index into its owner's
 * queue; the queue's pass calls update, which wraps the derived updateBlock so that held voices
 * come out as they went in, and releaseHeldVoices later brings those voices back in line. Readers
 * rely on the stream version to notice new values, so code that writes streams has to move it on.
 * The stream storage is null until prepare has run, and most stream code here checks for that.
 */
#include "parameters/ParameterBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "modulation/ModulationIDs.h"
#include "parameters/ParameterChangeQueue.h"

namespace
{
const juce::Identifier paramElement { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
} // namespace

ParameterBase::ParameterBase (juce::RangedAudioParameter& hostParameter,
                              const brenvo::ProcessorParameterBase& hostLock,
                              const juce::NormalisableRange<float>& hostRange)
    : parameter (&hostParameter),
      lock (&hostLock),
      range (hostRange)
{
}

ParameterBase::~ParameterBase() = default;

void ParameterBase::prepare (float newSampleRate, size_t newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    voicesLeftOut = 0;
    // The size is always a multiple of the 16 voices, so the division is exact: 100 samples give
    // ceil(3.125) = 4 slots per voice and 64 floats in all.
    const auto size = getStreamStorageSize (newBlockSize);
    const auto blocks = size / (size_t) numVoices;
    numBlocks.store (blocks, std::memory_order_release);

    if (givenStorage != nullptr && givenStorageSize >= size)
    {
        // Storage of its own from an earlier prepare is given up here. The given floats may still
        // hold old values, so they are zeroed by hand.
        ownStorage.reset();
        streamStorage = givenStorage;
        std::fill (streamStorage, streamStorage + size, 0.0f);
    }
    else
    {
        ownStorage = std::make_unique<float[]> (size); // value-initialised: zeros
        streamStorage = ownStorage.get();
    }

    // The mono voice returns to voice 0 because an offset worked out with the former stride would
    // point at the wrong slot. When it is shared, this resets it for the whole set.
    streamStride = blocks;
    *monoVoice = {};
    streamsChanged();

    markChanged();
}

size_t ParameterBase::getStreamStorageSize (size_t newBlockSize) noexcept
{
    return (size_t) numVoices * (size_t) std::ceil ((float) newBlockSize * 0.03125f);
}

void ParameterBase::streamsChanged() noexcept
{
    ++streamVersion;

    if (streamChangeCount != nullptr)
        ++*streamChangeCount;
}

void ParameterBase::fillStreams (float value, size_t voices) noexcept
{
    if (streamStorage == nullptr)
        return;

    // The streams lie voice after voice, so the voices' chunk slots are one
    // run of floats, compared as bits four at a time (no early exit, so that
    // the four go side by side in one register) and then written.
    auto* const first = streamStorage;
    const auto count = std::min (voices, (size_t) numVoices) * streamStride;
    // Bits rather than floats: 0.0 and -0.0 count as different, and a NaN equals itself.
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    std::array<std::uint32_t, 4> differing {};
    size_t i = 0;

    for (; i + 4 <= count; i += 4)
    {
        std::array<std::uint32_t, 4> held;
        std::memcpy (held.data(), first + i, sizeof (held));

        for (size_t k = 0; k < 4; ++k)
            differing[k] |= held[k] ^ bits;
    }

    // Takes the one to three floats left over: 6 voices of one slot each leave two.
    for (; i < count; ++i)
    {
        std::uint32_t held = 0;
        std::memcpy (&held, first + i, sizeof (held));
        differing[0] |= held ^ bits;
    }

    // Leaving without a version change lets readers keep what they derived from these streams.
    if ((differing[0] | differing[1] | differing[2] | differing[3]) == 0)
        return;

    juce::FloatVectorOperations::fill (first, value, (int) count);
    streamsChanged();
}

void ParameterBase::noteStreamChanges (const float* before, size_t block) noexcept
{
    const auto blocks = numBlocks.load (std::memory_order_relaxed);
    const auto voices = (size_t) activeVoiceCount;

    for (size_t v = 0; v < voices; ++v)
    {
        const auto* values = stream (v);
        const auto value = values[block];

        bool same = std::memcmp (&value, &before[v], sizeof (float)) == 0;

        // An unchanged value is not enough. With slots 0.5, 0.5, 0.4, 0.4 and block 1 rewritten as
        // 0.5, slot 2 still differs, so the version must move.
        for (size_t k = 0; same && k < blocks; ++k)
            same = std::memcmp (&value, &values[k], sizeof (float)) == 0;

        if (! same)
        {
            streamsChanged();
            return;
        }
    }
}

void ParameterBase::update (int sampleIndex, int numSamples) noexcept
{
    // The mask drops bits above voice 15, which have no stream.
    const auto held = heldVoices != nullptr ? *heldVoices & ((1u << numVoices) - 1u) : 0u;
    const auto blocks = numBlocks.load (std::memory_order_relaxed);

    // The buffer below has room for 16 slots per voice. A sub-block of 1024 samples has 32, so
    // there every voice is updated, held or not.
    if (held == 0 || streamStorage == nullptr || blocks > maxHeldValues)
    {
        updateBlock (sampleIndex, numSamples);
        return;
    }

    // What the held voices' streams hold is put back after the update.
    std::array<std::array<float, maxHeldValues>, numVoices> kept;

    for (size_t v = 0; v < (size_t) numVoices; ++v)
        if (((held >> v) & 1u) != 0)
            std::copy (stream (v), stream (v) + blocks, kept[v].begin());

    updateBlock (sampleIndex, numSamples);

    for (size_t v = 0; v < (size_t) numVoices; ++v)
        if (((held >> v) & 1u) != 0)
            std::copy (kept[v].begin(), kept[v].begin() + (std::ptrdiff_t) blocks, stream (v));

    // Bits add up over several passes, so that a release knows which streams have fallen behind.
    voicesLeftOut |= held;
}

void ParameterBase::releaseHeldVoices (std::uint32_t voices) noexcept
{
    // A voice that no update passed over is already up to date and drops out here.
    voices &= voicesLeftOut;

    if (voices == 0)
        return;

    voicesLeftOut &= ~voices;

    if (streamStorage == nullptr)
        return;

    // The source must be a counted voice that is neither still held nor being released, as those
    // may carry old values. With voice 0 held and voice 1 released, the search settles on voice 2.
    const auto stillHeld = heldVoices != nullptr ? *heldVoices : 0u;
    int from = -1;

    for (int v = 0; v < activeVoiceCount && from < 0; ++v)
        if (((stillHeld | voices) >> v & 1u) == 0)
            from = v;

    if (releasedVoicesNeedUpdate() || from < 0)
    {
        updateAllVoicesNext();
        return;
    }

    // Every voice the updates reached holds the same values: the released
    // ones take them.
    const auto blocks = numBlocks.load (std::memory_order_relaxed);
    const auto* source = stream ((size_t) from);

    for (size_t v = 0; v < (size_t) numVoices; ++v)
        if (((voices >> v) & 1u) != 0)
            std::copy (source, source + blocks, stream (v));

    streamsChanged();
}

void ParameterBase::pushToQueue() noexcept
{
    if (auto* queue = owner.load (std::memory_order_acquire))
        queue->push ((unsigned) queueIndex.load (std::memory_order_acquire));
}

void ParameterBase::markChanged()
{
    pushToQueue();
}

bool ParameterBase::isLocked() const noexcept
{
    return lock->isLocked();
}

void ParameterBase::setActiveVoiceCount (int count)
{
    count = juce::jlimit (1, numVoices, count);

    if (count == activeVoiceCount)
        return;

    activeVoiceCount = count;

    // With voice 9 set and the count lowered to 4, the offset becomes three strides while the
    // index stays 9.
    if (count - 1 < monoVoice->index && streamStorage != nullptr)
        monoVoice->offset = (size_t) (count - 1) * streamStride;

    // Only the push, since a derived markChanged may do more, such as refilling ParameterFloat's
    // refresh count.
    pushToQueue();
}

void ParameterBase::setMonoVoiceForNote (const juce::MPESynthesiser& synthesiser, int noteNumber)
{
    setMonoVoice (findMonoVoiceForNote (synthesiser, noteNumber));
}

int ParameterBase::findMonoVoiceForNote (const juce::MPESynthesiser& synthesiser, int noteNumber)
{
    const auto voicesToSearch = juce::jmin (synthesiser.getNumVoices(), numVoices);

    for (int i = 0; i < voicesToSearch; ++i)
    {
        // getVoice takes the synthesiser's voice lock for the fetch.
        const auto* voice = synthesiser.getVoice (i);

        if (voice == nullptr)
            continue;

        const auto note = voice->getCurrentlyPlayingNote();

        // An idle voice holds an invalid note whose number reads 0; only a
        // voice that really plays the note counts.
        if (note.isValid() && (int) note.initialNote == noteNumber)
            return i;
    }

    return -1;
}

void ParameterBase::setMonoVoice (int voice) noexcept
{
    // A search that found no voice passes -1 and leaves the mono stream where it was.
    if (voice < 0 || voice >= numVoices || streamStorage == nullptr)
        return;

    monoVoice->index = voice;
    monoVoice->offset = (size_t) voice * streamStride;
}

juce::String ParameterBase::getParameterID() const
{
    return parameter->getParameterID();
}

juce::String ParameterBase::getParameterName (int maximumLength) const
{
    return parameter->getName (maximumLength);
}

float ParameterBase::getParameterValue() const
{
    return parameter->getValue();
}

juce::ValueTree ParameterBase::createStateTree() const
{
    const auto& hostRange = parameter->getNormalisableRange();
    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getValue());
    // Snapping after the conversion stores a legal value of the range, free of rounding from the
    // normalised form.
    const auto denormalised = hostRange.snapToLegalValue (hostRange.convertFrom0to1 (normalised));

    juce::ValueTree tree (paramElement);
    tree.setProperty (idProperty, getParameterID(), nullptr);
    tree.setProperty (valueProperty, (double) denormalised, nullptr);

    auto modulation = createModulationTree();

    if (modulation.isValid())
        tree.appendChild (modulation, nullptr);

    return tree;
}

void ParameterBase::applyStateTree (const juce::ValueTree& tree)
{
    // Checked before anything is read, so a lock protects the value and the modulation alike.
    if (isLocked())
        return;

    const auto stored = (float) (double) tree.getProperty (valueProperty, 0.0);

    // A NaN or infinity skips only the value; the modulation below is still loaded or cleared.
    if (std::isfinite (stored))
    {
        const auto& hostRange = parameter->getNormalisableRange();
        parameter->setValueNotifyingHost (hostRange.convertTo0to1 (hostRange.snapToLegalValue (stored)));
    }

    const auto modulation = tree.getChildWithName (ModulationIDs::modulation);

    if (modulation.isValid())
        loadModulationTree (modulation);
    else
        clearMatrixModulation();
}
