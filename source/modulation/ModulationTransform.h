#pragma once

#include <atomic>
#include <vector>

#include "modulation/LineGenerator.h"

namespace Modulation
{
/** A slot's response curve: the line the user draws for the slot's note and
    controller sources, kept as a lookup table of 2049 values (the last one a
    guard for interpolation at input 1).

    The curve is edited on the message thread; every render rebuilds the table
    that readers are not using and publishes it under the line's spin lock.
    The audio thread reads the published table without waiting. */
class Transform : private LineGenerator::Listener
{
public:
    static constexpr int tableLength = LineGenerator::tableSize + 1;

    /** The curve (0, 0)-(1, 1), straight. */
    Transform();
    ~Transform() override;

    LineGenerator& getCurve() noexcept { return curve; }
    const LineGenerator& getCurve() const noexcept { return curve; }

    /** The curve's value at x (0..1), interpolated between table entries;
        input 1 gives the last table value exactly. Any thread. */
    float lookup (float x) const noexcept
    {
        const auto* t = published.load (std::memory_order_acquire);

        if (t == nullptr)
            return x;

        // Written so that NaN reads as 0: jlimit would pass it on to the cast.
        const auto clamped = x >= 0.0f ? (x <= 1.0f ? x : 1.0f) : 0.0f;
        const auto p = clamped * (float) (LineGenerator::tableSize - 1);
        const auto i = (int) p;
        return t[i] + (t[i + 1] - t[i]) * (p - (float) i);
    }

private:
    void lineChanged() override;
    void polarityChanged (bool) override {}

    LineGenerator curve;
    std::vector<float> tables[2];
    std::atomic<const float*> published { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Transform)
};
} // namespace Modulation
