#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class ResourceArchive;

/*  The loaders of the themes' assets, message thread only.

    Images live in the image archive under "DarkMode/" (theme 0) or
    "LightMode/" (theme 1); icons are SVG documents among the named resources,
    "DM" (dark) or "LM" (light) followed by the icon name. A missing archive,
    entry or icon gives a null image or no drawable: callers draw nothing in
    its place.

    The archive holds every image twice: at design size and, under "Half/",
    at half size. An editor shown at half the design size or less (the usual
    scale) draws the half-size set, a quarter of the pixels to decode and
    keep; its images carry a design scale of 2 (gui/bv_ImageDesignScale.h),
    so they are laid out and drawn in design units like the others. Which
    set getThemedImage serves is set by a ScopedImageDetail around the
    loading, which each editor's theme manager places.
*/

/** The two sets of archive images. */
enum class ImageDetail
{
    full, // design size
    half  // half the design size, for editors drawn at half scale or less
};

/** The set that serves an editor drawn at that many device pixels per
    design unit: half up to 0.5, full above it. */
ImageDetail imageDetailFor (float pixelsPerDesignUnit) noexcept;

/** Sets the set of images that getThemedImage serves while it lives (the
    full set when none lives). Message thread only; they nest. */
class ScopedImageDetail
{
public:
    explicit ScopedImageDetail (ImageDetail detail) noexcept;
    ~ScopedImageDetail();

private:
    ImageDetail previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedImageDetail)
};

/** The archive entry path of a themed image: "DarkMode/" + name for theme 0,
    "LightMode/" + name for theme 1, empty for any other theme; the half-size
    set's path is "Half/" + that. */
juce::String getThemedImagePath (int theme, const juce::String& name, ImageDetail detail = ImageDetail::full);

/** The image at that path of the process's image archive, decoded once and
    then served from JUCE's image cache; null when the archive is unavailable
    or has no such image. */
juce::Image loadArchiveImage (const juce::String& path);

/** The themed image from the process's image archive, of the set in force
    (ScopedImageDetail); null for a theme other than 0 or 1. A half-size
    image carries a design scale of 2; an archive without the half-size set
    serves the design-size one. */
juce::Image getThemedImage (int theme, const juce::String& name);

/** The same from a given archive holder (tools and tests). */
juce::Image getThemedImage (const ResourceArchive& archive, int theme, const juce::String& name);

/** The named resource of a themed icon: "DM" + iconName for theme 0, "LM" +
    iconName for any other theme. */
juce::String getThemedIconResourceName (int theme, const juce::String& iconName);

/** The themed icon as a drawable that belongs to the caller; null when there
    is no such resource or it is not an SVG document. */
std::unique_ptr<juce::Drawable> getThemedDrawable (int theme, const juce::String& iconName);

/** A drawable from the bytes of an SVG document (UTF-8, all size bytes);
    null when they are not one. */
std::unique_ptr<juce::Drawable> createDrawableFromSvgData (const char* data, int size);
