#pragma once

#include <functional>
#include <string>
#include <vector>

#include "FrameSynthesis.h"

/*  The wavetables of the three banks. Each table is a morph: frameAt(m) gives
    the harmonics of the frame at morph m, 0 at the first frame and 1 at the
    last, and every shape moves continuously with m while keeping its phase,
    so that sweeping the wavetable position never jumps between unrelated
    cycles. Osc A has the classic analogue and FM sweeps, Osc B vocal, driven
    and comb-filtered ones, and the Mod bank smooth shapes meant to move
    position, pitch and level rather than to be heard. */
namespace assets
{
struct WavetableShape
{
    std::string fileName; // "001 Sine To Saw.wav": number for the order, then the display name
    std::function<Harmonics (double morph)> frameAt;
};

/** The shapes of one bank folder ("OSCA", "OSCB" or "MOD"), in file order;
    empty for any other folder. */
std::vector<WavetableShape> wavetableShapes (const std::string& bankFolder);
} // namespace assets
