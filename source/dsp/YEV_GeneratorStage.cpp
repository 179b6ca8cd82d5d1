#include "dsp/YEV_GeneratorStage.h"

#include "dsp/NoisePool.h"
#include "dsp/Wavetable.h"
#include "parameters/ParameterIDLists.h"
#include "parameters/ParameterIDs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <system_error>
#include <utility>
#include <vector>

namespace
{
// Stream entries; 3, 12, 24 and 29 (the waveform and noise-type choices)
// stay unbound: the oscillators follow those through their own listeners,
// because a change loads a new table or sample.
constexpr size_t oscAGainStream = 0;
constexpr size_t oscAFirstStream = 1; // the eight Osc A IDs in list order
constexpr size_t oscBGainStream = 9;
constexpr size_t oscBFirstStream = 10; // the eight Osc B IDs in list order
constexpr size_t modOscGainStream = 18;
constexpr size_t modOscFirstStream = 19; // the nine Mod Osc IDs in list order
constexpr size_t noiseGainStream = 28;
constexpr size_t noiseFirstStream = 29; // "Noise Osc Type", "Noise Osc Rate"
constexpr size_t transposeStream = 31;

// Offsets within an oscillator's eight IDs.
constexpr size_t frequencyOffset = 0;
constexpr size_t fineTuneOffset = 1;
constexpr size_t waveformOffset = 2;
constexpr size_t waveshapeOffset = 3;
constexpr size_t shapeModOffset = 4;
constexpr size_t fmOffset = 5;
constexpr size_t amOffset = 6;
constexpr size_t syncOffset = 7;

constexpr size_t modKeyStream = 19;
constexpr size_t modFreeStream = 20;
constexpr size_t modLfoStream = 21;
constexpr size_t modFineStream = 22;
constexpr size_t modMultiplierStream = 23;
constexpr size_t modWaveformStream = 24;
constexpr size_t modWaveshapeStream = 25;
constexpr size_t modRetriggerStream = 26;
constexpr size_t modModeStream = 27;

constexpr size_t noiseTypeStream = 29;
constexpr size_t noiseRateStream = 30;

// A shape modulation of 1 sweeps half the table either way.
constexpr float shapeModDepth = 127.5f;

// An FM amount of 1 bends by up to four octaves.
constexpr float fmDepthSemitones = 48.0f;

int clampPosition (float position) noexcept
{
    // Not-a-number reads as the first frame rather than an undefined cast.
    if (! (std::abs (position) < 1.0e6f))
        return position > 0.0f ? Wavetable::numFrames - 1 : 0;

    return juce::jlimit (0, Wavetable::numFrames - 1, (int) position);
}
} // namespace

YEV_GeneratorStage::YEV_GeneratorStage (juce::AudioProcessorValueTreeState& state,
                                        plugin::Parameters& parameterSet,
                                        int voice,
                                        Wavetable& bankA,
                                        Wavetable& bankB,
                                        Wavetable& bankMod,
                                        NoisePool& noisePool)
    : YEV_ProcessorBase (state, parameterSet, voice),
      tablesA (bankA),
      tablesB (bankB),
      tablesMod (bankMod),
      oscA (parameterSet, bankA, WavetableOscillator::oscA),
      oscB (parameterSet, bankB, WavetableOscillator::oscB),
      modOsc (parameterSet, bankMod),
      noise (parameterSet, noisePool)
{
    allocateStreams (streamCount);

    // Within one bank the 16 voices need 16 different reader numbers.
    oscA.setReaderIndex (voice);
    oscB.setReaderIndex (voice + 1);
    modOsc.setReaderIndex (voice + 2);
}

YEV_GeneratorStage::~YEV_GeneratorStage() = default;

void YEV_GeneratorStage::linkParameterStreams()
{
    const auto link = [this] (size_t first, const juce::StringArray& ids, std::initializer_list<size_t> skipped)
    {
        for (int k = 0; k < ids.size(); ++k)
        {
            const auto i = first + (size_t) k;

            if (std::find (skipped.begin(), skipped.end(), i) == skipped.end())
                linkStream (i, ids[k]);
        }
    };

    linkStream (oscAGainStream, ParameterIDs::oscAGain);
    link (oscAFirstStream, ParameterIDLists::getOscAIDs(), { oscAFirstStream + waveformOffset });
    linkStream (oscBGainStream, ParameterIDs::oscBGain);
    link (oscBFirstStream, ParameterIDLists::getOscBIDs(), { oscBFirstStream + waveformOffset });
    linkStream (modOscGainStream, ParameterIDs::modOscGain);
    link (modOscFirstStream, ParameterIDLists::getModOscIDs(), { modWaveformStream });
    linkStream (noiseGainStream, ParameterIDs::noiseOscGain);
    link (noiseFirstStream, ParameterIDLists::getNoiseOscIDs(), { noiseTypeStream });
    linkStream (transposeStream, ParameterIDs::transpose);
}

void YEV_GeneratorStage::prepare (float newSampleRate, float newBlockSize)
{
    YEV_ProcessorBase::prepare (newSampleRate, newBlockSize);

    // The bank is told too, and the table playing is built again for this
    // rate: once per bank, the first voice builds and the others share. The
    // three banks build at the same time, so a rate change's prepare waits
    // for one build rather than three.
    const auto retune = [newSampleRate] (WavetableOscillator& osc, Wavetable& bank)
    {
        if (osc.getSampleRate() == newSampleRate)
            return false;

        osc.setSampleRate (newSampleRate);

        // The first voice to learn the rate frees its bank's old tables for
        // the whole bank: no block runs, and the new ones are not built
        // beside them.
        WavetableOscillator::moveBankToRate (bank, newSampleRate);
        osc.updatePhaseIncrement();
        osc.setGlideRate (newSampleRate);
        return true;
    };

    const std::pair<WavetableOscillator*, Wavetable*> oscillators[] = { { &oscA, &tablesA }, { &oscB, &tablesB }, { &modOsc, &tablesMod } };
    std::vector<WavetableOscillator*> newRate;

    for (const auto& [osc, bank] : oscillators)
        if (retune (*osc, *bank))
            newRate.push_back (osc);

    requestTablesAtOnce (newRate);

    noise.prepare (newSampleRate, newBlockSize);

    if (noiseTap.getNumChannels() != 1 || noiseTap.getNumSamples() != blockSize)
        noiseTap.setSize (1, blockSize);

    if (modTap.getNumChannels() != 1 || modTap.getNumSamples() != blockSize)
        modTap.setSize (1, blockSize);

    noiseTap.clear();
    modTap.clear();
}

void YEV_GeneratorStage::readOscillatorControls (WavetableOscillator& osc, OscillatorControls& controls,
                                                 size_t firstStream, size_t gainStream, int sampleIndex)
{
    const auto value = [this, sampleIndex] (size_t i) { return getStreamValue ((int) i, sampleIndex); };

    controls.gain = value (gainStream);
    osc.setCoarse ((int) value (firstStream + frequencyOffset));
    osc.setFine (value (firstStream + fineTuneOffset) / 100.0f);
    controls.shapeBase = (int) value (firstStream + waveshapeOffset);
    controls.shapeMod = value (firstStream + shapeModOffset);
    controls.fmAmount = value (firstStream + fmOffset);
    controls.amAmount = value (firstStream + amOffset);
    controls.sync = value (firstStream + syncOffset) != 0.0f;
}

void YEV_GeneratorStage::updateControls (int sampleIndex)
{
    const auto value = [this, sampleIndex] (size_t i) { return getStreamValue ((int) i, sampleIndex); };

    readOscillatorControls (oscA, controlsA, oscAFirstStream, oscAGainStream, sampleIndex);
    readOscillatorControls (oscB, controlsB, oscBFirstStream, oscBGainStream, sampleIndex);

    gainMod = value (modOscGainStream);
    modOsc.setCoarse ((int) value (modKeyStream));

    // The rates follow the mode stored so far, so after a mode change the
    // matching rate arrives one chunk later.
    const auto freeFrequency = value (modFreeStream);
    const auto lfoRate = value (modLfoStream);

    if (modOsc.getFrequencyMode() == ModulationOscillator::freeMode)
        modOsc.setFreeFrequency (freeFrequency);

    if (modOsc.getFrequencyMode() == ModulationOscillator::lfoMode)
        modOsc.setLfoRate (lfoRate);

    modOsc.setFine (value (modFineStream) / 100.0f);
    modOsc.setMultiplier (value (modMultiplierStream));

    const auto modPosition = (float) (int) value (modWaveshapeStream);

    if (modPosition != modOsc.getPosition())
        modOsc.setPosition (modPosition); // marks the table for refresh

    modOsc.setRetrigger (value (modRetriggerStream) != 0.0f);

    const auto mode = (int) value (modModeStream);

    if (mode != modOsc.getFrequencyMode())
    {
        modOsc.setFrequencyMode (mode);

        // Back to Key: all three restart together so they line up with the keyboard again.
        if (mode == ModulationOscillator::keyMode)
            modOsc.requestResetAll();
    }

    gainNoise = value (noiseGainStream);
    noise.setRate (value (noiseRateStream));

    const auto transpose = (int) value (transposeStream) * 12;
    oscA.setTranspose (transpose);
    oscB.setTranspose (transpose);
    modOsc.setTranspose (transpose);
}

void YEV_GeneratorStage::processChunk (juce::AudioBuffer<float>& buffer, int, int start, int n)
{
    modOsc.updatePitch (n);

    if (modOsc.isResetAllRequested())
    {
        modOsc.resetPhase();
        oscA.resetPhase();
        oscB.resetPhase();
        modOsc.clearResetAllRequest();
    }

    auto* out = buffer.getWritePointer (0);
    auto* noiseOut = noiseTap.getWritePointer (0);
    auto* modOut = modTap.getWritePointer (0);
    const auto tapLength = noiseTap.getNumSamples();
    jassert (start + n <= tapLength);

    // One try of each table and sample lock for the whole chunk instead of
    // one per sample; a source whose lock is busy tries again at every sample.
    modOsc.beginChunk();
    oscA.beginChunk();
    oscB.beginChunk();
    noise.beginChunk();

    // Per run of samples: first the Mod Osc's steps and the noise, then
    // the Mod Osc's reads, then what the Mod Osc sets (positions, FM, AM,
    // sync points) with each oscillator's glide step, then the frequencies
    // of the whole run, then Osc A's and Osc B's steps taken sample by
    // sample with their table look-ups, and their reads in a last pass.
    // Steps that wait on the step before (phases, grains, glides) run
    // sample by sample; the reads' cubics and the frequencies run in vector
    // lanes over the run, and the reads' table misses overlap instead of
    // stalling each sample.
    constexpr int runLength = controlChunkSize;
    using PendingRead = WavetableOscillator::PendingRead;
    std::array<PendingRead, runLength> modReads, restartReads, readsA, readsB, syncReadsA, syncReadsB;
    // Every entry below a run's length is written before it is read, so
    // none is cleared first; the read passes fill all 32.
    std::array<bool, runLength> restarted, syncedA, syncedB, wrappedAt;
    alignas (64) std::array<float, runLength> modValues, valuesA, valuesB;
    std::array<float, runLength> noiseValues, amA, amB, wrapFractions;
    std::array<float, runLength> pitchA, pitchB, hzA, hzB;
    std::array<int, runLength> levelA, levelB, shapeA, shapeB;
    std::array<bool, runLength> scratchWraps;
    std::array<float, runLength> scratchFractions;

    for (int runStart = start; runStart < start + n; runStart += runLength)
    {
        const auto length = juce::jmin (runLength, start + n - runStart);

        // The first step may look up a table or restart the cycle; the
        // Mod Osc's frequency and position then stand for the run.
        for (int j = 0; j < length; ++j)
        {
            const auto k = (size_t) j;

            if (j == 1 && modOsc.takeStandingReads (modReads.data() + 1, wrappedAt.data() + 1, wrapFractions.data() + 1, length - 1))
            {
                std::fill (restarted.begin() + 1, restarted.begin() + length, false);
                modOsc.clearWrapped();
                break;
            }

            modReads[k] = modOsc.takeNextRead();
            restarted[k] = modOsc.isRetriggerPending();

            if (restarted[k])
            {
                modOsc.resetPhase();
                restartReads[k] = modOsc.takeNextRead();
                modOsc.clearRetriggerPending();
            }

            wrappedAt[k] = modOsc.hasWrapped();

            if (wrappedAt[k])
            {
                wrapFractions[k] = modOsc.getWrapFraction();
                modOsc.clearWrapped();
            }
        }

        noise.render (noiseValues.data(), length);

        WavetableOscillator::readAll (modReads.data(), modValues.data(), length);

        for (int j = 0; j < length; ++j)
        {
            const auto k = (size_t) j;
            const auto i = runStart + j;
            auto m0 = modValues[k];

            // A retriggered cycle averages the sample before and after the restart.
            if (restarted[k])
            {
                const auto m1 = WavetableOscillator::read (restartReads[k]);
                m0 = (float) (0.5 * (double) m1 + 0.5 * (double) m0);
                modValues[k] = m0;
            }

            const auto m2 = m0 + m0;
            const auto m = m2 < -1.0f ? -1.0f : juce::jmin (1.0f, m2);

            shapeA[k] = clampPosition (controlsA.shapeMod * shapeModDepth * m + (float) controlsA.shapeBase);
            shapeB[k] = clampPosition (controlsB.shapeMod * shapeModDepth * m + (float) controlsB.shapeBase);

            pitchA[k] = oscA.stepPitch (m * controlsA.fmAmount * fmDepthSemitones);
            pitchB[k] = oscB.stepPitch (m * controlsB.fmAmount * fmDepthSemitones);

            amA[k] = m * controlsA.amAmount + 1.0f;
            amB[k] = m * controlsB.amAmount + 1.0f;

            // A call larger than prepared still renders; only the taps lose the excess.
            if (i < tapLength)
            {
                noiseOut[i] = 2.0f * noiseValues[k];
                modOut[i] = m2;
            }
        }

        oscA.frequenciesFor (pitchA.data(), hzA.data(), levelA.data(), length);
        oscB.frequenciesFor (pitchB.data(), hzB.data(), levelB.data(), length);

        // Osc A's and Osc B's steps, each on its own: the first step takes
        // the run's position and frequency; where they then stand and no
        // sync restarts the cycle the rest run without a look-up.
        const auto stepOscillator = [&] (WavetableOscillator& osc, const OscillatorControls& controls,
                                         const std::array<int, runLength>& shapes, const std::array<float, runLength>& hz,
                                         const std::array<int, runLength>& levels, std::array<PendingRead, runLength>& reads,
                                         std::array<PendingRead, runLength>& syncReads, std::array<bool, runLength>& synced)
        {
            const auto standing = [&] (int j)
            {
                const auto k = (size_t) j;
                return shapes[k] == shapes[0] && hz[k] == hz[0] && ! (wrappedAt[k] && controls.sync);
            };

            for (int j = 0; j < length; ++j)
            {
                const auto k = (size_t) j;

                if (j == 1)
                {
                    int last = 1;

                    while (last < length && standing (last))
                        ++last;

                    if (last == length && osc.takeStandingReads (reads.data() + 1, scratchWraps.data(), scratchFractions.data(), length - 1))
                    {
                        std::fill (synced.begin() + 1, synced.begin() + length, false);
                        break;
                    }
                }

                if ((float) shapes[k] != osc.getPosition())
                    osc.setPosition ((float) shapes[k]);

                osc.setFrequency (hz[k], levels[k]);
                reads[k] = osc.takeNextRead();
                synced[k] = wrappedAt[k] && controls.sync;

                if (synced[k])
                {
                    osc.setPhase (osc.getPhaseIncrement() * wrapFractions[k]);
                    syncReads[k] = osc.takeNextRead();
                }
            }
        };

        stepOscillator (oscA, controlsA, shapeA, hzA, levelA, readsA, syncReadsA, syncedA);
        stepOscillator (oscB, controlsB, shapeB, hzB, levelB, readsB, syncReadsB, syncedB);
        positionA = shapeA[(size_t) length - 1];
        positionB = shapeB[(size_t) length - 1];

        WavetableOscillator::readAll (readsA.data(), valuesA.data(), length);
        WavetableOscillator::readAll (readsB.data(), valuesB.data(), length);

        for (int j = 0; j < length; ++j)
        {
            const auto k = (size_t) j;
            auto a = valuesA[k];
            auto b = valuesB[k];

            // A restarted cycle averages the sample before and after the restart.
            if (syncedA[k])
                a = (float) (0.5 * (double) WavetableOscillator::read (syncReadsA[k]) + 0.5 * (double) a);

            if (syncedB[k])
                b = (float) (0.5 * (double) WavetableOscillator::read (syncReadsB[k]) + 0.5 * (double) b);

            out[runStart + j] = a * amA[k] * controlsA.gain + b * amB[k] * controlsB.gain
                                + modValues[k] * gainMod + noiseValues[k] * gainNoise;
        }
    }

    noise.endChunk();
    oscB.endChunk();
    oscA.endChunk();
    modOsc.endChunk();
}

void YEV_GeneratorStage::setNote (int note, bool glide)
{
    for (auto* osc : { static_cast<WavetableOscillator*> (&oscA), static_cast<WavetableOscillator*> (&oscB),
                       static_cast<WavetableOscillator*> (&modOsc) })
    {
        osc->setNote (note);

        if (! glide)
            osc->skipGlide();
    }
}

void YEV_GeneratorStage::restartOscillators() noexcept
{
    for (auto* osc : { static_cast<WavetableOscillator*> (&oscA), static_cast<WavetableOscillator*> (&oscB),
                       static_cast<WavetableOscillator*> (&modOsc) })
    {
        osc->setPhase (0.0f);
        osc->clearWrapped();
    }

    modOsc.clearRetriggerPending();
}

void YEV_GeneratorStage::setTuning (float a4Hz) noexcept
{
    oscA.setTuning (a4Hz);
    oscB.setTuning (a4Hz);
    modOsc.setTuning (a4Hz);
}

void YEV_GeneratorStage::setPitchBend (float semitones) noexcept
{
    oscA.setPitchBend (semitones);
    oscB.setPitchBend (semitones);
    modOsc.setPitchBend (semitones);
}

void YEV_GeneratorStage::setUnisonDetune (float semitones) noexcept
{
    oscA.setUnisonDetune (semitones);
    oscB.setUnisonDetune (semitones);
    modOsc.setUnisonDetune (semitones);
}

void YEV_GeneratorStage::setPortamentoTime (float normalisedTime)
{
    oscA.setPortamentoTime (normalisedTime);
    oscB.setPortamentoTime (normalisedTime);
    modOsc.setPortamentoTime (normalisedTime);
}

void YEV_GeneratorStage::requestTablesAtOnce (const std::vector<WavetableOscillator*>& oscillators)
{
    std::vector<std::future<void>> others;

    for (size_t i = 1; i < oscillators.size(); ++i)
    {
        try
        {
            others.push_back (std::async (std::launch::async, [osc = oscillators[i]] { osc->requestTableForRate(); }));
        }
        catch (const std::system_error&)
        {
            // No thread to spare: this one builds it, after the others.
            oscillators[i]->requestTableForRate();
        }
    }

    if (! oscillators.empty())
        oscillators.front()->requestTableForRate();

    for (auto& other : others)
        other.get();
}

void YEV_GeneratorStage::applyPendingSourceChanges()
{
    oscA.applyPendingWaveform();
    oscB.applyPendingWaveform();
    modOsc.applyPendingWaveform();
    noise.applyPendingType();
}

void YEV_GeneratorStage::followSourceParameters()
{
    oscA.followWaveformParameter();
    oscB.followWaveformParameter();
    modOsc.followWaveformParameter();
    noise.followTypeParameter();
}

void YEV_GeneratorStage::keepTablesForFade (bool sounding)
{
    oscA.keepTableForFade (sounding);
    oscB.keepTableForFade (sounding);
    modOsc.keepTableForFade (sounding);
}

void YEV_GeneratorStage::letFadeTablesGo() noexcept
{
    oscA.letFadeTableGo();
    oscB.letFadeTableGo();
    modOsc.letFadeTableGo();
}
