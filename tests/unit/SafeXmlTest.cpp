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
