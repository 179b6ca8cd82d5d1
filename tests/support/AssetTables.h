#pragma once

#include <gtest/gtest.h>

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

/** The geometry a control assumes of its image: a vertical strip of
    `frames` frames, each width x frameHeight (a still image has one). */
struct StripGeometry
{
    juce::String name;
    int width, frameHeight, frames;
};

/** gtest assertion: the editor loads the image in both themes with that
    geometry (getThemedImage, the process's image archive). */
::testing::AssertionResult isThemedStrip (const StripGeometry& strip);

/** gtest assertion: the editor loads the icon in both themes (getThemedDrawable). */
::testing::AssertionResult isThemedIcon (const juce::String& iconName);
} // namespace yev::test
