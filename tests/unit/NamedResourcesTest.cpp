#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <BinaryData.h>

#include "editor/ResourceArchive.h"
#include "support/AssetTables.h"

using namespace yev::test;

namespace
{
std::unique_ptr<juce::Drawable> parseIcon (const juce::String& resourceName, juce::String& text)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);

    if (data == nullptr || size <= 0)
        return {};

    text = juce::String::fromUTF8 (data, size);
    const auto xml = juce::parseXML (text);
    return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
}

juce::Rectangle<float> viewBoxOf (const juce::Drawable& drawable)
{
    if (const auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable))
        return composite->getContentArea();

    return drawable.getDrawableBounds();
}
} // namespace

TEST (NamedResources, EveryThemedIconResolvesInBothThemesAtItsSizeAndTheThemesDiffer)
{
    ASSERT_EQ (manifestList ("themedIcons").size(), 83);

    for (const auto& icon : manifestList ("themedIcons"))
    {
        const auto name = icon["name"].toString();
        const juce::Rectangle<float> size (0.0f, 0.0f, (float) (int) icon["width"], (float) (int) icon["height"]);
        juce::String texts[2];

        for (int theme = 0; theme < 2; ++theme)
        {
            const auto drawable = parseIcon (iconPrefix (theme) + name, texts[theme]);
            ASSERT_NE (drawable, nullptr) << iconPrefix (theme) + name;
            EXPECT_EQ (viewBoxOf (*drawable), size) << iconPrefix (theme) + name;
            EXPECT_FALSE (texts[theme].contains ("<text") || texts[theme].contains ("style=") || texts[theme].contains ("Gradient"))
                << iconPrefix (theme) + name;
        }

        EXPECT_NE (texts[0], texts[1]) << name << " is the same in both themes";
    }
}

TEST (NamedResources, PlainIconsTakeTheirStateColourEverywhere)
{
    ASSERT_EQ (manifestList ("plainIcons").size(), 22);

    for (const auto& icon : manifestList ("plainIcons"))
    {
        const auto name = icon["name"].toString();
        juce::String text;
        const auto drawable = parseIcon (name, text);
        ASSERT_NE (drawable, nullptr) << name;
        EXPECT_EQ (viewBoxOf (*drawable), juce::Rectangle<float> (0.0f, 0.0f, (float) (int) icon["width"], (float) (int) icon["height"])) << name;

        drawable->replaceColour (juce::Colours::black, juce::Colours::red);
        juce::Image image (juce::Image::ARGB, (int) icon["width"] * 2, (int) icon["height"] * 2, true);
        {
            juce::Graphics g (image);
            drawable->draw (g, 1.0f, juce::AffineTransform::scale (2.0f));
        }

        int painted = 0, black = 0;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                if (pixel.getAlpha() == 0)
                    continue;

                ++painted;

                if (pixel.getRed() < pixel.getAlpha() / 2)
                    ++black;
            }
        }

        EXPECT_GT (painted, 0) << name;
        EXPECT_EQ (black, 0) << name << " keeps parts that are not pure black";
    }
}

TEST (NamedResources, LogosDecodeAtTheirSizesWithWidthTwiceTheHeight)
{
    ASSERT_EQ (manifestList ("logos").size(), 2);

    for (const auto& logo : manifestList ("logos"))
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (logo["name"].toString().toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << logo["name"].toString();

        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), (int) logo["width"]);
        EXPECT_EQ (image.getHeight(), (int) logo["height"]);
        EXPECT_EQ (image.getWidth() / image.getHeight(), 2);
        EXPECT_TRUE (image.hasAlphaChannel());
    }

    EXPECT_EQ (BinaryData::BVlogowhiteorangedot_pngSize, (int) juce::File (YEV_BUILD_DATA_DIR).getChildFile ("logos/BVlogowhiteorangedot.png").getSize());
    EXPECT_GT (BinaryData::BVgrey_pngSize, 0);
}

TEST (NamedResources, EveryArchiveImageOpensInBothThemesAtItsExactSize)
{
    ASSERT_EQ (manifestList ("images").size(), 21);

    for (const auto& entry : manifestList ("images"))
    {
        for (int theme = 0; theme < 2; ++theme)
        {
            const auto path = entry["path"].toString();
            const auto image = builtArchiveImage (theme, path);
            ASSERT_TRUE (image.isValid()) << themeFolder (theme) << "/" << path;
            EXPECT_EQ (image.getWidth(), (int) entry["frameWidth"]) << path;
            EXPECT_EQ (image.getHeight(), (int) entry["frameHeight"] * (int) entry["frames"]) << path;
        }
    }
}

TEST (NamedResources, TheProcessHolderServesTheBuiltImages)
{
    const auto image = ResourceArchive::getInstance().getImage ("DarkMode/Knobs/Detune-104x80.png");
    EXPECT_TRUE (image.isValid());
}

TEST (NamedResources, LookupByName)
{
    struct Case
    {
        const char* name;
        bool found;
    };

    const Case cases[] {
        { "DMswitch_sync_on_svg", true },
        { "LMswitch_sync_on_svg", true },
        { "sort_svg", true },
        { "LatoRegular_ttf", true },
        { "LMsort_svg", false },   // plain icons have no theme variant
        { "DMGenerate_OSC_on_96x24_svg", false },
        { "no_such_resource_svg", false },
        { "", false },
        { nullptr, false },
    };

    for (const auto& c : cases)
    {
        int size = -1;
        const auto* data = BinaryData::getNamedResource (c.name, size);
        EXPECT_EQ (data != nullptr, c.found) << (c.name != nullptr ? c.name : "(null)");
        EXPECT_EQ (size > 0, c.found) << (c.name != nullptr ? c.name : "(null)");

        if (! c.found)
        {
            EXPECT_EQ (size, 0);
        }
    }
}
