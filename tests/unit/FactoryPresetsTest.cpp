// The factory section presets and LFO shapes as the build writes them: every
// file is one the pickers list and load as it stands, with legal values, its
// own pad's assignments and a shape of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "editor/modulation/SectionPresetFile.h"
#include "modulation/LineGenerator.h"
#include "support/ProcessorFixture.h"

namespace
{
using yev::test::ProcessorHarness;

// The path comes from a macro that the build has to define. Each kind of preset has its own
// subfolder here, with the shipped files in a Factory folder inside it.
const juce::File buildData { YEV_BUILD_DATA_DIR };

struct FolderCase
{
    SectionPresetFile (*file)();
    const char* rootType;
    // The first slot does double duty: zero skips the pad checks, and 13 selects OscMappings as
    // the expected tree, where any other number selects FilterMappings. A row for another pad
    // needs that choice extended too.
    std::array<int, 2> padSlots; // {0, 0}: no pad
};

// Built on the first call, so the rows do not depend on the order in which static objects are
// initialised, and the reference stays valid between calls.
const std::vector<FolderCase>& folderCases()
{
    static const std::vector<FolderCase> cases {
        { &SectionPresetFile::filter, "FILTER_PRESET", { 15, 16 } },
        { &SectionPresetFile::oscillator, "OSC_PRESET", { 13, 14 } },
        { [] { return SectionPresetFile::effect ("Colour"); }, "EFFECT_PRESET", { 0, 0 } },
        { [] { return SectionPresetFile::effect ("Time"); }, "EFFECT_PRESET", { 0, 0 } },
        { [] { return SectionPresetFile::effect ("Space"); }, "EFFECT_PRESET", { 0, 0 } },
    };
    return cases;
}

juce::Array<juce::File> factoryFiles (const juce::String& folderName)
{
    auto files = buildData.getChildFile (folderName).getChildFile ("Factory").findChildFiles (juce::File::findFiles, false, "*.xml");
    // The order in which a file system lists its files is not fixed; sorting makes runs
    // comparable.
    files.sort();
    return files;
}

// A file that cannot be parsed gives an invalid tree, which reads as an empty type without
// properties or children, so the callers' expectations fail instead of a null pointer being
// followed.
juce::ValueTree readTree (const juce::File& file)
{
    const auto xml = juce::parseXML (file);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// A value is legal when it lies in the range and snapping it to the range's steps leaves it where
// it is. The slack is a millionth of the range's width: over 0 to 100 with a step of 1 it is
// 0.0001, so 50 passes while 50.5 moves by half a step and fails.
bool isLegal (const juce::NormalisableRange<float>& range, double value)
{
    const auto tolerance = 1.0e-6 * (range.end - range.start);
    return std::isfinite (value) && value >= range.start - tolerance && value <= range.end + tolerance
        && std::abs ((double) range.snapToLegalValue ((float) value) - value) <= tolerance;
}
} // namespace

/** The default engine, to read the parameters' ranges and defaults. */
class FactoryPresets : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { harness = new ProcessorHarness(); }

    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
    }

    static juce::AudioProcessorValueTreeState& state() { return harness->processor().getParameters().getValueTreeState(); }

    // Set only between the suite's set-up and tear-down; state() dereferences it unchecked. The
    // tests share this one engine, so a test that changed a parameter would shift the defaults the
    // others compare with.
    static ProcessorHarness* harness;
};

ProcessorHarness* FactoryPresets::harness = nullptr;

TEST_F (FactoryPresets, EverySectionPresetIsCompleteLegalAndCarriesOnlyItsOwnPad)
{
    for (const auto& c : folderCases())
    {
        const auto section = c.file();
        const auto ids = section.getParameterIDs();
        // The pad's parameters are taken to be the section's last list, so this depends on the
        // order getLists() returns.
        const auto padIDs = c.padSlots[0] != 0 ? section.getLists().back().ids : juce::StringArray();
        const auto files = factoryFiles (section.getFolderName());
        int withPadAssignments = 0;

        SCOPED_TRACE (section.getFolderName().toStdString());
        // An absent or empty folder yields no files, and the loop below would then pass without
        // checking anything.
        EXPECT_GE (files.size(), 5);

        for (const auto& file : files)
        {
            SCOPED_TRACE (file.getFileName().toStdString());
            const auto preset = readTree (file);

            EXPECT_EQ (preset.getType().toString(), c.rootType);
            EXPECT_EQ (preset[SectionPresetIDs::presetName].toString(), file.getFileNameWithoutExtension());

            const auto data = preset.getChildWithName (SectionPresetIDs::parameterData);
            // The loop pairs children with IDs by position, so both the count and the order have
            // to match. A failed assertion here ends the whole test, including the folders still
            // to come.
            ASSERT_EQ (data.getNumChildren(), ids.size());
            bool differsFromDefault = false;

            for (int i = 0; i < ids.size(); ++i)
            {
                const auto param = data.getChild (i);
                ASSERT_EQ (param[SectionPresetIDs::id].toString(), ids[i]);

                const auto* parameter = state().getParameter (ids[i]);
                const auto value = (double) param[SectionPresetIDs::value];
                EXPECT_TRUE (isLegal (parameter->getNormalisableRange(), value)) << ids[i] << " = " << value;

                // The suite's engine is untouched: its live values are the defaults.
                const auto form = padIDs.contains (ids[i]) ? SectionPresetFile::ValueForm::normalised
                                                           : SectionPresetFile::ValueForm::range;
                const auto storedDefault = SectionPresetFile::storedValue (*parameter, form);
                // One parameter more than 0.0001 away from its default is enough, measured in the
                // form that parameter is stored in.
                differsFromDefault = differsFromDefault || std::abs (value - storedDefault) > 1.0e-4;
            }

            EXPECT_TRUE (differsFromDefault) << "a preset that only restores the defaults";

            // Effects carry no pad; the filter and oscillator presets carry
            // their own pad's tree and nothing else.
            if (c.padSlots[0] == 0)
            {
                EXPECT_EQ (preset.getNumChildren(), 1);
                continue;
            }

            ASSERT_EQ (preset.getNumChildren(), 2);
            // The parameter data is found by name but the assignments by position, so they have to
            // be the second child.
            const auto mappings = preset.getChild (1);
            EXPECT_EQ (mappings.getType().toString(), c.padSlots[0] == 13 ? "OscMappings" : "FilterMappings");
            // An empty assignment tree is accepted in a single preset; the folder as a whole needs
            // at least two presets with assignments.
            withPadAssignments += mappings.getNumChildren() > 0 ? 1 : 0;

            for (const auto& mapping : mappings)
            {
                const auto target = mapping["ParameterID"].toString();
                const auto slot = (int) mapping["ModSlotID"];
                const auto amount = (double) mapping["ModAmount"];

                EXPECT_EQ (mapping.getType().toString(), "MAPPING");
                // A pad assignment may move any parameter of its section except the pad's own.
                EXPECT_TRUE (ids.contains (target) && ! padIDs.contains (target)) << target;
                EXPECT_TRUE (slot == c.padSlots[0] || slot == c.padSlots[1]) << target << " on slot " << slot;
                EXPECT_TRUE (std::isfinite (amount) && amount >= -1.0 && amount <= 1.0 && amount != 0.0) << target;
            }
        }

        if (c.padSlots[0] != 0)
        {
            EXPECT_GE (withPadAssignments, 2) << "factory presets that show what the pad does";
        }
    }
}

TEST (FactoryShapes, EveryShapeIsAValidLineOfItsOwn)
{
    const auto files = factoryFiles ("LFO Shape Presets");
    EXPECT_GE (files.size(), 8);

    std::vector<std::vector<float>> tables;
    LineGenerator line;

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        ASSERT_TRUE (LineGenerator::isValidShapeFile (file));

        const auto shape = readTree (file);
        EXPECT_EQ (shape[LineGeneratorIDs::name].toString(), file.getFileNameWithoutExtension());

        for (const auto& point : shape)
        {
            EXPECT_EQ (point.getType(), LineGeneratorIDs::point);

            const auto inside = [&point] (const juce::Identifier& key, double lo, double hi)
            {
                const auto v = (double) point[key];
                // A missing property reads as 0, which lies inside all three ranges below, so its
                // presence has to be tested separately.
                return point.hasProperty (key) && std::isfinite (v) && v >= lo && v <= hi;
            };

            EXPECT_TRUE (inside (LineGeneratorIDs::x, 0.0, 1.0));
            EXPECT_TRUE (inside (LineGeneratorIDs::y, 0.0, 1.0));
            EXPECT_TRUE (inside (LineGeneratorIDs::power, -20.0, 20.0));
        }

        // Loaded as the picker loads it, the line renders a table no other
        // factory shape renders.
        line.copyFrom (shape);
        // Held until the end of this pass, while the table is read. It is taken after copyFrom
        // because a SpinLock is not re-entrant: a call that took the same lock under it would
        // hang.
        const juce::SpinLock::ScopedLockType sl (line.getLock());
        const auto* samples = line.getTable()->getBuffer().getReadPointer (0);
        // The samples are copied because the same generator is loaded with the next shape.
        std::vector<float> table (samples, samples + LineGenerator::tableSize);

        for (size_t other = 0; other < tables.size(); ++other)
        {
            float largestDifference = 0.0f;

            // The widest gap at any single sample decides: two tables that differ by 0.3 in one
            // place count as distinct, while two that stay within 0.04 everywhere do not.
            for (size_t j = 0; j < table.size(); ++j)
                largestDifference = std::max (largestDifference, std::abs (table[j] - tables[other][j]));

            EXPECT_GT (largestDifference, 0.05f) << "same table as " << files[(int) other].getFileName();
        }

        // Added only after the comparison, so a shape never meets itself. Each pass adds exactly
        // one table, which keeps the indices of tables and files in step for the failure message.
        tables.push_back (std::move (table));
    }
}
