#pragma once

#include "modulation/ModulationSource.h"
#include "modulation/SharedSkips.h"
#include "modulation/TimeInfoProvider.h"
#include "parameters/ParameterStreamLinker.h"
#include "parameters/TimeRanges.h"

namespace Modulation
{
/** The noise LFO of slot 12, one per voice: a sample-and-hold of the voice's
    noise oscillator, quantised to a number of levels and followed through a
    one-pole slew.

    Every hold period (free on the rate law, or one tempo division) it takes
    the present value of the voice's noise tap, rounds it to the Bitcrush
    levels and glides there at the Slew rate. With Retrigger on, a note start
    takes a new value at once.

    Streams (bound per voice by the parameter set): 0 Bitcrush, 1 S&H Rate,
    2 Sync, 3 Slew, 4 Retrigger. Until they are bound every stream reads 0.

    The voice hands over its noise tap (setNoiseTable) when it is prepared;
    the tap holds what the generator stage wrote in the previous sub-block,
    read at the same sample index. Without a tap the noise reads as 0.
    Audio thread: process, noteStarted and timeInfoChanged. */
class YEV_NoiseLFO : public Source,
                     public ParameterStreamLinker,
                     public TimeInfoProvider::Listener
{
public:
    enum Stream
    {
        bitcrushStream = 0,
        rateStream,
        syncStream,
        slewStream,
        retriggerStream,
        numStreams
    };

    YEV_NoiseLFO();
    ~YEV_NoiseLFO() override;

    void prepare (float newSampleRate, int blockSize) override;
    void process (int startSample, int numSamples) override;
    int getType() const override { return noiseLfoKind; }

    /** With Retrigger on, the hold restarts and a new value is taken at the
        next sample. */
    void noteStarted() noexcept;

    void timeInfoChanged (TimeInfoProvider::TimeInfo newTime) override;

    /** A pass of a voice that does not sound, with the streams as the last
        pass read them: when the output stands at the held value and every
        take from the noise tap would give that value again, only the hold
        counter's steps are counted; they are taken, exactly as one by one,
        before the counter or the hold period is next used (a pass, a note,
        a tempo change, prepare). False, and nothing done, otherwise. */
    bool skipRestingPass (int startSample, int numSamples) noexcept
    {
        skippedSteps += sharedSkips.take();

        const auto fastPath = restConfirmed && startSample >= 0 && numSamples > 0 && startSample + numSamples <= (int) output.size();

        if (! fastPath && ! confirmRest (startSample, numSamples))
            return false;

        skippedSteps += numSamples;

        if (skippedSteps >= maxSkippedSteps)
            takeSkippedSteps();

        return true;
    }

    /** As Complex::shareSkips and Complex::catchUpSharedSkips, a counted
        pass standing for a skipRestingPass. */
    void shareSkips (const SharedSkips& skips) noexcept;
    void catchUpSharedSkips() noexcept;

    /** While no block runs (the voice's prepare): the voice's noise tap. */
    void setNoiseTable (const float* newNoiseTable) noexcept { noiseTable = newNoiseTable; }

    float getHoldSamples() const noexcept { return holdSamples; }
    float getSlewCoefficient() const noexcept { return slewCoefficient; }
    float getValue() const noexcept { return value; }

private:
    float readStream (int index, int sampleIndex) const noexcept;
    float syncedSamples (float normalisedValue) const noexcept;
    void updateHoldPeriod (float v, bool forced) noexcept;
    void updateSlew (float v, bool forced) noexcept;
    float quantise (float noise) const noexcept;
    bool takesGiveTheHeldValue() const noexcept;
    bool standsStill() const noexcept;

    /** One sample of the slew from value towards target. */
    static float slewStep (float from, float target, float coefficient) noexcept { return from + (target - from) * coefficient; }
    /** Whether the rest holds for the pass at startSample (numSamples is
        cut to the output's end); fills the output with the value the first
        time it finds so. */
    bool confirmRest (int startSample, int& numSamples) noexcept;
    void takeSkippedSteps() noexcept;

    float value = 0.0f;
    float slewCoefficient = 0.125f;
    const TimeRanges::RateRange rateRange;
    int levels = 16;
    float lastSlew = 0.0f;
    float lastRate = 0.0f;
    float holdSamples = 0.0f;
    float counter = 0.0f;
    bool retrigger = false;
    bool synced = false;
    const float* noiseTable = nullptr;
    float held = 0.0f;
    bool takeNew = false;

    /** Hold-counter steps of skipped passes not yet taken; taken at the
        latest once they make up this many, so that taking them stays short. */
    int skippedSteps = 0;
    static constexpr int maxSkippedSteps = 1 << 16;
    SharedSkipsReader sharedSkips;

    /** The rest that skipRestingPass found still holds (cleared by every
        pass, note and prepare), and the output is filled with the value. */
    bool restConfirmed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_NoiseLFO)
};
} // namespace Modulation
