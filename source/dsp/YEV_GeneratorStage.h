#pragma once

#include "dsp/ModulationOscillator.h"
#include "dsp/NoiseOscillator.h"
#include "dsp/WavetableOscillator.h"
#include "dsp/YEV_ProcessorBase.h"

#include <vector>

class NoisePool;
class Wavetable;

/*  The sound source of one voice: Osc A and Osc B on the banks A and B, the
    Mod Osc on bank Mod and the noise oscillator on the noise pool, mixed into
    channel 0 of the voice buffer.

    The Mod Osc runs at audio rate and, sample by sample, moves the wavetable
    positions, pitches and levels of Osc A and Osc B; each time its cycle
    wraps (or it is reset) it restarts the oscillators whose sync is on.

    Two side buffers feed other parts of the voice: the noise tap (twice the
    noise output) for the noise LFO source, and the Mod Osc tap (twice the Mod
    Osc output, unclamped) for Filter B's frequency modulation. They are
    indexed like the voice buffer and sized in prepare.

    Threads: built and prepared on the message thread (or the host's
    thread) while no block runs; process and the note operations on the
    audio thread, where nothing allocates. Tables and noise samples reach
    the oscillators as Wavetable.h describes.
*/
class YEV_GeneratorStage : public YEV_ProcessorBase
{
public:
    static constexpr size_t streamCount = 32;

    YEV_GeneratorStage (juce::AudioProcessorValueTreeState& parameterState,
                        plugin::Parameters& parameters,
                        int voiceIndex,
                        Wavetable& bankA,
                        Wavetable& bankB,
                        Wavetable& bankMod,
                        NoisePool& noisePool);
    ~YEV_GeneratorStage() override;

    void prepare (float newSampleRate, float newBlockSize) override;
    void processChunk (juce::AudioBuffer<float>& buffer, int numChannels, int startSample, int numSamples) override;
    void linkParameterStreams() override;
    void updateControls (int sampleIndex) override;

    //==============================================================================
    // The voice's operations on all three oscillators at once.
    /** A note start; without glide the oscillators start at the note
        whatever portamento is set (a note after silence). */
    void setNote (int note, bool glide = true);
    void setTuning (float a4Hz) noexcept;
    void setPitchBend (float semitones) noexcept;
    void setUnisonDetune (float semitones) noexcept;
    void setPortamentoTime (float normalisedTime);

    /** The three oscillators back to the phase a new voice starts them at,
        with no sync wrap or retrigger waiting. They run freely across
        notes, so only a silent voice may restart them. */
    void restartOscillators() noexcept;

    /** Offline render thread, before a block: waveform and noise-type changes
        still waiting for the message thread are loaded now (tables built on
        the calling thread), so the block plays them. */
    void applyPendingSourceChanges();

    /** The thread that applies a patch (see followWaveformParameter): the
        three oscillators and the noise take the waveforms and the type the
        parameters hold now, loaded on the calling thread. */
    void followSourceParameters();

    /** Before followSourceParameters at a patch change: the three
        oscillators of a sounding voice keep their tables for its fade
        (WavetableOscillator::keepTableForFade). */
    void keepTablesForFade (bool sounding);

    /** Audio thread, when the voice ends or starts a note. */
    void letFadeTablesGo() noexcept;

    /** Twice the noise output of the last render, per voice-buffer sample. */
    const float* getNoiseTap() const noexcept { return noiseTap.getReadPointer (0); }

    /** Twice the Mod Osc output of the last render, per voice-buffer sample. */
    const float* getModTap() const noexcept { return modTap.getReadPointer (0); }

    WavetableOscillator& getOscA() noexcept { return oscA; }
    WavetableOscillator& getOscB() noexcept { return oscB; }
    ModulationOscillator& getModOsc() noexcept { return modOsc; }
    NoiseOscillator& getNoise() noexcept { return noise; }

    int getPositionA() const noexcept { return positionA; }
    int getPositionB() const noexcept { return positionB; }

private:
    // The banks learn the sample rate with their oscillators.
    Wavetable& tablesA;
    Wavetable& tablesB;
    Wavetable& tablesMod;

    WavetableOscillator oscA;
    WavetableOscillator oscB;
    ModulationOscillator modOsc;
    NoiseOscillator noise;

    /** One table oscillator's controls, read once per chunk. */
    struct OscillatorControls
    {
        float gain = 1.0f;
        int shapeBase = 0;
        float shapeMod = 0.0f;
        float fmAmount = 0.0f;
        float amAmount = 0.0f;
        bool sync = false;
    };

    /** Reads Osc A's or Osc B's streams (its list starts at firstStream) into
        its controls and hands it its coarse and fine tuning. */
    void readOscillatorControls (WavetableOscillator& osc, OscillatorControls& controls,
                                 size_t firstStream, size_t gainStream, int sampleIndex);

    /** requestTableForRate on each (of different banks), side by side on
        threads of their own; returns when all have their tables. */
    static void requestTablesAtOnce (const std::vector<WavetableOscillator*>& oscillators);

    OscillatorControls controlsA, controlsB;
    float gainMod = 1.0f, gainNoise = 1.0f;
    int positionA = 0, positionB = 0;

    juce::AudioBuffer<float> noiseTap;
    juce::AudioBuffer<float> modTap;

    JUCE_DECLARE_NON_COPYABLE (YEV_GeneratorStage)
};
