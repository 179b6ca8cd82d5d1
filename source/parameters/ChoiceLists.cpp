/*
 * Holds the display texts of the choice parameters, one function per list. Each function builds
 * its list as a local static on the first call, which C++ guards against concurrent calls, and
 * then returns a reference to that same object. The position of a text is its parameter value, so
 * inserting or reordering entries changes what existing values mean.
 */
#include "parameters/ChoiceLists.h"

namespace ChoiceLists
{
juce::String ChoiceList::operator() (int value, int) const
{
    // StringArray's index operator gives an empty text outside the list.
    return texts[value];
}

const ChoiceList& panModeChoices()
{
    static const ChoiceList list { { "CENTRE", "ALT", "RANDOM" } };
    return list;
}

const ChoiceList& voiceModeChoices()
{
    static const ChoiceList list { { "MONO", "LEGATO", "POLY" } };
    return list;
}

const ChoiceList& noiseTypeChoices()
{
    // Value 3 shows "SEA"; value 9 is past the end and shows an empty text.
    static const ChoiceList list { { "WHITE", "PINK", "BLUE", "SEA", "WIND", "WATER", "TAPE", "VINYL", "BIT" } };
    return list;
}

const ChoiceList& modOscFrequencyModeChoices()
{
    static const ChoiceList list { { "KEY", "FREE", "LFO" } };
    return list;
}

const ChoiceList& prePostChoices()
{
    static const ChoiceList list { { "PRE", "POST" } };
    return list;
}

const ChoiceList& filterRoutingChoices()
{
    static const ChoiceList list { { "A to B", "B to A", "PARALLEL" } };
    return list;
}

const ChoiceList& filterPolesChoices()
{
    // The value is the index, not the number shown: 0 shows "2" and 1 shows "4".
    static const ChoiceList list { { "2", "4" } };
    return list;
}

const ChoiceList& lfoModeChoices()
{
    static const ChoiceList list { { "LFO", "ENV" } };
    return list;
}

const ChoiceList& arpModeChoices()
{
    static const ChoiceList list { { "ARP", "GEN ARP" } };
    return list;
}

const ChoiceList& arpRateChoices()
{
    // Dotted and triplet lengths interleave to keep the order falling: "1/4d" is 1.5 beats, "1/2t"
    // about 1.33, "1/4" 1.
    static const ChoiceList list { { "1/1", "1/2d", "1/1t", "1/2", "1/4d", "1/2t", "1/4", "1/8d",
                                     "1/4t", "1/8", "1/16d", "1/8t", "1/16", "1/32d", "1/16t", "1/32" } };
    return list;
}

const ChoiceList& arpPlayModeChoices()
{
    static const ChoiceList list { { "UP", "DOWN", "UP/DOWN", "PLAYED", "RANDOM" } };
    return list;
}

const ChoiceList& offOnChoices()
{
    // "Off" comes first so that 0 and 1 read as a switch.
    static const ChoiceList list { { "Off", "On" } };
    return list;
}

const ChoiceList& timeModeChoices()
{
    static const ChoiceList list { { "One Tap", "One Loop" } };
    return list;
}
} // namespace ChoiceLists
