// The factory library as it is installed: every patch lists in the library,
// applies completely (no part refused by the shape checks) and sounds.

#include <gtest/gtest.h>

#include <cmath>

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_MDL_Manager.h"
#include "support/AudioMeasure.h"
#include "support/PatchFixtures.h"
#include "support/ProcessorFixture.h"

namespace
{
namespace IDs = brenvo::ksv::IDs;
using yev::test::ProcessorHarness;

// The build passes this folder in as a macro. The tests take the list of patches from here and
// look for their installed copies in the harness's shared data.
const juce::File buildData { YEV_BUILD_DATA_DIR };

// One processor serves the whole suite, because building and installing happen once. A test
// therefore leaves its selected patch behind for the next one.
class FactoryLibrary : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = new ProcessorHarness();
        // A failed installation returns from here at once, so the processor is not prepared.
        ASSERT_TRUE (harness->installBuiltData (buildData));
        harness->prepare (48000.0, 256);
    }

    static void TearDownTestSuite()
    {
        delete harness;
        // Leaves no dangling pointer behind if the suite is set up again in the same run.
        harness = nullptr;
    }

    static PatchManager& pm() { return harness->processor().getPatchManager(); }

    static juce::Array<juce::File> factoryFiles()
    {
        auto files = buildData.getChildFile ("Patches").findChildFiles (juce::File::findFiles, false, "*.xml");
        // A directory search promises no order, so sorting makes each run visit the patches in the
        // same sequence.
        files.sort();
        return files;
    }

    // Maps a built patch to its installed copy by file name alone. The result need not exist, so
    // the caller has to check.
    static juce::File installed (const juce::File& built)
    {
        return harness->folders().sharedData().getChildFile ("Brenvo/YEV/Patches").getChildFile (built.getFileName());
    }

    static ProcessorHarness* harness;
};

ProcessorHarness* FactoryLibrary::harness = nullptr;

TEST_F (FactoryLibrary, HasTheInitAndDefaultPatchesAndEnoughSounds)
{
    const auto files = factoryFiles();
    EXPECT_GE (files.size(), 24);
    EXPECT_TRUE (installed (buildData.getChildFile ("Patches/Init.xml")).existsAsFile());
    EXPECT_TRUE (installed (buildData.getChildFile ("Patches/Reviri Rorode.xml")).existsAsFile());

    juce::StringArray collections, categories;

    for (const auto& file : files)
    {
        const auto patch = juce::ValueTree::fromXml (*brenvo::ksv::MDL_Manager::readPatchFile (file));
        const auto metadata = patch.getChildWithName (IDs::metadata);

        SCOPED_TRACE (file.getFileName().toStdString());
        EXPECT_EQ (metadata[IDs::name].toString() + ".xml", file.getFileName());
        EXPECT_EQ (metadata[IDs::instrument].toString(), "YEV");
        EXPECT_TRUE (metadata[IDs::author].toString().isNotEmpty());
        EXPECT_TRUE (metadata[IDs::notes].toString().isNotEmpty());
        // Keeps each name once, so the sizes checked at the end count different collections and
        // categories, not patches.
        collections.addIfNotAlreadyThere (metadata[IDs::collection].toString());
        categories.addIfNotAlreadyThere (metadata[IDs::category].toString());

        // An empty string does not end with a comma, so every patch but Init must carry text in
        // both lists, closed by a comma.
        if (metadata[IDs::name].toString() != "Init")
        {
            EXPECT_TRUE (metadata[IDs::types].toString().endsWith (","));
            EXPECT_TRUE (metadata[IDs::timbres].toString().endsWith (","));
        }
    }

    EXPECT_GE (collections.size(), 4);
    EXPECT_GE (categories.size(), 8);
}

TEST_F (FactoryLibrary, TheDefaultPatchCarriesAGenerativePattern)
{
    const auto patch = juce::ValueTree::fromXml (
        *brenvo::ksv::MDL_Manager::readPatchFile (buildData.getChildFile ("Patches/Reviri Rorode.xml")));
    // A missing child gives an invalid tree, and looking for a child in that gives another, so the
    // one isValid check covers both steps.
    const auto generative = patch.getChildWithName (IDs::arpState).getChildWithName ("GenArpState");

    ASSERT_TRUE (generative.isValid());

    int stepsOn = 0;
    // Held in a std::function so that the lambda can call itself by name and reach steps at any
    // depth.
    std::function<void (const juce::ValueTree&)> count = [&] (const juce::ValueTree& tree)
    {
        for (const auto& child : tree)
        {
            // A missing IsOn property reads as false, so such a step is not counted.
            if (child.getType().toString().startsWith ("Step") && (bool) child["IsOn"])
                ++stepsOn;
            count (child);
        }
    };
    count (generative);
    EXPECT_GT (stepsOn, 0);
}

TEST_F (FactoryLibrary, EveryPatchListsAppliesCompletelyAndSounds)
{
    ASSERT_TRUE (pm().refreshLibrary (nullptr));
    auto& library = pm().getLibrary();
    EXPECT_TRUE (library.invalidFiles.empty());
    EXPECT_TRUE (library.legacyFiles.empty());
    EXPECT_TRUE (library.duplicateFiles.empty());

    for (const auto& built : factoryFiles())
    {
        const auto file = installed (built);
        SCOPED_TRACE (file.getFileName().toStdString());
        ASSERT_TRUE (library.findEntry (file.getFullPathName()).isValid());

        pm().selectPatch (file.getFullPathName());
        // Pending messages are let through before the name, values and modulators are read back.
        yev::test::flushMessages (20);

        const auto patch = juce::ValueTree::fromXml (*brenvo::ksv::MDL_Manager::readPatchFile (file));
        EXPECT_EQ (pm().getCurrentPatchName(), patch.getChildWithName (IDs::metadata)[IDs::name].toString());

        // Nothing was refused: every stored value is the parameter's value
        // now, and the modulators are the stored ones.
        for (const auto& param : patch.getChildWithName (IDs::parameterData))
        {
            auto* parameter = harness->processor().getParameters().getParameter (param["id"].toString());
            // An assertion, because the pointer is used on the next line.
            ASSERT_NE (parameter, nullptr) << param["id"].toString();
            auto& host = parameter->getHostParameter();
            // The host parameter holds a value from 0 to 1, so it is converted back to the stored
            // range. The tolerance allows for rounding on the way there and back.
            EXPECT_NEAR (host.convertFrom0to1 (host.getValue()), (float) param["value"], 1.0e-3f) << param["id"].toString();
        }

        // Compares the content of the whole tree, children included, and not whether both are the
        // same object.
        EXPECT_TRUE (harness->processor().getModulators().toValueTree().isEquivalentTo (patch.getChildWithName (IDs::modulators)));

        // A second and a quarter of middle C: enough for the slowest swell to
        // be heard and for the patterns to play their first steps; then a release.
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        // Sample 60000 is 1.25 s at 48 kHz. Rendering 72000 leaves a quarter of a second for the
        // release.
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 60000);
        const auto out = harness->render (72000, midi);

        for (int channel = 0; channel < out.getNumChannels(); ++channel)
        {
            const auto* samples = out.getReadPointer (channel);
            EXPECT_TRUE (yev::test::allFinite (samples, out.getNumSamples()));
            // 0.001 is -60 dBFS, so a patch that is all but silent fails. The upper bound of 4,
            // about +12 dBFS, catches a level that runs away.
            EXPECT_GT (yev::test::peak (samples, out.getNumSamples()), 1.0e-3f);
            EXPECT_LT (yev::test::peak (samples, out.getNumSamples()), 4.0f);
        }

        // All sound off: the next patch starts from silence, not from tails.
        juce::MidiBuffer cut;
        cut.addEvent (juce::MidiMessage::allSoundOff (1), 0);
        // The message reaches the processor only with a render, so one block is played and its
        // output dropped.
        harness->render (256, cut);
    }
}
} // namespace
