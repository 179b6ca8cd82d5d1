/*
 * Checks that the pictures, icons and patches built into the program can be found by name and
 * decode as expected. The expected names and sizes come from manifest lists, from tables written
 * out here or from files in the build's data folder. Icons are looked up in BinaryData, parsed as
 * SVG and in part drawn; larger pictures are opened from the theme archives; patches are compared
 * byte for byte with their files. The last test walks the Windows and macOS icon containers entry
 * by entry.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <BinaryData.h>

#include <cstring>
#include <map>

#include "editor/ResourceArchive.h"
#include "support/AssetTables.h"

using namespace yev::test;

namespace
{
// Returns null for a missing name, an empty resource or text that is not valid XML, so callers
// need one null check. The SVG source is handed back through text, which stays untouched if the
// resource is not found.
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
    // An SVG normally becomes a composite whose content area comes from the view box. The drawn
    // bounds would give the extent of the shapes, which can be smaller than the icon.
    if (const auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable))
        return composite->getContentArea();

    return drawable.getDrawableBounds();
}
} // namespace

TEST (NamedResources, EveryThemedIconResolvesInBothThemesAtItsSizeAndTheThemesDiffer)
{
    // Pins the length of the manifest list, since the loop below would pass on a list that had
    // lost entries.
    ASSERT_EQ (manifestList ("themedIcons").size(), 99);

    for (const auto& icon : manifestList ("themedIcons"))
    {
        const auto name = icon["name"].toString();
        const juce::Rectangle<float> size (0.0f, 0.0f, (float) (int) icon["width"], (float) (int) icon["height"]);
        // Keeps the source of both variants so that they can be compared once the theme loop is
        // done.
        juce::String texts[2];

        for (int theme = 0; theme < 2; ++theme)
        {
            const auto drawable = parseIcon (iconPrefix (theme) + name, texts[theme]);
            // Has to stop the test, because the next line dereferences the pointer.
            ASSERT_NE (drawable, nullptr) << iconPrefix (theme) + name;
            EXPECT_EQ (viewBoxOf (*drawable), size) << iconPrefix (theme) + name;
            // A plain search in the SVG source. "Gradient" with a capital G finds both
            // linearGradient and radialGradient.
            EXPECT_FALSE (texts[theme].contains ("<text") || texts[theme].contains ("style=") || texts[theme].contains ("Gradient"))
                << iconPrefix (theme) + name;
        }

        EXPECT_NE (texts[0], texts[1]) << name << " is the same in both themes";
    }
}

TEST (NamedResources, PlainIconsTakeTheirStateColourEverywhere)
{
    ASSERT_EQ (manifestList ("plainIcons").size(), 47);

    for (const auto& icon : manifestList ("plainIcons"))
    {
        const auto name = icon["name"].toString();
        juce::String text;
        const auto drawable = parseIcon (name, text);
        ASSERT_NE (drawable, nullptr) << name;
        EXPECT_EQ (viewBoxOf (*drawable), juce::Rectangle<float> (0.0f, 0.0f, (float) (int) icon["width"], (float) (int) icon["height"])) << name;

        // Swaps the colour only where it is exactly black, so a part in a near-black shade stays
        // dark and is counted below.
        drawable->replaceColour (juce::Colours::black, juce::Colours::red);
        // Drawn at twice the size onto a cleared image, so pixels the icon does not touch keep
        // alpha 0.
        juce::Image image (juce::Image::ARGB, (int) icon["width"] * 2, (int) icon["height"] * 2, true);
        {
            // The inner scope destroys the graphics context before the pixels are read, so that
            // the drawing is finished by then.
            juce::Graphics g (image);
            drawable->draw (g, 1.0f, juce::AffineTransform::scale (2.0f));
        }

        int painted = 0, black = 0;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                // An untouched pixel has no colour to judge.
                if (pixel.getAlpha() == 0)
                    continue;

                ++painted;

                // The red needed scales with the pixel's opacity, so soft edges are judged fairly:
                // at alpha 200 a pixel counts as black if its red is below 100.
                if (pixel.getRed() < pixel.getAlpha() / 2)
                    ++black;
            }
        }

        // Without this an icon that draws nothing would pass the check for black parts.
        EXPECT_GT (painted, 0) << name;
        EXPECT_EQ (black, 0) << name << " keeps parts that are not pure black";
    }
}

TEST (NamedResources, EveryIconOfTheResourceTableIsThere)
{
    // The names the program's resource table lists: icons in both themes,
    // and icons without a theme.
    const juce::StringArray themed {
        "HighlightBL_svg", "HighlightBR_svg", "HighlightTL_svg", "HighlightTR_svg", "arrow_down_16x16_svg",
        "arrow_down_wh_16x16_svg", "arrow_up_16x16_svg", "arrow_up_wh_16x16_svg", "button_save_fx_on_svg",
        "button_save_on_svg", "button_xypad_menu_on_svg", "close_XYPad_24x24_svg", "switch_filter_routing_1_svg",
        "switch_filter_routing_2_svg", "switch_filter_routing_3_svg", "xypad_drag_24x24_svg", "MMBypassOff_24x26_svg",
        "switch_graph_param_on_svg", "tap_bg_714x334_svg", "fallarrow_svg", "remove_all_filterY_88x24_svg"
    };
    const juce::StringArray plain {
        "account_svg", "add_svg", "alpha_svg", "bin_svg", "block_svg", "browse_svg", "bvlogoblack_svg", "clock_svg",
        "close_XYPad_24x24_svg", "close_svg", "closenocircle_svg", "downarrow_svg", "downfilled_svg", "expand_svg",
        "faders_svg", "filter_svg", "flip_svg", "folder_svg", "fx_svg", "hamburger_svg", "heartfilled_svg",
        "heartoutline_svg", "keyboard_svg", "keyboardsquare_svg", "keynotes_svg", "knob_svg", "knobgroup_svg",
        "menudots_svg", "redo_svg", "refreshanticlockwise_svg", "refreshclockwise_svg", "remove_svg", "reposition_svg",
        "retract_svg", "save_svg", "search_svg", "sequencer_svg", "settings_svg", "sort_svg", "tempo_svg", "tuneoff_svg",
        "tuneoffwide_svg", "tuneon_svg", "undo_svg", "uparrow_svg", "upfilled_svg", "wave_svg"
    };
    // The same count as the manifest's plain icons, so an icon added to one list but not the other
    // is noticed.
    ASSERT_EQ (plain.size(), 47);

    const auto isThere = [] (const juce::String& name)
    {
        int size = 0;
        // An entry that exists but holds no bytes counts as missing.
        return BinaryData::getNamedResource (name.toRawUTF8(), size) != nullptr && size > 0;
    };

    // The list holds names without a prefix; each has to exist once for each theme.
    for (const auto& name : themed)
        for (int theme = 0; theme < 2; ++theme)
            EXPECT_TRUE (isThere (iconPrefix (theme) + name)) << iconPrefix (theme) + name;

    for (const auto& name : plain)
        EXPECT_TRUE (isThere (name)) << name;

    // Eight icons exist in the light theme only; two of them share their
    // file name with a themed icon and carry the suffix 2.
    for (const auto* name : { "Generate_Filter_off_96x24_svg", "Generate_Filter_on_96x24_svg", "Generate_OSC_off_96x24_svg",
                              "Generate_OSC_on_96x24_svg", "button_save_28x28_svg", "button_xypad_menu_32x32_svg",
                              "osc_sync_off_svg2", "osc_sync_on_svg2" })
    {
        // The prefix is spelled out here because the two themes have different expected results.
        EXPECT_TRUE (isThere (juce::String ("LM") + name)) << name;
        EXPECT_FALSE (isThere (juce::String ("DM") + name)) << name;
    }

    // Icons without a theme have no themed variant (the pad's close icon is
    // in both lists).
    EXPECT_FALSE (isThere ("LMsort_svg"));
    EXPECT_FALSE (isThere ("DMbvlogoblack_svg"));
}

TEST (NamedResources, LogosDecodeAtTheirSizesWithWidthTwiceTheHeight)
{
    ASSERT_EQ (manifestList ("logos").size(), 3);

    for (const auto& logo : manifestList ("logos"))
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (logo["name"].toString().toRawUTF8(), size);
        // Stops here for a missing logo, before the null pointer reaches the image decoder.
        ASSERT_NE (data, nullptr) << logo["name"].toString();

        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (image.isValid());
        // The manifest's values are juce::var, hence the cast to int before comparing.
        EXPECT_EQ (image.getWidth(), (int) logo["width"]);
        EXPECT_EQ (image.getHeight(), (int) logo["height"]);
        EXPECT_EQ (image.getWidth() / image.getHeight(), 2);
        EXPECT_TRUE (image.hasAlphaChannel());
    }

    // The embedded size has to equal that of the source file on disk, so a stale or altered copy
    // of a different length is noticed.
    EXPECT_EQ (BinaryData::BVlogowhiteorangedot_pngSize, (int) juce::File (YEV_BUILD_DATA_DIR).getChildFile ("logos/BVlogowhiteorangedot.png").getSize());
    EXPECT_GT (BinaryData::BVgrey_pngSize, 0);
}

TEST (NamedResources, EveryArchiveImageOpensInBothThemesAtItsExactSize)
{
    // 21 entries, each opened for both themes, make 42 images.
    ASSERT_EQ (manifestList ("images").size(), 21);

    for (const auto& entry : manifestList ("images"))
    {
        for (int theme = 0; theme < 2; ++theme)
        {
            const auto path = entry["path"].toString();
            const auto image = builtArchiveImage (theme, path);
            ASSERT_TRUE (image.isValid()) << themeFolder (theme) << "/" << path;
            EXPECT_EQ (image.getWidth(), (int) entry["frameWidth"]) << path;
            // The frames of an entry are stacked from top to bottom: the width is that of one
            // frame, while 10 frames of 80 pixels would make a height of 800.
            EXPECT_EQ (image.getHeight(), (int) entry["frameHeight"] * (int) entry["frames"]) << path;
        }
    }
}

TEST (NamedResources, TheProcessHolderServesTheBuiltImages)
{
    // Here the path includes the theme folder, unlike the manifest paths above, to which the theme
    // is supplied separately. The image comes from the shared instance, not from a test helper.
    const auto image = ResourceArchive::getInstance().getImage ("DarkMode/Knobs/Detune-104x80.png");
    EXPECT_TRUE (image.isValid());
}

TEST (NamedResources, LookupByName)
{
    struct Case
    {
        // May be null, which the lookup has to treat as a name it does not know.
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
        // Starts at -1, so a failed lookup passes only if it writes 0 to the size itself.
        int size = -1;
        const auto* data = BinaryData::getNamedResource (c.name, size);
        // Streaming a null char pointer is not allowed, so the message puts a word in its place.
        EXPECT_EQ (data != nullptr, c.found) << (c.name != nullptr ? c.name : "(null)");
        EXPECT_EQ (size > 0, c.found) << (c.name != nullptr ? c.name : "(null)");

        if (! c.found)
        {
            EXPECT_EQ (size, 0);
        }
    }
}

namespace
{
juce::MemoryBlock namedResource (const juce::String& name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
    // Returns a copy of the bytes, and an empty block for an unknown name, so the result can be
    // compared or measured without a null check.
    return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
}

/** A resource's identifier from its file name: every character that is
    not a letter or a digit becomes "_", and a leading digit gets one in front. */
juce::String identifierFor (const juce::String& fileName)
{
    juce::String identifier;

    // isLetterOrDigit() also accepts letters beyond ASCII, so the limit of 128 is needed to turn
    // an accented letter into an underscore.
    for (const auto c : fileName)
        identifier += juce::CharacterFunctions::isLetterOrDigit (c) && c < 128 ? c : (juce::juce_wchar) '_';

    // A name such as "2 Step.xml" becomes "_2_Step_xml". An empty name has no leading digit and
    // comes back empty.
    return juce::CharacterFunctions::isDigit (identifier[0]) ? "_" + identifier : identifier;
}

bool isPng (const juce::MemoryBlock& bytes)
{
    static const unsigned char signature[] { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    // The length is tested first, so memcmp never reads past a short block. It must exceed the 8
    // signature bytes, which makes a bare signature fail.
    return bytes.getSize() > sizeof (signature) && std::memcmp (bytes.getData(), signature, sizeof (signature)) == 0;
}

juce::uint32 bigEndianAt (const juce::MemoryBlock& bytes, size_t offset)
{
    // Reads four bytes without a bounds check; the caller has to make sure that offset + 4 lies
    // within the block.
    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (bytes.getData()) + offset);
}
} // namespace

TEST (NamedResources, EveryFactoryPatchIsAResourceUnderItsFileName)
{
    const auto patches = juce::File (YEV_BUILD_DATA_DIR).getChildFile ("Patches").findChildFiles (juce::File::findFiles, false, "*.xml");
    // A wrong or empty folder would otherwise let the loop below pass without comparing anything.
    ASSERT_FALSE (patches.isEmpty());

    for (const auto& patch : patches)
    {
        const auto name = identifierFor (patch.getFileName());
        juce::MemoryBlock onDisk;
        patch.loadFileAsData (onDisk);
        // MemoryBlock compares length and content, so the resource has to match the file byte for
        // byte.
        EXPECT_EQ (namedResource (name), onDisk) << name;
    }

    // Names with a blank, as the table's rule makes them.
    EXPECT_EQ (identifierFor ("Chop Shop.xml"), "Chop_Shop_xml");
    // A known patch has to be readable as XML too, not just identical to its file.
    EXPECT_TRUE (juce::parseXML (namedResource ("Init_xml").toString()) != nullptr);
}

TEST (NamedResources, ThePagePicturesAndTheApplicationIconArePngImagesOfTheirSize)
{
    struct Case
    {
        const char* name;
        int width, height;
    };

    for (const auto& c : { Case { "Background_png", 1300, 546 }, Case { "Backgroundext_png", 1300, 909 },
                           Case { "YevIcon_png", 512, 512 }, Case { "BVlogoorangedot_png", 400, 152 } })
    {
        const auto bytes = namedResource (c.name);
        // Checked before decoding, because the loader picks a format from the content and would
        // accept another image type just as well.
        ASSERT_TRUE (isPng (bytes)) << c.name;
        const auto image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (image.isValid()) << c.name;
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (c.width, c.height)) << c.name;
    }

    // The icon is opaque in its middle and clear in its corners.
    const auto icon = juce::ImageFileFormat::loadFrom (namedResource ("YevIcon_png").getData(), namedResource ("YevIcon_png").getSize());
    // The centre of the 512 x 512 picture.
    EXPECT_EQ (icon.getPixelAt (256, 256).getAlpha(), 255);
    // Taken two pixels in from the top left corner.
    EXPECT_EQ (icon.getPixelAt (2, 2).getAlpha(), 0);
}

TEST (NamedResources, TheApplicationIconFilesAreValidContainersOfPngPictures)
{
    // Windows: a directory of 16-byte entries, each pointing at a PNG of
    // its stated size (0 meaning 256) inside the file.
    const auto ico = namedResource ("Yevicon_ico");
    // The fixed header is six bytes: a zero, the type 1 for icons and the number of entries, each
    // a little-endian 16-bit value.
    ASSERT_GE (ico.getSize(), (size_t) 6);
    // Points into the block held by ico, so ico has to stay alive for the rest of the test.
    const auto* icoBytes = static_cast<const unsigned char*> (ico.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianShort (icoBytes), 0);
    EXPECT_EQ (juce::ByteOrder::littleEndianShort (icoBytes + 2), 1);
    const int count = juce::ByteOrder::littleEndianShort (icoBytes + 4);
    ASSERT_GT (count, 0);
    // The whole directory must fit before an entry is read: three entries need 6 + 3 x 16 = 54
    // bytes.
    ASSERT_GE (ico.getSize(), (size_t) (6 + 16 * count));
    juce::Array<int> icoSizes;

    for (int i = 0; i < count; ++i)
    {
        const auto* entry = icoBytes + 6 + 16 * i;
        // Within an entry the picture's length is at byte 8 and its position, counted from the
        // start of the file, at byte 12.
        const auto size = (size_t) juce::ByteOrder::littleEndianInt (entry + 8);
        const auto offset = (size_t) juce::ByteOrder::littleEndianInt (entry + 12);
        // Has to come before the decoder is given the range, so that it cannot read past the end
        // of the block.
        ASSERT_LE (offset + size, ico.getSize()) << "entry " << i;
        const auto image = juce::ImageFileFormat::loadFrom (icoBytes + offset, size);
        ASSERT_TRUE (image.isValid()) << "entry " << i;
        // The width has a single byte, which cannot hold 256.
        const auto side = entry[0] == 0 ? 256 : (int) entry[0];
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (side, side)) << "entry " << i;
        icoSizes.add (side);
    }

    EXPECT_TRUE (icoSizes.contains (16) && icoSizes.contains (32) && icoSizes.contains (256));

    // macOS: "icns", the whole length, then typed elements whose lengths
    // add up to it exactly, each a PNG of its type's size.
    const auto icns = namedResource ("YevIcon_icns");
    // The file header takes eight bytes: a four-letter tag and a big-endian length that counts the
    // header as well.
    ASSERT_GE (icns.getSize(), (size_t) 8);
    EXPECT_EQ (juce::String (static_cast<const char*> (icns.getData()), 4), "icns");
    EXPECT_EQ ((size_t) bigEndianAt (icns, 4), icns.getSize());
    // Gives the side in pixels for each element type that is accepted; another type fails the test
    // below.
    const std::map<juce::String, int> sizeOfType { { "icp4", 16 }, { "icp5", 32 }, { "icp6", 64 }, { "ic07", 128 },
                                                   { "ic08", 256 }, { "ic09", 512 }, { "ic10", 1024 } };
    size_t offset = 8;
    juce::StringArray types;

    // Goes on while a full element header is left, so the type and length can be read without
    // leaving the block.
    while (offset + 8 <= icns.getSize())
    {
        const auto type = juce::String (static_cast<const char*> (icns.getData()) + offset, 4);
        const auto length = (size_t) bigEndianAt (icns, offset + 4);
        // The length includes the element's own eight-byte header. Demanding more than 8
        // guarantees some picture data and moves the walk forward on every round, so it cannot
        // loop forever.
        ASSERT_GT (length, (size_t) 8) << type;
        ASSERT_LE (offset + length, icns.getSize()) << type;
        // An unknown type stops here, since sizeOfType.at() would throw for it.
        ASSERT_EQ (sizeOfType.count (type), 1u) << type;
        // The picture starts after the element header, so a length of 1008 leaves 1000 bytes of
        // PNG.
        const auto image = juce::ImageFileFormat::loadFrom (static_cast<const char*> (icns.getData()) + offset + 8, length - 8);
        ASSERT_TRUE (image.isValid()) << type;
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (sizeOfType.at (type), sizeOfType.at (type))) << type;
        types.add (type);
        offset += length;
    }

    // The loop also ends with one to seven stray bytes left over; this catches them.
    EXPECT_EQ (offset, icns.getSize());
    EXPECT_TRUE (types.contains ("icp4") && types.contains ("ic09"));
}
