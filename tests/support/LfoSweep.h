#pragma once

#include "modulation/Basic_LFO.h"

namespace yev::test
{
/** A basic LFO's settings for tests that run several alike side by side:
    its mode, free or synced to 113 BPM, its period and its fade-in time,
    at 48 kHz. */
struct LfoSweep
{
    int mode;
    bool synced;
    float period, fadeIn;

    void applyTo (brenvo::Basic_LFO& lfo) const
    {
        lfo.prepare (48000.0f);
        lfo.setMode (mode);
        lfo.setSync (synced);
        lfo.setBpm (113.0f);
        lfo.setPeriod (period);
        lfo.setFadeInTime (fadeIn);
    }
};
} // namespace yev::test
