/*
 * Checks the functions that turn parameter values into display text and read typed text back, and
 * the choice lists that map an index to a name. Most tests are tables of cases handed to one of
 * three loops, which take the converter as a plain function pointer so that one loop serves
 * several families of units. Later tests feed the parsers unusable text and send shown text back
 * through its own parser, so a changed scale, rounding rule or fallback has to agree in both
 * directions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "parameters/ChoiceLists.h"
#include "parameters/ValueStringHelpers.h"

namespace
{
namespace vsh = ValueStringHelpers;

using TextFunction = juce::String (*) (float, int);
using ParseFunction = float (*) (const juce::String&);
using IntParseFunction = int (*) (const juce::String&);

struct TextCase
{
    float value;
    const char* text;
};

/** tolerance 0: the same float up to rounding (4 ulps); otherwise absolute. */
struct ParseCase
{
    const char* text;
    float expected;
    // The default lets a row give just a text and a value; a row that needs more room, such as the
    // rounded 566 Hz, adds an absolute tolerance.
    float tolerance = 0.0f;
};

struct IntParseCase
{
    const char* text;
    int expected;
};

// Converts each value twice, with maximum lengths 0 and 2, and wants the whole text both times:
// 1.0f must give the five characters of "100 %" even when 2 is passed.
void expectTexts (TextFunction toText, std::initializer_list<TextCase> cases)
{
    for (const auto& c : cases)
    {
        // The checks sit in a shared loop, so a failure's own line does not tell which row broke;
        // the trace adds the value.
        SCOPED_TRACE (testing::Message() << "value " << c.value);
        EXPECT_EQ (toText (c.value, 0), juce::String (c.text));
        // The maximum length is not a cut: hosts pass small numbers too.
        EXPECT_EQ (toText (c.value, 2), juce::String (c.text));
    }
}

void expectParses (ParseFunction parse, std::initializer_list<ParseCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "text '" << c.text << "'");
        const auto result = parse (c.text);
        // A failed assertion returns from this helper alone: the remaining rows of the table are
        // skipped, but the calling test goes on with its next statement.
        ASSERT_TRUE (std::isfinite (result));

        // Comparing with zero exactly is fine here, because the tolerance is the untouched default
        // or a literal from the table, never a computed number.
        if (c.tolerance == 0.0f)
            EXPECT_FLOAT_EQ (result, c.expected);
        else
            EXPECT_NEAR (result, c.expected, c.tolerance);
    }
}

void expectIntParses (IntParseFunction parse, std::initializer_list<IntParseCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "text '" << c.text << "'");
        EXPECT_EQ (parse (c.text), c.expected);
    }
}

/** Texts that hold no usable number; every parser must give a finite value
    for them (its fallback, checked per family below). */
const char* const malformedTexts[] = {
    "", "   ", "abc", "%", "/", "-", "+", ".", "e5", "inf", "-inf", "INF dB", "nan", "NaN Hz",
    "1e999", "-1e999", "1e39", "99999999999999999999999999999999999999999999", "\xe2\x82\xac",
};
} // namespace

//==============================================================================
TEST (PercentText, TruncatesTowardZero)
{
    // 0.255f is 25.5 % and shows 25, and small negatives lose their minus sign: -0.001f is "0 %".
    // The row 0.99999f, which is 99.999 %, limits how far the function may lean towards the next
    // whole number to absorb float error: it must still show 99.
    expectTexts (vsh::percentStringFromValue, {
        { 0.255f, "25 %" }, { 0.999f, "99 %" }, { -0.5f, "-50 %" }, { 0.0f, "0 %" },
        { 1.0f, "100 %" }, { 1.1f, "110 %" }, { 0.9f, "90 %" }, { -0.001f, "0 %" },
        { 0.99999f, "99 %" }, { 0.0051f, "0 %" }, { -0.0051f, "0 %" }, { -0.999f, "-99 %" },
    });
}

TEST (PercentText, WholePercentagesShowAsThemselves)
{
    // Steps of 0.01 as a stepped parameter snaps them (start + k x 0.01f),
    // and as k / 100: float cannot hold most of them exactly, and plain
    // truncation showed 26 of these 111 steps one percent low ("9 %" for 10).
    for (int k = -110; k <= 110; ++k)
    {
        SCOPED_TRACE (k);
        const auto expected = juce::String (k) + " %";
        // For a whole k the floor of k + 0.5 is k itself, also below zero (k = -7: floor of -6.5
        // is -7). The arithmetic copies the snapping of a range that starts at 0, so the product
        // carries the same float error as a snapped parameter.
        EXPECT_EQ (vsh::percentStringFromValue (0.01f * std::floor ((float) k + 0.5f), 0), expected);
        EXPECT_EQ (vsh::percentStringFromValue ((float) k / 100.0f, 0), expected);
        // This range covers 0 to 1.1, so snapping also clamps: k = -50 becomes 0 and must show "0
        // %", which is why the expected number is limited to 0..110.
        EXPECT_EQ (vsh::percentStringFromValue (juce::NormalisableRange<float> (0.0f, 1.1f, 0.01f)
                                                    .snapToLegalValue ((float) k / 100.0f), 0),
                   juce::String (juce::jlimit (0, 110, k)) + " %");
    }
}

TEST (PercentText, ParsesTheLeadingNumberOverOneHundred)
{
    // The number has to come first, so "% 25" gives the fallback 0, while an exponent is
    // understood: "1e2" is 100 %, or 1. The row "1e39" fixes the order of the checks: divided by
    // 100 it would fit a float, yet 0 is expected, so the number is judged before the division.
    expectParses (vsh::percentValueFromString, {
        { "25 %", 0.25f }, { "25", 0.25f }, { "  25%", 0.25f }, { "-50 %", -0.5f }, { "110", 1.1f },
        { "12.5 %", 0.125f }, { "1e2", 1.0f }, { "", 0.0f }, { "abc", 0.0f }, { "% 25", 0.0f },
        { "inf", 0.0f }, { "nan %", 0.0f }, { "1e999", 0.0f }, { "1e39", 0.0f },
    });
}

TEST (CurveText, ReadsMinusFourToFourAsPercent)
{
    // The value is divided by 4 and rounded to the nearest percent, not truncated as in the
    // percent family: 0.02f is half a percent and shows "1 %", 0.01f is a quarter and shows "0 %".
    // Halves move away from zero, as -0.02f gives "-1 %".
    expectTexts (vsh::curveStringFromValue, {
        { 4.0f, "100 %" }, { -2.0f, "-50 %" }, { -4.0f, "-100 %" }, { 0.0f, "0 %" },
        { 0.02f, "1 %" }, { -0.02f, "-1 %" }, { 0.01f, "0 %" },
    });
    // One percent is 0.04, so "50" reads as 2; text without a usable number reads as the centre,
    // 0.
    expectParses (vsh::curveValueFromString, {
        { "50", 2.0f }, { "-100 %", -4.0f }, { "100 %", 4.0f }, { "", 0.0f }, { "inf", 0.0f },
    });
}

TEST (WaveshapeText, OneDecimalPercentOf255)
{
    // One step is 100 / 255, about 0.392 %: step 1 shows 0.4 and step 128, at 50.196 %, shows
    // 50.2.
    expectTexts (vsh::waveshapeStringFromValue, {
        { 0.0f, "0.0%" }, { 255.0f, "100.0%" }, { 128.0f, "50.2%" }, { 1.0f, "0.4%" }, { 254.0f, "99.6%" },
    });
    // The parser rounds to the nearest step: 50 % of 255 is 127.5 and gives 128, and 0.4 % is 1.02
    // and gives 1. It does not clamp to the scale, so -10 % comes back as -26.
    expectIntParses (vsh::waveshapeValueFromString, {
        { "50", 128 }, { "50.2%", 128 }, { "100", 255 }, { "0.4 %", 1 }, { "", 0 }, { "abc", 0 },
        { "nan", 0 }, { "inf", 0 }, { "-10", -26 },
    });

    // Far out of range still says which end was meant, without overflowing.
    EXPECT_EQ (vsh::waveshapeValueFromString ("1e30"), std::numeric_limits<int>::max());
    EXPECT_EQ (vsh::waveshapeValueFromString ("-1e30"), std::numeric_limits<int>::min());
}

TEST (EvolveText, WholePercentOfEighteen)
{
    // The value is held to 0..18 before it is shown, so -3 reads 0% and 20 reads 100%. In between
    // it rounds: 1 / 18 is 5.56 % and shows 6%. NaN needs its own answer, since converting it to
    // an integer is undefined in C++.
    expectTexts (vsh::evolveStringFromValue, {
        { -3.0f, "0%" }, { 20.0f, "100%" }, { 9.0f, "50%" }, { 1.0f, "6%" }, { 0.0f, "0%" },
        { 18.0f, "100%" }, { 17.0f, "94%" }, { std::numeric_limits<float>::quiet_NaN(), "0%" },
    });
}

TEST (EvolveText, AcceptsOnlyPlainDigits)
{
    // A sign, a decimal point, an exponent or a space between digits makes the text unusable, and
    // the result is 0; what follows the percent sign does not matter. Usable percentages are
    // capped at 100 and scaled by 18 / 100: "12 %" is 2.16 and gives 2. The last row is 2^32 + 54,
    // which a wrapping 32-bit conversion would take for 54 %.
    expectIntParses (vsh::evolveValueFromString, {
        { "50%", 9 }, { " 100 % ", 18 }, { "150", 18 }, { "", 0 }, { "-5", 0 }, { "50.5", 0 },
        { "0", 0 }, { "100", 18 }, { "12 %", 2 }, { "007", 1 }, { "%", 0 }, { "50%abc", 9 },
        { "abc", 0 }, { "+50", 0 }, { "5 0", 0 }, { "1e2", 0 },
        // Halves go to the even neighbour: 4.5 -> 4, 13.5 -> 14.
        { "25", 4 }, { "75", 14 },
        // A digit run longer than an int holds is still "more than 100 %";
        // atoi would wrap these into small or negative numbers.
        { "99999999999999999999", 18 }, { "4294967350", 18 },
    });
}

TEST (MixText, DryOverWet)
{
    // The value is the wet share, but the dry share is written first: 0.3 shows "70/30".
    expectTexts (vsh::mixStringFromValue, {
        { 0.0f, "100/0" }, { 1.0f, "0/100" }, { 0.3f, "70/30" }, { 0.5f, "50/50" }, { 0.01f, "99/1" },
    });
    // What counts is the number before the slash, and the result is 1 minus that dry share: "70 /
    // 99" still gives 0.3. With no usable number the dry share is taken as 0, so the fallback here
    // is 1, not 0. The subtraction leaves an error in proportion to 1 and not to a small result,
    // hence the absolute tolerance.
    expectParses (vsh::mixValueFromString, {
        { "70/30", 0.3f, 1.0e-6f }, { "40", 0.6f, 1.0e-6f }, { "100/0", 0.0f, 1.0e-6f }, { "0/100", 1.0f },
        { "70 / 99", 0.3f, 1.0e-6f }, { "", 1.0f }, { "/50", 1.0f }, { "inf/0", 1.0f }, { "nan", 1.0f },
    });
}

TEST (PortamentoText, CubeLawMilliseconds)
{
    // The time is 10000 ms times the cube of the value: 0.5 gives 0.125 x 10000 = 1250. Reading
    // takes the cube root, which must accept negative numbers, since "-10000" is expected to give
    // -1; a power of 1/3 would return NaN there.
    expectTexts (vsh::portamentoStringFromValue, {
        { 0.5f, "1250 ms" }, { 1.0f, "10000 ms" }, { 0.0f, "0 ms" }, { 0.1f, "10 ms" },
    });
    // Not clamped: the parameter's range does that.
    expectParses (vsh::portamentoValueFromString, {
        { "1250 ms", 0.5f }, { "10000", 1.0f }, { "0 ms", 0.0f }, { "80000", 2.0f }, { "-10000", -1.0f },
        { "", 0.0f }, { "ms", 0.0f }, { "inf ms", 0.0f },
    });
}

TEST (FilterFrequencyText, FortyPlusFourthPower)
{
    // The frequency is 40 + 21960 x v^4. At 0.5 that is 1372.5 + 40 = 1412.5, shown as 1413, so a
    // half rounds up here.
    expectTexts (vsh::filterFrequencyStringFromValue, {
        { 0.0f, "40 Hz" }, { 1.0f, "22000 Hz" }, { 0.5f, "1413 Hz" }, { 0.25f, "126 Hz" },
    });
    // Text outside 40 to 22000 Hz is clamped to the ends. The lower limit must act before the
    // fourth root is taken, because "10 Hz" would otherwise ask for the root of a negative number.
    expectParses (vsh::filterFrequencyValueFromString, {
        { "10 Hz", 0.0f }, { "30000", 1.0f }, { "40 Hz", 0.0f }, { "22000 Hz", 1.0f },
        { "1412.5", 0.5f }, { "", 0.0f }, { "nan", 0.0f }, { "inf", 0.0f }, { "-1e30", 0.0f },
    });
}

TEST (CrossoverText, TwentyToSixteenThousandHertz)
{
    // The frequency is 20 x 800^sqrt(v): at 0.25 the root is 0.5, and 20 x 28.28 is 565.7, shown
    // as 566.
    expectTexts (vsh::crossoverStringFromValue, {
        { 0.0f, "20 Hz" }, { 1.0f, "16000 Hz" }, { 0.47461227f, "2000 Hz" }, { 0.25f, "566 Hz" },
    });
    // Reading squares log(f / 20) / log(800): for 2000 Hz that is 0.6889 squared, or 0.4746.
    // "566Hz" was rounded up from 565.7, so it can come back near 0.25 but not exactly on it.
    expectParses (vsh::crossoverValueFromString, {
        { "2000 Hz", 0.47461227f }, { "16000", 1.0f }, { "20 Hz", 0.0f }, { "566Hz", 0.25f, 1.0e-4f },
        { "", 0.0f }, { "inf", 0.0f },
    });
}

TEST (CrossoverText, FrequenciesBelowTheScaleReadAsItsBottom)
{
    // The squared logarithm alone would mirror these back up the scale
    // (1 Hz would read as about 400 Hz and 0 Hz as the top).
    expectParses (vsh::crossoverValueFromString, {
        { "19.9", 0.0f }, { "1 Hz", 0.0f }, { "0.05", 0.0f }, { "0", 0.0f }, { "-5 Hz", 0.0f },
    });
}

TEST (BandFrequencyText, LogScaleTwentyToTwentyThousand)
{
    // The frequency is 20 x 1000^v, so a third of the way up is 20 x 10 = 200 Hz and the middle is
    // 632 Hz.
    expectTexts (vsh::bandFrequencyStringFromValue, {
        { 0.0f, "20 Hz" }, { 1.0f, "20000 Hz" }, { 0.5f, "632 Hz" }, { 0.33333334f, "200 Hz" },
        { 0.56632334f, "1000 Hz" },
    });
    // The "k" in "1 k Hz" is not a multiplier: the text reads as 1 Hz, and log(1 / 20) / log(1000)
    // is about -0.434. Unlike the crossover parser, this one lets positive frequencies below 20 Hz
    // go negative.
    expectParses (vsh::bandFrequencyValueFromString, {
        { "20 Hz", 0.0f }, { "200 Hz", 0.33333334f }, { "1000Hz", 0.56632334f }, { "20000 Hz", 1.0f },
        { "30", 0.058697086f },
        // Below the scale the result is negative and the parameter clamps it.
        { "10 Hz", -0.100343f, 1.0e-5f }, { "1 k Hz", -0.433677f, 1.0e-5f },
        // No logarithm for these: the bottom of the scale.
        { "0 Hz", 0.0f }, { "-5 Hz", 0.0f }, { "", 0.0f }, { "nan", 0.0f },
    });
}

TEST (HertzText, PlainNumberAndHertz)
{
    // Numbers are printed with up to six significant digits and no trailing zeros, so a
    // seven-digit value changes to exponent form.
    expectTexts (vsh::hertzStringFromValue, {
        { 440.0f, "440 Hz" }, { 27.5f, "27.5 Hz" }, { 0.05f, "0.05 Hz" }, { 7040.0f, "7040 Hz" },
        { 1234567.0f, "1.23457e+06 Hz" },
    });
    // Unit letters and spaces are skipped even before the number, so "H z 50" reads as 50, where
    // the percent parser would give up.
    expectParses (vsh::hertzValueFromString, {
        { "440 Hz", 440.0f }, { "1 k Hz", 1.0f }, { "27.5Hz", 27.5f }, { "H z 50", 50.0f }, { "", 0.0f },
        { "inf Hz", 0.0f },
    });
}

TEST (CentsAndSemitonesText, UnitsWithoutSpace)
{
    // Cents truncate towards zero, so -0.5f shows "0ct" without a minus sign; semitones below keep
    // their fraction.
    expectTexts (vsh::centsStringFromValue, {
        { 12.9f, "12ct" }, { -0.5f, "0ct" }, { -600.0f, "-600ct" }, { 600.0f, "600ct" }, { -12.9f, "-12ct" },
    });
    expectParses (vsh::centsValueFromString, {
        { "-3 ct", -3.0f }, { "12ct", 12.0f }, { "c 5 t", 5.0f }, { "", 0.0f }, { "nan ct", 0.0f },
    });

    expectTexts (vsh::semitonesStringFromValue, {
        { 7.0f, "7st" }, { 0.5f, "0.5st" }, { -48.0f, "-48st" }, { 0.0f, "0st" },
    });
    expectParses (vsh::semitonesValueFromString, {
        { "12st", 12.0f }, { "-3 st", -3.0f }, { "abc", 0.0f }, { "", 0.0f }, { "-inf st", 0.0f },
    });
}

TEST (QualityText, TwoDecimalsThatReadBackToTheSameText)
{
    // Two decimals are kept and rounded, so 3.9999993f, a float just short of 4, shows "4.00" and
    // not "3.99".
    expectTexts (vsh::qualityStringFromValue, {
        { 3.9999993f, "4.00" }, { 1.0f, "1.00" }, { 0.1f, "0.10" }, { 18.0f, "18.00" }, { 6.5849228f, "6.58" },
        { 0.70710677f, "0.71" },
    });
    expectParses (vsh::qualityValueFromString, {
        { "4.00", 4.0f }, { " 0.7", 0.7f }, { "Q", 0.0f }, { "", 0.0f }, { "inf", 0.0f },
    });
}

TEST (DecibelText, SignedTwoDecimalsAndMinusInfinity)
{
    // The text is 20 x log10(gain). From -100 dB down, which is a gain of 0.00001, it becomes
    // "-INF dB", and this also covers zero and negative gains, which have no logarithm. 0.000011f
    // lies just above that limit and still shows a number.
    expectTexts (vsh::decibelStringFromValue, {
        { 2.0f, "+6.02 dB" }, { 1.0f, "+0.00 dB" }, { 0.5f, "-6.02 dB" }, { 0.5011872f, "-6.00 dB" },
        { 0.00001f, "-INF dB" }, { 0.0f, "-INF dB" }, { -1.0f, "-INF dB" }, { 0.000011f, "-99.17 dB" },
    });
}

TEST (DecibelText, ParsesDecibelsToGain)
{
    // The gain is 10^(dB / 20), and -100 dB or less is silence, even for "-1e300", which no float
    // can hold. Minus infinity is a valid text here, while "inf" falls back to 0 dB, a gain of 1.
    expectParses (vsh::decibelValueFromString, {
        { "-INF dB", 0.0f }, { "-inf", 0.0f }, { "+6.02 dB", 2.0f, 1.0e-3f }, { "-100", 0.0f },
        { "-99", 0.0000112202f, 1.0e-10f }, { "-6", 0.5011872f }, { "0 dB", 1.0f }, { "-1e300", 0.0f },
        // What a text without a number reads as: 0 dB.
        { "", 1.0f }, { "dB", 1.0f }, { "inf dB", 1.0f }, { "nan", 1.0f }, { "1e999", 1.0f },
        // 1000 dB overflows a float gain: no infinity reaches the parameter.
        { "1000 dB", 1.0f },
    });
}

TEST (ValueTextParsers, MalformedTextNeverGivesANonFiniteValue)
{
    // The parsers that return int have another signature and cannot hold infinity or NaN, so they
    // are checked by value below.
    const ParseFunction parsers[] = {
        vsh::percentValueFromString, vsh::curveValueFromString, vsh::mixValueFromString,
        vsh::portamentoValueFromString, vsh::filterFrequencyValueFromString, vsh::crossoverValueFromString,
        vsh::bandFrequencyValueFromString, vsh::hertzValueFromString, vsh::centsValueFromString,
        vsh::semitonesValueFromString, vsh::decibelValueFromString,
    };

    for (auto* text : malformedTexts)
    {
        SCOPED_TRACE (testing::Message() << "text '" << text << "'");

        // One text holds bytes above 127, so the strings are built from UTF-8 explicitly; the
        // plain char constructor of juce::String expects ASCII.
        for (auto* parse : parsers)
            EXPECT_TRUE (std::isfinite (parse (juce::String::fromUTF8 (text))));

        EXPECT_EQ (vsh::waveshapeValueFromString (juce::String::fromUTF8 (text)), 0) << "the first step";
        // This is a range and not a fixed value because the long run of nines is plain digits to
        // this parser, which caps it at 18.
        EXPECT_GE (vsh::evolveValueFromString (juce::String::fromUTF8 (text)), 0);
        EXPECT_LE (vsh::evolveValueFromString (juce::String::fromUTF8 (text)), 18);
    }
}

//==============================================================================
// A displayed text typed back in must give the value it was shown for.

TEST (ValueTextRoundTrip, GridValuesComeBackExactly)
{
    for (int k = 0; k <= 110; ++k)
    {
        SCOPED_TRACE (k);
        const auto hundredth = (float) k / 100.0f;
        EXPECT_FLOAT_EQ (vsh::percentValueFromString (vsh::percentStringFromValue (hundredth, 0)), hundredth);
    }

    for (int k = 0; k <= 100; ++k)
    {
        SCOPED_TRACE (k);
        const auto mix = (float) k / 100.0f;
        EXPECT_NEAR (vsh::mixValueFromString (vsh::mixStringFromValue (mix, 0)), mix, 1.0e-6f);
    }

    // A curve step of 0.04 is exactly one shown percent, so no step loses anything in the text: k
    // = 50 is 2.0, "50 %", and 2.0 again.
    for (int k = -100; k <= 100; ++k)
    {
        SCOPED_TRACE (k);
        const auto curve = (float) k * 0.04f;
        EXPECT_NEAR (vsh::curveValueFromString (vsh::curveStringFromValue (curve, 0)), curve, 1.0e-5f);
    }

    // One decimal is enough to tell 256 steps apart: the text is off by at most 0.05 %, or about
    // 0.13 of a step, and the parser rounds to the nearest step.
    for (int step = 0; step <= 255; ++step)
    {
        SCOPED_TRACE (step);
        EXPECT_EQ (vsh::waveshapeValueFromString (vsh::waveshapeStringFromValue ((float) step, 0)), step);
    }

    // Whole percents suffice for 18 steps: 1 shows 6%, and 6 % of 18 is 1.08, which rounds back to
    // 1.
    for (int amount = 0; amount <= 18; ++amount)
    {
        SCOPED_TRACE (amount);
        EXPECT_EQ (vsh::evolveValueFromString (vsh::evolveStringFromValue ((float) amount, 0)), amount);
    }

    for (int whole = -600; whole <= 600; ++whole)
    {
        SCOPED_TRACE (whole);
        EXPECT_EQ (vsh::centsValueFromString (vsh::centsStringFromValue ((float) whole, 0)), (float) whole);
        EXPECT_EQ (vsh::semitonesValueFromString (vsh::semitonesStringFromValue ((float) whole, 0)), (float) whole);
    }

    // These values need no more than six significant digits, so the text holds them in full and an
    // exact comparison is possible.
    for (auto hertz : { 0.05f, 0.5f, 1.0f, 27.5f, 440.0f, 440.5f, 7040.0f, 20.0f, 10000.0f })
        EXPECT_EQ (vsh::hertzValueFromString (vsh::hertzStringFromValue (hertz, 0)), hertz);

    EXPECT_FLOAT_EQ (vsh::portamentoValueFromString (vsh::portamentoStringFromValue (0.5f, 0)), 0.5f);
    EXPECT_FLOAT_EQ (vsh::portamentoValueFromString (vsh::portamentoStringFromValue (1.0f, 0)), 1.0f);
}

TEST (ValueTextRoundTrip, RoundedTextsAreStable)
{
    // Texts that round (whole hertz, two-decimal decibels) cannot give the
    // exact value back, but typing a shown text must show that text again.
    using Pair = std::pair<TextFunction, ParseFunction>;
    const Pair pairs[] = {
        { vsh::filterFrequencyStringFromValue, vsh::filterFrequencyValueFromString },
        { vsh::crossoverStringFromValue, vsh::crossoverValueFromString },
        { vsh::bandFrequencyStringFromValue, vsh::bandFrequencyValueFromString },
    };

    for (const auto& [toText, parse] : pairs)
    {
        for (int i = 0; i <= 1000; ++i)
        {
            const auto v = (float) i / 1000.0f;
            const auto shown = toText (v, 0);
            SCOPED_TRACE (testing::Message() << "v " << v << " shown " << shown);
            // A parsed value can fall slightly outside 0..1 when the text was rounded at an end,
            // so it is clamped first. For v = 0.001 the filter shows "40 Hz", which reads back as
            // 0 and shows "40 Hz" again.
            EXPECT_EQ (toText (juce::jlimit (0.0f, 1.0f, parse (shown)), 0), shown);
        }
    }

    for (int i = 0; i <= 1000; ++i)
    {
        // Steps of 0.072 dB mostly miss the two-decimal grid after conversion to gain and back,
        // and -60 dB stays well clear of the "-INF dB" limit.
        const auto gain = std::pow (10.0f, ((float) i * 0.072f - 60.0f) / 20.0f); // -60 dB .. +12 dB
        const auto shown = vsh::decibelStringFromValue (gain, 0);
        SCOPED_TRACE (testing::Message() << "gain " << gain << " shown " << shown);
        EXPECT_EQ (vsh::decibelStringFromValue (vsh::decibelValueFromString (shown), 0), shown);
    }
}

//==============================================================================
TEST (ChoiceLists, TextsInIndexOrderAndEmptyOutside)
{
    struct ListCase
    {
        const ChoiceLists::ChoiceList& list;
        // Brace-initialising the aggregate keeps each list's backing array alive as long as cases;
        // giving ListCase a constructor would end that and leave dangling pointers.
        std::initializer_list<const char*> texts;
    };

    const ListCase cases[] = {
        { ChoiceLists::panModeChoices(), { "CENTRE", "ALT", "RANDOM" } },
        { ChoiceLists::voiceModeChoices(), { "MONO", "LEGATO", "POLY" } },
        { ChoiceLists::noiseTypeChoices(), { "WHITE", "PINK", "BLUE", "SEA", "WIND", "WATER", "TAPE", "VINYL", "BIT" } },
        { ChoiceLists::modOscFrequencyModeChoices(), { "KEY", "FREE", "LFO" } },
        { ChoiceLists::prePostChoices(), { "PRE", "POST" } },
        { ChoiceLists::filterRoutingChoices(), { "A to B", "B to A", "PARALLEL" } },
        { ChoiceLists::filterPolesChoices(), { "2", "4" } },
        { ChoiceLists::lfoModeChoices(), { "LFO", "ENV" } },
        { ChoiceLists::arpModeChoices(), { "ARP", "GEN ARP" } },
        { ChoiceLists::arpRateChoices(), { "1/1", "1/2d", "1/1t", "1/2", "1/4d", "1/2t", "1/4", "1/8d",
                                           "1/4t", "1/8", "1/16d", "1/8t", "1/16", "1/32d", "1/16t", "1/32" } },
        { ChoiceLists::arpPlayModeChoices(), { "UP", "DOWN", "UP/DOWN", "PLAYED", "RANDOM" } },
        { ChoiceLists::offOnChoices(), { "Off", "On" } },
        { ChoiceLists::timeModeChoices(), { "One Tap", "One Loop" } },
    };

    for (const auto& c : cases)
    {
        // The cases have no names, so the joined texts, such as "PRE,POST", identify the list in a
        // failure.
        SCOPED_TRACE (c.list.texts.joinIntoString (","));
        ASSERT_EQ (c.list.texts.size(), (int) c.texts.size());

        int index = 0;
        for (auto* text : c.texts)
        {
            EXPECT_EQ (c.list (index, 0), juce::String (text));
            ++index;
        }

        EXPECT_EQ (c.list (-1, 0), juce::String());
        // After the loop index equals the number of texts, so this asks for the place just past
        // the end, such as 2 for a list of two.
        EXPECT_EQ (c.list (index, 0), juce::String());
        EXPECT_EQ (c.list (std::numeric_limits<int>::min(), 0), juce::String());
    }

    // The default Arp Rate, 12, is a sixteenth note.
    EXPECT_EQ (ChoiceLists::arpRateChoices() (12, 0), "1/16");
}

TEST (ChoiceLists, AttachAsAnIntegerParameterTextFunction)
{
    // The layout copies a list into the attributes' function; the copy works
    // on its own and every parameter holds its own list object.
    std::function<juce::String (int, int)> lfoAText = ChoiceLists::lfoModeChoices();
    std::function<juce::String (int, int)> lfoBText = ChoiceLists::lfoModeChoices();
    EXPECT_EQ (lfoAText (1, 0), "ENV");
    EXPECT_EQ (lfoBText (0, 0), "LFO");
    // The copied function keeps the bounds check: index 2 lies one past the two texts.
    EXPECT_EQ (lfoAText (2, 0), "");
}
