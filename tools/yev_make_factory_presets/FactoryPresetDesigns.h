#pragma once

/*  The factory section presets and LFO shapes, written down as data.

    A section preset starts from the engine's defaults and sets parameters of
    its own section only, in the parameters' own units (semitones, cents,
    linear gains, choice indices, and positions for the parameters whose range
    is a 0..1 position: band and cutoff frequencies, delay times). The small
    helpers below turn hertz, decibels and milliseconds into those positions
    through the engine's own laws, so a design reads in musical terms and
    still lands exactly where the text of the control says.

    The generator checks every value against its parameter's range, every
    parameter against the section, and every pad assignment against the pad,
    so a typo stops the build instead of shipping a wrong sound. */

#include <string>
#include <vector>

namespace factory
{
enum class Section
{
    filter,
    oscillator,
    colour,
    time,
    space
};

struct Setting
{
    const char* parameterID;
    float value;
};

/** One assignment of a section parameter to an axis of the section's pad
    (oscillator pad slots 13 X and 14 Y, filter pad slots 15 X and 16 Y). */
struct PadAssignment
{
    const char* parameterID;
    int slot;
    float amount; // -1 … 1 of the parameter's range at the pad's far edge
};

struct SectionPresetDesign
{
    std::string name;
    Section section;
    std::vector<Setting> settings;
    std::vector<PadAssignment> pad;
};

struct ShapePoint
{
    float x, y, power; // x and y 0 … 1; power -20 … 20, the curve of the segment that starts here
};

struct ShapeDesign
{
    std::string name;
    std::vector<ShapePoint> points;
};

const std::vector<SectionPresetDesign>& sectionPresetDesigns();
const std::vector<ShapeDesign>& shapeDesigns();
} // namespace factory
