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
