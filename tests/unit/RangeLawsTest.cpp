/*
 * Checks functions that map a 0..1 position to a parameter value, and others that map the value
 * back, each called with start, end and input. Most tests hand a table of worked cases to one
 * helper, which calls the law and compares the result with an expected number. Where a few points
 * are not enough, loops sweep the position and check rounding, limits or the round trip through
 * both directions. The last test puts the same functions into JUCE ranges, so they are also
 * reached through the range's own conversions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

#include "parameters/RangeLaws.h"

namespace
{
using Law = float (*) (float, float, float);

/** tolerance 0: the same float up to rounding (4 ulps); otherwise absolute. */
struct LawCase
{
    // Appears only in the trace of a failing case, where "from" or "to" tells which direction was
    // called.
    const char* name;
    Law law;
    float start;
    float end;
    // A 0..1 position for a "from" law and a parameter value for a "to" law; expected is then the
    // other of the two.
    float input;
    float expected;
    float tolerance = 0.0f;
};

// Failures are non-fatal, so one wrong case does not hide the cases after it in the table.
void expectLawCases (std::initializer_list<LawCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.name << " (" << c.start << ", " << c.end << ", " << c.input << ")");
        const auto result = c.law (c.start, c.end, c.input);

        // The float comparison scales with the expected value, so around 0.0f it leaves
        // practically no room. Cases whose rounding may miss 0 by a little therefore carry an
        // absolute tolerance such as 1.0e-6f, while those that must land on 0 leave it out.
        if (c.tolerance == 0.0f)
            EXPECT_FLOAT_EQ (result, c.expected);
        else
            EXPECT_NEAR (result, c.expected, c.tolerance);
    }
}

/** A NormalisableRange as the parameter layout builds one from a law pair. */
juce::NormalisableRange<float> remappedRange (float start, float end, Law from0To1, Law to0To1)
{
    // The constructor takes the from-0-to-1 function before its inverse. Both have the same type,
    // so swapping them would still compile and reverse the conversions.
    return { start, end, from0To1, to0To1 };
}
} // namespace

TEST (RangeLaws, CentredLogHasOneInTheMiddleAndTwoDecimals)
{
    // Each half of the travel is logarithmic by itself, with 1 as the shared end. Position 0.25 is
    // halfway through the lower half, so it gives the geometric mean of 0.05 and 1: sqrt (0.05) =
    // 0.2236, which rounds to 0.22.
    expectLawCases ({
        { "from", RangeLaws::centredLogFrom0To1, 0.05f, 60.0f, 0.0f, 0.05f },
        { "from", RangeLaws::centredLogFrom0To1, 0.05f, 60.0f, 0.5f, 1.0f },
        { "from", RangeLaws::centredLogFrom0To1, 0.05f, 60.0f, 1.0f, 60.0f },
        { "from", RangeLaws::centredLogFrom0To1, 0.05f, 60.0f, 0.25f, std::round (std::sqrt (0.05f) * 100.0f) / 100.0f },
        { "to", RangeLaws::centredLogTo0To1, 0.05f, 60.0f, 0.05f, 0.0f, 1.0e-6f },
        { "to", RangeLaws::centredLogTo0To1, 0.05f, 60.0f, 60.0f, 1.0f, 1.0e-6f },
    });

    // Exactly the middle, so the host range has 1 Hz at its centre.
    EXPECT_EQ (RangeLaws::centredLogTo0To1 (0.05f, 60.0f, 1.0f), 0.5f);

    for (int i = 0; i <= 2000; ++i)
    {
        const auto v = (float) i / 2000.0f;
        const auto hertz = RangeLaws::centredLogFrom0To1 (0.05f, 60.0f, v);
        SCOPED_TRACE (testing::Message() << "v " << v << " -> " << hertz);
        EXPECT_GE (hertz, 0.05f);
        EXPECT_LE (hertz, 60.0f);
        // Two-decimal values such as 0.07 have no exact float form, so value * 100 is compared
        // with the nearest whole number within a small tolerance instead of exactly.
        EXPECT_NEAR (hertz * 100.0f, std::round (hertz * 100.0f), 1.0e-3f);
        // Checks the text as well as the number: a rounding residue must not show up as extra
        // digits. A value printed without a point gives an empty string and passes with length 0.
        EXPECT_LE (juce::String (hertz).fromFirstOccurrenceOf (".", false, false).length(), 2);
    }
}

TEST (RangeLaws, CentredLogGridValuesSurviveARoundTrip)
{
    // Host automation stores the normalised value: a value on the grid must
    // come back from it unchanged.
    for (auto hertz : { 0.05f, 0.1f, 0.25f, 0.5f, 0.99f, 1.0f, 1.01f, 2.5f, 7.0f, 33.33f, 60.0f })
    {
        SCOPED_TRACE (hertz);
        // The normalised float carries a tiny error, which the rounding to two decimals on the way
        // back removes as long as it stays under half a step, 0.005.
        const auto v = RangeLaws::centredLogTo0To1 (0.05f, 60.0f, hertz);
        EXPECT_FLOAT_EQ (RangeLaws::centredLogFrom0To1 (0.05f, 60.0f, v), hertz);
    }
}

TEST (RangeLaws, ExpHalfStepGivesHalfHertzSteps)
{
    // The ends are eight octaves apart (7040 / 27.5 = 256), so position 0.5 is four octaves up:
    // 27.5 * 16 = 440. For 440.3 the doubled value 880.6 rounds to 881, hence 440.5.
    expectLawCases ({
        { "from", RangeLaws::expHalfStepFrom0To1, 27.5f, 7040.0f, 0.0f, 27.5f },
        { "from", RangeLaws::expHalfStepFrom0To1, 27.5f, 7040.0f, 1.0f, 7040.0f },
        { "from", RangeLaws::expHalfStepFrom0To1, 27.5f, 7040.0f, 0.5f, 440.0f },
        // A position that maps to 440.3 Hz yields 440.5 Hz.
        { "from", RangeLaws::expHalfStepFrom0To1, 27.5f, 7040.0f,
          RangeLaws::expTo0To1 (27.5f, 7040.0f, 440.3f), 440.5f },
        { "to", RangeLaws::expTo0To1, 27.5f, 7040.0f, 440.0f, 0.5f },
        { "to", RangeLaws::expTo0To1, 27.5f, 7040.0f, 27.5f, 0.0f },
        { "to", RangeLaws::expTo0To1, 27.5f, 7040.0f, 7040.0f, 1.0f },
    });

    for (int i = 0; i <= 1000; ++i)
    {
        const auto hertz = RangeLaws::expHalfStepFrom0To1 (27.5f, 7040.0f, (float) i / 1000.0f);
        SCOPED_TRACE (hertz);
        // Multiples of 0.5 in this range are exact in a float, so the grid can be checked without
        // a tolerance.
        EXPECT_EQ (hertz * 2.0f, std::round (hertz * 2.0f));
        EXPECT_LE (hertz, 7040.0f);
    }
}

TEST (RangeLaws, SplitDecibelSpendsTheHalvesOnTwoSpans)
{
    const auto minus9dB = std::pow (10.0f, -9.0f / 20.0f);

    // The lower half of the travel covers -60 to -9 dB (51 dB) and the upper half -9 to +12 dB (21
    // dB). Position 0.25 is therefore -60 + 25.5 = -34.5 dB, and 0.75 is -9 + 10.5 = 1.5 dB. Going
    // back, 0 dB lies 9/21 into the upper half: 0.5 + 0.5 * 9/21 = 0.7142857. Position 0 gives
    // 0.001, not the range start 0.0.
    expectLawCases ({
        { "from", RangeLaws::splitDecibelFrom0To1, 0.0f, 3.981f, 0.5f, 0.35481339f, 1.0e-6f },
        { "from", RangeLaws::splitDecibelFrom0To1, 0.0f, 3.981f, 0.0f, 0.001f },            // -60 dB
        { "from", RangeLaws::splitDecibelFrom0To1, 0.0f, 3.981f, 0.25f, std::pow (10.0f, -34.5f / 20.0f) },
        { "from", RangeLaws::splitDecibelFrom0To1, 0.0f, 3.981f, 1.0f, 3.981f },           // +12 dB, clamped
        { "from", RangeLaws::splitDecibelFrom0To1, 0.0f, 3.981f, 0.75f, std::pow (10.0f, 1.5f / 20.0f) },
        { "to", RangeLaws::splitDecibelTo0To1, 0.0f, 3.981f, 1.0f, 0.7142857f },           // 0 dB
        { "to", RangeLaws::splitDecibelTo0To1, 0.0f, 3.981f, minus9dB, 0.5f, 1.0e-6f },
        { "to", RangeLaws::splitDecibelTo0To1, 0.0f, 3.981f, 0.001f, 0.0f, 1.0e-6f },
        { "to", RangeLaws::splitDecibelTo0To1, 0.0f, 3.981f, 0.0f, 0.0f },                 // below -60 dB: clamped
        { "to", RangeLaws::splitDecibelTo0To1, 0.0f, 3.981f, 10.0f, 1.0f },                // above +12 dB: clamped
    });

    // The sweep stops at 0.99 to stay clear of the clamp at the top. +12 dB is a gain of about
    // 3.98107, but the range ends at 3.981, so position 1 would come back roughly 3.7e-6 low, more
    // than the tolerance allows.
    for (int i = 0; i <= 990; ++i)
    {
        const auto v = (float) i / 1000.0f;
        SCOPED_TRACE (v);
        const auto gain = RangeLaws::splitDecibelFrom0To1 (0.0f, 3.981f, v);
        EXPECT_NEAR (RangeLaws::splitDecibelTo0To1 (0.0f, 3.981f, gain), v, 2.0e-6f);
    }
}

TEST (RangeLaws, ExpCoversTheQRange)
{
    // A purely exponential law puts the geometric mean in the middle: 0.1 * sqrt (180) is about
    // 1.342. The inverse of 1.0 is ln (10) / ln (180) = 0.4434.
    expectLawCases ({
        { "from", RangeLaws::expFrom0To1, 0.1f, 18.0f, 0.0f, 0.1f },
        { "from", RangeLaws::expFrom0To1, 0.1f, 18.0f, 1.0f, 18.0f },
        { "from", RangeLaws::expFrom0To1, 0.1f, 18.0f, 0.5f, 0.1f * std::sqrt (180.0f) },
        { "to", RangeLaws::expTo0To1, 0.1f, 18.0f, 1.0f, 0.4434054f },
        { "to", RangeLaws::expTo0To1, 0.1f, 18.0f, 0.1f, 0.0f },
        { "to", RangeLaws::expTo0To1, 0.1f, 18.0f, 18.0f, 1.0f },
    });

    for (int i = 0; i <= 100; ++i)
    {
        const auto v = (float) i / 100.0f;
        SCOPED_TRACE (v);
        EXPECT_NEAR (RangeLaws::expTo0To1 (0.1f, 18.0f, RangeLaws::expFrom0To1 (0.1f, 18.0f, v)), v, 1.0e-6f);
    }
}

TEST (RangeLaws, BandGainIsLinearInDecibelsWhateverTheEnds)
{
    // The control spans -18 to +18 dB, so the position is (dB + 18) / 36 and unity gain sits at
    // 0.5. A gain of 0 counts as -100 dB and gives -82 / 36, about -2.28, so a caller that needs
    // 0..1 has to limit the result itself.
    expectLawCases ({
        { "from", RangeLaws::bandGainFrom0To1, 0.12589254f, 7.943282f, 0.5f, 1.0f },
        { "from", RangeLaws::bandGainFrom0To1, 0.12589254f, 7.943282f, 0.0f, 0.12589254f },
        { "from", RangeLaws::bandGainFrom0To1, 0.12589254f, 7.943282f, 1.0f, 7.943282f },
        { "from", RangeLaws::bandGainFrom0To1, 0.0f, 1.0f, 1.0f, 7.943282f },   // the ends are not used
        { "to", RangeLaws::bandGainTo0To1, 0.12589254f, 7.943282f, 1.0f, 0.5f },
        { "to", RangeLaws::bandGainTo0To1, 0.12589254f, 7.943282f, 0.12589254f, 0.0f, 1.0e-6f },
        { "to", RangeLaws::bandGainTo0To1, 0.12589254f, 7.943282f, 7.943282f, 1.0f, 1.0e-6f },
        // Not clamped: silence is -100 dB, far below the control.
        { "to", RangeLaws::bandGainTo0To1, 0.12589254f, 7.943282f, 0.0f, (-100.0f + 18.0f) / 36.0f },
    });
}

// The law is 20 * 1000^v, rounded to whole hertz. Position 1/3 gives 20 * 10 = 200, and 0.5 gives
// 632.46, rounded to 632. With an end of 5000, position 1 would reach 20000 and is held at 5000.
TEST (RangeLaws, Log1000IsTheBandFrequencyLaw)
{
    // The Filter A band defaults, as the layout computes them.
    expectLawCases ({
        { "to", RangeLaws::log1000To0To1, 20.0f, 20000.0f, 30.0f, 0.058697086f },
        { "to", RangeLaws::log1000To0To1, 20.0f, 20000.0f, 200.0f, 0.33333334f },
        { "to", RangeLaws::log1000To0To1, 20.0f, 20000.0f, 1000.0f, 0.56632334f },
        { "to", RangeLaws::log1000To0To1, 20.0f, 20000.0f, 5000.0f, 0.7993133f },
        { "to", RangeLaws::log1000To0To1, 20.0f, 20000.0f, 10000.0f, 0.89965665f },
        { "from", RangeLaws::log1000From0To1, 20.0f, 20000.0f, 0.0f, 20.0f },
        { "from", RangeLaws::log1000From0To1, 20.0f, 20000.0f, 1.0f, 20000.0f },
        { "from", RangeLaws::log1000From0To1, 20.0f, 20000.0f, 0.5f, 632.0f },
        { "from", RangeLaws::log1000From0To1, 20.0f, 20000.0f, 0.33333334f, 200.0f },
        { "from", RangeLaws::log1000From0To1, 20.0f, 5000.0f, 1.0f, 5000.0f },   // capped at the end
    });

    // Bit-exact where the defaults are stored.
    EXPECT_EQ (RangeLaws::log1000To0To1 (20.0f, 20000.0f, 200.0f), 0.33333334f);
    // 1000 Hz is 50 times the start, so the position is log (50) / log (1000) = 0.5663. The table
    // above would accept a difference of a few ulps here; this check accepts none.
    EXPECT_EQ (RangeLaws::log1000To0To1 (20.0f, 20000.0f, 1000.0f), 0.56632334f);
}

TEST (RangeLaws, SqrtExpIsTheCrossoverLaw)
{
    // The position is the square of the logarithmic fraction. For 2000 Hz that fraction is ln
    // (100) / ln (800) = 0.6889, squared 0.4746. Going back, position 0.25 has root 0.5, which
    // gives sqrt (20 * 16000) = 565.7, rounded to 566.
    expectLawCases ({
        { "to", RangeLaws::sqrtExpTo0To1, 20.0f, 16000.0f, 2000.0f, 0.47461227f },
        { "to", RangeLaws::sqrtExpTo0To1, 20.0f, 16000.0f, 20.0f, 0.0f },
        { "to", RangeLaws::sqrtExpTo0To1, 20.0f, 16000.0f, 16000.0f, 1.0f },
        { "from", RangeLaws::sqrtExpFrom0To1, 20.0f, 16000.0f, 0.0f, 20.0f },
        { "from", RangeLaws::sqrtExpFrom0To1, 20.0f, 16000.0f, 1.0f, 16000.0f },
        { "from", RangeLaws::sqrtExpFrom0To1, 20.0f, 16000.0f, 0.47461227f, 2000.0f },
        { "from", RangeLaws::sqrtExpFrom0To1, 20.0f, 16000.0f, 0.25f, 566.0f },
        // Outside 0..1 the result stays inside the ends.
        { "from", RangeLaws::sqrtExpFrom0To1, 20.0f, 16000.0f, 1.5f, 16000.0f },
    });
}

TEST (RangeLaws, WorkAsNormalisableRangeRemapFunctions)
{
    // The parameter clamps, converts and snaps through the range: the laws
    // must give the values the parameters promise at the ends and defaults.
    auto modOscLfo = remappedRange (0.05f, 60.0f, RangeLaws::centredLogFrom0To1, RangeLaws::centredLogTo0To1);
    EXPECT_FLOAT_EQ (modOscLfo.convertFrom0to1 (0.0f), 0.05f);
    EXPECT_FLOAT_EQ (modOscLfo.convertFrom0to1 (0.5f), 1.0f);
    EXPECT_FLOAT_EQ (modOscLfo.convertFrom0to1 (1.0f), 60.0f);
    EXPECT_EQ (modOscLfo.convertTo0to1 (1.0f), 0.5f);

    // The two directions are not exact inverses here: only the way from 0..1 snaps to half hertz.
    // A value off the grid, such as 440.3, therefore comes back as 440.5.
    auto modOscFree = remappedRange (27.5f, 7040.0f, RangeLaws::expHalfStepFrom0To1, RangeLaws::expTo0To1);
    EXPECT_FLOAT_EQ (modOscFree.convertTo0to1 (440.0f), 0.5f);
    EXPECT_FLOAT_EQ (modOscFree.convertFrom0to1 (modOscFree.convertTo0to1 (440.3f)), 440.5f);

    auto gain = remappedRange (0.0f, 3.981f, RangeLaws::splitDecibelFrom0To1, RangeLaws::splitDecibelTo0To1);
    EXPECT_FLOAT_EQ (gain.convertTo0to1 (1.0f), 0.7142857f);
    EXPECT_FLOAT_EQ (gain.convertFrom0to1 (1.0f), 3.981f);

    // The band gain law ignores the ends it is given, so the range itself must be built with the
    // -18 and +18 dB gains for its limits to agree with the conversions.
    auto bandGain = remappedRange (0.12589254f, 7.943282f, RangeLaws::bandGainFrom0To1, RangeLaws::bandGainTo0To1);
    EXPECT_FLOAT_EQ (bandGain.convertTo0to1 (1.0f), 0.5f);
    EXPECT_FLOAT_EQ (bandGain.convertFrom0to1 (0.0f), 0.12589254f);
    EXPECT_FLOAT_EQ (bandGain.convertFrom0to1 (1.0f), 7.943282f);

    auto q = remappedRange (0.1f, 18.0f, RangeLaws::expFrom0To1, RangeLaws::expTo0To1);
    EXPECT_FLOAT_EQ (q.convertTo0to1 (1.0f), 0.4434054f);
}
