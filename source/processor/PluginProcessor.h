#pragma once

/*  PluginProcessor: the audio processor of every build.

    It owns every engine object as a member, built in declaration order and
    destroyed in reverse, and runs the audio thread's road: host tempo and
    pending notifications, MIDI intake (channel filter, controller capture,
    keyboard states, program changes), then sub-blocks of at most 64 samples
    with a 32-sample control rate (modulators, parameter updates), the
    arpeggiator, the synthesiser with its master gain, the effects and the
    output tap, and finally a fixed output gain of -6 dB and the reference
    tone. A patch, whether restored by the host (on whatever thread it calls
    setStateInformation) or loaded from the library, is applied on the thread
    that loads it, its tables built there too; the audio thread then takes
    it whole at the start of its next block, its parameters and modulation
    without their ramps, so that no part of it waits for the message thread
    and a note in that block plays nothing of the old patch. A note from the
    host is heard from its own sample (the voice's
    envelopes catch up from there within the sub-block), an arpeggiator note
    from the start of its sub-block; the design keeps no latency.

    Everything the block loop touches is sized in prepareToPlay; the loop
    itself allocates nothing, takes no lock of its own and touches no file.
    The processor is large (the synthesiser embeds the sample memory) and is
    only ever created on the heap.

    Threads. Three threads meet here: the audio thread (processBlock), the
    message thread, which owns the value trees, the undo manager, the patch
    library and every timer, asynchronous update and parameter delivery of
    the members, and the host's thread, which builds the processor,
    restores and saves its state and destroys it. In a plug-in the message
    thread is often not the host's: the framework runs its own. So the
    host's calls that reach what the message thread owns - construction,
    destruction, prepareToPlay, setStateInformation and
    getStateInformation - hold the message thread for their length (brenvo::MessageThreadHold): none of
    the members' callbacks runs meanwhile, none runs for a member not built
    yet or being destroyed, and the holder does the message thread's part
    of the work in place. The audio thread never waits for either.
    Teardown runs under the same hold and takes the voices down first,
    while the banks and parameters their oscillators leave are still whole.
*/

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "GlobalTuningProvider.h"
#include "InstanceSettings.h"
#include "PatchManager.h"
#include "ScopeTap.h"
#include "StateIDs.h"
#include "UserSettings.h"
#include "YEV_LockManager.h"
#include "dsp/DawSyncHandler.h"
#include "dsp/ReferenceTone.h"
#include "dsp/Synth.h"
#include "dsp/TailLength.h"
#include "dsp/YEV_EffectsStage.h"
#include "midi/bv_MidiCCManager.h"
#include "modulation/Modulators.h"
#include "modulation/TimeInfoProvider.h"
#include "modulation/YEV_XYPadMappings.h"
#include "parameters/Parameters.h"
#include "utilities/bv_AtomicWrapper.h"
#include "utilities/bv_MessageThreadHold.h"

class PluginProcessor : public juce::AudioProcessor
{
public:
    /** A window into the block loop for tests and measurement harnesses.
        Called on the audio thread; must not allocate or block. */
    struct RenderProbe
    {
        virtual ~RenderProbe() = default;
        /** A control chunk of n samples starting at `start` within its sub-block. */
        virtual void controlChunk (int start, int n) { juce::ignoreUnused (start, n); }
        /** The MIDI of a sub-block, positions relative to its start. */
        virtual void subBlockMidi (const juce::MidiBuffer& slice, int hostPosition)
        {
            juce::ignoreUnused (slice, hostPosition);
        }
        /** A sub-block after the effects, before it is tapped and copied out. */
        virtual void subBlockRendered (juce::AudioBuffer<float>& renderBuffer, int hostPosition, int n)
        {
            juce::ignoreUnused (renderBuffer, hostPosition, n);
        }
    };

    static constexpr int maxSubBlockSize = 64;
    static constexpr int controlChunkSize = 32;

    /** The fixed output gain, 10^-0.3 in single precision (about -6 dB). */
    static float outputGain() noexcept;

    /** Runs standalone when it is created with the standalone wrapper type
        (the standalone holder sets it before it creates the processor). */
    PluginProcessor();
    explicit PluginProcessor (bool runsStandalone);
    ~PluginProcessor() override;

    /** Whether this processor runs in the standalone application (it then
        owns the tempo and filters the MIDI channel). */
    bool isStandalone() const noexcept { return standalone; }

    //==============================================================================
    const juce::String getName() const override { return "YEV"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    /** The longest tail the current settings can ring (release, echoes,
        reverb); infinite while a feedback holds the echoes up. Any thread. */
    double getTailLengthSeconds() const override { return tailLength.seconds ((double) timeInfo.getBpm()); }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Hosts and validators expect the one program to have a name.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destination) override;

    /** "VC2!": the framework's binary wrapping of a state's XML text. */
    static constexpr juce::uint32 stateMagic = 0x21324356;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    plugin::dsp::Synth& getSynth() noexcept { return synth; }
    /** The effects chain that plays the current patch. */
    YEV_EffectsStage& getEffectsStage() noexcept { return *liveEffects; }
    brenvo::MidiCCManager& getMidiCCManager() noexcept { return midiCCManager; }
    PatchManager& getPatchManager() noexcept { return patchManager; }

    /** A patch from the library is loaded, but a waveform it plays is still
        being built and the voices play the previous one until the message
        thread hands it over (Wavetable::buildInBackground). */
    bool isBuildingTablesInBackground() noexcept;
    plugin::dsp::DawSyncHandler& getDawSyncHandler() noexcept { return dawSyncHandler; }
    plugin::YEV_XYPadMappings& getXYPadMappings() noexcept { return xyPadMappings; }
    InstanceSettings& getInstanceSettings() noexcept { return instanceSettings; }
    UserSettings& getUserSettings() noexcept { return userSettings; }
    plugin::Parameters& getParameters() noexcept { return parameters; }
    plugin::Modulators& getModulators() noexcept { return modulators; }
    juce::ValueTree& getArpeggiatorState() noexcept { return arpeggiator.getStateTree(); }
    Arpeggiator& getArpeggiator() noexcept { return arpeggiator; }
    GlobalTuningProvider& getGlobalTuning() noexcept { return globalTuning; }
    TimeInfoProvider& getTimeInfo() noexcept { return timeInfo; }
    const ScopeTap& getScopeTap() const noexcept { return scopeTap; }

    int getSubBlockSize() const noexcept { return (int) subBlockSize; }

    /** The control-rate loop of one sub-block, from sample 0: the
        modulation, and unless told otherwise the parameters' streams. */
    void processControlBlocks (int numSamples, bool updateParameters = true) noexcept;

    /** Writes the per-user properties file; false when it could not be written. */
    bool saveUserProps();

    /** Message thread, while no block runs. */
    void setRenderProbe (RenderProbe* newProbe) noexcept { probe.store (newProbe); }

    /** Message thread: each editor says when it opens and closes. The slot
        scopes and the output tap are fed only while one is open; nobody else
        reads them, so a closed instance spends nothing on them. */
    void editorOpened() noexcept { openEditors.fetch_add (1, std::memory_order_acq_rel); }
    void editorClosed() noexcept { openEditors.fetch_sub (1, std::memory_order_acq_rel); }
    bool areDisplaysFed() const noexcept { return openEditors.load (std::memory_order_acquire) > 0; }

private:
    enum class StandaloneChoice
    {
        fromWrapperType,
        yes,
        no
    };

    explicit PluginProcessor (StandaloneChoice choice);

    /** Offline render only: loads what the patch asks for (waveform tables,
        noise samples) and the message thread has not loaded yet. */
    void loadPendingSourcesForOfflineRender();

    /** The thread that applied a patch, once the engine holds all of it
        (its tables and noise samples loaded as its parameter data was set,
        followSourceParameters): asks the audio thread to take the patch at
        the start of its next block. */
    void handOverAppliedPatch();

    /** The thread that applied a patch, as the patch manager says it is
        applied: a patch from the library first waits for the waveforms it
        built beside the rest of its load, so that its voices start on them
        rather than on the old patch's; then handOverAppliedPatch. */
    void patchApplied();

    /** The thread that applies a patch: every oscillator takes the table of
        its waveform parameter and the noise its sample, built if need be. */
    void followSourceParameters();

    /** The thread that applies a patch, before its parameters land: the
        voices that sound keep their tables for their fade. */
    void keepTablesForFade();

    /** Audio thread, when it takes an applied patch and before the
        patch's parameters land: the old patch's fade-out begins (every
        voice's cut, held or released, and its effects' clear), to be heard
        over the next sub-blocks with the settings it was made with; the
        keys still held start again as the new patch's notes in its first
        sub-block. */
    void beginOutgoingPatch() noexcept;

    /** Audio thread, once per sub-block: the next numSamples of the old
        patch's fade-out, through its effects while they fade, added to the
        sub-block. */
    void mixOutgoingPatch (int numChannels, int numSamples) noexcept;

    /** How much of the memory an earlier fade gave back a patch change
        wipes at once, so that the chains can change over. */
    static constexpr size_t spareBytesAtPatchChange = 2 * YEV_EffectsStage::spareBytesPerSubBlock;

    struct AppliedPatchListener final : public brenvo::ksv::PatchManager::Listener
    {
        explicit AppliedPatchListener (PluginProcessor& p) : owner (p) {}
        void patchAboutToChange (brenvo::ksv::PatchManager*) override { owner.keepTablesForFade(); }
        void patchApplied (brenvo::ksv::PatchManager*) override { owner.patchApplied(); }
        PluginProcessor& owner;
    };
    void filterMidiChannel (juce::MidiBuffer& midi);
    void sliceMidi (const juce::MidiBuffer& midi, int start, int length);
    juce::ValueTree createStateTree() const;

    // First in, last out: held while the host's thread builds or destroys
    // this processor, so no timer, asynchronous update or parameter delivery
    // of a member runs on the message thread before the processor is whole
    // or after it began to go.
    brenvo::MessageThreadHold messageThreadHold;

    juce::int64 maxBlockSize = 0;
    juce::int64 subBlockSize = 0;

    TimeInfoProvider timeInfo;
    GlobalTuningProvider globalTuning;
    UserSettings userSettings;
    // Declared before the parameters so they outlive them: the parameters that feed
    // modulation sources count their stream changes into a counter the modulators own.
    plugin::Modulators modulators;
    plugin::Parameters parameters;
    InstanceSettings instanceSettings;
    plugin::YEV_XYPadMappings xyPadMappings;
    plugin::dsp::DawSyncHandler dawSyncHandler;
    brenvo::MidiCCManager midiCCManager;
    Arpeggiator arpeggiator;
    PatchManager patchManager;
    plugin::dsp::ReferenceTone referenceTone;
    plugin::dsp::Synth synth;
    // Two effects chains: at a patch change the one that played the old
    // patch fades out on its voices' fade while the other plays the new.
    // They share one set of delay, recording and reverb memories.
    YEV_EffectsStage effectsStage, secondEffectsStage;
    YEV_EffectsStage* liveEffects = &effectsStage;
    YEV_EffectsStage* outgoingEffects = &secondEffectsStage;
    ScopeTap scopeTap;
    YEV_LockManager lockManager;

    juce::AudioBuffer<float> renderBuffer;

    // The old patch's fade-out at a patch change, one sub-block of it.
    juce::AudioBuffer<float> outgoingBuffer;
    juce::MidiBuffer midiSlice;
    juce::MidiBuffer midiScratch;

    juce::CachedValue<brenvo::AtomicWrapper<int>> activeMidiChannel;
    juce::CachedValue<brenvo::AtomicWrapper<bool>> mpe;

    bool effectsResetPending = false;
    const bool standalone;

    // Raised by handOverAppliedPatch, taken at the start of a block.
    std::atomic<bool> appliedPatchPending { false };
    AppliedPatchListener appliedPatchListener { *this };

    std::atomic<RenderProbe*> probe { nullptr };
    std::atomic<int> openEditors { 0 };

    TailLength tailLength { parameters.getValueTreeState() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
