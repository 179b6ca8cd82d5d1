#pragma once

#include "dsp/FilterA.h"
#include "dsp/FilterBSection.h"
#include "dsp/GainStage.h"
#include "dsp/SwitchCrossfade.h"
#include "dsp/YEV_ProcessorBase.h"

/*  The filter stage of one voice: it shapes the generator stage's output
    (channel 0 of the voice buffer) before the voice applies its amplitude
    envelope and pan.

    Three processors: the gain stage (drive into a four-times oversampled
    soft saturator, before or after the filters), Filter A (five bands in
    series) and Filter B (a morphing two-pole filter, optionally four-pole,
    whose cutoff the Mod Osc can move at audio rate). "Filter Routing" runs
    A then B, B then A, or both in parallel on copies averaged back.

    Controls come from the voice's parameter streams once per 32-sample
    chunk. Filter states survive between notes; only prepare clears them.

    A switch ("Gain Stage", "Filter Routing", a filter or a band mode going
    on or off, Filter B's poles) would change the sound in one sample: the
    stage keeps a copy of its filters as they were and runs it with the old
    switches beside the new for a few milliseconds, cross-fading from its
    output to the new one. A switch that arrives during that fade waits for
    its end. Only a switch costs anything.

    Threads: built and prepared on the message thread while no block runs;
    everything else on the audio thread, where nothing allocates: the
    parallel copies and the gain stage's buffers are sized in prepare.
*/
class YEV_FilterStage : public YEV_ProcessorBase
{
public:
    static constexpr size_t streamCount = 28;

    enum Routing
    {
        aThenB = 0,
        bThenA = 1,
        parallel = 2
    };

    YEV_FilterStage (juce::AudioProcessorValueTreeState& parameterState,
                     plugin::Parameters& parameters,
                     int voiceIndex);
    ~YEV_FilterStage() override;

    void prepare (float newSampleRate, float newBlockSize) override;
    void processChunk (juce::AudioBuffer<float>& buffer, int numChannels, int startSample, int numSamples) override;
    void linkParameterStreams() override;
    void updateControls (int sampleIndex) override;

    /** "Gain Stage" of the current chunk: 0 before the filters, 1 after them. */
    int getGainStagePosition() const noexcept { return chain.switches.gainStagePosition; }

    /** The filters of a chunk in the current routing, without the gain stage
        (a group of voices runs its gain stages together around this). */
    void processFilters (juce::AudioBuffer<float>& buffer, int start, int n) noexcept;

    /** processFilters in steps, so that a group of voices runs each filter
        together: beginFilters makes the parallel routing's copies and
        returns the buffer Filter A works on (nullptr: the routing has
        none); Filter B runs where filterBLane (afterFilterA false) puts it,
        then Filter A on its buffer (isFilterAOn), then Filter B where
        filterBLane (afterFilterA true) puts it; endFilters mixes the
        parallel copies back. */
    juce::AudioBuffer<float>* beginFilters (juce::AudioBuffer<float>& buffer, int start, int n) noexcept;
    void endFilters (juce::AudioBuffer<float>& buffer, int start, int n) noexcept;
    bool isFilterAOn() const noexcept { return chain.switches.filterAOn; }

    /** Filter B's lane at one place of the routing for samples start ..
        start + n (n ≤ FilterBSection::maxRun), its coefficients worked out
        into c; an idle lane where Filter B is off or runs at the other
        place. */
    FilterBSection::Lane filterBLane (juce::AudioBuffer<float>& buffer, bool afterFilterA,
                                      FilterBSection::Coefficients& c, int start, int n) noexcept;

    /** The voice's Mod Osc tap, which moves Filter B's cutoff. */
    void setFilterBModSource (const float* source) noexcept;

    /** While a switch fades: renders the chunk's input (channel 0 of the
        buffer, before the stage) with the switches as they were, into a
        buffer of the stage's own. Call after updateControls and before the
        chunk is filtered; blendSwitch then fades from that rendering to the
        buffer's, once the chunk is filtered. Both do nothing otherwise. */
    void renderBeforeSwitch (const juce::AudioBuffer<float>& buffer, int start, int n) noexcept;
    void blendSwitch (juce::AudioBuffer<float>& buffer, int start, int n) noexcept;

    FilterA& getFilterA() noexcept { return chain.filterA; }
    GainStage& getGainStage() noexcept { return chain.gainStage; }

private:
    /** The switches of the stage: what changes the signal's path. */
    struct Switches
    {
        int gainStagePosition = 0;
        int routing = aThenB;
        bool filterAOn = false;
        bool filterBOn = false;
        bool fourPoles = false;
        bool band1Highpass = false;
        bool band5Lowpass = false;

        bool operator== (const Switches& other) const noexcept
        {
            return gainStagePosition == other.gainStagePosition && routing == other.routing
                && filterAOn == other.filterAOn && filterBOn == other.filterBOn && fourPoles == other.fourPoles
                && band1Highpass == other.band1Highpass && band5Lowpass == other.band5Lowpass;
        }

        bool operator!= (const Switches& other) const noexcept { return ! (*this == other); }
    };

    /** The processors with their states and the switches they run with. */
    struct Chain
    {
        GainStage gainStage;
        FilterA filterA;
        FilterBSection filterB1, filterB2;
        Switches switches;
    };

    void processChain (Chain& c, juce::AudioBuffer<float>& buffer, int numChannels, int start, int n) noexcept;
    void processFilters (Chain& c, juce::AudioBuffer<float>& buffer, int start, int n) noexcept;
    juce::AudioBuffer<float>* beginFilters (const Chain& c, juce::AudioBuffer<float>& buffer, int start, int n) noexcept;
    void endFilters (const Chain& c, juce::AudioBuffer<float>& buffer, int start, int n) noexcept;
    FilterBSection::Lane filterBLane (Chain& c, juce::AudioBuffer<float>& buffer, bool afterFilterA,
                                      FilterBSection::Coefficients& coefficients, int start, int n) noexcept;
    void processFilterB (Chain& c, juce::AudioBuffer<float>& buffer, bool afterFilterA, int start, int n) noexcept;
    void applySwitches (const Switches& wanted) noexcept;

    juce::AudioBuffer<float> copyA, copyB;
    Chain chain;

    // The stage as it was before the last switch, the chunk it rendered,
    // and the fade from it (0) to the stage as it is (1).
    Chain beforeSwitch;
    juce::AudioBuffer<float> beforeSwitchBuffer;
    SwitchCrossfade switchFade;
    bool switchesTaken = false;
};
