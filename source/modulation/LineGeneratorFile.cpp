// Shape files: a line tree written as XML in JUCE's default text format (the
// XML declaration, lines wrapped at 60 characters, "\r\n" line ends).

#include "LineGenerator.h"

#include "platform/bv_Platform.h"
#include "utilities/bv_SafeXml.h"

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

    // A shape file is two levels deep (the line and its points); the safe
    // reader refuses deep nesting, damaged text and oversized files while
    // the picker merely lists the folder.
    const auto xml = brenvo::parseXmlFileSafely (file);

    if (xml == nullptr)
        return {};

    auto lineTree = juce::ValueTree::fromXml (*xml);
    return isValidLineTree (lineTree) ? lineTree : juce::ValueTree();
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
