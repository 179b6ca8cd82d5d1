/*
 * Checks the functions that turn a parameter's 0 to 1 position into text and typed text back into
 * a position, for envelope, delay and LFO times and rates. A small parameter state supplies the
 * sync and mode switches. The functions that take this state read it at each call, so a test
 * builds them once and then flips switches between expectations. With sync off, text is a number
 * on a continuous law; with sync on, it is a division name from a table. Later tests feed shown
 * text back through the parsers to check that both directions agree.
 */
#include <gtest/gtest.h>

#include "support/BareProcessor.h"

#include <cmath>

#include "modulation/MusicalTables.h"
#include "parameters/SyncAwareValueStrings.h"
#include "parameters/TimeRanges.h"

namespace
{
namespace vsh = ValueStringHelpers;

using SwitchHost = yev::test::BareProcessor;

/** A parameter state that holds only the switches the texts read, with the
    IDs of the real layout. */
class SyncSwitches : public ::testing::Test
{
protected:
    // Static because it runs in the initializer of state, and it needs nothing from the fixture
    // object.
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;

        // Each switch defaults to 0, and GoogleTest builds a new fixture for each test, so a test
        // starts with sync off and the modes on "LFO" until it calls set.
        for (auto* id : { "Env A Sync", "Env B Sync", "Time Sync", "Noise LFO Sync", "LFO A Sync", "LFO C Sync" })
            layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, 1 }, id, 0, 1, 0));

        for (auto* id : { "LFO A Mode", "LFO C Mode" })
            layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, id,
                                                                      juce::StringArray { "LFO", "ENV" }, 0));
        return layout;
    }

    // Switches a two-valued parameter by its ID. The ASSERT leaves only this helper when the ID is
    // unknown, which avoids the null pointer below; the calling test goes on with the failure
    // recorded.
    void set (const juce::String& id, bool on)
    {
        auto* parameter = state.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        // The call takes a normalized value: 1.0 is the top of the range, which is 1 for a sync
        // switch and the second choice, "ENV", for a mode.
        parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    // Works through set because "ENV" is the last of the two choices, so normalized 1.0 selects
    // it. A third choice would break this shortcut.
    void setEnvMode (const juce::String& modeID, bool env) { set (modeID, env); }

    // Must stay declared before state, which is constructed with a reference to it and has to be
    // destroyed first.
    SwitchHost host;
    juce::AudioProcessorValueTreeState state { host, nullptr, "PARAMETERS", makeLayout() };
};

struct TextCase
{
    float value;
    const char* text;
};

// Compares whole strings, so rounding, number of decimals and unit are all part of what is
// checked. The trace names the value that failed.
void expectTexts (const vsh::StringFromValueFunction& toText, std::initializer_list<TextCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "value " << c.value);
        EXPECT_EQ (toText (c.value, 0), juce::String (c.text));
    }
}

/** tolerance 0: exactly this float. */
struct ParseCase
{
    const char* text;
    float expected;
    float tolerance = 0.0f;
};

// Compares the parser's raw result, before any parameter clamps it, so a case may expect a
// position outside 0 to 1.
void expectParses (const vsh::ValueFromStringFunction& parse, std::initializer_list<ParseCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "text '" << c.text << "'");
        const auto result = parse (c.text);
        // Ends the helper at the first infinite or NaN result, so the cases after it in the list
        // are not tried.
        ASSERT_TRUE (std::isfinite (result));

        // Exact comparison suits positions computed as index over last index, and the ends of a
        // range; cases with a rounded decimal expectation give a tolerance.
        if (c.tolerance == 0.0f)
            EXPECT_EQ (result, c.expected);
        else
            EXPECT_NEAR (result, c.expected, c.tolerance);
    }
}

// Mixes broken or unknown division names, words that number parsers may accept, negatives and
// overflow. "1e39" fits a double but not a float, while "1e999" fits neither.
const char* const malformedTexts[] = {
    "", "  ", "abc", "1/", "/4", "1/3", "1/4 D", "inf", "-inf", "nan", "1e999", "-1e999", "1e39", "-5", "-1e30",
};

/** The value of 1 ms on the envelope's cube law. */
const float oneMillisecondOnEnvelope = std::cbrt ((1.0f - 0.1f) / (25000.0f - 0.1f));
/** What "0 Hz" reads as on the rate law: about -10.995, clamped to 0 by the parameter. */
const float zeroHertzOnRateLaw = TimeRanges::RateRange().convertTo0to1 (0.0f, false);
} // namespace

//==============================================================================
TEST_F (SyncSwitches, EnvelopeTextShowsMillisecondsOrADivision)
{
    const auto text = vsh::ADSR::envelopeStringFromValue ("Env A Sync", &state);

    // The free law is 0.1 + 24999.9 * v^3 milliseconds: 0.5 gives 3125.0875, shown as 3125, and
    // 0.1 gives 25.1, shown as 25. The lowest position is 0.1 ms, which rounds to "0 ms".
    expectTexts (text, { { 0.0f, "0 ms" }, { 0.5f, "3125 ms" }, { 1.0f, "25000 ms" }, { 0.1f, "25 ms" } });

    set ("Env A Sync", true);
    // The 23 time divisions sit at i / 22. A value between two takes the nearest, and a half goes
    // up: 0.25 * 22 = 5.5 shows index 6, "1/16D", and 0.75 * 22 = 16.5 shows index 17, "2/1".
    expectTexts (text, { { 0.0f, "1/512" }, { 0.5f, "1/4" }, { 1.0f, "16/1" }, { 0.25f, "1/16D" },
                         { 6.0f / 22.0f, "1/16D" }, { 7.0f / 22.0f, "1/8T" }, { 0.75f, "2/1" } });
}

// The text functions are made before the switches move, so a function that stored the switch state
// at creation would fail here.
TEST_F (SyncSwitches, EachTextFollowsItsOwnSwitchAtEveryCall)
{
    const auto envA = vsh::ADSR::envelopeStringFromValue ("Env A Sync", &state);
    const auto envB = vsh::ADSR::envelopeStringFromValue ("Env B Sync", &state);

    set ("Env A Sync", true);
    EXPECT_EQ (envA (0.5f, 0), "1/4");
    EXPECT_EQ (envB (0.5f, 0), "3125 ms");

    set ("Env B Sync", true);
    set ("Env A Sync", false);
    EXPECT_EQ (envA (0.5f, 0), "3125 ms");
    EXPECT_EQ (envB (0.5f, 0), "1/4");

    // Switching LFO C's mode changes the text of LFO C Rate only.
    const auto lfoA = vsh::Complex::lengthStringFromValue ("LFO A Mode", "LFO A Sync", &state);
    const auto lfoC = vsh::Complex::lengthStringFromValue ("LFO C Mode", "LFO C Sync", &state);
    setEnvMode ("LFO C Mode", true);
    EXPECT_EQ (lfoA (1.0f, 0), "60.00 Hz");
    EXPECT_EQ (lfoC (1.0f, 0), "25.00 s");
}

TEST_F (SyncSwitches, DelayTextShowsMillisecondsOrADivision)
{
    const auto text = vsh::Time::delayTimeStringFromValue ("Time Sync", &state);

    // The delay law is cubic too, from 5 to 4000 ms: 5 + 3995 * 0.125 = 504.375 at the middle.
    expectTexts (text, { { 0.0f, "5 ms" }, { 1.0f, "4000 ms" }, { 0.5f, "504 ms" } });

    set ("Time Sync", true);
    expectTexts (text, { { 0.0f, "1/512" }, { 0.5f, "1/4" }, { 1.0f, "16/1" }, { 12.0f / 22.0f, "1/4D" },
                         { 13.0f / 22.0f, "1/2T" } });
}

TEST_F (SyncSwitches, NoiseLfoTextShowsHertzOrARateDivision)
{
    const auto text = vsh::NoiseLFO::rateStringFromValue ("Noise LFO Sync", &state);

    // The rate law is logarithmic from 0.02 to 60 Hz, so the middle is the geometric mean,
    // sqrt(0.02 * 60), about 1.095 Hz.
    expectTexts (text, { { 0.0f, "0.02 Hz" }, { 0.48860776f, "1.00 Hz" }, { 1.0f, "60.00 Hz" }, { 0.5f, "1.10 Hz" } });

    set ("Noise LFO Sync", true);
    // The rate table has 24 entries at i / 23, slowest first. 0.5 * 23 = 11.5 goes up to index 12,
    // "1/8D"; "1/4" is index 11.
    expectTexts (text, { { 0.0f, "16/1" }, { 0.5f, "1/8D" }, { 1.0f, "1/512" }, { 18.0f / 23.0f, "1/16T" } });
}

TEST_F (SyncSwitches, LfoTextDependsOnModeAndSync)
{
    const auto text = vsh::Complex::lengthStringFromValue ("LFO A Mode", "LFO A Sync", &state);

    // LFO mode, free.
    expectTexts (text, { { 0.0f, "0.02 Hz" }, { 1.0f, "60.00 Hz" }, { 0.48860776f, "1.00 Hz" } });

    setEnvMode ("LFO A Mode", true);
    expectTexts (text, { { 0.0f, "0.00 s" }, { 1.0f, "25.00 s" }, { 0.5f, "3.13 s" } });

    // ENV mode, synced: the time table.
    set ("LFO A Sync", true);
    expectTexts (text, { { 0.0f, "1/512" }, { 0.5f, "1/4" }, { 1.0f, "16/1" }, { 16.0f / 22.0f, "1/1" } });

    // LFO mode, synced: the rate table, running the other way.
    setEnvMode ("LFO A Mode", false);
    // Sync is still on from the step above; only the mode changed. Position 0 now reads "16/1"
    // where the time table gave "1/512".
    expectTexts (text, { { 0.0f, "16/1" }, { 0.5f, "1/8D" }, { 1.0f, "1/512" }, { 18.0f / 23.0f, "1/16T" } });
}

TEST_F (SyncSwitches, EverySyncedPositionHasAName)
{
    const auto envelope = vsh::ADSR::envelopeStringFromValue ("Env A Sync", &state);
    const auto noise = vsh::NoiseLFO::rateStringFromValue ("Noise LFO Sync", &state);
    const auto lfo = vsh::Complex::lengthStringFromValue ("LFO A Mode", "LFO A Sync", &state);
    set ("Env A Sync", true);
    set ("Noise LFO Sync", true);
    set ("LFO A Sync", true);

    const auto timeTable = TimeRanges::makeTimeDivisions();
    for (int i = 0; i < timeTable.values.size(); ++i)
    {
        SCOPED_TRACE (i);
        // The fixed 22, and 23 in the next loop, tie the test to the table sizes: adding or
        // removing a division moves the positions that stored values refer to, and fails here.
        const auto v = (float) i / 22.0f;
        EXPECT_EQ (envelope (v, 0), juce::String (timeDivisionNames.getName (timeTable.values[i])));
        EXPECT_TRUE (envelope (v, 0).containsChar ('/'));
    }

    const auto rateTable = TimeRanges::makeRateDivisions();
    for (int i = 0; i < rateTable.values.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto v = (float) i / 23.0f;
        EXPECT_EQ (noise (v, 0), juce::String (rateDivisionNames.getName (rateTable.values[i])));
        // The mode is still "LFO", so the LFO text must use the same rate table as the noise LFO.
        EXPECT_EQ (lfo (v, 0), noise (v, 0));
    }
}

//==============================================================================
TEST_F (SyncSwitches, NoiseLfoParserReadsNamesWhenSynced)
{
    const auto parse = vsh::NoiseLFO::rateValueFromString ("Noise LFO Sync", &state);

    set ("Noise LFO Sync", true);
    // Case and surrounding spaces are ignored. An unknown name gives 0, the same position as
    // "16/1".
    expectParses (parse, {
        { "1/4", 11.0f / 23.0f }, { "1/4d", 9.0f / 23.0f }, { " 1/4D ", 9.0f / 23.0f }, { "16/1", 0.0f },
        { "1/512", 1.0f }, { "1/16t", 18.0f / 23.0f }, { "abc", 0.0f }, { "", 0.0f },
        // Synced text is a name, never a number.
        { "1", 0.0f }, { "60", 0.0f },
        // Only the rate names are known; "1/32D" is a time name only.
        { "1/32D", 0.0f },
    });
}

TEST_F (SyncSwitches, NoiseLfoParserReadsHertzWhenFree)
{
    const auto parse = vsh::NoiseLFO::rateValueFromString ("Noise LFO Sync", &state);

    expectParses (parse, {
        { "1", 0.48860776f }, { "60", 1.0f }, { "1.00 Hz", 0.48860776f }, { "0", zeroHertzOnRateLaw },
        { "1.5 Hz", TimeRanges::RateRange().convertTo0to1 (1.5f, false) },
        // A name is not a number here: "1/4" reads as 1.
        { "1/4", 0.48860776f },
    });
    // Pins the actual number, since zeroHertzOnRateLaw comes from the law itself and would move
    // along with it.
    EXPECT_NEAR (parse ("0"), -10.995f, 1.0e-3f);

    // The logarithm would read a negative rate's bits as a huge number (the
    // fastest rate); negative and unusable numbers read as 0 Hz instead.
    expectParses (parse, {
        { "-1", zeroHertzOnRateLaw }, { "-60 Hz", zeroHertzOnRateLaw }, { "", zeroHertzOnRateLaw },
        { "abc", zeroHertzOnRateLaw }, { "inf", zeroHertzOnRateLaw }, { "nan", zeroHertzOnRateLaw },
        { "1e999", zeroHertzOnRateLaw },
    });
}

TEST_F (SyncSwitches, LfoParserFollowsModeAndSync)
{
    const auto parse = vsh::Complex::lengthValueFromString ("LFO A Mode", "LFO A Sync", &state);

    // LFO mode, free: hertz.
    expectParses (parse, { { "1", 0.48860776f }, { "60 Hz", 1.0f }, { "-3", zeroHertzOnRateLaw } });

    // ENV mode, free: seconds.
    setEnvMode ("LFO A Mode", true);
    // Typed seconds go onto the millisecond law: 1.5 is 1500 ms, and the cube root of 1499.9 /
    // 24999.9 is about 0.39148. "0.0001" is 0.1 ms, the bottom of the range.
    expectParses (parse, {
        { "1.5", 0.39148f, 1.0e-5f }, { "25", 1.0f, 1.0e-6f }, { "0.0001", 0.0f, 1.0e-4f },
        { "0.001 s", oneMillisecondOnEnvelope },
    });

    // ENV mode, synced: the time table.
    set ("LFO A Sync", true);
    // The same name has a different position in each table: "1/1" is 16 / 22 here and 6 / 23 in
    // the rate table below.
    expectParses (parse, {
        { "1/1", 16.0f / 22.0f }, { "1/4", 11.0f / 22.0f }, { "1/16D", 6.0f / 22.0f },
        // The time table has no 1/16T: -1/22, which the parameter clamps to 0.
        { "1/16T", -1.0f / 22.0f }, { "nonsense", 0.0f },
    });

    // LFO mode, synced: the rate table.
    setEnvMode ("LFO A Mode", false);
    expectParses (parse, {
        { "1/1", 6.0f / 23.0f }, { "1/16T", 18.0f / 23.0f }, { "1/4", 11.0f / 23.0f }, { "nonsense", 0.0f },
    });
}

TEST_F (SyncSwitches, PlainParsersReadMillisecondsWhateverTheSwitch)
{
    set ("Env A Sync", true);
    set ("Time Sync", true);

    const auto envelope = [] (const juce::String& t) { return vsh::ADSR::envelopeValueFromString (t); };
    // These parsers receive only the text, so "1/4" reads as 1 ms even with sync on.
    expectParses (envelope, {
        { "250 ms", 0.21542f, 1.0e-5f }, { "1/4", oneMillisecondOnEnvelope }, { "1 ms", oneMillisecondOnEnvelope },
        { "25000", 1.0f }, { "0.1 ms", 0.0f }, { "3125.0875", 0.5f, 1.0e-6f },
    });

    const auto delay = [] (const juce::String& t) { return vsh::Time::delayTimeValueFromString (t); };
    // 100 ms is the cube root of 95 / 3995, about 0.28756. Letters before the number are skipped.
    // "504" needs a tolerance because the exact middle is 504.375 ms.
    expectParses (delay, {
        { "100 ms", 0.28756f, 1.0e-5f }, { "5 ms", 0.0f }, { "4000ms", 1.0f }, { "m s 504", 0.5f, 2.0e-4f },
    });
}

TEST_F (SyncSwitches, MalformedTextNeverGivesANonFiniteValue)
{
    const vsh::ValueFromStringFunction parsers[] = {
        vsh::NoiseLFO::rateValueFromString ("Noise LFO Sync", &state),
        vsh::Complex::lengthValueFromString ("LFO A Mode", "LFO A Sync", &state),
        vsh::ADSR::envelopeValueFromString,
        vsh::Time::delayTimeValueFromString,
    };

    // Bit 0 is sync and bit 1 is the mode, so the four rounds cover each pairing; 2, for example,
    // is "ENV" with sync off.
    for (int combination = 0; combination < 4; ++combination)
    {
        set ("Noise LFO Sync", (combination & 1) != 0);
        set ("LFO A Sync", (combination & 1) != 0);
        setEnvMode ("LFO A Mode", (combination & 2) != 0);

        for (auto* text : malformedTexts)
        {
            SCOPED_TRACE (testing::Message() << "combination " << combination << " text '" << text << "'");

            for (const auto& parse : parsers)
                EXPECT_TRUE (std::isfinite (parse (text)));
        }
    }

    // Unusable text reads as 0: 0 ms on the envelope and delay laws.
    EXPECT_EQ (vsh::ADSR::envelopeValueFromString ("inf"), vsh::ADSR::envelopeValueFromString (""));
    EXPECT_EQ (vsh::Time::delayTimeValueFromString ("1e999 ms"), vsh::Time::delayTimeValueFromString ("0"));
}

// Covers both ways a switch can be absent: an ID the state does not hold, and no state at all.
// Either must give the free text or number, not a crash.
TEST_F (SyncSwitches, MissingSwitchesReadAsOffAndLfoMode)
{
    expectTexts (vsh::ADSR::envelopeStringFromValue ("No Such Switch", &state), { { 0.5f, "3125 ms" } });
    expectTexts (vsh::Time::delayTimeStringFromValue ("Time Sync", nullptr), { { 1.0f, "4000 ms" } });
    expectTexts (vsh::NoiseLFO::rateStringFromValue ("", nullptr), { { 1.0f, "60.00 Hz" } });
    expectTexts (vsh::Complex::lengthStringFromValue ("No Mode", "No Sync", &state), { { 0.0f, "0.02 Hz" } });
    expectParses (vsh::NoiseLFO::rateValueFromString ("No Sync", nullptr), { { "1", 0.48860776f } });
    expectParses (vsh::Complex::lengthValueFromString ("No Mode", "No Sync", nullptr), { { "60", 1.0f } });
}

//==============================================================================
// A shown text typed back in must give the position it was shown for.

TEST_F (SyncSwitches, SyncedNamesComeBackToTheirPositions)
{
    const auto noiseText = vsh::NoiseLFO::rateStringFromValue ("Noise LFO Sync", &state);
    const auto noiseParse = vsh::NoiseLFO::rateValueFromString ("Noise LFO Sync", &state);
    const auto lfoText = vsh::Complex::lengthStringFromValue ("LFO A Mode", "LFO A Sync", &state);
    const auto lfoParse = vsh::Complex::lengthValueFromString ("LFO A Mode", "LFO A Sync", &state);
    set ("Noise LFO Sync", true);
    set ("LFO A Sync", true);

    for (int i = 0; i <= 23; ++i)
    {
        SCOPED_TRACE (i);
        const auto v = (float) i / 23.0f;
        // Exact equality holds only if the parser also computes index / 23 in float, as v does
        // here.
        EXPECT_EQ (noiseParse (noiseText (v, 0)), v);
        EXPECT_EQ (noiseParse (noiseText (v, 0).toLowerCase()), v);
        EXPECT_EQ (lfoParse (lfoText (v, 0)), v);
    }

    // Sync stays on, so this moves the LFO functions to the time table with its 23 positions.
    setEnvMode ("LFO A Mode", true);
    for (int i = 0; i <= 22; ++i)
    {
        SCOPED_TRACE (i);
        const auto v = (float) i / 22.0f;
        EXPECT_EQ (lfoParse (lfoText (v, 0)), v);
    }
}

TEST_F (SyncSwitches, FreeTextsAreStableWhenTypedBack)
{
    const auto noiseText = vsh::NoiseLFO::rateStringFromValue ("Noise LFO Sync", &state);
    const auto noiseParse = vsh::NoiseLFO::rateValueFromString ("Noise LFO Sync", &state);
    const auto lfoText = vsh::Complex::lengthStringFromValue ("LFO A Mode", "LFO A Sync", &state);
    const auto lfoParse = vsh::Complex::lengthValueFromString ("LFO A Mode", "LFO A Sync", &state);

    // The default rate shows "1.00 Hz" and that text gives the default back.
    EXPECT_EQ (noiseParse (noiseText (0.48860776f, 0)), 0.48860776f);
    EXPECT_EQ (lfoParse (lfoText (0.48860776f, 0)), 0.48860776f);

    // The rate law and its inverse are approximations (part of the stored
    // values), so a typed rate comes back within their error, about 2.5e-4
    // of the rate, not always to the same hundredth.
    const TimeRanges::RateRange rateLaw;

    for (int i = 0; i <= 1000; ++i)
    {
        const auto v = (float) i / 1000.0f;
        const auto shown = noiseText (v, 0);
        SCOPED_TRACE (testing::Message() << "v " << v << " shown " << shown);
        const auto typed = shown.getFloatValue();
        // Compares in hertz rather than by position, because two decimals cannot restore v. The
        // tolerance is relative: 0.0003 Hz at 1 Hz, 0.018 Hz at 60 Hz. The clamp does what the
        // parameter would do with a result just outside 0 to 1.
        EXPECT_NEAR (rateLaw.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, noiseParse (shown))), typed, 3.0e-4f * typed);
    }

    setEnvMode ("LFO A Mode", true);
    for (int i = 0; i <= 1000; ++i)
    {
        const auto v = (float) i / 1000.0f;
        const auto shown = lfoText (v, 0);
        SCOPED_TRACE (testing::Message() << "v " << v << " shown " << shown);
        // Compares text with text, since many positions share one: i from 0 to 58 all lie under 5
        // ms and show "0.00 s". That text is below the law's 0.1 ms start, hence the clamp.
        EXPECT_EQ (lfoText (juce::jlimit (0.0f, 1.0f, lfoParse (shown)), 0), shown);
    }
}
