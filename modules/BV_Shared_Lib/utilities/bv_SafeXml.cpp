/*
 * Checks XML text against limits on size, depth and counts before a juce::XmlElement or
 * juce::ValueTree is made of it. The entry points reduce their input to a byte range, which is
 * tested for size, zero bytes and UTF-8 and then walked once from front to back; the first problem
 * ends the walk, and an empty problem string means accepted. The walk reports tags to a sink
 * chosen at compile time: a silent one when the framework's parser will read the text afterwards,
 * or one that builds the ValueTree during the walk. Names stay views into the caller's bytes,
 * which must outlive the call.
 */
#include "bv_SafeXml.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bv_Utf8Check.h"

namespace brenvo
{
namespace
{
    // Space and the bytes 9 to 13 (tab, line feed, vertical tab, form feed, carriage return). The
    // set is fixed, so the locale has no say in what is skipped.
    bool isSpace (juce::uint8 c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }

    /** The ASCII characters of the parser's names; other characters in a
        name are refused, since the parser's test for them depends on the
        locale. */
    bool isNameChar (juce::uint8 c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
    }

    /** As the parser compares entity names: ASCII letters in either case. */
    bool matchesIgnoringCase (const juce::uint8* text, const char* lowerCase, size_t length) noexcept
    {
        // The caller makes sure that length bytes are readable. Only the text is folded, so
        // lowerCase must hold no capitals: "&AMP;" matches "amp;" because 'A' (65) becomes 97,
        // while the ';' is compared as it is.
        for (size_t k = 0; k < length; ++k)
        {
            const auto c = text[k];

            if ((c >= 'A' && c <= 'Z' ? (juce::uint8) (c + 32) : c) != (juce::uint8) lowerCase[k])
                return false;
        }

        return true;
    }

    // Zero is refused because it would end a C string early, and 0xd800 to 0xdfff because
    // surrogates are not characters and have no valid UTF-8 form. The argument is wide enough for
    // any code scanEntity can add up.
    bool isValidCodePoint (juce::int64 c) noexcept
    {
        return c > 0 && c <= 0x10ffff && ! (c >= 0xd800 && c <= 0xdfff);
    }

    /** What the scan tells a reader that builds from the text it accepts.
        The scan alone tells nobody. */
    struct NoXmlSink
    {
        // Tested with if constexpr in scanOpenTag: when false, the attribute call and the decoding
        // of entities are not compiled in, though the entities are still checked.
        static constexpr bool wantsValues = false;
        void openElement (std::string_view) {}
        void attribute (std::string_view, std::string_view) {}
        void endOfOpenTag (bool) {}
        void closeElement() {}
    };

    // A single forward pass over the bytes with i as the read position. Methods returning bool
    // give false after storing a message in problem, and callers must pass that false straight up
    // without scanning on. No step moves i beyond size; the unsigned subtraction size - i in
    // startsWith and scanEntity depends on that. Counters and names are not reset, so one scanner
    // serves one scan. The bytes and the sink are borrowed.
    template <typename Sink>
    class XmlScanner
    {
    public:
        XmlScanner (const juce::uint8* d, size_t n, XmlTextLimits l, Sink& out) : s (d), size (n), limits (l), sink (out) {}

        juce::String scan()
        {
            if (! scanProlog())
                return problem;

            if (! scanRoot())
                return problem;

            // After the root only white space and comments.
            for (;;)
            {
                skipSpace();

                if (i >= size)
                    return {};

                if (! startsWith ("<!--"))
                    return fail ("text after the document element");

                if (! skipPast (i + 4, "-->"))
                    return fail ("unterminated comment");
            }
        }

    private:
        juce::String fail (const char* why)
        {
            // The position counts from the first byte after a byte order mark, since the mark is
            // stripped before the scanner gets the text. After an unterminated comment or section
            // it is the end of the text, because skipPast leaves i there.
            problem = juce::String (why) + " (byte " + juce::String ((juce::int64) i) + ")";
            return problem;
        }

        bool refuse (const char* why)
        {
            fail (why);
            return false;
        }

        bool startsWith (const char* literal) const noexcept
        {
            const auto length = std::strlen (literal);
            // The length is compared first so that memcmp cannot read past the end; near the end
            // of the text a longer literal just does not match.
            return length <= size - i && std::memcmp (s + i, literal, length) == 0;
        }

        void skipSpace() noexcept
        {
            while (i < size && isSpace (s[i]))
                ++i;
        }

        /** Moves past the next terminator at or after from. */
        bool skipPast (size_t from, const char* terminator) noexcept
        {
            const auto length = std::strlen (terminator);

            // Written as k + length <= size rather than k <= size - length, which would wrap for a
            // text shorter than the terminator. Callers start after the opening literal, so in
            // "<!-->" the search begins at the '>' and the opening dashes cannot also close the
            // comment.
            for (size_t k = from; k + length <= size; ++k)
            {
                if (std::memcmp (s + k, terminator, length) == 0)
                {
                    i = k + length;
                    return true;
                }
            }

            i = size;
            return false;
        }

        // Gives 0 at the end of the text or on a character that is no name character; callers
        // treat that as a missing name. It does not move i.
        size_t nameLength (size_t at) const noexcept
        {
            size_t k = at;

            while (k < size && isNameChar (s[k]))
                ++k;

            return k - at;
        }

        /** The declaration, then white space, comments and processing
            instructions up to the document element, which must follow. */
        bool scanProlog()
        {
            skipSpace();

            // When the declaration is absent the right side is not evaluated and i stays put. When
            // it is present, skipPast has already moved i behind "?>".
            if (startsWith ("<?xml") && ! skipPast (i + 5, "?>"))
                return refuse ("unterminated XML declaration");

            for (;;)
            {
                skipSpace();

                if (startsWith ("<!--"))
                {
                    if (! skipPast (i + 4, "-->"))
                        return refuse ("unterminated comment");
                }
                else if (startsWith ("<?"))
                {
                    if (! skipPast (i + 2, "?>"))
                        return refuse ("unterminated processing instruction");
                }
                else
                {
                    break;
                }
            }

            // Comments were consumed by the loop above, so "<!" here can only start a declaration
            // such as DOCTYPE. Refusing it means that no text can define entities of its own, and
            // scanEntity needs to know just the five predefined ones.
            if (startsWith ("<!"))
                return refuse ("document type or entity declaration");

            if (i >= size || s[i] != '<')
                return refuse ("no document element");

            return true;
        }

        /** "&" and what follows: a predefined entity or a character
            reference. Sets entityCharacter to the character it stands for. */
        bool scanEntity()
        {
            // Steps over the '&', which the caller has already seen at i. On success i ends just
            // behind the ';'.
            ++i;

            static constexpr struct { const char* name; char character; } predefined[] = {
                { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' }, { "lt;", '<' }, { "gt;", '>' }
            };

            for (const auto& entity : predefined)
            {
                const auto length = std::strlen (entity.name);

                if (length <= size - i && matchesIgnoringCase (s + i, entity.name, length))
                {
                    i += length;
                    entityCharacter = (juce::juce_wchar) entity.character;
                    return true;
                }
            }

            if (i >= size || s[i] != '#')
                return refuse ("unknown entity");

            ++i;
            const bool hex = i < size && (s[i] == 'x' || s[i] == 'X');
            i += hex ? 1 : 0;

            juce::int64 code = 0;
            int digits = 0;

            // For "&#x41;" hex is true and code goes 0, 4, 4 * 16 + 1 = 65, the letter A. At most
            // seven digits are taken, leading zeros included, so code stays below 16^7 and cannot
            // overflow. A decimal reference refuses the digits a to f through value > 9.
            for (; i < size && s[i] != ';'; ++i)
            {
                const auto value = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) s[i]);

                if (value < 0 || (! hex && value > 9) || ++digits > 7)
                    return refuse ("illegal character reference");

                code = code * (hex ? 16 : 10) + value;
            }

            // Catches three cases the loop lets through: the text ended before a ';', there were
            // no digits as in "&#;", or the number names no character.
            if (i >= size || digits == 0 || ! isValidCodePoint (code))
                return refuse ("illegal character reference");

            ++i;
            entityCharacter = (juce::juce_wchar) code;
            return true;
        }

        /** "<name", its attributes and the end of the tag. Sets opened when
            the element has content to follow. */
        bool scanOpenTag (size_t depth, bool& opened, size_t& nameStart, size_t& nameLen)
        {
            // The root has depth 1, so with maxDepth 2 a child of the root passes and a grandchild
            // is refused. This also bounds the stack of open elements in scanRoot.
            if (depth > (size_t) limits.maxDepth)
                return refuse ("elements nested too deep");

            if (++elements > limits.maxElements)
                return refuse ("too many elements");

            ++i;
            nameStart = i;
            nameLen = nameLength (i);

            if (nameLen == 0)
                return refuse ("tag name missing");

            // Name and counts are checked before the sink hears of the element, so a refused name
            // never reaches it.
            if (! addName (nameStart, nameLen))
                return false;

            sink.openElement (text (nameStart, nameLen));
            i += nameLen;
            // The list belongs to one tag; the totals in elements, attributes and names run on
            // over the whole text.
            attributeNames.clear();

            for (;;)
            {
                skipSpace();

                if (startsWith ("/>") || startsWith (">"))
                {
                    // Repeats are looked for once, at the end of the tag, by which time the sink
                    // may already have received both attributes. That does no harm because a
                    // refused scan makes the caller drop what the sink built.
                    if (hasRepeatedAttribute())
                        return refuse ("attribute named twice");

                    opened = s[i] == '>';
                    i += opened ? 1 : 2;
                    sink.endOfOpenTag (opened);
                    return true;
                }

                const auto attributeLength = nameLength (i);

                if (attributeLength == 0)
                    return refuse ("illegal character in a tag");

                // Counts entries of attributeNames, and an attribute such as "base64:x" adds two
                // of them, so it weighs double against this limit.
                if (attributeNames.size() >= limits.maxAttributesPerElement)
                    return refuse ("too many attributes in one element");

                if (++attributes > limits.maxAttributes)
                    return refuse ("too many attributes");

                if (! addName (i, attributeLength))
                    return false;

                addPropertyNames (i, attributeLength);
                const auto attributeName = text (i, attributeLength);
                i += attributeLength;
                skipSpace();

                if (! startsWith ("="))
                    return refuse ("expected '=' after an attribute");

                ++i;
                skipSpace();

                if (i >= size || (s[i] != '"' && s[i] != '\''))
                    return refuse ("attribute value not quoted");

                // Remembers which quote opened the value, so the other kind may appear inside: in
                // a="it's" the apostrophe is ordinary text. A quote written as an entity does not
                // end the value either, since scanEntity consumes it whole.
                const auto quote = s[i++];
                const auto valueStart = i;
                bool hasEntities = false;

                for (;;)
                {
                    if (i >= size)
                        return refuse ("unmatched quotes");

                    if (s[i] == quote)
                        break;

                    if (s[i] == '&')
                    {
                        if (! scanEntity())
                            return false;

                        hasEntities = true;
                    }
                    else
                    {
                        ++i;
                    }
                }

                // A value without entities is passed as a view of the original bytes, sparing a
                // copy. Otherwise the view points into valueBuffer, which the next decoded value
                // overwrites, so a sink must copy what it wants to keep.
                if constexpr (Sink::wantsValues)
                    sink.attribute (attributeName, hasEntities ? decodedValue (valueStart, i) : text (valueStart, i - valueStart));

                ++i;
            }
        }

        std::string_view text (size_t start, size_t length) const noexcept
        {
            return std::string_view (reinterpret_cast<const char*> (s + start), length);
        }

        /** The value between the quotes with its entities replaced, as the
            framework's parser gives it: each as the UTF-8 of its character. */
        std::string_view decodedValue (size_t start, size_t end)
        {
            // scanEntity works on the member i, so the position is borrowed for the second walk
            // over the value and put back afterwards. Without that the scan would lose its place
            // at the closing quote.
            const auto resume = i;
            valueBuffer.clear();

            for (i = start; i < end;)
            {
                if (s[i] != '&')
                {
                    valueBuffer.push_back ((char) s[i++]);
                    continue;
                }

                scanEntity(); // already checked
                // Zero-filled so that strlen finds the end of the character just written: UTF-8
                // needs at most four bytes, and a zero character was refused earlier. For "a&lt;b"
                // the buffer grows to "a", "a<", "a<b".
                char encoded[8] = {};
                auto* dest = encoded;
                juce::CharPointer_UTF8 (dest).write (entityCharacter);
                valueBuffer.append (encoded, std::strlen (encoded));
            }

            i = resume;
            return valueBuffer;
        }

        /** The document element and everything inside it, without recursion. */
        bool scanRoot()
        {
            // An open element is remembered as the place of its name in the text, not as a copy.
            // The explicit stack keeps deep nesting off the call stack.
            struct Open { size_t nameStart, nameLen; };
            std::vector<Open> open;

            bool opened = false;
            Open root {};

            if (! scanOpenTag (1, opened, root.nameStart, root.nameLen))
                return false;

            if (! opened)
                return true;

            open.push_back (root);

            while (! open.empty())
            {
                if (i >= size)
                    return refuse ("unmatched tags");

                // Entities in running text are checked like those in values, though the character
                // is not handed to the sink.
                if (s[i] == '&')
                {
                    if (! scanEntity())
                        return false;

                    continue;
                }

                if (s[i] != '<')
                {
                    ++i;
                    continue;
                }

                // The order of these tests matters: "<!--" and "<![CDATA[" must come before the
                // plain "<!", which would otherwise refuse them as declarations.
                if (startsWith ("</"))
                {
                    const auto& top = open.back();
                    i += 2;

                    // Equal lengths are required first, which both keeps memcmp inside the text
                    // and tells "</ab>" from "</a>". The comparison is exact, so "</A>" does not
                    // close "<a>".
                    if (nameLength (i) != top.nameLen || std::memcmp (s + i, s + top.nameStart, top.nameLen) != 0)
                        return refuse ("closing tag does not match");

                    i += top.nameLen;
                    skipSpace();

                    if (! startsWith (">"))
                        return refuse ("unterminated closing tag");

                    ++i;
                    open.pop_back();
                    sink.closeElement();
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipPast (i + 4, "-->"))
                        return refuse ("unterminated comment");
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (! skipPast (i + 9, "]]>"))
                        return refuse ("unterminated CDATA section");
                }
                else if (startsWith ("<?"))
                {
                    return refuse ("processing instruction inside the document");
                }
                else if (startsWith ("<!"))
                {
                    return refuse ("declaration inside the document");
                }
                else
                {
                    Open child {};

                    if (! scanOpenTag (open.size() + 1, opened, child.nameStart, child.nameLen))
                        return false;

                    // An element ending in "/>" has no closing tag to wait for, so it is not
                    // pushed and the sink gets no closeElement for it.
                    if (opened)
                        open.push_back (child);
                }
            }

            return true;
        }

        /** The names a tree built from the element may give the attribute:
            the framework names "base64:x" the property "x" when its value
            decodes and "base64:x" when it does not. */
        void addPropertyNames (size_t start, size_t length)
        {
            // With base64:x="..." x="..." the list becomes "base64:x", "x", "x", and the tag is
            // refused as a repeat. Otherwise both attributes could set the property "x" and the
            // later one would silently win.
            auto name = text (start, length);
            attributeNames.push_back (name);
            constexpr std::string_view binaryPrefix ("base64:");

            if (name.size() > binaryPrefix.size() && name.substr (0, binaryPrefix.size()) == binaryPrefix)
                attributeNames.push_back (name.substr (binaryPrefix.size()));
        }

        // Element and attribute names share one set, so a name used a thousand times counts once.
        // The limit bounds how many different names a tree built from the text can put into the
        // framework's name pool.
        bool addName (size_t start, size_t length)
        {
            names.insert (std::string_view (reinterpret_cast<const char*> (s + start), length));
            return names.size() <= limits.maxDistinctNames || refuse ("too many different names");
        }

        bool hasRepeatedAttribute()
        {
            // Sorting brings equal names together for adjacent_find. The original order is lost,
            // which is fine because the list is cleared at the next tag.
            std::sort (attributeNames.begin(), attributeNames.end());
            return std::adjacent_find (attributeNames.begin(), attributeNames.end()) != attributeNames.end();
        }

        const juce::uint8* s;
        size_t size;
        XmlTextLimits limits;
        size_t i = 0;
        size_t elements = 0;
        size_t attributes = 0;
        std::vector<std::string_view> attributeNames; // of the tag being scanned
        std::unordered_set<std::string_view> names;
        juce::String problem;
        Sink& sink;
        juce::juce_wchar entityCharacter = 0;
        std::string valueBuffer;
    };

    /** Builds the tree juce::ValueTree::fromXml makes of the element the
        framework's parser would give: the element's name as its type, its
        attributes as properties in their order (text; "base64:x" whose value
        decodes becomes the binary property "x"), its child elements as
        children. Text, CDATA and comments have no place in a tree. */
    class ValueTreeSink
    {
    public:
        static constexpr bool wantsValues = true;

        void openElement (std::string_view name) { element = juce::ValueTree (identifierFor (name)); }

        void attribute (std::string_view name, std::string_view value)
        {
            const auto text = value.empty() ? juce::String()
                                            : juce::String (juce::CharPointer_UTF8 (value.data()), juce::CharPointer_UTF8 (value.data() + value.size()));
            constexpr std::string_view binaryPrefix ("base64:");

            if (name.substr (0, binaryPrefix.size()) == binaryPrefix)
            {
                juce::MemoryBlock binary;

                // Text that does not decode falls through to the plain case below and is stored
                // under the full name, prefix included.
                if (binary.fromBase64Encoding (text))
                {
                    element.setProperty (identifierFor (name.substr (binaryPrefix.size())), std::move (binary), nullptr);
                    return;
                }
            }

            element.setProperty (identifierFor (name), text, nullptr);
        }

        // Called after the last attribute. With nothing open the element is the root; otherwise it
        // joins the innermost open element. A ValueTree is a shared handle, so the copy in open
        // and the one in the tree are the same node, and children added through the stack appear
        // under root.
        void endOfOpenTag (bool opened)
        {
            if (open.empty())
                root = element;
            else
                open.back().appendChild (element, nullptr);

            if (opened)
                open.push_back (element);

            element = {};
        }

        // Pairs with the push in endOfOpenTag. The scanner calls it only for elements it reported
        // as opened, so the stack is not empty here.
        void closeElement() { open.pop_back(); }

        juce::ValueTree root;

    private:
        /** One look-up in the framework's global name pool per name of the text. */
        juce::Identifier identifierFor (std::string_view name)
        {
            // The keys are views into the scanned text, not into a temporary string, so the map is
            // valid only while that text lives.
            if (const auto found = identifiers.find (name); found != identifiers.end())
                return found->second;

            const juce::Identifier id (name.empty() ? juce::String()
                                                    : juce::String (juce::CharPointer_UTF8 (name.data()), juce::CharPointer_UTF8 (name.data() + name.size())));
            identifiers.emplace (name, id);
            return id;
        }

        juce::ValueTree element;
        std::vector<juce::ValueTree> open;
        std::unordered_map<std::string_view, juce::Identifier> identifiers;
    };

    /** Strips a UTF-8 byte order mark. */
    void skipByteOrderMark (const juce::uint8*& bytes, size_t& size) noexcept
    {
        // Changes the caller's pointer and size together. Both scanText and parseXmlSafely do
        // this, so that the scan and the framework's parser start at the same byte.
        if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        {
            bytes += 3;
            size -= 3;
        }
    }

    /** The checks before the scan; an empty string when the bytes may be scanned. */
    juce::String findBytesProblem (const juce::uint8* bytes, size_t size)
    {
        // A zero byte would end the parser's text early; the scan and the
        // parser must see the same text.
        if (std::memchr (bytes, 0, size) != nullptr)
            return "zero byte in the text";

        // Must pass before the scan, since the sink later wraps parts of the text as
        // CharPointer_UTF8 without checking them again.
        if (! isValidUtf8 (bytes, size))
            return "text is not UTF-8";

        return {};
    }

    /** Scans the text for sink; an empty string when it is accepted. */
    template <typename Sink>
    juce::String scanText (const void* data, size_t size, const XmlTextLimits& limits, Sink& sink)
    {
        if (data == nullptr || size == 0)
            return "no text";

        // Compared before anything reads the bytes, and with a byte order mark still counted in.
        if (size > limits.maxBytes)
            return "text too large";

        auto* bytes = static_cast<const juce::uint8*> (data);
        skipByteOrderMark (bytes, size);

        if (auto problem = findBytesProblem (bytes, size); problem.isNotEmpty())
            return problem;

        return XmlScanner<Sink> (bytes, size, limits, sink).scan();
    }

    /** The whole file within limits.maxBytes, or nothing (missing, unreadable, too large). */
    std::optional<juce::MemoryBlock> readFileWithin (const juce::File& file, const XmlTextLimits& limits)
    {
        if (file == juce::File() || ! file.existsAsFile() || file.getSize() > (juce::int64) limits.maxBytes)
            return std::nullopt;

        juce::FileInputStream in (file);

        if (! in.openedOk())
            return std::nullopt;

        // Read at once into a block of the file's size and one byte more: a file
        // that has grown past the limit since its size was looked at is still
        // refused, and the usual file is read without growing the block.
        const auto expected = (size_t) juce::jmax ((juce::int64) 0, in.getTotalLength());
        juce::MemoryBlock bytes (juce::jmin (expected, limits.maxBytes) + 1);
        size_t size = 0;

        // With a limit of 100 and a file of 40 bytes the block has 41: one read gives 40, the next
        // gives 0 and the loop ends. If the file keeps growing, the block goes from 41 to 82 to
        // 101 bytes, and once 101 are read the file is refused. The cap of 1 << 30 keeps the count
        // within the int that read takes.
        while (size < bytes.getSize())
        {
            const auto read = in.read (static_cast<char*> (bytes.getData()) + size, (int) juce::jmin ((size_t) (1 << 30), bytes.getSize() - size));

            if (read <= 0)
                break;

            size += (size_t) read;

            // Grown while being read: keep reading up to one byte past the limit.
            if (size == bytes.getSize() && size <= limits.maxBytes)
                bytes.setSize (juce::jmin (bytes.getSize() * 2, limits.maxBytes + 1));
        }

        if (size > limits.maxBytes)
            return std::nullopt;

        // Cuts off the unused tail, the extra byte included; otherwise the scan would see bytes
        // that were never read. An empty file gives an empty block, which scanText refuses as "no
        // text".
        bytes.setSize (size);
        return bytes;
    }
} // namespace

// Returns a description of the first problem with its position where the scanner found it, or an
// empty string when the text is accepted. Nothing is built.
juce::String findXmlTextProblem (const void* data, size_t size, XmlTextLimits limits)
{
    NoXmlSink nobody;
    return scanText (data, size, limits, nobody);
}

// Reads the text twice: first the scan with its limits, then the framework's parser on the same
// bytes. The caller owns the result; nullptr stands for a refusal by either, and
// findXmlTextProblem gives the scan's reason.
std::unique_ptr<juce::XmlElement> parseXmlSafely (const void* data, size_t size, XmlTextLimits limits)
{
    if (findXmlTextProblem (data, size, limits).isNotEmpty())
        return nullptr;

    auto* bytes = static_cast<const juce::uint8*> (data);
    skipByteOrderMark (bytes, size);

    juce::XmlDocument document (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) size));
    auto xml = document.getDocumentElement();

    // An element may come back together with a parse error; it is dropped then, so a half-read
    // document is not passed on.
    if (xml == nullptr || document.getLastParseError().isNotEmpty())
        return nullptr;

    return xml;
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, XmlTextLimits limits)
{
    const auto* utf8 = text.toRawUTF8();
    return parseXmlSafely (utf8, std::strlen (utf8), limits);
}

std::unique_ptr<juce::XmlElement> parseXmlFileSafely (const juce::File& file, XmlTextLimits limits)
{
    const auto bytes = readFileWithin (file, limits);
    return bytes.has_value() ? parseXmlSafely (bytes->getData(), bytes->getSize(), limits) : nullptr;
}

// Builds the tree in the same pass that checks it, without an XmlElement in between. A refusal may
// come after part of the tree exists, so builder.root is returned only for an empty problem
// string; otherwise the caller gets an invalid tree, to be tested with isValid().
juce::ValueTree parseValueTreeSafely (const void* data, size_t size, XmlTextLimits limits)
{
    ValueTreeSink builder;
    return scanText (data, size, limits, builder).isEmpty() ? builder.root : juce::ValueTree();
}

juce::ValueTree parseValueTreeSafely (const juce::String& text, XmlTextLimits limits)
{
    // The pointer belongs to text, which the reference keeps alive for the call. The length is in
    // UTF-8 bytes, the unit maxBytes is measured in, not in characters.
    const auto* utf8 = text.toRawUTF8();
    return parseValueTreeSafely (utf8, std::strlen (utf8), limits);
}

juce::ValueTree parseValueTreeFileSafely (const juce::File& file, XmlTextLimits limits)
{
    // A file that cannot be read or is too large gives the same invalid tree as a text the scan
    // refuses.
    const auto bytes = readFileWithin (file, limits);
    return bytes.has_value() ? parseValueTreeSafely (bytes->getData(), bytes->getSize(), limits) : juce::ValueTree();
}
} // namespace brenvo
