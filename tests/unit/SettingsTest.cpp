/*
 * Checks that settings survive being stored and reloaded. User settings live in one props file, a
 * compressed ValueTree that the processor writes when it is destroyed or saves its state, while
 * instance settings travel inside the host's state block. Some tests go through a whole processor,
 * others drive the settings classes directly on hand-built trees. Each test that touches the props
 * file first creates a harness or test folders, and only then asks for getPropsFile().
 */
#include <gtest/gtest.h>

#include "ksv/bv_GzipValueTree.h"
#include "processor/InstanceSettings.h"
#include "processor/StateIDs.h"
#include "processor/UserSettings.h"
#include "support/AudioMeasure.h"
#include "support/ProcessorFixture.h"

TEST (UserSettingsFile, DefaultsThenStoredValuesThroughTheProcessor)
{
    yev::test::ProcessorHarness harness;

    const auto propsFile = getPropsFile();
    EXPECT_EQ (propsFile, harness.folders().userData().getChildFile ("Brenvo/YEV/Data/props.brenvo"));

    auto& settings = harness.processor().getUserSettings();
    EXPECT_EQ ((double) settings.getProperty (StateIDs::scaleFactor), 0.5);
    EXPECT_EQ ((int) settings.getProperty (StateIDs::ksvFontSize), 1);
    EXPECT_EQ ((int) settings.getProperty (StateIDs::timeoutLength), 2);
    EXPECT_FALSE ((bool) settings.getProperty (StateIDs::mpe));
    EXPECT_EQ ((int) settings.getProperty (StateIDs::activeMidiChannel), 0);
    EXPECT_FALSE ((bool) settings.getProperty (StateIDs::lightMode));
    EXPECT_TRUE ((bool) settings.getProperty (StateIDs::isExtended));

    // All three values differ from the defaults checked above, so reading them back later cannot
    // succeed by falling back to defaults.
    settings.setProperty (StateIDs::lightMode, true);
    settings.setProperty (StateIDs::activeMidiChannel, 5);
    settings.setProperty (StateIDs::scaleFactor, 0.75);

    // The processor writes the file when it goes; the next one reads it.
    harness.rebuild();
    ASSERT_TRUE (propsFile.existsAsFile());

    const auto props = brenvo::readValueTreeFromGzipFile (propsFile);
    ASSERT_TRUE (props.hasType (StateIDs::props));
    EXPECT_TRUE (props.getChild (0).hasType (StateIDs::userSettings));

    // Fetched again because rebuild() replaced the processor that the earlier settings reference
    // belonged to; that reference must not be used from here on.
    auto& reloaded = harness.processor().getUserSettings();
    EXPECT_TRUE ((bool) reloaded.getProperty (StateIDs::lightMode));
    EXPECT_EQ ((int) reloaded.getProperty (StateIDs::activeMidiChannel), 5);
    EXPECT_EQ ((double) reloaded.getProperty (StateIDs::scaleFactor), 0.75);

    // The state save writes the file too.
    reloaded.setProperty (StateIDs::ksvFontSize, 4);
    juce::MemoryBlock state;
    harness.processor().getStateInformation (state);
    // If the file could not be read, the invalid tree would yield 0 here, so the check would fail
    // rather than crash.
    EXPECT_EQ ((int) brenvo::readValueTreeFromGzipFile (propsFile).getChild (0).getProperty (StateIDs::ksvFontSize), 4);
}

TEST (UserSettingsFile, OnlyKnownPropertiesAreTakenFromTheFile)
{
    yev::test::ScopedTestFolders folders;

    juce::ValueTree stored (StateIDs::userSettings);
    stored.setProperty ("somethingNew", 12, nullptr);
    stored.setProperty (StateIDs::ksvFontSize, 3, nullptr);  // no "LightMode" stored
    juce::ValueTree props (StateIDs::props);
    props.appendChild (stored, nullptr);
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (props, getPropsFile()));

    UserSettings settings;
    settings.loadFromPropsFile();

    EXPECT_FALSE (settings.getTree().hasProperty ("somethingNew"));
    EXPECT_EQ ((int) settings.getProperty (StateIDs::ksvFontSize), 3);
    EXPECT_FALSE ((bool) settings.getProperty (StateIDs::lightMode));
    // The seven are the properties whose defaults the first test lists. A stored tree with one
    // known and one unknown entry neither removes the other six nor adds an eighth.
    EXPECT_EQ (settings.getTree().getNumProperties(), 7);
}

TEST (UserSettingsFile, DamagedFilesGiveDefaultsAndAreRepairedOnSave)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };

    juce::MemoryOutputStream wrongTree;
    {
        // The compressor writes its remaining output when it is destroyed, so wrongTree is
        // complete only after this block closes.
        juce::GZIPCompressorOutputStream zipper (wrongTree);
        juce::ValueTree ("MD_LIB").writeToStream (zipper);
    }

    // Three ways to fail: nothing to read, bytes that do not decompress, and a file that
    // decompresses properly but holds a tree of another type.
    const Case cases[] = {
        { "empty", {} },
        { "garbage", juce::MemoryBlock ("\x78\x9c garbage that is not deflate", 31) },
        { "other tree", wrongTree.getMemoryBlock() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Fresh folders for each case, so a file repaired in one round cannot help the next.
        yev::test::ScopedTestFolders folders;
        const auto file = getPropsFile();
        ASSERT_TRUE (file.create().wasOk());
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        {
            // The inner scope matters: the processor writes the file as it is destroyed, so the
            // check for a good file has to come after the closing brace.
            PluginProcessor processor (false);
            EXPECT_EQ ((double) processor.getUserSettings().getProperty (StateIDs::scaleFactor), 0.5);
            EXPECT_FALSE ((bool) processor.getUserSettings().getProperty (StateIDs::lightMode));
        }

        // The processor replaced the damaged file with a good one.
        EXPECT_TRUE (brenvo::readValueTreeFromGzipFile (file).hasType (StateIDs::props));
    }

    // A truncated good file.
    yev::test::ScopedTestFolders folders;
    {
        UserSettings settings;
        settings.setProperty (StateIDs::lightMode, true);
        juce::ValueTree props (StateIDs::props);
        // A tree node can have only one parent, so a copy is appended and the settings keep their
        // own tree unattached.
        props.appendChild (settings.getTree().createCopy(), nullptr);
        ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (props, getPropsFile()));
    }
    juce::MemoryBlock good;
    getPropsFile().loadFileAsData (good);
    // Light mode was stored as true and defaults to false, so the false expected below shows that
    // nothing from the cut file was applied.
    ASSERT_TRUE (getPropsFile().replaceWithData (good.getData(), good.getSize() - 6));

    UserSettings settings;
    settings.loadFromPropsFile();
    EXPECT_FALSE ((bool) settings.getProperty (StateIDs::lightMode));
}

TEST (InstanceSettingsTree, DefaultsAndLoadingFromAState)
{
    InstanceSettings settings;
    EXPECT_EQ (settings.getTree().getNumProperties(), 13);
    EXPECT_EQ (settings.getProperty (StateIDs::selectedParamId).toString(), "Filter B Frequency");
    EXPECT_EQ ((double) settings.getProperty (StateIDs::referenceToneTuning), 440.0);

    // loadFromState() is given the enclosing state tree and picks the instance settings out of its
    // children.
    juce::ValueTree state (StateIDs::state);
    juce::ValueTree stored (StateIDs::instanceSettings);
    stored.setProperty (StateIDs::referenceToneTuning, 442.0, nullptr);
    stored.setProperty (StateIDs::arpLock, true, nullptr);
    stored.setProperty ("unknown", 1, nullptr);
    state.appendChild (stored, nullptr);

    settings.loadFromState (state);
    EXPECT_EQ ((double) settings.getProperty (StateIDs::referenceToneTuning), 442.0);
    EXPECT_TRUE ((bool) settings.getProperty (StateIDs::arpLock));
    EXPECT_FALSE (settings.getTree().hasProperty ("unknown"));

    // A state without instance settings leaves the current values alone: the tuning stays at the
    // loaded 442 instead of returning to 440.
    settings.loadFromState ({});
    EXPECT_EQ ((double) settings.getProperty (StateIDs::referenceToneTuning), 442.0);
}

TEST (InstanceSettingsTree, ResendReachesEveryListenerInOrder)
{
    InstanceSettings settings;

    struct Listener : juce::ValueTree::Listener
    {
        juce::StringArray heard;
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& id) override { heard.add (id.toString()); }
    } listener;

    settings.addListener (&listener);
    settings.setProperty (StateIDs::currentLfoView, 0);  // unchanged: no message
    EXPECT_TRUE (listener.heard.isEmpty());

    settings.resendAllProperties();
    settings.removeListener (&listener);

    // One message for each of the 13 properties, the count checked in the test above; the first
    // and last names then pin the two ends of the order.
    ASSERT_EQ (listener.heard.size(), 13);
    EXPECT_EQ (listener.heard[0], "isBrowserVisible");
    EXPECT_EQ (listener.heard[12], "SpaceLock");
}

TEST (HostState, RoundTripsInstanceSettingsAndIgnoresBadData)
{
    yev::test::ProcessorHarness source, target;

    source.processor().getInstanceSettings().setProperty (StateIDs::referenceToneTuning, 442.0);
    // The tone's on state travels with the tuning, since the target's tone is measured below
    // without being switched on there.
    source.processor().getInstanceSettings().setProperty (StateIDs::referenceToneState, true);

    juce::MemoryBlock state;
    source.processor().getStateInformation (state);
    ASSERT_GT (state.getSize(), 8u);
    // Stored little-endian, this number is the bytes 56 43 32 21, the text "VC2!" that JUCE puts
    // before XML state. The length follows in the next four bytes, which makes the eight-byte
    // header.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (state.getData()), 0x21324356u);

    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    ASSERT_TRUE (xml->hasTagName ("state"));
    // StringArray compares element by element, so the order of the children is checked as well as
    // their names.
    juce::StringArray children;
    for (auto* child : xml->getChildIterator())
        children.add (child->getTagName());
    // No patch is current yet, so the patch part is the parameter data alone.
    EXPECT_EQ (children, juce::StringArray ({ "parameter_data", "MODULATORS", "instanceSettings", "dawSyncHandler", "XYPadMappings", "ArpState", "TimeInfo" }));

    // Damaged data changes nothing.
    auto& targetSettings = target.processor().getInstanceSettings();
    // The right marker followed by a length that reads as -1 when signed. The second call below
    // passes a genuine header cut off before its XML.
    const char junk[] = "VC2!\xff\xff\xff\xff<state/>";
    target.processor().setStateInformation (junk, (int) sizeof (junk));
    target.processor().setStateInformation (state.getData(), 8);
    EXPECT_EQ ((double) targetSettings.getProperty (StateIDs::referenceToneTuning), 440.0);

    target.processor().setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ ((double) targetSettings.getProperty (StateIDs::referenceToneTuning), 442.0);

    // The restored setting retunes the reference tone.
    target.prepare (48000.0, 512);
    const auto out = target.render (96000);
    // The expected value is about 442.0067 Hz. The 0.02 tolerance also admits exactly 442, but is
    // far too narrow for the default 440.
    EXPECT_NEAR (yev::test::frequencyByZeroCrossings (out.getReadPointer (0), 96000, 48000.0), 442.0 * 65536.0 / 65535.0, 0.02);

    // The standalone application restores its state its own way.
    yev::test::ProcessorHarness standalone (true);
    // The same data that moved the other target to 442 leaves this one at its default of 440.
    standalone.processor().setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ ((double) standalone.processor().getInstanceSettings().getProperty (StateIDs::referenceToneTuning), 440.0);
}
