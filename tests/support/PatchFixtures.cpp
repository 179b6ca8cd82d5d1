#include "PatchFixtures.h"

#include <juce_events/juce_events.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/bv_PatchFormat.h"

namespace juce
{
// The Linux message loop's own step: runs whatever is pending and returns
// false when nothing is.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace yev::test
{
namespace IDs = brenvo::ksv::IDs;

juce::ValueTree makePatchTree (const juce::String& name, const juce::String& collection, const juce::String& instrument)
{
    auto patch = brenvo::ksv::createEmptyPatch();
    auto metadata = patch.getChildWithName (IDs::metadata);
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
    auto file = folder.getChildFile (name + ".xml");
    writePatchTree (makePatchTree (name, collection, instrument), file);
    return file;
}

juce::ValueTree readPatchTree (const juce::File& file)
{
    auto xml = juce::parseXML (file);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

void flushMessages (int milliseconds)
{
    // Modal loops are off in this build, so the loop is stepped by hand;
    // timers post their callbacks as messages, so waiting lets them fire.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace yev::test
