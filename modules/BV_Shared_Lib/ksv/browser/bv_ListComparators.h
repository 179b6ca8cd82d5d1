#pragma once

#include <vector>

#include <juce_data_structures/juce_data_structures.h>

/*  The item orders of every browser list.

    Names compare lower-cased with JUCE's natural comparison (digits by
    value, so "Pad 2" before "Pad 10"; a character that is no letter or
    digit before one that is). The catch-all "ALL" comes first in both name
    orders; favourites before the rest; patches with an alpha position
    before those without, by ascending position; collections with a place
    in the collection order before the rest, by that place.

    A sort works on keys taken from each item once (the name prepared for
    natural comparison, the flags and numbers), never re-read per
    comparison, so a list of thousands of patches sorts within a frame.
    Sorting reorders the tree's children in place; items that compare equal
    may change places.
*/
namespace brenvo::ksv
{
enum class ListOrder
{
    byName,
    byNameDescending,
    byFavourite,
    byAlpha,
    byCollection
};

/** A name prepared once for comparing names naturally: each character of
    the lower-cased name with what the comparison asks of it (its upper case,
    whether it is a digit, a blank, a letter or digit). Two names then
    compare in the order juce::String::compareNatural gives their lower-cased
    texts (case ignored), without decoding or classifying characters per
    comparison. */
class NaturalName
{
public:
    NaturalName() = default;
    explicit NaturalName (const juce::String& name);

    /** Negative when a goes before b, 0 when equivalent, else positive. */
    static int compare (const NaturalName& a, const NaturalName& b) noexcept;

private:
    /** Per character: raw code (lower-cased), upper-cased code and flags;
        the last one is the terminating 0. */
    std::vector<juce::uint64> units;
};

/** What an item is compared by. */
struct ListSortKey
{
    bool isAll = false;
    NaturalName name;
    bool favourite = false;
    bool hasAlpha = false;
    double alpha = 0.0;
    bool hasColOrder = false;
    double colOrder = 0.0;

    static ListSortKey fromItem (const juce::ValueTree& item);
};

/** Three-way comparisons: negative when a goes before b. */
int compareNames (const ListSortKey& a, const ListSortKey& b);
int compareByName (const ListSortKey& a, const ListSortKey& b);
int compareByNameDescending (const ListSortKey& a, const ListSortKey& b);
int compareByFavourite (const ListSortKey& a, const ListSortKey& b);
int compareByAlpha (const ListSortKey& a, const ListSortKey& b);
int compareCollections (const ListSortKey& a, const ListSortKey& b);

int compareItems (ListOrder order, const ListSortKey& a, const ListSortKey& b);

/** Sorts the children of the tree in place: when the order changes, the
    tree's listeners hear every item leave and come back in its new place. */
void sortListTree (juce::ValueTree& tree, ListOrder order);

/** The children in the order, as a new list (the tree is not touched). */
std::vector<juce::ValueTree> sortedItems (const juce::ValueTree& tree, ListOrder order);
} // namespace brenvo::ksv
