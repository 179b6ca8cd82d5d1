// The one road for XML text from outside: what reaches the framework's
// parser, what is refused before it, and that a refusal is immediate.

#include <gtest/gtest.h>

#include <cstring>

#include "utilities/bv_SafeXml.h"

namespace
{
juce::String nested (int depth, bool closed)
{
    return juce::String::repeatedString ("<a>", depth) + (closed ? juce::String::repeatedString ("</a>", depth) : juce::String());
}

bool parses (const juce::String& text)
{
    return brenvo::parseXmlSafely (text) != nullptr;
}

bool parsesBytes (const char* bytes, size_t size)
{
    return brenvo::parseXmlSafely (bytes, size) != nullptr;
}
} // namespace

TEST (SafeXml, AcceptsWhatOurWritersWrite)
{
    juce::XmlElement root ("patch");
    root.setAttribute ("name", juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f \"quoted\" <&> 'x'\r\nline"));
    auto* child = root.createNewChildElement ("metadata");
    child->setAttribute ("value", 0.25);
    child->addTextElement ("text & <more>");
    root.createNewChildElement ("empty");

    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine(),
                                juce::XmlElement::TextFormat().withoutHeader() })
    {
        const auto text = root.toString (format);
        const auto parsed = brenvo::parseXmlSafely (text);
        ASSERT_NE (parsed, nullptr) << text;
        EXPECT_TRUE (parsed->isEquivalentTo (&root, false));
    }
}

TEST (SafeXml, ReadsTheFormsTheParserKnows)
{
    const struct
    {
        const char* text;
        bool accepted;
    } cases[] = {
        { "\xef\xbb\xbf<a/>", true },                                   // UTF-8 byte order mark
        { "<?xml version=\"1.0\"?>\n<!-- c --><?style x?>\n<a/>", true }, // prolog
        { "<a b='1' c=\"2\"/>", true },
        { "<a b=\"x>y\" c=\"&lt;&#65;&#x42;&AMP;\">t&gt;</a>", true },
        { "<a><!-- x --><![CDATA[<b>]]>text</a>  <!-- after -->\n", true },
        { "<a></a >", true },
        { "<a><?x?>b</a>", false },        // the parser never returns on this
        { "<a><?x?></a>", false },         // no processing instruction inside
        { "<!DOCTYPE a [<!ENTITY e \"<b/>\">]><a>&e;</a>", false },
        { "<a>&e;</a>", false },            // only predefined entities
        { "<a>&#0;</a>", false },
        { "<a>&#xD800;</a>", false },
        { "<a>&#x110000;</a>", false },
        { "<a>&amp</a>", false },
        { "<a><b></a></b>", false },
        { "<a>", false },
        { "<a b=\"1>", false },
        { "<a b>", false },
        { "<a b=1/>", false },
        { "<a/><b/>", false },
        { "< a/>", false },
        { "text", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parses (juce::String::fromUTF8 (c.text)), c.accepted) << c.text;
}

TEST (SafeXml, NestingAtTheLimitIsReadAndOneMoreRefused)
{
    const brenvo::XmlTextLimits limits;
    EXPECT_TRUE (parses (nested (limits.maxDepth, true)));
    EXPECT_FALSE (parses (nested (limits.maxDepth + 1, true)));

    // Deep enough to overflow the parser's stack: refused before it runs.
    EXPECT_FALSE (parses (nested (200000, false)));

    // Quotes count only as values after "=": a stray quote cannot hide
    // later tags from the depth count.
    EXPECT_FALSE (parses ("<LineGenerator name=\"x\"><a b\"" + nested (100, false)));
}

TEST (SafeXml, BytesMustBeUtf8WithoutZeros)
{
    const char cases[][16] = {
        "<t>\xff</t>",  // not UTF-8
        "<t>\xc3</t>",  // a lead byte without its continuation
        "<t>\xc0\xaf</t>", // overlong
        "<t>\xed\xa0\x80</t>", // surrogate
    };

    for (const auto* c : cases)
        EXPECT_FALSE (parsesBytes (c, std::strlen (c))) << c;

    // The host state's own bug: the text ends in a lone 0xFF.
    EXPECT_FALSE (parsesBytes ("<t>\xff", 4));

    const char withZero[] = "<a>x\0y</a>";
    EXPECT_FALSE (parsesBytes (withZero, sizeof (withZero) - 1));

    const char valid[] = "<t>\xc3\xa9</t>";
    EXPECT_TRUE (parsesBytes (valid, std::strlen (valid)));
}

TEST (SafeXml, SizeIsCapped)
{
    brenvo::XmlTextLimits small;
    small.maxBytes = 64;
    small.maxElements = 3;

    EXPECT_NE (brenvo::parseXmlSafely (juce::String ("<a/>"), small), nullptr);
    EXPECT_EQ (brenvo::parseXmlSafely ("<a b=\"" + juce::String::repeatedString ("x", 64) + "\"/>", small), nullptr);
    EXPECT_EQ (brenvo::parseXmlSafely (juce::String ("<a><b/><c/><d/></a>"), small), nullptr);
    EXPECT_FALSE (brenvo::findXmlTextProblem ("<a/>", 4, small).isNotEmpty());
}

TEST (SafeXml, AnElementThatNamesAnAttributeTwiceIsRefused)
{
    const struct
    {
        const char* text;
        bool accepted;
    } cases[] = {
        { "<Point x=\"0\" y=\"0\" power=\"0\" power=\"nan\"/>", false },
        { "<a><Point power=\"0\" x=\"1\" power=\"0\"></Point></a>", false },
        { "<a b=\"1\"><c b=\"1\"/><c b=\"2\"/></a>", true },     // one each
        { "<a power=\"0\" Power=\"1\"/>", true },                // names differ in case
        { "<a base64:x=\"AAAA\" x=\"1\"/>", false },            // both are the tree's "x"
        { "<a base64:x=\"AAAA\" y=\"1\"/>", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parses (c.text), c.accepted) << c.text;
}

TEST (SafeXml, WideElementsManyAttributesAndManyNamesAreRefused)
{
    auto element = [] (int numAttributes, int firstName = 0)
    {
        juce::String text ("<e");
        for (int i = 0; i < numAttributes; ++i)
            text << " a" << (firstName + i) << "=\"1\"";
        return text + "/>";
    };

    brenvo::XmlTextLimits limits;
    limits.maxAttributesPerElement = 8;
    limits.maxAttributes = 20;
    limits.maxDistinctNames = 12;

    const auto accepts = [&limits] (const juce::String& text) { return brenvo::parseXmlSafely (text, limits) != nullptr; };

    EXPECT_TRUE (accepts (element (8)));
    EXPECT_FALSE (accepts (element (9)));

    // Within the width, but more attributes in all.
    EXPECT_TRUE (accepts ("<r>" + element (8) + element (8) + "</r>"));
    EXPECT_FALSE (accepts ("<r>" + element (8) + element (8) + element (5) + "</r>"));

    // Different names, tags counted with them: r, e and eleven attribute names.
    EXPECT_TRUE (accepts ("<r>" + element (8) + element (2, 8) + "</r>"));
    EXPECT_FALSE (accepts ("<r>" + element (8) + element (3, 8) + "</r>"));

    // The defaults take what our writers write with room to spare.
    const brenvo::XmlTextLimits defaults;
    EXPECT_NE (brenvo::parseXmlSafely (element ((int) defaults.maxAttributesPerElement)), nullptr);
    EXPECT_EQ (brenvo::parseXmlSafely (element ((int) defaults.maxAttributesPerElement + 1)), nullptr);
}
