// The host state as a host uses it: saved from one instance, restored into a
// fresh one, saved again; damaged blobs; paths from projects made elsewhere.

#include <gtest/gtest.h>

#include <cmath>

#include "ksv/bv_KsvIDs.h"
#include "modulation/ModulatorIDs.h"
#include "platform/bv_Platform.h"
#include "processor/StateIDs.h"
#include "support/PatchFixtures.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

namespace
{
namespace IDs = brenvo::ksv::IDs;
using yev::test::ProcessorHarness;

// Tests compare these blocks byte for byte, so saving the same state twice has to give identical
// output.
juce::MemoryBlock stateOf (PluginProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (PluginProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Packs a hand-made tree the way a saved state is packed. The tree must be valid, since createXml
// returns null for an invalid one and the result is dereferenced.
juce::MemoryBlock stateBlob (const juce::ValueTree& state)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*state.createXml(), block);
    return block;
}

// Takes the value in the parameter's own units, such as 120 for a waveshape, not the host's 0 to
// 1.
void set (PluginProcessor& processor, const juce::String& id, float value)
{
    yev::test::setPlainValue (processor.getParameters().getValueTreeState(), id, value);
}

/** A note long enough to hear the envelope's release, rendered after the
    sine tables are loaded (the tests run without the sample archive). */
juce::AudioBuffer<float> renderNote (ProcessorHarness& harness)
{
    // The tables are loaded and the processor prepared before any sound, in the same order for
    // each instance, so two renders can be compared sample by sample.
    harness.useSineWavetables();
    harness.prepare (48000.0, 512);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    // At 48 kHz the note is held for 0.5 s, and the 36000 samples rendered leave another 0.25 s
    // for the release.
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 24000);
    return harness.render (36000, midi);
}

/** An edit in every part the host state carries (or carries through the
    parameters): values, a modulation amount, a modulator, a pad mapping,
    the generative pattern, instance settings and the host tempo. */
void editEverything (PluginProcessor& processor)
{
    // The noise oscillator draws per instance: silence it so two instances
    // can sound alike.
    set (processor, "Noise Osc Gain", 0.0f);
    // Values equal to the defaults would prove nothing, as a fresh instance would match without
    // restoring them.
    set (processor, "Filter B Frequency", 0.3f);
    set (processor, "Filter B Resonance", 0.6f);
    set (processor, "Osc A Waveshape", 120.0f);
    set (processor, "Env A Release", 0.25f);
    set (processor, "Voices", 5.0f);
    processor.getParameters().getParameter ("Filter B Frequency")->setModAmount (7, 0.4f);

    auto modulators = processor.getModulators().toValueTree();
    modulators.getChild (4).getChildWithName (ModulatorIDs::pressure).setProperty (ModulatorIDs::rise, 0.37, nullptr);
    // The edited tree is handed back explicitly, so the modulators take the change whether or not
    // toValueTree gave a copy.
    processor.getModulators().fromValueTree (modulators);

    juce::ValueTree mapping ("MAPPING");
    mapping.setProperty ("ParameterID", "Osc A Waveshape", nullptr);
    mapping.setProperty ("ModSlotID", 13, nullptr);
    mapping.setProperty ("ModAmount", 0.5, nullptr);
    processor.getXYPadMappings().getOscMappings().appendChild (mapping, nullptr);

    // The pattern is random, so tests compare it with the source instance and not with fixed
    // values.
    processor.getArpeggiator().randomisePattern();
    processor.getInstanceSettings().setProperty (StateIDs::referenceToneTuning, 443.0);
    processor.getInstanceSettings().setProperty (StateIDs::colourLock, true);
    processor.getDawSyncHandler().setTempo (97.0, juce::dontSendNotification);
}

TEST (HostState, ARestoredInstanceHasEverythingBackSavesTheSameBytesAndSoundsTheSame)
{
    ProcessorHarness source, target;
    editEverything (source.processor());
    const auto saved = stateOf (source.processor());

    restore (target.processor(), saved);
    auto& from = source.processor();
    auto& to = target.processor();

    // Every parameter value, not only those of the patch the project names.
    const auto& fromParameters = static_cast<juce::AudioProcessor&> (from).getParameters();
    // The cast reaches the framework's plain parameter list, because PluginProcessor has a
    // getParameters of its own that returns something else.
    const auto& toParameters = static_cast<juce::AudioProcessor&> (to).getParameters();
    // Stops the test here on a mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ (fromParameters.size(), toParameters.size());
    for (int i = 0; i < fromParameters.size(); ++i)
        EXPECT_EQ (fromParameters[i]->getValue(), toParameters[i]->getValue()) << fromParameters[i]->getName (64);

    EXPECT_FLOAT_EQ (to.getParameters().getParameter ("Filter B Frequency")->getModAmount (7), 0.4f);
    EXPECT_TRUE (to.getModulators().toValueTree().isEquivalentTo (from.getModulators().toValueTree()));
    EXPECT_TRUE (to.getXYPadMappings().getTree().isEquivalentTo (from.getXYPadMappings().getTree()));
    EXPECT_TRUE (to.getArpeggiatorState().isEquivalentTo (from.getArpeggiatorState()));
    EXPECT_EQ ((double) to.getInstanceSettings().getProperty (StateIDs::referenceToneTuning), 443.0);
    EXPECT_TRUE ((bool) to.getInstanceSettings().getProperty (StateIDs::colourLock));
    EXPECT_EQ (to.getDawSyncHandler().getTempo(), 97.0);

    // Saved, restored, saved again: the same bytes.
    EXPECT_EQ (stateOf (to), saved);

    // Rendering comes after the state checks, so nothing that playing might alter can affect them.
    const auto before = renderNote (source);
    const auto after = renderNote (target);
    ASSERT_EQ (before.getNumSamples(), after.getNumSamples());
    // Two silent renders would also agree, so the note has to be audible.
    EXPECT_GT (before.getMagnitude (0, 0, before.getNumSamples()), 0.01f);

    float worst = 0.0f;
    for (int c = 0; c < before.getNumChannels(); ++c)
        for (int i = 0; i < before.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (before.getSample (c, i) - after.getSample (c, i)));
    // The limit applies to the worst sample of any channel and is about 100 dB below full scale.
    EXPECT_LT (worst, 1.0e-5f);
}

TEST (HostState, AStateWithoutParameterDataStillLoadsAndKeepsTheValues)
{
    ProcessorHarness source, target;
    editEverything (source.processor());

    // A project saved before the parameter part existed.
    auto xml = juce::AudioProcessor::getXmlFromBinary (stateOf (source.processor()).getData(),
                                                       (int) stateOf (source.processor()).getSize());
    // getXmlFromBinary gives null for a blob it can't read, and the tree is built from the
    // dereferenced result.
    ASSERT_NE (xml, nullptr);
    auto state = juce::ValueTree::fromXml (*xml);
    state.removeChild (state.getChildWithName (IDs::parameterData), nullptr);

    // The source was saved with 0.3, so finding 0.8 after the restore shows that the target's
    // value was left alone and not replaced from elsewhere.
    set (target.processor(), "Filter B Frequency", 0.8f);
    restore (target.processor(), stateBlob (state));

    auto& p = target.processor().getParameters().getParameter ("Filter B Frequency")->getHostParameter();
    EXPECT_NEAR (p.convertFrom0to1 (p.getValue()), 0.8f, 1.0e-6f);
    // The parts that are still in the state must arrive even though the parameter part is gone.
    EXPECT_TRUE (target.processor().getArpeggiatorState().isEquivalentTo (source.processor().getArpeggiatorState()));
    EXPECT_EQ ((double) target.processor().getInstanceSettings().getProperty (StateIDs::referenceToneTuning), 443.0);
}

TEST (HostState, AStateThatUnlocksTheArpeggiatorBringsItsPattern)
{
    ProcessorHarness source, target;
    source.processor().getArpeggiator().randomisePattern();
    source.processor().getInstanceSettings().setProperty (StateIDs::arpLock, false);

    // The instance played with its pattern locked; the project has it free.
    target.processor().getInstanceSettings().setProperty (StateIDs::arpLock, true);
    // Confirms that the arpeggiator follows the instance setting. The lock is on when the restore
    // begins, so the pattern gets through only if the state's own unlocked setting counts.
    ASSERT_TRUE (target.processor().getArpeggiator().isPatternLocked());
    // The patterns must differ beforehand, or the comparison after the restore would pass without
    // anything being restored.
    ASSERT_FALSE (target.processor().getArpeggiatorState().getChildWithName ("GenArpState").isEquivalentTo (
        source.processor().getArpeggiatorState().getChildWithName ("GenArpState")));

    restore (target.processor(), stateOf (source.processor()));

    // The pattern is the project's; the state's "isLocked" flag follows the lock.
    const juce::Identifier pattern { "GenArpState" };
    EXPECT_FALSE (target.processor().getArpeggiator().isPatternLocked());
    EXPECT_TRUE (target.processor().getArpeggiatorState().getChildWithName (pattern).isEquivalentTo (
        source.processor().getArpeggiatorState().getChildWithName (pattern)));
}

TEST (HostState, DamagedOrForeignDataChangesNothing)
{
    ProcessorHarness source, target;
    editEverything (source.processor());
    restore (target.processor(), stateOf (source.processor()));
    // The reference is the edited state and not a fresh instance's, so a blob that resets anything
    // to defaults is noticed too.
    const auto current = stateOf (target.processor());

    juce::MemoryBlock foreign;
    // A well-formed blob whose only fault is the name of its root element.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("project"), foreign);

    juce::MemoryBlock randomBytes (4096);
    juce::Random random (7);
    // The fixed seed gives the same bytes on every run.
    random.fillBitsRandomly (randomBytes.getData(), randomBytes.getSize());

    auto negativeLength = current;
    // The length sits at offset 4, behind the four magic bytes, in little-endian order. Read as a
    // signed 32 bit number, 0x80000000 is negative.
    const auto minusOne = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x80000000u);
    negativeLength.copyFrom (&minusOne, 4, 4);

    // Cut short as a failed disk or transfer leaves it: the header still
    // declares the whole text.
    const auto cutTo = [&current] (double fraction)
    {
        // The 9 bytes are the 8 byte header and the closing zero. A block of 1009 bytes holds 1000
        // bytes of text, so a fraction of 0.5 keeps 508 bytes while the header still says 1000.
        juce::MemoryBlock cut (current.getData(), (size_t) (8 + (double) (current.getSize() - 9) * fraction));
        return cut;
    };

    // Cut short with a header rewritten to match, so only the text itself
    // shows that it ends early.
    const auto cutWithMatchingHeader = [&current] (double fraction)
    {
        // In the same example the header now says 500, which agrees with the 508 bytes kept, so
        // comparing lengths can't reveal the cut.
        const auto textLength = (juce::uint32) ((double) (current.getSize() - 9) * fraction);
        juce::MemoryBlock cut (current.getData(), 8 + (size_t) textLength);
        const auto length = juce::ByteOrder::swapIfBigEndian (textLength);
        cut.copyFrom (&length, 4, 4);
        return cut;
    };

    // Text the framework's parser must never see: it hangs on the first,
    // overflows its stack on deep nesting, reads past the end on the last.
    const auto textBlob = [] (const juce::MemoryBlock& text)
    {
        // Builds the framework's layout by hand: magic number, text length, text, closing zero.
        // Text can go in this way that copyXmlToBinary would never write.
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getSize());
        out << text;
        out.writeByte (0);
        return out.getMemoryBlock();
    };
    // The byte count leaves out the string's terminator, as textBlob adds the closing zero itself.
    const auto asBytes = [] (const juce::String& text) { return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()); };

    const struct
    {
        const char* what;
        juce::MemoryBlock blob;
    } cases[] = {
        { "processing instruction, then text", textBlob (asBytes ("<state><?x?>b</state>")) },
        { "nested past the limit", textBlob (asBytes ("<state>" + juce::String::repeatedString ("<a>", 100)
                                                      + juce::String::repeatedString ("</a>", 100) + "</state>")) },
        { "not UTF-8", textBlob (juce::MemoryBlock ("<t>\xff", 4)) },
        { "empty", {} },
        { "magic only", juce::MemoryBlock (current.getData(), 4) },
        { "header only", juce::MemoryBlock (current.getData(), 8) },
        { "cut at a tenth", cutTo (0.1) },
        { "cut at half", cutTo (0.5) },
        { "cut near the end", cutTo (0.999) },
        { "cut at half, header rewritten", cutWithMatchingHeader (0.5) },
        { "cut near the end, header rewritten", cutWithMatchingHeader (0.999) },
        { "negative length", negativeLength },
        { "another root", foreign },
        { "random bytes", randomBytes },
    };

    // All cases run against one instance, so damage done by one would show in those after it as
    // well; the trace names the case.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        target.processor().setStateInformation (c.blob.getData(), (int) c.blob.getSize());
        EXPECT_EQ (stateOf (target.processor()), current);
    }
}

TEST (HostState, OnlyAPatchFileOfTheLibraryBecomesTheCurrentPatch)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& patchManager = processor.getPatchManager();

    const auto user = brenvo::platform::userPatchesFolder();
    const auto elsewhere = harness.folders().root().getChildFile ("Elsewhere");
    const auto inside = yev::test::writeFixturePatch (user, "Kept", "User");
    const auto outside = yev::test::writeFixturePatch (elsewhere, "Stray", "User");
    const auto link = user.getChildFile ("Link.xml");
    // The link lies inside the user folder while its target lies outside, so its path alone looks
    // acceptable.
    ASSERT_TRUE (outside.createSymbolicLink (link, true));

    // Builds a state holding nothing but patch metadata with the given path. The name "Hosted"
    // belongs to none of the files, so seeing it as the current name shows that it came from the
    // state.
    const auto stateNaming = [&] (const juce::String& path)
    {
        const auto patch = yev::test::makePatchTree ("Hosted", "User");
        juce::ValueTree hostState (StateIDs::state);
        // The copy has no parent, which a tree needs before it can be added to another one.
        auto metadata = patch.getChildWithName (IDs::metadata).createCopy();
        metadata.setProperty (IDs::path, path, nullptr);
        hostState.appendChild (metadata, nullptr);
        return stateBlob (hostState);
    };

    // An empty expected file means that the patch's name is taken over but no file is linked to
    // it. "Kept.xml" does exist in the library, yet a relative path must not lead to it.
    const struct
    {
        const char* what;
        juce::String path;
        juce::File expected;
    } cases[] = {
        { "a user patch", inside.getFullPathName(), inside },
        { "a file outside the library", outside.getFullPathName(), {} },
        { "a way out through ..", user.getFullPathName() + "/" + outside.getRelativePathFrom (user), {} },
        { "a link to a file outside", link.getFullPathName(), {} },
        { "a missing file", user.getChildFile ("Gone.xml").getFullPathName(), {} },
        { "a relative path", "Kept.xml", {} },
    };

    // Proves that the path through .. really reaches the stray file, so it is refused for its
    // place and not for being missing.
    ASSERT_TRUE (juce::File (user.getFullPathName() + "/" + outside.getRelativePathFrom (user)).existsAsFile());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restore (processor, stateNaming (c.path));
        // Messages are run until name and file both match, so the result needn't be in place when
        // the restore returns. After the first case this includes letting go of the earlier file.
        EXPECT_TRUE (yev::test::runMessagesUntil ([&] {
            return patchManager.getCurrentPatchName() == "Hosted" && patchManager.getCurrentPatchFile() == c.expected;
        })) << patchManager.getCurrentPatchFile().getFullPathName() << " named " << patchManager.getCurrentPatchName();
    }
}
} // namespace
