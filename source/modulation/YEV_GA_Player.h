#pragma once

/*  YEV_GA_Player: the pattern engine of the arpeggiator's generative mode.

    A pattern has 16 lanes; each lane is a stack of 8 intensity layers of 16
    steps and plays one held note (lane i plays the i-th key pressed). Each
    arpeggiator step asks for the current step of every lane and advances the
    lanes' own counters; lanes have individual lengths, so they drift against
    each other.

    Two threads, two copies
    -----------------------
    The model (steps, lane lengths, the "GenArpState" tree) belongs to the
    message thread: randomising, evolving, loading and saving happen there.
    The audio thread plays from its own copies and takes new ones over from a
    copy the message thread has published, by swapping an index: neither
    thread waits for the other, and the audio thread copies nothing (a
    pattern is 40 KB, and a new patch's first step would otherwise copy it
    in the block that plays it).

    Loading a patch's pattern converts only what it changes: the live tree
    takes the values that differ, and only the steps whose node changed are
    read again (the model steps are the tree's as long as nothing else has
    written either since the last load or randomisation). A pattern equal to
    the live one costs a walk over both trees and is not handed over again.

    Requests that start on the audio thread (the evolve job when lane 0 wraps,
    a new length ratio that changes the lane lengths stored in the tree) are
    raised as atomic flags that this object serves at the ticks of the
    shared tick on the message thread, so the audio thread neither allocates, locks nor touches the tree
    (posting a message takes the queue's lock and can grow the queue), and
    nothing posted can outlive the player. */

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>

#include <juce_audio_processors/juce_audio_processors.h>

#include "modulation/Handover.h"
#include "utilities/bv_AsyncAudioParameterListener.h"
#include "utilities/bv_SharedTick.h"

class YEV_GA_Player : private brenvo::SharedTick::Client,
                      private juce::ValueTree::Listener
{
public:
    static constexpr int numLanes = 16;
    static constexpr int numLayers = 8;
    static constexpr int numSteps = 16;

    struct StepRecord
    {
        float probabilityOff = 0.0f;
        float probabilityOn = 0.0f;
        bool isOn = false;
        float gateLengthVariance = 0.0f;
        float velocityVariance = 0.0f;
    };

    struct LaneLength
    {
        int initial = 0;
        int variance = 0;
        int maximum = 0;
    };

    struct StepOutput
    {
        int note = -1;
        float velocity = 0.0f;
        float gate = 0.0f;
        bool on = false;
    };

    using Steps = std::array<std::array<std::array<StepRecord, numSteps>, numLayers>, numLanes>;
    using LaneLengths = std::array<LaneLength, numLanes>;
    using Output = std::array<StepOutput, numLanes>;

    explicit YEV_GA_Player (juce::AudioProcessorValueTreeState& state);
    ~YEV_GA_Player() override;

    //==============================================================================
    // Audio thread.
    const Output& getNextStep() noexcept;
    void addNote (int note, float velocity) noexcept;
    void releaseNote (int note) noexcept;
    void clearNotes() noexcept;
    void setLengthRatio (float ratio) noexcept;
    void setIntensity (int value) noexcept;
    void setEvolveAmount (int amount) noexcept;

    //==============================================================================
    // Message thread.
    void randomisePattern();
    /** The same draws from one engine seeded with `seed`: the same pattern
        every time, for patches that must sound alike on every build. */
    void randomisePattern (std::uint32_t seed);
    void publishPattern();
    void snapshotPattern();
    void loadStateTree (juce::ValueTree genArpState);
    juce::ValueTree getStateTree() const { return pattern.state; }
    void setMaxVoices (int voices) noexcept { maxVoices.store (voices, std::memory_order_relaxed); }
    /** Runs the work the audio thread has asked for (evolve, lane lengths in
        the tree) now instead of at the next turn of the message loop. */
    void serviceRequests();

    void evolvePattern (int lanes, int steps);
    void evolveRandomLanes();
    void rebuildLaneLengths();

    /** The model, as the message thread sees it. */
    const Steps& getSteps() const noexcept { return pattern.steps; }
    const LaneLengths& getLaneLengths() const noexcept { return pattern.laneLengths; }

    //==============================================================================
    // Either thread; for displays and checks.
    int getUsedNoteCount() const noexcept { return usedNoteCount; }
    int getIntensityIndex() const noexcept { return intensityIndex; }
    int getEvolveAmount() const noexcept { return evolveAmount.load (std::memory_order_relaxed); }
    int getMaxVoices() const noexcept { return maxVoices.load (std::memory_order_relaxed); }
    /** Audio-side lane length: the index of the lane's last playing step. */
    int getPlayingMaximum (int lane) const noexcept { return lengthsHandover.current()[(size_t) lane].maximum; }
    int getStepCounter (int lane) const noexcept { return stepCounters[(size_t) lane]; }

    static const std::array<int, 14> initialLengths;
    static const std::array<int, 36> longLengths;
    /** Lanes and steps re-randomised per evolve amount 0-17 (18 randomises all). */
    static const std::array<std::pair<int, int>, 18> evolveTable;

private:
    struct Pattern
    {
        Steps steps {};
        LaneLengths laneLengths {};
        juce::ValueTree state;
    };

    struct NoteSlot
    {
        int note = -1;
        float velocity = 0.0f;
        bool used = false;
    };

    /** Serves the requests; true for a while after one came, so the shared
        tick stays at its busy rate (20 ms, shorter than a step at any usual
        rate) while the arpeggiator evolves. */
    bool tick() override;
    void runEvolveJob();
    void loadDefaultPattern();
    void buildTree();
    void randomisePatternFrom (const std::function<std::mt19937()>& nextEngine);
    void randomiseStepFromPattern (int voice, int layer, int step, std::mt19937& engine);
    static void randomiseStep (StepRecord& record);
    /** Brings the live "ArpSteps" (the tree's first child) to the given
        one's values and reads the steps that changed; true when any did.
        Where a node's children differ from the player's layout it is
        replaced as updateTreeFrom does and the model no longer follows the
        tree. */
    bool updateStepsFrom (const juce::ValueTree& sourceSteps);
    static void readStep (const juce::ValueTree& node, StepRecord& record);
    void readSteps();
    void readLengths();
    void writeSteps();
    void writeLengths();
    void incrementStepCounters() noexcept;
    static int laneMaximum (const LaneLength& lengths, float ratio) noexcept;
    static void applyRatio (LaneLengths& lengths, float ratio) noexcept;
    void updateSlotMask() noexcept;
    void publishLaneLengths();

    // Any change to the shared tree that the player did not make itself
    // means the model steps may no longer be what the tree holds.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { noteTreeEdit(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { noteTreeEdit(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { noteTreeEdit(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { noteTreeEdit(); }
    void valueTreeRedirected (juce::ValueTree&) override { noteTreeEdit(); }
    void noteTreeEdit() noexcept
    {
        if (! writingTree)
            stepsFollowTree = false;
    }

    // Message thread.
    Pattern pattern;
    /** Set while the player writes its own tree (juce::ScopedValueSetter). */
    bool writingTree = false;
    /** The model steps are what the tree's step nodes read as. */
    bool stepsFollowTree = true;
    /** The model steps were handed to the audio thread since they last changed. */
    bool stepsPublished = true;
    std::uint32_t lcgState = ((std::uint32_t) 'B' << 24) | ((std::uint32_t) 'V' << 16) | ((std::uint32_t) 'N' << 8) | (std::uint32_t) 'X';
    brenvo::AsyncAudioParameterListener voicesListener;

    // Audio thread.
    float lengthRatio = 0.0f;
    std::array<NoteSlot, numLanes> noteSlots {};
    int usedNoteCount = 0;
    int intensityIndex = 0;
    std::array<int, numLanes> stepCounters {};
    Output stepOutput {};

    // Between the threads.
    std::atomic<int> maxVoices { 16 };
    std::atomic<int> evolveAmount { 0 };
    std::atomic<float> requestedLengthRatio { 0.0f };
    std::atomic<bool> evolveRequested { false };
    std::atomic<bool> lengthsRequested { false };
    std::atomic<std::uint32_t> usedSlotMask { 0 };
    int ticksSinceRequest = busyTicksAfterRequest;
    juce::SharedResourcePointer<brenvo::SharedTick> sharedTick;

    // Two seconds: a lane wraps at least every 16 steps, so a longer quiet
    // spell means steps longer than the shared tick's resting interval.
    static constexpr int busyTicksAfterRequest = 2000 / brenvo::SharedTick::busyIntervalMs;
    Modulation::Handover<Steps> stepsHandover;
    Modulation::Handover<LaneLengths> lengthsHandover;

    JUCE_DECLARE_NON_COPYABLE (YEV_GA_Player)
};
