#include "LineGenerator.h"

#include <cmath>
#include <limits>
#include <vector>

#include "utilities/bv_SafeNumbers.h"
#include "utilities/bv_ValueTreeUpdate.h"

namespace
{
/** Trees come from patches and shape files and are not range checked. Text
    that is no number reads as 0, and so does anything that is not finite, so
    one odd point can neither upset the sort nor put NaN or infinity into a
    table that the audio thread plays. */
double readNumber (const juce::ValueTree& point, const juce::Identifier& id)
{
    constexpr auto largest = (double) std::numeric_limits<float>::max();
    return brenvo::readFiniteInRange (point, id, -largest, largest, 0.0);
}

float readFloat (const juce::ValueTree& point, const juce::Identifier& id)
{
    return (float) readNumber (point, id);
}

struct Breakpoint
{
    float x, y, power;
};

struct AscendingX
{
    static int compareElements (const juce::ValueTree& a, const juce::ValueTree& b)
    {
        const auto ax = readNumber (a, LineGeneratorIDs::x);
        const auto bx = readNumber (b, LineGeneratorIDs::x);
        return ax < bx ? -1 : (bx < ax ? 1 : 0);
    }
};

/** Clamps into 0..1, taking NaN as 0. */
float clampUnit (float t) noexcept
{
    return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
}
} // namespace

//==============================================================================
LineGenerator::LineGenerator()
    : tree (LineGeneratorIDs::lineGenerator)
{
    setTriangle();
    tree.setProperty (LineGeneratorIDs::name, LineGeneratorIDs::defaultName, nullptr);
    tree.addListener (this);
    render();
}

LineGenerator::~LineGenerator()
{
    tree.removeListener (this);

    {
        const juce::SpinLock::ScopedLockType sl (lock);
        renderedTable = nullptr;
    }

    listeners.clear();
}

//==============================================================================
void LineGenerator::addPoint (float x, float y, float power)
{
    // Filled in before it is added, so the sort sees its x.
    juce::ValueTree point (LineGeneratorIDs::point);
    point.setProperty (LineGeneratorIDs::x, (double) x, nullptr);
    point.setProperty (LineGeneratorIDs::y, (double) y, nullptr);
    point.setProperty (LineGeneratorIDs::power, (double) power, nullptr);
    tree.appendChild (point, nullptr);
}

void LineGenerator::removePoint (const juce::ValueTree& point)
{
    tree.removeChild (point, nullptr);
}

void LineGenerator::movePoint (const juce::ValueTree& point, float x, float y)
{
    if (point.getParent() != tree)
        return;

    // Stored as the doubles of the floats, as addPoint stores them.
    auto child = point;
    child.setPropertyExcludingListener (this, LineGeneratorIDs::x, (double) x, nullptr);
    child.setPropertyExcludingListener (this, LineGeneratorIDs::y, (double) y, nullptr);
    render();
}

void LineGenerator::setPoints (std::initializer_list<std::pair<float, float>> points)
{
    tree.removeAllChildren (nullptr);

    for (const auto& [x, y] : points)
        addPoint (x, y, 0.0f);
}

void LineGenerator::setTriangle() { setPoints ({ { 0.0f, 0.0f }, { 0.5f, 1.0f }, { 1.0f, 0.0f } }); }

void LineGenerator::setRamp() { setPoints ({ { 0.0f, 0.0f }, { 0.001f, 0.0f }, { 0.999f, 1.0f }, { 1.0f, 1.0f } }); }

void LineGenerator::setLinear() { setPoints ({ { 0.0f, 0.0f }, { 1.0f, 1.0f } }); }

void LineGenerator::setLinearWithMidpoint() { setPoints ({ { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f } }); }

void LineGenerator::copyFrom (const juce::ValueTree& source)
{
    // Copying the line onto itself would remove the very points it copies.
    if (source == tree)
        return;

    // Heard point by point, the copy would sort and render the table once
    // for every property and point it removes and adds; a patch load copies
    // dozens of lines. So this line hears none of it and renders once at
    // the end, its points in order of x (equal ones as the source has them).
    tree.removeListener (this);
    brenvo::updateTreeFrom (tree, source);
    AscendingX comparator;
    tree.sort (comparator, nullptr, true);
    tree.addListener (this);
    render();
}

//==============================================================================
void LineGenerator::addListener (Listener* listener)
{
    listeners.add (listener);
}

void LineGenerator::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void LineGenerator::notifyListeners()
{
    if (linePending)
    {
        listeners.call ([] (Listener& l) { l.lineChanged(); });
        linePending = false;
        lineChangesAnnounced.fetch_add (1, std::memory_order_acq_rel);
    }

    if (polarityPending)
    {
        const auto isNowBipolar = bipolar.load();
        listeners.call ([isNowBipolar] (Listener& l) { l.polarityChanged (isNowBipolar); });
        polarityPending = false;
    }
}

void LineGenerator::setBipolar (bool shouldBeBipolar)
{
    bipolar.store (shouldBeBipolar);
    polarityPending = true;
    notifyListeners();
}

void LineGenerator::markAllPending() noexcept
{
    linePending = true;
    polarityPending = true;
}

//==============================================================================
float LineGenerator::curve (float t, float power) noexcept
{
    if (std::abs (power) < straightPowerLimit)
        return t;

    const auto denominator = std::exp (power) - 1.0f;

    if (std::isfinite (denominator))
        return (std::exp (t * power) - 1.0f) / denominator;

    // Past a power of about 88 the exponential overflows single precision and
    // the law would give inf / inf; its limit there is exp (p (t - 1)).
    return std::exp (power * (t - 1.0f));
}

void LineGenerator::sortPoints()
{
    AscendingX comparator;
    tree.sort (comparator, nullptr, false);
}

void LineGenerator::render()
{
    // Read every point once; the loop below works on plain numbers.
    std::vector<Breakpoint> points;
    points.reserve ((size_t) tree.getNumChildren());

    for (const auto& child : tree)
        points.push_back ({ readFloat (child, LineGeneratorIDs::x),
                            readFloat (child, LineGeneratorIDs::y),
                            readFloat (child, LineGeneratorIDs::power) });

    ReferenceCountedBuffer::Ptr fresh (new ReferenceCountedBuffer ("Line Source", 1, tableSize));
    auto* table = fresh->getBuffer().getWritePointer (0);
    const auto n = (int) points.size();

    if (n >= 2)
    {
        auto a = points[0];
        auto b = points[1];
        auto k = 1;
        auto c = a.power;

        for (int j = 0; j < tableSize; ++j)
        {
            const auto e = (float) j / (float) tableSize;
            auto t = b.x > a.x ? (e - a.x) / (b.x - a.x) : 1.0f;
            t = curve (t, c);

            const auto value = a.y + (b.y - a.y) * clampUnit (t);
            table[j] = std::isfinite (value) ? value : 0.0f;

            // The segment changes after the crossing sample has been written,
            // so the first sample past a point still belongs to the segment
            // before it (clamped to that segment's end value).
            while (e > b.x && k < n)
            {
                c = points[(size_t) k].power;
                a = points[(size_t) k];
                ++k;

                if (k == n)
                {
                    // The last segment runs to the first point one period later.
                    b = points[0];
                    b.x += 1.0f;
                }
                else
                {
                    b = points[(size_t) k];
                }
            }
        }
    }
    else
    {
        std::fill (table, table + tableSize, 0.0f);
    }

    {
        const juce::SpinLock::ScopedLockType sl (lock);
        std::swap (renderedTable, fresh);
        ++renderNumber;
    }

    // The old table goes here, outside the lock, on this thread.
    fresh = nullptr;

    linePending = true;
    notifyListeners();
}

//==============================================================================
void LineGenerator::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    render();
}

void LineGenerator::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&)
{
    sortPoints();
    render();
}

void LineGenerator::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int)
{
    render();
}
