/*
 * Tests the modulation sources without a processor or a page: values go in through a setter or a
 * stream, pass through a transform's curve where the source has one, and come out of a rendered
 * buffer. A source is prepared with a rate and a block size before it renders, and it renders in
 * chunks of a start and a length. The curve is applied when a value is set, not when it is
 * rendered, so the order of curve edits and setter calls matters. Pressure also smooths its output
 * with times that reach it through a listener.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modulation/ModulationTransform.h"
#include "modulation/ModulatorIDs.h"
#include "modulation/Pressure.h"
#include "modulation/StreamSource.h"
#include "modulation/TransformedSources.h"

namespace
{
using namespace Modulation;

// Builds the saved form of a curve, with the points in the order given and a power of 0 for each.
// copyFrom() takes it in place of the curve in use.
juce::ValueTree lineTree (std::initializer_list<std::pair<float, float>> points)
{
    juce::ValueTree tree (LineGeneratorIDs::lineGenerator);
    tree.setProperty (LineGeneratorIDs::name, "test", nullptr);

    for (auto [x, y] : points)
    {
        juce::ValueTree point (LineGeneratorIDs::point);
        point.setProperty (LineGeneratorIDs::x, x, nullptr);
        point.setProperty (LineGeneratorIDs::y, y, nullptr);
        point.setProperty (LineGeneratorIDs::power, 0.0f, nullptr);
        tree.appendChild (point, nullptr);
    }

    return tree;
}

// Renders one chunk of 32 samples and returns the last one, so the source must have been prepared
// for at least that many.
float rendered (Source& source)
{
    source.process (0, 32);
    return source.getOutputValue (31);
}

TEST (ModulationTransform, IdentityCurveLooksUpTheTable)
{
    Transform transform;

    EXPECT_EQ (transform.lookup (0.0f), 0.0f);
    EXPECT_EQ (transform.lookup (1.0f), 1.0f);
    // The results in between lie slightly under the input, at 2047/2048 of it: 0.5 gives
    // 0.49975586 and 0.25 gives 0.24987793. The two ends are exact.
    EXPECT_FLOAT_EQ (transform.lookup (0.5f), 0.4997559f);
    EXPECT_FLOAT_EQ (transform.lookup (0.25f), 0.2498779f);
}

TEST (ModulationTransform, ACurveChangeReachesTheNextSetValueOnly)
{
    Transform transform;
    Velocity velocity (transform);
    velocity.prepare (48000.0f, 32);

    velocity.setValue (0.75f);
    const auto before = rendered (velocity);
    EXPECT_NEAR (before, 0.75f, 1.0e-3f);

    // An inverted curve: the value already set keeps the old mapping.
    transform.getCurve().copyFrom (lineTree ({ { 0.0f, 1.0f }, { 1.0f, 0.0f } }));
    // Compared exactly, since rendering again must not look the value up again.
    EXPECT_EQ (rendered (velocity), before);

    velocity.setValue (0.75f);
    // Setting the same input again applies the inverted curve, 1 - 0.75 = 0.25.
    EXPECT_NEAR (rendered (velocity), 0.25f, 1.0e-3f);

    // Input 1 always reaches the top entry, which the curve pins to 1.
    velocity.setValue (1.0f);
    EXPECT_EQ (rendered (velocity), 1.0f);
}

TEST (ModulationTransform, TransformedKindsReportTheirKind)
{
    Transform t;
    juce::ValueTree keys (ModulatorIDs::keytrack);

    // For the sources with a curve the type equals the slot number. A pad axis reports the number
    // it was built with.
    EXPECT_EQ (ModWheel (t).getType(), 0);
    EXPECT_EQ (Keytrack (t, keys).getType(), 1);
    EXPECT_EQ (Velocity (t).getType(), 2);
    EXPECT_EQ (ReleaseVelocity (t).getType(), 3);
    EXPECT_EQ (Timbre (t).getType(), 5);
    EXPECT_EQ (Macro().getType(), 10);
    EXPECT_EQ (XYPadAxis (13).getType(), 13);
}

TEST (ModulationTransform, VelocityTakesThePlainInputOperation)
{
    Transform t;
    Velocity velocity (t);
    ModWheel wheel (t);

    // Both get the same call, but only velocity maps it through the curve and stores it; the wheel
    // keeps its 0. Neither has rendered yet, so this is the stored value.
    velocity.setInput (0.5f);
    wheel.setInput (0.5f);
    EXPECT_FLOAT_EQ (velocity.getValue(), 0.4997559f);
    EXPECT_EQ (wheel.getValue(), 0.0f);
}

//==============================================================================
/** Key tracking as slot 1 has it: straight between 0.001 and 0.999. */
class KeytrackSource : public ::testing::Test
{
protected:
    // Runs after the members are built, so the source must pick up the ramp and the centre later,
    // when a note is set.
    KeytrackSource()
    {
        transform.getCurve().setRamp();
        tree.setProperty (ModulatorIDs::centre, 60.0, nullptr);
    }

    float noteValue (int note)
    {
        keytrack.setValue ((float) note);
        return keytrack.getValue();
    }

    Transform transform;
    juce::ValueTree tree { ModulatorIDs::keytrack };
    // Declared last because members are built in order and this one needs the two above.
    Keytrack keytrack { transform, tree };
};

TEST_F (KeytrackSource, MapsNotesAroundTheCentre)
{
    // The centre gives almost 0. Twelve notes higher give 2 * 12 / 127, about 0.189, and note 127
    // would give 2 * 67 / 127, about 1.06, which is limited to 1.
    EXPECT_NEAR (noteValue (60), -0.0005f, 2.0e-4f);
    EXPECT_NEAR (noteValue (72), 0.189f, 1.0e-3f);
    EXPECT_EQ (noteValue (127), 1.0f);
    EXPECT_NEAR (noteValue (0), -0.947f, 1.0e-3f);
    EXPECT_LT (noteValue (59), noteValue (60));
}

TEST_F (KeytrackSource, FollowsTheCentreInTheTreeAndReadsAMissingCentreAsZero)
{
    tree.setProperty (ModulatorIDs::centre, 72.0, nullptr);
    EXPECT_NEAR (noteValue (72), -0.0005f, 2.0e-4f);

    tree.removeProperty (ModulatorIDs::centre, nullptr);
    // With the centre at 0 the top is reached early: note 60 gives about 120 / 127, but note 64
    // would give 128 / 127 and so stays at 1.
    EXPECT_EQ (keytrack.getCentre(), 0.0f);
    EXPECT_NEAR (noteValue (60), 0.946f, 1.0e-3f);

    for (int note : { 64, 90, 127 })
        EXPECT_EQ (noteValue (note), 1.0f) << note;
}

//==============================================================================
class PressureSource : public ::testing::Test
{
protected:
    PressureSource() { pressure.prepare (rate, 32); }

    /** Renders n chunks and returns every value. */
    std::vector<float> render (int chunks)
    {
        std::vector<float> out;

        for (int c = 0; c < chunks; ++c)
        {
            pressure.process (0, 32);
            // The same 32 samples are overwritten by each chunk, so they are copied out before the
            // next one.
            out.insert (out.end(), pressure.getOutput(), pressure.getOutput() + 32);
        }

        return out;
    }

    /** The ballistics coefficient of a time in seconds at this rate. */
    static float coefficient (float seconds)
    {
        // Simplifies to exp(-2 * pi / (rate * seconds)). After the full time a share of exp(-2 *
        // pi), about 0.002, is still missing: for 0.5 seconds, that is after 24000 samples.
        return std::exp ((-2.0f * juce::MathConstants<float>::pi * 1000.0f / rate) / (seconds * 1000.0f));
    }

    static constexpr float rate = 48000.0f;
    Transform transform;
    Pressure::Parameters parameters;
    Pressure pressure { parameters, transform };
};

TEST_F (PressureSource, WithoutMpeANewPressureIsFollowedAtTheNextChunk)
{
    pressure.setTarget (0.75f);
    const auto out = render (1);
    EXPECT_NEAR (out.front(), 0.75f, 1.0e-3f);
    // Equal first and last samples show that there is no ramp within the chunk.
    EXPECT_EQ (out.front(), out.back());
    EXPECT_EQ (pressure.getType(), 4);
}

TEST_F (PressureSource, WithMpeItRisesAndFallsWithTheirOwnTimes)
{
    parameters.rise.store (0.5f);
    parameters.fall.store (0.05f);
    // Both times are stored first and then passed on by one call.
    parameters.notifyListeners();
    pressure.setSmoothing (true);

    pressure.setTarget (1.0f);
    const auto rising = render (1500); // one second
    const auto rise = coefficient (0.5f);

    // The sample at index n - 1 has had n smoothing steps, so the distance left to the target is
    // the coefficient to the power of n.
    for (int n : { 1, 100, 4800, 24000 })
        EXPECT_NEAR (rising[(size_t) n - 1], 1.0f - std::pow (rise, (float) n), 2.0e-3f) << n;

    // After one chunk the value is only about 0.008, so the rise has not jumped to the target at
    // the chunk's edge.
    EXPECT_LT (rising[31], 0.01f);
    EXPECT_TRUE (std::is_sorted (rising.begin(), rising.end()));

    // The fall starts from the level really reached, which is not quite 1.
    const auto top = rising.back();
    pressure.setTarget (0.0f);
    const auto falling = render (150);
    const auto fall = coefficient (0.05f);

    for (int n : { 1, 480, 2400 })
        EXPECT_NEAR (falling[(size_t) n - 1], top * std::pow (fall, (float) n), 2.0e-3f) << n;

    // The fall is the faster one here.
    EXPECT_LT (falling[479], 1.0f - rising[479]);
}

TEST_F (PressureSource, ParameterChangesAreTakenAtTheNextChunk)
{
    pressure.setSmoothing (true);
    parameters.rise.store (0.0f);
    parameters.notifyListeners();

    pressure.setTarget (1.0f);
    EXPECT_NEAR (render (1).front(), 1.0f, 1.0e-3f); // no rise time: at once
}

// Keeps the latest times and the number of calls, so a double registration would show as an extra
// call.
struct CountingListener : Pressure::Parameters::Listener
{
    void pressureParametersChanged (float r, float f) override
    {
        ++calls;
        lastRise = r;
        lastFall = f;
    }

    int calls = 0;
    float lastRise = 0, lastFall = 0;
};

TEST (PressureParameters, AddingTwiceRegistersOnceButTellsTheTimesEachTime)
{
    Pressure::Parameters parameters;
    CountingListener listener;

    parameters.addListener (&listener);
    parameters.addListener (&listener);
    // Each call to addListener() reports the current times at once, even for a listener that is
    // already registered.
    EXPECT_EQ (listener.calls, 2);
    EXPECT_EQ (listener.lastRise, 0.01f);

    parameters.rise.store (0.3f);
    parameters.fall.store (2.0f);
    parameters.notifyListeners();
    // One more call, not two, shows that the listener was stored once; one removal below is
    // therefore enough.
    EXPECT_EQ (listener.calls, 3);
    EXPECT_EQ (listener.lastRise, 0.3f);
    EXPECT_EQ (listener.lastFall, 2.0f);

    parameters.removeListener (&listener);
    parameters.notifyListeners();
    EXPECT_EQ (listener.calls, 3);
}

//==============================================================================
TEST (StreamSources, RenderTheirStreamAndAnUnboundMacroRendersZero)
{
    Macro macro;
    macro.prepare (48000.0f, 64);
    macro.process (0, 64);
    EXPECT_EQ (macro.getOutputValue (10), 0.0f);

    XYPadAxis axis (11);
    axis.prepare (48000.0f, 64);
    // One value per chunk of 32 samples: the chunk starting at 0 holds the first, the one starting
    // at 32 the second.
    float stream[] = { 0.25f, 0.75f };
    axis.setStream (0, stream);
    axis.process (0, 32);
    axis.process (32, 32);
    EXPECT_EQ (axis.getOutputValue (0), 0.25f);
    EXPECT_EQ (axis.getOutputValue (31), 0.25f);
    EXPECT_EQ (axis.getOutputValue (32), 0.75f);
    EXPECT_EQ (axis.getOutputValue (63), 0.75f);
}
} // namespace
