#pragma once

#include <juce_graphics/juce_graphics.h>

/*  The editor's text fonts, on the embedded faces of the role table
    (gui/bv_FontRoles.h). Sizes are in points, as the design states them.
    Message thread (the faces are created on first use). */

/** Values: "Hitch Grotesk", 20 pt, extra kerning 0.02. */
juce::Font makeHitchGroteskFont();

/** Labels: "Hikasami", 18 pt. */
juce::Font makeHikasamiFont();

/** Panel titles: "Bounded", 40 pt. */
juce::Font makeBoundedFont();

/** The font made just small enough for the text to fit maxWidth on one
    line without squeezing it, never smaller than minimumScale of its size
    (what is still too wide after that is squeezed by the caller's fitted
    drawing). Our faces run wider than the design's boxes in places: texts
    are fitted like this rather than cut off or drawn over their
    neighbours. */
juce::Font fitFontToWidth (juce::Font font, const juce::String& text, float maxWidth, float minimumScale = 0.6f);

/** The font narrowed (its height kept) so that a text textWidth wide in it
    takes maxWidth; unchanged when the text fits already. For a text still
    too wide after fitFontToWidth, drawn narrower rather than cut. */
juce::Font narrowFontToWidth (juce::Font font, float textWidth, float maxWidth);
