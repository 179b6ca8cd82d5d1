#pragma once

#include <juce_core/juce_core.h>

#include "FactoryPresetDesigns.h"

class SectionPresetFile;

namespace factory
{
/** What a design's section stores and where its files go. */
SectionPresetFile presetFileFor (Section section);

/** The "Factory" folder of a section's presets (or, for the shapes, of "LFO
    Shape Presets") in the data folder. */
juce::File factoryFolder (const juce::File& dataFolder, const juce::String& presetFolderName);

/** "LFO Shape Presets", the shapes' folder name. */
juce::String shapeFolderName();

/** Builds the design on a fresh engine and writes it as "<name>.xml" into
    its section's Factory folder. Returns an empty string, or what went wrong
    (a parameter outside the section, a value outside its range or between
    its steps, a pad assignment to the wrong pad, a failed write), so a typo
    in the designs stops the build. */
juce::String writeSectionPreset (const SectionPresetDesign& design, const juce::File& dataFolder);

/** Draws the shape point by point on a line generator and lets it save
    itself into the shapes' Factory folder. Returns an empty string, or what
    went wrong (a point outside the drawing area, points out of order, a
    failed write). */
juce::String writeShape (const ShapeDesign& design, const juce::File& dataFolder);
} // namespace factory
