#pragma once

#include "RenderStyle.h"

namespace render
{
/** The page background: the page colour with one plate per section panel at
    the page's design rectangles (the bottom row and the noise and Mod Osc
    row on the dark effect slab in both themes). No text: titles and labels are drawn by the code. */
juce::Image drawPageBackground (const Palette& palette, const RenderStyle& style);

/** The top rows of the page background (the collapsed editor's page). */
juce::Image cropPageBackground (const juce::Image& page, int height);

/** The expanded modulation panel: plate, heading band and the matrix well. */
juce::Image drawModMatrixBackground (const Palette& palette, const RenderStyle& style);

/** Our wordmark "BRENVO" in the title face on a transparent ground, with
    an accent dot when the recipe names one. */
juce::Image drawLogo (const juce::var& recipe, const Palette& palette, const RenderStyle& style);

/** A copy at another size, the same in every run: the framework rescales
    an opaque image into an uncleared one, whose edge pixels then blend with
    whatever memory they held, so the copy is rescaled from one with alpha,
    which starts cleared. */
juce::Image rescaledCopy (const juce::Image& image, int width, int height);

/** A copy at half the width and height, in the same pixel format: each pixel
    the mean of a 2 x 2 block, so a film strip with even frame sizes keeps its
    frames apart. The editor shows it where it is drawn at half the design
    size or less. */
juce::Image halvedCopy (const juce::Image& image);

/** The section panels' rectangles on the page, in design units. */
struct PagePlate
{
    juce::Rectangle<int> area;
    bool effectRow;
};

const std::vector<PagePlate>& pagePlates();

/** The wells of the two XY pads on the plates, in design units. */
const std::vector<juce::Rectangle<int>>& padWells();

/** The well of the arpeggiator's generative pad, on the effect row's dark
    plate, in design units. */
const std::vector<juce::Rectangle<int>>& effectPadWells();

/** The dark slabs inside the oscillators' plate behind the noise and the
    Mod Osc sections, in design units. */
const std::vector<juce::Rectangle<int>>& modOscRowSlabs();
} // namespace render
