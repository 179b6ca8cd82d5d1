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
    on or not; the processor also calls reset after an all-sound-off.

    Threads: the patch manager calls patchChanged on the message thread,
    which only raises an atomic flag; everything else runs on the audio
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

    void prepare (float sampleRate);
    void process (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;
    void reset() noexcept;

    void patchChanged (brenvo::ksv::PatchManager*) override;

    Colour& getColour() noexcept { return colour; }
    Time& getTime() noexcept { return time; }
    Space& getSpace() noexcept { return space; }

private:
    void updateControls (int chunkStart) noexcept;
    void processChunk (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept;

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

    JUCE_DECLARE_NON_COPYABLE (YEV_EffectsStage)
};
