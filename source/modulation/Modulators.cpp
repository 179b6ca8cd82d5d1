#include "modulation/Modulators.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "modulation/ADSR.h"
#include "modulation/ModulatorIDs.h"
#include "modulation/SourceFactory.h"
#include "modulation/TimeInfoProvider.h"
#include "parameters/ParameterIDLists.h"
#include "parameters/ParameterStreamLinker.h"
#include "parameters/Parameters.h"
#include "processor/StateIDs.h"
#include "processor/UserSettings.h"

namespace plugin
{
using namespace Modulation;

Modulators::Modulators (TimeInfoProvider& timeInfo, juce::ValueTree& userSettingsTree)
    : settings (userSettingsTree)
{
    for (int i = 0; i < numSlots; ++i)
        slots[(size_t) i] = std::make_unique<Slot> (i);

    settings.addListener (this);

    // Key tracking is straight between the ends and flat just before them.
    getSlot (KeytrackSlot).getTransform().getCurve().setRamp();

    // The parameters read one value per voice and chunk, at its first
    // sample; only the displayed voice is drawn in full.
    for (auto& slot : slots)
    {
        slot->setTimeInfoProvider (timeInfo);
        slot->setOnlyFirstSamplesRead (true);
    }
}

Modulators::Modulators (TimeInfoProvider& timeInfo, UserSettings& userSettings)
    : Modulators (timeInfo, userSettings.getTree())
{
}

Modulators::~Modulators()
{
    settings.removeListener (this);

    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
        it->reset();
}

void Modulators::prepare (double sampleRate, int blockSize)
{
    for (auto& slot : slots)
        slot->prepare ((float) sampleRate, blockSize);
}

void Modulators::linkSourceStreams (Parameters& parameters)
{
    struct Binding
    {
        int slotId, kind;
    };

    static constexpr Binding bindings[] { { NoiseLfoSlot, noiseLfoKind },
                                          { EnvASlot, envelopeKind },
                                          { EnvBSlot, envelopeKind },
                                          { EnvCSlot, envelopeKind },
                                          { LfoASlot, lfoKind },
                                          { LfoBSlot, lfoKind },
                                          { LfoCSlot, lfoKind },
                                          { OscPadXSlot, oscPadXKind },
                                          { OscPadYSlot, oscPadYKind },
                                          { FilterPadXSlot, filterPadXKind },
                                          { FilterPadYSlot, filterPadYKind } };

    for (const auto& binding : bindings)
    {
        const auto ids = ParameterIDLists::getModulationSourceIDs (binding.slotId, binding.kind);
        const auto& list = getSlot (binding.slotId).getSourceList (binding.kind);
        size_t numBound = 0;

        for (int voice = 0; voice < list.size(); ++voice)
        {
            auto* source = list[voice];

            if (source->getType() != binding.kind)
                continue;

            auto* linker = dynamic_cast<ParameterStreamLinker*> (source);

            if (linker == nullptr)
                continue;

            const auto n = std::min ((size_t) ids.size(), linker->getNumStreams());

            for (size_t j = 0; j < n; ++j)
                linker->setStream (j, parameters.getVoiceStream (ids[(int) j], voice));

            numBound = std::max (numBound, n);
        }

        // The slot leaves its passes out only while these stay un-updated.
        std::array<const ParameterBase*, Slot::maxStreamParameters> feeding {};
        const auto numFeeding = std::min (numBound, feeding.size());

        for (size_t j = 0; j < numFeeding; ++j)
        {
            auto* parameter = parameters.getParameter (ids[(int) j]);

            if (parameter != nullptr)
                parameter->countStreamChangesIn (&sourceStreamChanges);

            feeding[j] = parameter;
        }

        getSlot (binding.slotId).setStreamParameters (binding.kind, feeding.data(), (int) numFeeding);
    }
}

void Modulators::process (int startSample, int numSamples) noexcept
{
    for (auto& slot : slots)
        slot->process (startSample, numSamples);
}

void Modulators::prefetchCurrentSources() const noexcept
{
    for (const auto& slot : slots)
        slot->prefetchCurrentSources();
}

void Modulators::setDisplaysFed (bool fed) noexcept
{
    for (auto& slot : slots)
        slot->setDisplayFed (fed);
}

void Modulators::setSoundingVoices (std::uint32_t voiceBits) noexcept
{
    for (auto& slot : slots)
        slot->setSoundingVoices (silentVoicesSkipped ? voiceBits : ~0u);
}

void Modulators::setSilentVoicesSkipped (bool shouldSkip) noexcept
{
    silentVoicesSkipped = shouldSkip;
}

void Modulators::setRestingPassesSkipped (bool shouldSkip) noexcept
{
    for (auto& slot : slots)
        slot->setRestingPassesSkipped (shouldSkip);
}

void Modulators::setUnreadValuesSkipped (bool shouldSkip) noexcept
{
    for (auto& slot : slots)
        slot->setUnreadValuesSkipped (shouldSkip);
}

void Modulators::noteStarted (int voice, int noteNumber, float velocity) noexcept
{
    if (voice < 0 || voice >= numVoices)
        return;

    for (auto& slot : slots)
        slot->noteStarted (voice, noteNumber, velocity);
}

void Modulators::noteStopped (int voice, bool allowTailOff) noexcept
{
    if (voice < 0 || voice >= numVoices)
        return;

    for (auto& slot : slots)
        slot->noteStopped (voice, allowTailOff);
}

void Modulators::renderEnvelopesFrom (int voice, int startSample, int numSamples) noexcept
{
    if (voice < 0 || voice >= numVoices || numSamples <= 0)
        return;

    for (auto& slot : slots)
    {
        if (slot->getSourceType() == Modulation::envelopeKind)
        {
            slot->catchUpEnvelope (voice, startSample);

            if (auto* source = slot->getSource (voice); source != nullptr && startSample + numSamples <= source->getOutputSize())
                source->process (startSample, numSamples);

            slot->markVoiceChanged (voice);
        }
    }
}

void Modulators::setPressure (int voice, float pressure) noexcept
{
    if (voice >= 0 && voice < numVoices)
        getSlot (PressureSlot).setPressure (voice, pressure);
}

void Modulators::setPressures (float pressure) noexcept
{
    getSlot (PressureSlot).setPressures (pressure);
}

void Modulators::setTimbre (int voice, float timbre) noexcept
{
    if (voice >= 0 && voice < numVoices)
        getSlot (TimbreSlot).setTimbre (voice, timbre);
}

void Modulators::setModWheel (int voice, float value) noexcept
{
    if (voice >= 0 && voice < numVoices)
        getSlot (ModWheelSlot).setModWheel (voice, value);
}

void Modulators::setReleaseVelocity (int voice, float velocity) noexcept
{
    if (voice >= 0 && voice < numVoices)
        getSlot (ReleaseVelocitySlot).setReleaseVelocity (voice, velocity);
}

void Modulators::resetTransformedSources (int voice) noexcept
{
    if (voice < 0 || voice >= numVoices)
        return;

    for (int i = ModWheelSlot + 1; i < numSlots; ++i)
        getSlot (i).resetTransformedSource (voice);
}

ADSR* Modulators::getAmpEnvelope (int voice) noexcept
{
    auto& slot = getSlot (EnvASlot);

    if (voice < 0 || voice >= numVoices || slot.getSourceType() != envelopeKind)
        return nullptr;

    return static_cast<ADSR*> (slot.getSource (voice));
}

YEV_NoiseLFO* Modulators::getNoiseLfo (int voice) noexcept
{
    auto& slot = getSlot (NoiseLfoSlot);

    if (voice < 0 || voice >= numVoices || slot.getSourceType() != noiseLfoKind)
        return nullptr;

    return SourceFactory::asNoiseLfo (slot.getSource (voice));
}

juce::ValueTree Modulators::toValueTree() const
{
    juce::ValueTree tree (StateIDs::modulators);

    for (const auto& slot : slots)
        tree.appendChild (slot->toValueTree(), nullptr);

    return tree;
}

void Modulators::fromValueTree (const juce::ValueTree& tree)
{
    // Each child goes to the slot its "id" names (its position when it has
    // none); children naming no slot are skipped and slots without a child
    // keep their state. A slot's own id never changes.
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        const auto child = tree.getChild (i);
        const auto storedId = child.getProperty (ModulatorIDs::id, i);
        const auto numeric = (double) storedId;

        if (! std::isfinite (numeric) || numeric < 0.0 || numeric >= (double) numSlots)
            continue;

        slots[(size_t) (int) numeric]->fromValueTree (child);
    }
}

void Modulators::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property != StateIDs::mpe)
        return;

    const auto smoothing = (bool) tree.getProperty (StateIDs::mpe);

    for (auto& slot : slots)
        slot->setPressureSmoothing (smoothing);
}
} // namespace plugin
