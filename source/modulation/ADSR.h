#pragma once

#include "modulation/ModulationSource.h"
#include "modulation/TimeInfoProvider.h"
#include "parameters/ParameterStreamLinker.h"
#include "parameters/TimeRanges.h"

namespace Modulation
{
/** Kind 7: the envelope of Env A, B and C, one per voice. Env A is also each
    voice's amplitude envelope.

    Attack, decay and release are separately curved, the times can follow the
    tempo, attack and decay can loop while the note is held, and the output is
    scaled by a depth. A note start never jumps: the present level fades to 0
    within about 1 ms before the attack starts, and a release starts from the
    level actually heard. Audio thread only, apart from the tempo. */
class ADSR final : public Source,
                   public ParameterStreamLinker,
                   public TimeInfoProvider::Listener
{
public:
    /** Stream order, as bound by the parameter set. */
    enum StreamIndex
    {
        attackStream = 0,
        decayStream,
        sustainStream,
        releaseStream,
        syncStream,
        attackCurveStream,
        decayReleaseCurveStream,
        loopStream,
        depthStream,
        numStreamsUsed
    };

    /** The stage machine. Times in seconds, levels 0..1. */
    class Generator
    {
    public:
        enum Stage
        {
            idle = 0,
            attackStage,
            decayStage,
            sustainStage,
            releaseStage,
            fadeStage
        };

        /** Also silences the envelope: position 0, idle. */
        void setSampleRate (float newSampleRate) noexcept;
        void setAttack (float seconds) noexcept;
        void setDecay (float seconds) noexcept;
        void setSustain (float level) noexcept { sustain = level; }
        void setRelease (float seconds) noexcept;
        void setAttackCurve (float amount) noexcept { attackCurve = amount; }
        void setDecayReleaseCurve (float amount) noexcept { decayReleaseCurve = amount; }
        void setLoop (bool shouldLoop) noexcept { loop = shouldLoop; }

        /** The chunk's parameter update, in the order that the increments
            depend on: the decay slope still uses the previous sustain level. */
        void update (float attackSeconds, float decaySeconds, float sustainLevel, float releaseSeconds,
                     float newAttackCurve, float newDecayReleaseCurve, bool shouldLoop) noexcept;

        float getNextSample() noexcept;

        /** The levels of the next n samples, exactly as n getNextSample
            calls give them, each segment run as one loop with its curve's
            constant parts taken once. */
        void render (float* levels, int n) noexcept;

        /** What any number of getNextSample calls do while idle (each returns 0). */
        void skipIdle() noexcept
        {
            jassert (stage == idle);
            lastSustain = sustain;
            position = 0.0f;
        }

        /** Note start: fade the present level out within about 1 ms, then attack. */
        void retrigger() noexcept;

        /** With tail-off the release runs from the level heard; without, a
            1 ms fade to silence. Either way the envelope ends idle. */
        void noteOff (bool allowTailOff) noexcept;

        void reset() noexcept
        {
            position = 0.0f;
            stage = idle;
        }

        int getStage() const noexcept { return stage; }
        bool isActive() const noexcept { return stage != idle; }

        /** Entering release or fade this way starts from the present level. */
        void setStage (int newStage) noexcept;

        float getAttack() const noexcept { return attack; }
        float getDecay() const noexcept { return decay; }
        float getSustain() const noexcept { return sustain; }
        float getRelease() const noexcept { return release; }

    private:
        float levelAt (int stageLeft) const noexcept;
        void enterReleaseOrFade (int stageLeft) noexcept;

        float sampleRate = 0.0f;
        float attack = 0.1f;
        float decay = 0.1f;
        float sustain = 0.5f;
        float release = 0.1f;
        float attackCurve = 0.0f;
        float decayReleaseCurve = 0.0f;
        bool loop = false;
        float position = 0.0f;
        float attackIncrement = 0.0f;
        float decayIncrement = 0.0f;
        float releaseDecrement = 0.0f;
        float releaseScale = 0.0f;
        float fadeDecrement = 0.0f;
        float fadeStart = 0.0f;
        float lastSustain = 0.0f;
        bool retriggerPending = false;
        int stage = idle;
    };

    ADSR();

    void prepare (float newSampleRate, int blockSize) override;
    void process (int startSample, int numSamples) override;
    bool isSettled() const noexcept override { return settled; }
    void noteStopped (bool allowTailOff) override { generator.noteOff (allowTailOff); }
    int getType() const override { return envelopeKind; }

    /** An idle envelope whose slot left it out of passes that read other
        controls than it last took (its output, 0 at every sample, did not
        depend on them) takes them as those passes would have left it: the
        controls the next pass from startSample reads, and the decay slope
        from the sustain level the last of the left-out passes read. The
        next process then goes on exactly as after those passes. */
    void catchUpControls (int startSample, float sustainLastRead) noexcept;

    /** Note start. */
    void retrigger() noexcept
    {
        generator.retrigger();
        progress = 0.0f;
    }

    bool isActive() const noexcept { return generator.isActive(); }
    Generator& getGenerator() noexcept { return generator; }

    /** The sample from which the output stays 0 up to the end of what has
        been processed of the current sub-block. A voice that renders only
        part of the sub-block may end its note after that part only when its
        end reaches this point: the envelope is rendered ahead, so being idle
        does not yet mean that the rest of the sub-block is silent. */
    int getSilentFrom() const noexcept { return silentFrom; }

    /** The tempo is read at the next process. */
    void timeInfoChanged (TimeInfoProvider::TimeInfo) override {}

    /** t for curve amounts below 0.01 in size, else
        (fastExp (t c) - 1) / (fastExp (c) - 1): 0 to 1 over t = 0..1, a slow
        start for c > 0 and a fast one for c < 0. */
    static float curve (float t, float c) noexcept;

private:
    bool isBound (int stream) const noexcept { return getStream ((size_t) stream) != nullptr; }
    bool areControlsBound() const noexcept;
    /** A time control's value in seconds, synced or not. */
    float timeOf (float value) const noexcept;
    void updateSilentFrom (int startSample, int numSamples) noexcept;

    /** Whether every sample of the output holds 0 times the depth of its
        32-sample stretch, to the bit: what an idle envelope writes. */
    bool holdsIdleOutput() const noexcept;

    /** The depth at a sample (1 without a depth stream). */
    static float depthAt (const float* depthValues, int sampleIndex) noexcept;

    /** The raw control values a chunk's update was worked out from. Once two
        updates in a row had the same ones, another would change nothing (the
        decay slope reads the sustain of the update before), so it is skipped. */
    struct Controls
    {
        float attack = 0.0f, decay = 0.0f, sustain = 0.0f, release = 0.0f;
        float attackCurve = 0.0f, decayReleaseCurve = 0.0f;
        float bpm = 0.0f, timeSampleRate = 0.0f;
        // Loop (1) and sync (2) in one word: two single bytes compared as
        // one would make the comparison wait for both stores.
        int switches = 0;

        bool operator== (const Controls& other) const noexcept
        {
            return attack == other.attack && decay == other.decay && sustain == other.sustain
                   && release == other.release && attackCurve == other.attackCurve
                   && decayReleaseCurve == other.decayReleaseCurve && bpm == other.bpm
                   && timeSampleRate == other.timeSampleRate && switches == other.switches;
        }
    };

    /** The sync switch at startSample, which the controls' times follow. */
    void readSync (int startSample) noexcept;

    /** The controls at startSample, after readSync. */
    Controls readControls (int startSample) const noexcept;

    /** The generator takes the controls. */
    void updateGenerator (const Controls& controls) noexcept;

    Generator generator;
    Controls lastControls;
    bool controlsSettled = false;
    float progress = 0.0f;
    bool synced = false;
    const TimeRanges::Modulation::ADSR::Range range;
    float progressIncrement = 0.0f;
    int silentFrom = 0;
    bool settled = false;
};
} // namespace Modulation
