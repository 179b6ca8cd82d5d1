#include "editor/ThemeAssets.h"

#include <BinaryData.h>

#include "editor/ResourceArchive.h"

juce::String getThemedImagePath (int theme, const juce::String& name)
{
    if (theme == 0)
        return "DarkMode/" + name;

    if (theme == 1)
        return "LightMode/" + name;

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
    return path.isEmpty() ? juce::Image() : archive.getImage (path);
}

juce::String getThemedIconResourceName (int theme, const juce::String& iconName)
{
    return (theme == 0 ? "DM" : "LM") + iconName;
}

std::unique_ptr<juce::Drawable> getThemedDrawable (int theme, const juce::String& iconName)
{
    int size = 0;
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
