#pragma once

/*  Colour: the two-band character stage of the global effects.

    The signal is copied into a low band and a high band. Each band passes
    Dust (crackle and noise that follow the band's level), its band filter
    (low-pass or high-pass at the crossover), Crisp (sample-and-hold and bit
    reduction into a soft saturator) and Press (parallel compression); the
    two bands are summed and mixed with the dry signal by an equal-power law.
    At amount 0 a stage leaves its band as it is, but the bands themselves
    are still a low-pass plus a high-pass of the input, so "Colour Mix" 1
    with every amount at 0 is not the input.

    The effects stage owns one, reads its controls once per 32 samples and
    calls process per chunk on the audio thread. Every buffer is sized in
    prepare and the band filters' coefficient objects are built once, so
    processing never allocates. */

#include <array>

#include <juce_dsp/juce_dsp.h>

#include "dsp/ControlSnapshot.h"
#include "dsp/SimpleCompressor.h"
#include "parameters/ParameterStreamLinker.h"

namespace plugin
{
class Parameters;
}

class Colour : public ParameterStreamLinkerMono
{
public:
    /** The two band filters of both channels, sharing one coefficient object
        per band. */
    struct BandSplitter
    {
        BandSplitter();

        void updateCoefficients() noexcept;

        std::array<juce::dsp::IIR::Filter<float>, 2> lowFilters;
        std::array<juce::dsp::IIR::Filter<float>, 2> highFilters;
        juce::dsp::IIR::Coefficients<float>::Ptr lowCoefficients;
        juce::dsp::IIR::Coefficients<float>::Ptr highCoefficients;
        float sampleRate = -1.0f;
        float crossoverFrequency = 0.0f;
        float lowCutoffFactor = 1.0f;
        float highCutoffFactor = 1.0f;
        float lowCutoff = 50.0f;
        float highCutoff = 50.0f;
        float lowQ = 0.0f;
        float highQ = 0.0f;
    };

    /** Crackle and noise that open a moving low-pass and follow the level of
        the band. The seeds are fixed, so every instance makes the same noise. */
    struct DustStage
    {
        static constexpr int noiseBlock = 32;

        struct Envelope
        {
            float state;
            float a;
            float b;
        };

        DustStage();

        void prepare (float newSampleRate);
        void process (juce::AudioBuffer<float>& band, int numChannels, int start, int length) noexcept;

        std::array<float, 2> held { 0.0f, 0.0f };
        std::array<float, 2> threshold { 0.45f, 0.45f };
        std::array<Envelope, 2> crackleEnvelope { Envelope { 0.0f, 0.999f, 0.001f }, Envelope { 0.0f, 0.999f, 0.001f } };
        std::array<Envelope, 2> signalEnvelope { Envelope { 0.0f, 0.99f, 0.001f }, Envelope { 0.0f, 0.99f, 0.001f } };
        std::array<juce::dsp::FirstOrderTPTFilter<float>, 2> filters;
        std::array<juce::Random, 2> whiteRandom;
        juce::AudioBuffer<float> whiteBuffer;
        std::array<juce::Random, 2> pinkRandom;
        juce::AudioBuffer<float> pinkBuffer;
        std::array<std::array<float, 7>, 2> pinkState {};
        float sampleRate = -1.0f;
        float amount = 0.0f;
        float baseCutoff = 0.0f;
    };

    /** Sample-and-hold with bit reduction into a soft saturator; the
        parameter ID tells which band's law applies. */
    struct CrispStage
    {
        explicit CrispStage (juce::String id) : parameterId (std::move (id)) {}

        void setAmount (float x) noexcept;
        void process (juce::AudioBuffer<float>& band, int numChannels, int start, int length) noexcept;

        float sampleRate = -1.0f;
        std::array<int, 2> counter { 0, 0 };
        std::array<float, 2> held { 0.0f, 0.0f };
        juce::String parameterId;
        int bits = 0;
        float holdFactor = 0.0f;
        float amount = 0.0f;
    };

    explicit Colour (plugin::Parameters& parameterSet);

    void linkParameterStreams();
    void prepare (float newSampleRate);
    void updateControls (int chunkStart) noexcept;
    void process (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept;
    void clearBands() noexcept;

    /** Sizes the band buffers for the largest sub-block (message thread,
        while no block runs). */
    void setMaximumBlockSize (int numSamples);

    /** The crossover law: 20 x 800^sqrt(x) Hz, rounded, 20 to 16000 Hz. */
    static float crossoverFrequencyFor (float x) noexcept;

    /** On by default. Off, the controls are worked out again every chunk
        even when none changed: the reference for that shortcut. */
    void setShortcutsTaken (bool taken) noexcept { controls.setRemembers (taken); }

    const BandSplitter& getBandSplitter() const noexcept { return bandSplitter; }
    CrispStage& getCrispLow() noexcept { return crispLow; }
    CrispStage& getCrispHigh() noexcept { return crispHigh; }
    SimpleCompressor& getPressLow() noexcept { return pressLow; }

private:
    plugin::Parameters& parameters;
    BandSplitter bandSplitter;
    DustStage dustLow, dustHigh;
    CrispStage crispLow, crispHigh;
    SimpleCompressor pressLow, pressHigh;
    juce::AudioBuffer<float> lowBand, highBand;
    float sampleRate = -1.0f;
    float mix = 0.0f;
    ControlSnapshot<8> controls;

    JUCE_DECLARE_NON_COPYABLE (Colour)
};
