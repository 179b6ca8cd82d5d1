/*
 * Makes small patch files for tests and reads them back. A tree is filled in memory, written
 * through MDL_Manager's own writer, and parsed again with JUCE's XML reader, so a test can compare
 * what went in with what the file holds.
 */
#include "PatchFixtures.h"

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/bv_PatchFormat.h"
#include "platform/bv_Platform.h"

namespace yev::test
{
namespace IDs = brenvo::ksv::IDs;

juce::ValueTree makePatchTree (const juce::String& name, const juce::String& collection, const juce::String& instrument)
{
    auto patch = brenvo::ksv::createEmptyPatch();
    auto metadata = patch.getChildWithName (IDs::metadata);
    // A ValueTree is a handle to shared data, so these calls change the child inside patch itself.
    metadata.setProperty (IDs::name, name, nullptr);
    metadata.setProperty (IDs::author, "Tester", nullptr);
    metadata.setProperty (IDs::collection, collection, nullptr);
    metadata.setProperty (IDs::instrument, instrument, nullptr);
    return patch;
}

void writePatchTree (const juce::ValueTree& patch, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    brenvo::ksv::MDL_Manager::writePatchFile (patch, file);
}

juce::File writeFixturePatch (const juce::File& folder, const juce::String& name, const juce::String& collection,
                              const juce::String& instrument)
{
    auto file = brenvo::platform::childNamed (folder, name + ".xml");
    writePatchTree (makePatchTree (name, collection, instrument), file);
    return file;
}

juce::ValueTree readPatchTree (const juce::File& file)
{
    // parseXML gives null for a missing file as well as for broken XML.
    auto xml = juce::parseXML (file);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}
} // namespace yev::test
