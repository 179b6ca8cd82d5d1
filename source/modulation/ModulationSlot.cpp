#include "modulation/ModulationSlot.h"

namespace Modulation
{
Slot::Slot (int slotId) : id (slotId)
{
    for (auto& output : interimOutputs)
        output.store (0.0f, std::memory_order_relaxed);
}

Slot::~Slot() = default;

float Slot::getSourceValue (int voice, int sampleIndex) const noexcept
{
    juce::ignoreUnused (sampleIndex);

    if (voice < 0 || voice >= numVoices)
        return 0.0f;

    return interimOutputs[(size_t) voice].load (std::memory_order_relaxed);
}

void Slot::setInterimSourceValue (int voice, float value) noexcept
{
    if (voice >= 0 && voice < numVoices)
        interimOutputs[(size_t) voice].store (value, std::memory_order_relaxed);
}
} // namespace Modulation
