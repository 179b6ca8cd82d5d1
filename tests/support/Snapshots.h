#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

/*  Pictures of components, for review and for pixel checks.

    takeSnapshot renders a component off-screen through
    createComponentSnapshot (no window, no display needed) at a scale;
    the Snapshot then answers questions in the component's own coordinates,
    whatever the scale. save() writes it as a PNG into the build folder,
    build/gui-snapshots/<suite>/<name>_<theme>_<scale>.png (for instance
    AlertSnapshots/buttons_dark_2x.png), as a review artefact: look at them
    after changing a look-and-feel. Nothing compares them with stored
    pictures; the checks below state what must be true of them.

    Colour checks take a tolerance per channel (0 = exact), since edges are
    anti-aliased and a drawn colour may be blended with what lies below.
*/
namespace yev::test
{
/** The folder of the snapshots (build/gui-snapshots). */
juce::File snapshotFolder();

/** "dark" for theme 0, "light" for theme 1, "theme<n>" otherwise. */
juce::String themeName (int theme);

class Snapshot
{
public:
    Snapshot() = default;
    Snapshot (juce::Image image, float scale);

    const juce::Image& getImage() const noexcept { return image; }
    float getScale() const noexcept { return scale; }

    /** The pixel under a point of the component (at the point's top-left
        pixel when scaled). */
    juce::Colour colourAt (juce::Point<int> componentPoint) const;
    juce::Colour colourAt (int x, int y) const { return colourAt ({ x, y }); }

    /** How many pixels of the component's rectangle (clipped to the image)
        are within `tolerance` of the colour. */
    int countColour (juce::Rectangle<int> componentArea, juce::Colour colour, int tolerance = 0) const;

    /** True when every pixel has one colour (or the image is empty). */
    bool isBlank() const;

    /** How many different colours the image has (capped at `limit`). */
    int countDistinctColours (int limit = 64) const;

    /** Writes build/gui-snapshots/<suite>/<name>_<theme>_<scale>.png and
        returns the file. */
    juce::File save (const juce::String& suite, const juce::String& name, const juce::String& theme) const;

private:
    juce::Image image;
    float scale = 1.0f;
};

/** Renders the component with its children, at a scale (1 = its own size). */
Snapshot takeSnapshot (juce::Component& component, float scale = 1.0f);

/** The name of the running gtest suite, for save(). */
juce::String currentSuiteName();

/** Channel-wise comparison within a tolerance (alpha included). */
bool coloursMatch (juce::Colour a, juce::Colour b, int tolerance = 0);

/** gtest assertion: the snapshot has (about) that colour at the point. */
::testing::AssertionResult hasColourAt (const Snapshot& snapshot, juce::Point<int> componentPoint,
                                        juce::Colour expected, int tolerance = 0);

/** For messages: "0xFF1F201F". */
juce::String toHex (juce::Colour c);
} // namespace yev::test
