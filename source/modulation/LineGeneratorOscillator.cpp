#include "modulation/LineGeneratorOscillator.h"

#include <algorithm>

LineGenerator::Oscillator::Oscillator (LineGenerator& line)
    : lineGenerator (&line)
{
    lineGenerator->addListener (this);
}

LineGenerator::Oscillator::~Oscillator()
{
    lineGenerator->removeListener (this);
}

void LineGenerator::Oscillator::refreshTable() noexcept
{
    const juce::SpinLock::ScopedTryLockType sl (lineGenerator->getLock());

    if (! sl.isLocked())
        return; // keep the request; the next block tries again

    // Cleared before the copy: a change announced while we copy raises the
    // flag again and is picked up next block instead of being lost.
    needsRefresh.store (false, std::memory_order_release);

    const auto* rendered = lineGenerator->getTable();

    if (rendered == nullptr)
        return;

    // Another reader of the shared copy has taken this render already.
    const auto renderNumber = lineGenerator->getRenderNumber();

    if (storage->copyNumber == renderNumber)
        return;

    storage->copyNumber = renderNumber;

    const auto& buffer = rendered->getBuffer();
    const auto numValues = std::min (tableSize, buffer.getNumSamples());
    const auto* source = buffer.getReadPointer (0);

    for (int i = 0; i < numValues; ++i)
        table[(size_t) i] = source[i];
}

void LineGenerator::Oscillator::lineChanged()
{
    needsRefresh.store (true, std::memory_order_release);
}

void LineGenerator::Oscillator::polarityChanged (bool isBipolar)
{
    bipolar.store (isBipolar, std::memory_order_release);
}
