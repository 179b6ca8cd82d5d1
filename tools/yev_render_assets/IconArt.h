#pragma once

#include "RenderStyle.h"
#include "SvgDocument.h"

namespace render
{
/** A themed icon of the manifest drawn in one theme's palette. Kinds:
    "toggle" (36-unit rounded toggles, pills and round slot buttons: on =
    accent fill with dark ink, off = ink outline), "segmented" (pills whose
    lit segment shows the state), "glyph" (a symbol in one colour) and
    "diagram" (faint drawings behind effect controls). */
Layers drawThemedIcon (const juce::var& recipe, const Palette& palette, const RenderStyle& style);

/** A plain icon: every part pure black, so the code can recolour it. */
Layers drawPlainIcon (const juce::var& recipe, const RenderStyle& style);
} // namespace render
