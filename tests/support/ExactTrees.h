#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "utilities/bv_SafeXml.h"

namespace yev::test
{
/** Where two trees differ, or an empty string when they are the same to the
    byte: types, property names in their order, each value's kind (text or
    binary) and content, and the children in order. Stricter than
    juce::ValueTree::isEquivalentTo, which takes properties in any order and
    the text "1" as equal to the number 1. */
juce::String describeTreeDifference (const juce::ValueTree& a, const juce::ValueTree& b);

/** Where the tree reader of outside XML (brenvo::parseValueTreeSafely)
    departs from the element reader followed by the framework's conversion
    (brenvo::parseXmlSafely, juce::ValueTree::fromXml) on these bytes, or an
    empty string when both refuse them or both give the same tree. */
juce::String describeXmlReadersDisagreement (const void* data, size_t size, brenvo::XmlTextLimits limits = {});
} // namespace yev::test
