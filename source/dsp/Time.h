#pragma once

/*  Time: the four-tap delay of the global effects.

    Each tap has a delay time (free, 5 to 4000 ms by a cube law, or a tempo
    division), pan, feedback and level. In "One Tap" mode the taps are four
    parallel delays, each feeding back into itself through a high-pass and a
    low-pass; in "One Loop" mode they form one chain closed from tap 4 back
    to tap 1 through those filters. Tap outputs are held to -1..1, which is
    what keeps a feedback above 1 bounded.

    Each tap keeps a single last output shared by both channels, and the
    channels are processed one after the other per sample, so channel 0's
    feedback is channel 1's previous sample and channel 1's is channel 0's
    current one: recirculating echoes alternate between the channels.

    Delay times glide over 0.4 s to every new target, so a change bends the
    echoes' pitch rather than jumping. Tempo and sample rate come from the
    time information through the cached pair of the listener base.

    Once its input and every tap's output have stayed below -120 dBFS for
    longer than the four delays together (exactly 0 while a feedback is at
    or above unity, which would bring any rest back up), the echo has ended:
    its memory is cleared and it does no work, only its delay glides going
    on, until a sample above that level reaches it again.

    Audio thread: updateControls, process, reset (and prepare while no block
    runs). The 5-second delay memory is allocated in prepare. */

#include <array>

#include <juce_dsp/juce_dsp.h>

#include "dsp/ControlSnapshot.h"
#include "dsp/TimeDelayLine.h"
#include "dsp/TimeTapLanes.h"
#include "dsp/TptOnePole.h"
#include "modulation/TimeInfoProvider.h"
#include "parameters/ParameterStreamLinker.h"
#include "parameters/RampedValue.h"
#include "parameters/TimeRanges.h"

namespace plugin
{
class Parameters;
}

class Time : public ParameterStreamLinkerMono,
             public TimeInfoProvider::Listener
{
public:
    static constexpr int numTaps = 4;
    static constexpr float maximumDelaySeconds = 5.0f;

    Time (plugin::Parameters& parameterSet, TimeInfoProvider& timeInformation);
    ~Time() override;

    void timeInfoChanged (TimeInfoProvider::TimeInfo) override {}

    void linkParameterStreams();
    void prepare (float newSampleRate);
    void updateControls (int chunkStart) noexcept;
    void process (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept;

    /** Clears every echo. The lines' memory is handed over rather than
        wiped; clearSpare wipes what it held, a piece at a time. */
    void reset() noexcept;

    /** Wipes up to budget bytes of the memory clears let go; returns the
        bytes wiped. */
    size_t clearSpare (size_t budget) noexcept;

    /** Calls f with each memory that clears hand over (SpareMemory). */
    template <typename F>
    void forEachMemory (F&& f)
    {
        for (auto& line : delayLines)
            f (line.getMemory());
    }

    /** While no block runs, before either allocates: each delay line's
        memory plays in the spare of owner's same line (SpareMemory::shareWith). */
    void shareMemoryWith (Time& owner) noexcept
    {
        for (size_t i = 0; i < delayLines.size(); ++i)
            delayLines[i].getMemory().shareWith (owner.delayLines[i].getMemory());
    }

    /** The next updateControls sets the delay times to their targets at
        once instead of gliding there (after a clear for another patch:
        the lines hold nothing a glide could bend). */
    void landDelayTimes() noexcept { delayTimesLand = true; }

    /** Sizes the wet buffer for the largest sub-block (while no block runs). */
    void setMaximumBlockSize (int numSamples);

    /** Audio thread (or prepare): computes a tap's delay in samples from its
        normalised time and hands it to the tap's ramp. */
    void setTapTime (int tap, float value) noexcept;

    /** The delay a tap's ramp is heading for, in samples. */
    float getTapDelayTarget (int tap) const noexcept { return tapDelay[(size_t) tap].target.load(); }

    /** True while the echo has ended and no sound has reached it since. */
    bool isIdle() const noexcept { return idle; }

    /** Below this a tail counts as ended (-120 dBFS). */
    static constexpr float silenceLevel = 1.0e-6f;

    /** On by default. Off, the effect works through every silence and its
        tails never end: a reference that renders them in full. */
    void setTailsCanEnd (bool canEnd) noexcept { tailsCanEnd = canEnd; }
    bool canTailsEnd() const noexcept { return tailsCanEnd; }

    /** On by default. Off, every tap's read is worked out at every sample,
        the taps run one by one in "One Tap" mode too (not side by side in
        vector lanes) and the controls are worked out every chunk even when
        nothing moved: the reference for those shortcuts. */
    void setShortcutsTaken (bool taken) noexcept
    {
        shortcutsTaken = taken;
        lanesRun = taken && plugin::dsp::timeTapLanes::available();
        controls.setRemembers (taken);
    }

private:
    plugin::Parameters& parameters;
    TimeInfoProvider& timeInfo;
    std::array<TimeDelayLine, numTaps> delayLines;
    std::array<TptOnePole, numTaps> highPasses;
    std::array<TptOnePole, numTaps> lowPasses;
    std::array<float, numTaps> lastOutput {};
    juce::AudioBuffer<float> wetBuffer;
    float sampleRate = 48000.0f;
    std::array<RampedValue, numTaps> tapDelay { { { 48000.0f, 0.4f, 48000.0f }, { 48000.0f, 0.4f, 48000.0f },
                                                  { 48000.0f, 0.4f, 48000.0f }, { 48000.0f, 0.4f, 48000.0f } } };
    std::array<float, numTaps> tapPan { 0.5f, 0.5f, 0.5f, 0.5f };
    std::array<float, numTaps> tapFeedback {};
    std::array<float, numTaps> tapLevel { 0.5f, 0.5f, 0.5f, 0.5f };
    /** Pan law times level per channel and tap, derived at control rate. */
    std::array<std::array<float, numTaps>, 2> tapGains {};
    float loopFeedback = 0.0f;
    bool loopMode = false;
    bool synced = false;
    float timeLevel = 0.0f;
    /** The level below which input and taps count as silent: silenceLevel,
        or exactly 0 while some feedback would keep a rest alive. */
    float quietLevel() const noexcept;
    void followSilence (bool quiet, float tapPeak, int length) noexcept;
    void advanceIdle (int length) noexcept;
    template <bool loop>
    float runTaps (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept;
    /** "One Tap" mode with the four taps in vector lanes: the same samples. */
    float runTapsInLanes (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept;
    /** True while a tap's delay is to be worked out at every sample. */
    bool isGliding (size_t tap) const noexcept;

    static constexpr int processBlock = 32;
    /** Gliding taps' reads for a run of samples. */
    std::array<plugin::dsp::timeTapLanes::Reads, processBlock> movingReads;

    /** Samples for which input and tap outputs have stayed quiet. */
    int quietSamples = 0;
    bool idle = false;
    bool tailsCanEnd = true;
    bool delayTimesLand = false;
    bool shortcutsTaken = true;
    /** "One Tap" mode runs its taps in vector lanes. */
    bool lanesRun = false;
    /** False while every sample that entered since the last clear was 0. */
    bool holdsSound = false;
    std::array<float, 2> appliedCutoffs { -1.0f, -1.0f };
    /** The controls, tempo and rate the taps were last set from. */
    ControlSnapshot<22> controls;
    TimeInfoProvider::TimeInfo appliedTime;
    TimeRanges::Time::Range timeRange;
    TimeRanges::Divisions divisions;

    JUCE_DECLARE_NON_COPYABLE (Time)
};
