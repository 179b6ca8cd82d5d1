/*
 * Adapts a table oscillator's note, pitch and restart handling: notes add at most a flag, and two
 * modes replace the keyboard pitch.
 */
#include "ModulationOscillator.h"

ModulationOscillator::ModulationOscillator (plugin::Parameters& parameters, Wavetable& bankToPlay)
    : WavetableOscillator (parameters, bankToPlay, modOsc)
{
}

void ModulationOscillator::setNote (int newNote)
{
    WavetableOscillator::setNote (newNote);

    // Several notes before clearRetriggerPending leave just one request.
    if (retrigger)
        retriggerPending = true;
}

void ModulationOscillator::updatePitch (int numSamples)
{
    switch (frequencyMode)
    {
        case keyMode: WavetableOscillator::updatePitch (numSamples); break;
        case freeMode: setFrequency (multiplier * freeFrequency); break;
        case lfoMode: setFrequency (multiplier * lfoRate); break;
        // Any other mode value sets no frequency here, so the previous one stays.
        default: break;
    }
}

void ModulationOscillator::resetPhase()
{
    phase = 0.0f;
    wrapFraction = 0.0f;
    wrapped = true;
}
