/*
 * Checks how float and integer parameters turn normalised host values into real values and text,
 * and back. Most tests build a parameter with a known range, feed it values inside and outside
 * that range, and compare the clamped and snapped result. The last one goes through a processor's
 * value tree state, to show that a host-side change arrives there in real units.
 */
#include <gtest/gtest.h>

#include <limits>

#include "parameters/ParameterFloat.h"
#include "parameters/ParameterInt.h"
#include "support/ParameterTestProcessor.h"

TEST (ProcessorParameterFloat, DefaultTextFollowsTheRangeInterval)
{
    struct Case { float interval; float value; const char* text; };
    // The interval decides the number of decimals. An interval of 0 gives seven, whole intervals
    // such as 1 and 5 give none, 0.5 gives one, and 0.25 and 0.01 give two.
    const Case cases[] = {
        { 0.0f, 1.5f, "1.5000000" },
        { 1.0f, 7.0f, "7" },
        { 5.0f, 15.0f, "15" },
        { 0.5f, 2.5f, "2.5" },
        { 0.01f, 3.14f, "3.14" },
        { 0.25f, 0.75f, "0.75" },
        { 0.001f, 1.234f, "1.234" },
    };

    for (const auto& c : cases)
    {
        ParameterFloat p (juce::ParameterID { "F", 1 }, "F", juce::NormalisableRange<float> (0.0f, 20.0f, c.interval), 0.0f,
                          juce::AudioParameterFloatAttributes());
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.value), 0), c.text) << c.interval;
    }

    ParameterFloat cut (juce::ParameterID { "F", 1 }, "F", juce::NormalisableRange<float> (0.0f, 20.0f), 0.0f,
                        juce::AudioParameterFloatAttributes());
    // The middle of the range is 10, whose text would have seven decimals; the maximum length of 4
    // cuts it to four characters.
    EXPECT_EQ (cut.getText (0.5f, 4), "10.0");
}

TEST (ProcessorParameterFloat, HostSideConversions)
{
    ParameterFloat p (juce::ParameterID { "Gain", 1 }, "Gain", juce::NormalisableRange<float> (-10.0f, 10.0f, 0.5f), 2.0f,
                      juce::AudioParameterFloatAttributes().withLabel ("dB"));

    EXPECT_EQ (p.getParameterID(), "Gain");
    EXPECT_EQ (p.getLabel(), "dB");
    // The default of 2 in a range of -10 to 10 is (2 + 10) / 20 = 0.6.
    EXPECT_FLOAT_EQ (p.getDefaultValue(), 0.6f);
    EXPECT_FLOAT_EQ (p.getValue(), 0.6f);
    EXPECT_FALSE (p.isDiscrete());
    EXPECT_TRUE (p.isAutomatable());
    // The interval of 0.5 snaps values, yet the parameter reports itself to the host as
    // continuous, with the largest step count.
    EXPECT_EQ (p.getNumSteps(), std::numeric_limits<int>::max());

    // setValue clamps to 0..1 and snaps to the interval; NaN is refused.
    p.setValue (1.7f);
    EXPECT_FLOAT_EQ (p.getDenormalisedValue(), 10.0f);
    p.setValue (0.26f); // -4.8 snaps to -5
    EXPECT_FLOAT_EQ (p.getDenormalisedValue(), -5.0f);
    // A refused NaN leaves the previous value of -5 in place.
    p.setValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (p.getDenormalisedValue(), -5.0f);

    // Typed text: its leading number, snapped; no number reads as 0.
    EXPECT_FLOAT_EQ (p.getValueForText ("3.3 dB"), p.convertTo0to1 (3.5f));
    // Text without a number reads as 0, which is the middle of this range and so 0.5 when
    // normalised.
    EXPECT_FLOAT_EQ (p.getValueForText ("loud"), 0.5f);
    EXPECT_FLOAT_EQ (p.getValueForText ("-400"), 0.0f);
    // The normalised input is clamped before it is turned into text, so -2 reads as the bottom of
    // the range.
    EXPECT_EQ (p.getText (-2.0f, 0), "-10.0");
}

TEST (ProcessorParameterFloat, AttributesTextFunctionsAreUsed)
{
    // The text functions work on real values. This range is 0 to 1, so real and normalised values
    // are the same here.
    ParameterFloat p (juce::ParameterID { "Mix", 1 }, "Mix", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f,
                      juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([] (float v, int) { return juce::String (juce::roundToInt (v * 100)) + " %"; })
                          .withValueFromStringFunction ([] (const juce::String& t) { return t.getFloatValue() / 100.0f; }));

    EXPECT_EQ (p.getCurrentValueAsText(), "50 %");
    EXPECT_FLOAT_EQ (p.getValueForText ("25 %"), 0.25f);
}

TEST (ProcessorParameterInt, IntegerRangeAndTexts)
{
    // From -2 to 6 is a span of 8 with 9 legal values, which explains the eighths and the step
    // count below.
    ParameterInt p (juce::ParameterID { "Steps", 1 }, "Steps", -2, 6, 3,
                    juce::AudioParameterIntAttributes().withAutomatable (false));

    const auto& range = p.getNormalisableRange();
    EXPECT_EQ (range.interval, 1.0f);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (2.0f), 0.5f);
    // Out-of-range input is clamped in both directions of the conversion and when snapping.
    EXPECT_FLOAT_EQ (range.convertTo0to1 (99.0f), 1.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (1.5f), 6.0f);
    EXPECT_EQ (range.snapToLegalValue (1.6f), 2.0f);
    EXPECT_EQ (range.snapToLegalValue (-7.0f), -2.0f);

    EXPECT_FLOAT_EQ (p.getDefaultValue(), 5.0f / 8.0f);
    EXPECT_EQ (p.getNumSteps(), 9);
    EXPECT_TRUE (p.isDiscrete());
    EXPECT_FALSE (p.isAutomatable());
    EXPECT_EQ (p.getText (0.0f, 1), "-2"); // the maximum length is ignored

    EXPECT_FLOAT_EQ (p.getValueForText ("4 steps"), 6.0f / 8.0f);
    EXPECT_FLOAT_EQ (p.getValueForText ("none"), 2.0f / 8.0f);
    // Numbers too large for an int must end at the nearer limit of the range and not wrap round to
    // some other value.
    EXPECT_FLOAT_EQ (p.getValueForText ("99999999999999"), 1.0f);
    EXPECT_FLOAT_EQ (p.getValueForText ("-99999999999999"), 0.0f);

    // -2 + 0.3 * 8 = 0.4, which snaps to the whole number 0.
    p.setValue (0.3f); // 0.4 rounds to 0
    EXPECT_EQ (p.getCurrentInt(), 0);
    EXPECT_EQ (p.getIntValue(), 0);
    p.setValue (-1.0f);
    EXPECT_EQ (p.getCurrentInt(), -2);
}

TEST (ProcessorParameter, ValueTreeStateSeesTheParameters)
{
    yev::test::ParameterTestProcessor processor;
    auto& state = processor.state();

    // Compares addresses: the state must hand out the very parameter object the processor holds,
    // not another with the same id.
    EXPECT_EQ (state.getParameter ("Cutoff"), &processor.cutoff());
    EXPECT_FLOAT_EQ (state.getRawParameterValue ("Cutoff")->load(), 50.0f);

    // The host sends a normalised value, and the raw value read by the audio code is the real one:
    // 0.25 becomes 25.
    processor.cutoff().setValueNotifyingHost (0.25f);
    EXPECT_FLOAT_EQ (state.getRawParameterValue ("Cutoff")->load(), 25.0f);

    processor.mode().setValueNotifyingHost (1.0f);
    EXPECT_FLOAT_EQ (state.getRawParameterValue ("Mode")->load(), 2.0f);
}
