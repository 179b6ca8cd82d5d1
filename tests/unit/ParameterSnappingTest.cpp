// A host sets normalised values anywhere in 0..1; a switch, a choice or a
// stepped value plays the step nearest to it. What the host reads back, what
// the parameter's listeners (the plug-in wrapper among them) are told, what
// the engine uses and what a saved and restored project holds must all be
// that step.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "parameters/ParameterFloat.h"
#include "parameters/ParameterInt.h"
#include "parameters/Parameters.h"
#include "support/ProcessorFixture.h"
#include "support/SharedProcessorSuite.h"
#include "support/Waiting.h"

namespace
{
using yev::test::ProcessorHarness;

/** The last value each parameter told its listeners, by host index. */
struct HeardValues : juce::AudioProcessorParameter::Listener
{
    std::map<int, float> last;
    int notifications = 0;

    void parameterValueChanged (int index, float newValue) override
    {
        last[index] = newValue;
        ++notifications;
    }
    void parameterGestureChanged (int, bool) override {}
};

/** The stepped ranges: integer, choice and switch parameters and the floats
    with an interval. */
bool isStepped (const juce::RangedAudioParameter& parameter)
{
    return parameter.isDiscrete() || parameter.getNormalisableRange().interval > 0.0f;
}

juce::MemoryBlock stateOf (PluginProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

std::vector<juce::RangedAudioParameter*> hostParameters (PluginProcessor& processor)
{
    std::vector<juce::RangedAudioParameter*> list;

    for (auto* parameter : static_cast<juce::AudioProcessor&> (processor).getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            list.push_back (ranged);

    return list;
}

class ParameterSnapping : public yev::test::SharedProcessorSuite
{
protected:
};

TEST_F (ParameterSnapping, ValuesBetweenStepsReadBackAsTheStepTheEnginePlays)
{
    struct Case
    {
        const char* id;
        float given;
        float expected;
    };

    // A switch, a four-way choice and a two-state sync as a host set them.
    const Case cases[] = {
        { "Hold", 0.62f, 1.0f },
        { "Hold", 0.49f, 0.0f },
        { "Osc B Sync", 0.504f, 1.0f },
        { "Osc A Waveform", 0.742f, 2.0f / 3.0f },
    };

    auto& state = harness->processor().getParameters().getValueTreeState();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* parameter = state.getParameter (c.id);
        ASSERT_NE (parameter, nullptr);

        parameter->setValueNotifyingHost (c.given);
        EXPECT_FLOAT_EQ (parameter->getValue(), c.expected);

        auto* engineSide = dynamic_cast<ParameterInt*> (parameter);
        ASSERT_NE (engineSide, nullptr);
        EXPECT_EQ (engineSide->getCurrentInt(), juce::roundToInt (parameter->convertFrom0to1 (c.expected)));
        EXPECT_FLOAT_EQ (state.getRawParameterValue (c.id)->load(), parameter->convertFrom0to1 (c.expected));
    }
}

TEST_F (ParameterSnapping, EveryParameterReadsBackNotifiesAndRestoresTheValueInEffect)
{
    auto& processor = harness->processor();
    auto& parameters = processor.getParameters();
    auto& state = parameters.getValueTreeState();
    const auto list = hostParameters (processor);
    ASSERT_EQ (list.size(), 184u);

    HeardValues heard;

    for (auto* parameter : list)
        parameter->addListener (&heard);

    juce::Random random (0x5eed18);
    std::map<juce::String, float> taken;
    int steppedBetweenSteps = 0;

    for (auto* parameter : list)
    {
        const auto id = parameter->getParameterID();
        SCOPED_TRACE (id.toStdString());

        const auto given = random.nextFloat();
        parameter->setValueNotifyingHost (given);
        const auto readBack = parameter->getValue();
        taken[id] = readBack;

        const auto& range = parameter->getNormalisableRange();
        const auto plain = parameter->convertFrom0to1 (readBack);

        if (isStepped (*parameter))
        {
            // On a step of the range, and the step nearest the given value.
            const auto interval = range.interval > 0.0f ? range.interval : 1.0f;
            const auto steps = (plain - range.start) / interval;
            EXPECT_NEAR (steps, std::round (steps), 1.0e-3) << "value " << plain;
            EXPECT_LE (std::abs (range.convertFrom0to1 (given) - plain), 0.5f * interval + 1.0e-4f);

            if (std::abs (given - readBack) > 1.0e-6f)
                ++steppedBetweenSteps;
        }
        else
        {
            // Continuous, or on a grid its law keeps (hundredths of a hertz,
            // half steps): close to what was given.
            EXPECT_NEAR (readBack, given, 0.05);
        }

        // The value read back is one the parameter keeps as it is.
        parameter->setValueNotifyingHost (readBack);
        EXPECT_EQ (parameter->getValue(), readBack);

        // What the engine uses.
        EXPECT_FLOAT_EQ (state.getRawParameterValue (id)->load(), plain);

        if (auto* integer = dynamic_cast<ParameterInt*> (parameter))
        {
            EXPECT_EQ (integer->getCurrentInt(), juce::roundToInt (plain));
        }
        else if (auto* floating = dynamic_cast<ParameterFloat*> (parameter))
        {
            EXPECT_FLOAT_EQ (floating->getDenormalisedValue(), plain);
        }
    }

    // Random values fall between the steps of nearly every stepped parameter.
    EXPECT_GT (steppedBetweenSteps, 50);

    // Setting another parameter never moves one set before it.
    for (auto* parameter : list)
        EXPECT_EQ (parameter->getValue(), taken[parameter->getParameterID()]) << parameter->getParameterID();

    // Within the report timer's period every listener hears the value taken
    // last, never the value given.
    const auto allHeard = [&]
    {
        for (auto* parameter : list)
        {
            const auto it = heard.last.find (parameter->getParameterIndex());

            if (it == heard.last.end() || std::abs (it->second - parameter->getValue()) > 1.0e-6f)
                return false;
        }

        return true;
    };

    EXPECT_TRUE (yev::test::runMessagesUntil (allHeard, 2000));

    for (auto* parameter : list)
        parameter->removeListener (&heard);

    // A project saved and reopened holds the same values.
    const auto saved = stateOf (processor);
    harness->rebuild();
    auto& restored = harness->processor();
    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    for (auto* parameter : hostParameters (restored))
    {
        const auto id = parameter->getParameterID();

        if (isStepped (*parameter))
            EXPECT_FLOAT_EQ (parameter->getValue(), taken[id]) << id;
        else
            EXPECT_NEAR (parameter->getValue(), taken[id], 1.0e-6) << id;
    }
}

TEST_F (ParameterSnapping, AValueOnAStepOrAContinuousValueSendsNoSecondReport)
{
    auto& parameters = harness->processor().getParameters();
    auto& state = parameters.getValueTreeState();
    parameters.reportSnappedValues(); // nothing left over from earlier tests

    struct Case
    {
        const char* id;
        float given;
    };

    const Case cases[] = {
        { "Hold", 1.0f },                 // a switch on its step
        { "Osc A Waveform", 1.0f / 3.0f }, // a choice on its step
        { "Filter B Frequency", 0.377f },  // continuous
        { "Master Volume", 0.61f },        // continuous
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* parameter = state.getParameter (c.id);
        ASSERT_NE (parameter, nullptr);

        HeardValues heard;
        parameter->addListener (&heard);
        parameter->setValueNotifyingHost (c.given);
        parameters.reportSnappedValues();
        parameter->removeListener (&heard);

        // The one notification of the change itself, no report after it.
        EXPECT_EQ (heard.notifications, 1);
        EXPECT_FLOAT_EQ (heard.last[parameter->getParameterIndex()], c.given);
    }
}
} // namespace
