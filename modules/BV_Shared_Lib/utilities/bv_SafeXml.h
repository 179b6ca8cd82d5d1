#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

/*  The one way XML text from outside (patch files, host state, shape files,
    section presets, a collection's patches) becomes a juce::XmlElement.

    Where the text is wanted as a juce::ValueTree (patches, host state), the
    tree is built by the same scan, without the framework's parser and its
    XmlElement in between: the same text is accepted and gives the same tree.

    The framework's parser recurses once per nesting level, never returns on
    a processing instruction inside an element that is followed by text,
    reads multi-byte characters without looking at the end of the buffer and
    expands entities from a document type declaration. So before it sees a
    text, one linear scan checks what it will meet, tokenising the text the
    way it does (names, quoted values only after "=", comments, CDATA,
    entities): the bytes are UTF-8 (a UTF-8 byte order mark is allowed), the
    size, the nesting depth and the numbers of elements and attributes stay
    under fixed limits, every element is closed by its own name, no element
    names an attribute twice, and there is no document type declaration, no
    processing instruction after the prolog and no entity other than the five
    predefined ones and character references.

    A repeated attribute is not XML, yet the framework keeps both copies: its
    lookups find the first, a tree built from the element holds both, and
    every writer keeps the last, so a file that was checked could be saved
    as one that no longer loads. "base64:x" names the tree property "x"
    when its value decodes and "base64:x" when it does not, so it repeats
    both. What the scan refuses is read
    as "no document": each reader then answers as it does for any file that
    is not one of its own.

    Any thread; no shared state.
*/
namespace brenvo
{
/** Limits of XML text from outside. */
struct XmlTextLimits
{
    /** Bytes of text. Our largest documents (a patch, a host state) stay far below. */
    size_t maxBytes = 8u * 1024u * 1024u;
    /** Elements nested inside one another, counting the root as 1. */
    int maxDepth = 64;
    /** Elements in the whole document. */
    size_t maxElements = 200'000;
    /** Attributes of one element. Ours carry a few dozen at most; a tree
        built from the element finds each of its properties by a linear
        search, so a wide element costs the square of its width. */
    size_t maxAttributesPerElement = 1024;
    /** Attributes in the whole document. */
    size_t maxAttributes = 500'000;
    /** Different tag and attribute names. The framework keeps every name of
        a tree in one sorted pool and inserts each new one by moving all that
        sort after it, so N different names cost N squared; ours use a few
        hundred. */
    size_t maxDistinctNames = 10'000;
};

/** Why the text may not reach the parser, or an empty string when it may. */
juce::String findXmlTextProblem (const void* data, size_t size, XmlTextLimits limits = {});

/** The document element of the text, or nullptr when the scan refuses the text
    or the framework's parser reports any error. */
std::unique_ptr<juce::XmlElement> parseXmlSafely (const void* data, size_t size, XmlTextLimits limits = {});
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, XmlTextLimits limits = {});

/** The document element of the file's text, or nullptr when the file is
    missing, unreadable, too large or refused as above. */
std::unique_ptr<juce::XmlElement> parseXmlFileSafely (const juce::File& file, XmlTextLimits limits = {});

/** The tree juce::ValueTree::fromXml makes of what parseXmlSafely gives for
    the same text (text, CDATA and comments have no place in a tree), built
    in the scan itself; an invalid tree where parseXmlSafely gives nullptr. */
juce::ValueTree parseValueTreeSafely (const void* data, size_t size, XmlTextLimits limits = {});
juce::ValueTree parseValueTreeSafely (const juce::String& text, XmlTextLimits limits = {});

/** As parseXmlFileSafely, as a tree. */
juce::ValueTree parseValueTreeFileSafely (const juce::File& file, XmlTextLimits limits = {});
} // namespace brenvo
