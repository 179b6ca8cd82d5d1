#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "HostTestSupport.h"

/*  A host that sets a switch, a choice or a stepped value between its steps
    must read back the step the plug-in plays, before and after the project
    is saved and reopened: otherwise automation lanes, generic editors and a
    reopened project disagree with the sound. */

using namespace yev::test::host;

namespace
{
class HostParameterSnapping : public RealHostSuite
{
protected:
    /** Runs the host's message loop until every parameter reads the value
        the check wants or the time is up. */
    static bool settle (const std::function<bool()>& done, int timeoutMs = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! done() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        return done();
    }
};
} // namespace

TEST_F (HostParameterSnapping, ValuesBetweenStepsReadBackAsTheStepAndSurviveTheProjectRoundTrip)
{
    auto instance = createInstance (*description);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    const auto parameters = productParameters (*instance);
    ASSERT_EQ (parameters.size(), 184);

    // Random values through the host, as automation or a generic editor
    // would set them.
    juce::Random random (0x18);
    std::map<juce::String, float> given;

    for (auto* parameter : parameters)
    {
        const auto value = random.nextFloat();
        given[parameter->getName (64)] = value;
        parameter->setValueNotifyingHost (value);
    }

    // The plug-in takes them in its next block and tells the host the steps.
    render (*instance, 512);

    const auto onAStep = [] (juce::AudioProcessorParameter* parameter)
    {
        if (! parameter->isDiscrete())
            return true;

        const auto steps = (float) (parameter->getNumSteps() - 1);
        const auto scaled = parameter->getValue() * steps;
        return std::abs (scaled - std::round (scaled)) < 1.0e-4f;
    };

    EXPECT_TRUE (settle ([&]
    {
        for (auto* parameter : parameters)
            if (! onAStep (parameter))
                return false;

        return true;
    }));

    std::map<juce::String, float> readBack;
    int discrete = 0, moved = 0; // moved: read back other than given

    for (auto* parameter : parameters)
    {
        const auto name = parameter->getName (64);
        readBack[name] = parameter->getValue();
        EXPECT_TRUE (onAStep (parameter)) << name << " reads " << parameter->getValue();

        if (parameter->isDiscrete())
        {
            ++discrete;
            moved += std::abs (readBack[name] - given[name]) > 1.0e-6f ? 1 : 0;

            // The nearest step to what the host gave.
            const auto steps = (float) (parameter->getNumSteps() - 1);
            EXPECT_NEAR (readBack[name], std::round (given[name] * steps) / steps, 1.0e-5f) << name;
        }
        else
        {
            // Continuous, or on steps the host is not told of (whole
            // semitones, hundredths, a few intensity steps); the unit tests
            // check those against the ranges.
            moved += std::abs (readBack[name] - given[name]) > 1.0e-6f ? 1 : 0;
        }
    }

    EXPECT_GT (discrete, 50);
    EXPECT_GT (moved, discrete / 2);

    // Save the project and reopen it in a fresh instance: the host reads the
    // same values as before.
    juce::MemoryBlock state;
    instance->getStateInformation (state);

    auto reopened = createInstance (*description);
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (state.getData(), (int) state.getSize());

    for (auto* parameter : productParameters (*reopened))
    {
        const auto name = parameter->getName (64);
        EXPECT_NEAR (parameter->getValue(), readBack[name], 1.0e-6f) << name << " given " << given[name];
    }

    instance->releaseResources();
}
