/*
 * Builds the complete parameter layout inside a bare processor and pins what a host reads from it:
 * identities, order, groups, defaults, shown texts and typed texts. GoogleTest creates the fixture
 * anew for each TEST_F, so a switch set in one test cannot reach another, but within a test it
 * stays set for the cases that follow. The expectations are tables of literals; the loops look
 * parameters up by ID or by host index and compare. The ID lists are checked against the live
 * layout where they share its order, and against literals where their own order matters. Adding,
 * moving or renaming a parameter therefore means changing several tables together.
 */
#include <gtest/gtest.h>

#include "support/BareProcessor.h"

#include <set>

#include <juce_audio_processors/juce_audio_processors.h>

#include "parameters/ParameterFloat.h"
#include "parameters/ParameterIDLists.h"
#include "parameters/ParameterIDs.h"
#include "parameters/ParameterInt.h"
#include "parameters/ParameterLayout.h"
#include "parameters/ParameterTable.h"

namespace
{
/** The smallest processor that owns the layout the way the instrument does:
    one value tree state, built from the layout, whose address the
    sync-aware texts keep. The tests look at it as a host would, through the
    processor's parameter list and parameter tree. */
class LayoutHost final : public yev::test::BareProcessor
{
public:
    // The address of state is passed on before state itself is constructed. That is legal as long
    // as the layout code only stores the pointer; reading through it before this constructor has
    // finished would be undefined behaviour. The null argument means there is no undo manager.
    LayoutHost() : state (*this, nullptr, "PARAMETERS", ParameterLayout::createParameterLayout (&state)) {}

    // Its constructor hands the layout's parameters to the processor, which is what fills
    // getParameters() and getParameterTree(). It is public so that tests can also look up an ID
    // that may be absent and compare the result with null.
    juce::AudioProcessorValueTreeState state;
};

// Gives each test a fresh host with its parameters at their defaults, along with lookups that fail
// loudly instead of returning null.
class ParameterLayoutTest : public testing::Test
{
protected:
    // Returns a reference so that table loops can use the result directly. An unknown ID throws,
    // which GoogleTest reports as a failure of the running test, so a misspelt ID in a table ends
    // that test instead of dereferencing null.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        // The value tree state returns null for an ID it does not hold, and the lookup is
        // case-sensitive.
        auto* found = host.state.getParameter (id);

        // An exception is used because the fatal ASSERT macros only work in functions that return
        // void.
        if (found == nullptr)
            throw std::runtime_error (("no parameter " + id).toStdString());

        return *found;
    }

    /** Sets a switch or choice by its normalised value, as a host would. */
    void set (const juce::String& id, float normalisedValue)
    {
        // The value is in the host's 0 to 1 range, not the parameter's own: 1.0 turns a switch on,
        // and on a two-way choice it picks the second text. The change persists until the test
        // ends.
        parameter (id).setValueNotifyingHost (normalisedValue);
    }

    // Static and working on the base pointer, because the host's list holds plain
    // AudioProcessorParameter pointers, which have no getParameterID(). The cast is to a
    // reference, so a parameter without an ID throws std::bad_cast.
    static juce::String idOf (const juce::AudioProcessorParameter* p)
    {
        return dynamic_cast<const juce::AudioProcessorParameterWithID&> (*p).getParameterID();
    }

    LayoutHost host;
};

//==============================================================================
TEST_F (ParameterLayoutTest, HostSees184ParametersOfTwoClassesWithUniqueVersionedIDs)
{
    // This is the flat list in host order. Its positions are what the index tables in the other
    // tests refer to.
    const auto& parameters = host.getParameters();
    ASSERT_EQ (parameters.size(), 184);

    // Counted separately so that the totals below can show both that no parameter is of a third
    // class and how the two classes are split.
    int floats = 0, ints = 0;
    std::set<juce::String> ids;

    for (auto* p : parameters)
    {
        // A parameter that carries no ID would throw here and fail the test, before any of the
        // checks that need the ID.
        const auto& withID = dynamic_cast<const juce::AudioProcessorParameterWithID&> (*p);
        // Adds the ID to every failure message raised in this iteration; without it a failed check
        // in the loop would not say which parameter it concerns.
        SCOPED_TRACE (withID.getParameterID());

        floats += dynamic_cast<const ParameterFloat*> (p) != nullptr ? 1 : 0;
        ints += dynamic_cast<const ParameterInt*> (p) != nullptr ? 1 : 0;

        // insert() returns a pair whose second member is false when the set already holds the ID,
        // so the second of two equal IDs is the one reported.
        EXPECT_TRUE (ids.insert (withID.getParameterID()).second) << "ID twice";
        // JUCE uses the version hint to order Audio Unit parameters, so all parameters having the
        // same hint is part of what keeps their order fixed.
        EXPECT_EQ (withID.getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
        // The unit is already part of the text, as in "-6.00 dB". A host that appends the label to
        // the text would show the unit twice if the label were filled in.
        EXPECT_EQ (p->getLabel(), juce::String());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        // A meta parameter is one that changes other parameters, and hosts may treat it
        // differently in automation.
        EXPECT_FALSE (p->isMetaParameter());
    }

    // 125 and 59 add up to the 184 asserted above, so each parameter is accounted for by one of
    // the two classes.
    EXPECT_EQ (floats, 125);
    EXPECT_EQ (ints, 59);
}

// Walks the groups and the flat host list side by side. This proves that the tree and the list
// hold the same objects in the same order, so that moving a parameter to another group or another
// place shows up here.
TEST_F (ParameterLayoutTest, TwentyOneGroupsInOrderHoldTheParametersInHostOrder)
{
    struct GroupCase
    {
        const char* id;
        const char* name;
        // The sizes give each group's first host index: Global has 11 parameters at 0 to 10, so
        // Oscillator A starts at 11 and Oscillator B at 19. All sizes together make 184.
        int size;
    };

    const GroupCase expected[] = {
        { "GlobalGroup", "Global", 11 },
        { "OscillatorAGroup", "Oscillator A", 8 },
        { "OscillatorBGroup", "Oscillator B", 8 },
        { "NoiseOscillatorGroup", "Noise Oscillator", 2 },
        { "ModOscillatorGroup", "Mod Oscillator", 9 },
        { "MixerGroup", "Mixer", 5 },
        { "FilterControlGroup", "Filter Control", 3 },
        { "FilterAGroup", "Filter A", 18 },
        { "FilterBGroup", "Filter B", 6 },
        { "EnvelopeAGroup", "Envelope A", 9 },
        { "EnvelopeBGroup", "Envelope B", 9 },
        { "EnvelopeCGroup", "Envelope C", 9 },
        { "LFOAGroup", "LFO A", 8 },
        { "LFOBGroup", "LFO B", 8 },
        { "LFOCGroup", "LFO C", 8 },
        { "NoiseLFOGroup", "Noise LFO", 5 },
        { "ArpeggiatorGroup", "Arpeggiator", 11 },
        { "XYPadGroup", "XY Pad", 4 },
        { "ColourGroup", "Colour", 10 },
        { "TimeGroup", "Time", 23 },
        { "SpaceGroup", "Space", 10 },
    };

    // The argument false asks for direct children only. The recursive form would also return
    // nested groups and hide a change in depth.
    const auto groups = host.getParameterTree().getSubgroups (false);
    // This must be fatal, because the loop below uses the group index to read the expected table
    // and would run past its end if there were more groups.
    ASSERT_EQ (groups.size(), (int) std::size (expected));

    // The top level holds groups only, and the groups hold parameters only.
    EXPECT_EQ (host.getParameterTree().getParameters (false).size(), 0);

    // Runs on across groups instead of restarting, so it is the index the next parameter must have
    // in the flat list.
    int hostIndex = 0;

    for (int g = 0; g < groups.size(); ++g)
    {
        const auto& group = *groups[g];
        SCOPED_TRACE (group.getName());

        EXPECT_EQ (group.getID(), juce::String (expected[g].id));
        EXPECT_EQ (group.getName(), juce::String (expected[g].name));
        EXPECT_EQ (group.getSeparator(), juce::String (" "));
        EXPECT_EQ (group.getSubgroups (false).size(), 0);

        const auto inGroup = group.getParameters (false);
        // Fatal as well: after a wrong size, hostIndex would be shifted for each later group and
        // bury the real cause under follow-on failures.
        ASSERT_EQ (inGroup.size(), expected[g].size);

        for (auto* p : inGroup)
        {
            // Compares pointers, not IDs, so the tree and the list must refer to the very same
            // parameter object.
            EXPECT_EQ (p, host.getParameters()[hostIndex]) << "host index " << hostIndex;
            // The index the parameter reports about itself is a third source that has to agree
            // with the other two.
            EXPECT_EQ (p->getParameterIndex(), hostIndex);
            ++hostIndex;
        }
    }

    // Together with the size checks, this shows that no parameter sits outside the groups.
    EXPECT_EQ (hostIndex, 184);
}

// Spot checks of absolute positions. Index 33, for example, follows from the group sizes: 11 + 8 +
// 8 + 2 puts the Mod Oscillator group's first parameter at 29, and the multiplier is the fifth in
// that group.
TEST_F (ParameterLayoutTest, KeyParametersSitAtTheirHostIndicesUnderTheirNames)
{
    struct IndexCase
    {
        int index;
        const char* id;
        // The display name, which may differ from the ID. In this table it does so only for index
        // 33, where the name is written without the inner spaces.
        const char* name;
    };

    const IndexCase cases[] = {
        { 0, "Master Volume", "Master Volume" },
        { 11, "Osc A Frequency", "Osc A Frequency" },
        { 33, "Mod Osc Fine Tune Multiplier", "Mod Osc FineTuneMultiplier" },
        { 129, "Arp Scale", "Arp Scale" },
        { 151, "Tap 1 Delay Time", "Tap 1 Delay Time" },
        { 155, "Tap 2 Delay Time", "Tap 2 Delay Time" },
        { 159, "Tap 3 Delay Time", "Tap 3 Delay Time" },
        { 163, "Tap 4 Delay Time", "Tap 4 Delay Time" },
        { 183, "Space Level", "Space Level" },
    };

    const auto& parameters = host.getParameters();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (idOf (parameters[c.index]), juce::String (c.id));
        // getName() takes a maximum length; 1024 is far beyond the length of any name here, so
        // nothing is cut before the comparison.
        EXPECT_EQ (parameters[c.index]->getName (1024), juce::String (c.name));
    }

    // Every other parameter is named by its ID.
    int renamed = 0;

    for (auto* p : parameters)
        renamed += p->getName (1024) != idOf (p) ? 1 : 0;

    // The single renamed parameter is the one at index 33. A second mismatch, or a name changed
    // back to its ID, alters the count.
    EXPECT_EQ (renamed, 1);
}

TEST_F (ParameterLayoutTest, TimeGroupListsTheFourTapsThenItsOwnParameters)
{
    // The order within a tap is delay time, pan, feedback, level. The section list for the same
    // group swaps pan and feedback, so neither order can be copied from the other.
    const juce::StringArray expected {
        "Tap 1 Delay Time", "Tap 1 Pan", "Tap 1 Feedback", "Tap 1 Tap Level",
        "Tap 2 Delay Time", "Tap 2 Pan", "Tap 2 Feedback", "Tap 2 Tap Level",
        "Tap 3 Delay Time", "Tap 3 Pan", "Tap 3 Feedback", "Tap 3 Tap Level",
        "Tap 4 Delay Time", "Tap 4 Pan", "Tap 4 Feedback", "Tap 4 Tap Level",
        "Time Off/On", "Time Mode", "Time Sync", "Time Highpass Cutoff",
        "Time Lowpass Cutoff", "Time Loop Feedback", "Time Level"
    };

    juce::StringArray actual;

    // 151 is the sum of the sizes of the 19 groups before the Time group, and 23 is its own size,
    // so the range covers indices 151 to 173.
    for (int i = 151; i < 151 + 23; ++i)
        actual.add (idOf (host.getParameters()[i]));

    EXPECT_EQ (actual, expected);
}

//==============================================================================
/** The normalised default every parameter reports to the host, and the text
    it shows for it, with every switch at its default: every range kind and
    law, every text family, the choices and the class's own number text. */
TEST_F (ParameterLayoutTest, DefaultsReadAsTheHostSeesThem)
{
    struct DefaultCase
    {
        const char* id;
        // The position in the host's 0 to 1 range. It depends on both the range and its law, so it
        // catches a changed skew even when the default in plain units is the same.
        float normalised;
        const char* text;
    };

    // Some positions can be worked out by hand. Voices at 7/15 is the eighth of sixteen values.
    // Arp Rate at 0.8 is 12 of 15 steps, which is "1/16" in the choice list. Tap 3 Feedback is 50
    // of 110 percent, 0.4545. Filter A Frequency 3 is log10(1000 / 20) / 3, or 0.5663, on a scale
    // of three decades.
    const DefaultCase cases[] = {
        // linear, dB text; -6 dB is the gain 0.5011872
        { "Master Volume", 0.5011872f, "-6.00 dB" },
        { "Transpose", 0.5f, "0" },
        { "Pan Spread", 0.0f, "0 %" },
        { "Pan Mode", 0.0f, "CENTRE" },
        { "Voices", 7.0f / 15.0f, "8" },
        { "Voice Mode", 1.0f, "POLY" },
        { "Portamento Time", 0.1f, "10 ms" },
        // stepped, whose default is its start
        { "Pitch Bend Range", 0.0f, "2st" },
        { "Osc A Frequency", 0.5f, "0st" },
        { "Osc B Fine Tune", 0.5f, "0ct" },
        { "Osc A Waveform", 0.0f, "0" },
        { "Osc B Waveshape", 0.0f, "0.0%" },
        // no text: the number with the decimals of the interval
        { "Osc A Shape Mod", 0.5f, "0.00" },
        { "Osc B AM", 0.5f, "0.00" },
        { "Noise Osc Type", 0.0f, "WHITE" },
        { "Noise Osc Rate", 1.0f, "1.00" },
        // half-step exponential and centred logarithmic laws
        { "Mod Osc Free", 0.5f, "440 Hz" },
        { "Mod Osc LFO", 0.5f, "1 Hz" },
        // skewed for its centre
        { "Mod Osc Fine Tune Multiplier", 0.5f, "1.00" },
        { "Mod Osc Frequency Mode", 0.0f, "KEY" },
        { "Noise Osc Gain", 0.5011872f, "-6.00 dB" },
        { "Vca Mode", 0.0f, "0" },
        // split-decibel law
        { "Gain", 0.7142857f, "+0.00 dB" },
        { "Gain Stage", 0.0f, "PRE" },
        { "Filter Routing", 0.0f, "A to B" },
        // band positions on the 20 Hz..20 kHz log scale
        { "Filter A Frequency 1", 0.058697086f, "30 Hz" },
        { "Filter A Frequency 3", 0.56632334f, "1000 Hz" },
        { "Filter A Frequency 5", 0.89965665f, "10000 Hz" },
        // band-gain and exponential laws
        { "Filter A Gain 2", 0.5f, "+0.00 dB" },
        { "Filter A Q 1", 0.4434054f, "1.00" },
        { "Filter A Off/On", 1.0f, "1" },
        { "Filter B Frequency", 0.5f, "1413 Hz" },
        { "Filter B Resonance", 0.1f, "10 %" },
        { "Filter B Mode", 0.0f, "LP" },
        { "Filter B Poles", 0.0f, "2" },
        { "Filter B Off/On", 1.0f, "1" },
        // envelope times: 0.1 is 25.0999 ms
        { "Env A Attack", 0.1f, "25 ms" },
        { "Env B Sustain", 0.5011872f, "-6.00 dB" },
        { "Env C Attack Curve", 0.5f, "0 %" },
        { "Env A Decay/Release Curve", 0.5f, "0 %" },
        { "Env B Depth", 1.0f, "100 %" },
        { "LFO A Mode", 0.0f, "LFO" },
        // 1 Hz on the rate law, through the fast logarithm
        { "LFO B Rate", 0.48860776f, "1.00 Hz" },
        { "LFO C Sustain", 0.7f, "-3.10 dB" },
        { "Noise LFO Bitcrush", 1.0f, "16" },
        { "Noise LFO S&H Rate", 0.48860776f, "1.00 Hz" },
        { "Noise LFO Slew", 1.0f, "60.00 Hz" },
        { "Arp Mode", 0.0f, "ARP" },
        { "Arp Rate", 0.8f, "1/16" },
        { "Arp Scale", 0.0f, "0" },
        { "Arp Octave", 0.5f, "0" },
        { "Arp Play Mode", 0.0f, "UP" },
        { "Arp Gate Length", 0.44444445f, "50 %" },
        { "Gen Arp Intensity", 0.0f, "1" },
        { "Gen Arp Evolve Amount", 0.0f, "0%" },
        { "Osc Pad X", 0.1f, "0.1000000" },
        { "Colour Off/On", 0.0f, "Off" },
        { "Colour Crossover Frequency", 0.47461227f, "2000 Hz" },
        { "Colour Mix", 0.0f, "100/0" },
        { "Colour Press High Frequency Mix", 0.0f, "0 %" },
        { "Tap 1 Delay Time", 1.0f, "4000 ms" },
        { "Tap 2 Pan", 0.5f, "0.5000000" },
        { "Tap 3 Feedback", 0.45454544f, "50 %" },
        { "Tap 4 Tap Level", 1.0f, "+0.00 dB" },
        { "Time Mode", 0.0f, "One Tap" },
        // skewed in whole hertz
        { "Time Highpass Cutoff", 0.23788267f, "50 Hz" },
        { "Time Lowpass Cutoff", 0.7079084f, "5000 Hz" },
        { "Time Loop Feedback", 0.0f, "0 %" },
        { "Time Level", 0.5011872f, "-6.00 dB" },
        { "Space Grain Count", 0.0f, "1" },
        { "Space Grain Size", 0.25f, "25 %" },
        { "Space Feedback", 0.2f, "0.20" },
        { "Space Swirl Direction", 0.0f, "0" },
        { "Space Level", 0.5011872f, "-6.00 dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Nothing in this test writes a value, so the parameter is still as the constructor left
        // it.
        auto& p = parameter (c.id);

        EXPECT_FLOAT_EQ (p.getDefaultValue(), c.normalised);
        // The current value is checked next to the declared default, because a new instance has to
        // start at the default it reports; the text below is made from the current value.
        EXPECT_FLOAT_EQ (p.getValue(), c.normalised);
        EXPECT_EQ (p.getCurrentValueAsText(), juce::String (c.text));
    }
}

/** Texts away from the defaults, typed texts, and the sync-aware texts with
    their switches on and off. A case sets its switches (by normalised
    value) first; the fixture's processor is fresh for every test, so the
    cases run in order and a later case sees an earlier case's switches. */
TEST_F (ParameterLayoutTest, TextsFollowValuesAndTheSwitchesTheyRead)
{
    // A null id marks an unused slot, which the loop skips.
    struct Switch
    {
        const char* id = nullptr;
        float normalised = 0.0f;
    };

    struct TextCase
    {
        // Up to two switches per case. Empty braces leave both slots unused, which means that the
        // case keeps whatever the cases before it have set, not that the switches return to their
        // defaults.
        Switch switches[2];
        const char* id;
        float normalised;
        const char* text;
        // False where the shown text is too coarse or is not tested for reading back. At 0.5,
        // Filter A Frequency 2 is 632.46 Hz but shows "632 Hz", which reads back as about 0.4999,
        // just outside the tolerance of 0.0001.
        bool parsesBack; ///< the text typed in gives the value again
    };

    // The order matters. LFO A is put into ENV mode once and stays there, which is why its rate
    // much later at 0.3 reads "0.68 s" and not a value in hertz. The Noise LFO and Time syncs are
    // turned off again by cases of their own. Inserting or moving a case that sets a switch can
    // change the texts expected after it.
    const TextCase cases[] = {
        { {}, "Master Volume", 0.0f, "-INF dB", true },
        { {}, "Gain", 0.0f, "-60.00 dB", false },
        { {}, "Gain", 1.0f, "+12.00 dB", false },
        { {}, "Filter A Gain 3", 0.0f, "-18.00 dB", true },
        { {}, "Filter A Gain 3", 1.0f, "+18.00 dB", true },
        { {}, "Filter A Frequency 2", 0.5f, "632 Hz", false },
        // Q: two decimals, never the float noise of the exponential law.
        { {}, "Filter A Q 2", 0.710362f, "4.00", true },
        { {}, "Filter A Q 4", 0.0f, "0.10", true },
        { {}, "Filter A Q 5", 1.0f, "18.00", true },
        { {}, "Mod Osc LFO", 0.0f, "0.05 Hz", true },
        { {}, "Mod Osc LFO", 1.0f, "60 Hz", true },
        { {}, "Mod Osc Free", 1.0f, "7040 Hz", true },
        { {}, "Osc A Fine Tune", 1.0f, "600ct", true },
        { {}, "Osc B Waveshape", 1.0f, "100.0%", true },
        { {}, "Filter B Frequency", 1.0f, "22000 Hz", true },
        { {}, "Env A Attack Curve", 0.0f, "-100 %", true },
        { {}, "Colour Mix", 0.3f, "70/30", true },
        { {}, "Colour Crossover Frequency", 1.0f, "16000 Hz", true },
        { {}, "Portamento Time", 0.5f, "1250 ms", true },
        { {}, "Gen Arp Evolve Amount", 0.5f, "50%", true },
        { {}, "Arp Rate", 0.0f, "1/1", false },
        { {}, "Arp Play Mode", 1.0f, "RANDOM", false },
        { {}, "Filter Routing", 1.0f, "PARALLEL", false },
        { {}, "Time Highpass Cutoff", 1.0f, "10000 Hz", true },
        { {}, "Tap 3 Feedback", 1.0f, "110 %", true },

        // Sync off: milliseconds, hertz, seconds.
        { {}, "Env C Release", 0.5f, "3125 ms", false },
        { {}, "Tap 2 Delay Time", 0.0f, "5 ms", true },
        { {}, "Noise LFO Slew", 0.0f, "0.02 Hz", true },
        { {}, "LFO A Rate", 1.0f, "60.00 Hz", true },
        { { { "LFO A Mode", 1.0f } }, "LFO A Rate", 1.0f, "25.00 s", true },
        // Switching LFO A to ENV leaves LFO B in LFO mode.
        { {}, "LFO B Rate", 1.0f, "60.00 Hz", true },

        // Each envelope reads its own Sync: Env A's switch leaves Env B alone.
        { { { "Env A Sync", 1.0f } }, "Env A Attack", 0.5f, "1/4", false },
        { {}, "Env B Attack", 0.5f, "3125 ms", false },
        { { { "Env B Sync", 1.0f } }, "Env B Attack", 1.0f, "16/1", false },
        { {}, "Env C Decay", 0.0f, "0 ms", false },

        // Synced LFO: the rate table in LFO mode, the time table in ENV mode.
        { { { "LFO C Sync", 1.0f } }, "LFO C Rate", 0.3f, "1/2D", false },
        { { { "LFO C Mode", 1.0f } }, "LFO C Rate", 0.3f, "1/8T", false },
        { {}, "LFO A Rate", 0.3f, "0.68 s", false },

        { { { "Noise LFO Sync", 1.0f } }, "Noise LFO S&H Rate", 0.5f, "1/8D", false },
        { {}, "Noise LFO S&H Rate", 11.0f / 23.0f, "1/4", true },
        { {}, "Noise LFO Slew", 1.0f, "1/512", true },
        { { { "Noise LFO Sync", 0.0f } }, "Noise LFO S&H Rate", 1.0f, "60.00 Hz", true },

        { { { "Time Sync", 1.0f } }, "Tap 4 Delay Time", 0.5f, "1/4", false },
        { { { "Time Sync", 0.0f } }, "Tap 4 Delay Time", 1.0f, "4000 ms", true },
    };

    for (const auto& c : cases)
    {
        // Switches have to be set before the text is asked for, since the sync-aware texts read
        // them at that moment.
        for (const auto& s : c.switches)
            if (s.id != nullptr)
                set (s.id, s.normalised);

        // Names both the ID and the position, because the same parameter occurs in several cases.
        SCOPED_TRACE (testing::Message() << c.id << " at " << c.normalised);
        auto& p = parameter (c.id);

        // The text is asked for at a given position without setting the parameter, so only the
        // switches carry over between cases. The length of 0 has to give the full text.
        EXPECT_EQ (p.getText (c.normalised, 0), juce::String (c.text));

        if (c.parsesBack)
        {
            // The parsing runs under the same switches as the text. The tolerance is in normalised
            // units and allows for rounding in the shown decimals.
            EXPECT_NEAR (p.getValueForText (c.text), c.normalised, 1.0e-4f);
        }
    }
}

// Covers the direction a user takes when typing: getValueForText() returns a normalised position
// and does not change the parameter, so the cases are independent of each other.
TEST_F (ParameterLayoutTest, TypedTextLandsOnTheValueItNames)
{
    struct TypedCase
    {
        const char* id;
        const char* text;
        float normalised;
        // A tolerance of 0 demands the exact value, which is used where the result has to be an
        // end of the range.
        float tolerance;
    };

    // "12.4st" shows the rounding to whole steps: it becomes 12, which lies 10 steps above the
    // start of 2 in a range of 46 steps, hence 10/46. "500" for a feedback that ends at 110
    // percent lands on 1, and "10 Hz" falls below the cutoff's start and lands on 0.
    const TypedCase cases[] = {
        { "Master Volume", "-6 dB", 0.5011872f, 1.0e-6f },
        // the taps' time in the factory patches
        { "Tap 1 Delay Time", "100 ms", 0.28756f, 1.0e-5f },
        { "Env A Attack", "250 ms", 0.21542f, 1.0e-5f },
        { "Pitch Bend Range", "12.4st", 10.0f / 46.0f, 1.0e-6f },
        { "Gen Arp Evolve Amount", "100 %", 1.0f, 0.0f },
        // beyond the range: clamped
        { "Filter B Frequency", "10 Hz", 0.0f, 0.0f },
        { "Tap 1 Feedback", "500", 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " '" << c.text << "'");
        EXPECT_NEAR (parameter (c.id).getValueForText (c.text), c.normalised, c.tolerance);
    }

    // A value of 440.3 Hz set through the range shows the 0.5 Hz step.
    auto& free = parameter ("Mod Osc Free");
    // 440.3 lies 0.3 above 440.0 and 0.2 below 440.5, so the nearer step is 440.5. The value
    // passes through the 0 to 1 range first, so the text must not show the noise of that
    // conversion.
    EXPECT_EQ (free.getText (free.convertTo0to1 (440.3f), 0), juce::String ("440.5 Hz"));
}

// The mode is a loop of responses: LP at 0, HP at 0.5, BP at 0.75 and LP again at 1. Between two
// of them the text gives the share of the second one, and the midpoint of LP and HP has the name
// NOTCH instead of a percentage.
TEST_F (ParameterLayoutTest, FilterModeNamesTheResponsesItBlendsAndReadsThemBack)
{
    struct ModeCase
    {
        // In the parameter's own units, so the checks convert it to and from the host's range.
        float mode;
        const char* text;
    };

    // The percentage is the distance covered between the neighbours: 0.1 is 20 % of the way from 0
    // to 0.5, 0.7 is 80 % of the way from 0.5 to 0.75, and 0.9 is 60 % of the way from 0.75 to 1.
    const ModeCase cases[] = {
        { 0.0f, "LP" },          { 0.1f, "LP>HP 20%" }, { 0.25f, "NOTCH" },    { 0.5f, "HP" },
        { 0.7f, "HP>BP 80%" },   { 0.75f, "BP" },       { 0.9f, "BP>LP 60%" },
    };

    auto& mode = parameter ("Filter B Mode");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The length passed is 6, yet "LP>HP 20%" with its nine characters is expected whole, so
        // the text must not be cut to the requested length.
        EXPECT_EQ (mode.getText (mode.convertTo0to1 (c.mode), 6), juce::String (c.text));
        // "LP" is the text at both ends, and reading it back has to give 0, not 1.
        EXPECT_NEAR (mode.convertFrom0to1 (mode.getValueForText (c.text)), c.mode, 1.0e-6f);
    }

    // Both ends are low-pass; a typed number is the mode itself.
    EXPECT_EQ (mode.getText (1.0f, 0), juce::String ("LP"));
    EXPECT_NEAR (mode.convertFrom0to1 (mode.getValueForText ("0.7")), 0.7f, 1.0e-6f);
    // Names are accepted in lower case too.
    EXPECT_NEAR (mode.convertFrom0to1 (mode.getValueForText ("notch")), 0.25f, 1.0e-6f);
}

// Compares each choice parameter with its row in the table. Since both sides would follow an edit
// of the table, the number of choices and the texts of Arp Rate are also written out as literals.
TEST_F (ParameterLayoutTest, ChoicesOfferTheirTextsInValueOrder)
{
    int choices = 0;

    for (const auto& row : ParameterTable::getRows())
    {
        // The check has to come first, because the code below dereferences row.choices, which is
        // only relied on for rows of this kind.
        if (row.kind != ParameterTable::Kind::choice)
            continue;

        SCOPED_TRACE (row.id);
        ++choices;

        auto& p = parameter (row.id);
        EXPECT_EQ (p.getAllValueStrings(), row.choices->texts);
        // One step per text, so a host that draws a stepped control offers exactly the listed
        // choices.
        EXPECT_EQ (p.getNumSteps(), row.choices->texts.size());
    }

    // Pan Mode, Voice Mode, Noise Osc Type, Mod Osc Frequency Mode, Gain
    // Stage, Filter Routing, Filter B Poles, three LFO Modes, Arp Mode, Arp
    // Rate, Arp Play Mode, Colour Off/On, Colour Routing, Time Off/On, Time
    // Mode, Space Off/On.
    EXPECT_EQ (choices, 18);
    // The position in this list is the stored value, so reordering the texts would change what a
    // saved value means. At 0.75 the index is 0.75 * 15 = 11.25, rounded to 11, which is "1/8t".
    EXPECT_EQ (parameter ("Arp Rate").getAllValueStrings(),
               juce::StringArray ({ "1/1", "1/2d", "1/1t", "1/2", "1/4d", "1/2t", "1/4", "1/8d",
                                    "1/4t", "1/8", "1/16d", "1/8t", "1/16", "1/32d", "1/16t", "1/32" }));
}

TEST_F (ParameterLayoutTest, TableAndLayoutAgreeRowForRow)
{
    // Held by reference, because the loop compares addresses of its elements with what findRow()
    // returns; a copy would have different addresses.
    const auto& rows = ParameterTable::getRows();
    ASSERT_EQ ((int) rows.size(), host.getParameters().size());

    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE (rows[i].id);
        EXPECT_EQ (idOf (host.getParameters()[(int) i]), rows[i].id);
        // The lookup must return the row in the table itself. This also rules out duplicate IDs,
        // since one lookup result cannot equal the addresses of two rows.
        EXPECT_EQ (ParameterTable::findRow (rows[i].id), &rows[i]);
    }

    // The lower-case v makes this an unknown ID: the search is case-sensitive and reports a miss
    // as null.
    EXPECT_EQ (ParameterTable::findRow ("Master volume"), nullptr);
    EXPECT_EQ (ParameterIDs::tapPrefixes.size(), 4u);
    // The array counts from 0 while the names count from 1, so index 2 is band 3.
    EXPECT_EQ (ParameterIDs::filterABandQ[2], juce::String ("Filter A Q 3"));
}

//==============================================================================
juce::StringArray idsOfGroup (const juce::AudioProcessor& processor, const juce::String& groupID)
{
    // Stays empty when no group has the given ID. The lists compared with it are not empty, so a
    // misspelt group ID fails the comparison instead of passing unnoticed.
    juce::StringArray ids;

    for (auto* group : processor.getParameterTree().getSubgroups (false))
        if (group->getID() == groupID)
            for (auto* p : group->getParameters (false))
                ids.add (dynamic_cast<const juce::AudioProcessorParameterWithID&> (*p).getParameterID());

    return ids;
}

// Checks existence and uniqueness only; the order within the lists is left to the tests that
// follow.
TEST_F (ParameterLayoutTest, EveryIDListNamesLayoutParametersOnce)
{
    namespace lists = ParameterIDLists;

    struct ListCase
    {
        const char* name;
        juce::StringArray ids;
        int size;
    };

    // The numbers in the names are the slots passed to the selector: 6 to 8 for envelopes, 9 to 11
    // for LFOs and 12 for the noise LFO. The arpeggiator list has 10 entries although its group
    // has 11, because "Arp Scale" is left out.
    const ListCase cases[] = {
        { "OscA", lists::getOscAIDs(), 8 },
        { "OscB", lists::getOscBIDs(), 8 },
        { "ModOsc", lists::getModOscIDs(), 9 },
        { "NoiseOsc", lists::getNoiseOscIDs(), 2 },
        { "OscPad", lists::getOscPadIDs(), 2 },
        { "FilterControl", lists::getFilterControlIDs(), 3 },
        { "FilterA", lists::getFilterAIDs(), 18 },
        { "FilterB", lists::getFilterBIDs(), 6 },
        { "FilterPad", lists::getFilterPadIDs(), 2 },
        { "Envelope 6", lists::getEnvelopeIDs (6), 9 },
        { "Envelope 7", lists::getEnvelopeIDs (7), 9 },
        { "Envelope 8", lists::getEnvelopeIDs (8), 9 },
        { "LFO 9", lists::getLfoIDs (9), 8 },
        { "LFO 10", lists::getLfoIDs (10), 8 },
        { "LFO 11", lists::getLfoIDs (11), 8 },
        { "NoiseLFO 12", lists::getNoiseLfoIDs (12), 5 },
        { "Arp", lists::getArpIDs(), 10 },
        { "Colour", lists::getColourIDs(), 10 },
        { "Time", lists::getTimeIDs(), 23 },
        { "Space", lists::getSpaceIDs(), 10 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.ids.size(), c.size);

        // Made anew for each list, so an ID may appear in two lists but not twice in one.
        std::set<juce::String> seen;

        for (const auto& id : c.ids)
        {
            // Asks the state directly instead of using the fixture's lookup, which would throw at
            // the first unknown ID and hide the remaining ones.
            EXPECT_NE (host.state.getParameter (id), nullptr) << id;
            EXPECT_TRUE (seen.insert (id).second) << id << " twice";
        }
    }
}

// The expected side is read from the live layout, so both sides must change together when a group
// is reordered. The LFO and Time lists are absent here because their order differs from that of
// their groups.
TEST_F (ParameterLayoutTest, SectionListsFollowTheLayoutOrderOfTheirGroups)
{
    namespace lists = ParameterIDLists;

    EXPECT_EQ (lists::getOscAIDs(), idsOfGroup (host, "OscillatorAGroup"));
    EXPECT_EQ (lists::getOscBIDs(), idsOfGroup (host, "OscillatorBGroup"));
    EXPECT_EQ (lists::getNoiseOscIDs(), idsOfGroup (host, "NoiseOscillatorGroup"));
    EXPECT_EQ (lists::getModOscIDs(), idsOfGroup (host, "ModOscillatorGroup"));
    EXPECT_EQ (lists::getFilterControlIDs(), idsOfGroup (host, "FilterControlGroup"));
    EXPECT_EQ (lists::getFilterAIDs(), idsOfGroup (host, "FilterAGroup"));
    EXPECT_EQ (lists::getFilterBIDs(), idsOfGroup (host, "FilterBGroup"));
    EXPECT_EQ (lists::getEnvelopeIDs (6), idsOfGroup (host, "EnvelopeAGroup"));
    EXPECT_EQ (lists::getEnvelopeIDs (8), idsOfGroup (host, "EnvelopeCGroup"));
    EXPECT_EQ (lists::getNoiseLfoIDs (12), idsOfGroup (host, "NoiseLFOGroup"));
    EXPECT_EQ (lists::getColourIDs(), idsOfGroup (host, "ColourGroup"));
    EXPECT_EQ (lists::getSpaceIDs(), idsOfGroup (host, "SpaceGroup"));

    // The arpeggiator list is its group without "Arp Scale".
    auto arp = idsOfGroup (host, "ArpeggiatorGroup");
    // Removed from the copy so that the order of the other ten can still be compared in one step.
    arp.removeString ("Arp Scale");
    EXPECT_EQ (lists::getArpIDs(), arp);
}

// These orders are written out because the layout cannot supply them all. A change to a list that
// keeps its contents but moves an entry passes the size and uniqueness checks and is caught only
// here.
TEST (ParameterIDLists, StreamBoundListsKeepTheirSourcesOrder)
{
    namespace lists = ParameterIDLists;

    // The layout has Polarity before Rate, while this list has it after Phase.
    EXPECT_EQ (lists::getLfoIDs (10),
               juce::StringArray ({ "LFO B Mode", "LFO B Sync", "LFO B Retrigger", "LFO B Rate",
                                    "LFO B Sustain", "LFO B Phase", "LFO B Polarity", "LFO B Depth" }));

    EXPECT_EQ (lists::getEnvelopeIDs (7),
               juce::StringArray ({ "Env B Attack", "Env B Decay", "Env B Sustain", "Env B Release", "Env B Sync",
                                    "Env B Attack Curve", "Env B Decay/Release Curve", "Env B Loop", "Env B Depth" }));

    EXPECT_EQ (lists::getNoiseLfoIDs (12),
               juce::StringArray ({ "Noise LFO Bitcrush", "Noise LFO S&H Rate", "Noise LFO Sync",
                                    "Noise LFO Slew", "Noise LFO Retrigger" }));

    const auto time = lists::getTimeIDs();
    // Fatal, since the fixed indices below would read past the end of a shorter list.
    ASSERT_EQ (time.size(), 23);
    // Copies the first five entries: the whole first tap, with feedback before pan, and the start
    // of the second tap, which shows that the taps follow one another without a gap.
    EXPECT_EQ (juce::StringArray (time.begin(), 5),
               juce::StringArray ({ "Tap 1 Delay Time", "Tap 1 Feedback", "Tap 1 Pan", "Tap 1 Tap Level", "Tap 2 Delay Time" }));
    // Four taps of four entries fill indices 0 to 15, so the parameters shared by the group begin
    // at 16 and the last of the 23 is at 22.
    EXPECT_EQ (time[15], juce::String ("Tap 4 Tap Level"));
    EXPECT_EQ (time[16], juce::String ("Time Off/On"));
    EXPECT_EQ (time[22], juce::String ("Time Level"));

    EXPECT_EQ (lists::getModOscIDs()[4], juce::String ("Mod Osc Fine Tune Multiplier"));
}

// An unknown name or slot has to give an empty list, so callers can ask without checking first.
// The rejected values are chosen close to valid ones.
TEST (ParameterIDLists, SelectorsPickAListOrNothing)
{
    namespace lists = ParameterIDLists;

    EXPECT_EQ (lists::getEffectIDs ("Colour"), lists::getColourIDs());
    EXPECT_EQ (lists::getEffectIDs ("Time"), lists::getTimeIDs());
    EXPECT_EQ (lists::getEffectIDs ("Space"), lists::getSpaceIDs());

    // The match is exact: a different case or a trailing space is enough to miss.
    for (const auto* other : { "", "colour", "Time ", "Delay", "Reverb" })
        EXPECT_TRUE (lists::getEffectIDs (other).isEmpty()) << "'" << other << "'";

    // The slots outside their ranges.
    for (int slot : { -1, 0, 5, 9, 12, 16 })
        EXPECT_TRUE (lists::getEnvelopeIDs (slot).isEmpty()) << slot;

    // 8 and 12 are the direct neighbours of the valid range 9 to 11, and belong to an envelope and
    // the noise LFO.
    for (int slot : { -1, 0, 8, 12, 16 })
        EXPECT_TRUE (lists::getLfoIDs (slot).isEmpty()) << slot;

    for (int slot : { 8, 11, 13 })
        EXPECT_TRUE (lists::getNoiseLfoIDs (slot).isEmpty()) << slot;

    // Every (slot, kind) pair: the 11 that read parameters give their list,
    // all others nothing.
    struct SourceCase
    {
        // Slot and kind have to fit together; a valid slot with another source's kind selects
        // nothing.
        int slot;
        int kind;
        juce::StringArray ids;
    };

    // The envelopes share kind 7 and the LFOs kind 8, so the slot tells them apart, while each pad
    // axis has both a slot and a kind of its own.
    const SourceCase sources[] = {
        { 6, 7, lists::getEnvelopeIDs (6) },
        { 7, 7, lists::getEnvelopeIDs (7) },
        { 8, 7, lists::getEnvelopeIDs (8) },
        { 9, 8, lists::getLfoIDs (9) },
        { 10, 8, lists::getLfoIDs (10) },
        { 11, 8, lists::getLfoIDs (11) },
        { 12, 9, lists::getNoiseLfoIDs (12) },
        { 13, 11, { "Osc Pad X" } },
        { 14, 12, { "Osc Pad Y" } },
        { 15, 13, { "Filter Pad X" } },
        { 16, 14, { "Filter Pad Y" } },
    };

    // Counting makes it unnecessary to list the empty pairs: the 11 expected pairs are compared
    // with lists that are not empty, so a total of 11 leaves no room for another pair to return
    // something.
    int nonEmpty = 0;

    // Both loops start below the lowest listed value and end above the highest, so values just
    // outside the table are tried as well: 19 slots by 18 kinds, 342 pairs.
    for (int slot = -1; slot <= 17; ++slot)
    {
        for (int kind = -1; kind <= 16; ++kind)
        {
            const auto ids = lists::getModulationSourceIDs (slot, kind);
            nonEmpty += ids.isEmpty() ? 0 : 1;

            // Pairs without an entry pass through this loop unchecked and are covered by the count
            // alone.
            for (const auto& s : sources)
            {
                if (s.slot == slot && s.kind == kind)
                {
                    EXPECT_EQ (ids, s.ids) << "slot " << slot << " kind " << kind;
                }
            }
        }
    }

    EXPECT_EQ (nonEmpty, (int) std::size (sources));
    // Slot 9 and kind 7 both occur in the table, but not together, so this names the mismatch case
    // outright.
    EXPECT_TRUE (lists::getModulationSourceIDs (9, 7).isEmpty());
}
} // namespace

/** One value for every parameter the host sees, and the text it must show:
    each parameter's text family (its unit, its decimals, its choice list,
    its law) is checked once, so no parameter can be given another's. */
TEST_F (ParameterLayoutTest, EveryParameterShowsTheTextOfItsOwnFamily)
{
    // The id is kept next to the text so that a shifted row is reported as a wrong ID, and not
    // only as a puzzling text. Examples at 0.75: a gain shows 20 * log10(0.75) = -2.50 dB, a fine
    // tune from -600 to 600 shows 300ct, and a switch rounds up to 1.
    struct Row
    {
        const char* id;
        const char* text;
    };

    // At normalised 0.75 (a value that no two families show alike), in host order.
    const Row rows[] = {
        { "Master Volume", "-2.50 dB" },
        { "Transpose", "1" },
        { "Pan Spread", "67 %" },
        { "Pan Mode", "RANDOM" },
        { "Voices", "12" },
        { "Voice Mode", "POLY" },
        { "Hold", "1" },
        { "Portamento Time", "4218 ms" },
        { "Unison", "1" },
        { "Detune", "75 %" },
        { "Pitch Bend Range", "37st" },
        { "Osc A Frequency", "24st" },
        { "Osc A Fine Tune", "300ct" },
        { "Osc A Waveform", "4" },
        { "Osc A Waveshape", "74.9%" },
        { "Osc A Shape Mod", "0.50" },
        { "Osc A FM", "0.75" },
        { "Osc A AM", "0.50" },
        { "Osc A Sync", "1" },
        { "Osc B Frequency", "24st" },
        { "Osc B Fine Tune", "300ct" },
        { "Osc B Waveform", "4" },
        { "Osc B Waveshape", "74.9%" },
        { "Osc B Shape Mod", "0.50" },
        { "Osc B FM", "0.75" },
        { "Osc B AM", "0.50" },
        { "Osc B Sync", "1" },
        { "Noise Osc Type", "TAPE" },
        { "Noise Osc Rate", "0.50" },
        { "Mod Osc Key", "24st" },
        { "Mod Osc Free", "1760 Hz" },
        { "Mod Osc LFO", "7.75 Hz" },
        { "Mod Osc Fine Tune", "300ct" },
        { "Mod Osc Fine Tune Multiplier", "1.45" },
        { "Mod Osc Waveform", "4" },
        { "Mod Osc Waveshape", "74.9%" },
        { "Mod Osc Retrigger", "1" },
        { "Mod Osc Frequency Mode", "LFO" },
        { "Osc A Gain", "-2.50 dB" },
        { "Osc B Gain", "-2.50 dB" },
        { "Mod Osc Gain", "-2.50 dB" },
        { "Noise Osc Gain", "-2.50 dB" },
        { "Vca Mode", "1" },
        { "Gain", "+1.50 dB" },
        { "Gain Stage", "POST" },
        { "Filter Routing", "PARALLEL" },
        { "Filter A Frequency 1", "3557 Hz" },
        { "Filter A Frequency 2", "3557 Hz" },
        { "Filter A Frequency 3", "3557 Hz" },
        { "Filter A Frequency 4", "3557 Hz" },
        { "Filter A Frequency 5", "3557 Hz" },
        { "Filter A Gain 1", "+9.00 dB" },
        { "Filter A Gain 2", "+9.00 dB" },
        { "Filter A Gain 3", "+9.00 dB" },
        { "Filter A Gain 4", "+9.00 dB" },
        { "Filter A Gain 5", "+9.00 dB" },
        { "Filter A Q 1", "4.91" },
        { "Filter A Q 2", "4.91" },
        { "Filter A Q 3", "4.91" },
        { "Filter A Q 4", "4.91" },
        { "Filter A Q 5", "4.91" },
        { "Band 1 Highpass", "1" },
        { "Band 5 Lowpass", "1" },
        { "Filter A Off/On", "1" },
        { "Filter B Frequency Mod", "75 %" },
        { "Filter B Frequency", "6988 Hz" },
        { "Filter B Resonance", "75 %" },
        { "Filter B Mode", "BP" },
        { "Filter B Poles", "4" },
        { "Filter B Off/On", "1" },
        { "Env A Attack", "10546 ms" },
        { "Env A Decay", "10546 ms" },
        { "Env A Sustain", "-2.50 dB" },
        { "Env A Release", "10546 ms" },
        { "Env A Sync", "1" },
        { "Env A Attack Curve", "50 %" },
        { "Env A Decay/Release Curve", "50 %" },
        { "Env A Loop", "1" },
        { "Env A Depth", "75 %" },
        { "Env B Attack", "10546 ms" },
        { "Env B Decay", "10546 ms" },
        { "Env B Sustain", "-2.50 dB" },
        { "Env B Release", "10546 ms" },
        { "Env B Sync", "1" },
        { "Env B Attack Curve", "50 %" },
        { "Env B Decay/Release Curve", "50 %" },
        { "Env B Loop", "1" },
        { "Env B Depth", "75 %" },
        { "Env C Attack", "10546 ms" },
        { "Env C Decay", "10546 ms" },
        { "Env C Sustain", "-2.50 dB" },
        { "Env C Release", "10546 ms" },
        { "Env C Sync", "1" },
        { "Env C Attack Curve", "50 %" },
        { "Env C Decay/Release Curve", "50 %" },
        { "Env C Loop", "1" },
        { "Env C Depth", "75 %" },
        { "LFO A Mode", "ENV" },
        { "LFO A Sync", "1" },
        { "LFO A Retrigger", "1" },
        { "LFO A Polarity", "1" },
        { "LFO A Rate", "8.11 Hz" },
        { "LFO A Sustain", "-2.50 dB" },
        { "LFO A Phase", "75 %" },
        { "LFO A Depth", "75 %" },
        { "LFO B Mode", "ENV" },
        { "LFO B Sync", "1" },
        { "LFO B Retrigger", "1" },
        { "LFO B Polarity", "1" },
        { "LFO B Rate", "8.11 Hz" },
        { "LFO B Sustain", "-2.50 dB" },
        { "LFO B Phase", "75 %" },
        { "LFO B Depth", "75 %" },
        { "LFO C Mode", "ENV" },
        { "LFO C Sync", "1" },
        { "LFO C Retrigger", "1" },
        { "LFO C Polarity", "1" },
        { "LFO C Rate", "8.11 Hz" },
        { "LFO C Sustain", "-2.50 dB" },
        { "LFO C Phase", "75 %" },
        { "LFO C Depth", "75 %" },
        { "Noise LFO Bitcrush", "12" },
        { "Noise LFO S&H Rate", "8.11 Hz" },
        { "Noise LFO Sync", "1" },
        { "Noise LFO Slew", "8.11 Hz" },
        { "Noise LFO Retrigger", "1" },
        { "Arp Bypass", "1" },
        { "Arp Mode", "GEN ARP" },
        { "Arp Rate", "1/8t" },
        { "Arp Scale", "81" },
        { "Arp Swing", "75 %" },
        { "Arp Octave", "1" },
        { "Arp Play Mode", "PLAYED" },
        { "Arp Gate Length", "77 %" },
        { "Gen Arp Length Ratio", "75 %" },
        { "Gen Arp Intensity", "6" },
        { "Gen Arp Evolve Amount", "78%" },
        { "Osc Pad X", "0.7500000" },
        { "Osc Pad Y", "0.7500000" },
        { "Filter Pad X", "0.7500000" },
        { "Filter Pad Y", "0.7500000" },
        { "Colour Off/On", "On" },
        { "Colour Crossover Frequency", "6534 Hz" },
        { "Colour Mix", "25/75" },
        { "Colour Routing", "POST" },
        { "Colour Dust Low Frequency Mix", "75 %" },
        { "Colour Dust High Frequency Mix", "75 %" },
        { "Colour Crisp Low Frequency Mix", "75 %" },
        { "Colour Crisp High Frequency Mix", "75 %" },
        { "Colour Press Low Frequency Mix", "75 %" },
        { "Colour Press High Frequency Mix", "75 %" },
        { "Tap 1 Delay Time", "1690 ms" },
        { "Tap 1 Pan", "0.7500000" },
        { "Tap 1 Feedback", "82 %" },
        { "Tap 1 Tap Level", "-2.50 dB" },
        { "Tap 2 Delay Time", "1690 ms" },
        { "Tap 2 Pan", "0.7500000" },
        { "Tap 2 Feedback", "82 %" },
        { "Tap 2 Tap Level", "-2.50 dB" },
        { "Tap 3 Delay Time", "1690 ms" },
        { "Tap 3 Pan", "0.7500000" },
        { "Tap 3 Feedback", "82 %" },
        { "Tap 3 Tap Level", "-2.50 dB" },
        { "Tap 4 Delay Time", "1690 ms" },
        { "Tap 4 Pan", "0.7500000" },
        { "Tap 4 Feedback", "82 %" },
        { "Tap 4 Tap Level", "-2.50 dB" },
        { "Time Off/On", "On" },
        { "Time Mode", "One Loop" },
        { "Time Sync", "1" },
        { "Time Highpass Cutoff", "3138 Hz" },
        { "Time Lowpass Cutoff", "6302 Hz" },
        { "Time Loop Feedback", "82 %" },
        { "Time Level", "-2.50 dB" },
        { "Space Off/On", "On" },
        { "Space Grain Count", "48" },
        { "Space Grain Size", "75 %" },
        { "Space Feedback", "0.75" },
        { "Space Reverse", "1" },
        { "Space Swirl Rate", "75 %" },
        { "Space Swirl Depth", "75 %" },
        { "Space Swirl Direction", "1" },
        { "Space Diffusion", "75 %" },
        { "Space Level", "-2.50 dB" },
    };

    const auto& parameters = host.getParameters();
    // Fatal, because rows and parameters are read with the same index. It also forces a new
    // parameter to get a row here.
    ASSERT_EQ ((int) std::size (rows), parameters.size());

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto id = idOf (parameters[i]);
        SCOPED_TRACE (id);
        EXPECT_EQ (juce::String (rows[i].id), id) << "row " << i;
        // Only the text at 0.75 is requested; no value is set. The sync switches therefore stay at
        // their defaults, and the envelope, LFO and tap rows show milliseconds and hertz even
        // though the rows of the switches themselves read "1".
        EXPECT_EQ (parameters[i]->getText (0.75f, 0), juce::String (rows[i].text));
    }
}
