/*
 * Compares two value trees strictly and describes the first difference found, or returns an empty
 * string when there is none. The walk goes depth first: validity, type, properties in order, then
 * children in order, carrying a path that tells where it is. The XML check uses the same walk to
 * hold two parsers against each other on the same bytes.
 */
#include "ExactTrees.h"

#include <cstring>

namespace yev::test
{
namespace
{
    juce::String describeValue (const juce::var& v)
    {
        if (const auto* binary = v.getBinaryData())
            return "binary " + binary->toBase64Encoding();

        // The prefix shows the kind of value, so a text 1 and a number 1 read differently in the
        // message.
        return (v.isString() ? "text \"" : "other \"") + v.toString() + "\"";
    }

    bool sameValue (const juce::var& a, const juce::var& b)
    {
        const auto* binaryA = a.getBinaryData();
        const auto* binaryB = b.getBinaryData();

        // Binary data matches only binary data with the same bytes, not its text form.
        if (binaryA != nullptr || binaryB != nullptr)
            return binaryA != nullptr && binaryB != nullptr && *binaryA == *binaryB;

        // Other values match only if both are strings with identical UTF-8 bytes; two integers of
        // 1 therefore count as different. The lengths are compared first, so memcmp stays inside
        // both strings.
        return a.isString() && b.isString() && a.toString().getNumBytesAsUTF8() == b.toString().getNumBytesAsUTF8()
            && std::memcmp (a.toString().toRawUTF8(), b.toString().toRawUTF8(), a.toString().getNumBytesAsUTF8()) == 0;
    }

    juce::String describeAt (const juce::String& path, const juce::ValueTree& a, const juce::ValueTree& b)
    {
        if (a.isValid() != b.isValid())
            return path + ": one tree is invalid";

        // Both trees are invalid here, which counts as equal and leaves nothing to walk.
        if (! a.isValid())
            return {};

        if (a.getType() != b.getType())
            return path + ": type " + a.getType().toString() + " against " + b.getType().toString();

        const auto here = path + "/" + a.getType().toString();

        if (a.getNumProperties() != b.getNumProperties())
            return here + ": " + juce::String (a.getNumProperties()) + " properties against " + juce::String (b.getNumProperties());

        for (int i = 0; i < a.getNumProperties(); ++i)
        {
            const auto name = a.getPropertyName (i);

            // Names are compared by position, so the same properties in another order are a
            // difference.
            if (name != b.getPropertyName (i))
                return here + ": property " + juce::String (i) + " is " + name.toString() + " against " + b.getPropertyName (i).toString();

            if (! sameValue (a[name], b[name]))
                return here + "@" + name.toString() + ": " + describeValue (a[name]) + " against " + describeValue (b[name]);
        }

        if (a.getNumChildren() != b.getNumChildren())
            return here + ": " + juce::String (a.getNumChildren()) + " children against " + juce::String (b.getNumChildren());

        // The index goes into the path before the child's type: a differing property id in the
        // first child B of root A is reported at /A[0]/B@id.
        for (int i = 0; i < a.getNumChildren(); ++i)
            if (auto difference = describeAt (here + "[" + juce::String (i) + "]", a.getChild (i), b.getChild (i)); difference.isNotEmpty())
                return difference;

        return {};
    }
} // namespace

juce::String describeTreeDifference (const juce::ValueTree& a, const juce::ValueTree& b)
{
    return describeAt ({}, a, b);
}

juce::String describeXmlReadersDisagreement (const void* data, size_t size, brenvo::XmlTextLimits limits)
{
    const auto xml = brenvo::parseXmlSafely (data, size, limits);
    // A refused document becomes an invalid tree, so both routes signal refusal alike.
    const auto expected = xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    const auto tree = brenvo::parseValueTreeSafely (data, size, limits);

    if (expected.isValid() != tree.isValid())
        return expected.isValid() ? "the tree reader refuses what the element reader accepts"
                                  : "the tree reader accepts what the element reader refuses";

    // If both readers refused the input, two invalid trees are compared and the result is empty,
    // meaning agreement.
    return describeTreeDifference (expected, tree);
}
} // namespace yev::test
