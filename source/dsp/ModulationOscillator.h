#pragma once

#include "WavetableOscillator.h"

/*  The Mod Osc of a voice: a table oscillator on bank Mod that can follow the
    keyboard like Osc A and B (Key), run at a fixed frequency (Free) or at LFO
    rates (LFO), and restart its cycle on every note (retrigger).

    The generator stage writes the mode and rates and services the two
    requests the oscillator raises: reset-all (the mode became Key: all three
    oscillators of the voice restart together) and retrigger-pending (a note
    started with retrigger on). A reset also counts as a cycle wrap, so the
    synced oscillators restart with it.

    Threads: as WavetableOscillator; the requests are raised and cleared on
    the audio thread.
*/
class ModulationOscillator : public WavetableOscillator
{
public:
    enum FrequencyMode
    {
        keyMode = 0,
        freeMode = 1,
        lfoMode = 2
    };

    ModulationOscillator (plugin::Parameters& parameters, Wavetable& bankToPlay);

    /** As the base class; with retrigger on it also raises retriggerPending. */
    void setNote (int newNote) override;

    /** Key: as the base class. Free and LFO: multiplier x the mode's rate,
        whatever note, tuning or offsets; the glide does not advance. */
    void updatePitch (int numSamples) override;

    /** Phase 0, counted as a wrap at the very start of the sample. */
    void resetPhase() override;

    void setFreeFrequency (float hz) noexcept { freeFrequency = hz; }
    void setLfoRate (float hz) noexcept { lfoRate = hz; }
    void setMultiplier (float newMultiplier) noexcept { multiplier = newMultiplier; }
    void setRetrigger (bool shouldRetrigger) noexcept { retrigger = shouldRetrigger; }
    void setFrequencyMode (int mode) noexcept { frequencyMode = mode; }

    float getFreeFrequency() const noexcept { return freeFrequency; }
    float getLfoRate() const noexcept { return lfoRate; }
    float getMultiplier() const noexcept { return multiplier; }
    bool getRetrigger() const noexcept { return retrigger; }
    int getFrequencyMode() const noexcept { return frequencyMode; }

    bool isResetAllRequested() const noexcept { return resetAllRequest; }
    void requestResetAll() noexcept { resetAllRequest = true; }
    void clearResetAllRequest() noexcept { resetAllRequest = false; }

    bool isRetriggerPending() const noexcept { return retriggerPending; }
    void clearRetriggerPending() noexcept { retriggerPending = false; }

private:
    float freeFrequency = 0.0f;
    float lfoRate = 0.0f;
    float multiplier = 1.0f;
    bool retrigger = false;
    int frequencyMode = keyMode;
    bool resetAllRequest = false;
    bool retriggerPending = false;

    JUCE_DECLARE_NON_COPYABLE (ModulationOscillator)
};
