/*
 * Feeds raw bytes to the code that reads archives, patches, host states, layouts, settings and
 * MIDI, and reports whether the input was accepted, refused or broke a rule. getTargets pairs a
 * name with each feed function and findTarget looks one up by that name. The feed functions draw
 * on one World, built on first use, so what one input changes in its processor is still there for
 * the next. Several of them finish with a test render of the processor. writeSeedCorpora writes
 * starting inputs into one folder per target, so the folder names it uses have to match the names
 * in the table.
 */
#include "FuzzEntryPoints.h"

#include <cmath>
#include <memory>

#include "CPT/bvlCPTFile.h"
#include "CPT/bvlCPTWriter.h"
#include "CPT/bvlException.h"
#include "dsp/SampleFiles.h"
#include "ksv/bv_GzipValueTree.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/bv_PatchFormat.h"
#include "modulation/LineGenerator.h"
#include "modulation/ModulatorIDs.h"
#include "parameters/ParameterIDs.h"
#include "processor/StateIDs.h"
#include "processor/UserSettings.h"
#include "standalone/bv_PluginStandalone.h"
#include "standalone/bv_SettingsFileCheck.h"
#include "support/ExactTrees.h"
#include "support/ProcessorFixture.h"
#include "support/WavFixtures.h"
#include "support/WideTrees.h"
#include "utilities/bv_SafeNumbers.h"
#include "utilities/bv_SafeXml.h"
#include "utilities/bv_Utf8Check.h"

namespace yev::fuzz
{
namespace
{
    namespace IDs = brenvo::ksv::IDs;

    /** The process-wide world: the framework, private folders and one
        prepared processor in plug-in mode with sine wavetables. */
    struct World
    {
        // The harness is prepared before anything else is asked of it, with the same block size
        // that the renders use, and the scratch folder comes last because its path is taken from
        // the harness's folders.
        World()
        {
            harness.prepare (48000.0, blockSize);
            harness.useSineWavetables();
            harness.resetToPlainVoice();
            scratch = harness.folders().root().getChildFile ("fuzz");
            scratch.createDirectory();
        }

        static constexpr int blockSize = 256;

        // Declared before the harness so that it is constructed first and destroyed last: members
        // are built in this order, and the processor needs the framework running for its whole
        // life.
        juce::ScopedJuceInitialiser_GUI juce;
        test::ProcessorHarness harness;
        juce::File scratch;
    };

    // A function-local static: the first call builds the world, later calls return the same
    // object, and it is destroyed at process exit.
    World& world()
    {
        static World w;
        return w;
    }

    Result refused (const juce::String& why = {}) { return { Outcome::refused, why }; }
    Result accepted() { return { Outcome::accepted, {} }; }
    Result violation (const juce::String& why) { return { Outcome::violation, why }; }

    // Each call under the same name replaces the earlier contents, so a feed function must finish
    // with its file before the next input arrives. With a size of zero the framework's
    // replaceWithData deletes the file, so an empty input reaches the reader as a missing file.
    juce::File writeScratch (const juce::String& name, const std::uint8_t* data, size_t size)
    {
        auto file = world().scratch.getChildFile (name);
        file.replaceWithData (data, size);
        return file;
    }

    /** Plays a chord for a few blocks through the shared processor: the
        output must stay finite and of sane level. */
    Result renderCheck (const juce::String& after)
    {
        // The render is four blocks of 256 samples: both notes start at 0, are released at 512,
        // and all notes are turned off at 768. The last block therefore covers the time after the
        // notes end.
        auto& harness = world().harness;
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 48), World::blockSize * 2);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), World::blockSize * 2);
        midi.addEvent (juce::MidiMessage::allNotesOff (1), World::blockSize * 3);

        const auto audio = harness.render (World::blockSize * 4, midi);

        for (int c = 0; c < audio.getNumChannels(); ++c)
        {
            const auto* samples = audio.getReadPointer (c);

            // Both tests are needed: a NaN compares false with 64, so only isfinite catches it,
            // while a finite runaway level is caught only by the bound. The bound is on the
            // absolute sample value, so -70 fails as 70 does.
            for (int i = 0; i < audio.getNumSamples(); ++i)
                if (! std::isfinite (samples[i]) || std::abs (samples[i]) > 64.0f)
                    return violation ("output not finite or out of range after " + after);
        }

        return accepted();
    }

    /** What a stored state put into the engine's own trees stays in range. */
    Result checkStoredNumbers (const juce::String& after)
    {
        // Reads the numbers back from the processor's trees after the load, not from the input, so
        // it judges what the engine will use. A centre that was never stored counts as 60.
        auto& proc = world().harness.processor();
        const auto centre = (double) proc.getModulators().getKeytrackTree().getProperty (ModulatorIDs::centre, 60.0);

        if (! std::isfinite (centre) || centre < 0.0 || centre > 127.0)
            return violation ("key tracking centre " + juce::String (centre) + " after " + after);

        // The finite test has to stand beside the two bounds, since a NaN is neither below 430 nor
        // above 450 and would pass them both.
        const auto tuning = (double) proc.getInstanceSettings().getProperty (StateIDs::referenceToneTuning);

        if (! std::isfinite (tuning) || tuning < 430.0 || tuning > 450.0)
            return violation ("reference tuning " + juce::String (tuning) + " after " + after);

        return renderCheck (after);
    }

    // The inner scope ends the compressor before the block is taken: its destructor writes the
    // remaining compressed data, and without it the stream would be cut short. The default window
    // gives zlib data whose first byte is 0x78, which is what feedCompressedTree looks for.
    juce::MemoryBlock gzip (const juce::MemoryBlock& raw)
    {
        juce::MemoryOutputStream out;
        {
            juce::GZIPCompressorOutputStream zipper (out, -1);
            zipper.write (raw.getData(), raw.getSize());
        }
        return out.getMemoryBlock();
    }

    juce::MemoryBlock treeStream (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    }

    /** Decodes channel 0 of a WAV as the sample memory does; false when
        there is no WAV to read. */
    bool decodeWav (const juce::MemoryBlock& bytes)
    {
        auto reader = SampleFiles::createWavReader (bytes);

        if (reader == nullptr)
            return false;

        // One channel of at most 4096 samples is decoded, however long the WAV claims to be. The
        // clear makes samples the reader leaves untouched count as silence in the finite test
        // below.
        juce::AudioBuffer<float> buffer (1, 4096);
        buffer.clear();
        SampleFiles::readChannel0 (*reader, SampleFiles::getDecodableLength (*reader, bytes.getSize()), buffer, 4096);

        // False also stands for a sample that is not finite, so a caller cannot tell it from data
        // that is no WAV.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (0, i)))
                return false;

        return true;
    }
} // namespace

// Builds the shared world ahead of the first input, so its cost does not fall into that input's
// run. Calling it again only fetches the existing one.
void prepare()
{
    world();
}

namespace
{
    /** Trees far wider than our writers write, and many trees each within
        the bound per tree that together pass the bound of all properties or
        of different names, in every format that reaches the tree and XML
        readers; written at build time, each must be refused. */
    template <typename Put>
    void writeWideTrees (Put&& put)
    {
        // The limits come from the readers' own default structures, so the seeds that sit just
        // past a bound move with it when the bound changes.
        const brenvo::ValueTreeStreamLimits treeLimits;
        const brenvo::XmlTextLimits xmlLimits;
        const int wide = 80'000;

        using test::wideElementText;
        using test::wideTree;
        const auto gzipTree = test::gzipTreeStream;

        put ("compressed_tree", "refuse-wide-tree.gz", gzipTree (wideTree (IDs::mdLib, wide)));
        // Exactly one property more than a tree may have, which tells a check that is off by one
        // from a correct one; the wide seed above would not.
        put ("compressed_tree", "refuse-one-over-the-width.raw",
             treeStream (wideTree (IDs::mdLib, treeLimits.maxPropertiesPerTree + 1)));
        {
            juce::ValueTree library (IDs::mdLib);
            const auto perTree = treeLimits.maxPropertiesPerTree;
            const auto entry = wideTree ("Patch", perTree);

            // The loop runs while the total is at or below the bound, so the last copy passes it.
            // With 10 per tree and a bound of 30 the totals are 0, 10, 20 and 30: four copies, 40
            // properties. Each child is a copy because a tree can have only one parent.
            for (size_t total = 0; total <= treeLimits.maxProperties; total += (size_t) perTree)
                library.appendChild (entry.createCopy(), nullptr);

            put ("compressed_tree", "refuse-many-properties.gz", gzipTree (library));
        }
        {
            juce::ValueTree library (IDs::mdLib);
            const auto perTree = treeLimits.maxPropertiesPerTree;

            // Each child starts its names where the last one stopped, so the number of different
            // names grows by perTree at every step. In the block above the children are copies and
            // share their names, which leaves the property total as the bound that is passed.
            for (int first = 0; first <= (int) treeLimits.maxDistinctNames; first += perTree)
                library.appendChild (wideTree ("Patch", perTree, first), nullptr);

            put ("compressed_tree", "refuse-many-names.gz", gzipTree (library));
        }

        put ("collection", "refuse-wide-patch.cpt2", gzipTree (test::wideCollection (wide)));

        // The tree carries the type and instrument name of a real layout, so the width is what
        // sets it apart from one.
        auto layout = wideTree (brenvo::MidiCCManager::midiCCType, wide);
        layout.setProperty (IDs::instrument, IDs::instrumentName, nullptr);
        put ("cc_layout", "refuse-wide.bvcc", gzipTree (layout));

        juce::ValueTree props (StateIDs::props);
        props.appendChild (wideTree (StateIDs::userSettings, wide), nullptr);
        put ("properties", "refuse-wide.brenvo", gzipTree (props));

        // The byte count excludes the terminating zero, so the seed ends with the closing tag.
        const auto text = [] (const juce::String& t) { return juce::MemoryBlock (t.toRawUTF8(), t.getNumBytesAsUTF8()); };
        const auto overWidth = (int) xmlLimits.maxAttributesPerElement + 1;
        // Each wide element sits inside the root its format uses, so the width is met below the
        // root and not on the root itself.
        put ("patch", "refuse-wide.xml", text ("<patch>" + wideElementText ("metadata", wide) + "</patch>"));
        put ("patch", "refuse-one-over-the-width.xml", text ("<patch>" + wideElementText ("metadata", overWidth) + "</patch>"));
        put ("shape", "refuse-wide.xml", text ("<LineGenerator name=\"w\">" + wideElementText ("Point", wide) + "</LineGenerator>"));
        put ("section_preset", "refuse-wide.xml", text ("<PRESET>" + wideElementText ("PARAM", wide) + "</PRESET>"));
        put ("host_state", "refuse-wide.xml", text ("<state>" + wideElementText ("instanceSettings", wide) + "</state>"));
    }
} // namespace

namespace
{
} // namespace

//==============================================================================
Result feedArchive (const std::uint8_t* data, size_t size)
{
    // A WAV on its own goes straight to the decoder the archive's entries use.
    if (size >= 4 && std::memcmp (data, "RIFF", 4) == 0)
        return decodeWav (juce::MemoryBlock (data, size)) ? accepted() : refused();

    // CPTFile takes a path, so the bytes have to be on disk before it is opened.
    const auto file = writeScratch ("archive.cpt5", data, size);

    try
    {
        brenvo::bvl::CPTFile archive (file.getFullPathName());
        int decoded = 0;

        for (const auto& entry : archive.getEntries())
        {
            // Directories are skipped before the counter is touched, so only files count. The
            // first 32 files are read and those from the 33rd on are passed over, which bounds the
            // work an archive with a long entry list can ask for.
            if (entry.isDirectory || ++decoded > 32)
                continue;

            juce::MemoryBlock bytes;

            // Every counted entry is extracted whatever its name, and only those named as WAV go
            // on to the decoder. An entry that cannot be read does not turn the archive into a
            // refused one.
            if (archive.readEntry (entry.name, bytes) && entry.name.endsWithIgnoreCase (".wav"))
                decodeWav (bytes);
        }

        return accepted();
    }
    catch (const brenvo::bvl::Exception& e)
    {
        return refused (e.getMessage());
    }
    catch (const std::exception& e)
    {
        // Standard exceptions count as a refusal as well. Anything thrown that is not derived from
        // them passes through to the caller.
        return refused (e.what());
    }
}

// The first byte chooses the path: 0x78 with at least one byte after it goes through a scratch
// file, everything else is read from memory. Only the memory path is compared with the separate
// well-formedness check, since that check takes the uncompressed bytes.
Result feedCompressedTree (const std::uint8_t* data, size_t size)
{
    // Raw streams reach the check directly; zlib data goes through the file
    // reader the properties, cache, layouts and collections use.
    const bool compressed = size >= 2 && data[0] == 0x78;
    const auto tree = compressed ? brenvo::readValueTreeFromGzipFile (writeScratch ("tree.brenvo", data, size))
                                 : brenvo::readValueTreeFromStreamData (data, size);

    if (! tree.isValid())
        return refused();

    // What the check let through must be what the framework reads back.
    if (! compressed && ! brenvo::isWellFormedValueTreeStream (data, size))
        return violation ("a refused stream produced a tree");

    return accepted();
}

Result feedPatch (const std::uint8_t* data, size_t size)
{
    const auto file = writeScratch ("Fuzzed Patch.xml", data, size);
    auto& patchManager = world().harness.processor().getPatchManager();
    // A deep copy, because a tree handle shares its data: without the copy a load that altered the
    // patch in place would change this one too, and the comparison below would see no difference.
    const auto before = patchManager.getCurrentPatch().createCopy();

    // This separate read decides what should happen to the load: no document, or a root that is
    // not a patch, means the current patch has to stay as it was.
    const auto xml = brenvo::ksv::MDL_Manager::readPatchFile (file);

    // A load reads the patch straight into a tree: it must take exactly
    // what the element reader takes, as the same tree.
    if (const auto difference = yev::test::describeXmlReadersDisagreement (data, size); difference.isNotEmpty())
        return violation ("the patch readers disagree: " + difference);

    // Runs for refused input as well, since the point of the next test is that such a load leaves
    // no trace.
    patchManager.loadPatch (file.getFullPathName());

    if (xml == nullptr || ! xml->hasTagName (IDs::patch.toString()))
    {
        if (! patchManager.getCurrentPatch().isEquivalentTo (before))
            return violation ("a refused patch changed the current patch");

        return refused();
    }

    return checkStoredNumbers ("a patch");
}

Result feedHostState (const std::uint8_t* data, size_t size)
{
    auto& proc = world().harness.processor();

    // The blob as a host hands it over, or text that is wrapped like one.
    juce::MemoryBlock blob;

    if (size >= 8 && juce::ByteOrder::littleEndianInt (data) == 0x21324356)
    {
        blob.append (data, size);
    }
    else
    {
        // The wrapped form is a four-byte marker, a four-byte little-endian length, the text and a
        // zero byte. Five bytes of input give 14: the length 5 fits in the 14 - 8 = 6 bytes after
        // the header. The stream has to end before the blob is used, as its destructor trims the
        // block to what was written.
        juce::MemoryOutputStream out (blob, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) size);
        out.write (data, size);
        out.writeByte (0);
    }

    // A restore reads the state's text straight into a tree.
    if (const auto length = (int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (blob.getData()) + 4);
        length > 0 && length <= (int) blob.getSize() - 8)
        if (const auto difference = yev::test::describeXmlReadersDisagreement (static_cast<const char*> (blob.getData()) + 8, (size_t) length);
            difference.isNotEmpty())
            return violation ("the host state readers disagree: " + difference);

    // The state is saved on both sides of the restore and the two blocks are compared byte for
    // byte, which is how a refusal is recognised. Restoring a state equal to the current one
    // therefore also reports refused.
    juce::MemoryBlock before, after;
    proc.getStateInformation (before);
    proc.setStateInformation (blob.getData(), (int) blob.getSize());
    proc.getStateInformation (after);

    // Both snapshots are taken before this call, so the render inside it cannot disturb the
    // comparison. A violation found here is returned even when the state did not change.
    const auto checked = checkStoredNumbers ("a host state");

    // A refused state changes nothing at all.
    return checked.outcome == Outcome::accepted && before == after ? refused() : checked;
}

Result feedShape (const std::uint8_t* data, size_t size)
{
    // A tree that is not valid is the reader's refusal. A valid one is copied into a generator, so
    // the code that takes the points runs on it too.
    const auto tree = LineGenerator::readShapeFile (writeScratch ("Shape.xml", data, size));

    if (! tree.isValid())
        return refused();

    LineGenerator line;
    line.copyFrom (tree);
    return accepted();
}

Result feedSectionPreset (const std::uint8_t* data, size_t size)
{
    const auto xml = brenvo::parseXmlSafely (data, size);

    if (xml == nullptr)
        return refused();

    // A section preset holds parameter values by id, applied as a patch's are.
    const auto preset = juce::ValueTree::fromXml (*xml);
    auto& parameters = world().harness.processor().getParameters().getValueTreeState();

    for (const auto& child : preset)
    {
        // An id that names no parameter gives null and is skipped, so one unknown entry does not
        // stop the rest from being applied.
        if (auto* parameter = parameters.getParameter (child.getProperty ("id").toString()))
        {
            // The fallback of -1 lies outside 0 to 1, so the test below can tell it from a real
            // value, 0 included. The parameter then keeps what it had.
            const auto value = brenvo::readFiniteInRange (child.getProperty ("value"), 0.0, 1.0, -1.0);

            if (value >= 0.0)
                parameter->setValueNotifyingHost ((float) value);
        }
    }

    return renderCheck ("a section preset");
}

Result feedCCLayout (const std::uint8_t* data, size_t size)
{
    auto& manager = world().harness.processor().getMidiCCManager();
    const auto file = writeScratch ("Fuzzed" + brenvo::MidiCCManager::layoutExtension, data, size);

    if (! manager.importCCLayout (file, true).wasOk())
        return refused();

    // An imported layout is found by its name, which follows from the scratch file's name without
    // the extension. Changing that file name above means changing the text compared here.
    for (int i = 0; i < manager.getCCLayouts().getNumChildren(); ++i)
        if (manager.getCCLayouts().getChild (i)[brenvo::MidiCCManager::nameProp].toString() == "Fuzzed")
            manager.loadCCLayout (i);

    juce::MidiBuffer midi;

    // Sends controllers 0, 7, 14 and so on to 126, 19 in all, each with its own number as the
    // value. Controller 21, which the seed layout maps, is among them.
    for (int cc = 0; cc < 128; cc += 7)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, cc), 0);

    auto& harness = world().harness;
    juce::AudioBuffer<float> buffer (2, World::blockSize);
    buffer.clear();
    harness.processBlock (buffer, midi);
    return renderCheck ("a CC layout");
}

Result feedCollection (const std::uint8_t* data, size_t size)
{
    // The folder is emptied for every input, because the loop at the end judges every file in the
    // user folder and would otherwise meet patches from an earlier import.
    const auto root = world().scratch.getChildFile ("collection");
    root.deleteRecursively();
    const auto factory = root.getChildFile ("Factory");
    const auto user = root.getChildFile ("User");
    factory.createDirectory();
    user.createDirectory();

    const auto bank = writeScratch ("Fuzzed.cpt2", data, size);
    // The library is given a pointer to this array. Declaring the array first keeps it alive until
    // the library has been destroyed.
    juce::Array<juce::File> directories { factory, user };
    brenvo::ksv::MDL_Manager library (root.getChildFile ("cache.brenvo").getFullPathName(), nullptr);
    library.setDirectories (&directories);

    brenvo::ksv::MDL_Manager::ImportCounts counts;

    // Any outcome other than importDone counts as a refusal, and the files in the user folder are
    // then not examined.
    if (library.importBank (nullptr, bank, counts) != brenvo::ksv::MDL_Manager::importDone)
        return refused();

    // The browser rescans the library after an import: the scan meets every
    // imported name.
    library.refresh (nullptr, nullptr, nullptr);

    // Every file written is a patch of ours that the library will list.
    for (const auto& written : user.findChildFiles (juce::File::findFiles, false))
    {
        // Read back through the library's own reader, so a file that was written but would not
        // load again is caught here. The check is made on what reached the disk, not on the import
        // counts.
        const auto xml = brenvo::ksv::MDL_Manager::readPatchFile (written);

        if (xml == nullptr)
            return violation ("an imported patch cannot be read back: " + written.getFileName());

        const auto patch = juce::ValueTree::fromXml (*xml);

        if (patch.getChildWithName (IDs::metadata)[IDs::instrument].toString() != IDs::instrumentName)
            return violation ("a patch of another instrument was imported");
    }

    return accepted();
}

Result feedSettings (const std::uint8_t* data, size_t size)
{
    // Starts from an empty folder, so neither a settings file nor a copy set aside by an earlier
    // input can be mistaken for this one's.
    const auto folder = world().scratch.getChildFile ("settings");
    folder.deleteRecursively();
    folder.createDirectory();
    auto options = brenvo::PluginStandalone::makeSettingsOptions();
    // An absolute path takes the place of the usual settings location, so the program's options
    // are used while the file stays inside the scratch folder.
    options.folderName = folder.getFullPathName();
    const auto file = options.getDefaultFile();

    // An empty input is an empty file, not a missing one.
    if (! (size == 0 ? file.create().wasOk() : file.replaceWithData (data, size)))
        return violation ("the settings file could not be written");

    // As the program starts: a damaged file is set aside whole, never read.
    if (brenvo::findSettingsFileProblem (file).isNotEmpty())
    {
        // Kept whole means three things: a new file was named, the old name is free, and the byte
        // count equals the input's. The size comparison is what notices a copy that was cut short.
        const auto aside = brenvo::setDamagedSettingsFileAside (file);

        if (aside == juce::File() || file.exists() || aside.getSize() != (juce::int64) size)
            return violation ("a damaged settings file was not kept aside whole");

        return refused();
    }

    // The framework reads it, the holder reads the device setup and the
    // state from it, and saving reads every value again.
    juce::PropertiesFile settings (options);
    brenvo::parseXmlSafely (settings.getValue ("audioSetup"));
    juce::MemoryBlock state;
    state.fromBase64Encoding (settings.getValue ("filterState"));
    // The file to be saved gets a value of our own; the seed holds 40 under this key, so its saved
    // form differs from what was read.
    settings.setValue ("windowX", 10);

    if (! settings.save())
        return violation ("a settings file that was read cannot be saved");

    // The saved file has to pass the same check that let the input in, otherwise the next start
    // would set aside a file the program itself wrote.
    if (brenvo::findSettingsFileProblem (file).isNotEmpty())
        return violation ("a settings file that was read was saved as a damaged one");

    return accepted();
}

Result feedProperties (const std::uint8_t* data, size_t size)
{
    const auto file = writeScratch ("props.brenvo", data, size);
    const auto props = brenvo::readValueTreeFromGzipFile (file);

    UserSettings settings;
    // Runs even when the tree is not valid, so the channel test below also covers what the
    // settings hold after a failed read.
    settings.loadFromProps (props);

    const auto channel = settings.getProperty (StateIDs::activeMidiChannel);

    // The type is tested along with the range: a channel stored as the text 5 would convert to 5
    // but is still a violation. The values 0 to 16 pass.
    if (! channel.isInt() || (int) channel < 0 || (int) channel > 16)
        return violation ("MIDI channel setting out of range");

    // The CC manager reads its mappings from the same file.
    brenvo::MidiCCManager manager (world().harness.processor().getParameters().getValueTreeState(), file, "Master Volume");
    // Sends one controller message through the manager just built, so mappings read from the input
    // are put to use and not merely loaded.
    manager.handleControllerMessage (1, 7, 100);

    return props.isValid() ? accepted() : refused();
}

Result feedValueText (const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return refused();

    const auto& parameters = world().harness.processor().getParameters().getValueTreeState().processor.getParameters();
    // The first byte picks the parameter, wrapped by their number: with 100 parameters a byte of
    // 205 picks number 5. The early return for empty input keeps this read in bounds.
    auto* parameter = parameters[(int) data[0] % parameters.size()];
    // Bytes that are not valid UTF-8 give a length of zero, so the parameter is asked to read an
    // empty text. An input of one byte does the same.
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data + 1),
                                              brenvo::isValidUtf8 (data + 1, size - 1) ? (int) size - 1 : 0);
    const auto value = parameter->getValueForText (text);

    if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
        return violation (parameter->getName (64) + " reads \"" + text + "\" as " + juce::String (value));

    // The result is dropped; the call runs the conversion from value to text on a value that came
    // from the input.
    parameter->getText (value, 64);
    return accepted();
}

Result feedMidi (const std::uint8_t* data, size_t size)
{
    auto& harness = world().harness;
    auto& state = harness.processor().getParameters().getValueTreeState();

    // The first byte picks the arpeggiator on or off and the MIDI mode.
    if (size > 0)
    {
        // Only the lowest bit is used: 1 sets the parameter to 1.0 and 0 sets it to 0.0, so a byte
        // of 3 acts like 1.
        if (auto* arp = state.getParameter (ParameterIDs::arpBypass))
            arp->setValueNotifyingHost ((data[0] & 1) != 0 ? 1.0f : 0.0f);

        ++data;
        --size;
    }

    // The rest are raw events of 1 to 3 bytes, unchecked as a raw buffer
    // (the standalone app, other wrappers) may hold them.
    juce::MidiBuffer midi;
    int position = 0;

    for (size_t i = 0; i < size;)
    {
        // The top two bits of the first byte give the length: 0x00 to 0x3F one byte, 0x40 to 0x7F
        // two, 0x80 to 0xBF three, and 0xC0 upwards one again. The minimum stops the last event at
        // the end of the input, and a length of at least 1 keeps the loop moving.
        const auto length = (int) juce::jmin ((size_t) (1 + (data[i] >> 6) % 3), size - i);
        midi.addEvent (data + i, length, position);
        // Positions run 0, 17, 34 up to 255 and then wrap to 16, so they stay inside the block.
        // Later events can fall before earlier ones; the buffer keeps them sorted by position.
        position = (position + 17) % World::blockSize;
        i += (size_t) length;
    }

    juce::AudioBuffer<float> buffer (2, World::blockSize);
    buffer.clear();
    harness.processBlock (buffer, midi);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return violation ("output not finite after MIDI");

    // Notes started by the input are released here so that they do not sound on into the next one.
    // This block's output is not examined.
    juce::MidiBuffer allOff;
    allOff.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    harness.processBlock (buffer, allOff);
    return accepted();
}

//==============================================================================
const std::vector<Target>& getTargets()
{
    // Static, so the pointers findTarget returns into it stay valid until the process ends.
    static const std::vector<Target> targets {
        { "archive", feedArchive },
        { "compressed_tree", feedCompressedTree },
        { "patch", feedPatch },
        { "host_state", feedHostState },
        { "shape", feedShape },
        { "section_preset", feedSectionPreset },
        { "cc_layout", feedCCLayout },
        { "collection", feedCollection },
        { "properties", feedProperties },
        { "settings", feedSettings },
        { "value_text", feedValueText },
        { "midi", feedMidi },
    };
    return targets;
}

const Target* findTarget (const juce::String& name)
{
    for (const auto& target : getTargets())
        if (name == target.name)
            return &target;

    // Null means the name is not in the table, so callers have to test the result before using it.
    return nullptr;
}

bool writeSeedCorpora (const juce::File& folder)
{
    auto& harness = world().harness;
    auto& proc = harness.processor();
    bool ok = true;

    auto put = [&] (const char* target, const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto dir = folder.getChildFile (target);
        // The old value of ok comes last, so a failure earlier on does not stop this file from
        // being written, yet is still remembered. The calls below follow the same order.
        ok = dir.createDirectory().wasOk() && dir.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize()) && ok;
    };

    // A patch of the current sound, as the library writes it.
    auto patch = brenvo::ksv::createEmptyPatch();
    auto metadata = patch.getChildWithName (IDs::metadata);
    metadata.setProperty (IDs::name, "Seed", nullptr);
    metadata.setProperty (IDs::collection, "Fuzz", nullptr);
    // The empty patch comes with a parameter tree of its own; it is taken out first so that the
    // patch ends up with the live parameters alone.
    patch.removeChild (patch.getChildWithName (IDs::parameterData), nullptr);
    patch.appendChild (proc.getParameters().getValueTreeState().copyState(), nullptr);
    proc.getPatchManager().appendProcessorState (patch, {});

    const auto patchFile = world().scratch.getChildFile ("Seed.xml");
    ok = brenvo::ksv::MDL_Manager::writePatchFile (patch, patchFile) && ok;
    juce::MemoryBlock patchBytes;
    // The seed is read back from the file, so the corpus holds exactly the bytes the library's
    // writer produces.
    patchFile.loadFileAsData (patchBytes);
    put ("patch", "seed.xml", patchBytes);

    // The host state.
    juce::MemoryBlock state;
    proc.getStateInformation (state);
    put ("host_state", "state.bin", state);

    // A shape file.
    LineGenerator line;
    line.setTriangle();
    const auto shapeFile = world().scratch.getChildFile ("Seed Shape.xml");
    ok = line.saveToFile (shapeFile) && ok;
    juce::MemoryBlock shapeBytes;
    shapeFile.loadFileAsData (shapeBytes);
    put ("shape", "triangle.xml", shapeBytes);

    // A section preset: parameter values by id.
    juce::ValueTree preset ("PRESET");
    // setProperty returns the tree, which lets both properties be set in one expression. The value
    // 0.25 lies in the 0 to 1 range that feedSectionPreset applies.
    for (const auto* id : { &ParameterIDs::arpMode, &ParameterIDs::arpRate })
        preset.appendChild (juce::ValueTree ("PARAM").setProperty ("id", *id, nullptr).setProperty ("value", 0.25, nullptr), nullptr);
    const auto presetText = preset.toXmlString();
    put ("section_preset", "preset.xml", juce::MemoryBlock (presetText.toRawUTF8(), presetText.getNumBytesAsUTF8()));

    // A CC layout and the properties file, as the CC manager and the
    // processor write them.
    auto& cc = proc.getMidiCCManager();
    // Learning has to be on and the target set before the controller arrives, since the mapping
    // joins the two. It is still in place when the layout and then the user properties are saved
    // below.
    cc.setLearning (true);
    cc.setLearnTarget (ParameterIDs::arpRate);
    cc.learnCC (21);
    cc.setLearning (false);
    const auto layoutFile = world().scratch.getChildFile ("Seed" + brenvo::MidiCCManager::layoutExtension);
    ok = cc.saveCCLayout (layoutFile).wasOk() && ok;
    juce::MemoryBlock layoutBytes;
    layoutFile.loadFileAsData (layoutBytes);
    put ("cc_layout", "layout.bvcc", layoutBytes);

    ok = proc.saveUserProps() && ok;
    juce::MemoryBlock propsBytes;
    getPropsFile().loadFileAsData (propsBytes);
    put ("properties", "props.brenvo", propsBytes);

    // A collection of the seed patch, as export writes it.
    {
        const auto root = world().scratch.getChildFile ("seedLibrary");
        juce::Array<juce::File> directories { root.getChildFile ("Factory"), root.getChildFile ("User") };
        brenvo::ksv::MDL_Manager library (root.getChildFile ("cache.brenvo").getFullPathName(), nullptr);
        library.setDirectories (&directories);
        juce::ValueTree collection (IDs::collectionFile);
        collection.setProperty (IDs::name, "Seed", nullptr);
        collection.setProperty (IDs::instrument, IDs::instrumentName, nullptr);
        // A copy is added because a tree can have one parent, and patch itself is copied again for
        // the second entry.
        collection.appendChild (patch.createCopy(), nullptr);

        // Names of nine characters and more gave the library's name hash a
        // signed overflow at every scan.
        auto longName = patch.createCopy();
        // The name has 21 characters, well past the nine mentioned above.
        longName.getChildWithName (IDs::metadata).setProperty (IDs::name, "Seed With A Long Name", nullptr);
        collection.appendChild (longName, nullptr);

        const auto bank = world().scratch.getChildFile ("Seed.cpt2");
        ok = brenvo::writeValueTreeToGzipFile (collection, bank) && ok;
        juce::MemoryBlock bankBytes;
        bank.loadFileAsData (bankBytes);
        put ("collection", "seed.cpt2", bankBytes);

        // The same tree raw and compressed for the tree reader.
        put ("compressed_tree", "collection.raw", treeStream (collection));
        // The compressed form starts with 0x78 and takes the file path in feedCompressedTree,
        // while the raw one starts with the tree's type name and is read from memory.
        put ("compressed_tree", "collection.gz", gzip (treeStream (collection)));
    }

    // The standalone's settings file, as the framework writes it with the
    // program's keys.
    {
        const auto settingsFolder = world().scratch.getChildFile ("seedSettings");
        // Removed first, because the settings object loads an existing file when it is made and
        // would carry its old keys into the seed.
        settingsFolder.deleteRecursively();
        auto options = brenvo::PluginStandalone::makeSettingsOptions();
        options.folderName = settingsFolder.getFullPathName();
        {
            juce::PropertiesFile settings (options);
            juce::XmlElement setup ("DEVICESETUP");
            setup.setAttribute ("deviceType", "JACK");
            setup.setAttribute ("audioOutputDeviceName", "system");
            settings.setValue ("audioSetup", &setup);
            settings.setValue ("shouldMuteInput", true);
            // The host state captured earlier, in the base64 form that feedSettings decodes under
            // the same key.
            settings.setValue ("filterState", state.toBase64Encoding());
            settings.setValue ("windowX", 40);
            settings.setValue ("windowY", 50);
            ok = settings.save() && ok;
        }
        juce::MemoryBlock settingsBytes;
        options.getDefaultFile().loadFileAsData (settingsBytes);
        put ("settings", "YEV.settings", settingsBytes);
    }

    // The lambda holds ok by reference, so a failed write in there also makes the whole result
    // false.
    writeWideTrees (put);

    // A small archive with one WAV, and the WAV alone.
    {
        std::vector<float> sine (2048);
        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] = 0.5f * std::sin (juce::MathConstants<float>::twoPi * (float) i / (float) sine.size());
        const auto wav = test::wavBytes (sine, 16);
        brenvo::bvl::CPTWriter writer;
        // The name ends in .wav, so feedArchive passes the entry on to the decoder after
        // extracting it.
        writer.addFile ("OSCA/001 Sine.wav", wav);
        juce::MemoryBlock archive;
        juce::String error;
        ok = writer.build (archive, error) && ok;
        put ("archive", "archive.cpt5", archive);
        put ("archive", "sine.wav", wav);
    }

    // Value texts as the parameters show them.
    {
        const auto& parameters = proc.getParameters().getValueTreeState().processor.getParameters();

        for (int i = 0; i < parameters.size(); i += 9)
        {
            juce::MemoryBlock bytes;
            const auto index = (juce::uint8) i;
            // One index byte and then the text without a terminator, the layout feedValueText
            // takes apart. Every ninth parameter is used, which keeps the corpus small.
            bytes.append (&index, 1);
            const auto text = parameters[i]->getText (0.37f, 64);
            bytes.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
            put ("value_text", "text" + juce::String (i), bytes);
        }
    }

    // A short phrase with the arpeggiator on, then off.
    for (const juce::uint8 arp : { 1, 0 })
    {
        // The first byte is the switch that feedMidi strips off, and the rest are the events. Note
        // 64 is started and has no note-off of its own here; the all-notes-off at the end of
        // feedMidi releases it.
        const juce::uint8 phrase[] = { arp, 0x90, 60, 100, 0x90, 64, 90, 0xB0, 1, 64, 0xA0, 60, 50, 0xD0, 70, 0xE0, 0, 64, 0x80, 60, 0 };
        put ("midi", "phrase" + juce::String (arp), juce::MemoryBlock (phrase, sizeof (phrase)));
    }

    // False when any step failed, though the steps after it were still carried out, so the folder
    // may hold a partial set.
    return ok;
}
} // namespace yev::fuzz
