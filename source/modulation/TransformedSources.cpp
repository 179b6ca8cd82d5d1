#include "modulation/TransformedSources.h"

#include "modulation/ModulatorIDs.h"

namespace Modulation
{
Keytrack::Keytrack (Transform& slotTransform, juce::ValueTree& slotKeytrackTree)
    : TransformedSource (slotTransform),
      keytrackTree (&slotKeytrackTree)
{
    centre.referTo (*keytrackTree, ModulatorIDs::centre, nullptr, 0.0f);
}

void Keytrack::setValue (float noteNumber) noexcept
{
    const auto c = (float) centre.get();

    // The mapping spans 127 notes on either side before the clamp cuts it,
    // so the two ends are not symmetric around the centre.
    const auto x = juce::jlimit (0.0f, 1.0f, (noteNumber - c) / 127.0f + 0.5f);
    const auto v = transform->lookup (x);
    value.store (juce::jlimit (-1.0f, 1.0f, (v - 0.5f) * 2.0f), std::memory_order_relaxed);
}
} // namespace Modulation
