#pragma once

/*  YEV_EffectsStage: the global effects chain, run once per sub-block on the
    summed voice mix, in place, between the master gain and the output tap.

    It owns Colour, Time and Space, switches each on and off from its
    Off/On parameter, and places Colour before ("PRE") or after ("POST")
    Time and Space; Time always precedes Space. Controls are read once per
    32-sample chunk from the parameters' mono streams.

    An effect switched off keeps no tail: its memory is cleared at the
    moment it goes off, so switching it on again starts from silence. A new
    patch clears all three at the start of the next block, whether they are
    on or not, and the processor clears them after an all-sound-off: both
    without a step, the effects' part of the sound fading out over a few
    milliseconds before the tails are cleared and fading back in after.

    Threads: the patch manager calls patchApplied on the thread that applied
    the patch, which only raises an atomic flag; everything else runs on the audio
    thread (prepare while no block runs). Every scratch buffer is sized for
    the largest sub-block in prepare, so processing never allocates, whatever
    lengths the sub-blocks take. */

#include <atomic>
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/Colour.h"
#include "dsp/Space.h"
#include "dsp/Time.h"
#include "parameters/ParameterStreamLinker.h"
#include "ksv/bv_PatchManager.h"

class TimeInfoProvider;

namespace plugin
{
class Parameters;
}

class YEV_EffectsStage : public ParameterStreamLinkerMono,
                         public brenvo::ksv::PatchManager::Listener
{
public:
    /** The longest sub-block the processor hands over. */
    static constexpr int maximumBlockSize = 64;
    static constexpr int controlInterval = 32;

    YEV_EffectsStage (plugin::Parameters& parameterSet, brenvo::ksv::PatchManager& patchManagerToUse, TimeInfoProvider& timeInfo);
    ~YEV_EffectsStage() override;

    /** How long the effects' part of the sound takes to fade out before a
        clear, and to fade back in after it. */
    static constexpr double clearFadeSeconds = 0.004;

    void prepare (float sampleRate);
    void process (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    /** Clears every tail at once. */
    void reset() noexcept;

    /** Clears every tail without a step: the processed sound fades to the
        unprocessed one, the tails are cleared, and the effects fade back in. */
    void fadeOutAndReset() noexcept;

    void patchApplied (brenvo::ksv::PatchManager*) override;

    Colour& getColour() noexcept { return colour; }
    Time& getTime() noexcept { return time; }
    Space& getSpace() noexcept { return space; }

private:
    void updateControls (int chunkStart) noexcept;
    void processChunk (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept;
    void clearTails() noexcept;
    void applyClearFade (juce::AudioBuffer<float>& buffer, int numChannels, int length) noexcept;

    plugin::Parameters& parameters;
    brenvo::ksv::PatchManager& patchManager;
    int colourRouting = 0;
    Colour colour;
    Time time;
    Space space;
    std::atomic<bool> resetRequested { false };
    bool colourOn = false;
    bool timeOn = false;
    bool spaceOn = false;

    // The clear fade: samples left of the fade-out and of the fade-in, -1
    // when not running; the input of the segment being faded.
    juce::AudioBuffer<float> unprocessed { 2, maximumBlockSize };
    int clearFadeLength = 192;
    int clearFadeOut = -1;
    int clearFadeIn = -1;

    JUCE_DECLARE_NON_COPYABLE (YEV_EffectsStage)
};
