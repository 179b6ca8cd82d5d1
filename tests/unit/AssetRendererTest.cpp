#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "support/TestFolders.h"

namespace
{
bool runRenderer (const juce::File& style, const juce::File& output, juce::String& log)
{
    juce::ChildProcess renderer;

    if (! renderer.start (juce::StringArray { YEV_RENDERER, YEV_ASSET_MANIFEST, style.getFullPathName(), YEV_BUILD_FONT_DIR, output.getFullPathName() }))
        return false;

    log = renderer.readAllProcessOutput();
    return renderer.waitForProcessToFinish (120000) && renderer.getExitCode() == 0;
}
} // namespace

// A developer restyles the product in the style file alone: a palette entry
// changed there shows up in both the film strips and the icons.
TEST (AssetRenderer, TheStyleFileDrivesTheImagesAndIcons)
{
    yev::test::ScopedTestFolders folders;
    const auto style = folders.root().getChildFile ("style.json");
    const auto output = folders.root().getChildFile ("rendered");

    juce::var parsed;
    ASSERT_TRUE (juce::JSON::parse (juce::File (YEV_ASSET_STYLE).loadFileAsString(), parsed).wasOk());

    for (const auto* theme : { "DarkMode", "LightMode" })
        parsed["palettes"][theme].getDynamicObject()->setProperty ("accent", "#FF00FF00");

    ASSERT_TRUE (style.replaceWithText (juce::JSON::toString (parsed)));

    juce::String log;
    ASSERT_TRUE (runRenderer (style, output, log)) << log;

    const std::pair<const char*, const char*> themes[] { { "DarkMode", "DM" }, { "LightMode", "LM" } };

    for (const auto& [theme, prefix] : themes)
    {
        // The knob's pointer dot is in the accent colour.
        const auto strip = juce::ImageFileFormat::loadFrom (output.getChildFile ("images").getChildFile (theme).getChildFile ("Knobs/Detune-104x80.png"));
        ASSERT_TRUE (strip.isValid());
        int green = 0;

        for (int y = 0; y < strip.getHeight(); ++y)
            for (int x = 0; x < strip.getWidth(); ++x)
                if (strip.getPixelAt (x, y) == juce::Colour (0xFF00FF00))
                    ++green;

        EXPECT_GT (green, 127) << theme;

        // An on-switch is filled with the accent.
        const auto icon = output.getChildFile ("icons").getChildFile (juce::String (prefix) + "osc_sync_on.svg");
        EXPECT_TRUE (icon.loadFileAsString().contains ("fill=\"#00ff00\"")) << icon.getFullPathName();
    }

    // Untouched entries keep their colours: the default style has no green.
    const auto original = juce::File (YEV_BUILD_DATA_DIR).getChildFile ("icons/DMosc_sync_on.svg").loadFileAsString();
    EXPECT_FALSE (original.contains ("#00ff00"));
}
