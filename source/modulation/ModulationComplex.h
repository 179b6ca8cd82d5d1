#pragma once

#include "modulation/LineGeneratorEnvelope.h"
#include "modulation/LineGeneratorOscillator.h"
#include "modulation/ModulationSource.h"
#include "modulation/SharedSkips.h"
#include "modulation/TimeInfoProvider.h"
#include "parameters/ParameterStreamLinker.h"
#include "parameters/TimeRanges.h"

namespace Modulation
{
/** The drawn-shape LFO of slots 9-11 (LFO A, B and C), one per voice.

    It plays its slot's line either looping (LFO mode: free in Hz on the rate
    law, or one tempo division per cycle) or once as an envelope with a
    sustain point (ENV mode: one pass lasts a time on the envelope law, or a
    tempo division). Phase offsets the looping reader, Depth scales the
    output, Retrigger restarts the loop at each note. Polarity is read at
    every chunk start: when bipolar, both readers play 2 x shape - 1. The
    line's own bipolar flag only serves its display.

    Streams (bound per voice by the parameter set, prefix "LFO A " and so on):
    0 Mode, 1 Sync, 2 Retrigger, 3 Rate, 4 Sustain, 5 Phase, 6 Polarity,
    7 Depth. Until they are bound every stream reads 0, so the LFO is silent.

    Audio thread: process, the note reactions and timeInfoChanged. Built and
    destroyed on the message thread with its slot's line, which it reads
    through its two readers. */
class Complex : public Source,
                public ParameterStreamLinker,
                public TimeInfoProvider::Listener
{
public:
    enum Stream
    {
        modeStream = 0,
        syncStream,
        retriggerStream,
        rateStream,
        sustainStream,
        phaseStream,
        polarityStream,
        depthStream,
        numStreams
    };

    /** Registers both readers with the slot's line and has it announce the
        present line and polarity, so that they take it at their first block. */
    explicit Complex (LineGenerator& line);
    ~Complex() override;

    void prepare (float newSampleRate, int blockSize) override;
    void process (int startSample, int numSamples) override;

    /** process for a voice whose output is read only at startSample (the
        parameters read one value per chunk): that sample and the state left
        behind are the same as process gives; while looping, the rest of the
        range is not written. */
    void processFirstSample (int startSample, int numSamples) noexcept;

    /** processFirstSample without the looping reader's phase steps: true
        when numSamples steps of getOscillator() are still to be taken (the
        caller takes them); false when nothing
        is left (the envelope reader renders in full). */
    bool processFirstSampleBeforePhase (int startSample, int numSamples) noexcept;

    /** processFirstSampleBeforePhase for a voice whose value nobody reads:
        the same state, but the first sample is left out while looping;
        getFirstSample gives it on demand until the next pass. */
    bool processBeforePhaseLeavingValueOut (int startSample, int numSamples) noexcept;

    /** processBeforePhaseLeavingValueOut for a pass whose streams hold what
        the last render read, with no event since: the same state, without
        reading the streams again. False, and nothing done, while the
        envelope reader plays or the table must be copied first. */
    bool processHeldLeavingValueOut (int startSample, int numSamples) noexcept;

    /** processFirstSampleBeforePhase for such a held pass, with the read
        left to the caller, who reads getOscillator() where it stands
        (several voices side by side, InterpOscillator::readLoopingFirsts)
        and hands the value to writeFirstSample before the phase steps.
        False, and nothing done, where processHeldLeavingValueOut would be. */
    bool processHeldBeforeRead (int startSample, int numSamples) noexcept;

    /** After processHeldBeforeRead: the first sample of the pass from the
        looping reader's value there. */
    void writeFirstSample (int startSample, float readerValue) noexcept
    {
        output[(size_t) startSample] = readerValue * leftOut.scale + leftOut.offset;
    }

    /** The output at sampleIndex; after processBeforePhaseLeavingValueOut
        or skipUnreadPass, the left-out first sample as that pass would have
        written it. */
    float getFirstSample (int sampleIndex) const noexcept;

    /** A pass of a looping LFO whose values nobody reads and whose streams
        hold what the last pass read (a silent voice): only the count of
        phase steps grows; they are taken, exactly as one by one, before the
        phase or the rate is next used. A new line is taken as the pass
        would take it. False, and nothing done, while the envelope reader
        plays or a line published meanwhile waits to be taken. */
    bool skipUnreadPass (int startSample, int numSamples) noexcept
    {
        takeSharedSkips();

        // A new line is taken here, as the pass would have taken it: the
        // slot's voices share their copies, so the first voice takes it for all.
        if (reader == &oscillator && oscillator.isRefreshPending())
            oscillator.refreshTable();

        if (reader != &oscillator || oscillator.isRefreshPending() || startSample < 0 || numSamples <= 0)
            return false;

        numSamples = juce::jmin (numSamples, (int) output.size() - startSample);

        if (numSamples <= 0)
            return false;

        leftOut.pending = true;
        leftOut.sampleIndex = startSample;
        leftOut.phase = oscillator.getPhase();
        leftOut.stepsToPhase = skippedSteps;

        skippedSteps += numSamples;

        if (skippedSteps >= maxSkippedSteps)
            takeSkippedSteps();

        return true;
    }

    /** Counts, from now on, the passes its slot skips for all its voices at
        once in skips (SharedSkips): each counts as a skipUnreadPass. */
    void shareSkips (const SharedSkips& skips) noexcept
    {
        takeSkippedSteps();
        sharedSkips.readFrom (skips);
    }

    /** Takes the passes counted in the shared skips as skipUnreadPass
        would have; their steps are taken once they make up the most that
        may wait. */
    void catchUpSharedSkips() noexcept
    {
        takeSharedSkips();

        if (skippedSteps >= maxSkippedSteps)
            takeSkippedSteps();
    }

    /** The playhead for the editor, once the phase has moved. */
    void publishPosition() noexcept { displayPosition.store (reader->getPosition() / 2047.0f, std::memory_order_relaxed); }
    int getType() const override { return lfoKind; }

    /** Note start: ENV mode (Mode exactly 1 at sample 0) restarts the
        envelope; otherwise Retrigger on returns the loop to phase 0 (the
        phase offset stays). */
    void noteStarted() noexcept;

    /** Note stop: the envelope reader enters its release (or, when already
        releasing, stops). allowTailOff does not matter here. */
    void noteStopped (bool allowTailOff) override;

    void timeInfoChanged (TimeInfoProvider::TimeInfo newTime) override;

    /** Plays the copies of the line that other plays (both read one line):
        the LFOs of a slot's voices keep one set of copies between them,
        each change of the line published once and taken once. */
    void shareLineWith (Complex& other)
    {
        oscillator.shareTableWith (other.oscillator);
        envelope.shareTableWith (other.oscillator);
    }

    LineGenerator::Oscillator& getOscillator() noexcept { return oscillator; }
    const LineGenerator::Oscillator& getLooping() const noexcept { return oscillator; }
    LineGenerator::Envelope& getEnvelope() noexcept { return envelope; }
    bool isEnvelopeMode() const noexcept { return mode != 0; }

private:
    float readStream (int index, int sampleIndex) const noexcept;
    enum class Reading
    {
        everySample,
        firstSample,
        firstSampleBeforePhase,
        valueLeftOutBeforePhase
    };

    /** The looping reader plays a pass that fits the output, and the
        streams were read before (what the held passes need). */
    bool heldPassApplies (int startSample, int numSamples) const noexcept;

    /** True when the looping reader's phase steps are left to the caller. */
    bool render (int startSample, int numSamples, Reading reading) noexcept;
    void updateRate (float value, int forMode, bool forced) noexcept;

    LineGenerator::Oscillator oscillator;
    LineGenerator::Envelope envelope;
    InterpOscillator* reader = &oscillator;
    const TimeRanges::Modulation::ADSR::Range range;
    const TimeRanges::RateRange rateRange;
    bool synced = false;
    int mode = 0;
    float lastRate = 0.0f;

    /** A render has read the streams since prepare; its depth's scale and
        offset are those of leftOut. */
    bool streamsRead = false;

    /** Takes the phase steps that skipped passes left. */
    void takeSkippedSteps() noexcept;

    /** The passes the slot counted for all voices become this voice's
        skipped passes (their steps are not taken yet). */
    void takeSharedSkips() noexcept;
    SharedSkipsReader sharedSkips;

    /** What the left-out first sample needs: the phase before the pass's
        steps (stepsToPhase steps after phase), and the depth's scale and
        offset. */
    struct LeftOut
    {
        bool pending = false;
        int sampleIndex = 0;
        float phase = 0.0f, scale = 0.0f, offset = 0.0f;
        int stepsToPhase = 0;
    } leftOut;

    /** Phase steps of skipped passes not yet taken; taken at the latest once
        they make up this many, so that taking them stays short. */
    int skippedSteps = 0;
    static constexpr int maxSkippedSteps = 1 << 16;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Complex)
};
} // namespace Modulation
