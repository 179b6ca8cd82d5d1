// Shape files: a line tree written as XML in JUCE's default text format (the
// XML declaration, lines wrapped at 60 characters, "\r\n" line ends).

#include "LineGenerator.h"

#include <algorithm>
#include <cstring>

#include "platform/bv_Platform.h"

namespace
{
/** A line is two levels deep (the line and its points). The XML parser and
    the tree copies recurse once per level, so a crafted file nested tens of
    thousands of levels deep would overflow the stack while the picker merely
    lists the folder. Anything deeper than this is no shape file. */
constexpr int maxElementDepth = 64;

/** Skips past the next occurrence of terminator; returns the end when none. */
juce::String::CharPointerType skipPast (juce::String::CharPointerType p, const char* terminator)
{
    const auto found = p.indexOf (juce::CharPointer_ASCII (terminator));
    return found < 0 ? p.findTerminatingNull() : p + (found + (int) std::strlen (terminator));
}

/** The deepest element nesting of an XML text, never less than what the
    parser would reach: comments, CDATA, processing instructions and quoted
    attribute values are skipped; any other "<" opens an element unless it
    closes one or ends in "/>". */
int elementDepth (const juce::String& text)
{
    auto p = text.getCharPointer();
    int depth = 0, deepest = 0;

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (p.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) == 0)
            p = skipPast (p + 4, "-->");
        else if (p.compareUpTo (juce::CharPointer_ASCII ("<![CDATA["), 9) == 0)
            p = skipPast (p + 9, "]]>");
        else if (p.compareUpTo (juce::CharPointer_ASCII ("<?"), 2) == 0)
            p = skipPast (p + 2, "?>");
        else if (p.compareUpTo (juce::CharPointer_ASCII ("<!"), 2) == 0)
            p = skipPast (p + 2, ">");
        else if (p.compareUpTo (juce::CharPointer_ASCII ("</"), 2) == 0)
        {
            --depth;
            p = skipPast (p + 2, ">");
        }
        else
        {
            // An opening tag: find its end outside quoted values.
            juce::juce_wchar quote = 0, previous = 0;
            ++p;

            while (! p.isEmpty())
            {
                const auto c = p.getAndAdvance();

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }

                previous = c;
            }

            if (previous != '/')
                deepest = std::max (deepest, ++depth);
        }
    }

    return deepest;
}
} // namespace

bool LineGenerator::saveToFile (const juce::File& file)
{
    // A folder in the target's place would be removed by the final rename when
    // it is empty; it is never a shape file, so nothing is written.
    if (file == juce::File() || file.isDirectory())
        return false;

    tree.setProperty (LineGeneratorIDs::name, file.getFileNameWithoutExtension(), nullptr);

    const auto xml = tree.createXml();

    if (xml == nullptr)
        return false;

    const auto folder = file.getParentDirectory();

    if (! folder.createDirectory())
        return false;

    // The new content goes to a hidden file beside the target that no "*.xml"
    // listing picks up, and only a complete write is renamed over the target.
    // Whatever fails on the way, the old shape file stays as it was, and the
    // temporary file is removed when `temporary` goes.
    const juce::TemporaryFile temporary (file, folder.getNonexistentChildFile ("." + file.getFileName() + ".saving", ".tmp", false));

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        xml->writeTo (out);
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

juce::ValueTree LineGenerator::readShapeFile (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return {};

    try
    {
        const auto text = file.loadFileAsString();

        if (elementDepth (text) > maxElementDepth)
            return {};

        const auto xml = juce::parseXML (text);

        if (xml == nullptr)
            return {};

        auto lineTree = juce::ValueTree::fromXml (*xml);
        return isValidLineTree (lineTree) ? lineTree : juce::ValueTree();
    }
    catch (const std::exception&)
    {
        // A file too large to read into memory is no shape file either.
        return {};
    }
}

bool LineGenerator::isValidShapeFile (const juce::File& file)
{
    return readShapeFile (file).isValid();
}

bool LineGenerator::isValidLineTree (const juce::ValueTree& lineTree)
{
    return lineTree.hasType (LineGeneratorIDs::lineGenerator)
        && lineTree.hasProperty (LineGeneratorIDs::name)
        && lineTree.getNumChildren() >= 2;
}

juce::File LineGenerator::getShapePresetFolder()
{
    return brenvo::platform::sharedProductFolder().getChildFile ("LFO Shape Presets");
}

juce::File LineGenerator::getUserShapePresetFolder()
{
    return getShapePresetFolder().getChildFile ("User");
}

juce::File LineGenerator::getDefaultUserShapeFile()
{
    return getUserShapePresetFolder().getChildFile ("LFO Preset.xml");
}
