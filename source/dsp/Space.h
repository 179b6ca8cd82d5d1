#pragma once

/*  Space: the granular reverb of the global effects.

    Per channel the input is recorded with feedback into a one-second
    circular buffer, from which up to 64 looping grains play fixed random
    regions (chosen at prepare) under a triangle window. The grain sum passes
    the swirl (a slowly swept first-order all-pass into a soft saturator,
    mixed in by the depth) and a diffusion reverb, and is added to the dry
    signal scaled by the cube of "Space Level".

    Once its input and its wet sound have stayed below -120 dBFS for two
    seconds (the recording's length and the reverb's ring) and nothing above
    that level is left in the recording, the tail has ended: the memories
    are cleared and only what moves with time goes on (the grains' phases,
    the recording position, the swirl's sweep and the reverb's step phase),
    so a sound that reaches Space again meets it as if it had run all along.
    A reset leaves it in that state at once: nothing is left to ring.

    Audio thread: updateControls, process, reset. prepare (while no block
    runs) allocates the grain buffers and sizes the scratch buffers; the
    reverbs' memory lives inside the object, so this object is large (over a
    megabyte) and belongs on the heap, as the processor does. */

#include <array>
#include <limits>
#include <memory>

#include <juce_dsp/juce_dsp.h>

#include "dsp/ControlSnapshot.h"
#include "dsp/DcBlocker.h"
#include "dsp/DiffusionReverb.h"
#include "dsp/GrainLanes.h"
#include "dsp/Random15.h"
#include "dsp/SpareMemory.h"
#include "dsp/TptOnePole.h"
#include "modulation/Basic_LFO.h"
#include "modulation/Wavetables.h"
#include "parameters/ParameterStreamLinker.h"

namespace plugin
{
class Parameters;
}

class Space : public ParameterStreamLinkerMono
{
public:
    static constexpr int maxGrains = 64;

    /** One channel's recording and its grains. */
    class GrainEngine
    {
    public:
        /** Allocates a buffer of bufferLength samples (one second at the
            sample rate) and draws every grain's lengths and region. */
        void prepare (float bufferLength, Random15& random);
        void clear() noexcept;
        /** Clears the recording only: the grains keep their phases. */
        void clearRecording() noexcept;
        /** Wipes up to budget samples of the recording a clear let go. */
        size_t clearSpare (size_t budget) noexcept { return buffer.clearSpare (budget); }
        plugin::dsp::SpareMemory<float>& getMemory() noexcept { return buffer; }
        /** The largest magnitude in the recording. */
        float recordingPeak() const noexcept;
        /** What process does with a silent input and a silent recording:
            the write position and every grain's phase move on. The samples
            are only counted; the movement is caught up in one go when the
            settings change, the engine plays again, or the count reaches
            restingLimit. */
        void skipSilence (int grainCount, float grainSize, bool reverse, int length) noexcept;

        /** The most samples of silence counted before they are caught up,
            which bounds what one catch-up costs. */
        static constexpr int restingLimit = 1 << 14;
        void process (const float* input, int grainCount, float grainSize, bool reverse, float feedback,
                      float* output, int start, int length) noexcept;

        /** On by default: skipSilence moves a phase across a stretch in one
            addition wherever that gives the very value stepping sample by
            sample would. Off, it always steps: the reference for the jumps. */
        void setPhasesJump (bool shouldJump) noexcept { phasesJump = shouldJump; }

        int getSize() const noexcept { return size; }
        float getShortLength (int g) const noexcept { return shortLength[(size_t) g]; }
        float getLongLength (int g) const noexcept { return longLength[(size_t) g]; }
        float getOffset (int g) const noexcept { return offset[(size_t) g]; }

    private:
        void setGrainLengths (int numGrains, float grainSize) noexcept;
        void advancePhase (size_t g, float step) noexcept;
        /** Moves the write position and the phases over the counted silence. */
        void catchUp() noexcept;

        /** The recording with its guards around it (see GrainLanes.h), and
            whether it has taken sound since it was last clear. */
        plugin::dsp::SpareMemory<float> buffer;
        bool written = false;
        static constexpr int guards = plugin::dsp::grainLanes::guardBefore + plugin::dsp::grainLanes::guardAfter;
        int size = 0;
        int writeIndex = 0;
        std::array<float, maxGrains> phase {};
        std::array<float, maxGrains> shortLength {};
        std::array<float, maxGrains> longLength {};
        std::array<float, maxGrains> offset {};
        std::array<float, maxGrains> grainLength {};
        std::array<float, maxGrains> inverseLength {};
        int fadeLength = 0;
        float fadeScale = 0.0f;
        bool phasesJump = true;

        /** Samples of silence counted but not yet caught up, and the
            settings they were skipped with. */
        int restingSamples = 0;
        int restingGrains = 0;
        float restingSize = 0.0f;
        bool restingReverse = false;
    };

    /** The swept all-pass with soft saturation, one LFO and filter per channel. */
    class Swirl
    {
    public:
        Swirl();

        void prepare (float newSampleRate);
        void setRate (float x) noexcept;
        void setDirection (bool shouldReverse) noexcept;
        bool isReversed() const noexcept { return direction; }
        void applyPeriods() noexcept;
        void process (juce::AudioBuffer<float>& wet, int numChannels, int start, int length) noexcept;
        void clear() noexcept { buffer.clear(); }
        /** Clears the all-passes' state too: the sweep goes on. */
        void clearFilters() noexcept;
        /** The sweep's movement over length samples of silence: its phases
            move now, its smoothers catch up when it is next heard. */
        void skipSilence (int length) noexcept;
        /** On by default. Off, skipSilence steps the sweeps in full: the
            reference for their late catch-up. */
        void setSweepCatchesUp (bool shouldCatchUp) noexcept { sweepCatchesUp = shouldCatchUp; }
        void setMaximumBlockSize (int numSamples);

        float depth = 0.0f;

    private:
        std::shared_ptr<const brenvo::Wavetables> wavetables = brenvo::Wavetables::getShared();
        brenvo::Basic_LFO lfo1 { wavetables.get() }, lfo2 { wavetables.get() };
        TptOnePole allpass1, allpass2;
        juce::AudioBuffer<float> buffer;
        float sampleRate = -1.0f;
        float depthPower = 3.0f;
        float lfoOffset = 0.5f;
        float shortestPeriod = 0.05f;
        float longestPeriod = 10.0f;
        float directionOffset = 0.65f;
        float period1 = 0.0f, period2 = 0.0f;
        bool direction = false;
        bool sweepCatchesUp = true;
        // The sweep positions the all-passes' cutoffs were last set from
        // (NaN: not yet at this rate).
        float sweptTo1 = std::numeric_limits<float>::quiet_NaN();
        float sweptTo2 = std::numeric_limits<float>::quiet_NaN();
    };

    using DiffusionReverb = plugin::dsp::DiffusionReverb;

    explicit Space (plugin::Parameters& parameterSet);

    void linkParameterStreams();
    void prepare (float newSampleRate);
    void updateControls (int chunkStart) noexcept;
    void process (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept;

    /** Clears every tail. The recordings' and the reverbs' memory is
        handed over rather than wiped; clearSpare wipes what it held, a
        piece at a time. */
    void reset() noexcept;

    /** Wipes up to budget bytes of the memory clears let go; returns the
        bytes wiped. */
    size_t clearSpare (size_t budget) noexcept;

    /** Calls f with each memory that clears hand over (SpareMemory). */
    template <typename F>
    void forEachMemory (F&& f)
    {
        for (auto& engine : grainEngines)
            f (engine.getMemory());

        for (auto& reverb : reverbs)
            f (reverb.getMemory());
    }

    /** While no block runs, before either allocates: each recording's and
        reverb's memory plays in the spare of owner's same one
        (SpareMemory::shareWith). */
    void shareMemoryWith (Space& owner) noexcept
    {
        for (size_t i = 0; i < grainEngines.size(); ++i)
            grainEngines[i].getMemory().shareWith (owner.grainEngines[i].getMemory());

        for (size_t i = 0; i < reverbs.size(); ++i)
            reverbs[i].getMemory().shareWith (owner.reverbs[i].getMemory());
    }

    /** Sizes the wet and swirl buffers for the largest sub-block (while no
        block runs). */
    void setMaximumBlockSize (int numSamples);

    const GrainEngine& getGrainEngine (int channel) const noexcept { return grainEngines[(size_t) channel]; }

    /** True while the tail has ended (or Space was reset) and no sound has
        reached Space since. */
    bool isIdle() const noexcept { return idle; }

    /** Below this a tail counts as ended (-120 dBFS). */
    static constexpr float silenceLevel = 1.0e-6f;

    /** On by default. Off, the effect works through every silence and its
        tails never end: a reference that renders them in full. */
    void setTailsCanEnd (bool canEnd) noexcept { tailsCanEnd = canEnd; }
    bool canTailsEnd() const noexcept { return tailsCanEnd; }

    /** On by default. Off, the controls are worked out again every chunk
        even when none changed: the reference for that shortcut. */
    void setShortcutsTaken (bool taken) noexcept { controls.setRemembers (taken); }

    /** On by default. Off, an idle Space steps its grains' phases sample by
        sample (see GrainEngine::setPhasesJump). */
    void setGrainPhasesJump (bool shouldJump) noexcept
    {
        for (auto& engine : grainEngines)
            engine.setPhasesJump (shouldJump);
    }

    /** On by default. Off, an idle Space steps its swirl's sweeps in full
        (see Swirl::setSweepCatchesUp). */
    void setSweepCatchesUp (bool shouldCatchUp) noexcept { swirl.setSweepCatchesUp (shouldCatchUp); }

private:
    plugin::Parameters& parameters;
    std::array<GrainEngine, 2> grainEngines;
    Swirl swirl;
    std::array<DiffusionReverb, 2> reverbs;

    // Grains loop fixed stretches of the recording, and a stretch of noise
    // or of a waveform rarely averages to 0: the wet sound's offset goes.
    std::array<DcBlocker, 2> dcBlockers;
    juce::AudioBuffer<float> wetBuffer;
    float sampleRate = -1.0f;
    float levelPower = 3.0f;
    int grainCount = 0;
    float grainSize = 0.0f;
    float feedback = 0.0f;
    bool reverse = false;
    float level = 0.0f;
    ControlSnapshot<9> controls;
    /** The last update turned the swirl round: the periods it set hold for
        that update only, so the next one runs even with the same controls. */
    bool swirlJustTurned = false;

    void followSilence (bool quiet, int numChannels, int start, int length) noexcept;
    void skipSilence (int numChannels, int length) noexcept;

    /** Samples for which input and wet sound have stayed quiet. */
    int quietSamples = 0;
    bool idle = false;
    bool tailsCanEnd = true;

    /** Picks the grain regions; its own, so no other code disturbs it. */
    Random15 random;

    JUCE_DECLARE_NON_COPYABLE (Space)
};
