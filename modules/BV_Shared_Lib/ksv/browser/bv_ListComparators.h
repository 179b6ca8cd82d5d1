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

    A sort works on keys taken from each item once (the lower-cased name and
    the flags and numbers), never re-read per comparison, so a list of
    thousands of patches sorts within a frame. Sorting reorders the tree's
    children in place; items that compare equal may change places.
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

/** What an item is compared by. */
struct ListSortKey
{
    bool isAll = false;
    juce::String lowerName;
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
