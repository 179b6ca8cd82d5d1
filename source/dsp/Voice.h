#pragma once

/*  plugin::dsp::Voice: one of the sixteen voices of the synthesiser.

    The synthesiser hands it a note (juce::MPENote); the voice turns velocity,
    pitch bend, pressure and timbre into pitch and modulation, renders the
    generator stage and the filter stage into its own buffer, shapes that with
    the amplitude envelope (Env A of modulation slot 6, or a fixed gate
    envelope in VCA mode) and pans channel 0 into the sub-block.

    The envelope sources were rendered for the whole sub-block before the
    synthesiser runs, so the voice reads them at the same sample indices it
    renders: its buffer is indexed like the sub-block.

    Nothing the voice plays stops with a step. A stop without a release
    (all sound off, a patch change, a mode change) fades the sound out over
    cutFadeSeconds before the voice lets its note go; a note given to a voice
    that still sounds (a stolen voice, a mono restart) waits for that fade
    and starts with the next sub-block, when the envelopes rendered ahead of
    the voice already follow the new note. A release ends the voice only
    once the envelope's output has reached 0, and the offset a waveform or
    the drive leaves in the sound is taken out before the envelope.

    Threads: built and prepared on the message thread while no block runs;
    everything else on the audio thread, inside the synthesiser's locks.
    Nothing allocates after prepare.
*/

#include <array>
#include <atomic>
#include <optional>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/DcBlocker.h"
#include "dsp/SwitchCrossfade.h"
#include "dsp/YEV_FilterStage.h"
#include "dsp/YEV_GeneratorStage.h"
#include "parameters/ParameterStreamLinker.h"
#include "processor/GlobalTuningProvider.h"
#include "utilities/bv_AtomicWrapper.h"

class YEV_AudioSampleManager;

namespace Modulation
{
class ADSR;
}

namespace plugin
{
class Parameters;
class Modulators;
} // namespace plugin

namespace plugin::dsp
{
class Voice : public juce::MPESynthesiserVoice,
              public GlobalTuningProvider::Listener,
              public juce::MPEInstrument::Listener
{
public:
    static constexpr int panChunkSize = 32;

    /** How long a voice cut without a release takes to fade out. */
    static constexpr double cutFadeSeconds = 0.004;

    /** The gate envelope of "Vca Mode": 1 ms attack, full sustain, 3 ms release. */
    static constexpr float gateAttackSeconds = 0.001f;
    static constexpr float gateReleaseSeconds = 0.003f;

    Voice (juce::AudioProcessorValueTreeState& parameterState,
           plugin::Parameters& parameters,
           plugin::Modulators& modulators,
           GlobalTuningProvider& globalTuning,
           int voiceIndex,
           YEV_AudioSampleManager& sampleManager);
    ~Voice() override;

    //==============================================================================
    bool isActive() const override { return active.load(); }
    void noteStarted() override;
    void noteStopped (bool allowTailOff) override;
    void notePressureChanged() override;
    void notePitchbendChanged() override;
    void noteTimbreChanged() override;
    void noteKeyStateChanged() override {}
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    using juce::MPESynthesiserVoice::renderNextBlock;

    /** The voices of the synthesiser with indices below this run their
        stages in groups of vector lanes: the voices a stage runs for, in
        index order, fill groups of laneCount. */
    static constexpr int maxLaneVoices = 16;

    /** Renders the given active voices into output as each one's
        renderNextBlock would, running their gain stages in groups of
        laneCount (1, 4 or 8, at most lanes::maxLaneCount()) voices at once,
        control chunk by control chunk. Only voices that render take lanes;
        a last, partly filled group masks its idle lanes, and a single voice
        left over runs alone. */
    static void renderVoices (Voice* const* voices, int numVoices, int laneCount,
                              juce::AudioBuffer<float>& output, int startSample, int numSamples);

    void tuningChanged (float newFrequency) override;
    void zoneLayoutChanged() override;

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec);
    void updatePitch() noexcept;
    void clearNote() noexcept;
    void mixIntoOutput (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept;
    void mixChunkIntoOutput (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept;

    void setLegato (bool shouldBeLegato) noexcept { legato = shouldBeLegato; }
    /** "Vca Mode": a sounding voice cross-fades from one amplitude envelope
        to the other over a few milliseconds rather than jump between them. */
    void setGateMode (bool shouldUseGate) noexcept;
    void setPitchBendRange (int semitones) noexcept;
    /** A voice that does not sound takes the time with its next note. */
    void setPortamentoTime (float normalisedTime);
    void setUnisonDetune (float semitones) noexcept;
    void setGlobalPitchBend (int value14Bit) noexcept;
    void setModWheel (float value) noexcept;
    void setPressure (float value) noexcept;
    void resetPressure() noexcept { setPressure (0.0f); }
    void setInstrument (juce::MPEInstrument* newInstrument);
    void setUserSettings (juce::ValueTree& tree);
    void setHeldNotes (const std::vector<juce::MPENote>* notes) noexcept { heldNotes = notes; }

    /** The alternating pan position belongs to the synthesiser that owns the
        voice, so two plug-in instances never step each other's pattern. */
    void setAlternatePanToggle (bool* toggle) noexcept { alternatePanToggle = toggle; }

    /** The next note starts at its own pitch, as the first note after
        prepare does, instead of gliding from the note this voice played. */
    void forgetGlideOrigin() noexcept { playedSincePrepare = false; }

    /** What the synthesiser tells the voice right before it starts a note:
        whether nothing was sounding (the note then starts at its own pitch
        instead of gliding from this voice's last note), and the sample from
        which the note's envelopes run when this sub-block's modulation was
        already rendered (startSample -1: not yet, they run from the next
        control chunk as usual). Used by the next noteStarted only; a note
        that waits for a fade starts with the next sub-block instead. */
    void setNextNoteStart (bool afterSilence, int startSample, int subBlockLength) noexcept
    {
        nextStart = { afterSilence, startSample, subBlockLength, nextStart.whole };
    }

    /** Whether the next noteStarted starts the note whole, envelopes and
        sources too, even in legato with other keys held: a held key that a
        new patch takes over from silence. */
    void startNextNoteWhole (bool whole) noexcept { nextStart.whole = whole; }

    /** A patch was loaded: the oscillators start over where a new
        instance's start, before the next note of a silent voice (nothing
        plays them until then), else as soon as the voice has fallen silent
        (so a sounding voice makes no click). */
    void restartOscillatorsWhenSilent() noexcept;

    /** Maps a 14-bit bend (centre 8192) to -1 .. 1. */
    static double bendFrom14Bit (int value) noexcept;

    int getVoiceIndex() const noexcept { return voiceIndex; }
    float getUnisonDetune() const noexcept { return unisonDetune; }
    float getPitchOffset() const noexcept { return pitchOffset; }
    float getPanPosition() const noexcept { return pan.current; }
    float getPanTarget() const noexcept { return pan.target; }
    YEV_GeneratorStage& getGeneratorStage() noexcept { return generatorStage; }
    YEV_FilterStage& getFilterStage() noexcept { return filterStage; }

    /** True while the voice fades out a cut or a sound that a new note replaces. */
    bool isFadingOut() const noexcept { return cutFadeRemaining >= 0; }

    /** True while the voice is silent and has been stopped without a
        release since its last note: another such stop would only repeat
        what the last one did (its envelopes and sources let go, its note
        cleared), so the synthesiser leaves it be. */
    bool isLetGo() const noexcept { return letGo && ! active.load(); }

private:
    /** The pan position and its 10 ms linear ramp; its streams are this
        voice's "Pan Mode" (0) and "Pan Spread" (1). */
    struct Pan : public ParameterStreamLinker
    {
        Pan();
        void startRamp (float newTarget) noexcept;
        void advance (int numSamples) noexcept;

        int boundVoice = -1;
        float current = 0.0f;
        float target = 0.0f;
        int remainingSteps = 0;
        float step = 0.0f;
        int stepsPerRamp = 480;
        juce::Random random;
        int centreNote = 60;
    };

    bool beginRender (int startSample, int numSamples) noexcept;
    void finishRender (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept;
    static void runGainStages (Voice* const* voices, int numVoices, int laneCount, int position,
                               int startSample, int numSamples) noexcept;
    static void runFilterBs (Voice* const* voices, int numVoices, int laneCount, bool afterFilterA,
                             int startSample, int numSamples) noexcept;

    /** Packs the busy slots (those with a buffer) into groups of laneCount
        and calls process (firstLane, groupWidth) for each group. */
    template <typename Lane, typename Function>
    static void runInGroups (const std::array<Lane, maxLaneVoices>& slots, int laneCount, Function&& process);

    /** Where this voice stands among the slots packed into groups: its index. */
    size_t laneSlot() const noexcept;

    float panTargetForNote() noexcept;
    void beginNote() noexcept;
    void beginCutFade() noexcept;
    void applyCutFade (int startSample, int numSamples) noexcept;
    void startPendingNote() noexcept;
    void endVoice (bool wasCut) noexcept;
    bool applyAmplitude (int startSample, int numSamples) noexcept;
    void followGateWhileUnused (int numSamples) noexcept;
    void gateStageStarted (int samples) noexcept { gateMovingFor = samples + 1; }

    const int voiceIndex;
    plugin::Parameters* parameters;
    plugin::Modulators* modulators;
    GlobalTuningProvider* globalTuning;
    YEV_GeneratorStage generatorStage;
    YEV_FilterStage filterStage;
    Pan pan;
    Modulation::ADSR* ampEnvelope = nullptr;
    juce::ADSR gateEnvelope;

    // The gate envelope runs while Env A shapes the voice too, as long as it
    // moves after a note starts or stops (samples left), so that "Vca Mode"
    // can cross-fade to it at any time: 0 Env A, 1 the gate envelope.
    int gateMovingFor = 0;
    int gateAttackSamples = 48, gateReleaseSamples = 144;
    SwitchCrossfade gateBlend;
    juce::AudioBuffer<float> gatedBuffer;
    juce::AudioBuffer<float> voiceBuffer;
    DcBlocker dcBlocker;

    // Filter B's coefficients of the run being filtered: the voice's own, so
    // that a group's render does not clear a set for every voice slot.
    FilterBSection::Coefficients filterBCoefficients;

    // The cut fade: -1 when not fading, else the samples left of its raised
    // cosine of cutFadeLength samples.
    int cutFadeLength = 192;
    int cutFadeRemaining = -1;
    bool startPending = false;
    bool waitingForSubBlock = false;

    // Stopped without a release while silent, and no note since.
    bool letGo = false;

    bool legato = false;
    bool gateMode = false;
    std::atomic<bool> active { false };
    int noteNumber = 0;
    double noteBend = 0.0;
    double globalBend = 0.0;
    int pitchBendRange = 2;
    float pitchOffset = 0.0f;
    float unisonDetune = 0.0f;
    const std::vector<juce::MPENote>* heldNotes = nullptr;
    juce::ValueTree userSettingsTree;
    juce::CachedValue<brenvo::AtomicWrapper<bool>> mpe;
    juce::MPEInstrument* instrument = nullptr;
    juce::MPEZoneLayout zoneLayout;
    bool* alternatePanToggle = nullptr;
    bool ownAlternatePanToggle = true;

    struct NoteStart
    {
        bool afterSilence = false;
        int sample = -1;
        int subBlockLength = 0;
        bool whole = false;
    };

    NoteStart nextStart;
    bool playedSincePrepare = false;
    bool restartOscillatorsAtEnd = false;
    bool restartOscillatorsBeforeNote = false;
    // A portamento time set while the voice did not sound, for its next note.
    std::optional<float> portamentoTimeForNote;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Voice)
};
} // namespace plugin::dsp
