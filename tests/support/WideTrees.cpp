/*
 * Builds trees with very many properties by parsing generated XML text, and packs trees into
 * compressed streams.
 */
#include "WideTrees.h"

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_PatchFormat.h"

namespace yev::test
{
juce::String wideElementText (const juce::String& tag, int numAttributes, int firstName)
{
    juce::MemoryOutputStream text;
    text << "<" << tag;

    // Names count from firstName but values from 0: firstName 5 gives p000005 the value 0, then
    // p000006 the value 1.
    for (int i = 0; i < numAttributes; ++i)
        text << " p" << juce::String (firstName + i).paddedLeft ('0', 6) << "=\"" << i << "\"";

    text << "/>";
    return text.toString();
}

juce::ValueTree wideTree (const juce::Identifier& type, int numProperties, int firstName)
{
    const auto xml = juce::parseXML (wideElementText (type.toString(), numProperties, firstName));
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

juce::MemoryBlock gzipTreeStream (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    {
        // The compressor flushes its last data when destroyed, so it must go before out is read.
        juce::GZIPCompressorOutputStream zipper (out, -1);
        tree.writeToStream (zipper);
    }
    return out.getMemoryBlock();
}
juce::ValueTree wideCollection (int numProperties)
{
    namespace IDs = brenvo::ksv::IDs;
    juce::ValueTree collection (IDs::collectionFile);
    collection.setProperty (IDs::name, "Wide", nullptr);
    collection.setProperty (IDs::instrument, IDs::instrumentName, nullptr);
    auto patch = brenvo::ksv::createEmptyPatch();
    // The child shares its node with the patch, so this changes the patch itself; metadata
    // properties absent from the wide tree are removed.
    patch.getChildWithName (IDs::metadata).copyPropertiesFrom (wideTree (IDs::metadata, numProperties), nullptr);
    collection.appendChild (patch, nullptr);
    return collection;
}
} // namespace yev::test
