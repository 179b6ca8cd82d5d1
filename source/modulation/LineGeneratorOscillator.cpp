#include "modulation/LineGeneratorOscillator.h"

#include <algorithm>

LineGenerator::Oscillator::Oscillator (LineGenerator& line)
    : lineGenerator (&line)
{
    lineGenerator->addListener (this);

    // The present render is there for the first refresh to take, as every
    // later one is once the line announces it.
    publishLine();
}

LineGenerator::Oscillator::~Oscillator()
{
    lineGenerator->removeListener (this);
}

void LineGenerator::Oscillator::lineChanged()
{
    publishLine();
    needsRefresh.store (true, std::memory_order_release);
}

void LineGenerator::Oscillator::publishLine()
{
    // On the thread that changes the line, which is the only one that swaps
    // its table: the render there now is the newest.
    const juce::SpinLock::ScopedLockType sl (lineGenerator->getLock());
    const auto* rendered = lineGenerator->getTable();

    if (rendered == nullptr)
        return;

    publishTable (lineGenerator->getRenderNumber(), [rendered] (Table& copy)
    {
        const auto& buffer = rendered->getBuffer();
        const auto numValues = (size_t) std::clamp (buffer.getNumSamples(), 0, (int) copy.size());
        const auto* source = buffer.getReadPointer (0);
        std::copy (source, source + numValues, copy.begin());
        std::fill (copy.begin() + (std::ptrdiff_t) numValues, copy.end(), 0.0f);
    });
}

void LineGenerator::Oscillator::polarityChanged (bool isBipolar)
{
    bipolar.store (isBipolar, std::memory_order_release);
}
