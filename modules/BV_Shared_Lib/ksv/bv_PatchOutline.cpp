/*
 * Builds a reduced tree of an XML patch document without parsing most of it. The bytes first go
 * through the text check, then an index-based walker records the root's name and the byte range of
 * each element directly beneath it. From those ranges the tree is assembled, and only the first
 * metadata range reaches the XML parser. When the walker or that partial parse meets something
 * unexpected, the work so far is dropped and the whole text is parsed instead. The check has to
 * run first, because the walker does no validation of its own.
 */
#include "bv_PatchOutline.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bv_KsvIDs.h"
#include "utilities/bv_SafeXml.h"

namespace brenvo::ksv
{
namespace
{
    /** The accepted text's names are ASCII: letters, digits and "_-:.". */
    bool isNameChar (juce::uint8 c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
            || c == ':' || c == '.';
    }

    /** An element directly under the root: its tag and the bytes from its
        "<" to the end of its closing tag. */
    struct OutlineElement
    {
        // All four are byte offsets or lengths in the whole text, not in the element. tagStart is
        // begin + 1, and end is one past the closing ">", so end - begin is the element's full
        // size.
        size_t tagStart = 0, tagLength = 0, begin = 0, end = 0;
    };

    /** Walks text the safe reader has accepted. It trusts that text to be
        well formed and only keeps its place; whatever it does not expect
        makes it give up, and the caller then reads the whole document. */
    class OutlineWalker
    {
    public:
        OutlineWalker (const juce::uint8* text, size_t length) : s (text), n (length) {}

        bool walk()
        {
            // A UTF-8 byte order mark is stepped over, since otherwise the first byte would not be
            // "<" and the walk would give up.
            if (n >= 3 && s[0] == 0xef && s[1] == 0xbb && s[2] == 0xbf)
                i = 3;

            // A DOCTYPE is not skipped by the prolog: it reaches this point as "<", then "!"
            // yields a name length of 0 and the walk fails over to the full read.
            if (! skipProlog() || i >= n || s[i] != '<')
                return false;

            ++i;
            rootTag = { i, nameLength() };
            i += rootTag.second;
            bool selfClosing = false;

            if (rootTag.second == 0 || ! skipRestOfTag (selfClosing))
                return false;

            // A self-closing root is a success with no children. Otherwise the walk ends at the
            // root's closing tag, and what follows it is not looked at.
            return selfClosing || walkContent();
        }

        std::pair<size_t, size_t> rootTag;
        std::vector<OutlineElement> children;

    private:
        bool startsWith (const char* literal) const noexcept
        {
            const auto length = std::strlen (literal);
            // i never passes n, so the unsigned n - i cannot wrap; testing the length first keeps
            // memcmp inside the text.
            return length <= n - i && std::memcmp (s + i, literal, length) == 0;
        }

        bool skipPast (const char* terminator) noexcept
        {
            const auto length = std::strlen (terminator);
            const auto* found = length <= n - i ? std::search (s + i, s + n, terminator, terminator + length) : s + n;

            // The terminators are not empty, so the end pointer can only mean "not found". On
            // failure i stays where it was.
            if (found == s + n)
                return false;

            i = (size_t) (found - s) + length;
            return true;
        }

        void skipSpace() noexcept
        {
            while (i < n && (s[i] == ' ' || (s[i] >= 9 && s[i] <= 13)))
                ++i;
        }

        // Measures the name at i without moving i; callers advance by the result themselves, and 0
        // means no name starts here.
        size_t nameLength() const noexcept
        {
            auto k = i;

            while (k < n && isNameChar (s[k]))
                ++k;

            return k - i;
        }

        bool skipProlog()
        {
            for (;;)
            {
                skipSpace();

                if (startsWith ("<?"))
                {
                    if (! skipPast ("?>"))
                        return false;
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipPast ("-->"))
                        return false;
                }
                else
                {
                    return true;
                }
            }
        }

        /** From after a tag's name to after its ">" or "/>"; quoted values
            may hold either. */
        bool skipRestOfTag (bool& selfClosing)
        {
            while (i < n)
            {
                const auto c = s[i];

                if (c == '"' || c == '\'')
                {
                    // The search is for the same quote character that opened the value, so in
                    // a="x>y/>" neither ">" ends the tag, and an apostrophe inside double quotes
                    // is plain text.
                    const auto* close = std::find (s + i + 1, s + n, c);

                    if (close == s + n)
                        return false;

                    i = (size_t) (close - s) + 1;
                }
                else if (c == '>')
                {
                    ++i;
                    selfClosing = false;
                    return true;
                }
                else if (c == '/' && i + 1 < n && s[i + 1] == '>')
                {
                    i += 2;
                    selfClosing = true;
                    return true;
                }
                else
                {
                    ++i;
                }
            }

            return false;
        }

        /** Everything inside the root, noting where each element directly
            under it begins and ends. */
        bool walkContent()
        {
            // depth counts the open elements including the root. For <P><a><b/></a></P>, <a> is
            // noted at depth 1 and raises it to 2, <b/> changes nothing, </a> brings it back to 1
            // and stores a, and </P> reaches 0 and ends the walk.
            size_t depth = 1;
            OutlineElement open;

            while (i < n)
            {
                if (s[i] != '<')
                {
                    ++i;
                    continue;
                }

                // Closing tags, comments and CDATA must be tested before the general case, which
                // takes any other "<" as an opening tag. A processing instruction inside the root
                // lands there too, has no name and makes the walk give up.
                if (startsWith ("</"))
                {
                    const auto* close = std::find (s + i, s + n, '>');

                    if (close == s + n)
                        return false;

                    i = (size_t) (close - s) + 1;

                    if (--depth == 0)
                        return true;

                    // Back at depth 1, the element just closed is the one held in open, because
                    // nested elements never overwrite it. Closing names are not compared; the
                    // count alone pairs the tags.
                    if (depth == 1)
                    {
                        open.end = i;
                        children.push_back (open);
                    }
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (! skipPast ("]]>"))
                        return false;
                }
                else
                {
                    const auto begin = i++;
                    const auto tagLength = nameLength();

                    if (tagLength == 0)
                        return false;

                    const OutlineElement element { i, tagLength, begin, 0 };
                    i += tagLength;
                    bool selfClosing = false;

                    if (! skipRestOfTag (selfClosing))
                        return false;

                    if (depth == 1)
                    {
                        open = element;

                        if (selfClosing)
                        {
                            open.end = i;
                            children.push_back (open);
                        }
                    }

                    if (! selfClosing)
                        ++depth;
                }
            }

            // The text ended while the root was still open.
            return false;
        }

        const juce::uint8* s;
        size_t n;
        size_t i = 0;
    };

    juce::String textOf (const juce::uint8* bytes, size_t start, size_t length)
    {
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + start), (int) length);
    }

    /** The answer of the full read, for text the walk could not follow. */
    juce::ValueTree readWholeTree (const void* data, size_t size)
    {
        if (auto xml = parseXmlSafely (data, size))
            return juce::ValueTree::fromXml (*xml);

        return {};
    }
} // namespace

juce::ValueTree readPatchOutline (const void* data, size_t size)
{
    // A refused text returns here and never reaches the fallback, so the walker and both parsing
    // paths see accepted text only.
    if (findXmlTextProblem (data, size).isNotEmpty())
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);
    OutlineWalker walker (bytes, size);

    if (! walker.walk())
        return readWholeTree (data, size);

    juce::ValueTree outline (textOf (bytes, walker.rootTag.first, walker.rootTag.second));
    bool metadataRead = false;

    for (const auto& child : walker.children)
    {
        const auto tag = textOf (bytes, child.tagStart, child.tagLength);

        // The comparison is case-sensitive. A second metadata element is treated like any other
        // element and keeps only its tag.
        if (metadataRead || tag != IDs::metadata.toString())
        {
            outline.appendChild (juce::ValueTree (tag), nullptr);
            continue;
        }

        // The range runs from "<" to past the closing tag, so the slice is a complete document by
        // itself.
        auto metadata = parseXmlSafely (bytes + child.begin, child.end - child.begin);

        // A slice that does not parse, or parses to another tag, means the offsets cannot be
        // relied on, so the partly built outline is dropped for the full read.
        if (metadata == nullptr || metadata->getTagName() != tag)
            return readWholeTree (data, size);

        outline.appendChild (juce::ValueTree::fromXml (*metadata), nullptr);
        metadataRead = true;
    }

    return outline;
}

juce::ValueTree readPatchOutline (const juce::File& file)
{
    // Read as the full read reads it: the same size limit, also for a file
    // that grows while it is read.
    const XmlTextLimits limits;

    if (file == juce::File() || ! file.existsAsFile() || file.getSize() > (juce::int64) limits.maxBytes)
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    juce::MemoryBlock bytes;

    // Asking for one byte more than the limit tells the cases apart: a file of exactly maxBytes
    // passes, while a longer one returns maxBytes + 1 and is refused.
    if (in.readIntoMemoryBlock (bytes, (ssize_t) limits.maxBytes + 1) > limits.maxBytes)
        return {};

    return readPatchOutline (bytes.getData(), bytes.getSize());
}

bool hasPatchRootTag (const juce::ValueTree& outline)
{
    return outline.isValid() && outline.getType().toString().equalsIgnoreCase (IDs::patch.toString());
}
} // namespace brenvo::ksv
