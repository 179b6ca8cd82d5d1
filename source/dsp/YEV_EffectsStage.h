#pragma once

/*  YEV_EffectsStage: the global effects chain, run once per sub-block on the
    summed voice mix, in place, between the master gain and the output tap.

    It owns Colour, Time and Space, switches each on and off from its
    Off/On parameter, and places Colour before ("PRE") or after ("POST")
    Time and Space; Time always precedes Space. Controls are read once per
    32-sample chunk from the parameters' mono streams.

    A clear costs the audio thread no wipe of the effects' memories (about
    9 MB): each hands its memory over for a clean spare, and the one it let
    go is wiped a piece at a time over the sub-blocks that follow.

    Nothing the effects do changes the sound in one sample. An effect
    switched on fades in; one switched off fades out over a few
    milliseconds, and then its memory is cleared, so it keeps no tail and
    switching it on again starts from silence. A change of "Colour
    Routing" fades Colour out where it was and back in where it goes. A
    new patch clears all three, whether they are on or not, and the
    processor clears them after an all-sound-off: the effects' part of the
    sound fades out, still with the settings it was made with, the tails
    are cleared, and the effects fade back in with the new settings. At a
    patch change the processor keeps two chains: the one that played the
    old patch fades out over the next sub-blocks on the old voices' fade
    (fadeOutForPatchChange), while the other starts empty with the new
    patch's settings (startForPatchChange), so that the new patch's effects
    take its first note whole; when nothing of the old patch sounds (no
    voice fades and the chain holds no tail: holdsNoSound), the chain
    playing starts for the new patch itself. A fade is a blend of the
    signal with and without the effect; a setting that stays put costs
    nothing.

    The two chains share one set of memories (shareMemoryWith): the chain
    that starts takes the clean spare of the one that fades out (lendMemory),
    and gets back the block that one played in as its own spare once the
    fade has ended, to be wiped as after any clear.

    Threads: everything runs on the audio thread (prepare while no block
    runs). Every scratch buffer is sized for
    the largest sub-block in prepare, so processing never allocates, whatever
    lengths the sub-blocks take. */

#include <atomic>
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/Colour.h"
#include "dsp/SwitchCrossfade.h"
#include "dsp/Space.h"
#include "dsp/Time.h"
#include "parameters/ParameterStreamLinker.h"

class TimeInfoProvider;

namespace plugin
{
class Parameters;
}

class YEV_EffectsStage : public ParameterStreamLinkerMono
{
public:
    /** The longest sub-block the processor hands over. */
    static constexpr int maximumBlockSize = 64;
    static constexpr int controlInterval = 32;

    YEV_EffectsStage (plugin::Parameters& parameterSet, TimeInfoProvider& timeInfo);

    /** How long the effects' part of the sound takes to fade out before a
        clear, and to fade back in after it; an effect switched on or off
        fades in or out as long. */
    static constexpr double clearFadeSeconds = SwitchCrossfade::defaultSeconds;

    /** How much of the memory that clears let go is wiped per sub-block:
        Time's whole memory in about 80 ms at 48 kHz. */
    static constexpr size_t spareBytesPerSubBlock = 128 * 1024;

    void prepare (float sampleRate);
    void process (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    /** Clears every tail at once. */
    void reset() noexcept;

    /** Clears every tail without a step: the processed sound fades to the
        unprocessed one, the tails are cleared, and the effects fade back in. */
    void fadeOutAndReset() noexcept;

    /** A patch change, on the chain that played the old patch: from the
        next process on, the sound given to it (the old patch's voices
        fading out) keeps the settings it was made with while the effects'
        part of it fades out; then every tail is cleared. */
    void fadeOutForPatchChange() noexcept;

    /** A patch change, on the chain that plays the new patch: it starts
        empty and takes the new patch's controls at once, the echo's delay
        times standing at their values rather than gliding there. */
    void startForPatchChange() noexcept;

    /** Whether the chain gives out nothing but what it is given: Colour is
        off (its bands shape whatever passes), and Time and Space are off or
        have ended their tails. With silence going in, it gives silence out,
        whatever its fades. */
    bool holdsNoSound() const noexcept;

    /** Whether the effects' part of the sound is fading out before a clear. */
    bool isFadingOut() const noexcept { return isClearingOut(); }

    /** While no block runs, before either chain is prepared: this chain
        holds no delay, recording or reverb memory of its own; it plays in
        the spare memory owner lends it at a patch change. */
    void shareMemoryWith (YEV_EffectsStage& owner);

    /** A patch change, on the chain that played the old patch: whether it
        has its spare memory to lend, with at most budget bytes of it left
        to wipe (wiped now). */
    bool canLendMemory (size_t budget) noexcept;

    /** A patch change, on the chain that played the old patch, before
        fadeOutForPatchChange: the chain sharing its memory (which holds
        none) takes its clean spare, and the clear at the end of this
        chain's fade hands the memory it played in to that chain as its
        spare. */
    void lendMemory() noexcept;

    Colour& getColour() noexcept { return colour; }
    Time& getTime() noexcept { return time; }
    Space& getSpace() noexcept { return space; }

private:
    /** One effect's place in the chain: whether its switch is on, whether
        it runs (it may still fade out), and the blend from the signal
        without it (0) to the signal with it (1). */
    struct EffectSwitch
    {
        bool wanted = false;
        bool running = false;
        bool clearWhenOut = false;
        SwitchCrossfade fade;
    };

    void updateControls (int chunkStart) noexcept;
    void steer (EffectSwitch& effect, bool on, bool mustLeave) noexcept;
    void processChunk (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept;

    template <typename Run, typename Clear>
    void processEffect (EffectSwitch& effect, juce::AudioBuffer<float>& buffer, int numChannels, int start, int length,
                        Run&& run, Clear&& clear) noexcept;

    void clearTails() noexcept;
    void clearSpareMemory() noexcept;
    bool isClearingOut() const noexcept { return clearFade.getTarget() == 0.0f; }

    /** Calls f with each of the effects' memories (SpareMemory<float> or
        SpareMemory<double>). */
    template <typename F>
    void forEachMemory (F&& f)
    {
        time.forEachMemory (f);
        space.forEachMemory (f);
    }

    plugin::Parameters& parameters;
    int colourRouting = 0;
    Colour colour;
    Time time;
    Space space;
    EffectSwitch colourSwitch, timeSwitch, spaceSwitch;

    // After prepare and after every clear the switches take their streams
    // at once: there is no tail to fade, and the clear fades back in.
    bool switchesSettled = false;

    // While the chain fades out for a patch change, with its memory lent
    // on the clear at the fade's end: no tail ends and no effect switched
    // off is cleared before that (what the tails could end set aside).
    bool fadingForPatchChange = false;
    bool timeTailsCanEnd = true, spaceTailsCanEnd = true;

    // The clear fade, from the unprocessed segment (0) to the processed one
    // (1); the unprocessed input of the segment, and of an effect's chunk
    // while that effect fades.
    SwitchCrossfade clearFade;
    juce::AudioBuffer<float> unprocessed { 2, maximumBlockSize };
    juce::AudioBuffer<float> withoutEffect { 2, maximumBlockSize };

    JUCE_DECLARE_NON_COPYABLE (YEV_EffectsStage)
};
