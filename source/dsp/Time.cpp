/*
 * Runs four delay taps over a stretch of a buffer and adds their sum to the dry sound in place.
 * updateControls turns the parameter streams and the cached tempo into gains, cutoffs and delay
 * targets, which process then uses for its stretch. One of two kernels, runTaps or runTapsInLanes,
 * makes the echoes and returns the taps' peak, from which followSilence decides when the memory
 * can be cleared and the work skipped. Both kernels share the delay lines, filter states and
 * lastOutput, so either can carry on where the other stopped.
 */
#include "dsp/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/MonoStreamBinding.h"
#include "dsp/Silence.h"
#include "parameters/ParameterIDs.h"

namespace
{
namespace IDs = ParameterIDs;

// These indices must match the order in which linkParameterStreams lists the IDs. The per-tap
// groups take four streams each, so tap k's pan is stream 4 + k.
constexpr int delayTimeStream = 0;
constexpr int panStream = 4;
constexpr int feedbackStream = 8;
constexpr int levelStream = 12;
constexpr int modeStream = 16;
constexpr int syncStream = 17;
constexpr int highPassStream = 18;
constexpr int lowPassStream = 19;
constexpr int loopFeedbackStream = 20;
constexpr int timeLevelStream = 21;
constexpr int streamCount = 22;

namespace lanes = plugin::dsp::timeTapLanes;
static_assert (lanes::numTaps == Time::numTaps);
} // namespace

Time::Time (plugin::Parameters& parameterSet, TimeInfoProvider& timeInformation)
    : parameters (parameterSet),
      timeInfo (timeInformation),
      divisions (TimeRanges::makeTimeDivisions())
{
    allocateStreams (streamCount);

    for (auto& f : highPasses)
        f.setType (TptOnePole::Type::highpass);

    for (auto& f : lowPasses)
        f.setType (TptOnePole::Type::lowpass);

    timeInfo.addListener (this);
    lanesRun = shortcutsTaken && lanes::available();
}

Time::~Time()
{
    // The provider holds a pointer to this object, which must not outlive it.
    timeInfo.removeListener (this);
}

void Time::linkParameterStreams()
{
    juce::StringArray ids;

    // The suffix is the outer loop so that one setting's four taps lie next to each other: four
    // delay times, then four pans, and so on. Swapping the loops would hand pans to the delay
    // times.
    for (const auto* suffix : { &IDs::Tap::delayTime, &IDs::Tap::pan, &IDs::Tap::feedback, &IDs::Tap::tapLevel })
        for (const auto& prefix : IDs::tapPrefixes)
            ids.add (prefix + *suffix);

    ids.addArray ({ IDs::timeMode, IDs::timeSync, IDs::timeHighpassCutoff, IDs::timeLowpassCutoff,
                    IDs::timeLoopFeedback, IDs::timeLevel });

    plugin::dsp::bindMonoStreams (*this, parameters, ids);
}

void Time::setMaximumBlockSize (int numSamples)
{
    // process works at the same start offset in this buffer as in the caller's, so start + length
    // must stay within numSamples.
    wetBuffer.setSize (2, numSamples);
    wetBuffer.clear();
}

void Time::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;

    for (int k = 0; k < numTaps; ++k)
    {
        const auto tap = (size_t) k;
        delayLines[tap].prepare ((int) (maximumDelaySeconds * newSampleRate));
        highPasses[tap].prepare ((double) newSampleRate);
        lowPasses[tap].prepare ((double) newSampleRate);

        setTapTime (k, 0.0f);
        tapDelay[tap].setSampleRate (newSampleRate);
    }

    // No clamped cutoff can be -1, so the next full pass of updateControls sets every filter
    // afresh for the new rate.
    appliedCutoffs = { -1.0f, -1.0f };
    controls.forget();
    reset();
}

// Reads the member synced to choose between beats and milliseconds, so that must be up to date
// first. A free time of 500 ms at 48 kHz becomes 24000 samples; the shortest free time is held to
// one sample.
void Time::setTapTime (int tap, float value) noexcept
{
    const auto cached = cachedTime.load();
    float samples = 1.0f;

    if (synced)
    {
        const auto index = divisions.getIndex (value);
        // An index outside the table counts as 0 beats rather than reading past its end.
        const auto beats = index < (size_t) divisions.values.size() ? divisions.values[(int) index] : 0.0f;
        samples = TimeRanges::divisionSamples (beats, cached.bpm, cached.sampleRate);
    }
    else
    {
        const auto ms = timeRange.convertFrom0to1 (value);
        samples = juce::jmax (1.0f, ms / 1000.0f * cached.sampleRate);
    }

    // Only this thread sets the taps' glides (prepare runs while it is
    // stopped): a target that has not moved raises no flag, so an idle echo
    // is not woken to latch it again every chunk.
    tapDelay[(size_t) tap].setTargetFromAudioThread (samples);
}

void Time::updateControls (int chunkStart) noexcept
{
    // The taps' settings follow from the controls, the tempo and the rate;
    // a tap time set again to the target it has changes nothing.
    const auto time = cachedTime.load();
    const bool sameTime = time.bpm == appliedTime.bpm && time.sampleRate == appliedTime.sampleRate;

    // The snapshot is read first in the condition, so it is brought up to date on every call, even
    // when a new tempo or a pending landing forces the work anyway.
    if (! controls.read (*this, chunkStart) && sameTime && ! delayTimesLand)
        return;

    appliedTime = time;
    const auto value = [this] (int s) { return controls[(size_t) s]; };

    loopMode = value (modeStream) != 0.0f;
    // Has to be set before the loop below, where setTapTime depends on it.
    synced = value (syncStream) != 0.0f;
    loopFeedback = value (loopFeedbackStream);
    timeLevel = value (timeLevelStream);

    for (int k = 0; k < numTaps; ++k)
    {
        const auto tap = (size_t) k;
        setTapTime (k, value (delayTimeStream + k));

        // Advancing by the largest int runs the whole glide out at once, so the tap starts at its
        // target.
        if (delayTimesLand)
            tapDelay[tap].advanceFromAudioThread (std::numeric_limits<int>::max());
        tapPan[tap] = juce::jlimit (0.0f, 1.0f, value (panStream + k));
        tapFeedback[tap] = value (feedbackStream + k);
        tapLevel[tap] = value (levelStream + k);
        // The square roots keep the power constant across the pan: 0.5 gives about 0.707 on both
        // sides, 0.25 gives 0.866 and 0.5. timeLevel is left out here, as process applies it when
        // mixing.
        tapGains[0][tap] = std::sqrt (1.0f - tapPan[tap]) * tapLevel[tap];
        tapGains[1][tap] = std::sqrt (tapPan[tap]) * tapLevel[tap];
    }

    delayTimesLand = false;

    // Tangent warping breaks down at Nyquist; the cutoff ranges reach it
    // at sample rates below 44.1 kHz.
    const auto nyquistGuard = sampleRate * 0.45f;
    const auto highPassCutoff = juce::jlimit (1.0f, nyquistGuard, value (highPassStream));
    const auto lowPassCutoff = juce::jlimit (1.0f, nyquistGuard, value (lowPassStream));

    // Setting the cutoff it already has changes nothing in a filter.
    if (highPassCutoff != appliedCutoffs[0])
    {
        appliedCutoffs[0] = highPassCutoff;

        for (auto& f : highPasses)
            f.setCutoffFrequency (highPassCutoff);
    }

    if (lowPassCutoff != appliedCutoffs[1])
    {
        appliedCutoffs[1] = lowPassCutoff;

        for (auto& f : lowPasses)
            f.setCutoffFrequency (lowPassCutoff);
    }
}

float Time::quietLevel() const noexcept
{
    // Both modes' feedbacks are tested whichever mode is running, so a tap feedback of 1 demands
    // exact silence in loop mode too.
    const auto isBelowUnity = [] (float gain) { return std::abs (gain) < 1.0f; };
    const bool decays = isBelowUnity (loopFeedback)
                        && std::all_of (tapFeedback.begin(), tapFeedback.end(), isBelowUnity);

    return decays ? silenceLevel : 0.0f;
}

void Time::followSilence (bool quiet, float tapPeak, int length) noexcept
{
    if (! tailsCanEnd || ! quiet || ! (tapPeak <= quietLevel()))
    {
        quietSamples = 0;
        return;
    }

    // The cap at half the int range leaves room to add the next length without overflow, however
    // long the silence lasts.
    quietSamples = std::min (quietSamples + length, std::numeric_limits<int>::max() / 2);

    // What the taps will play is what went into them over their delays.
    float longestLoop = (float) processBlock;

    // The larger of current and target covers a glide in either direction. Four settled taps of
    // 24000 samples need more than 96032 quiet samples, the 32 being processBlock.
    for (const auto& delay : tapDelay)
        longestLoop += std::max (delay.current, delay.target.load());

    if ((float) quietSamples > longestLoop)
    {
        // reset sets idle to false, so idle has to be raised after it.
        reset();
        idle = true;
    }
}

void Time::advanceIdle (int length) noexcept
{
    // Only the glides go on: they advance sample by sample, as when playing.
    for (auto& delay : tapDelay)
    {
        // A tap that has arrived and has no new target flagged needs no stepping.
        if (delay.current == delay.lastTarget && ! delay.dirty.load (std::memory_order_acquire))
            continue;

        for (int i = 0; i < length; ++i)
            delay.advance (1);
    }
}

void Time::process (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept
{
    numChannels = juce::jmin (numChannels, 2, buffer.getNumChannels());
    // Measured before the echoes are mixed into this same buffer; afterwards it would no longer
    // describe the input alone.
    const bool quiet = plugin::dsp::isQuiet (buffer, numChannels, start, length, quietLevel());

    // Nothing but exact zeros has entered since the memory was last clear:
    // it is clear still, and the echo has nothing to play.
    if (! holdsSound && tailsCanEnd && ! idle)
    {
        // The limit here is exact zero, not quietLevel: a faint sample would still leave something
        // in the delay lines, and they could no longer be taken as clear.
        if (plugin::dsp::isQuiet (buffer, numChannels, start, length, 0.0f))
        {
            idle = true;
            quietSamples = 0;
        }
        else
        {
            holdsSound = true;
        }
    }

    if (idle)
    {
        // The buffer is left as it is, so the dry sound passes and nothing is written to the delay
        // lines.
        if (quiet)
        {
            advanceIdle (length);
            return;
        }

        idle = false;
        holdsSound = true;
    }

    wetBuffer.clear (start, length);
    // In loop mode each tap is fed by the one before within the same sample, so the taps must run
    // in order. The lanes serve parallel taps only, and need at least one channel because they
    // index channel numChannels - 1.
    const auto tapPeak = loopMode         ? runTaps<true> (buffer, numChannels, start, length)
                         : lanesRun && numChannels > 0 ? runTapsInLanes (buffer, numChannels, start, length)
                                          : runTaps<false> (buffer, numChannels, start, length);

    for (int c = 0; c < numChannels; ++c)
        buffer.addFrom (c, start, wetBuffer, c, start, length, timeLevel);

    for (auto& f : highPasses)
        f.snapToZero();

    for (auto& f : lowPasses)
        f.snapToZero();

    // Comes last because it may clear the delay lines and filters, which the kernels need until
    // the wet sound is made.
    followSilence (quiet, tapPeak, length);
}

template <bool loop>
float Time::runTaps (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept
{
    // A delay that stands still reads the same way all chunk long; only a
    // gliding one is worked out again at every sample.
    std::array<TimeDelayLine::Read, numTaps> reads;
    std::array<bool, numTaps> gliding {};
    bool anyGliding = false;

    for (size_t k = 0; k < numTaps; ++k)
    {
        gliding[k] = isGliding (k);
        anyGliding = anyGliding || gliding[k];

        if (! gliding[k])
            reads[k] = delayLines[k].readFor (tapDelay[k].current);
    }

    float tapPeak = 0.0f;

    for (int i = start; i < start + length; ++i)
    {
        // Glides advance once per sample, outside the channel loop; inside it a stereo buffer
        // would glide twice as fast and its channels would read at different delays.
        if (anyGliding)
            for (size_t k = 0; k < numTaps; ++k)
                if (gliding[k])
                    reads[k] = delayLines[k].readFor (tapDelay[k].advanceFromAudioThread (1));

        for (int c = 0; c < numChannels; ++c)
        {
            const auto x = buffer.getSample (c, i);
            const auto& gains = tapGains[(size_t) c];
            float wet = 0.0f;

            for (size_t k = 0; k < numTaps; ++k)
            {
                float v = 0.0f;

                if constexpr (! loop)
                    v = lowPasses[k].processSample (c, highPasses[k].processSample (c, x + tapFeedback[k] * lastOutput[k]));
                else if (k == 0)
                    v = lowPasses[0].processSample (c, highPasses[0].processSample (c, x + loopFeedback * lastOutput[numTaps - 1]));
                else
                    v = lastOutput[k - 1];

                const auto y = juce::jlimit (-1.0f, 1.0f, delayLines[k].writeAndRead (c, v, reads[k]));
                // The peak is taken before pan and level, so a muted tap that still echoes keeps
                // the effect awake.
                tapPeak = std::max (tapPeak, std::abs (y));
                lastOutput[k] = y;
                wet += gains[k] * y;
            }

            wetBuffer.setSample (c, i, wet);
        }
    }

    return tapPeak;
}

bool Time::isGliding (size_t tap) const noexcept
{
    const auto& delay = tapDelay[tap];
    return ! shortcutsTaken || delay.dirty.load (std::memory_order_relaxed) || delay.current != delay.lastTarget;
}

// Copies feedback, filter states and coefficients into a lane structure, lets lanes::run process
// one or more runs, and copies the states back. The delay lines are passed by pointer and so are
// worked on directly.
float Time::runTapsInLanes (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept
{
    // The four parallel taps run side by side with the state they keep
    // here handed over and back.
    lanes::Taps taps;
    taps.lines = delayLines.data();

    for (size_t k = 0; k < numTaps; ++k)
    {
        taps.lastOutput[k] = lastOutput[k];
        taps.feedback[k] = tapFeedback[k];
        taps.highPassCoefficient[k] = highPasses[k].getCoefficient();
        taps.lowPassCoefficient[k] = lowPasses[k].getCoefficient();

        // Both channels are filled in even for a mono buffer, because the copy back at the end
        // writes both.
        for (int c = 0; c < 2; ++c)
        {
            taps.highPassState[c][k] = highPasses[k].getState (c);
            taps.lowPassState[c][k] = lowPasses[k].getState (c);
            taps.gains[c][k] = tapGains[(size_t) c][k];
        }
    }

    std::array<bool, numTaps> gliding {};
    bool anyGliding = false;
    lanes::Reads still;

    for (size_t k = 0; k < numTaps; ++k)
    {
        gliding[k] = isGliding (k);
        anyGliding = anyGliding || gliding[k];

        if (! gliding[k])
            lanes::setLane (still, k, delayLines[k].readFor (tapDelay[k].current));
    }

    // Gliding taps are worked out sample by sample a run ahead: their
    // glides do not depend on the sound.
    auto& moving = movingReads;
    float tapPeak = 0.0f;

    for (int done = 0; done < length;)
    {
        // Gliding runs are limited to the size of movingReads: 100 samples go as 32, 32, 32 and 4.
        // With all delays standing still, one read serves the whole length.
        const auto run = anyGliding ? std::min (length - done, processBlock) : length;

        if (anyGliding)
        {
            for (int i = 0; i < run; ++i)
            {
                auto& reads = moving[(size_t) i];
                // Starting from the still reads gives the standing taps their lanes; only the
                // gliding lanes are then overwritten.
                reads = still;

                for (size_t k = 0; k < numTaps; ++k)
                    if (gliding[k])
                        lanes::setLane (reads, k, delayLines[k].readFor (tapDelay[k].advanceFromAudioThread (1)));
            }
        }

        const auto first = start + done;
        // With one channel both pointers lead to channel 0.
        const float* input[2] = { buffer.getReadPointer (0, first), buffer.getReadPointer (numChannels - 1, first) };
        float* wet[2] = { wetBuffer.getWritePointer (0, first), wetBuffer.getWritePointer (numChannels - 1, first) };
        const auto runPeak = lanes::run (taps, anyGliding ? moving.data() : &still, anyGliding, input, wet,
                                         numChannels, run);
        tapPeak = std::max (tapPeak, runPeak);
        done += run;
    }

    // Without this hand-back the next call would start from old filter states and old feedback.
    for (size_t k = 0; k < numTaps; ++k)
    {
        lastOutput[k] = taps.lastOutput[k];

        for (int c = 0; c < 2; ++c)
        {
            highPasses[k].setState (c, taps.highPassState[c][k]);
            lowPasses[k].setState (c, taps.lowPassState[c][k]);
        }
    }

    return tapPeak;
}

size_t Time::clearSpare (size_t budget) noexcept
{
    size_t done = 0;

    // The budget is in bytes, the lines count samples, and earlier lines are served first. Of 1000
    // bytes the first line may wipe 250 samples; if it wipes 100, 600 bytes or 150 samples remain
    // for the next.
    for (auto& line : delayLines)
        done += sizeof (float) * line.clearSpare ((budget - done) / sizeof (float));

    return done;
}

// The delay glides are not touched, so a tap still moving to a new time carries on from where it
// was.
void Time::reset() noexcept
{
    wetBuffer.clear();
    quietSamples = 0;
    idle = false;
    holdsSound = false;

    for (size_t k = 0; k < numTaps; ++k)
    {
        delayLines[k].reset();
        lastOutput[k] = 0.0f;
        highPasses[k].reset();
        lowPasses[k].reset();
    }
}
