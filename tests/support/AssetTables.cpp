/*
 * Loads the data the asset tests compare against and checks that images and icons exist in both
 * themes. The two JSON files and the built archive are each opened on first use and kept in
 * function-local statics, so a change on disk during the run is not picked up. themeFolder() turns
 * the theme index into the name that serves as palette key, archive folder and failure text alike.
 */
#include "AssetTables.h"

#include "editor/ResourceArchive.h"
#include "editor/ThemeAssets.h"
#include "editor/ThemeColours.h"

namespace yev::test
{
namespace
{
juce::var parseJson (const char* path)
{
    juce::var parsed;
    const auto result = juce::JSON::parse (juce::File (path).loadFileAsString(), parsed);
    jassert (result.wasOk());
    juce::ignoreUnused (result);
    return parsed;
}
} // namespace

const juce::Array<juce::var>& manifestList (const char* key)
{
    // Being static, the parsed manifest outlives the call, which keeps the returned reference
    // valid. A key that holds no list yields the shared empty array.
    static const auto manifest = parseJson (YEV_ASSET_MANIFEST);
    static const juce::Array<juce::var> none;
    const auto* list = manifest[key].getArray();
    return list != nullptr ? *list : none;
}

juce::Colour styleColour (int theme, const juce::String& name)
{
    static const auto style = parseJson (YEV_ASSET_STYLE);
    const auto text = style["palettes"][juce::Identifier (themeFolder (theme))][juce::Identifier (name)].toString();

    // A value starting with "@" names a ThemeColours pair, looked up without its marker and
    // indexed by theme.
    if (const auto* pair = ThemeColours::findPair (text.substring (1).toStdString()); text.startsWith ("@") && pair != nullptr)
        return (*pair)[theme];

    // Six digits carry no alpha and are made opaque: "#102030" becomes 0xFF102030, while
    // "#80102030" keeps its own 0x80.
    const auto hex = text.substring (1);
    return juce::Colour ((juce::uint32) hex.getHexValue64() | (hex.length() == 6 ? 0xFF000000u : 0u));
}

juce::Image builtArchiveImage (int theme, const juce::String& path)
{
    static const ResourceArchive archive (juce::File (YEV_BUILD_DATA_DIR).getChildFile ("data.cpt5"));
    return archive.getImage (themeFolder (theme) + "/" + path);
}

juce::String themeFolder (int theme)
{
    return theme == 0 ? "DarkMode" : "LightMode";
}

juce::String iconPrefix (int theme)
{
    return theme == 0 ? "DM" : "LM";
}

juce::Image stripFrame (const juce::Image& strip, int frameHeight, int index)
{
    return strip.getClippedImage ({ 0, index * frameHeight, strip.getWidth(), frameHeight });
}

::testing::AssertionResult isThemedStrip (const StripGeometry& strip)
{
    for (int theme = 0; theme < 2; ++theme)
    {
        const auto image = getThemedImage (theme, strip.name);

        if (! image.isValid())
            return ::testing::AssertionFailure() << strip.name << " is missing in " << themeFolder (theme);

        // The height must match exactly: 3 frames of 20 pixels need an image 60 high.
        if (image.getWidth() != strip.width || image.getHeight() != strip.frameHeight * strip.frames)
            return ::testing::AssertionFailure() << strip.name << " in " << themeFolder (theme) << " is " << image.getWidth()
                                                 << " x " << image.getHeight() << ", not " << strip.frames << " frames of "
                                                 << strip.width << " x " << strip.frameHeight;
    }

    return ::testing::AssertionSuccess();
}

::testing::AssertionResult isThemedIcon (const juce::String& iconName)
{
    for (int theme = 0; theme < 2; ++theme)
        if (getThemedDrawable (theme, iconName) == nullptr)
            return ::testing::AssertionFailure() << iconName << " is missing in " << iconPrefix (theme);

    return ::testing::AssertionSuccess();
}
} // namespace yev::test
