/*
 * Tests a step player with two sides: a model of steps, lane lengths and a state tree for the
 * message thread, and the playing side that getNextStep drives. Loading or publishing a pattern
 * hands the model to the playing side, while work that playing asks for waits until
 * serviceRequests runs. The tests hold keys, step the player and compare its output with the
 * model, mostly on a single thread. One test steps it on a second thread during loads. The last
 * fixture loads the factory patterns in sequence and compares the result with a player that has
 * read the same pattern afresh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_MDL_Manager.h"
#include "modulation/YEV_GA_Player.h"
#include "support/ParameterTestProcessor.h"
#include "support/Waiting.h"

namespace
{
using Player = YEV_GA_Player;

/** A parameter state with "Voices" (1-16, default 16) for the player's
    voice listener; the test thread is the message thread. */
class GenerativePlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the player exists, so that it starts with sixteen voices and each of its
        // lanes can take a key.
        setVoices (16);
        player = std::make_unique<Player> (processor.state());
    }

    void setVoices (int voices)
    {
        // The host side of a parameter works in 0 to 1, so the voice count is converted first.
        // Notifying is what reaches the player's listener.
        auto& p = processor.voices().getHostParameter();
        p.setValueNotifyingHost (p.convertTo0to1 ((float) voices));
    }

    /** The tree of a pattern in which every step is on or off. */
    juce::ValueTree uniformPattern (bool on, int initial, int variance)
    {
        // Starting from a copy of the player's own tree gives the layout a load expects and leaves
        // the player's tree untouched. The loop variables below are handles to the shared nodes,
        // so writing through them changes this copy.
        auto tree = player->getStateTree().createCopy();
        auto steps = tree.getChildWithName ("ArpSteps");
        for (auto voice : steps)
            for (auto layer : voice)
                for (auto step : layer)
                {
                    step.setProperty ("IsOn", on, nullptr);
                    step.setProperty ("GateLengthVariance", 1.0, nullptr);
                    step.setProperty ("VelocityVariance", 1.0, nullptr);
                }
        for (auto lane : tree.getChildWithName ("ArpLengths"))
        {
            // Maximum is not written here. At length ratio 0 a load derives it from Initial.
            lane.setProperty ("Initial", initial, nullptr);
            lane.setProperty ("Variance", variance, nullptr);
        }
        return tree;
    }

    // Compares exactly, without a tolerance: steps that were only copied or saved and loaded must
    // come back with the same values. Indices run over lane, intensity layer and step.
    static bool sameSteps (const Player::Steps& a, const Player::Steps& b)
    {
        for (size_t v = 0; v < a.size(); ++v)
            for (size_t j = 0; j < a[v].size(); ++j)
                for (size_t s = 0; s < a[v][j].size(); ++s)
                    if (a[v][j][s].isOn != b[v][j][s].isOn
                        || a[v][j][s].gateLengthVariance != b[v][j][s].gateLengthVariance
                        || a[v][j][s].velocityVariance != b[v][j][s].velocityVariance)
                        return false;
        return true;
    }

    /** Steps the player until lane 0 has wrapped once. */
    void runOneCycleOfLaneZero()
    {
        // A lane has maximum + 1 steps: with maximum 3 the counter goes 1, 2, 3, 0. The counter
        // must be 0 on entry, and the model's length must be the one the playing side uses, or the
        // check below fails.
        const auto steps = player->getLaneLengths()[0].maximum + 1;
        for (int i = 0; i < steps; ++i)
            player->getNextStep();
        ASSERT_EQ (player->getStepCounter (0), 0);
    }

    yev::test::ParameterTestProcessor processor;
    std::unique_ptr<Player> player;
};

TEST_F (GenerativePlayerTest, AFreshPlayerPlaysNothing)
{
    // A key is held so that the silence comes from the empty pattern, not from a lack of notes. A
    // lane has at most 16 steps, so 32 calls go through it at least twice.
    player->addNote (60, 1.0f);
    for (int i = 0; i < 32; ++i)
        for (const auto& lane : player->getNextStep())
            EXPECT_FALSE (lane.on);
}

TEST_F (GenerativePlayerTest, ARandomisedPatternRoundTripsThroughItsTree)
{
    player->randomisePattern();
    // getStateTree returns a handle to the live tree, so what is saved has to be a deep copy.
    const auto saved = player->getStateTree().createCopy();

    Player other (processor.state());
    other.loadStateTree (saved);

    EXPECT_TRUE (sameSteps (other.getSteps(), player->getSteps()));
    for (int v = 0; v < Player::numLanes; ++v)
    {
        const auto& a = player->getLaneLengths()[(size_t) v];
        const auto& b = other.getLaneLengths()[(size_t) v];
        EXPECT_EQ (a.initial, b.initial);
        EXPECT_EQ (a.variance, b.variance);
        EXPECT_EQ (a.maximum, b.maximum);
    }
    // Loading must not add, drop or reorder anything, or a patch would look changed just from
    // being opened.
    EXPECT_TRUE (other.getStateTree().isEquivalentTo (saved));
}

TEST_F (GenerativePlayerTest, AMissingPatternLoadsAsSilenceAndStillSavesWhole)
{
    // Filled first, so that the silence below is the work of the load and not the state the player
    // started in.
    player->randomisePattern();
    player->loadStateTree ({});

    for (const auto& voice : player->getSteps())
        for (const auto& layer : voice)
            for (const auto& step : layer)
                EXPECT_FALSE (step.isOn);

    // Even after loading an invalid tree, the player's own tree has both parts with all lanes, so
    // a save made now can be loaded again.
    const auto tree = player->getStateTree();
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_EQ (tree.getChild (0).getType(), juce::Identifier ("ArpSteps"));
    EXPECT_EQ (tree.getChild (0).getNumChildren(), 16);
    EXPECT_EQ (tree.getChild (1).getType(), juce::Identifier ("ArpLengths"));
    EXPECT_EQ ((int) tree.getChild (1).getChild (15)["Maximum"], 0);
}

TEST_F (GenerativePlayerTest, RandomisedLayersStackAndLaneLengthsComeFromTheTables)
{
    player->randomisePattern();
    const auto& steps = player->getSteps();

    // Each layer repeats every note of the layer below it.
    for (size_t v = 0; v < steps.size(); ++v)
        for (size_t j = 1; j < steps[v].size(); ++j)
            for (size_t s = 0; s < steps[v][j].size(); ++s)
            {
                // Only this direction is checked: a higher layer may add notes, but raising the
                // intensity must not take any away.
                if (steps[v][j - 1][s].isOn)
                {
                    EXPECT_TRUE (steps[v][j][s].isOn) << v << "/" << j << "/" << s;
                }
            }

    EXPECT_TRUE (steps[0][0][0].isOn); // lane 0 always opens its phrase

    for (const auto& lane : player->getLaneLengths())
    {
        EXPECT_GE (lane.initial, 2);
        EXPECT_LE (lane.initial, 6);
        EXPECT_GE (lane.variance, 6);
        EXPECT_LE (lane.variance, 15);
        // Maximum is the last step's index, not a count: initial 2 means three steps.
        EXPECT_EQ (lane.maximum, lane.initial); // length ratio 0
    }

    for (const auto& voice : steps)
        for (const auto& layer : voice)
            for (const auto& step : layer)
            {
                EXPECT_GE (step.gateLengthVariance, 0.75f);
                EXPECT_LE (step.gateLengthVariance, 1.25f);
                EXPECT_GE (step.velocityVariance, 0.75f);
                EXPECT_LE (step.velocityVariance, 1.25f);
            }
}

TEST_F (GenerativePlayerTest, IntensityEightPlaysLayerSeven)
{
    player->randomisePattern();
    // Randomising changes the model only. Without publishing, getNextStep would go on playing the
    // earlier silent pattern.
    player->publishPattern();
    player->addNote (60, 0.5f);
    // Intensity counts from 1 and layers from 0, so 8 selects index 7. Going through 5 first, and
    // down to 3 at the end, shows that a later setting replaces an earlier one in both directions.
    player->setIntensity (5);
    player->setIntensity (8);
    ASSERT_EQ (player->getIntensityIndex(), 7);

    const auto& steps = player->getSteps();
    const auto length = player->getLaneLengths()[0].maximum + 1;

    // Two full cycles, so that the wrap is covered: k % length is the step the lane should be on.
    for (int k = 0; k < 2 * length; ++k)
    {
        const auto out = player->getNextStep();
        const auto& record = steps[0][7][(size_t) (k % length)];
        EXPECT_EQ (out[0].on, record.isOn) << k;
        // The note is reported on silent steps too, so a reader of the output has to look at the
        // on flag.
        EXPECT_EQ (out[0].note, 60);
        // The step's factor scales the key's velocity: 0.5 with a factor of 1.25 gives 0.625. The
        // limit matters for louder keys, where 0.9 would become 1.125.
        EXPECT_FLOAT_EQ (out[0].velocity, juce::jlimit (0.0f, 1.0f, 0.5f * record.velocityVariance));
        EXPECT_FALSE (out[1].on); // no key for lane 1
    }

    player->setIntensity (3);
    EXPECT_EQ (player->getIntensityIndex(), 2);
}

TEST_F (GenerativePlayerTest, LaneLengthFollowsTheRatioAndTheTreeFollowsOnTheMessageThread)
{
    player->loadStateTree (uniformPattern (true, 4, 11));
    // A handle to the live node, so the later reads see the player's changes without fetching it
    // again.
    auto lane0 = player->getStateTree().getChildWithName ("ArpLengths").getChild (0);
    ASSERT_EQ ((int) lane0["Maximum"], 4);

    player->addNote (60, 1.0f);
    player->setLengthRatio (0.5f);
    player->getNextStep(); // takes the loaded lengths over
    // At ratio 0.5 the value lies halfway between Initial 4 and Variance 11, which is 7.5, and
    // roundf takes halves away from zero.
    EXPECT_EQ (player->getPlayingMaximum (0), 8); // roundf (7.5): nine steps
    EXPECT_EQ ((int) lane0["Maximum"], 4);        // the audio side leaves the tree alone

    // Brings the tree up to date with the length already playing. Only Maximum moves; Initial and
    // Variance are the inputs it is derived from.
    player->serviceRequests();
    EXPECT_EQ ((int) lane0["Maximum"], 8);
    EXPECT_EQ ((int) lane0["Initial"], 4);
    EXPECT_EQ ((int) lane0["Variance"], 11);

    // One step was taken above, so eight more complete the nine and bring the counter back to 0.
    for (int i = 1; i < 9; ++i)
        player->getNextStep();
    EXPECT_EQ (player->getStepCounter (0), 0);

    // Saving and loading keeps the three values.
    Player other (processor.state());
    // Both players run at ratio 0.5 when the lanes are compared, so Maximum 8 fits Initial 4 and
    // Variance 11 in each of them.
    other.setLengthRatio (0.5f);
    other.serviceRequests();
    other.loadStateTree (player->getStateTree().createCopy());
    EXPECT_TRUE (other.getStateTree().getChildWithName ("ArpLengths").isEquivalentTo (player->getStateTree().getChildWithName ("ArpLengths")));
}

TEST_F (GenerativePlayerTest, StoredLaneLengthsOutsideALayerAreClampedOnLoad)
{
    auto tree = uniformPattern (true, 0, 0);
    auto lengths = tree.getChildWithName ("ArpLengths");
    // One lane for each kind of bad value: too large, negative, and an oversized Variance. The
    // other lanes stay at 0.
    lengths.getChild (0).setProperty ("Initial", 40, nullptr);
    lengths.getChild (0).setProperty ("Maximum", 200, nullptr);
    lengths.getChild (1).setProperty ("Initial", -7, nullptr);
    lengths.getChild (2).setProperty ("Variance", 1000, nullptr);

    player->loadStateTree (tree);
    for (const auto& lane : player->getLaneLengths())
    {
        EXPECT_GE (lane.maximum, 0);
        EXPECT_LE (lane.maximum, 15);
    }

    // Three keys take lanes 0 to 2, the lanes with the altered values, so these are stepped with
    // notes held.
    for (int n = 0; n < 3; ++n)
        player->addNote (60 + n, 1.0f);

    for (int i = 0; i < 100; ++i)
    {
        player->getNextStep();
        for (int lane = 0; lane < Player::numLanes; ++lane)
        {
            // The counter selects a step within a layer, so it has to stay inside the layer's
            // range whatever was stored.
            EXPECT_GE (player->getStepCounter (lane), 0);
            EXPECT_LT (player->getStepCounter (lane), Player::numSteps);
        }
    }

    // The playing side has the clamped lengths as well: 40 became 15 and -7 became 0.
    EXPECT_EQ (player->getPlayingMaximum (0), 15);
    EXPECT_EQ (player->getPlayingMaximum (1), 0);
}

TEST_F (GenerativePlayerTest, EvolveEighteenRandomisesOnEveryWrapOfLaneZero)
{
    player->randomisePattern();
    player->publishPattern();
    player->addNote (60, 1.0f);
    player->setEvolveAmount (18);

    for (int cycle = 0; cycle < 3; ++cycle)
    {
        // Assigning to auto copies the steps, so this keeps the old pattern while the player's own
        // changes.
        const auto before = player->getSteps();
        const auto treeBefore = player->getStateTree().createCopy();
        runOneCycleOfLaneZero();
        // The new pattern reaches the model and the tree here, not during stepping. It has to come
        // before the next round, which reads lane 0's length from the model and may find a new
        // one.
        player->serviceRequests();
        EXPECT_FALSE (sameSteps (before, player->getSteps()));
        EXPECT_FALSE (player->getStateTree().isEquivalentTo (treeBefore));
    }
}

TEST_F (GenerativePlayerTest, EvolveZeroLeavesThePatternAndMiddleAmountsLeaveTheTree)
{
    player->randomisePattern();
    player->publishPattern();
    player->addNote (60, 1.0f);

    // No evolve amount has been set yet, so this first cycle runs with the amount the player
    // starts with.
    const auto before = player->getSteps();
    runOneCycleOfLaneZero();
    player->serviceRequests();
    EXPECT_TRUE (sameSteps (before, player->getSteps()));

    player->setEvolveAmount (14);
    const auto treeBefore = player->getStateTree().createCopy();
    runOneCycleOfLaneZero();
    player->serviceRequests();
    EXPECT_FALSE (sameSteps (before, player->getSteps()));
    // At amount 14 the steps drift away from the tree, which still holds the pattern as it was
    // randomised. After this, the model and the tree no longer agree.
    EXPECT_TRUE (player->getStateTree().isEquivalentTo (treeBefore));
    EXPECT_TRUE (player->getSteps()[0][0][0].isOn); // lane 0's opening step is kept
}

TEST_F (GenerativePlayerTest, VoicesLimitsTheNoteSlots)
{
    setVoices (4);
    ASSERT_EQ (player->getMaxVoices(), 4);
    player->loadStateTree (uniformPattern (true, 3, 3));

    // Six keys for four slots: 67 and 69 find no free slot and are dropped, without pushing out a
    // held key.
    for (int key : { 60, 62, 64, 65, 67, 69 })
        player->addNote (key, 1.0f);
    EXPECT_EQ (player->getUsedNoteCount(), 4);

    auto out = player->getNextStep();
    EXPECT_EQ (out[0].note, 60);
    EXPECT_EQ (out[1].note, 62);
    EXPECT_EQ (out[2].note, 64);
    EXPECT_EQ (out[3].note, 65);
    EXPECT_FALSE (out[4].on);

    // The freed slot 1 goes to the new key, while the other keys stay in their lanes.
    player->releaseNote (62);
    player->addNote (71, 1.0f);
    out = player->getNextStep();
    EXPECT_EQ (out[1].note, 71);
    EXPECT_TRUE (out[1].on);

    // The last release clears every slot and counter: the next phrase starts at step 1.
    for (int key : { 60, 71, 64, 65 })
        player->releaseNote (key);
    // With Initial 3 a lane has four steps and only two were played, so the zeros below come from
    // a reset and not from a wrap.
    EXPECT_EQ (player->getUsedNoteCount(), 0);
    for (int lane = 0; lane < Player::numLanes; ++lane)
        EXPECT_EQ (player->getStepCounter (lane), 0);
}

/** The audio side plays whole patterns only: with every published pattern
    either all on or all off, every step it plays agrees across its lanes. */
TEST_F (GenerativePlayerTest, TheAudioThreadNeverPlaysAHalfCopiedPattern)
{
    const auto allOn = uniformPattern (true, 15, 15);
    const auto allOff = uniformPattern (false, 15, 15);
    // With a key in each lane, the on flags depend on the pattern alone, so a step has either 0 or
    // 16 of them. They are added before the second thread starts.
    for (int n = 0; n < Player::numLanes; ++n)
        player->addNote (40 + n, 1.0f);

    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::atomic<int> played { 0 };

    std::thread audio ([&]
    {
        while (! done.load())
        {
            const auto& out = player->getNextStep();
            int on = 0;
            for (const auto& lane : out)
                on += lane.on ? 1 : 0;
            // Some lanes on and others off can only mean that one step mixed two patterns.
            if (on != 0 && on != Player::numLanes)
                torn.fetch_add (1);
            played.fetch_add (1);
        }
    });

    // The player steps between every two loads, however slow the machine.
    bool interleaved = true;
    for (int i = 0; i < 60 && interleaved; ++i)
    {
        const auto seen = played.load();
        player->loadStateTree (i % 2 == 0 ? allOn : allOff);
        // The count rises after a step is finished, so the first one counted may have begun before
        // seen was read. Waiting for two makes sure that at least one began later.
        interleaved = yev::test::waitUntil ([&] { return played.load() > seen + 1; });
    }

    // The thread has to be joined before the test ends, as destroying a joinable std::thread
    // terminates the program. This is also why a failed wait leaves the loop through a flag
    // instead of an ASSERT.
    done = true;
    audio.join();

    EXPECT_TRUE (interleaved) << "the player stopped stepping";
    EXPECT_EQ (torn.load(), 0);
}

//==============================================================================
/** Patterns as a load finds them: the factory patches' "GenArpState" trees,
    read as the patch manager reads a file (values as text). */
class GenerativePatternLoads : public GenerativePlayerTest
{
protected:
    static std::vector<juce::ValueTree> factoryPatterns()
    {
        std::vector<juce::ValueTree> patterns;
        const juce::File folder = juce::File (YEV_BUILD_DATA_DIR).getChildFile ("Patches");

        // A patch without a pattern would still take a place in the list, as an invalid tree:
        // getChildWithName returns one instead of failing.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
            patterns.push_back (brenvo::ksv::MDL_Manager::readPatchTree (file)
                                    .getChildWithName (brenvo::ksv::IDs::arpState)
                                    .getChildWithName ("GenArpState"));

        return patterns;
    }

    /** What the audio side plays of the pattern: 40 steps of 16 held keys,
        at intensities 1 and 8. */
    static std::vector<Player::StepOutput> played (Player& p)
    {
        std::vector<Player::StepOutput> out;
        // Drops any keys still held, so that the sixteen below fill the lanes in order and two
        // runs can be compared value by value.
        p.clearNotes();

        for (int n = 0; n < Player::numLanes; ++n)
            p.addNote (40 + n, 0.8f);

        // The lowest and the highest layer. Forty steps go beyond the longest lane of 16 twice, so
        // wraps are covered; a run gives 2 * 40 * 16 = 1280 outputs.
        for (const int intensity : { 1, 8 })
        {
            p.setIntensity (intensity);

            for (int i = 0; i < 40; ++i)
                for (const auto& lane : p.getNextStep())
                    out.push_back (lane);
        }

        p.clearNotes();
        return out;
    }

    static bool samePlay (const std::vector<Player::StepOutput>& a, const std::vector<Player::StepOutput>& b)
    {
        // The form with both end iterators also compares the lengths. Velocity and gate must match
        // exactly, since both players work them out from the same pattern.
        return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const auto& x, const auto& y)
                           { return x.note == y.note && x.velocity == y.velocity && x.gate == y.gate && x.on == y.on; });
    }

    /** What a fresh player holds and plays after reading all of a pattern:
        one more part of another kind makes it take the tree whole, as it
        does any tree of another layout. */
    struct Fresh
    {
        Player::Steps steps {};
        // A deep copy, as the player it comes from is gone once freshLoad returns.
        juce::ValueTree tree;
        std::array<int, Player::numLanes> maxima {};
        std::vector<Player::StepOutput> play;
    };

    Fresh freshLoad (const juce::ValueTree& pattern)
    {
        Player fresh (processor.state());
        // The pattern is shared with the caller's list, so the extra part must go into a copy.
        auto wholeRead = pattern.createCopy();
        wholeRead.appendChild (juce::ValueTree ("Unknown"), nullptr);
        fresh.loadStateTree (wholeRead);
        fresh.publishPattern(); // its audio side plays its model, whatever a load hands over

        Fresh result;
        result.steps = fresh.getSteps();
        result.tree = fresh.getStateTree().createCopy();
        for (int v = 0; v < Player::numLanes; ++v)
            result.maxima[(size_t) v] = fresh.getLaneLengths()[(size_t) v].maximum;
        // Played last, because playing changes the notes and the intensity. The model is recorded
        // before that, just as loaded.
        result.play = played (fresh);
        return result;
    }

    void expectAsFresh (Player& p, const Fresh& fresh, const juce::String& what)
    {
        EXPECT_TRUE (sameSteps (p.getSteps(), fresh.steps)) << what;
        // Compared part by part and not as whole trees, because the fresh player was given an
        // additional child.
        for (const auto* part : { "ArpSteps", "ArpLengths" })
            EXPECT_TRUE (p.getStateTree().getChildWithName (part).isEquivalentTo (fresh.tree.getChildWithName (part))) << what << " " << part;
        EXPECT_EQ (p.getStateTree().getNumChildren(), 2) << what;

        for (int v = 0; v < Player::numLanes; ++v)
            EXPECT_EQ (p.getLaneLengths()[(size_t) v].maximum, fresh.maxima[(size_t) v]) << what;

        // Nothing is published here, unlike in freshLoad: the load alone must have handed the
        // right pattern to the playing side.
        EXPECT_TRUE (samePlay (played (p), fresh.play)) << what;
    }
};

TEST_F (GenerativePatternLoads, EveryFactoryPatternAfterEveryOtherHoldsAndPlaysAsAFreshLoad)
{
    const auto patterns = factoryPatterns();
    ASSERT_GE (patterns.size(), 20u);

    int generative = 0;
    // A pattern counts as generative if the first step of lane 0 is on in the lowest layer. The
    // values are text, hence the comparison with "1".
    for (const auto& pattern : patterns)
        generative += pattern.getChildWithName ("ArpSteps").getChild (0).getChild (0).getChild (0)["IsOn"].toString() == "1" ? 1 : 0;
    ASSERT_GE (generative, 2) << "the factory library should carry at least two patterns";

    // Worked out once per pattern, since the loop below needs each of them many times: 20 patterns
    // already make 400 pairs.
    std::vector<Fresh> fresh;
    for (const auto& pattern : patterns)
        fresh.push_back (freshLoad (pattern));

    // Each patch after each other, the same one twice included, on one
    // player as the library loads them in turn.
    for (size_t a = 0; a < patterns.size(); ++a)
        for (size_t b = 0; b < patterns.size(); ++b)
        {
            // The first load only sets up what the player holds. Anything of it that survives the
            // second load shows up as a difference from the fresh player.
            player->loadStateTree (patterns[a]);
            player->loadStateTree (patterns[b]);
            expectAsFresh (*player, fresh[b], juce::String ((int) a) + " then " + juce::String ((int) b));

            // Stops at the first failing pair, as a single fault would otherwise be reported for
            // hundreds of them.
            if (HasFailure())
                return;
        }
}

/** Loads that find the model or the tree changed since the last one: a
    pattern that evolved, one randomised, one written from outside. */
TEST_F (GenerativePatternLoads, APatternLoadedAgainAfterTheModelOrTheTreeChangedIsTakenWhole)
{
    const auto patterns = factoryPatterns();
    const auto generative = std::find_if (patterns.begin(), patterns.end(), [] (const juce::ValueTree& p)
                                          { return p.getChildWithName ("ArpSteps").getChild (0).getChild (0).getChild (0)["IsOn"].toString() == "1"; });
    ASSERT_NE (generative, patterns.end());

    struct Change
    {
        const char* name;
        std::function<void (Player&)> apply;
        // A reference into the patterns vector, which outlives the changes and is not resized.
        const juce::ValueTree& next;
    };

    // The last writes the tree to what the next load brings, so that only
    // knowing of the write tells the player its steps are no longer the tree's.
    const auto& other = *std::find_if (patterns.begin(), patterns.end(), [&] (const juce::ValueTree& p)
                                       { return ! p.getChildWithName ("ArpSteps").isEquivalentTo (generative->getChildWithName ("ArpSteps")); });
    // The first four load the same pattern again, so the incoming tree gives no hint that the
    // player's steps have changed since. Each change comes in two forms, in the model only and
    // published as well, because a load has to put both sides right.
    const Change changes[] = {
        { "evolved", [] (Player& p) { p.evolvePattern (16, 16); }, *generative },
        { "evolved and published", [] (Player& p) { p.evolvePattern (4, 8); p.snapshotPattern(); }, *generative },
        { "randomised, not published", [] (Player& p) { p.randomisePattern (7u); }, *generative },
        { "randomised and published", [] (Player& p) { p.randomisePattern (7u); p.publishPattern(); }, *generative },
        { "steps rewritten from outside",
          [&] (Player& p) { p.getStateTree().getChildWithName ("ArpSteps").copyPropertiesAndChildrenFrom (other.getChildWithName ("ArpSteps"), nullptr); },
          other },
    };

    for (const auto& change : changes)
    {
        // Each change starts from the same loaded pattern, whatever the round before left behind.
        player->loadStateTree (*generative);
        change.apply (*player);
        player->loadStateTree (change.next);
        expectAsFresh (*player, freshLoad (change.next), change.name);
    }
}
} // namespace
