#pragma once

#include <juce_graphics/juce_graphics.h>

/*  The asset manifest, the style file and the built image archive, for the
    tests of the rendered assets. */
namespace yev::test
{
/** A list of resources/assets/manifest.json ("themedIcons", "images"...). */
const juce::Array<juce::var>& manifestList (const char* key);

/** A colour of the style file's palette of a theme (0 dark, 1 light). */
juce::Colour styleColour (int theme, const juce::String& name);

/** An image of the built data.cpt5, by theme and path below the theme folder. */
juce::Image builtArchiveImage (int theme, const juce::String& path);

/** The theme folder of the archive and the prefix of the icon resources. */
juce::String themeFolder (int theme);
juce::String iconPrefix (int theme);

/** Frame i of a vertical film strip. */
juce::Image stripFrame (const juce::Image& strip, int frameHeight, int index);
} // namespace yev::test
