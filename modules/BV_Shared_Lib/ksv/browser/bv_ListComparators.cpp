/*
 * Sorts the items of a list tree by one of several orders. Each item is first reduced to a
 * ListSortKey, whose name is prepared as an array of flagged character units, so that the many
 * comparisons of a sort need no property lookups or character classification. The sort then runs
 * on indices into those keys, and the resulting permutation is either returned as a vector of
 * items or applied to the tree itself. The comparison functions return a negative, zero or
 * positive value, and the sort places a before b when the value is negative.
 */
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

        // Reached only by a value outside the enumerators, which then sorts by name.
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

    // Entry i of the result is the old position of the item that belongs at place i. std::sort is
    // not stable, so items that compare equal may come out in either order.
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

//==============================================================================
namespace
{
    // A unit: bits 0-20 the character as the name holds it (lower-cased),
    // 21-41 its upper case (what unequal characters are compared by), then
    // the flags.
    constexpr int upperShift = 21;
    // 21 bits hold every Unicode code point (the highest is 0x10ffff), so the two characters and
    // the flags fit into one 64-bit unit without overlapping.
    constexpr juce::uint64 codeMask = 0x1fffff;
    constexpr juce::uint64 asciiDigitFlag = juce::uint64 (1) << 42; // '0'..'9': starts a number
    constexpr juce::uint64 digitFlag = juce::uint64 (1) << 43;      // continues one
    constexpr juce::uint64 blankFlag = juce::uint64 (1) << 44;
    constexpr juce::uint64 letterOrDigitFlag = juce::uint64 (1) << 45;

    juce::juce_wchar rawOf (juce::uint64 unit) noexcept { return (juce::juce_wchar) (unit & codeMask); }
    juce::juce_wchar upperOf (juce::uint64 unit) noexcept { return (juce::juce_wchar) ((unit >> upperShift) & codeMask); }
    bool has (juce::uint64 unit, juce::uint64 flag) noexcept { return (unit & flag) != 0; }

    juce::uint64 unitOf (juce::juce_wchar c) noexcept
    {
        using CF = juce::CharacterFunctions;
        const auto upper = CF::toUpperCase (c);
        auto unit = ((juce::uint64) c & codeMask) | (((juce::uint64) upper & codeMask) << upperShift);

        if (c >= '0' && c <= '9')
            unit |= asciiDigitFlag;
        if (CF::isDigit (c))
            unit |= digitFlag;
        if (CF::isWhitespace (c))
            unit |= blankFlag;
        // Classified by the upper case, since that is also the form in which unequal characters
        // are compared.
        if (CF::isLetterOrDigit (upper))
            unit |= letterOrDigitFlag;

        return unit;
    }

    /** Two numbers without leading zeros: the longer one is bigger, else
        the first differing digit decides. */
    int compareNumbersByValue (const juce::uint64* a, const juce::uint64* b) noexcept
    {
        // The first differing digit is only remembered, because a longer number still wins. For 12
        // against 9 the bias becomes -1 at the first digit, but then b runs out of digits and the
        // result is 1, so 9 comes before 12. For 12 against 15 both end together and the bias of
        // -1 decides.
        for (int bias = 0;; ++a, ++b)
        {
            const bool digitA = has (*a, digitFlag), digitB = has (*b, digitFlag);

            if (! (digitA || digitB)) return bias;
            if (! digitA)             return -1;
            if (! digitB)             return 1;

            if (rawOf (*a) != rawOf (*b) && bias == 0)
                bias = rawOf (*a) < rawOf (*b) ? -1 : 1;
        }
    }

    /** Numbers with a leading zero compare digit by digit, the shorter first. */
    int compareNumbersByDigits (const juce::uint64* a, const juce::uint64* b) noexcept
    {
        // The first difference decides at once, so "05" comes before "5" and "007" before "01".
        for (;; ++a, ++b)
        {
            const bool digitA = has (*a, digitFlag), digitB = has (*b, digitFlag);

            if (! (digitA || digitB))     return 0;
            if (! digitA)                 return -1;
            if (! digitB)                 return 1;
            if (rawOf (*a) < rawOf (*b))  return -1;
            if (rawOf (*a) > rawOf (*b))  return 1;
        }
    }
} // namespace

NaturalName::NaturalName (const juce::String& name)
{
    units.reserve ((size_t) name.length() + 1);

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        units.push_back (unitOf (juce::CharacterFunctions::toLowerCase (*p)));

    // The closing zero carries no flag, so the loops over blanks and digits stop at it without a
    // length check.
    units.push_back (0);
}

int NaturalName::compare (const NaturalName& first, const NaturalName& second) noexcept
{
    // A name that was never filled has no units, not even the closing zero; it is read as an empty
    // text through this one.
    static const juce::uint64 empty = 0;
    const auto* a = first.units.empty() ? &empty : first.units.data();
    const auto* b = second.units.empty() ? &empty : second.units.data();

    // The steps of the framework's natural comparison, on prepared units.
    for (bool firstLoop = true;; firstLoop = false)
    {
        const bool blankA = has (*a, blankFlag), blankB = has (*b, blankFlag);

        // Leading blanks are left out of this test, so " Pad" equals "Pad". Further on, a blank on
        // one side only decides: "Pad 2" comes before "Pads", and "Pad" before "Pad " because the
        // name that ends goes first. Runs of blanks count as one.
        if (! firstLoop && blankA != blankB)
        {
            if (*a == 0) return -1;
            if (*b == 0) return 1;

            return blankB ? 1 : -1;
        }

        while (has (*a, blankFlag)) ++a;
        while (has (*b, blankFlag)) ++b;

        if (has (*a, asciiDigitFlag) && has (*b, asciiDigitFlag))
        {
            // The pointers are passed by value, so equal numbers leave them in place and the code
            // below steps through the digits as ordinary characters.
            const auto result = (rawOf (*a) == '0' || rawOf (*b) == '0') ? compareNumbersByDigits (a, b)
                                                                         : compareNumbersByValue (a, b);
            if (result != 0)
                return result;
        }

        const auto unitA = *a++, unitB = *b++;
        const auto c1 = upperOf (unitA), c2 = upperOf (unitB);

        if (c1 == c2)
        {
            // Both pointers have just moved past the units read. Going on is allowed only while
            // neither was the closing zero; if just one was, the upper cases differ and the loop
            // returns below.
            if (unitA == 0 && unitB == 0)
                return 0;

            continue;
        }

        const bool letterOrDigitA = has (unitA, letterOrDigitFlag), letterOrDigitB = has (unitB, letterOrDigitFlag);

        // Punctuation and the end of a name come before letters and digits whatever their codes:
        // '_' (0x5f) sorts before 'A' (0x41).
        if (letterOrDigitB && ! letterOrDigitA) return -1;
        if (letterOrDigitA && ! letterOrDigitB) return 1;

        return c1 < c2 ? -1 : 1;
    }
}

//==============================================================================
ListSortKey ListSortKey::fromItem (const juce::ValueTree& item)
{
    ListSortKey key;
    const auto name = item[IDs::listData].toString();
    key.isAll = name == IDs::allItem;
    key.name = NaturalName (name);
    key.favourite = (bool) item[IDs::favourite];

    // Presence is recorded apart from the value, so that an item with a stored 0 is not taken for
    // one without the property.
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
    return sign (NaturalName::compare (a.name, b.name));
}

int compareByName (const ListSortKey& a, const ListSortKey& b)
{
    // The "all" item gives -1 as a and 1 as b, which puts it first; two of them are equal.
    if (a.isAll || b.isAll)
        return (int) b.isAll - (int) a.isAll;

    return compareNames (a, b);
}

int compareByNameDescending (const ListSortKey& a, const ListSortKey& b)
{
    // Only the name comparison is reversed. This test keeps its direction, so the "all" item stays
    // on top in descending order too.
    if (a.isAll || b.isAll)
        return (int) b.isAll - (int) a.isAll;

    return compareNames (b, a);
}

int compareByFavourite (const ListSortKey& a, const ListSortKey& b)
{
    // Favourites come first, and names order each group. The "all" item gets no special place
    // here.
    if (a.favourite != b.favourite)
        return a.favourite ? -1 : 1;

    return compareNames (a, b);
}

int compareByAlpha (const ListSortKey& a, const ListSortKey& b)
{
    if (a.hasAlpha != b.hasAlpha)
        return a.hasAlpha ? -1 : 1;

    // Both sides agree on having a value here, so testing a is enough. Equal values are not
    // separated further by name.
    if (a.hasAlpha)
        return compareValues (a.alpha, b.alpha);

    return compareNames (a, b);
}

int compareCollections (const ListSortKey& a, const ListSortKey& b)
{
    // Items with a stored order come before those without one, which follow by name.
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

    // A tree already in order is left untouched, so its listeners get no remove and add callbacks.
    for (size_t i = 0; i < indices.size() && inOrder; ++i)
        inOrder = indices[i] == (int) i;

    if (inOrder)
        return;

    // The tree's own sort moves children one by one (quadratic in the
    // number of items); taking them all off and putting them back in order
    // is linear, and the items themselves stay the same objects.
    std::vector<juce::ValueTree> items;
    items.reserve (indices.size());

    // Must be complete before the children are removed: the indices refer to the old positions,
    // and these references keep the items alive while they have no parent.
    for (auto index : indices)
        items.push_back (tree.getChild (index));

    tree.removeAllChildren (nullptr);

    // No undo manager is passed for the removal or the additions, so the reordering cannot be
    // undone through one.
    for (auto& item : items)
        tree.appendChild (item, nullptr);
}
} // namespace brenvo::ksv
