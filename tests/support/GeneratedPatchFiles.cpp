/*
 * Turns generated library entries into patch files. For each entry, metadataText() rebuilds the
 * metadata element, joinedTags() folds the numbered tags back into lists, and the writer puts the
 * result and a shared body inside one patch element. patchBodyText() can supply that body from an
 * existing patch.
 */
#include "GeneratedPatchFiles.h"

#include "ksv/bv_KsvIDs.h"
#include "support/GeneratedLibrary.h"

namespace yev::test
{
namespace IDs = brenvo::ksv::IDs;

namespace
{
    // Elements are written one after another inside a single document, so none may bring its own
    // XML declaration.
    const auto elementFormat = juce::XmlElement::TextFormat().withoutHeader();

    /** The numbered tags of an entry joined back into the file's list. */
    juce::String joinedTags (const juce::ValueTree& entry, const juce::Identifier& kind)
    {
        juce::StringArray tags;

        // Stops at the first missing number, so tags must be numbered from 0 without gaps. "Type
        // 3" and "Type 12" become "Type 3,Type 12".
        for (int i = 0; entry.hasProperty (kind.toString() + juce::String (i)); ++i)
            tags.add (entry[kind.toString() + juce::String (i)].toString());

        return tags.joinIntoString (",");
    }

    juce::String metadataText (const juce::ValueTree& entry)
    {
        juce::ValueTree metadata (IDs::metadata);

        for (const auto* key : { &IDs::name, &IDs::author, &IDs::collection, &IDs::notes, &IDs::category })
            metadata.setProperty (*key, entry[*key], nullptr);

        metadata.setProperty (IDs::types, joinedTags (entry, IDs::types), nullptr);
        metadata.setProperty (IDs::timbres, joinedTags (entry, IDs::timbres), nullptr);

        // Copied only where present: most entries have no alpha, and an unchecked copy would add
        // the property without a value.
        for (const auto* key : { &IDs::favourite, &IDs::instrument, &IDs::instrumentVersion, &IDs::alpha })
            if (entry.hasProperty (*key))
                metadata.setProperty (*key, entry[*key], nullptr);

        return metadata.createXml()->toString (elementFormat);
    }
} // namespace

juce::String patchBodyText (const juce::ValueTree& patch)
{
    juce::String body;

    // The old metadata is left out because each file gets its own in front of the body.
    for (const auto& child : patch)
        if (! child.hasType (IDs::metadata))
            body << child.createXml()->toString (elementFormat);

    return body;
}

juce::Array<juce::File> writeGeneratedPatchFiles (int numPatches, const juce::File& folder, const juce::String& body)
{
    juce::Array<juce::File> files;

    for (const auto& entry : makeGeneratedLibrary (numPatches, folder))
    {
        const juce::File file (entry[IDs::path].toString());
        file.getParentDirectory().createDirectory();

        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<patch>\r\n" << metadataText (entry) << body
             << "</patch>\r\n";

        // A file that could not be written is left out, so the result can be shorter than
        // numPatches.
        if (file.replaceWithData (text.getData(), text.getDataSize()))
            files.add (file);
    }

    return files;
}
} // namespace yev::test
