#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  What the envelope and LFO sources and their panels draw alike: the frame
    around a source's graph and the title of a panel. */
namespace modsource
{
/** Transparent in the dark theme, a faint outline in the light one. */
juce::Colour borderColour (int theme);

/** A rounded outline (corner 8, line 2) around `area`. */
void drawBorder (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

/** A centred panel title in the title font, added to `owner`. */
void addTitle (juce::Component& owner, juce::Label& title, const juce::String& text);
} // namespace modsource
