/*
 * Feeds MIDI controllers to a whole processor and checks how learned mappings move parameters,
 * follow undo, respect locks and outlast a rebuild. A test maps a parameter name to a controller
 * number, either directly with learn() or through learn mode and the shared tick, and then calls
 * play() to move the controller and reads the parameter. One processor serves the suite, so SetUp
 * ends learn mode and clears the mappings before it resets the three parameters used here. A
 * lookup that finds no mapping gives -1.
 */
#include <gtest/gtest.h>

#include "ksv/bv_GzipValueTree.h"
#include "midi/bv_MidiCCManager.h"
#include "parameters/ParameterIDs.h"
#include "processor/StateIDs.h"
#include "processor/UserSettings.h"
#include "utilities/bv_ProcessorParameter.h"
#include "support/ProcessorFixture.h"

using yev::test::ProcessorHarness;

namespace
{
const juce::String masterVolume { "Master Volume" };
const juce::String hardSync { "Osc A Sync" };        // a switch: 0..1 in whole steps
const juce::String shapeMod { "Osc A Shape Mod" };  // symmetric about 0: -1..1

// Turns each callback into one string, so a test can check the kind, order and arguments of all
// calls with a single comparison.
struct RecordingListener : brenvo::MidiCCManager::Listener
{
    void learnModeChanged (bool on) override { events.add ("learn " + juce::String ((int) on)); }
    void learnTargetChanged (const juce::String& id) override { events.add ("target " + id); }
    void mappingChanged (const juce::String& id, int cc) override { events.add ("changed " + id + " " + juce::String (cc)); }
    void mappingAdded (const juce::String& id, int cc) override { events.add ("added " + id + " " + juce::String (cc)); }
    void mappingRemoved (const juce::String& id) override { events.add ("removed " + id); }

    juce::StringArray events;
};

/** One processor for the suite, its controllers fed through processBlock. */
class MidiLearn : public ::testing::Test
{
protected:
    // Static because GoogleTest makes a new fixture object for each test, while the processor is
    // to last for the whole suite.
    static inline std::unique_ptr<ProcessorHarness> harness;

    static void SetUpTestSuite()
    {
        harness = std::make_unique<ProcessorHarness>();
        harness->prepare (48000.0, 256);
    }

    static void TearDownTestSuite() { harness.reset(); }

    void SetUp() override
    {
        // The learn target is not reset here, so a test that depends on it sets its own, as
        // learn() does.
        manager().setLearning (false);
        manager().clearMappings();

        for (const auto& id : { masterVolume, hardSync, shapeMod })
            parameter (id).setValueNotifyingHost (parameter (id).getDefaultValue());
    }

    static brenvo::MidiCCManager& manager() { return harness->processor().getMidiCCManager(); }

    static juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = harness->processor().getParameters().getValueTreeState().getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // learnCC maps the controller to the current target even with learn mode off, so a test gets
    // its mapping at once, without a block or a tick.
    static void learn (const juce::String& target, int cc)
    {
        manager().setLearnTarget (target);
        manager().learnCC (cc);
    }

    /** One host block with the controllers, then the controllers handed to
        the manager as the synthesiser hands every controller it sees. */
    static void play (std::initializer_list<std::pair<int, int>> controllers, int channel = 1)
    {
        juce::MidiBuffer midi;
        int position = 0;

        // Each controller gets a sample position of its own, 0, 1, 2 and so on, which fixes their
        // order within the block.
        for (auto [cc, value] : controllers)
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, cc, value), position++);

        harness->render (256, midi);

        for (const auto metadata : midi)
        {
            const auto message = metadata.getMessage();
            manager().handleControllerMessage (message.getChannel(), message.getControllerNumber(),
                                               message.getControllerValue());
        }
    }
};
} // namespace

TEST_F (MidiLearn, WhileLearningNoParameterMovesAndTheLastControllerWins)
{
    learn (masterVolume, 7);
    const auto before = parameter (masterVolume).getValue();

    // learn() has left the volume as the target. Moving the target away first makes the later
    // return to it a real change, which the listener then reports as its first event.
    manager().setLearnTarget (hardSync);
    RecordingListener listener;
    manager().addListener (&listener);
    manager().setLearnTarget (masterVolume);
    manager().setLearning (true);
    EXPECT_TRUE (manager().isLearning());

    // Two controllers moved in one block, one of them already mapped.
    play ({ { 7, 127 }, { 20, 3 }, { 21, 100 } });
    EXPECT_EQ (parameter (masterVolume).getValue(), before) << "learn mode keeps every mapped parameter still";

    // The shared tick takes them while learning, and a controller taken
    // counts as a change.
    juce::SharedResourcePointer<brenvo::SharedTick> tick;
    // Runs the tick by hand, so the test need not wait for the timer to pick up what the block
    // captured.
    tick->tickNow();
    EXPECT_EQ (manager().getCCForParameter (masterVolume), 21);
    // Three controllers arrived but one mapping remains: each one taken replaces the controller
    // number of the same target.
    EXPECT_EQ (manager().getMidiCCTree().getNumChildren(), 1);
    EXPECT_EQ (tick->getIntervalMs(), brenvo::SharedTick::busyIntervalMs);

    // The listener stays on until learn mode has ended, so that the closing "learn 0" is recorded
    // as well.
    manager().setLearning (false);
    manager().removeListener (&listener);

    // Controller 7 leaves no event, as the volume was already mapped to it. Then 20 and 21 each
    // change the mapping, in the order in which they were played.
    EXPECT_EQ (listener.events.joinIntoString ("|"),
               "target Master Volume|learn 1|changed Master Volume 20|changed Master Volume 21|learn 0");

    // Controllers captured just before learn mode ends are not learned later.
    play ({ { 7, 0 } });
    manager().takeLearnedControllers();
    EXPECT_EQ (manager().getCCForParameter (masterVolume), 21);

    play ({ { 21, 127 } });
    EXPECT_FLOAT_EQ (parameter (masterVolume).getValue(), 1.0f);
    play ({ { 7, 0 } });
    EXPECT_FLOAT_EQ (parameter (masterVolume).getValue(), 1.0f) << "the old controller no longer drives it";
}

TEST_F (MidiLearn, LearningATargetAgainKeepsOneMappingAndUndoRestoresThePreviousOne)
{
    auto& undo = harness->processor().getParameters().getUndoManager();

    // Each learn is an undo step of its own. The mapping goes from none to 10 to 11, so one undo
    // gives 10 and a second gives none.
    learn (masterVolume, 10);
    learn (masterVolume, 11);

    EXPECT_EQ (manager().getMidiCCTree().getNumChildren(), 1);
    EXPECT_EQ (manager().getCCForParameter (masterVolume), 11);

    // Controller 10 was replaced by 11, so moving it must leave the volume at its default.
    play ({ { 10, 127 } });
    EXPECT_FLOAT_EQ (parameter (masterVolume).getValue(), parameter (masterVolume).getDefaultValue());

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (manager().getCCForParameter (masterVolume), 10);
    play ({ { 10, 127 } });
    EXPECT_FLOAT_EQ (parameter (masterVolume).getValue(), 1.0f) << "the audio side follows the undo";

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (manager().getCCForParameter (masterVolume), -1);
    EXPECT_EQ (manager().getMidiCCTree().getNumChildren(), 0);

    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (manager().getCCForParameter (masterVolume), 10);

    // A removal can be undone too, and brings back the same controller number.
    manager().removeMapping (masterVolume);
    EXPECT_EQ (manager().getCCForParameter (masterVolume), -1);
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (manager().getCCForParameter (masterVolume), 10);
}

TEST_F (MidiLearn, ControllerValuesFollowTheKindOfParameter)
{
    learn (hardSync, 40);
    learn (shapeMod, 41);
    learn (masterVolume, 42);

    struct Case
    {
        int cc, value;
        juce::String id;
        float expectedNormalised;
    };

    // For the switch, 63 / 127 is about 0.496 and rounds to off, while 64 / 127 is about 0.504 and
    // rounds to on. The symmetric range takes 64 as exactly 0.5, but the volume takes it as 64 /
    // 127. The final 0 for the switch follows a 127, so it has to switch off again.
    const Case cases[] = {
        { 40, 63, hardSync, 0.0f },
        { 40, 64, hardSync, 1.0f },
        { 40, 127, hardSync, 1.0f },
        { 40, 0, hardSync, 0.0f },
        { 41, 64, shapeMod, 0.5f },
        { 41, 127, shapeMod, 1.0f },
        { 41, 0, shapeMod, 0.0f },
        { 42, 64, masterVolume, 64.0f / 127.0f },
        { 42, 127, masterVolume, 1.0f },
    };

    for (const auto& c : cases)
    {
        play ({ { c.cc, c.value } });
        EXPECT_NEAR (parameter (c.id).getValue(), c.expectedNormalised, 1.0e-6f) << c.id << " value " << c.value;
    }

    // The last case for controller 41 left the parameter at its lower end, so this value has to
    // bring it to the middle. A plain 64 / 127 would give about 0.008 here, which the exact
    // comparison would not accept.
    play ({ { 41, 64 } });
    EXPECT_EQ (parameter (shapeMod).convertFrom0to1 (parameter (shapeMod).getValue()), 0.0f)
        << "the centre of a symmetric range is exactly 0";
}

TEST_F (MidiLearn, TwoMappingsOnOneControllerBothMoveOnAnyChannel)
{
    // Learning a controller for one target does not take it from another, so all three names keep
    // number 30.
    learn (masterVolume, 30);
    learn (shapeMod, 30);
    learn ("Some Button", 30);  // names no parameter: nothing to move

    play ({ { 30, 127 } }, 9);
    EXPECT_FLOAT_EQ (parameter (masterVolume).getValue(), 1.0f);
    EXPECT_FLOAT_EQ (parameter (shapeMod).getValue(), 1.0f);

    // Both parameters stand at 1 from the step before, so reaching 0 shows that each moved again,
    // this time from channel 16.
    play ({ { 30, 0 } }, 16);
    EXPECT_FLOAT_EQ (parameter (masterVolume).getValue(), 0.0f);
    EXPECT_FLOAT_EQ (parameter (shapeMod).getValue(), 0.0f);

    EXPECT_EQ (manager().getCCForParameter ("Some Button"), 30);
    EXPECT_EQ (manager().getCCForParameter (hardSync), -1);
}

TEST_F (MidiLearn, MappingsLiveInThePropertiesFileAndLearnModeStartsOff)
{
    // The state before the rebuild is one mapping, another name as the target, and learn mode
    // still on. The mapping and the target must come back, but learn mode must not.
    learn (shapeMod, 33);
    manager().setLearnTarget (hardSync);
    manager().setLearning (true);

    harness->rebuild();
    harness->prepare (48000.0, 256);

    // Reads the file itself, so the test shows that the mapping was stored and not merely kept in
    // memory.
    const auto props = brenvo::readValueTreeFromGzipFile (getPropsFile());
    const auto stored = props.getChildWithName (StateIDs::midiCC);
    ASSERT_TRUE (stored.isValid());
    EXPECT_EQ (stored.getNumChildren(), 1);

    EXPECT_FALSE (manager().isLearning());
    EXPECT_FALSE ((bool) manager().getMidiCCTree().getProperty ("learn"));
    EXPECT_TRUE (manager().isLearnTarget (hardSync));
    EXPECT_EQ (manager().getCCForParameter (shapeMod), 33);

    play ({ { 33, 127 } });
    EXPECT_FLOAT_EQ (parameter (shapeMod).getValue(), 1.0f) << "the restored mapping reaches the audio side";
}

TEST_F (MidiLearn, ALockedParameterIgnoresItsController)
{
    learn (masterVolume, 50);
    auto* lockable = dynamic_cast<brenvo::ProcessorParameterBase*> (&parameter (masterVolume));
    ASSERT_NE (lockable, nullptr);

    lockable->setLocked (true);
    play ({ { 50, 127 } });
    // The processor is shared, so the lock has to come off again: a locked parameter would also
    // refuse the reset in the next SetUp.
    lockable->setLocked (false);

    EXPECT_FLOAT_EQ (parameter (masterVolume).getValue(), parameter (masterVolume).getDefaultValue());
    // The raw value is in the parameter's plain range, so the normalised default is converted
    // before the two are compared.
    EXPECT_FLOAT_EQ (harness->processor().getParameters().getValueTreeState().getRawParameterValue (masterVolume)->load(),
                     parameter (masterVolume).convertFrom0to1 (parameter (masterVolume).getDefaultValue()))
        << "nobody was told of a value the parameter did not take";
}
