#include "ksv/browser/bv_ListComparators.h"

#include <algorithm>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"

namespace brenvo::ksv
{
namespace
{
    int sign (int value)
    {
        return (value > 0) - (value < 0);
    }

    /** Ascending by value; equal values are equivalent. */
    int compareValues (double a, double b)
    {
        return (a < b) ? -1 : ((b < a) ? 1 : 0);
    }

    using Comparison = int (*) (const ListSortKey&, const ListSortKey&);

    Comparison comparisonFor (ListOrder order)
    {
        switch (order)
        {
            case ListOrder::byName: return compareByName;
            case ListOrder::byNameDescending: return compareByNameDescending;
            case ListOrder::byFavourite: return compareByFavourite;
            case ListOrder::byAlpha: return compareByAlpha;
            case ListOrder::byCollection: return compareCollections;
        }

        return compareByName;
    }

    std::vector<ListSortKey> keysOf (const juce::ValueTree& tree)
    {
        std::vector<ListSortKey> keys;
        keys.reserve ((size_t) tree.getNumChildren());

        for (const auto& item : tree)
            keys.push_back (ListSortKey::fromItem (item));

        return keys;
    }

    std::vector<int> sortedIndices (const std::vector<ListSortKey>& keys, ListOrder order)
    {
        std::vector<int> indices (keys.size());

        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = (int) i;

        const auto compare = comparisonFor (order);
        std::sort (indices.begin(), indices.end(),
                   [&keys, compare] (int a, int b) { return compare (keys[(size_t) a], keys[(size_t) b]) < 0; });
        return indices;
    }
} // namespace

ListSortKey ListSortKey::fromItem (const juce::ValueTree& item)
{
    ListSortKey key;
    const auto name = item[IDs::listData].toString();
    key.isAll = name == IDs::allItem;
    key.lowerName = name.toLowerCase();
    key.favourite = (bool) item[IDs::favourite];

    if (const auto* alpha = item.getPropertyPointer (IDs::alpha))
    {
        key.hasAlpha = true;
        key.alpha = (double) *alpha;
    }

    if (const auto* order = item.getPropertyPointer (IDs::colOrder))
    {
        key.hasColOrder = true;
        key.colOrder = (double) *order;
    }

    return key;
}

int compareNames (const ListSortKey& a, const ListSortKey& b)
{
    return sign (a.lowerName.compareNatural (b.lowerName, false));
}

int compareByName (const ListSortKey& a, const ListSortKey& b)
{
    if (a.isAll || b.isAll)
        return (int) b.isAll - (int) a.isAll;

    return compareNames (a, b);
}

int compareByNameDescending (const ListSortKey& a, const ListSortKey& b)
{
    if (a.isAll || b.isAll)
        return (int) b.isAll - (int) a.isAll;

    return compareNames (b, a);
}

int compareByFavourite (const ListSortKey& a, const ListSortKey& b)
{
    if (a.favourite != b.favourite)
        return a.favourite ? -1 : 1;

    return compareNames (a, b);
}

int compareByAlpha (const ListSortKey& a, const ListSortKey& b)
{
    if (a.hasAlpha != b.hasAlpha)
        return a.hasAlpha ? -1 : 1;

    if (a.hasAlpha)
        return compareValues (a.alpha, b.alpha);

    return compareNames (a, b);
}

int compareCollections (const ListSortKey& a, const ListSortKey& b)
{
    if (a.hasColOrder != b.hasColOrder)
        return a.hasColOrder ? -1 : 1;

    if (a.hasColOrder)
        return compareValues (a.colOrder, b.colOrder);

    return compareNames (a, b);
}

int compareItems (ListOrder order, const ListSortKey& a, const ListSortKey& b)
{
    return comparisonFor (order) (a, b);
}

std::vector<juce::ValueTree> sortedItems (const juce::ValueTree& tree, ListOrder order)
{
    const auto indices = sortedIndices (keysOf (tree), order);
    std::vector<juce::ValueTree> items;
    items.reserve (indices.size());

    for (auto index : indices)
        items.push_back (tree.getChild (index));

    return items;
}

void sortListTree (juce::ValueTree& tree, ListOrder order)
{
    if (tree.getNumChildren() < 2)
        return;

    const auto indices = sortedIndices (keysOf (tree), order);
    bool inOrder = true;

    for (size_t i = 0; i < indices.size() && inOrder; ++i)
        inOrder = indices[i] == (int) i;

    if (inOrder)
        return;

    // The tree's own sort moves children one by one (quadratic in the
    // number of items); taking them all off and putting them back in order
    // is linear, and the items themselves stay the same objects.
    std::vector<juce::ValueTree> items;
    items.reserve (indices.size());

    for (auto index : indices)
        items.push_back (tree.getChild (index));

    tree.removeAllChildren (nullptr);

    for (auto& item : items)
        tree.appendChild (item, nullptr);
}
} // namespace brenvo::ksv
