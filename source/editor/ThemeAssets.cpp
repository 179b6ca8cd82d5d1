/*
 * Turns a theme number and a name into an archive path or a resource name, then loads the image or
 * icon behind it. The set of images served hangs on one variable that ScopedImageDetail writes and
 * getThemedImage reads. Icons take another route: resource name, embedded bytes, XML, drawable.
 */
#include "editor/ThemeAssets.h"

#include <BinaryData.h>

#include "editor/ResourceArchive.h"
#include "gui/bv_ImageDesignScale.h"

namespace
{
// Message thread only, like every loader here.
ImageDetail detailInForce = ImageDetail::full;
} // namespace

ImageDetail imageDetailFor (float pixelsPerDesignUnit) noexcept
{
    // A hair above one half still takes the half set: a window whose width
    // was rounded to whole pixels lands there.
    return pixelsPerDesignUnit > 0.0f && pixelsPerDesignUnit <= 0.5005f ? ImageDetail::half : ImageDetail::full;
}

ScopedImageDetail::ScopedImageDetail (ImageDetail detail) noexcept
    : previous (detailInForce)
{
    detailInForce = detail;
}

ScopedImageDetail::~ScopedImageDetail()
{
    // Puts back what the constructor found, not full, so nested scopes must end in the reverse
    // order of their creation.
    detailInForce = previous;
}

juce::String getThemedImagePath (int theme, const juce::String& name, ImageDetail detail)
{
    const juce::String set = detail == ImageDetail::half ? "Half/" : "";

    if (theme == 0)
        return set + "DarkMode/" + name;

    if (theme == 1)
        return set + "LightMode/" + name;

    return {};
}

juce::Image loadArchiveImage (const juce::String& path)
{
    return ResourceArchive::getInstance().getImage (path);
}

juce::Image getThemedImage (int theme, const juce::String& name)
{
    return getThemedImage (ResourceArchive::getInstance(), theme, name);
}

juce::Image getThemedImage (const ResourceArchive& archive, int theme, const juce::String& name)
{
    const auto path = getThemedImagePath (theme, name);

    if (path.isEmpty())
        return {};

    if (detailInForce == ImageDetail::half)
    {
        // A null half-size image falls through to the design-size entry below, which gets no
        // design scale.
        if (auto half = archive.getImage (getThemedImagePath (theme, name, ImageDetail::half)); half.isValid())
        {
            brenvo::gui::setDesignScale (half, 2.0f);
            return half;
        }
    }

    return archive.getImage (path);
}

juce::String getThemedIconResourceName (int theme, const juce::String& iconName)
{
    return (theme == 0 ? "DM" : "LM") + iconName;
}

std::unique_ptr<juce::Drawable> getThemedDrawable (int theme, const juce::String& iconName)
{
    int size = 0;
    // A name without a resource yields null data, which createDrawableFromSvgData turns into no
    // drawable.
    const auto* data = BinaryData::getNamedResource (getThemedIconResourceName (theme, iconName).toRawUTF8(), size);
    return createDrawableFromSvgData (data, size);
}

std::unique_ptr<juce::Drawable> createDrawableFromSvgData (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));

    // createFromSVG refuses a document whose root is no <svg>.
    return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
}
