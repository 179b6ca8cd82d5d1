// The section preset reader: a file written from the engine loads back to the
// same sound, and a file from elsewhere sets only what a section preset may
// set, with values that are numbers and pad assignments the pad can play.

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "editor/modulation/SectionPresetFile.h"
#include "modulation/YEV_XYPadMappings.h"
#include "support/ControlsFixture.h"

namespace
{
using yev::test::ControlsSuite;

// Text that does not parse becomes an invalid tree, not an error. The value cases therefore assert
// isValid() before applying: a typo in a case's XML would otherwise load nothing, and the cases
// that expect no change would pass for the wrong reason.
juce::ValueTree treeFromText (const juce::String& text)
{
    const auto xml = juce::parseXML (text);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// A file that cannot be parsed also gives an invalid tree. The round trip does not assert on it,
// but still notices: its parameters have been moved to their defaults by then, so a load that does
// nothing leaves them short of the saved values.
juce::ValueTree readTree (const juce::File& file)
{
    const auto xml = juce::parseXML (file);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

/** A filter preset holding the given PARAMs and, when given, a pad child. */
juce::String filterPreset (const juce::String& params, const juce::String& padChild = "<FilterMappings/>",
                           const juce::String& root = "FILTER_PRESET")
{
    // The root name goes into both the opening and the closing tag, so another type still gives
    // well-formed XML. An empty padChild leaves the pad child out altogether, which is a different
    // case from the default, a child that is present but holds no assignments.
    return "<" + root + " presetName=\"Case\"><parameter_data>" + params + "</parameter_data>" + padChild + "</" + root + ">";
}

// The round trip compares these four with the exact value that was saved; the section's other
// parameters are compared with their value after snapping.
const juce::StringArray padPositionIDs { "Osc Pad X", "Osc Pad Y", "Filter Pad X", "Filter Pad Y" };
} // namespace

class SectionPresetReader : public ControlsSuite
{
protected:
    static plugin::YEV_XYPadMappings& pads() { return processor().getXYPadMappings(); }

    // Normalised, 0 to 1. The presets hold plain values in their value attribute, so an
    // expectation has to be converted first, which snappedNormalised() does.
    static float valueOf (const juce::String& id) { return parameter (id).getValue(); }

    /** The normalised value a plain value lands on, as the reader reads it. */
    static float snappedNormalised (const juce::String& id, float plain)
    {
        // Limiting comes before snapping, so a plain value beyond the range lands on its nearest
        // end: for 1e6 that is range.end, which normalises to 1.0.
        const auto& range = parameter (id).getNormalisableRange();
        return range.convertTo0to1 (range.snapToLegalValue (juce::jlimit (range.start, range.end, plain)));
    }

    juce::File scratch() const { return folder.getFile(); }

    // TemporaryFile only picks an unused path and creates nothing there, so a test that wants a
    // folder must call createDirectory() on scratch() first. gtest builds a new fixture object per
    // test, which gives each test its own path.
    juce::TemporaryFile folder { "section-presets" };
};

// For each section: set values and assignments, write the file, move everything elsewhere, load
// the file and compare. The steps must keep this order, since a load that did nothing would pass
// if the parameters still stood at the saved values.
TEST_F (SectionPresetReader, EverySectionLoadsBackItsSnappedValuesAndItsPadAssignments)
{
    struct Case
    {
        const char* label;
        SectionPresetFile file;
    };

    const std::vector<Case> cases { { "filter", SectionPresetFile::filter() },
                                    { "oscillator", SectionPresetFile::oscillator() },
                                    { "colour", SectionPresetFile::effect ("Colour") },
                                    { "time", SectionPresetFile::effect ("Time") },
                                    { "space", SectionPresetFile::effect ("Space") } };

    ASSERT_TRUE (scratch().createDirectory());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto ids = c.file.getParameterIDs();

        // Every parameter of the section somewhere off its default, and
        // assignments on both pads.
        float v = 0.81f;
        for (const auto& id : ids)
        {
            // The values step down from 0.81 by 0.043 until one is 0.2 or less, then start again:
            // 0.81, 0.767 and so on to 0.165, then 0.81. Neighbouring parameters are thus given
            // different values, so a mix-up between two of them can show.
            setFromHost (id, v);
            v = v > 0.2f ? v - 0.043f : 0.81f;
        }

        // The processor outlives a single case, so both lists still hold what the previous case
        // left. Emptying them makes the copies below hold this case's assignments alone.
        oscMappings().removeAllChildren (nullptr);
        filterMappings().removeAllChildren (nullptr);
        addMapping (oscMappings(), "Osc B Waveshape", 13, 0.4);
        addMapping (filterMappings(), "Filter B Frequency", 16, -0.5);
        addMapping (filterMappings(), "Osc A FM", 15, 0.25);
        // A ValueTree is a handle to shared data, so plain assignment would follow the edits
        // below. createCopy() freezes the list as it was saved.
        const auto savedOsc = oscMappings().createCopy();
        const auto savedFilter = filterMappings().createCopy();

        // Read back from the parameters instead of reusing v, so the reference is what the
        // parameter really held when the file was written.
        std::map<juce::String, float> saved;
        for (const auto& id : ids)
            saved[id] = valueOf (id);

        const auto target = scratch().getChildFile (juce::String (c.label) + ".xml");
        ASSERT_TRUE (c.file.write (target, state(), pads()));

        // Everything moved elsewhere, then the file applied.
        for (const auto& id : ids)
            setFromHost (id, parameter (id).getDefaultValue());
        oscMappings().removeAllChildren (nullptr);
        filterMappings().removeAllChildren (nullptr);
        // Deliberately not the saved assignment. A preset that leaves the oscillator list alone
        // ends with this entry, an oscillator preset with the saved one. Either way the count is
        // 1, so only isEquivalentTo() tells the two outcomes apart.
        addMapping (oscMappings(), "Osc A Frequency", 14, 0.1);

        c.file.apply (readTree (target), state(), &pads());

        for (const auto& id : ids)
        {
            const auto& range = parameter (id).getNormalisableRange();
            // The saved value is taken through the same steps as a load: to plain, snapped to a
            // legal value, back to normalised. Comparing with the raw saved value would fail
            // wherever the range has steps, and the tolerance covers rounding on the way through
            // text.
            const auto expected = range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (saved[id])));

            if (padPositionIDs.contains (id))
                EXPECT_FLOAT_EQ (valueOf (id), saved[id]) << id << " comes back unchanged";
            else
                EXPECT_NEAR (valueOf (id), expected, 1.0e-5f) << id;
        }

        // The filter and oscillator presets bring their own pad's list back
        // and leave the other pad's list alone; effects touch no pad.
        const auto type = c.file.getPadTree();
        // Both sides are booleans, so this also demands that the saved list is not back when the
        // preset belongs to another section. The filter list was emptied before the load, hence
        // the count of 0 in those cases.
        EXPECT_EQ (filterMappings().isEquivalentTo (savedFilter), type == SectionPresetFile::PadTree::filter);
        EXPECT_EQ (oscMappings().isEquivalentTo (savedOsc), type == SectionPresetFile::PadTree::oscillator);
        EXPECT_EQ (filterMappings().getNumChildren(), type == SectionPresetFile::PadTree::filter ? 2 : 0);
        EXPECT_EQ (oscMappings().getNumChildren(), 1);

        // The assignments reached the parameters' pad slots.
        if (type == SectionPresetFile::PadTree::filter)
        {
            EXPECT_NEAR (parameters().getParameter ("Filter B Frequency")->getModAmount (16), -0.5f, 1.0e-6f);
        }
    }
}

TEST_F (SectionPresetReader, OnlyFiniteValuesOfSectionParametersAreApplied)
{
    struct Case
    {
        const char* label;
        juce::String preset;
        const char* id;
        float before;       // normalised, set before the load
        std::optional<float> expected; // normalised after it; none: unchanged
    };

    // The filter reader loads all of these, yet the cases with Osc A Waveshape and Space Level
    // expect a change: a parameter of another section is accepted, while Master Volume and Env A
    // Attack, outside the sections, are not.
    const std::vector<Case> cases {
        { "a known ID is applied", filterPreset ("<PARAM id=\"Filter B Poles\" value=\"1.0\"/>"), "Filter B Poles", 0.0f,
          snappedNormalised ("Filter B Poles", 1.0f) },
        { "an unknown ID is skipped, the rest applied",
          filterPreset ("<PARAM id=\"No Such Parameter\" value=\"1\"/><PARAM id=\"Filter B Poles\" value=\"1.0\"/>"),
          "Filter B Poles", 0.0f, snappedNormalised ("Filter B Poles", 1.0f) },
        { "master volume in a filter preset is ignored", filterPreset ("<PARAM id=\"Master Volume\" value=\"0.0\"/>"),
          "Master Volume", 0.7f, std::nullopt },
        { "an envelope parameter is ignored", filterPreset ("<PARAM id=\"Env A Attack\" value=\"1.0\"/>"), "Env A Attack",
          0.3f, std::nullopt },
        { "NaN is skipped", filterPreset ("<PARAM id=\"Filter A Q 1\" value=\"nan\"/>"), "Filter A Q 1", 0.6f, std::nullopt },
        { "infinity is skipped", filterPreset ("<PARAM id=\"Filter A Q 2\" value=\"inf\"/>"), "Filter A Q 2", 0.6f, std::nullopt },
        { "text is skipped", filterPreset ("<PARAM id=\"Filter A Q 3\" value=\"loud\"/>"), "Filter A Q 3", 0.6f, std::nullopt },
        { "a missing value reads as 0", filterPreset ("<PARAM id=\"Filter A Frequency 1\"/>"), "Filter A Frequency 1",
          0.6f, snappedNormalised ("Filter A Frequency 1", 0.0f) },
        { "an out-of-range value is limited", filterPreset ("<PARAM id=\"Filter A Gain 1\" value=\"1e6\"/>"),
          "Filter A Gain 1", 0.2f, 1.0f },
        { "another root type is still applied",
          filterPreset ("<PARAM id=\"Osc A Waveshape\" value=\"0.25\"/>", "", "OSC_PRESET"), "Osc A Waveshape", 0.9f,
          snappedNormalised ("Osc A Waveshape", 0.25f) },
        { "an effect parameter in a filter preset is a section parameter",
          filterPreset ("<PARAM id=\"Space Level\" value=\"0.0\"/>"), "Space Level", 0.8f,
          snappedNormalised ("Space Level", 0.0f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        setFromHost (c.id, c.before);
        // The parameter may not hold exactly c.before once it is set, so the unchanged cases
        // compare with what it reported just before the load.
        const auto was = valueOf (c.id);
        const auto preset = treeFromText (c.preset);
        ASSERT_TRUE (preset.isValid());

        SectionPresetFile::filter().apply (preset, state(), &pads());
        EXPECT_NEAR (valueOf (c.id), c.expected.value_or (was), 1.0e-6f);
    }
}

TEST_F (SectionPresetReader, OnlyPlayableAssignmentsOfThePadsOwnSlotsReplaceItsList)
{
    struct Case
    {
        const char* label;
        juce::String padChild;
        std::vector<std::pair<const char*, int>> kept; // ParameterID, slot
    };

    const juce::String good = "<MAPPING ParameterID=\"Filter B Frequency\" ModSlotID=\"15\" ModAmount=\"0.5\"/>";

    // Slots 15 and 16 belong to the filter pad; 13 is used by the oscillator pad. The NaN case
    // also holds an entry with no ModAmount, which is dropped too, unlike a PARAM without a value,
    // which reads as 0.
    const std::vector<Case> cases {
        { "a missing child clears the list", "", {} },
        { "good assignments are kept in order",
          "<FilterMappings>" + good + "<MAPPING ParameterID=\"Gain\" ModSlotID=\"16\" ModAmount=\"-0.2\"/></FilterMappings>",
          { { "Filter B Frequency", 15 }, { "Gain", 16 } } },
        { "a foreign slot is dropped",
          "<FilterMappings>" + good + "<MAPPING ParameterID=\"Gain\" ModSlotID=\"13\" ModAmount=\"0.2\"/>"
              "<MAPPING ParameterID=\"Filter A Q 1\" ModSlotID=\"3\" ModAmount=\"0.2\"/></FilterMappings>",
          { { "Filter B Frequency", 15 } } },
        { "an unknown parameter is dropped",
          "<FilterMappings><MAPPING ParameterID=\"Nothing\" ModSlotID=\"15\" ModAmount=\"0.2\"/>" + good + "</FilterMappings>",
          { { "Filter B Frequency", 15 } } },
        { "a NaN amount is dropped",
          "<FilterMappings><MAPPING ParameterID=\"Gain\" ModSlotID=\"15\" ModAmount=\"nan\"/>"
              "<MAPPING ParameterID=\"Filter A Q 1\" ModSlotID=\"16\"/>" + good + "</FilterMappings>",
          { { "Filter B Frequency", 15 } } },
        { "the first one per parameter is kept",
          "<FilterMappings>" + good + "<MAPPING ParameterID=\"Filter B Frequency\" ModSlotID=\"16\" ModAmount=\"0.9\"/></FilterMappings>",
          { { "Filter B Frequency", 15 } } },
        { "other children are dropped", "<FilterMappings><Point x=\"1\"/>" + good + "</FilterMappings>",
          { { "Filter B Frequency", 15 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        filterMappings().removeAllChildren (nullptr);
        oscMappings().removeAllChildren (nullptr);
        // No case names Filter A Q 5, so if it is still there after the load, the list was added
        // to instead of replaced. Its modulation amount must fall back to 0 as well, which is
        // checked at the end.
        addMapping (filterMappings(), "Filter A Q 5", 16, 0.3);
        addMapping (oscMappings(), "Osc A FM", 13, 0.3);

        SectionPresetFile::filter().apply (treeFromText (filterPreset ("", c.padChild)), state(), &pads());

        ASSERT_EQ ((size_t) filterMappings().getNumChildren(), c.kept.size());
        for (size_t i = 0; i < c.kept.size(); ++i)
        {
            EXPECT_EQ (filterMappings().getChild ((int) i)["ParameterID"].toString(), c.kept[i].first);
            EXPECT_EQ ((int) filterMappings().getChild ((int) i)["ModSlotID"], c.kept[i].second);
        }

        EXPECT_EQ (oscMappings().getNumChildren(), 1) << "the other pad keeps its list";
        EXPECT_EQ (parameters().getParameter ("Filter A Q 5")->getModAmount (16), 0.0f) << "the replaced assignment is gone";
    }
}

TEST_F (SectionPresetReader, PadLoadsAreOneUndoStepAndEffectLoadsBeginNone)
{
    // An earlier edit of its own.
    undoManager().beginNewTransaction();
    setFromHost ("Master Volume", 0.3f);
    // The state follows parameter changes with a delay. Without this wait the edit could reach the
    // undo history after the count is taken and be mistaken for the effect load's doing.
    ASSERT_TRUE (waitForStateToFollowParameters());
    const auto before = undoTransactions();
    ASSERT_GE (before, 1);

    SectionPresetFile::effect ("Space").apply (treeFromText ("<EFFECT_PRESET><parameter_data>"
                                                             "<PARAM id=\"Space Level\" value=\"0.1\"/>"
                                                             "</parameter_data></EFFECT_PRESET>"),
                                               state(), &pads());
    ASSERT_TRUE (waitForStateToFollowParameters());
    EXPECT_EQ (undoTransactions(), before) << "an effect load begins no transaction";

    // Gives the load something to remove, as the preset's own list is empty. The count may grow by
    // one over the two calls together, so neither adding the assignment nor emptying the list may
    // open a further transaction.
    addMapping (filterMappings(), "Gain", 15, 0.5);
    SectionPresetFile::filter().apply (treeFromText (filterPreset ("")), state(), &pads());
    EXPECT_EQ (filterMappings().getNumChildren(), 0);
    EXPECT_EQ (undoTransactions(), before + 1);

    // One undo brings the pad's list back.
    undoManager().undo();
    EXPECT_EQ (filterMappings().getNumChildren(), 1);
}
