/*
 * Plays a step pattern over the held notes, one lane for each note slot, and lets that pattern
 * evolve while it plays. getNextStep takes any newly published copies from the two handovers,
 * outputs each lane's current step from the chosen intensity layer and moves the counters on; when
 * lane 0 wraps and evolving is on, it raises a request. tick answers requests on the message
 * thread, where the model (pattern.steps and pattern.laneLengths) is redrawn and a copy published
 * back. The pattern is saved through a ValueTree beside the model: stepsFollowTree says whether
 * the two still agree on the steps, stepsPublished whether the player has the model's latest
 * steps.
 */
#include "YEV_GA_Player.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "parameters/ParameterIDs.h"
#include "utilities/bv_ApproxEqual.h"
#include "utilities/bv_SafeNumbers.h"
#include "utilities/bv_ValueTreeUpdate.h"

namespace
{
// These names are the saved format. A renamed property would be missing from existing states, and
// its steps or lengths would then read as the defaults in readStep and readLengths.
const juce::Identifier genArpStateID { "GenArpState" };
const juce::Identifier arpStepsID { "ArpSteps" };
const juce::Identifier arpLengthsID { "ArpLengths" };
const juce::Identifier isOnID { "IsOn" };
const juce::Identifier gateVarianceID { "GateLengthVariance" };
const juce::Identifier velocityVarianceID { "VelocityVariance" };
const juce::Identifier initialID { "Initial" };
const juce::Identifier varianceID { "Variance" };
const juce::Identifier maximumID { "Maximum" };

enum class Level
{
    voice,
    layer,
    step
};

/** "Voice1", "Intensity1", "Step1" and so on, made once: a pattern has
    2,048 steps, and naming each anew on every read cost more than the read. */
const juce::Identifier& numbered (Level level, int index)
{
    using Names = std::array<juce::Identifier, 16>;
    // Indices count from 0 and names from 1, so index 0 with the prefix "Voice" gives "Voice1".
    const auto make = [] (const char* prefix)
    {
        Names names;

        for (size_t i = 0; i < names.size(); ++i)
            names[i] = juce::String (prefix) + juce::String ((int) i + 1);

        return names;
    };

    // The index is used without a range check, so a grid with more than 16 lanes, layers or steps
    // would read past the cached names.
    static_assert (YEV_GA_Player::numLanes <= 16 && YEV_GA_Player::numLayers <= 16 && YEV_GA_Player::numSteps <= 16);
    static const Names voices = make ("Voice"), layers = make ("Intensity"), steps = make ("Step");
    const auto& names = level == Level::voice ? voices : (level == Level::layer ? layers : steps);
    return names[(size_t) index];
}

// These four share one signature so that hasLayout can take whichever fits the level as a plain
// function pointer.
const juce::Identifier& rootChildType (int index) { return index == 0 ? arpStepsID : arpLengthsID; }
const juce::Identifier& voiceType (int index) { return numbered (Level::voice, index); }
const juce::Identifier& layerType (int index) { return numbered (Level::layer, index); }
const juce::Identifier& stepType (int index) { return numbered (Level::step, index); }

/** The node's children are, in order, of the types typeAt (0 ... count - 1). */
bool hasLayout (const juce::ValueTree& node, const juce::Identifier& (*typeAt) (int), int count)
{
    // Surplus children fail the test just as missing ones do. After a match, getChild (i) gives
    // the node named for index i, which updateStepsFrom relies on to avoid lookups by name.
    if (node.getNumChildren() != count)
        return false;

    for (int i = 0; i < count; ++i)
        if (node.getChild (i).getType() != typeAt (i))
            return false;

    return true;
}

/** The same properties with values of the same type and value: what
    juce::ValueTree::copyPropertiesFrom would leave as they are. */
bool haveSameProperties (const juce::ValueTree& a, const juce::ValueTree& b)
{
    // Property names are unique within a node, so equal counts together with every name of b being
    // found in a prove that the two sets are the same.
    const auto num = b.getNumProperties();

    if (a.getNumProperties() != num)
        return false;

    for (int i = 0; i < num; ++i)
    {
        const auto name = b.getPropertyName (i);
        const auto* value = a.getPropertyPointer (name);

        // The type counts too: an int 0, as buildTree writes for IsOn, differs from a bool false,
        // so such a step is merely taken and read again.
        if (value == nullptr || ! value->equalsWithSameType (b.getProperty (name)))
            return false;
    }

    return true;
}

/** A fresh engine from the system's non-deterministic source: every randomised
    step draws independently of any program state. The source stays open
    (one per thread): opening it anew for each step cost more than the step. */
std::mt19937 freshEngine()
{
    thread_local std::random_device device;
    return std::mt19937 (device());
}

/** u in [0, 1) from two 32-bit draws. */
double unitFromTwoDraws (std::mt19937& engine)
{
    // Separate statements fix the order of the draws, so a seeded engine gives the same value each
    // time. The first draw fills the low 32 bits and the second the high ones: d1 = 0 and d2 =
    // 2147483648 give 0.5.
    const auto d1 = (double) engine();
    const auto d2 = (double) engine();
    return (d1 + d2 * 4294967296.0) / 18446744073709551616.0;
}

// One draw mapped around 1: a draw of 0 gives 0.75, and 2147483648 gives 1.0.
float variance (std::mt19937& engine) { return 0.75f + 0.5f * (float) ((double) engine() / 4294967296.0); }

/** Off/on probabilities of steps 1-16. */
using ProbabilityRow = std::array<std::pair<float, float>, 16>;

// The off or on column is chosen by the state of a reference step. In layer 0 that is the step
// before: step 5 here comes on with probability 0.125 after a silent step 4, and with 0.083 after
// one that sounds.
const ProbabilityRow voice0Layer0 { { { 1.0f, 1.0f }, { 0.0f, 0.04f }, { 0.083f, 0.042f }, { 0.067f, 0.042f }, { 0.125f, 0.083f }, { 0.05f, 0.04f }, { 0.083f, 0.042f }, { 0.067f, 0.042f },
                                      { 0.167f, 0.083f }, { 0.056f, 0.04f }, { 0.083f, 0.042f }, { 0.067f, 0.04f }, { 0.125f, 0.083f }, { 0.05f, 0.04f }, { 0.083f, 0.042f }, { 0.067f, 0.04f } } };
const ProbabilityRow voice0Upper { { { 1.0f, 1.0f }, { 0.05f, 1.0f }, { 0.071f, 1.0f }, { 0.063f, 1.0f }, { 0.111f, 1.0f }, { 0.05f, 1.0f }, { 0.071f, 1.0f }, { 0.063f, 1.0f },
                                     { 0.143f, 1.0f }, { 0.05f, 1.0f }, { 0.077f, 1.0f }, { 0.063f, 1.0f }, { 0.111f, 1.0f }, { 0.05f, 1.0f }, { 0.071f, 1.0f }, { 0.063f, 1.0f } } };
// The 1.0 in the off column of step 2 brings this lane in there when step 1 stayed silent. Voices
// 2 and 3 have theirs at steps 3 and 4, so the first lanes tend to enter one after another.
const ProbabilityRow voice1Layer0 { { { 0.0f, 0.083f }, { 1.0f, 0.042f }, { 0.083f, 0.042f }, { 0.067f, 0.042f }, { 0.125f, 0.083f }, { 0.05f, 0.04f }, { 0.083f, 0.042f }, { 0.063f, 0.042f },
                                      { 0.167f, 0.083f }, { 0.056f, 0.04f }, { 0.083f, 0.042f }, { 0.067f, 0.04f }, { 0.125f, 0.083f }, { 0.05f, 0.04f }, { 0.083f, 0.042f }, { 0.067f, 0.04f } } };
const ProbabilityRow voice1Upper { { { 0.071f, 1.0f }, { 0.045f, 1.0f }, { 0.063f, 1.0f }, { 0.056f, 1.0f }, { 0.091f, 1.0f }, { 0.045f, 1.0f }, { 0.063f, 1.0f }, { 0.056f, 1.0f },
                                     { 0.111f, 1.0f }, { 0.045f, 1.0f }, { 0.067f, 1.0f }, { 0.056f, 1.0f }, { 0.091f, 1.0f }, { 0.045f, 1.0f }, { 0.063f, 1.0f }, { 0.056f, 1.0f } } };
const ProbabilityRow voice2Layer0 { { { 0.0f, 0.071f }, { 0.083f, 0.042f }, { 1.0f, 0.042f }, { 0.067f, 0.042f }, { 0.125f, 0.083f }, { 0.05f, 0.04f }, { 0.083f, 0.042f }, { 0.063f, 0.042f },
                                      { 0.167f, 0.083f }, { 0.056f, 0.04f }, { 0.083f, 0.042f }, { 0.067f, 0.04f }, { 0.125f, 0.083f }, { 0.05f, 0.04f }, { 0.083f, 0.042f }, { 0.067f, 0.04f } } };
const ProbabilityRow voice2Upper { { { 0.067f, 1.0f }, { 0.043f, 1.0f }, { 0.059f, 1.0f }, { 0.053f, 1.0f }, { 0.083f, 1.0f }, { 0.043f, 1.0f }, { 0.083f, 1.0f }, { 0.053f, 1.0f },
                                     { 0.1f, 1.0f }, { 0.043f, 1.0f }, { 0.063f, 1.0f }, { 0.053f, 1.0f }, { 0.083f, 1.0f }, { 0.043f, 1.0f }, { 0.059f, 1.0f }, { 0.053f, 1.0f } } };
const ProbabilityRow voice3Layer0 { { { 0.0f, 0.063f }, { 0.071f, 0.042f }, { 0.071f, 0.042f }, { 1.0f, 0.042f }, { 0.125f, 0.083f }, { 0.05f, 0.04f }, { 0.083f, 0.042f }, { 0.063f, 0.042f },
                                      { 0.167f, 0.083f }, { 0.056f, 0.04f }, { 0.083f, 0.042f }, { 0.067f, 0.04f }, { 0.125f, 0.083f }, { 0.05f, 0.04f }, { 0.083f, 0.042f }, { 0.067f, 0.04f } } };
const ProbabilityRow voice3Upper { { { 0.063f, 1.0f }, { 0.042f, 1.0f }, { 0.056f, 1.0f }, { 0.05f, 1.0f }, { 0.071f, 1.0f }, { 0.042f, 1.0f }, { 0.056f, 1.0f }, { 0.05f, 1.0f },
                                     { 0.091f, 1.0f }, { 0.042f, 1.0f }, { 0.059f, 1.0f }, { 0.05f, 1.0f }, { 0.077f, 1.0f }, { 0.042f, 1.0f }, { 0.056f, 1.0f }, { 0.05f, 1.0f } } };
const ProbabilityRow otherVoicesLayer0 { { { 0.0f, 0.063f }, { 0.063f, 0.037f }, { 0.063f, 0.037f }, { 0.063f, 0.037f }, { 0.1f, 0.071f }, { 0.05f, 0.037f }, { 0.071f, 0.037f }, { 0.063f, 0.037f },
                                           { 0.125f, 0.083f }, { 0.05f, 0.037f }, { 0.071f, 0.037f }, { 0.063f, 0.037f }, { 0.1f, 0.071f }, { 0.05f, 0.037f }, { 0.071f, 0.037f }, { 0.063f, 0.037f } } };

const ProbabilityRow& probabilityRow (int voice, int layer)
{
    // Every layer above the first shares one row per voice, since each is drawn against the layer
    // directly below it.
    const bool upper = layer > 0;

    switch (voice)
    {
        case 0: return upper ? voice0Upper : voice0Layer0;
        case 1: return upper ? voice1Upper : voice1Layer0;
        case 2: return upper ? voice2Upper : voice2Layer0;
        default: break;
    }

    if (voice == 3)
        return upper ? voice3Upper : voice3Layer0;

    // Voices from index 4 up have no rows of their own: they borrow voice 3's upper row and share
    // one for layer 0.
    return upper ? voice3Upper : otherVoicesLayer0;
}
} // namespace

// Repeated entries weight the draw: 4 fills 8 of the 14 places. The value is used unchanged as the
// index of a lane's last step, so 4 loops over five steps.
const std::array<int, 14> YEV_GA_Player::initialLengths { 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 6, 6 };
// These are counts of steps, and randomisePatternFrom takes one off to get a last-step index: 16
// becomes 15. The weighting works by repetition here too, with 16 in 8 of the 36 places.
const std::array<int, 36> YEV_GA_Player::longLengths { 7, 7, 8, 8, 8, 8, 8, 9, 10, 10, 10, 11, 11, 12, 12, 12, 12, 12,
                                                       12, 13, 13, 14, 14, 14, 14, 15, 15, 15, 16, 16, 16, 16, 16, 16, 16, 16 };
// Indexed by the evolve amount: how many lanes change, and how many steps in each of them. Amount
// 5 gives 8 lanes and one step. The last four entries are equal because amounts 15 to 17 go
// further through evolveRandomLanes instead.
const std::array<std::pair<int, int>, 18> YEV_GA_Player::evolveTable { { { 0, 0 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 6, 1 }, { 8, 1 }, { 8, 2 }, { 10, 2 }, { 12, 2 },
                                                                         { 14, 2 }, { 16, 2 }, { 16, 3 }, { 16, 4 }, { 16, 6 }, { 16, 8 }, { 16, 8 }, { 16, 8 }, { 16, 8 } } };

YEV_GA_Player::YEV_GA_Player (juce::AudioProcessorValueTreeState& state)
{
    loadDefaultPattern();
    buildTree();
    pattern.state.addListener (this);
    // The player's copies are filled directly instead of being published, because the player is
    // not yet on the shared tick and its first step has to find a complete pattern.
    stepsHandover.current() = pattern.steps;
    lengthsHandover.current() = pattern.laneLengths;

    if (auto* voices = state.getParameter (ParameterIDs::voices))
        voicesListener.setParameter (voices, [this] (float value) { setMaxVoices ((int) value); }, true);

    // The shared tick's busy interval is shorter than a step at any usual
    // rate (a 1/32 at 200 BPM lasts 37 ms): an evolved pattern is published
    // before the step after the wrap that asked for it.
    sharedTick->add (*this);
}

YEV_GA_Player::~YEV_GA_Player()
{
    // Leaves the tick before anything else is taken down, since tick reads and rewrites both the
    // pattern and its tree.
    sharedTick->remove (*this);
    pattern.state.removeListener (this);
}

//==============================================================================
void YEV_GA_Player::loadDefaultPattern()
{
    for (int v = 0; v < numLanes; ++v)
        for (int j = 0; j < numLayers; ++j)
        {
            const auto& row = probabilityRow (v, j);

            for (int s = 0; s < numSteps; ++s)
            {
                auto& record = pattern.steps[(size_t) v][(size_t) j][(size_t) s];
                // The reset has to come before the probabilities, or it would wipe them. They are
                // set only here: drawing and loading change a record's other three fields and
                // leave these two as they are.
                record = {};
                record.probabilityOff = row[(size_t) s].first;
                record.probabilityOn = row[(size_t) s].second;
            }
        }

    pattern.laneLengths = {};
}

void YEV_GA_Player::buildTree()
{
    pattern.state = juce::ValueTree (genArpStateID);
    juce::ValueTree stepsTree (arpStepsID);

    for (int v = 0; v < numLanes; ++v)
    {
        juce::ValueTree voice (numbered (Level::voice, v));

        for (int j = 0; j < numLayers; ++j)
        {
            juce::ValueTree layer (numbered (Level::layer, j));

            for (int s = 0; s < numSteps; ++s)
            {
                juce::ValueTree step (numbered (Level::step, s));
                // The zeros match the freshly reset model, so tree and model start out describing
                // the same silent pattern.
                step.setProperty (isOnID, 0, nullptr);
                step.setProperty (gateVarianceID, 0, nullptr);
                step.setProperty (velocityVarianceID, 0, nullptr);
                layer.appendChild (step, nullptr);
            }

            voice.appendChild (layer, nullptr);
        }

        stepsTree.appendChild (voice, nullptr);
    }

    juce::ValueTree lengthsTree (arpLengthsID);

    for (int v = 0; v < numLanes; ++v)
    {
        juce::ValueTree voice (numbered (Level::voice, v));
        voice.setProperty (initialID, 0, nullptr);
        voice.setProperty (varianceID, 0, nullptr);
        voice.setProperty (maximumID, 0, nullptr);
        lengthsTree.appendChild (voice, nullptr);
    }

    // The order matters: rootChildType expects the steps first and the lengths second, and
    // loadStateTree fetches them by those positions.
    pattern.state.appendChild (stepsTree, nullptr);
    pattern.state.appendChild (lengthsTree, nullptr);
}

//==============================================================================
void YEV_GA_Player::updateSlotMask() noexcept
{
    std::uint32_t mask = 0;

    // Bit i stands for slot i, so notes in slots 0 and 2 give a mask of 5. evolveRandomLanes uses
    // it to find the sounding lanes without touching the slots themselves.
    for (size_t i = 0; i < noteSlots.size(); ++i)
        if (noteSlots[i].used)
            mask |= 1u << i;

    usedSlotMask.store (mask, std::memory_order_release);
}

void YEV_GA_Player::addNote (int note, float velocity) noexcept
{
    // A note beyond the voice limit or the number of lanes is dropped and not queued, so it stays
    // silent even if a slot becomes free later.
    if (usedNoteCount >= std::min (maxVoices.load (std::memory_order_relaxed), numLanes))
        return;

    // The first free slot wins, and the other notes keep their lanes. With 60, 64 and 67 in slots
    // 0 to 2, releasing 64 and adding 72 puts 72 in slot 1.
    for (auto& slot : noteSlots)
    {
        if (! slot.used)
        {
            slot = { note, velocity, true };
            ++usedNoteCount;
            break;
        }
    }

    updateSlotMask();
}

void YEV_GA_Player::releaseNote (int note) noexcept
{
    // Only the first match is freed. A note that was added twice holds two slots and needs two
    // releases.
    for (auto& slot : noteSlots)
    {
        if (slot.used && slot.note == note)
        {
            slot = {};
            --usedNoteCount;

            // Letting go of the last note also rewinds the lanes, so the next note starts the
            // pattern at its first step.
            if (usedNoteCount <= 0)
                clearNotes();

            break;
        }
    }

    updateSlotMask();
}

void YEV_GA_Player::clearNotes() noexcept
{
    noteSlots.fill ({});
    usedNoteCount = 0;
    stepCounters.fill (0);
    updateSlotMask();
}

//==============================================================================
int YEV_GA_Player::laneMaximum (const LaneLength& lengths, float ratio) noexcept
{
    // A straight blend between the two stored ends: initial 4 and variance 11 at ratio 0.5 give
    // 7.5, which rounds to 8. The result is the index of the last step, so that lane loops over
    // nine steps.
    const auto blended = std::round ((float) lengths.initial + ((float) lengths.variance - (float) lengths.initial) * ratio);
    // A lane's last step has to lie within its layer.
    return juce::jlimit (0, numSteps - 1, (int) blended);
}

void YEV_GA_Player::applyRatio (LaneLengths& lengths, float ratio) noexcept
{
    // Only maximum changes. The two ends stay as drawn, so the ratio can be applied any number of
    // times without the lengths drifting.
    for (auto& lane : lengths)
        lane.maximum = laneMaximum (lane, ratio);
}

void YEV_GA_Player::setLengthRatio (float ratio) noexcept
{
    if (! brenvo::approximatelyEqual (ratio, lengthRatio))
    {
        lengthRatio = ratio;
        // The playing copy changes at once, so the next step already wraps at the new length. The
        // model and the tree catch up in rebuildLaneLengths.
        applyRatio (lengthsHandover.current(), ratio);

        // The stored lengths follow on the message thread.
        requestedLengthRatio.store (ratio, std::memory_order_relaxed);
        // The flag is raised after the ratio is stored, with release order, so whoever sees the
        // flag with acquire order also sees this ratio or a newer one.
        lengthsRequested.store (true, std::memory_order_release);
    }
}

void YEV_GA_Player::setIntensity (int value) noexcept
{
    // Intensity counts from 1 and layers from 0: a value of 1 picks layer 0, and values outside
    // the range take the nearest layer.
    const auto index = juce::jlimit (0, numLayers - 1, value - 1);

    if (index != intensityIndex)
        intensityIndex = index;
}

void YEV_GA_Player::setEvolveAmount (int amount) noexcept
{
    evolveAmount.store (amount, std::memory_order_relaxed);
}

//==============================================================================
const YEV_GA_Player::Output& YEV_GA_Player::getNextStep() noexcept
{
    // New steps are taken here, between two steps, and nowhere else, so all lanes of one step are
    // read from the same pattern.
    stepsHandover.take();

    // The maximums in a published copy were computed with the ratio the message thread last saw.
    // They are computed again with the ratio in force here, or a stale copy could undo a recent
    // setLengthRatio.
    if (lengthsHandover.take())
        applyRatio (lengthsHandover.current(), lengthRatio);

    const auto& playSteps = stepsHandover.current();

    for (size_t i = 0; i < (size_t) numLanes; ++i)
    {
        if (stepCounters[i] < 0 || stepCounters[i] >= numSteps)
            stepCounters[i] = 0;

        const auto& record = playSteps[i][(size_t) intensityIndex][(size_t) stepCounters[i]];
        // Slot i plays lane i. Lanes without a note are still written, but as off, and their
        // counters run on, so a note joining later comes in wherever its lane has got to.
        const auto& slot = noteSlots[i];
        // The variance can push the velocity above full scale, hence the clamp: 0.9 times 1.25 is
        // 1.125 and goes out as 1.
        stepOutput[i] = { slot.note,
                          juce::jlimit (0.0f, 1.0f, record.velocityVariance * slot.velocity),
                          record.gateLengthVariance,
                          record.isOn && slot.used };
    }

    // Moves on only after the step has been read, so step 0 is the first to sound after a rewind.
    incrementStepCounters();
    return stepOutput;
}

void YEV_GA_Player::incrementStepCounters() noexcept
{
    for (size_t i = 0; i < (size_t) numLanes; ++i)
    {
        // The maximum itself is still played: with 3 a lane runs 0, 1, 2, 3 and returns to 0. If
        // the maximum has dropped below the counter, the lane starts over at its next move.
        const auto maximum = juce::jlimit (0, numSteps - 1, lengthsHandover.current()[i].maximum);
        stepCounters[i] = stepCounters[i] < maximum ? stepCounters[i] + 1 : 0;
    }

    // Lane 0's wrap stands for the end of the phrase, whatever the other lanes' lengths. With a
    // maximum of 0 it wraps at every step and so asks for a change at each one.
    if (stepCounters[0] == 0 && evolveAmount.load (std::memory_order_relaxed) > 0)
    {
        evolveRequested.store (true, std::memory_order_release);
    }
}

//==============================================================================
bool YEV_GA_Player::tick()
{
    // Read before serviceRequests, which clears both flags; afterwards there would be no telling
    // that this tick had work.
    const auto requested = lengthsRequested.load (std::memory_order_acquire)
                           || evolveRequested.load (std::memory_order_acquire);
    serviceRequests();
    // A request restarts the count, and the cap keeps it from growing while nothing happens. The
    // tick reports itself busy until busyTicksAfterRequest ticks have passed without a request.
    ticksSinceRequest = requested ? 0 : juce::jmin (ticksSinceRequest + 1, busyTicksAfterRequest);
    return ticksSinceRequest < busyTicksAfterRequest;
}

void YEV_GA_Player::serviceRequests()
{
    // The flag is cleared before the work starts, so a request raised meanwhile survives until the
    // next tick. Nothing is published for a new ratio, because setLengthRatio has already applied
    // it to the playing copy.
    if (lengthsRequested.exchange (false, std::memory_order_acquire))
        rebuildLaneLengths();

    if (evolveRequested.exchange (false, std::memory_order_acquire))
        runEvolveJob();
}

void YEV_GA_Player::runEvolveJob()
{
    const auto amount = evolveAmount.load (std::memory_order_relaxed);

    // The amount may have been turned down to zero between the request and this tick.
    if (amount <= 0)
        return;

    // From 18 up the whole pattern is drawn anew, lane lengths and tree included. This branch also
    // keeps the index below within the table's 18 entries.
    if (amount >= 18)
    {
        randomisePattern();
        publishPattern();
        return;
    }

    const auto [lanes, steps] = evolveTable[(size_t) amount];
    evolvePattern (lanes, steps);
    evolveRandomLanes();
    // Evolving leaves the lane lengths alone, so the steps alone are published. The tree is not
    // written either.
    snapshotPattern();
}

void YEV_GA_Player::randomiseStepFromPattern (int voice, int layer, int step, std::mt19937& engine)
{
    auto& layers = pattern.steps[(size_t) voice];
    auto& record = layers[(size_t) layer][(size_t) step];
    float p = 0.0f;

    if (step == 0)
    {
        // The very first step has nothing before it to refer to. Voice 0 takes 1.0 so that it
        // opens the phrase; the others use their own on column, which is 0.083 for voice 1.
        if (layer == 0)
            p = voice == 0 ? 1.0f : record.probabilityOn;
        else
            p = layers[(size_t) layer - 1][0].isOn ? 1.0f : record.probabilityOff;
    }
    else
    {
        // Layer 0 looks back one step and the upper layers look down one layer. The reference must
        // therefore already be drawn, which is why randomisePatternFrom goes through layers and
        // steps in ascending order.
        const auto& reference = layer == 0 ? layers[0][(size_t) step - 1] : layers[(size_t) layer - 1][(size_t) step];
        p = reference.isOn ? record.probabilityOn : record.probabilityOff;
    }

    record.isOn = unitFromTwoDraws (engine) < (double) p;
    record.gateLengthVariance = variance (engine);
    record.velocityVariance = variance (engine);
}

void YEV_GA_Player::randomiseStep (StepRecord& record)
{
    auto engine = freshEngine();
    // An even chance that ignores both the probability tables and the neighbouring steps. A
    // pattern evolved this way gradually loses the rule that each layer keeps the hits of the one
    // below.
    record.isOn = unitFromTwoDraws (engine) < 0.5;
    record.gateLengthVariance = variance (engine);
    record.velocityVariance = variance (engine);
}

void YEV_GA_Player::randomisePattern()
{
    randomisePatternFrom (freshEngine);
}

void YEV_GA_Player::randomisePattern (std::uint32_t seed)
{
    // One generator hands out a seed for each step and each lane, so the order of the loops in
    // randomisePatternFrom decides which step gets which seed. Another order would give another
    // pattern for the same number.
    std::mt19937 seeds (seed);
    randomisePatternFrom ([&seeds] { return std::mt19937 (seeds()); });
}

void YEV_GA_Player::randomisePatternFrom (const std::function<std::mt19937()>& nextEngine)
{
    // Neither overload publishes its result. Until the caller does, as runEvolveJob does with
    // publishPattern, the player goes on with the previous steps.
    stepsPublished = false;

    for (int v = 0; v < numLanes; ++v)
    {
        for (int j = 0; j < numLayers; ++j)
            for (int s = 0; s < numSteps; ++s)
            {
                auto stepEngine = nextEngine();
                randomiseStepFromPattern (v, j, s, stepEngine);
            }

        auto engine = nextEngine();
        auto& lane = pattern.laneLengths[(size_t) v];
        // The standard leaves the algorithm of uniform_int_distribution open, so one seed can give
        // different lane lengths with different standard libraries.
        lane.initial = initialLengths[(size_t) std::uniform_int_distribution<int> (0, (int) initialLengths.size() - 1) (engine)];
        lane.variance = longLengths[(size_t) std::uniform_int_distribution<int> (0, (int) longLengths.size() - 1) (engine)] - 1;
    }

    // Runs before writeLengths because it derives each lane's maximum from the two ends just
    // drawn.
    rebuildLaneLengths();
    writeSteps();
    writeLengths();
}

void YEV_GA_Player::evolvePattern (int lanes, int steps)
{
    // One engine serves every player in the process, so evolving must stay on a single thread.
    static std::mt19937 engine { std::random_device {}() };

    const auto shuffled = [] (auto& order)
    {
        // A Fisher-Yates shuffle: the front entries of the result are a random choice without
        // repeats, so the loops below pick distinct lanes and distinct steps.
        for (int i = (int) order.size() - 1; i > 0; --i)
            std::swap (order[(size_t) i], order[(size_t) std::uniform_int_distribution<int> (0, i) (engine)]);
    };

    // The model moves away from the tree, which keeps the pattern as loaded.
    stepsFollowTree = false;
    stepsPublished = false;

    std::array<int, numLanes> laneOrder;
    for (int i = 0; i < numLanes; ++i)
        laneOrder[(size_t) i] = i;
    shuffled (laneOrder);

    for (int l = 0; l < std::min (lanes, numLanes); ++l)
    {
        const auto lane = laneOrder[(size_t) l];
        std::array<int, numSteps> stepOrder;
        for (int i = 0; i < numSteps; ++i)
            stepOrder[(size_t) i] = i;
        shuffled (stepOrder);

        // The chosen steps are the same in every layer, but each layer draws its own result, so a
        // change can be heard at whichever intensity is playing.
        for (int j = 0; j < numLayers; ++j)
            for (int k = 0; k < std::min (steps, numSteps); ++k)
            {
                const auto s = stepOrder[(size_t) k];

                // Lane 0 always opens the phrase.
                if (lane == 0 && s == 0)
                    continue;

                randomiseStep (pattern.steps[(size_t) lane][(size_t) j][(size_t) s]);
            }
    }
}

void YEV_GA_Player::evolveRandomLanes()
{
    const auto amount = evolveAmount.load (std::memory_order_relaxed);
    int count = amount == 15 ? 1 : amount == 16 ? 2 : amount == 17 ? 4 : 0;

    if (count == 0)
        return;

    std::array<int, numLanes> candidates {};
    int numCandidates = 0;
    const auto mask = usedSlotMask.load (std::memory_order_acquire);

    // Only lanes with a held note are candidates; redrawing a silent lane would not be heard.
    for (int i = 0; i < numLanes; ++i)
        if ((mask & (1u << i)) != 0)
            candidates[(size_t) numCandidates++] = i;

    count = std::min (count, numCandidates);

    if (count > 0)
    {
        stepsFollowTree = false;
        stepsPublished = false;
    }

    // Lanes are drawn with repeats, so count is an upper limit: amount 17 redraws at most four
    // different lanes.
    for (int c = 0; c < count; ++c)
    {
        lcgState = lcgState * 1664525u + 1013904223u;
        // The modulo cannot divide by zero, because count was capped to numCandidates and the loop
        // does not run when there are none.
        const auto lane = candidates[(size_t) (lcgState % (std::uint32_t) numCandidates)];

        for (int j = 0; j < numLayers; ++j)
            for (int s = 0; s < numSteps; ++s)
                if (! (lane == 0 && s == 0))
                    randomiseStep (pattern.steps[(size_t) lane][(size_t) j][(size_t) s]);
    }
}

void YEV_GA_Player::rebuildLaneLengths()
{
    // The player listens to this tree, and the flag marks the writes as its own. The setter
    // restores the previous value on leaving, so inside loadStateTree the flag stays set after
    // this returns.
    const juce::ScopedValueSetter<bool> ownWrite (writingTree, true);
    const auto ratio = requestedLengthRatio.load (std::memory_order_relaxed);
    auto lengthsTree = pattern.state.getOrCreateChildWithName (arpLengthsID, nullptr);

    for (int v = 0; v < numLanes; ++v)
    {
        auto& lane = pattern.laneLengths[(size_t) v];
        lane.maximum = laneMaximum (lane, ratio);

        // A lane node missing from a loaded tree is created here, so the saved state has lengths
        // for every lane.
        auto node = lengthsTree.getOrCreateChildWithName (numbered (Level::voice, v), nullptr);
        node.setProperty (initialID, lane.initial, nullptr);
        node.setProperty (varianceID, lane.variance, nullptr);
        node.setProperty (maximumID, lane.maximum, nullptr);
    }
}

//==============================================================================
void YEV_GA_Player::snapshotPattern()
{
    // The whole grid is copied, so later edits to the model cannot reach the player half done.
    stepsHandover.publish ([this] (Steps& pending) { pending = pattern.steps; });
    stepsPublished = true;
}

void YEV_GA_Player::publishPattern()
{
    snapshotPattern();
    publishLaneLengths();
}

void YEV_GA_Player::publishLaneLengths()
{
    lengthsHandover.publish ([this] (LaneLengths& pending) { pending = pattern.laneLengths; });
}

//==============================================================================
void YEV_GA_Player::loadStateTree (juce::ValueTree genArpState)
{
    // Loading the live tree into itself would clear it before it is read.
    if (genArpState == pattern.state)
        genArpState = genArpState.createCopy();

    const juce::ScopedValueSetter<bool> ownWrite (writingTree, true);
    bool stepsChanged = false;

    // A patch's pattern has the live one's layout: its steps change in place,
    // and only the steps whose values changed are read again. Anything else
    // (another layout, a model evolved or a tree written since the last
    // load) is taken and read whole.
    if (stepsFollowTree && hasLayout (pattern.state, rootChildType, 2) && hasLayout (genArpState, rootChildType, 2))
    {
        pattern.state.copyPropertiesFrom (genArpState, nullptr);
        auto lengths = pattern.state.getChild (1);
        brenvo::updateTreeFrom (lengths, genArpState.getChild (1));
        // updateStepsFrom clears stepsFollowTree when it meets a node of another layout. That is
        // why the check below is a separate one and not part of the else branch.
        stepsChanged = updateStepsFrom (genArpState.getChild (0));
    }
    else
    {
        brenvo::updateTreeFrom (pattern.state, genArpState);
        stepsFollowTree = false;
    }

    if (! stepsFollowTree)
    {
        readSteps();
        stepsChanged = true;
    }

    readLengths();

    // A patch without a pattern plays silence; it still saves a whole one.
    if (! pattern.state.getChildWithName (arpStepsID).isValid())
        writeSteps();

    stepsFollowTree = true;
    // Replaces the maximums just read: they depend on the ratio in force now, not on the one at
    // the time of saving.
    rebuildLaneLengths();

    // When no step changed and the player already has the model's steps, the copy is spared. After
    // an evolved pattern the flag is false, so loading the same patch again still restores its
    // steps.
    if (stepsChanged || ! stepsPublished)
        snapshotPattern();

    publishLaneLengths();
}

bool YEV_GA_Player::updateStepsFrom (const juce::ValueTree& sourceSteps)
{
    // A node takes the source's properties; where either side's children
    // are not the player's layout it is taken whole, as updateTreeFrom does
    // with a node of another shape, and false is returned.
    const auto takeNode = [this] (juce::ValueTree live, const juce::ValueTree& source, const juce::Identifier& (*typeAt) (int), int count)
    {
        live.copyPropertiesFrom (source, nullptr);

        // Both sides are checked because the children are matched by position; a missing or
        // swapped node on either side would pair the wrong steps.
        if (hasLayout (live, typeAt, count) && hasLayout (source, typeAt, count))
            return true;

        brenvo::updateTreeFrom (live, source);
        stepsFollowTree = false;
        return false;
    };

    const auto liveSteps = pattern.state.getChild (0);

    // The steps node was replaced as a whole, so everything below it counts as changed and
    // loadStateTree reads the full grid.
    if (! takeNode (liveSteps, sourceSteps, voiceType, numLanes))
        return true;

    bool changed = false;

    for (int v = 0; v < numLanes; ++v)
    {
        const auto sourceVoice = sourceSteps.getChild (v);
        const auto liveVoice = liveSteps.getChild (v);

        if (! takeNode (liveVoice, sourceVoice, layerType, numLayers))
        {
            changed = true;
            // The remaining voices are still brought up to date, since each has its own node in
            // the tree to replace or update.
            continue;
        }

        for (int j = 0; j < numLayers; ++j)
        {
            const auto sourceLayer = sourceVoice.getChild (j);
            const auto liveLayer = liveVoice.getChild (j);

            if (! takeNode (liveLayer, sourceLayer, stepType, numSteps))
            {
                changed = true;
                continue;
            }

            for (int s = 0; s < numSteps; ++s)
            {
                const auto source = sourceLayer.getChild (s);
                auto live = liveLayer.getChild (s);

                // haveSameProperties does not look at children, so a step node that has some on
                // either side takes the full update.
                if (live.getNumChildren() == 0 && source.getNumChildren() == 0 && haveSameProperties (live, source))
                    continue;

                brenvo::updateTreeFrom (live, source);
                // Reads the live node after its update, so the model holds what the tree now
                // holds, within readStep's limits.
                readStep (live, pattern.steps[(size_t) v][(size_t) j][(size_t) s]);
                changed = true;
            }
        }
    }

    return changed;
}

void YEV_GA_Player::readSteps()
{
    const auto stepsTree = pattern.state.getChildWithName (arpStepsID);

    for (int v = 0; v < numLanes; ++v)
    {
        // Nodes are looked up by name here, so order does not matter. A missing voice or layer
        // gives an invalid tree, and its steps read as off with zero variances.
        const auto voice = stepsTree.getChildWithName (numbered (Level::voice, v));

        for (int j = 0; j < numLayers; ++j)
        {
            const auto layer = voice.getChildWithName (numbered (Level::layer, j));

            for (int s = 0; s < numSteps; ++s)
                readStep (layer.getChildWithName (numbered (Level::step, s)), pattern.steps[(size_t) v][(size_t) j][(size_t) s]);
        }
    }
}

void YEV_GA_Player::readStep (const juce::ValueTree& node, StepRecord& record)
{
    record.isOn = (bool) node.getProperty (isOnID, false);
    // Variances are drawn from 0.75-1.25; a stored one is kept inside that
    // span (0 marks a step never drawn).
    record.gateLengthVariance = (float) brenvo::readFiniteInRange (node, gateVarianceID, 0.0, 1.25, 0.0);
    record.velocityVariance = (float) brenvo::readFiniteInRange (node, velocityVarianceID, 0.0, 1.25, 0.0);
}

void YEV_GA_Player::readLengths()
{
    const auto lengthsTree = pattern.state.getChildWithName (arpLengthsID);

    for (int v = 0; v < numLanes; ++v)
    {
        const auto node = lengthsTree.getChildWithName (numbered (Level::voice, v));
        auto& lane = pattern.laneLengths[(size_t) v];

        // Stored patches are not trusted: every length has to address a step
        // within the 16 of a layer.
        lane.initial = juce::jlimit (0, numSteps - 1, (int) node.getProperty (initialID, 0));
        lane.variance = juce::jlimit (0, numSteps - 1, (int) node.getProperty (varianceID, 0));
        lane.maximum = juce::jlimit (0, numSteps - 1, (int) node.getProperty (maximumID, 0));
    }
}

void YEV_GA_Player::writeSteps()
{
    const juce::ScopedValueSetter<bool> ownWrite (writingTree, true);
    auto stepsTree = pattern.state.getOrCreateChildWithName (arpStepsID, nullptr);

    for (int v = 0; v < numLanes; ++v)
    {
        auto voice = stepsTree.getOrCreateChildWithName (numbered (Level::voice, v), nullptr);

        for (int j = 0; j < numLayers; ++j)
        {
            auto layer = voice.getOrCreateChildWithName (numbered (Level::layer, j), nullptr);

            for (int s = 0; s < numSteps; ++s)
            {
                auto node = layer.getOrCreateChildWithName (numbered (Level::step, s), nullptr);
                const auto& record = pattern.steps[(size_t) v][(size_t) j][(size_t) s];
                // Only these three fields are saved. The probabilities depend on a step's position
                // alone and come from loadDefaultPattern.
                node.setProperty (isOnID, record.isOn, nullptr);
                // Widening to double is exact, so a stored variance reads back as the same float.
                node.setProperty (gateVarianceID, (double) record.gateLengthVariance, nullptr);
                node.setProperty (velocityVarianceID, (double) record.velocityVariance, nullptr);
            }
        }
    }

    // With every step written, the next load may compare step by step instead of reading the whole
    // grid again.
    stepsFollowTree = true;
}

void YEV_GA_Player::writeLengths()
{
    const juce::ScopedValueSetter<bool> ownWrite (writingTree, true);
    auto lengthsTree = pattern.state.getOrCreateChildWithName (arpLengthsID, nullptr);

    for (int v = 0; v < numLanes; ++v)
    {
        auto node = lengthsTree.getOrCreateChildWithName (numbered (Level::voice, v), nullptr);
        const auto& lane = pattern.laneLengths[(size_t) v];
        // The maximum is stored along with its two ends, so randomisePatternFrom has to rebuild it
        // before calling this.
        node.setProperty (initialID, lane.initial, nullptr);
        node.setProperty (varianceID, lane.variance, nullptr);
        node.setProperty (maximumID, lane.maximum, nullptr);
    }
}
