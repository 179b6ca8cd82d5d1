// The themes' colours, images and icons, including themes that are neither
// dark nor light (a damaged "LightMode" setting).

#include <gtest/gtest.h>

#include <limits>

#include <juce_gui_basics/juce_gui_basics.h>

#include <BinaryData.h>

#include "CPT/bvlCPTWriter.h"
#include "editor/ResourceArchive.h"
#include "editor/ThemeAssets.h"
#include "editor/ThemeColours.h"
#include "gui/bv_ImageDesignScale.h"
#include "support/AssetTables.h"
#include "support/TestFolders.h"

namespace
{
// Rasterises the drawable at a fixed 32 x 32 on a cleared transparent image. Every drawable comes
// out at one size, which samePixels needs to compare two of them.
juce::Image render (const juce::Drawable& drawable)
{
    juce::Image image (juce::Image::ARGB, 32, 32, true);
    juce::Graphics g (image);
    drawable.drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    return image;
}

// Walks the bounds of the first image only, so both must have the same size: extra rows or columns
// in the second would go unnoticed. An empty first image compares as equal to anything.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// The archive is opened on the first call and shared by all later ones in the process. Tests that
// read images from it assert isAvailable() first where a missing build output would otherwise show
// up as a confusing image failure.
const ResourceArchive& builtArchive()
{
    static const ResourceArchive archive (juce::File (YEV_BUILD_DATA_DIR).getChildFile ("data.cpt5"));
    return archive;
}
} // namespace

TEST (ThemeColours, PadSlotColours)
{
    struct Case
    {
        int slot, theme;
        juce::uint32 argb;
    };

    // Slots 13 to 16 have a colour for themes 0 and 1 and are transparent black for any other
    // theme. A slot outside that range gives opaque red, and the slot is decided before the theme:
    // slot 0 in theme 5 is red, not transparent.
    const Case cases[] = {
        { 13, 1, 0xFFFBF160 }, { 13, 0, 0xFFC1BB69 },
        { 14, 0, 0xFF4DACA3 }, { 14, 2, 0x00000000 },
        { 15, 1, 0xFFC68DFF }, { 15, -1, 0x00000000 },
        { 16, 0, 0xFFC36A6A }, { 16, 1, 0xFFEF6363 },
        { 12, 0, 0xFFFF0000 }, { 17, 1, 0xFFFF0000 }, { 0, 5, 0xFFFF0000 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getPadSlotColour (c.slot, c.theme).getARGB(), c.argb) << c.slot << " in theme " << c.theme;
}

TEST (ThemeColours, AThemeOtherThanDarkOrLightGivesTransparentBlackForEveryPair)
{
    for (const auto& named : ThemeColours::allPairs)
    {
        EXPECT_EQ (named.pair[0].getARGB(), named.pair.dark) << named.name;
        EXPECT_EQ (named.pair[1].getARGB(), named.pair.light) << named.name;

        // The extreme integers are here because a theme used directly as an index or offset would
        // reach far outside the pair.
        for (const int damaged : { 2, -1, 255, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() })
            EXPECT_EQ (named.pair[damaged].getARGB(), ThemeColours::transparent) << named.name << " theme " << damaged;
    }

    // The loop compares against the constant by name, so its value is pinned separately.
    EXPECT_EQ (ThemeColours::transparent, 0x00000000u);
}

// Icons treat a damaged theme differently from images: theme 2 falls back to the light icon, while
// getThemedImagePath gives an empty path for it.
TEST (ThemeAssets, ThemedIconsLoadTheDarkSetForThemeZeroAndTheLightSetOtherwise)
{
    const auto iconName = yev::test::manifestList ("themedIcons")[0]["name"].toString();
    ASSERT_TRUE (iconName.isNotEmpty());

    EXPECT_EQ (getThemedIconResourceName (0, iconName), "DM" + iconName);
    EXPECT_EQ (getThemedIconResourceName (1, iconName), "LM" + iconName);
    EXPECT_EQ (getThemedIconResourceName (2, iconName), "LM" + iconName);

    const auto dark = getThemedDrawable (0, iconName);
    const auto light = getThemedDrawable (1, iconName);
    const auto damaged = getThemedDrawable (2, iconName);
    ASSERT_NE (dark, nullptr);
    ASSERT_NE (light, nullptr);
    ASSERT_NE (damaged, nullptr);

    // The drawables are separate objects even for the same icon, so sameness can only be judged
    // from their pixels.
    EXPECT_TRUE (samePixels (render (*light), render (*damaged)));
    // Shows that the comparison can tell the sets apart; if every icon rendered blank, the check
    // above would pass on its own.
    EXPECT_FALSE (samePixels (render (*dark), render (*light)));

    // Each call gives the caller a drawable of its own.
    EXPECT_NE (getThemedDrawable (1, iconName).get(), light.get());
}

TEST (ThemeAssets, AMissingIconOrTextThatIsNotSvgGivesNoDrawable)
{
    EXPECT_EQ (getThemedDrawable (0, "noSuchIcon_svg"), nullptr);
    EXPECT_EQ (getThemedDrawable (1, ""), nullptr);

    struct Case
    {
        const char* what;
        juce::String text;
        bool drawable;
    };

    const Case cases[] = {
        { "an svg document", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"><rect width=\"4\" height=\"4\"/></svg>", true },
        { "other xml", "<html><body/></html>", false },
        { "not xml", "PNG\r\n\x1a\n", false },
        { "empty", "", false },
    };

    for (const auto& c : cases)
    {
        // The byte count leaves out the terminating zero, so the parser gets exactly the text, and
        // a length of 0 for the empty case.
        const auto drawable = createDrawableFromSvgData (c.text.toRawUTF8(), (int) c.text.getNumBytesAsUTF8());
        EXPECT_EQ (drawable != nullptr, c.drawable) << c.what;
    }

    // A null pointer with a non-zero size: the pointer has to be checked by itself, not inferred
    // from the length.
    EXPECT_EQ (createDrawableFromSvgData (nullptr, 10), nullptr);
}

TEST (ThemeAssets, ThemedImagesComeFromTheThemeFolderOfTheArchive)
{
    EXPECT_EQ (getThemedImagePath (0, "Knobs/Detune-104x80.png"), "DarkMode/Knobs/Detune-104x80.png");
    EXPECT_EQ (getThemedImagePath (1, "Knobs/Detune-104x80.png"), "LightMode/Knobs/Detune-104x80.png");
    EXPECT_EQ (getThemedImagePath (2, "Knobs/Detune-104x80.png"), "");

    ASSERT_TRUE (builtArchive().isAvailable());

    for (const int theme : { 0, 1 })
    {
        const auto image = getThemedImage (builtArchive(), theme, "Knobs/Detune-104x80.png");
        ASSERT_TRUE (image.isValid()) << theme;
        EXPECT_EQ (image.getWidth(), 104);
        // The knob is a vertical strip of 127 frames, each 80 high, hence the 10160 expected
        // further down.
        EXPECT_EQ (image.getHeight(), 80 * 127);
    }

    EXPECT_FALSE (getThemedImage (builtArchive(), 2, "Knobs/Detune-104x80.png").isValid());

    // The process's holder, as the editor uses it (the tests' environment
    // finds the built archive there).
    const auto served = getThemedImage (0, "Knobs/Detune-104x80.png");
    EXPECT_EQ (served.getWidth(), 104);
    EXPECT_EQ (served.getHeight(), 10160);
    EXPECT_EQ (loadArchiveImage ("LightMode/Knobs/Detune-104x80.png").getHeight(), 10160);
    EXPECT_FALSE (getThemedImage (builtArchive(), 0, "Knobs/NoSuchKnob.png").isValid());
}

TEST (ThemeAssets, WithoutAnArchiveEveryThemedImageIsNull)
{
    const ResourceArchive unavailable (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-folder/data.cpt5"));
    ASSERT_FALSE (unavailable.isAvailable());

    const auto& images = yev::test::manifestList ("images");
    // An empty list would let the loop below pass without checking a single image.
    ASSERT_FALSE (images.isEmpty());

    for (const auto& entry : images)
        for (const int theme : { 0, 1, 2 })
            EXPECT_FALSE (getThemedImage (unavailable, theme, entry["path"].toString()).isValid()) << entry["path"].toString();
}

TEST (ThemeAssets, EveryArchiveImageHasAHalfSizeCopyThatKeepsItsFrames)
{
    ASSERT_TRUE (builtArchive().isAvailable());

    for (const auto& entry : yev::test::manifestList ("images"))
        for (const int theme : { 0, 1 })
        {
            const auto path = entry["path"].toString();
            const auto full = getThemedImage (builtArchive(), theme, path);
            // Asks for the half-size path explicitly, while the full image comes through the
            // detail in force, which must be full here.
            const auto half = builtArchive().getImage (getThemedImagePath (theme, path, ImageDetail::half));
            ASSERT_TRUE (full.isValid() && half.isValid()) << path << " theme " << theme;
            // Doubling must be exact, so a design-size image with an odd width or height fails
            // here.
            EXPECT_EQ (half.getWidth() * 2, full.getWidth()) << path;
            EXPECT_EQ (half.getHeight() * 2, full.getHeight()) << path;

            // Each half pixel is the mean of its 2 x 2 block: checked along
            // the boundary between the first two frames, where a shifted
            // copy would mix them.
            const auto frameHeight = (int) entry["frameHeight"] / 2;
            // For a frame 80 high the half frame is 40, so rows 0, 39 and 40 are read: the last of
            // frame one and the first of frame two. The clamp keeps the third row inside an image
            // with a single frame. A width of 52 is sampled every 3 columns; the minimum step of 1
            // keeps images narrower than 16 from looping for ever.
            for (int y : { 0, frameHeight - 1, juce::jmin (frameHeight, half.getHeight() - 1) })
                for (int x = 0; x < half.getWidth(); x += juce::jmax (1, half.getWidth() / 16))
                {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum += full.getPixelAt (2 * x + dx, 2 * y + dy).getAlpha();
                    // Only alpha is compared. Dividing by 4.0 keeps the fraction: a block of 255,
                    // 255, 0, 0 has a mean of 127.5, and the tolerance of 1 accepts rounding
                    // either way.
                    EXPECT_NEAR (half.getPixelAt (x, y).getAlpha(), sum / 4.0, 1.0) << path << " at " << x << "," << y;
                }
        }
}

TEST (ThemeAssets, TheImageDetailInForceChoosesTheSetAndAnArchiveWithoutHalfSizeImagesServesTheDesignSize)
{
    EXPECT_EQ (getThemedImagePath (0, "Knobs/Detune-104x80.png", ImageDetail::half), "Half/DarkMode/Knobs/Detune-104x80.png");
    EXPECT_EQ (getThemedImagePath (1, "Knobs/Detune-104x80.png", ImageDetail::half), "Half/LightMode/Knobs/Detune-104x80.png");
    EXPECT_EQ (getThemedImagePath (2, "Knobs/Detune-104x80.png", ImageDetail::half), "");

    // Half-size images serve scales above 0 up to and including 0.5. Beyond that they would have
    // to be enlarged, so 0.51 already takes the full set, and so does a scale of 0.
    EXPECT_EQ (imageDetailFor (0.5f), ImageDetail::half);
    EXPECT_EQ (imageDetailFor (658.0f / 1300.0f * 0.5f), ImageDetail::half);
    EXPECT_EQ (imageDetailFor (0.3f), ImageDetail::half);
    EXPECT_EQ (imageDetailFor (0.51f), ImageDetail::full);
    EXPECT_EQ (imageDetailFor (1.0f), ImageDetail::full);
    EXPECT_EQ (imageDetailFor (0.0f), ImageDetail::full);

    const auto designSize = [] (const juce::Image& image) { return brenvo::gui::getDesignBounds (image); };

    {
        // The detail holds for the lifetime of this object. Scopes nest: the inner one below
        // switches to full, and its end brings half back.
        const ScopedImageDetail half (ImageDetail::half);
        const auto knob = getThemedImage (builtArchive(), 0, "Knobs/Detune-104x80.png");
        EXPECT_EQ (knob.getWidth(), 52);
        EXPECT_EQ (brenvo::gui::getDesignScale (knob), 2.0f);
        // Layout code can keep working in design units: 52 pixels at a scale of 2 count as 104,
        // and the 5080 rows as 80 * 127.
        EXPECT_EQ (designSize (knob), juce::Rectangle<int> (104, 80 * 127));

        {
            const ScopedImageDetail full (ImageDetail::full);
            EXPECT_EQ (getThemedImage (builtArchive(), 0, "Knobs/Detune-104x80.png").getWidth(), 104);
        }

        EXPECT_EQ (getThemedImage (builtArchive(), 1, "Knobs/Detune-104x80.png").getWidth(), 52);

        // An archive of the design-size set alone (installed by an older
        // build) still gives every image, at design size.
        yev::test::ScopedTestFolders folders;
        // The folders object is declared before the writer and the archive, so it is destroyed
        // after them and the file's folder outlasts its users.
        const auto file = folders.root().getChildFile ("data.cpt5");
        brenvo::bvl::CPTWriter writer;
        juce::MemoryBlock bytes;
        ASSERT_TRUE (builtArchive().getArchive()->readEntry ("DarkMode/Knobs/Detune-104x80.png", bytes));
        writer.addFile ("DarkMode/Knobs/Detune-104x80.png", bytes);
        juce::String error;
        ASSERT_TRUE (writer.writeTo (file, error)) << error;

        const ResourceArchive older (file);
        // Half detail is still in force here, so this lookup has to miss the half-size entry and
        // fall back to the design-size one.
        const auto served = getThemedImage (older, 0, "Knobs/Detune-104x80.png");
        EXPECT_EQ (served.getWidth(), 104);
        // The scale must follow the image actually served, not the detail asked for; a scale of 2
        // here would draw the knob at twice its size.
        EXPECT_EQ (brenvo::gui::getDesignScale (served), 1.0f);
    }

    // With both scopes gone the detail is full again, which the other tests in this process count
    // on.
    EXPECT_EQ (getThemedImage (builtArchive(), 0, "Knobs/Detune-104x80.png").getWidth(), 104);
}
