// Shape files: a line tree written as XML in JUCE's default text format (the
// XML declaration, lines wrapped at 60 characters, "\r\n" line ends).

#include "LineGenerator.h"

#include "platform/bv_Platform.h"
#include "utilities/bv_SafeNumbers.h"
#include "utilities/bv_SafeXml.h"

bool LineGenerator::saveToFile (const juce::File& file)
{
    // A folder in the target's place would be removed by the final rename when
    // it is empty; it is never a shape file, so nothing is written.
    if (file == juce::File() || file.isDirectory())
        return false;

    // The file carries the new name; the line takes it only once the file is
    // in place, so a failed save leaves the line as it was.
    const auto newName = file.getFileNameWithoutExtension();
    auto named = tree.createCopy();
    named.setProperty (LineGeneratorIDs::name, newName, nullptr);

    const auto xml = named.createXml();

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

    if (! temporary.overwriteTargetFileWithTemporary())
        return false;

    tree.setProperty (LineGeneratorIDs::name, newName, nullptr);
    return true;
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
    if (! lineTree.hasType (LineGeneratorIDs::lineGenerator) || ! lineTree.hasProperty (LineGeneratorIDs::name))
        return false;

    const auto numPoints = lineTree.getNumChildren();

    if (numPoints < 2 || numPoints > maxShapeFilePoints)
        return false;

    // A value must be there and be a finite number in its range: a missing
    // one would silently read as 0.
    const auto inRange = [] (const juce::ValueTree& point, const juce::Identifier& id, double low, double high)
    {
        const auto& stored = point[id];

        if (! brenvo::isFiniteNumber (stored))
            return false;

        const auto value = stored.isString() ? brenvo::parseNumberText (stored.toString().trim()) : (double) stored;
        return value >= low && value <= high;
    };

    for (const auto& point : lineTree)
        if (! point.hasType (LineGeneratorIDs::point) || ! inRange (point, LineGeneratorIDs::x, 0.0, 1.0)
            || ! inRange (point, LineGeneratorIDs::y, 0.0, 1.0)
            || ! inRange (point, LineGeneratorIDs::power, -maxShapeFilePower, maxShapeFilePower))
            return false;

    return true;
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
