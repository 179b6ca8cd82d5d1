#pragma once

#include <cmath>
#include <limits>

#include <juce_data_structures/juce_data_structures.h>

/*  Numbers read from a tree (a patch, a host state, a settings file, a
    preset, a shape, a mapping) before they reach the engine. A stored text
    may say "nan", "inf" or 1e30: juce::jlimit lets NaN through and a cast of
    an out-of-range double to int is undefined, so every such value passes
    through one of these first. A value that is not a finite number gives the
    fallback; a finite one is clamped into its range.
*/
namespace brenvo
{
/** The value clamped into [low, high], or fallback when it is NaN or infinite. */
inline double finiteInRange (double value, double low, double high, double fallback) noexcept
{
    if (! std::isfinite (value))
        return fallback;

    return value < low ? low : (value > high ? high : value);
}

inline float finiteInRange (float value, float low, float high, float fallback) noexcept
{
    if (! std::isfinite (value))
        return fallback;

    return value < low ? low : (value > high ? high : value);
}

/** The text read as juce::String::getDoubleValue reads it, except that a
    text with an exponent of more than four digits reads as NaN: the
    framework sums exponent digits in an int, which overflows (undefined)
    after nine of them, and no float has such an exponent anyway. */
inline double parseNumberText (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p != 'e' && *p != 'E')
            continue;

        auto q = p + 1;

        if (*q == '+' || *q == '-')
            ++q;

        int digits = 0;

        for (; q.isDigit(); ++q)
            if (digits > 0 || *q != '0')
                ++digits;

        if (digits > 4)
            return std::numeric_limits<double>::quiet_NaN();
    }

    return text.getDoubleValue();
}

/** A stored number: a numeric var, or text that reads wholly as a finite
    number. What a patch or a preset holds as a value must pass this before
    it is applied. */
inline bool isFiniteNumber (const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isBool())
        return true;

    if (value.isDouble())
        return std::isfinite ((double) value);

    if (! value.isString())
        return false;

    const auto text = value.toString().trim();

    if (text.isEmpty() || ! text.containsOnly ("0123456789.-+eE"))
        return false;

    return std::isfinite (parseNumberText (text));
}

/** A stored value read as a number in [low, high]; void, text that is no
    number, NaN and infinities give fallback. */
inline double readFiniteInRange (const juce::var& stored, double low, double high, double fallback)
{
    if (stored.isVoid() || stored.isUndefined() || stored.isObject() || stored.isArray() || stored.isBinaryData())
        return fallback;

    if (stored.isString())
    {
        const auto text = stored.toString().trim();
        return text.isEmpty() ? fallback : finiteInRange (parseNumberText (text), low, high, fallback);
    }

    return finiteInRange ((double) stored, low, high, fallback);
}

/** A stored value read as a whole number in [low, high]: read as a double
    first, so an enormous or non-finite value can never be cast to int. */
inline int readIntInRange (const juce::var& stored, int low, int high, int fallback)
{
    if (stored.isInt() || stored.isInt64() || stored.isBool())
    {
        const auto v = (juce::int64) stored;
        return v < low ? low : (v > high ? high : (int) v);
    }

    return (int) std::lround (readFiniteInRange (stored, (double) low, (double) high, (double) fallback));
}

/** A stored value that names one of count items (an index, a MIDI
    controller): a finite whole number in [0, count), or fallback. Values
    outside are not clamped, since the nearest item is not the one meant. */
inline int readIndex (const juce::var& stored, int count, int fallback)
{
    const auto value = readFiniteInRange (stored, -1.0, (double) count, -1.0);
    return value >= 0.0 && value < (double) count && value == std::floor (value) ? (int) value : fallback;
}

/** The property of the tree read as readFiniteInRange does. */
inline double readFiniteInRange (const juce::ValueTree& tree, const juce::Identifier& property,
                                 double low, double high, double fallback)
{
    return readFiniteInRange (tree.getProperty (property), low, high, fallback);
}

inline int readIntInRange (const juce::ValueTree& tree, const juce::Identifier& property, int low, int high, int fallback)
{
    return readIntInRange (tree.getProperty (property), low, high, fallback);
}
} // namespace brenvo
