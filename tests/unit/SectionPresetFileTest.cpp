// The section preset writer: what a filter, oscillator or effect preset file
// holds after the engine's section was changed, and that a failed write
// leaves an existing file alone.

#include <gtest/gtest.h>

#include "editor/modulation/SectionPresetFile.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

namespace
{
using yev::test::ProcessorHarness;

// Builds one pad assignment. The tests append it to the engine's live mapping trees, and the
// written file must then hold an equal copy.
juce::ValueTree padMapping (const juce::String& parameterId, int slot, double amount)
{
    juce::ValueTree m ("MAPPING");
    m.setProperty ("ParameterID", parameterId, nullptr);
    m.setProperty ("ModSlotID", slot, nullptr);
    m.setProperty ("ModAmount", amount, nullptr);
    return m;
}

juce::ValueTree readTree (const juce::File& file)
{
    // Missing or malformed XML gives an invalid tree, so a later check on its type or properties
    // fails without a null pointer being used.
    const auto xml = juce::parseXML (file);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// One row of the table the tests run through: how to get the section's writer and what its file
// must contain. The file member is a plain function pointer, which lets a lambda without captures
// supply the effect name where the filter and oscillator use a static function directly.
struct SectionCase
{
    const char* label;
    SectionPresetFile (*file)();
    const char* rootType;
    const char* folderName;
    int numParameters;
    std::vector<const char*> firstIDs;
    const char* padTreeType; // nullptr: no pad child
    // A value set in the parameter's own units and what the file must hold.
    const char* spotID;
    float spotValue;
};

const std::vector<SectionCase>& sectionCases()
{
    // The table is built on the first call and kept, so the reference handed out stays valid for
    // every loop over it.
    static const std::vector<SectionCase> cases {
        { "filter", &SectionPresetFile::filter, "FILTER_PRESET", "Filter Presets", 29,
          { "Gain", "Gain Stage", "Filter Routing", "Filter A Frequency 1" }, "FilterMappings", "Filter B Poles", 1.0f },
        { "oscillator", &SectionPresetFile::oscillator, "OSC_PRESET", "Osc Presets", 29,
          { "Osc A Frequency", "Osc A Fine Tune", "Osc A Waveform" }, "OscMappings", "Osc A Frequency", 7.0f },
        { "colour", [] { return SectionPresetFile::effect ("Colour"); }, "EFFECT_PRESET", "Colour Presets", 10,
          { "Colour Off/On", "Colour Crossover Frequency", "Colour Mix" }, nullptr, "Colour Routing", 1.0f },
        { "time", [] { return SectionPresetFile::effect ("Time"); }, "EFFECT_PRESET", "Time Presets", 23,
          { "Tap 1 Delay Time", "Tap 1 Feedback", "Tap 1 Pan", "Tap 1 Tap Level", "Tap 2 Delay Time" }, nullptr,
          "Time Highpass Cutoff", 625.0f },
        { "space", [] { return SectionPresetFile::effect ("Space"); }, "EFFECT_PRESET", "Space Presets", 10,
          { "Space Off/On", "Space Grain Count" }, nullptr, "Space Grain Count", 17.0f },
    };
    return cases;
}

// These parameters are stored as normalised 0 to 1 values, unlike the others, so the expected
// value is worked out differently for them.
const juce::StringArray padPositionIDs { "Osc Pad X", "Osc Pad Y", "Filter Pad X", "Filter Pad Y" };
} // namespace

/** One engine whose five sections and both pads were moved away from the
    defaults, written section by section. */
class SectionPresetWriter : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // One engine is made for the whole suite and shared by its tests, so a change made in one
        // test is still there in the next.
        harness = new ProcessorHarness();
        auto& state = harness->processor().getParameters().getValueTreeState();

        // Every section parameter somewhere off its default, then one value
        // per section in its own units.
        float v = 0.83f;

        for (const auto& c : sectionCases())
            for (const auto& id : c.file().getParameterIDs())
            {
                // The normalised value falls by 0.037 per parameter, from 0.83 to about 0.164, and
                // then starts again at 0.83. Neighbours therefore differ, and a value written
                // under the wrong ID would show up.
                state.getParameter (id)->setValueNotifyingHost (v);
                v = v > 0.2f ? v - 0.037f : 0.83f;
            }

        // This needs its own loop after the first one, which would otherwise overwrite these
        // values.
        for (const auto& c : sectionCases())
            ASSERT_TRUE (yev::test::setPlainValue (state, c.spotID, c.spotValue));

        auto& pads = harness->processor().getXYPadMappings();
        // Each pad gets at least one assignment, so the later comparison with the file is not
        // between two empty trees.
        pads.getOscMappings().appendChild (padMapping ("Osc B Waveshape", 13, 0.4), nullptr);
        pads.getOscMappings().appendChild (padMapping ("Osc A Fine Tune", 14, -0.25), nullptr);
        pads.getFilterMappings().appendChild (padMapping ("Filter B Frequency", 15, 0.5), nullptr);
    }

    static void TearDownTestSuite()
    {
        delete harness;
        // The pointer is cleared as well, so nothing is left pointing at the deleted engine.
        harness = nullptr;
    }

    static juce::AudioProcessorValueTreeState& state() { return harness->processor().getParameters().getValueTreeState(); }
    static plugin::YEV_XYPadMappings& pads() { return harness->processor().getXYPadMappings(); }

    // Writes from the engine's current state and passes on the writer's own result, so a test can
    // expect either success or failure.
    static bool write (const SectionPresetFile& file, const juce::File& target)
    {
        return file.write (target, state(), pads());
    }

    // Static because the suite-wide set-up and tear-down are static and run outside any single
    // test object.
    static ProcessorHarness* harness;
};

ProcessorHarness* SectionPresetWriter::harness = nullptr;

TEST_F (SectionPresetWriter, EachSectionWritesItsRootItsIDsInOrderItsValuesAndItsPad)
{
    for (const auto& c : sectionCases())
    {
        SCOPED_TRACE (c.label);
        const auto file = c.file();
        // The label becomes part of the file name, and the preset name inside must match it
        // without the extension: "filter Preset.xml" gives "filter Preset".
        const auto target = harness->folders().root().getChildFile (juce::String (c.label) + " Preset.xml");

        ASSERT_TRUE (write (file, target));
        EXPECT_EQ (file.getFolderName(), c.folderName);

        const auto preset = readTree (target);
        EXPECT_EQ (preset.getType().toString(), c.rootType);
        EXPECT_EQ (preset[SectionPresetIDs::presetName].toString(), juce::String (c.label) + " Preset");

        // The parameters: exactly the section's IDs, in list order.
        const auto data = preset.getChild (0);
        ASSERT_EQ (data.getType(), SectionPresetIDs::parameterData);
        // The checks on type and count are fatal on purpose, because the loops below index these
        // children and would otherwise only report follow-up errors.
        ASSERT_EQ (data.getNumChildren(), c.numParameters);

        for (size_t i = 0; i < c.firstIDs.size(); ++i)
            EXPECT_EQ (data.getChild ((int) i)[SectionPresetIDs::id].toString(), c.firstIDs[i]);

        const auto ids = file.getParameterIDs();

        for (int i = 0; i < data.getNumChildren(); ++i)
        {
            const auto param = data.getChild (i);
            const auto id = param[SectionPresetIDs::id].toString();
            // Comparing position by position proves the order as well as the set of IDs, since the
            // counts already agree.
            ASSERT_EQ (id, ids[i]);
            EXPECT_EQ (param.getType(), SectionPresetIDs::param);

            // JUCE's text of a double in the file ("1.0", never "1"), equal to
            // the parameter's snapped value in its own units; the pad
            // positions normalised.
            const auto& stored = param[SectionPresetIDs::value];
            EXPECT_EQ (juce::var ((double) stored).toString(), stored.toString()) << id;
            EXPECT_TRUE (stored.toString().containsAnyOf (".e")) << id << " = " << stored.toString();

            const auto* parameter = state().getParameter (id);
            const auto& range = parameter->getNormalisableRange();
            // getValue is normalised, so convertFrom0to1 brings it into the parameter's units and
            // snapToLegalValue then moves it to the nearest allowed step. Pad positions skip both
            // and are compared as they are.
            const auto expected = padPositionIDs.contains (id)
                                    ? (double) parameter->getValue()
                                    : (double) range.snapToLegalValue (range.convertFrom0to1 (parameter->getValue()));
            EXPECT_DOUBLE_EQ ((double) stored, expected) << id;
        }

        // The value set in its own units reads back in those units.
        const auto spot = data.getChildWithProperty (SectionPresetIDs::id, juce::String (c.spotID));
        // The tolerance is a thousandth of the value, so 0.625 for 625 and 0.007 for 7. A spot
        // value in the table must therefore be above zero.
        EXPECT_NEAR ((double) spot[SectionPresetIDs::value], c.spotValue, 1.0e-3 * c.spotValue) << c.spotID;

        // The pad's assignments travel with the filter and oscillator presets.
        if (c.padTreeType == nullptr)
        {
            // Without a pad the parameter data is the only child of the root.
            EXPECT_EQ (preset.getNumChildren(), 1);
        }
        else
        {
            ASSERT_EQ (preset.getNumChildren(), 2);
            const auto& live = juce::String (c.padTreeType) == "OscMappings" ? pads().getOscMappings() : pads().getFilterMappings();
            EXPECT_EQ (preset.getChild (1).getType().toString(), c.padTreeType);
            // isEquivalentTo compares type, properties and children. The == operator would ask
            // whether both are the same tree object, which a tree read from a file never is.
            EXPECT_TRUE (preset.getChild (1).isEquivalentTo (live));
            // Two empty trees would also be equivalent, so the live one must hold something for
            // the comparison to count.
            EXPECT_GT (live.getNumChildren(), 0);
        }
    }
}

TEST_F (SectionPresetWriter, PadPositionsAreNormalisedAndChoicesAreIndices)
{
    // These settings stay in the shared engine. None of the three is a spot parameter of the
    // table, so the section test holds whichever of the two runs first.
    ASSERT_TRUE (yev::test::setPlainValue (state(), "Filter Pad X", 0.3f));
    ASSERT_TRUE (yev::test::setPlainValue (state(), "Filter Routing", 2.0f));
    ASSERT_TRUE (yev::test::setPlainValue (state(), "Noise Osc Type", 5.0f));

    const auto folder = harness->folders().root();
    ASSERT_TRUE (write (SectionPresetFile::filter(), folder.getChildFile ("Pads.xml")));
    ASSERT_TRUE (write (SectionPresetFile::oscillator(), folder.getChildFile ("Noise.xml")));

    const auto value = [] (const juce::ValueTree& preset, const char* id)
    {
        // An ID that is not in the file yields an invalid tree and reads as 0, which fails against
        // each of the non-zero values expected below.
        return (double) preset.getChild (0).getChildWithProperty (SectionPresetIDs::id, juce::String (id))[SectionPresetIDs::value];
    };

    const auto filter = readTree (folder.getChildFile ("Pads.xml"));
    EXPECT_NEAR (value (filter, "Filter Pad X"), 0.3, 1.0e-6);
    // A choice is stored as its index in the parameter's own units, so setting 2 must give 2.0 and
    // not a fraction of the range.
    EXPECT_EQ (value (filter, "Filter Routing"), 2.0);
    EXPECT_EQ (value (readTree (folder.getChildFile ("Noise.xml")), "Noise Osc Type"), 5.0);
}

TEST_F (SectionPresetWriter, TheNameIsTheFileNameUpToItsLastDotAndLinesEndInCrLf)
{
    const auto folder = harness->folders().root().getChildFile ("names");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    const std::vector<std::pair<const char*, const char*>> names {
        { "Warm.Pad.xml", "Warm.Pad" }, { "Bright Pad.xml", "Bright Pad" }, { "No Extension", "No Extension" },
        { ".xml", ".xml" }, { "Rock&Roll.old", "Rock&Roll" },
    };

    // Only the part after the last dot is dropped, so "Warm.Pad.xml" keeps "Warm.Pad". In ".xml"
    // the only dot comes first and the whole name stays. The ampersand in "Rock&Roll" has to come
    // through XML escaping unchanged.
    for (const auto& [fileName, presetName] : names)
    {
        SCOPED_TRACE (fileName);
        const auto target = folder.getChildFile (fileName);
        ASSERT_TRUE (write (SectionPresetFile::effect ("Space"), target));
        EXPECT_EQ (readTree (target)[SectionPresetIDs::presetName].toString(), presetName);
    }

    // JUCE's default text format: the declaration, then CR LF line ends only.
    const auto text = folder.getChildFile ("Warm.Pad.xml").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n"));
    // With all CR LF pairs removed, any line feed still found would be a bare one. The next check
    // rules out a doubled carriage return, as a second conversion of the line ends would leave.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1);
    EXPECT_EQ (text.indexOf ("\r\r"), -1);
}

TEST_F (SectionPresetWriter, AFailedWriteSaysSoAndLeavesTheOldFileAsItWas)
{
    const auto folder = harness->folders().root().getChildFile ("failures");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const juce::String oldText = "old preset, not to be touched";

    // The folder named in the path is a plain file.
    const auto plainFile = folder.getChildFile ("User");
    ASSERT_TRUE (plainFile.replaceWithText (oldText));
    // "User" is a file, so no "Preset.xml" can be created beneath it and the write has to report
    // failure.
    EXPECT_FALSE (write (SectionPresetFile::filter(), plainFile.getChildFile ("Preset.xml")));
    EXPECT_EQ (plainFile.loadFileAsString(), oldText);

    // Nothing is left behind, and a good write replaces the old file whole.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1);
    // The count above ignores hidden files, so names starting with a dot are looked for
    // separately. A temporary file left by the failed write would be found here if it had such a
    // name.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0);

    const auto target = folder.getChildFile ("Replace.xml");
    // The old text is not XML, so reading the effect root type below shows that the new content
    // has replaced it.
    ASSERT_TRUE (target.replaceWithText (oldText));
    ASSERT_TRUE (write (SectionPresetFile::effect ("Colour"), target));
    EXPECT_EQ (readTree (target).getType(), SectionPresetIDs::effectPreset);
    // A successful write must not leave a dot-named file beside its target either.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0);
}
