#pragma once

#include <array>

#include <juce_core/juce_core.h>

/** The IDs of the 184 host parameters.

    A parameter's ID is its display text ("Master Volume", "Filter A Q 3").
    Patches, section presets, host projects, MIDI learn and stream binding
    all key a parameter by it, so these texts never change: an edit here
    breaks every saved patch.

    The parameters of the repeated sections (oscillators, envelopes, LFOs,
    delay taps) are addressed as a prefix that ends in one blank joined to a
    suffix, with nothing between them:
        ParameterIDs::Osc::prefixA + ParameterIDs::Osc::frequency == "Osc A Frequency"
    Every other parameter has one whole constant.

    The constants are inline variables, so each exists once in the program
    and is built during static initialisation, before any processor exists;
    they never change afterwards and any thread may read them. Within this
    header a constant is always defined before the tables that copy it, which
    fixes their initialisation order. */
namespace ParameterIDs
{
//==============================================================================
// Global
inline const juce::String masterVolume { "Master Volume" };
inline const juce::String transpose { "Transpose" };
inline const juce::String panSpread { "Pan Spread" };
inline const juce::String panMode { "Pan Mode" };
inline const juce::String voices { "Voices" };
inline const juce::String voiceMode { "Voice Mode" };
inline const juce::String hold { "Hold" };
inline const juce::String portamentoTime { "Portamento Time" };
inline const juce::String unison { "Unison" };
inline const juce::String detune { "Detune" };
inline const juce::String pitchBendRange { "Pitch Bend Range" };

//==============================================================================
// Oscillators A and B
namespace Osc
{
    inline const juce::String prefixA { "Osc A " };
    inline const juce::String prefixB { "Osc B " };

    inline const juce::String frequency { "Frequency" };
    inline const juce::String fineTune { "Fine Tune" };
    inline const juce::String waveform { "Waveform" };
    inline const juce::String waveshape { "Waveshape" };
    inline const juce::String shapeMod { "Shape Mod" };
    inline const juce::String fm { "FM" };
    inline const juce::String am { "AM" };
    inline const juce::String hardSync { "Sync" };
} // namespace Osc

// Noise oscillator
namespace NoiseOsc
{
    inline const juce::String prefix { "Noise Osc " };

    inline const juce::String type { "Type" };
    inline const juce::String rate { "Rate" };
} // namespace NoiseOsc

// Modulation oscillator
namespace ModOsc
{
    inline const juce::String prefix { "Mod Osc " };

    inline const juce::String key { "Key" };
    inline const juce::String freeFrequency { "Free" };
    inline const juce::String lfo { "LFO" };
    inline const juce::String fineTune { "Fine Tune" };
    inline const juce::String fineTuneMultiplier { "Fine Tune Multiplier" };
    inline const juce::String waveform { "Waveform" };
    inline const juce::String waveshape { "Waveshape" };
    inline const juce::String retrigger { "Retrigger" };
    inline const juce::String frequencyMode { "Frequency Mode" };
} // namespace ModOsc

// Mixer
inline const juce::String oscAGain { "Osc A Gain" };
inline const juce::String oscBGain { "Osc B Gain" };
inline const juce::String modOscGain { "Mod Osc Gain" };
inline const juce::String noiseOscGain { "Noise Osc Gain" };
inline const juce::String vcaMode { "Vca Mode" };

//==============================================================================
// Filter control
inline const juce::String gain { "Gain" };
inline const juce::String gainStage { "Gain Stage" };
inline const juce::String filterRouting { "Filter Routing" };

// Filter A, bands numbered 1 to 5
inline const juce::String filterAFrequency1 { "Filter A Frequency 1" };
inline const juce::String filterAFrequency2 { "Filter A Frequency 2" };
inline const juce::String filterAFrequency3 { "Filter A Frequency 3" };
inline const juce::String filterAFrequency4 { "Filter A Frequency 4" };
inline const juce::String filterAFrequency5 { "Filter A Frequency 5" };
inline const juce::String filterAGain1 { "Filter A Gain 1" };
inline const juce::String filterAGain2 { "Filter A Gain 2" };
inline const juce::String filterAGain3 { "Filter A Gain 3" };
inline const juce::String filterAGain4 { "Filter A Gain 4" };
inline const juce::String filterAGain5 { "Filter A Gain 5" };
inline const juce::String filterAQ1 { "Filter A Q 1" };
inline const juce::String filterAQ2 { "Filter A Q 2" };
inline const juce::String filterAQ3 { "Filter A Q 3" };
inline const juce::String filterAQ4 { "Filter A Q 4" };
inline const juce::String filterAQ5 { "Filter A Q 5" };
inline const juce::String band1Highpass { "Band 1 Highpass" };
inline const juce::String band5Lowpass { "Band 5 Lowpass" };
inline const juce::String filterAOffOn { "Filter A Off/On" };

/** The band Q IDs by band index 0-4, for code that walks the bands. */
inline const std::array<juce::String, 5> filterABandQ { filterAQ1, filterAQ2, filterAQ3, filterAQ4, filterAQ5 };

// Filter B
inline const juce::String filterBFrequencyMod { "Filter B Frequency Mod" };
inline const juce::String filterBFrequency { "Filter B Frequency" };
inline const juce::String filterBResonance { "Filter B Resonance" };
inline const juce::String filterBMode { "Filter B Mode" };
inline const juce::String filterBPoles { "Filter B Poles" };
inline const juce::String filterBOffOn { "Filter B Off/On" };

//==============================================================================
// Envelopes A, B and C
namespace Env
{
    inline const juce::String prefixA { "Env A " };
    inline const juce::String prefixB { "Env B " };
    inline const juce::String prefixC { "Env C " };

    inline const juce::String attack { "Attack" };
    inline const juce::String decay { "Decay" };
    inline const juce::String sustain { "Sustain" };
    inline const juce::String release { "Release" };
    inline const juce::String tempoSync { "Sync" };
    inline const juce::String attackCurve { "Attack Curve" };
    inline const juce::String decayReleaseCurve { "Decay/Release Curve" };
    inline const juce::String loop { "Loop" };
    inline const juce::String depth { "Depth" };
} // namespace Env

// Drawn-shape LFOs A, B and C
namespace LFO
{
    inline const juce::String prefixA { "LFO A " };
    inline const juce::String prefixB { "LFO B " };
    inline const juce::String prefixC { "LFO C " };

    inline const juce::String mode { "Mode" };
    inline const juce::String tempoSync { "Sync" };
    inline const juce::String retrigger { "Retrigger" };
    inline const juce::String polarity { "Polarity" };
    inline const juce::String rate { "Rate" };
    inline const juce::String sustain { "Sustain" };
    inline const juce::String phase { "Phase" };
    inline const juce::String depth { "Depth" };
} // namespace LFO

// Noise LFO
inline const juce::String noiseLfoBitcrush { "Noise LFO Bitcrush" };
inline const juce::String noiseLfoSampleAndHoldRate { "Noise LFO S&H Rate" };
inline const juce::String noiseLfoSync { "Noise LFO Sync" };
inline const juce::String noiseLfoSlew { "Noise LFO Slew" };
inline const juce::String noiseLfoRetrigger { "Noise LFO Retrigger" };

//==============================================================================
// Arpeggiator and generative player
inline const juce::String arpBypass { "Arp Bypass" };
inline const juce::String arpMode { "Arp Mode" };
inline const juce::String arpRate { "Arp Rate" };
inline const juce::String arpScale { "Arp Scale" };
inline const juce::String arpSwing { "Arp Swing" };
inline const juce::String arpOctave { "Arp Octave" };
inline const juce::String arpPlayMode { "Arp Play Mode" };
inline const juce::String arpGateLength { "Arp Gate Length" };
inline const juce::String genArpLengthRatio { "Gen Arp Length Ratio" };
inline const juce::String genArpIntensity { "Gen Arp Intensity" };
inline const juce::String genArpEvolveAmount { "Gen Arp Evolve Amount" };

// XY pads
inline const juce::String oscPadX { "Osc Pad X" };
inline const juce::String oscPadY { "Osc Pad Y" };
inline const juce::String filterPadX { "Filter Pad X" };
inline const juce::String filterPadY { "Filter Pad Y" };

//==============================================================================
// Effect names; they select an effect's ID list.
inline const juce::String colourEffect { "Colour" };
inline const juce::String timeEffect { "Time" };
inline const juce::String spaceEffect { "Space" };

// Colour
inline const juce::String colourOffOn { "Colour Off/On" };
inline const juce::String colourCrossoverFrequency { "Colour Crossover Frequency" };
inline const juce::String colourMix { "Colour Mix" };
inline const juce::String colourRouting { "Colour Routing" };
inline const juce::String colourDustLowFrequencyMix { "Colour Dust Low Frequency Mix" };
inline const juce::String colourDustHighFrequencyMix { "Colour Dust High Frequency Mix" };
inline const juce::String colourCrispLowFrequencyMix { "Colour Crisp Low Frequency Mix" };
inline const juce::String colourCrispHighFrequencyMix { "Colour Crisp High Frequency Mix" };
inline const juce::String colourPressLowFrequencyMix { "Colour Press Low Frequency Mix" };
inline const juce::String colourPressHighFrequencyMix { "Colour Press High Frequency Mix" };

// Time: four delay taps, then the effect's own parameters
namespace Tap
{
    inline const juce::String prefix1 { "Tap 1 " };
    inline const juce::String prefix2 { "Tap 2 " };
    inline const juce::String prefix3 { "Tap 3 " };
    inline const juce::String prefix4 { "Tap 4 " };

    inline const juce::String delayTime { "Delay Time" };
    inline const juce::String pan { "Pan" };
    inline const juce::String feedback { "Feedback" };
    inline const juce::String tapLevel { "Tap Level" };
} // namespace Tap

/** The tap prefixes in tap order; size() is the number of taps. */
inline const std::array<juce::String, 4> tapPrefixes { Tap::prefix1, Tap::prefix2, Tap::prefix3, Tap::prefix4 };

inline const juce::String timeOffOn { "Time Off/On" };
inline const juce::String timeMode { "Time Mode" };
inline const juce::String timeSync { "Time Sync" };
inline const juce::String timeHighpassCutoff { "Time Highpass Cutoff" };
inline const juce::String timeLowpassCutoff { "Time Lowpass Cutoff" };
inline const juce::String timeLoopFeedback { "Time Loop Feedback" };
inline const juce::String timeLevel { "Time Level" };

// Space
inline const juce::String spaceOffOn { "Space Off/On" };
inline const juce::String spaceGrainCount { "Space Grain Count" };
inline const juce::String spaceGrainSize { "Space Grain Size" };
inline const juce::String spaceFeedback { "Space Feedback" };
inline const juce::String spaceReverse { "Space Reverse" };
inline const juce::String spaceSwirlRate { "Space Swirl Rate" };
inline const juce::String spaceSwirlDepth { "Space Swirl Depth" };
inline const juce::String spaceSwirlDirection { "Space Swirl Direction" };
inline const juce::String spaceDiffusion { "Space Diffusion" };
inline const juce::String spaceLevel { "Space Level" };
} // namespace ParameterIDs
