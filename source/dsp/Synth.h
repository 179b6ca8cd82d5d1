#pragma once

/*  plugin::dsp::Synth: turns MIDI into the sound of sixteen voices.

    A juce::MPESynthesiser whose note handling differs from the framework's
    where the instrument needs it: a held-note list for the mono and legato
    modes, a polyphony limit on the voice search, unison with a detune spread,
    a Hold latch, a non-MPE road for pitch bend, poly aftertouch and
    controllers, a per-channel memory of pressure, timbre and bend for notes
    restarted in mono mode, and a link that points every parameter's mono
    stream at the voice of the newest note (so the synthesiser, the
    arpeggiator and the effects follow that note's modulation).

    It owns the sample memory the voices play from, the keyboard state of the
    host MIDI and the master gain; it receives the arpeggiator's notes through
    Arpeggiator::Listener. A newly applied patch is handed to it by the
    processor in the block that takes the patch (takeAppliedPatch) and
    serviced at the start of the next sub-block: released voices are cut
    (a mono note then starts on a free voice rather than wait for that
    fade), the keys held through the change start again as the new
    patch's notes while the old patch's voices fade out over the next
    sub-blocks with its own settings (their parameter streams are held, and
    they render apart, so no held voice meets the new settings in
    mid-sound), the silent ones forget their oscillator phases and the note they
    would glide from, and the master gain stands at once at the patch's
    level.

    Threads: built, bound and prepared on the message thread while no block
    runs; everything else on the audio thread (takeAppliedPatch, an atomic
    flag, also while no block runs). Locks, always taken in this order:
    the framework's note-state lock (while a sub-block's MIDI is dispatched),
    voicesLock, then stealLock; all recursive. The MPE instrument's own lock sits between the
    note-state lock and voicesLock (its callbacks take voicesLock), so this
    class never asks the instrument for anything while it holds voicesLock.
    The note paths allocate nothing: every list is reserved at construction,
    the MPE instrument's notes too (YEV_MPEInstrument stands in for the
    framework's, which grows its list with every note).
*/

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/Voice.h"
#include "dsp/YEV_AudioSampleManager.h"
#include "dsp/YEV_MPEInstrument.h"
#include "ksv/bv_PatchManager.h"
#include "modulation/Arpeggiator.h"
#include "parameters/ParameterStreamLinker.h"
#include "utilities/bv_AtomicWrapper.h"

class TimeInfoProvider;
class GlobalTuningProvider;
class PatchManager;

namespace brenvo
{
class MidiCCManager;
}

namespace plugin
{
class Parameters;
class Modulators;
} // namespace plugin

namespace plugin::dsp
{
/** The synthesiser's MPE instrument, built before the framework's
    synthesiser that is handed it. */
struct SynthInstrument
{
    YEV_MPEInstrument noteInstrument { juce::MPEZoneLayout (juce::MPEZone (juce::MPEZone::Type::lower, 15)) };
};

class Synth : private SynthInstrument,
              public juce::MPESynthesiser,
              public ParameterStreamLinkerMono,
              public Arpeggiator::Listener
{
public:
    static constexpr int numVoices = 16;
    static constexpr int maxHeldNotes = 127;

    /** Mono stream order. */
    enum Stream
    {
        masterVolumeStream = 0,
        voicesStream,
        voiceModeStream,
        holdStream,
        portamentoTimeStream,
        unisonStream,
        detuneStream,
        pitchBendRangeStream,
        vcaModeStream,
        arpBypassStream,
        numStreams
    };

    enum VoiceMode
    {
        monoMode = 0,
        legatoMode = 1,
        polyMode = 2
    };

    Synth (::PatchManager& patchManager,
           plugin::Parameters& parameters,
           plugin::Modulators& modulators,
           TimeInfoProvider& timeInfo,
           GlobalTuningProvider& globalTuning,
           brenvo::MidiCCManager& midiCCManager,
           Arpeggiator& arpeggiator);
    ~Synth() override;

    //==============================================================================
    /** Message thread, while no block runs. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Audio thread, once per sub-block of n samples, after its control
        chunks (the voices' modulation is rendered) and before the
        arpeggiator plays into it. From here until renderSubBlock has
        finished, a note that starts runs its envelopes from its own sample
        of the sub-block instead of waiting for the next one. */
    void beginSubBlock (int numSamples);

    /** Audio thread, once per sub-block after beginSubBlock: services a
        pending patch change, applies the synthesiser's parameters, renders
        samples 0 .. n - 1 of buffer from midi, then applies the master gain
        to the whole buffer. */
    void renderSubBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int numSamples);

    void updateFromParameters();
    void linkParameterStreams();

    /** Message thread: binds "mpe" of the synthesiser and of every voice. */
    void bindUserSettings (juce::ValueTree& tree);

    //==============================================================================
    void setVoiceMode (int mode);
    void setPolyphony (int newPolyphony);
    void setHold (bool on);
    void setPortamentoTime (float normalisedTime);
    void setUnison (bool on);
    void setDetune (float newDetune);
    void setPitchBendRange (int semitones);
    void setVcaMode (bool on);
    void setArpeggiatorOn (bool on);
    void setModWheel (int value);
    void setHoldParameter (bool on);
    void applyPolyPressure (const juce::MidiMessage& message);
    void applyGlobalPitchBend (const juce::MidiMessage& message);

    //==============================================================================
    void handleMidiEvent (const juce::MidiMessage& message) override;
    void turnOffAllVoices (bool allowTailOff) override;
    void handleController (int midiChannel, int controllerNumber, int controllerValue) override;
    void setCurrentPlaybackSampleRate (double newRate) override;

    // Arpeggiator::Listener
    void arpNoteOn (int channel, int note, float velocity, int sampleOffset) override;
    void arpNoteOff (int channel, int note, float velocity, int sampleOffset) override;
    void arpPolyPressure (int channel, int note, float pressure) override;
    void arpChannelPressure (int channel, float pressure) override;
    void arpTimbre (int channel, float value) override;
    void arpPitchBend (int channel, int value) override;

    /** The next sub-block takes a newly applied patch (see above). */
    void takeAppliedPatch() noexcept;

    /** Audio thread, when a patch is taken: the voices whose keys are up
        start their cut fade. */
    void cutReleasedVoices();

    /** Audio thread, when a patch is taken and before its parameters land:
        every sounding voice starts its cut fade, to be heard with the old
        patch's settings (getFadingVoices, renderFadingVoices), and the
        notes of the keys still held are kept to start again as the new
        patch's notes in the sub-block that takes it, once its settings
        stand (unless a change of voice mode, voice count or arpeggiator
        lets them go). The mono streams leave a fading voice. */
    void cutVoicesForPatchChange();

    /** Audio thread, once per sub-block while voices fade out for a new
        patch (getFadingVoices): renders the next numSamples of those voices
        (and only those) into samples 0 .. n - 1 of buffer, at the old
        patch's volume, with the controls they were playing with (their
        parameter streams are held) and their modulation. The other
        voices render in renderSubBlock. */
    void renderFadingVoices (juce::AudioBuffer<float>& buffer, int numSamples);

    /** Bit v set while voice v fades out with the old patch's settings. */
    std::uint32_t getFadingVoices() const noexcept { return fadingVoices; }

    /** Audio thread, at the start of a sub-block: the voices whose fade for
        a new patch has ended (bits returned) take the new patch's settings
        that the synthesiser hands every voice. */
    std::uint32_t releaseEndedFades() noexcept;

    //==============================================================================
    YEV_AudioSampleManager& getSampleManager() noexcept { return sampleManager; }
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }
    bool isMasterChannel (int midiChannel) const noexcept { return noteInstrument.isMasterChannel (midiChannel); }
    const std::vector<juce::MPENote>& getHeldNotes() const noexcept { return heldNotes; }
    const std::vector<Voice*>& getVoiceList() const noexcept { return voiceList; }
    Voice* getSynthVoice (int index) const noexcept { return voiceList[(size_t) index]; }
    juce::dsp::Gain<float>& getMasterGain() noexcept { return masterGain; }
    Voice* getLastStartedVoice() const noexcept { return lastStartedVoice.load(); }

    /** Bit v set while voice v is active (audio thread). */
    std::uint32_t getSoundingVoices() const noexcept;

    int getPolyphony() const noexcept { return polyphony; }
    int getVoiceMode() const noexcept { return voiceMode; }
    bool isUnisonOn() const noexcept { return unison; }
    bool isHoldOn() const noexcept { return hold; }
    bool isArpeggiatorOn() const noexcept { return arpeggiatorOn; }
    float getDetune() const noexcept { return detune; }

    /** How many voices run their stages together in vector lanes: 1, 4 or
        8, at most what the processor runs in one vector (the default). Any
        other request takes the largest supported count below it. The sound
        is the same for every count. */
    void setLaneCount (int count) noexcept;
    int getLaneCount() const noexcept { return laneCount.load(); }

protected:
    void renderNextSubBlock (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples) override;
    using juce::MPESynthesiser::renderNextSubBlock;
    void noteAdded (juce::MPENote newNote) override;
    void noteReleased (juce::MPENote finishedNote) override;
    juce::MPESynthesiserVoice* findFreeVoice (juce::MPENote noteToFindVoiceFor, bool stealIfNoneAvailable) const override;
    juce::MPESynthesiserVoice* findVoiceToSteal (juce::MPENote noteToStealVoiceFor = {}) const override;

private:
    void startNote (juce::MPENote note);
    void stopVoicesForNote (juce::MPENote note);
    void removeHeldNote (juce::MPENote note);
    void updateUnisonDetune();
    void restartForUnisonChange();
    void linkMonoStreams (int noteNumber);
    void moveMonoStreamsOffFadingVoices();
    float unisonDetuneFor (int voice) const noexcept;
    bool isFading (int voice) const noexcept { return ((fadingVoices >> voice) & 1u) != 0; }
    float streamValue (int stream, int sampleIndex = 0) const noexcept;
    void sendToMidiHandler (int status, int channel, int data1, int data2, int sampleOffset);

    static int clampChannel (int channel) noexcept { return juce::jlimit (1, 16, channel); }
    static bool isValidNote (const juce::MPENote& note) noexcept;
    static juce::MPEValue from7BitInt (int value) noexcept;

    std::atomic<bool> patchChangePending { false };
    ::PatchManager* patchManager;
    plugin::Parameters* parameters;
    plugin::Modulators* modulators;
    juce::ValueTree userSettingsTree;
    brenvo::MidiCCManager* midiCCManager;
    YEV_AudioSampleManager sampleManager;
    int polyphony = 8;
    bool unison = false;
    juce::CachedValue<brenvo::AtomicWrapper<bool>> mpe;
    mutable juce::CriticalSection stealLock;
    mutable std::vector<Voice*> usableVoices;
    int voiceMode = monoMode;
    std::vector<juce::MPENote> heldNotes;
    juce::MidiKeyboardState keyboardState;
    std::atomic<Voice*> lastStartedVoice { nullptr };
    Arpeggiator* arpeggiator;
    bool arpeggiatorOn = false;
    juce::dsp::Gain<float> masterGain;
    std::vector<juce::MPENote> heldByHold;
    bool hold = false;
    float detune = 0.0f;

    /** What the last update handed every voice (none after prepare): a
        value that has not moved since is not handed out again. */
    float appliedPortamentoTime = 0.0f;
    int appliedPitchBendRange = 0;
    bool appliedVcaMode = false;
    bool voiceSettingsApplied = false;
    std::vector<Voice*> voiceList;
    std::atomic<int> laneCount { 1 };
    std::array<int, 16> channelPressure {};
    std::array<int, 16> channelPitchBend {};
    std::array<int, 16> channelTimbre {};

    /** The held notes cutVoicesForPatchChange let go, oldest first, to be
        started again in the new patch. */
    std::array<juce::MPENote, 16> heldThroughChange {};
    int numHeldThroughChange = 0;

    /** The voices cut for a new patch that still fade out, and the master
        gain they fade at. */
    std::uint32_t fadingVoices = 0;
    float fadingGain = 1.0f;
    void restartHeldThroughChange();

    /** The alternating pan position of this synthesiser's voices. */
    bool alternatePanToggle = true;
    int subBlockSize = 0;

    /** Where in the current sub-block a note starts: its modulation has been
        rendered (between beginSubBlock and the end of renderSubBlock), the
        sub-block's MIDI is being dispatched, the voices have rendered up to
        renderedUpTo, and the event being handled stands at eventSample. */
    bool inSubBlock = false;
    bool dispatchingMidi = false;
    int subBlockLength = 0;
    int renderedUpTo = 0;
    int eventSample = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Synth)
};
} // namespace plugin::dsp
