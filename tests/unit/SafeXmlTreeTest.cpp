// The tree reader of outside XML (patch files, host state): for every text
// it gives the tree the framework's conversion makes of the element reader's
// result, and refuses exactly what that reader refuses.

#include <gtest/gtest.h>

#include <random>

#include "support/ExactTrees.h"
#include "utilities/bv_SafeXml.h"

namespace
{
const juce::File buildData { YEV_BUILD_DATA_DIR };

// An empty result means that both readers agreed, so the tests compare it with an empty string and
// a failure prints the difference.
juce::String disagreement (const void* data, size_t size, brenvo::XmlTextLimits limits = {})
{
    return yev::test::describeXmlReadersDisagreement (data, size, limits);
}

// Hands over the string's UTF-8 bytes without the terminating zero, which would otherwise count as
// part of the text.
juce::String disagreement (const juce::String& text, brenvo::XmlTextLimits limits = {})
{
    return disagreement (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits);
}
} // namespace

TEST (SafeXmlTree, EveryFactoryPatchGivesTheTreeOfTheElementReader)
{
    const auto files = buildData.getChildFile ("Patches").findChildFiles (juce::File::findFiles, false, "*.xml");
    // Without this an empty or misplaced folder would let the loop below pass having compared
    // nothing.
    ASSERT_GE (files.size(), 2);

    for (const auto& file : files)
    {
        const auto tree = brenvo::parseValueTreeFileSafely (file);
        const auto xml = brenvo::parseXmlFileSafely (file);
        // Stops here because the next comparison dereferences the element.
        ASSERT_NE (xml, nullptr) << file.getFileName();
        EXPECT_TRUE (tree.isValid()) << file.getFileName();
        // The expected tree is the framework's own conversion of the element reader's result, so
        // this test needs no stored expectations.
        EXPECT_EQ (yev::test::describeTreeDifference (juce::ValueTree::fromXml (*xml), tree), juce::String()) << file.getFileName();
    }
}

// Rows that look alike differ in one detail. "base64:x" with "1.AA" decodes and becomes "x", so a
// plain "x" beside it is a duplicate and is refused. "base64:base64:x" with "1.AA" becomes
// "base64:x" and collides with the attribute of that name, whose value "nodot" does not decode and
// which therefore keeps its full name.
TEST (SafeXmlTree, EachFormGivesTheSameTreeOrTheSameRefusal)
{
    const struct
    {
        const char* text;
        bool accepted;
    } cases[] = {
        // Entities and character references, in values and in text.
        { "<a v=\"&amp;&lt;&gt;&quot;&apos;\" w=\"&AMP;&Lt;&GT;\"/>", true },
        { "<a v=\"&#65;&#x42;&#X43;&#x1F600;&#xE9;&#123456;\">&#x10FFFF;&amp;</a>", true },
        { "<a v=\"x&amp;y&#10;z&#13;\"/>", true },
        { "<a v=\"&#0;\"/>", false },
        { "<a v=\"&#xD800;\"/>", false },
        { "<a v=\"&#12345678;\"/>", false },
        { "<a v=\"&#x;\"/>", false },
        { "<a v=\"&nbsp;\"/>", false },
        { "<a v=\"&amp\"/>", false },
        { "<a>&unknown;</a>", false },
        // CDATA, comments, processing instructions.
        { "<a><![CDATA[<b c=\"1\"/>]]><b/></a>", true },
        { "<a><![CDATA[x]]></a>", true },
        { "<a><![CDATA[x</a>", false },
        { "<!-- before --><?pi x?><a><!-- <b/> --><c/></a><!-- after -->", true },
        { "<a><!-- x </a>", false },
        { "<a><?pi?></a>", false },
        { "<a/><?pi?>", false },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<a/>", true },
        { "<?xml version=\"1.0\"<a/>", false },
        { "<!DOCTYPE a><a/>", false },
        // Attributes: order, quotes, white space, names.
        { "<a z=\"1\" b=\"2\" m=\"3\" a=\"4\"/>", true },
        { "<a b='single \"inner\"' c=\"double 'inner'\"/>", true },
        { "<a b = \"1\"\tc\r\n=\r\n'2'  d=\"\"/>", true },
        { "<a b=\"1\"c=\"2\"/>", true },
        { "<a b=\"line\r\nnext\ttab  spaces \"/>", true },
        { "<a b=\"<>]]>\"/>", true },
        { "<n1:x-y.z _u=\"1\" p:q=\"2\" a.b-c=\"3\" 9d=\"4\"/>", true },
        { "<a b=\"1\" b=\"2\"/>", false },
        { "<a b=1/>", false },
        { "<a b/>", false },
        { "<a b=\"1/>", false },
        { "<a \xc3\xa9=\"1\"/>", false },
        { "<\xc3\xa9/>", false },
        // Binary properties: "base64:x" whose value decodes is the binary "x".
        { "<a base64:x=\"3.AAAA\" y=\"1\"/>", true },
        { "<a base64:x=\"nodot\"/>", true },
        { "<a base64:=\"2.AA\"/>", true },
        { "<a base64:x=\"0.\"/>", true },
        { "<a base64:x=\"1.AA\" x=\"1\"/>", false },
        { "<a base64:base64:x=\"1.AA\" base64:x=\"nodot\"/>", false },
        // Structure, white space and text.
        { "<a>\n  <b>text<c/>more</b>\r\n  <d></d >\n</a>\n", true },
        { "<a>  \t\r\n</a>", true },
        { "\xef\xbb\xbf<a b=\"\xe2\x99\xaa \xf0\x9f\x8e\xb9\"/>", true },
        { "<a><b></a></b>", false },
        { "<a></b>", false },
        { "<a>", false },
        { "<a/><b/>", false },
        { "<a/>text", false },
        { "< a/>", false },
        { "", false },
        { "   ", false },
        { "<a><b/></a><!-- unterminated", false },
    };

    for (const auto& c : cases)
    {
        // Several rows hold bytes above 127, such as the byte order mark, which juce::String's
        // plain char constructor does not take as UTF-8.
        const juce::String text = juce::String::fromUTF8 (c.text);
        // Pins the answer itself; the comparison below would also pass if both readers were wrong
        // in the same way.
        EXPECT_EQ (brenvo::parseValueTreeSafely (text).isValid(), c.accepted) << c.text;
        EXPECT_EQ (disagreement (text), juce::String()) << c.text;
    }
}

TEST (SafeXmlTree, BytesOutsideTheLimitsAreRefusedAsByTheElementReader)
{
    // The braces fill the limits in order: bytes, depth, elements, attributes per element,
    // attributes in all, distinct names. Members left out keep their defaults. Each limited row
    // exceeds just the last number it gives: { 1024, 64, 3 } meets four elements, and the final
    // row has the five names r, a, b, c and d against a limit of four.
    const struct
    {
        // A std::string with an explicit length keeps the zero byte in the first row; a plain C
        // string would end at it, after "<a>x".
        std::string bytes;
        brenvo::XmlTextLimits limits;
    } cases[] = {
        { std::string ("<a>x\0y</a>", 10), {} },
        { "<t>\xff</t>", {} },
        { "<t>\xc0\xaf</t>", {} },
        { "<t>\xed\xa0\x80</t>", {} },
        { "<a b=\"" + std::string (100, 'x') + "\"/>", { 64 } },
        { "<a><b/><c/><d/></a>", { 1024, 64, 3 } },
        { "<a><a><a/></a></a>", { 1024, 2 } },
        { "<a b=\"1\" c=\"2\" d=\"3\"/>", { 1024, 64, 10, 2 } },
        { "<r><a b=\"1\" c=\"2\"/><a b=\"1\" c=\"2\"/></r>", { 1024, 64, 10, 8, 3 } },
        { "<r><a b=\"1\"/><c d=\"1\"/></r>", { 1024, 64, 10, 8, 100, 4 } },
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (brenvo::parseValueTreeSafely (c.bytes.data(), c.bytes.size(), c.limits).isValid()) << c.bytes;
        EXPECT_EQ (disagreement (c.bytes.data(), c.bytes.size(), c.limits), juce::String()) << c.bytes;
    }

    // No data at all, a default File and a path that does not exist each give an invalid tree,
    // just as bad text does.
    EXPECT_FALSE (brenvo::parseValueTreeSafely (nullptr, 0).isValid());
    EXPECT_FALSE (brenvo::parseValueTreeFileSafely (juce::File()).isValid());
    EXPECT_FALSE (brenvo::parseValueTreeFileSafely (buildData.getChildFile ("no such patch.xml")).isValid());
}

TEST (SafeXmlTree, DamagedPatchTextsGetTheSameAnswerFromBothReaders)
{
    // A patch-like document cut, spliced and sprinkled with the characters
    // the readers treat specially; each damage is judged by both readers.
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<patch>\r\n"
        "  <metadata name=\"Gr\xc3\xbc\xc3\x9f &amp; &#x1F3B9;\" types=\"Pad,Warm,\" base64:blob=\"4.AAAAAB\"/>\r\n"
        "  <!-- a comment -->\r\n  <parameter_data>\r\n"
        "    <PARAM id=\"Osc A Level\" value=\"0.5\"/>\r\n"
        "    <PARAM id='Filter &lt;A&gt;' value=\"1\"><MODULATION><MAPPING slot=\"3\" amount=\"-0.25\"/></MODULATION></PARAM>\r\n"
        "  </parameter_data>\r\n  <ArpState><![CDATA[<raw>]]>text</ArpState>\r\n</patch>\r\n";

    // The undamaged document must be accepted and agreed on first, otherwise the rounds below
    // would start from a text that is refused anyway.
    ASSERT_EQ (disagreement (document.data(), document.size()), juce::String());
    ASSERT_TRUE (brenvo::parseValueTreeSafely (document.data(), document.size()).isValid());

    // Characters are drawn byte by byte, so the two bytes of the last letter usually arrive alone
    // and also produce text that is not valid UTF-8.
    const std::string specials = "<>&;#x\"'=/!?-[] \r\nCDATAbase64:.1\xc3\xa9";
    // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    std::mt19937 random (47);
    int accepted = 0;

    for (int round = 0; round < 3000; ++round)
    {
        auto damaged = document;
        const auto edits = 1 + (int) (random() % 3);

        // Erasing can empty the text, and the modulo by its size below would then divide by zero.
        for (int e = 0; e < edits && ! damaged.empty(); ++e)
        {
            const auto at = random() % damaged.size();

            switch (random() % 4)
            {
                // Removes one to eight bytes; erase stops at the end of the string when fewer are
                // left.
                case 0: damaged.erase (at, 1 + random() % 8); break;
                case 1: damaged.insert (at, 1, specials[random() % specials.size()]); break;
                case 2: damaged[at] = specials[random() % specials.size()]; break;
                // Copies up to 39 bytes of the text to another place, which can repeat tags,
                // attributes or halves of them.
                default: damaged.insert (at, damaged.substr (random() % damaged.size(), random() % 40)); break;
            }
        }

        accepted += brenvo::parseValueTreeSafely (damaged.data(), damaged.size()).isValid() ? 1 : 0;
        // Stops at the first disagreement and prints the damaged text that caused it.
        ASSERT_EQ (disagreement (damaged.data(), damaged.size()), juce::String()) << damaged;
    }

    // Both answers were met often.
    EXPECT_GT (accepted, 100);
    // With every text refused, or nearly every one accepted, agreement would say little. The two
    // bounds demand more than 100 of each answer in the 3000 rounds.
    EXPECT_LT (accepted, 2900);
}
