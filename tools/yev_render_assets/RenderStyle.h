#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <memory>
#include <vector>

#include "gui/bv_FontRoles.h"

namespace render
{
/** One theme's colours, by the style file's names. */
class Palette
{
public:
    juce::Colour operator() (const juce::String& name) const;
    juce::Colour knobArc (int colourIndex) const { return (*this) ("knobArc" + juce::String (colourIndex)); }

    std::map<juce::String, juce::Colour> colours;
    int theme = 0;
    juce::String folder; // "DarkMode" or "LightMode"
};

/** The style file, read once: per-theme palettes, geometry and the faces for
    text drawn into images. Colours written "@name" are the theme's entry of
    the shared colour pair of that name. */
class RenderStyle
{
public:
    /** Reads the style and the faces of its font roles from the font folder;
        an empty error means success. */
    juce::String load (const juce::File& styleFile, const juce::File& fontFolder, const juce::StringArray& themes);

    double geometry (const juce::String& name) const;

    juce::Font labelFont (float height) const { return juce::Font (labelFace).withHeight (height); }
    juce::Font titleFont (float height) const { return juce::Font (titleFace).withHeight (height); }

    std::vector<Palette> palettes;

private:
    juce::NamedValueSet geometryValues;
    juce::Typeface::Ptr labelFace, titleFace;
    std::vector<std::unique_ptr<juce::MemoryBlock>> fontData;

    juce::Typeface::Ptr loadFace (const juce::var& role, const juce::File& fontFolder, juce::String& error);
};
} // namespace render
