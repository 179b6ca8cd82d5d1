#pragma once

#include "RenderStyle.h"

namespace render
{
/** The application's icon at one pixel size (drawn at each size, not
    scaled, so the small ones stay sharp): a dark rounded tile with a stack
    of wavetable frames in the theme's pad colours and the letter Y in the
    title face over them. */
juce::Image drawAppIcon (int size, const Palette& palette, const RenderStyle& style);
} // namespace render
