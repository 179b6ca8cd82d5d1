#pragma once

/*  plugin::Modulators: the 17 modulation slots of the instrument.

    Every 32 samples the processor lets it render all slots for all 16 voices,
    right before the parameters read the slot outputs through their mappings.
    The voices report note starts and stops and their pressure, timbre, mod
    wheel and release velocity here. It also holds the fixed wavetables of the
    simple table LFOs, follows the per-user "mpe" switch (pressure smoothing),
    and saves and loads the modulation state as the "MODULATORS" tree of
    patches and host state.

    Threads: process, the voice entry points and the sources run on the audio
    thread; the trees, the kinds and the "mpe" switch change on the message
    thread. Nothing is allocated after prepare.
*/

#include <array>
#include <cstdint>
#include <memory>

#include <juce_data_structures/juce_data_structures.h>

#include "modulation/ModulationSlot.h"
#include "modulation/Wavetables.h"

class TimeInfoProvider;
class UserSettings;

namespace Modulation
{
class ADSR;
class YEV_NoiseLFO;
} // namespace Modulation

namespace plugin
{
class Parameters;

class Modulators : private juce::ValueTree::Listener
{
public:
    static constexpr int numSlots = Modulation::numSlots;
    static constexpr int numVoices = Modulation::Slot::numVoices;

    Modulators (TimeInfoProvider& timeInfo, juce::ValueTree& userSettingsTree);
    Modulators (TimeInfoProvider& timeInfo, UserSettings& userSettings);
    ~Modulators() override;

    /** Message thread, while no block runs: sizes every source of every slot. */
    void prepare (double sampleRate, int blockSize);

    /** Binds the parameter streams of the envelope, LFO, noise-LFO and pad
        sources, per voice (part of the parameter set's prepare). */
    void linkSourceStreams (Parameters& parameters);

    /** Audio thread, once per control chunk of at most 32 samples. A slot
        whose sources are at rest and whose inputs have not changed leaves
        its pass out, and an LFO slot no mapping reads only steps its phases
        (Modulation::Slot). */
    void process (int startSample, int numSamples) noexcept;

    /** The thread that applies a patch: asks the cache for every slot's
        current sources (see Modulation::Slot::prefetchCurrentSources). */
    void prefetchCurrentSources() const noexcept;

    /** Audio thread, before the block's passes: whether an editor shows the
        slot scopes (Modulation::Slot::setDisplayFed). */
    void setDisplaysFed (bool fed) noexcept;

    /** Audio thread, before the chunks of a sub-block: the voices that
        sound, bit v for voice v (Modulation::Slot::setSoundingVoices). */
    void setSoundingVoices (std::uint32_t voiceBits) noexcept;

    /** While no block runs (tests): off, every voice counts as sounding,
        the reference that the silent voices' skipped passes are compared
        with. */
    void setSilentVoicesSkipped (bool shouldSkip) noexcept;

    /** While no block runs (tests): off, every slot runs every pass. */
    void setRestingPassesSkipped (bool shouldSkip) noexcept;

    /** While no block runs (tests): off, every LFO slot works out its
        values even while no mapping reads them. */
    void setUnreadValuesSkipped (bool shouldSkip) noexcept;

    // Voice entry points (audio thread).
    void noteStarted (int voice, int noteNumber, float velocity) noexcept;
    void noteStopped (int voice, bool allowTailOff) noexcept;

    /** A note that starts after this sub-block's control chunks ran: the
        voice's envelopes render again from its first sample to the end of
        the range, so it is heard from that sample instead of the next
        sub-block. Only envelopes: they restart with the note, while sources
        that run on would be advanced twice. */
    void renderEnvelopesFrom (int voice, int startSample, int numSamples) noexcept;
    void setPressure (int voice, float pressure) noexcept;
    /** setPressure for every voice. */
    void setPressures (float pressure) noexcept;
    void setTimbre (int voice, float timbre) noexcept;
    void setModWheel (int voice, float value) noexcept;
    void setReleaseVelocity (int voice, float velocity) noexcept;

    /** The note's sources go back to input 0; the mod wheel keeps its value,
        since it belongs to the controller, not to the note. */
    void resetTransformedSources (int voice) noexcept;

    /** The voice's Env A, or null while slot 6 renders another kind. */
    Modulation::ADSR* getAmpEnvelope (int voice) noexcept;

    /** The voice's noise LFO, or null while slot 12 renders another kind. */
    Modulation::YEV_NoiseLFO* getNoiseLfo (int voice) noexcept;

    Modulation::Slot& getSlot (int slotId) { return *slots[(size_t) slotId]; }
    Modulation::Transform& getTransform (int slotId) { return getSlot (slotId).getTransform(); }
    juce::ValueTree& getKeytrackTree() { return getSlot (Modulation::KeytrackSlot).getKeytrackTree(); }
    const brenvo::Wavetables& getWavetables() const noexcept { return *wavetables; }

    juce::ValueTree toValueTree() const;

    /** Child i goes to slot i. A missing or short tree leaves the slots it
        does not reach as they are. */
    void fromValueTree (const juce::ValueTree& tree);

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    juce::ValueTree settings;
    bool silentVoicesSkipped = true;

    /** Moved on by every stream version change of a parameter that feeds a
        source (linkSourceStreams), so that a slot at rest can tell at one
        look that none has moved. The parameters go before the Modulators. */
    std::uint32_t sourceStreamChanges = 0;
    std::shared_ptr<const brenvo::Wavetables> wavetables = brenvo::Wavetables::getShared();
    std::array<std::unique_ptr<Modulation::Slot>, numSlots> slots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Modulators)
};
} // namespace plugin
