// Damaged and hostile input through the processor's own doors: numbers that
// are no numbers in a host state, MIDI bytes outside 0-127, damaged settings
// and patch files, WAVs with lying chunk sizes. Each is refused or read into
// range, the previous state stays, and the processor keeps rendering.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "dsp/SampleFiles.h"
#include "ksv/bv_GzipValueTree.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/bv_PatchFormat.h"
#include "midi/bv_MidiCCManager.h"
#include "modulation/LineGenerator.h"
#include "modulation/ModulatorIDs.h"
#include "parameters/ParameterIDs.h"
#include "processor/StateIDs.h"
#include "processor/UserSettings.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"
#include "support/WavFixtures.h"
#include "support/WideTrees.h"
#include "utilities/bv_SafeNumbers.h"

namespace
{
using yev::test::ProcessorHarness;

// A single NaN or infinity in any channel gives false. A buffer without samples gives true and
// silence passes as well, so the tests pair this with a check on the magnitude.
bool isFinite (const juce::AudioBuffer<float>& audio)
{
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (c, i)))
                return false;

    return true;
}

/** One processor for the suite, with sine tables and a plain voice. */
class HostileInput : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The processor is shared by every test of the
    // fixture, so a change that resetToPlainVoice does not undo is still there for the next test.
    static void SetUpTestSuite()
    {
        harness = new ProcessorHarness();
        harness->prepare (48000.0, 512);
        harness->useSineWavetables();
    }

    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
    }

    void SetUp() override { harness->resetToPlainVoice(); }

    PluginProcessor& processor() { return harness->processor(); }

    // Renders one note on key 60 that is released halfway. With the default 9600 samples at 48 kHz
    // that is 0.1 s held and 0.1 s of release.
    juce::AudioBuffer<float> playNote (int numSamples = 9600)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), numSamples / 2);
        return harness->render (numSamples, midi);
    }

    /** The current host state with each attribute named edited as text. */
    juce::MemoryBlock editedState (std::initializer_list<std::pair<juce::String, juce::String>> edits)
    {
        juce::MemoryBlock state;
        processor().getStateInformation (state);
        // The binary state is 4 bytes of magic, 4 bytes of length, the XML text and one zero byte.
        // So the text starts at 8 and is 9 bytes shorter than the block.
        auto text = juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9);

        for (const auto& [attribute, value] : edits)
        {
            // An attribute missing from the state would leave the text unedited, and the test
            // would then check an undamaged state. This makes that case fail.
            EXPECT_TRUE (text.contains (attribute + "=\"")) << attribute;

            // Every occurrence is edited, also one at the end of a longer attribute name. The
            // search goes on one character after the last hit, so a replaced value is not found
            // again at the same place.
            for (auto start = text.indexOf (attribute + "=\""); start >= 0; start = text.indexOf (start + 1, attribute + "=\""))
            {
                // The 2 skips the equals sign and the opening quote. For centre="60" with start 0
                // the value begins at 6 + 2 = 8 and ends at 10, the index of the closing quote,
                // which stays in the text.
                const auto valueStart = start + attribute.length() + 2;
                const auto valueEnd = text.indexOfChar (valueStart, '"');
                text = text.substring (0, valueStart) + value + text.substring (valueEnd);
            }
        }

        juce::MemoryBlock blob;
        // Packing the edited text again writes a length that fits it, so the numbers are the
        // damage and not the framing. The parse result is dereferenced directly: values must be
        // legal inside an XML attribute.
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), blob);
        return blob;
    }

    static inline ProcessorHarness* harness = nullptr;
};
} // namespace

// Each case damages three numbers of one saved state and restores it. Finite numbers are expected
// at the nearest end of their range, such as 1e9 at 450 for the tuning. NaN and infinity give 60
// for the centre, 0 for the amount and 442, the value set before the restore, for the tuning.
TEST_F (HostileInput, NumbersThatAreNoNumbersInAHostStateGiveDefaultsOrClampedValues)
{
    processor().getParameters().getParameter ("Filter B Frequency")->setModAmount (7, 0.4f);
    processor().getInstanceSettings().setProperty (StateIDs::referenceToneTuning, 442.0);

    const struct
    {
        const char* centre;
        const char* tuning;
        const char* amount;
        double expectedCentre;
        double expectedTuning;
        float expectedAmount;
    } cases[] = {
        { "nan", "inf", "1e30", 60.0, 442.0, 1.0f },
        { "-inf", "nan", "-1e30", 60.0, 442.0, -1.0f },
        { "1e300", "1e9", "nan", 127.0, 450.0, 0.0f },
        { "-5", "-440", "inf", 0.0, 430.0, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.centre) + " " + c.tuning + " " + c.amount);
        // The restore of the previous case changed these values, so each round sets them again.
        // 0.4 is none of the expected amounts: a state that was refused as a whole would show up
        // in the amount check.
        processor().getParameters().getParameter ("Filter B Frequency")->setModAmount (7, 0.4f);
        processor().getInstanceSettings().setProperty (StateIDs::referenceToneTuning, 442.0);
        processor().getInstanceSettings().setProperty (StateIDs::referenceToneState, true);

        const auto blob = editedState ({ { "centre", c.centre }, { "referenceToneTuning", c.tuning }, { "source_amount", c.amount } });
        processor().setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_EQ ((double) processor().getModulators().getKeytrackTree()[ModulatorIDs::centre], c.expectedCentre);
        EXPECT_EQ ((double) processor().getInstanceSettings().getProperty (StateIDs::referenceToneTuning), c.expectedTuning);
        EXPECT_FLOAT_EQ (processor().getParameters().getParameter ("Filter B Frequency")->getModAmount (7), c.expectedAmount);

        // The key tracking slot, the tone and the modulation all sound, and
        // stay finite.
        const auto audio = playNote();
        EXPECT_TRUE (isFinite (audio));
        // Silence would pass the finite check, so the output must also be audible.
        EXPECT_GT (audio.getMagnitude (0, 0, audio.getNumSamples()), 0.01f);
    }

    // The next test expects exact silence from the same processor, which a reference tone left on
    // could spoil.
    processor().getInstanceSettings().setProperty (StateIDs::referenceToneState, false);
}

// Sends three malformed events and expects complete silence, then plays a normal note to show that
// the silence came from the events and not from a processor that had stopped sounding.
TEST_F (HostileInput, MidiKeysAndValuesOutsideTheirRangeAreIgnored)
{
    for (const float arpOn : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (arpOn);
        // Both settings are tried, so that neither of them lets the malformed bytes reach a voice.
        yev::test::setPlainValue (processor().getParameters().getValueTreeState(), ParameterIDs::arpBypass, arpOn);

        // A raw buffer as the standalone app or a test may hold it: key 255,
        // pressure on key 255, a velocity of 255.
        juce::MidiBuffer midi;
        // 0x90 is a note-on and 0xa0 key pressure, both on channel 1. MIDI data bytes end at 0x7f.
        // The arrays go into the buffer as raw bytes, since the MidiMessage factories are meant
        // for values in range.
        const juce::uint8 noteOn255[] = { 0x90, 0xff, 0x40 };
        const juce::uint8 pressure255[] = { 0xa0, 0xff, 0x40 };
        // Key 0x3c is 60 and valid, and just the velocity is out of range. The silence expected
        // below means that the whole event is dropped and not played at a clamped velocity.
        const juce::uint8 velocity255[] = { 0x90, 0x3c, 0xff };
        midi.addEvent (noteOn255, 3, 0);
        midi.addEvent (pressure255, 3, 10);
        midi.addEvent (velocity255, 3, 20);

        const auto audio = harness->render (9600, midi);
        EXPECT_TRUE (isFinite (audio));
        // Compared with exactly zero: even a very quiet voice started by one of the events would
        // fail here.
        EXPECT_EQ (audio.getMagnitude (0, 0, audio.getNumSamples()), 0.0f);

        // The same notes in range sound.
        EXPECT_GT (playNote().getMagnitude (0, 0, 9600), 0.01f);

        juce::MidiBuffer allOff;
        allOff.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        // One second at 48 kHz lets the note from playNote fade out. Its tail would otherwise
        // break the exact silence that the second round expects.
        harness->render (48000, allOff);
    }

    yev::test::setPlainValue (processor().getParameters().getValueTreeState(), ParameterIDs::arpBypass, 0.0f);
}

// Writes each damaged file to disk and sends it through both the reader and the patch manager. The
// first must not deliver a patch, and the second must leave the loaded patch as it was.
TEST_F (HostileInput, ARefusedPatchFileLeavesTheCurrentPatch)
{
    auto& patches = processor().getPatchManager();
    // Assigning a ValueTree shares its node. Without the deep copy this would follow every change
    // to the current patch, and the comparison below could not fail.
    const auto before = patches.getCurrentPatch().createCopy();
    const auto folder = harness->folders().root();

    // In order: a processing instruction beside text, 100,000 nested elements that are never
    // closed, a DOCTYPE that declares an entity, and a control character under a root that is no
    // patch. Deep nesting matters because a recursive reader uses stack for each level.
    const struct
    {
        const char* name;
        juce::String text;
    } cases[] = {
        { "Hang.xml", "<patch><?x?>b</patch>" },
        { "Deep.xml", "<patch>" + juce::String::repeatedString ("<a>", 100000) },
        { "Entity.xml", "<!DOCTYPE patch [<!ENTITY e \"x\">]><patch>&e;</patch>" },
        { "NotAPatch.xml", "<a>\x1c?x?>b</a>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithText (c.text));

        const auto xml = brenvo::ksv::MDL_Manager::readPatchFile (file);
        // A reader may refuse the file outright or return a root with another name. Either way no
        // patch tree comes out of it.
        EXPECT_TRUE (xml == nullptr || ! xml->hasTagName ("patch"));
        patches.loadPatch (file.getFullPathName());
        EXPECT_TRUE (patches.getCurrentPatch().isEquivalentTo (before));
    }
}

// Uses its own temporary folders and a local UserSettings, without a processor. First a stream
// that the reader must refuse, then a valid tree with bad numbers, which has to get through to the
// single settings.
TEST (HostileSettings, ARefusedOrOddPropertiesFileGivesDefaults)
{
    yev::test::ScopedTestFolders folders;
    const auto file = folders.root().getChildFile ("props.brenvo");

    // The stream whose int value walked the old check out of step: every
    // instance asked for gigabytes at start-up.
    const juce::uint8 stream[] = { 0x41, 0x00, 0x01, 0x01, 0x70, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00,
                                   0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x40, 0x43, 0x00, 0x00, 0x00 };
    {
        // The inner block ends the streams before the file is read. The zipper is declared last
        // and so destroyed first, which lets it write its remaining compressed bytes while the
        // file stream is still open.
        juce::FileOutputStream out (file);
        juce::GZIPCompressorOutputStream zipper (out, -1);
        zipper.write (stream, sizeof (stream));
    }

    EXPECT_FALSE (brenvo::readValueTreeFromGzipFile (file).isValid());

    UserSettings settings;
    const auto defaults = settings.getTree().createCopy();
    // The refused file arrives here as an invalid tree, so loadFromProps must accept one and leave
    // the settings untouched.
    settings.loadFromProps (brenvo::readValueTreeFromGzipFile (file));
    EXPECT_TRUE (settings.getTree().isEquivalentTo (defaults));

    // Numbers out of range or no numbers at all.
    juce::ValueTree props (StateIDs::props);
    juce::ValueTree stored (StateIDs::userSettings);
    stored.setProperty (StateIDs::activeMidiChannel, 17, nullptr);
    stored.setProperty (StateIDs::ksvFontSize, "nan", nullptr);
    stored.setProperty (StateIDs::scaleFactor, std::numeric_limits<double>::infinity(), nullptr);
    stored.setProperty (StateIDs::timeoutLength, 1.0e30, nullptr);
    props.appendChild (stored, nullptr);
    settings.loadFromProps (props);

    // 17 is one above the highest channel and is clamped to 16. The text "nan" gives the default
    // font size and infinity gives a scale of 0.5. 1e30 ends at the largest int, so it has to be
    // limited before the conversion, as a double that large does not fit an int.
    EXPECT_EQ ((int) settings.getProperty (StateIDs::activeMidiChannel), 16);
    EXPECT_EQ (settings.getProperty (StateIDs::ksvFontSize), defaults[StateIDs::ksvFontSize]);
    EXPECT_EQ ((double) settings.getProperty (StateIDs::scaleFactor), 0.5);
    EXPECT_EQ ((int) settings.getProperty (StateIDs::timeoutLength), std::numeric_limits<int>::max());
}

// Sends the same kind of damage, one tree with 80,000 properties, through four readers: collection
// import, library cache, CC layout and settings file. Each must answer as it does for a file that
// is not its own.
TEST_F (HostileInput, WideTreesOfEveryCompressedFormatAreRefusedAsForeignFiles)
{
    namespace IDs = brenvo::ksv::IDs;
    const auto folder = harness->folders().root().getChildFile ("wide");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    // 80,000 properties in one tree: the framework's reader alone took
    // minutes for it.
    constexpr int wide = 80'000;
    const auto write = [&folder] (const juce::String& name, const juce::ValueTree& tree)
    {
        const auto file = folder.getChildFile (name);
        const auto bytes = yev::test::gzipTreeStream (tree);
        // EXPECT and not ASSERT, because the lambda returns a file and a fatal assertion needs a
        // function that returns void.
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    };

    // A collection whose patch has a wide "metadata".
    const auto bank = write ("Wide.cpt2", yev::test::wideCollection (wide));

    // Index 0 is the factory folder and index 1 the user folder. The array is passed by address
    // and declared before the library, so it outlives it.
    juce::Array<juce::File> directories { folder.getChildFile ("Factory"), folder.getChildFile ("User") };
    ASSERT_TRUE (directories[1].createDirectory().wasOk());
    const auto cache = folder.getChildFile ("cache.brenvo");
    brenvo::ksv::MDL_Manager library (cache.getFullPathName(), nullptr);
    library.setDirectories (&directories);
    brenvo::ksv::MDL_Manager::ImportCounts counts;
    EXPECT_EQ (library.importBank (nullptr, bank, counts), brenvo::ksv::MDL_Manager::importNotACollection);
    // The refusal must come before anything is written: no patch file may be left in the user
    // folder.
    EXPECT_EQ (directories[1].getNumberOfChildFiles (juce::File::findFiles), 0);

    // A library cache with one wide entry reads as an empty library.
    juce::ValueTree entries (IDs::mdLib);
    entries.appendChild (yev::test::wideTree (IDs::patchEntry, wide), nullptr);
    write ("cache.brenvo", entries);
    // The wide file was written to the path the manager got at construction, so this call reads
    // it.
    library.loadCache();
    EXPECT_EQ (library.library.getNumChildren(), 0);

    // A CC layout of this instrument.
    auto layout = yev::test::wideTree (brenvo::MidiCCManager::midiCCType, wide);
    // With the right instrument set, a foreign instrument cannot be the reason for the refusal,
    // which leaves the width.
    layout.setProperty (IDs::instrument, IDs::instrumentName, nullptr);
    const auto layoutFile = write ("Wide" + brenvo::MidiCCManager::layoutExtension, layout);
    const auto imported = processor().getMidiCCManager().importCCLayout (layoutFile);
    EXPECT_EQ (imported.getErrorMessage(), brenvo::MidiCCManager::invalidMappingFileMessage);

    // The properties file: the settings keep their defaults.
    juce::ValueTree props (StateIDs::props);
    props.appendChild (yev::test::wideTree (StateIDs::userSettings, wide), nullptr);
    UserSettings settings;
    const auto defaults = settings.getTree().createCopy();
    settings.loadFromProps (brenvo::readValueTreeFromGzipFile (write ("props.brenvo", props)));
    EXPECT_TRUE (settings.getTree().isEquivalentTo (defaults));
}

// Saves one state with tuning 445 and a second one with 440, then offers shortened versions of the
// first. A restore would turn 440 into 445 and change the saved bytes.
TEST_F (HostileInput, AStateShorterThanItsDeclaredTextIsRefusedWithoutReadingPastIt)
{
    // The state to restore has another tuning than the current one.
    processor().getInstanceSettings().setProperty (StateIDs::referenceToneTuning, 445.0);
    juce::MemoryBlock full;
    processor().getStateInformation (full);
    processor().getInstanceSettings().setProperty (StateIDs::referenceToneTuning, 440.0);
    juce::MemoryBlock current;
    processor().getStateInformation (current);

    // Magic, length, the text, and a terminating zero that the length leaves out.
    const auto declared = (int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (full.getData()) + 4);
    // The 9 bytes are the magic, the length and the terminating zero. The sizes in the loop are
    // built on this, so a different layout stops the test here.
    ASSERT_EQ (declared, (int) full.getSize() - 9);

    // The host hands over up to 8 bytes less than the text declares, from a
    // buffer that goes on with the rest of the state: a reader that looked
    // past the block would find the whole text there and restore it.
    for (int missing = 1; missing <= 8; ++missing)
    {
        // With a declared text of 1000 bytes the block has 1009. The first round passes 1007 bytes
        // and the last one 1000, while the memory behind the pointer always holds the full state.
        processor().setStateInformation (full.getData(), 8 + declared - missing);
        juce::MemoryBlock after;
        processor().getStateInformation (after);
        EXPECT_EQ (after, current) << missing << " bytes missing";
    }

    // Without only its terminating zero the whole text is there: restored.
    processor().setStateInformation (full.getData(), 8 + declared);
    EXPECT_EQ ((double) processor().getInstanceSettings().getProperty (StateIDs::referenceToneTuning), 445.0);
}

// Puts the same attribute twice on one element in a patch, a shape file and a host state. Each
// must be refused as a whole, and what was loaded before must stay.
TEST_F (HostileInput, AnAttributeNamedTwiceRefusesPatchShapeAndHostState)
{
    // Each reader's own check reads the first value and every writer keeps
    // the last: the file must not pass at all.
    const auto folder = harness->folders().root();
    auto& patches = processor().getPatchManager();
    const auto patchBefore = patches.getCurrentPatch().createCopy();

    const auto patchFile = folder.getChildFile ("Twice.xml");
    ASSERT_TRUE (patchFile.replaceWithText (
        "<patch><metadata name=\"Twice\" author=\"x\" collection=\"Fuzz\" instrument=\"YEV\"/><parameter_data/>"
        "<MODULATORS><Slot id=\"1\" type=\"1\"><Keytrack centre=\"64\" centre=\"nan\"/></Slot></MODULATORS></patch>"));
    // Stricter than for the other damaged patch files: here the reader must return nothing at all.
    EXPECT_EQ (brenvo::ksv::MDL_Manager::readPatchFile (patchFile), nullptr);
    patches.loadPatch (patchFile.getFullPathName());
    EXPECT_TRUE (patches.getCurrentPatch().isEquivalentTo (patchBefore));

    const auto shapeFile = folder.getChildFile ("Twice Shape.xml");
    ASSERT_TRUE (shapeFile.replaceWithText ("<LineGenerator name=\"Twice\"><Point x=\"0\" y=\"0\" power=\"0\" power=\"nan\"/>"
                                            "<Point x=\"1\" y=\"1\" power=\"0\"/></LineGenerator>"));
    EXPECT_FALSE (LineGenerator::readShapeFile (shapeFile).isValid());
    EXPECT_FALSE (LineGenerator::isValidShapeFile (shapeFile));

    processor().getInstanceSettings().setProperty (StateIDs::referenceToneTuning, 442.0);
    juce::MemoryBlock stateBefore;
    processor().getStateInformation (stateBefore);
    auto text = juce::String::fromUTF8 (static_cast<const char*> (stateBefore.getData()) + 8, (int) stateBefore.getSize() - 9);
    ASSERT_TRUE (text.contains ("referenceToneTuning=\""));
    // The tuning now appears as 441 and then as 442. A reader that accepted the first value would
    // move the tuning to 441, which the last check would show.
    text = text.replaceFirstOccurrenceOf ("referenceToneTuning=\"", "referenceToneTuning=\"441\" referenceToneTuning=\"");
    juce::MemoryBlock twice;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), twice);
    processor().setStateInformation (twice.getData(), (int) twice.getSize());
    juce::MemoryBlock stateAfter;
    processor().getStateInformation (stateAfter);
    EXPECT_EQ (stateAfter, stateBefore);
    EXPECT_EQ ((double) processor().getInstanceSettings().getProperty (StateIDs::referenceToneTuning), 442.0);
}

// Range 0 to 10 with fallback 5, so the three outcomes are easy to tell apart. The text "-1e400"
// is too large for a double and becomes minus infinity, so it gives 5 and not 0. A void var gives
// 5 as well, although a plain conversion to double would make it 0.
TEST (SafeNumbers, NonFiniteGivesTheFallbackAndFiniteIsClamped)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    const struct
    {
        juce::var stored;
        double expected;
    } cases[] = {
        { nan, 5.0 }, { inf, 5.0 }, { -inf, 5.0 }, { "nan", 5.0 }, { "inf", 5.0 }, { "-1e400", 5.0 },
        { juce::var(), 5.0 }, { "", 5.0 }, { 1.0e30, 10.0 }, { "-1e30", 0.0 }, { "7.5", 7.5 }, { 3, 3.0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (brenvo::readFiniteInRange (c.stored, 0.0, 10.0, 5.0), c.expected) << c.stored.toString();

    EXPECT_EQ (brenvo::readIntInRange (juce::var (1.0e30), 0, 127, 60), 127);
    EXPECT_EQ (brenvo::readIntInRange (juce::var (nan), 0, 127, 60), 60);
    // An index must be below the size, so 128 is out for a size of 128. Unlike readIntInRange this
    // does not clamp: a bad index gives -1, as does 12.5, which is not rounded. Whole numbers
    // stored as text are accepted.
    EXPECT_EQ (brenvo::readIndex (juce::var (128), 128, -1), -1);
    EXPECT_EQ (brenvo::readIndex (juce::var ("12"), 128, -1), 12);
    EXPECT_EQ (brenvo::readIndex (juce::var (12.5), 128, -1), -1);
}

// Builds one good WAV and two variants with an extra chunk before the audio data. The harmless one
// must read like the original, and the one with an impossible size must be refused.
TEST (SampleArchiveWav, ChunkSizesAreCheckedAndOnlyFormatAndDataReachTheReader)
{
    std::vector<float> ramp (256);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i / 256.0f - 0.5f;

    const auto good = yev::test::wavBytes (ramp, 16);

    // The same WAV with a "cue " chunk claiming 100 million points before
    // its data, as a damaged archive entry held it.
    auto withChunkBeforeData = [&good] (const char* id, juce::uint32 declaredSize, const juce::MemoryBlock& body)
    {
        const auto* bytes = static_cast<const char*> (good.getData());
        const char dataId[] = "data";
        // Finds the header of the data chunk, where the new chunk goes in. The end pointer is
        // dataId + 4 to leave out the terminating zero of the literal. The size in the RIFF header
        // is copied unchanged and does not count the added bytes.
        const auto dataAt = std::search (bytes, bytes + good.getSize(), dataId, dataId + 4) - bytes;
        juce::MemoryOutputStream out;
        out.write (bytes, (size_t) dataAt);
        out.write (id, 4);
        // writeInt writes little-endian, as WAV needs. The cast keeps the bits of sizes above the
        // int range, such as 0xfffffff0.
        out.writeInt ((int) declaredSize);
        out << body;
        out.write (bytes + dataAt, good.getSize() - (size_t) dataAt);
        return out.getMemoryBlock();
    };

    juce::MemoryBlock cueBody;
    // The chunk size of 4 is honest and the lie is in the body: the count claims 100 million
    // points with no point data behind it.
    const juce::uint32 points = 100000000;
    cueBody.append (&points, 4);

    const auto cue = withChunkBeforeData ("cue ", 4, cueBody);
    // Declares almost 4 GB, with just 4 bytes of its own body behind it.
    const auto lyingChunk = withChunkBeforeData ("LIST", 0xfffffff0u, juce::MemoryBlock ("INFO", 4));

    for (const auto* wav : { &good, &cue })
    {
        auto reader = SampleFiles::createWavReader (*wav);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 256);
        EXPECT_EQ (reader->numChannels, 1u);

        juce::AudioBuffer<float> read (1, 256);
        SampleFiles::readChannel0 (*reader, SampleFiles::getDecodableLength (*reader, wav->getSize()), read, 256);
        EXPECT_NEAR (read.getSample (0, 128), ramp[128], 1.0e-4f);
    }

    // A chunk larger than the file hides the data: no WAV.
    EXPECT_EQ (SampleFiles::createWavReader (lyingChunk), nullptr);
    // A bare header without a single chunk gives an empty block. The length 12 is passed
    // explicitly because the literal contains zero bytes.
    EXPECT_TRUE (SampleFiles::toPlainWav (juce::MemoryBlock ("RIFF\0\0\0\0WAVE", 12)).isEmpty());
}
