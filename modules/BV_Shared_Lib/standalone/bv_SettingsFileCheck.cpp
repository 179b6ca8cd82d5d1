/*
 * Checks a settings file from the cheap tests to the costly ones and stops at the first failure,
 * returning its reason as text; an empty string means that nothing was found. The raw bytes pass
 * the text scan before they are parsed, and only then are the values looked at.
 */
#include "bv_SettingsFileCheck.h"

#include "utilities/bv_SafeXml.h"

namespace brenvo
{
namespace
{
const juce::String fileTag { "PROPERTIES" };
const juce::String valueTag { "VALUE" };
const juce::String valueAttribute { "val" };
} // namespace

juce::String findSettingsFileProblem (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    // Tested before loading, so an oversized file is not brought into memory.
    if (file.getSize() > (juce::int64) XmlTextLimits().maxBytes)
        return "the file is too large";

    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return "the file cannot be read";

    if (const auto problem = findXmlTextProblem (bytes.getData(), bytes.getSize()); problem.isNotEmpty())
        return problem;

    const auto xml = parseXmlSafely (bytes.getData(), bytes.getSize());

    if (xml == nullptr || ! xml->hasTagName (fileTag))
        return "not a settings file";

    int values = 0;

    for (auto* value : xml->getChildWithTagNameIterator (valueTag))
    {
        // Exactly maxSettingsValues elements pass; the 257th is refused.
        if (++values > maxSettingsValues)
            return "too many values";

        // The framework reads any value with a '<' as XML when it saves, and
        // the device setup is read as XML at start.
        const auto& text = value->getStringAttribute (valueAttribute);

        if (text.containsChar ('<') && findXmlTextProblem (text.toRawUTF8(), text.getNumBytesAsUTF8()).isNotEmpty())
            return "a value is damaged XML";
    }

    return {};
}

juce::File setDamagedSettingsFileAside (const juce::File& file)
{
    for (int attempt = 1; attempt <= 100; ++attempt)
    {
        const auto aside = file.getSiblingFile (file.getFileName() + ".damaged"
                                                + (attempt > 1 ? "-" + juce::String (attempt) : juce::String()));

        if (aside.exists())
            continue;

        // Only the first free name is tried: a failed rename does not go on to the next.
        return file.moveFileTo (aside) ? aside : juce::File();
    }

    // Reached when ".damaged" to ".damaged-100" are all taken; nothing has been renamed.
    return {};
}
} // namespace brenvo
