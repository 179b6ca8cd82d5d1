#pragma once

#include "RenderStyle.h"

namespace render
{
/** An archive image of the manifest that is not a page background: knob
    film strips, the filter-mode face, the noise-type and routing selectors,
    the level meters, the arpeggiator spark and the diffusion slider track.
    Strips are vertical: frame i sits at (0, i * frameHeight) and shows
    position i / (frames - 1). Transparent ground, so each sits on whatever
    plate the code places it. */
juce::Image drawStrip (const juce::var& recipe, const Palette& palette, const RenderStyle& style);

/** True for the kinds drawStrip draws. */
bool isStripKind (const juce::String& kind);
} // namespace render
