/*
 * Loads stored settings into a live tree without letting the file add keys or change a number's
 * kind. The live tree's defaults act as the schema, so they must be set before a load. Ranges
 * registered by the derived class limit the numeric values.
 */
#include "SettingsTree.h"

#include <limits>

#include "utilities/bv_SafeNumbers.h"

// Reaches listeners even for unchanged values, which setProperty would pass over silently; this is
// how stored lock settings can take effect.
void SettingsTree::resendAllProperties()
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
        tree.sendPropertyChangeMessage (tree.getPropertyName (i));
}

void SettingsTree::copyKnownProperties (const juce::ValueTree& stored)
{
    if (! stored.isValid())
        return;

    for (int i = 0; i < stored.getNumProperties(); ++i)
    {
        const auto name = stored.getPropertyName (i);

        if (! tree.hasProperty (name))
            continue;

        auto value = stored.getProperty (name);
        const auto& current = tree.getProperty (name);

        if (current.isDouble() || current.isInt() || current.isInt64())
        {
            auto low = -std::numeric_limits<double>::max();
            auto high = std::numeric_limits<double>::max();

            // The loop runs on after a match, so the last range registered for a key wins.
            for (const auto& range : ranges)
            {
                if (range.key == name)
                {
                    low = range.low;
                    high = range.high;
                }
            }

            if (current.isDouble())
                value = brenvo::readFiniteInRange (value, low, high, (double) current);
            else
                value = brenvo::readIntInRange (value, (int) juce::jmax (low, (double) std::numeric_limits<int>::min()),
                                                (int) juce::jmin (high, (double) std::numeric_limits<int>::max()), (int) current);
        }

        tree.setProperty (name, value, nullptr);
    }
}

void SettingsTree::setNumberRange (const juce::Identifier& key, double low, double high)
{
    ranges.push_back ({ key, low, high });
}
