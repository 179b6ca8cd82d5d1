#include "modulation/ModulationTransform.h"

namespace Modulation
{
Transform::Transform()
{
    curve.setLinear();
    curve.addListener (this);
    lineChanged();
}

Transform::~Transform()
{
    curve.removeListener (this);
}

void Transform::lineChanged()
{
    const juce::SpinLock::ScopedLockType sl (curve.getLock());

    auto* table = curve.getTable();

    if (table == nullptr)
        return;

    // The drawn line stops just short of x = 1; full input must reach the top.
    auto* source = table->getBuffer().getWritePointer (0);
    source[LineGenerator::tableSize - 1] = 1.0f;

    auto& target = published.load() == tables[0].data() ? tables[1] : tables[0];
    target.resize ((size_t) tableLength);

    std::copy (source, source + LineGenerator::tableSize, target.begin());
    target[(size_t) tableLength - 1] = target[(size_t) tableLength - 2];

    published.store (target.data(), std::memory_order_release);
}
} // namespace Modulation
