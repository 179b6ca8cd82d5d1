/*  yev_render_assets <manifest.json> <style.json> <font folder> <output folder>

    Draws every image and icon of the manifest in the look of the style file:
        images/DarkMode/<path>, images/LightMode/<path>   archive images (PNG)
        images/Half/DarkMode/<path>, .../LightMode/<path> the same at half size
        icons/DM<name>.svg, icons/LM<name>.svg             themed icons
        icons/LM<name>.svg, icons/second/LM<name>.svg      icons of the light theme only
        icons/<name>.svg                                   plain icons
        logos/<file>                                       the wordmarks (PNG)
        named/<file>                                       the page pictures and the application
                                                           icon (PNG, .ico, .icns)
        contact-sheets/<theme>-<n>.png                     review sheets
    The four folders are replaced whole. Headless (no window is opened) and
    deterministic: the same inputs always give the same bytes. */

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <stdexcept>

#include "AppIconArt.h"
#include "ContactSheet.h"
#include "IconContainers.h"
#include "IconArt.h"
#include "PageArt.h"
#include "RenderStyle.h"
#include "StripArt.h"
#include "SvgDocument.h"

namespace
{
/** The theme prefixes of the icon resources, in theme order. */
const char* const iconPrefixes[] { "DM", "LM" };

// Cuts the last four characters, whatever they are, and adds the extension, so "gear_svg" becomes
// "gear.svg". The assertion works in debug builds only, so the manifest's names must carry the
// "_svg" ending.
juce::String iconFileName (const juce::String& resourceName)
{
    jassert (resourceName.endsWith ("_svg"));
    return resourceName.dropLastCharacters (4) + ".svg";
}

// Returns true only when the folder exists or could be made, the stream opened, the encoder
// succeeded and the last bytes reached the file. Callers turn false into an exception with their
// own message.
bool writePng (const juce::Image& image, const juce::File& file)
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    // A FileOutputStream on an existing file starts writing at its end, so without the delete a
    // new picture would be appended to the old bytes.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // The comma expression flushes before the status is read; otherwise an error in writing the
    // buffered tail would go unnoticed.
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out) && (out.flush(), out.getStatus().wasOk());
}

// Encodes into memory for the icon containers, which take finished PNG bytes. It throws instead of
// returning an empty block, so an icon file cannot be built round a missing picture.
juce::MemoryBlock pngBytes (const juce::Image& image)
{
    juce::MemoryOutputStream out;

    if (! juce::PNGImageFormat().writeImageToStream (image, out))
        throw std::runtime_error ("cannot encode a PNG image");

    return out.getMemoryBlock();
}

// The two false flags ask for UTF-8 without a byte order mark, and the fixed "\n" keeps the bytes
// alike on every platform.
bool writeText (const juce::String& text, const juce::File& file)
{
    return file.getParentDirectory().createDirectory() && file.replaceWithText (text, false, false, "\n");
}

// Returns a reference into the manifest's own array, so the manifest must outlive the result. An
// empty list is accepted and simply draws nothing; a missing key or a value that is not an array
// throws.
const juce::Array<juce::var>& listOf (const juce::var& manifest, const char* key)
{
    if (const auto* list = manifest[key].getArray())
        return *list;

    throw std::runtime_error (std::string ("the manifest has no list ") + key);
}

// Carries out one whole render. It holds the manifest and the style by reference, so both must
// outlive it. Failures leave as exceptions, so a run stops at the first one and the files written
// up to then stay in the output folder.
class Renderer
{
public:
    Renderer (const juce::var& m, const render::RenderStyle& s, const juce::File& out) : manifest (m), style (s), output (out) {}

    // The order matters: folders are emptied first, then each theme draws its files and begins its
    // contact sheet, then the files shared by both themes are written. The sheets are finished
    // last because their closing sections use those shared files from disk.
    void run()
    {
        // Deleting before creating keeps pictures that have left the manifest from surviving an
        // earlier run. Only these five folders are touched; anything else in the output folder
        // stays.
        for (const auto* folder : { "images", "icons", "logos", "named", "contact-sheets" })
            if (! output.getChildFile (folder).deleteRecursively() || ! output.getChildFile (folder).createDirectory())
                fail ("cannot prepare " + output.getChildFile (folder).getFullPathName());

        // Each call appends one entry to sheets, so the loop at the end of this method finds one
        // sheet per palette, in the same order.
        for (const auto& palette : style.palettes)
            renderTheme (palette);

        for (const auto& recipe : listOf (manifest, "plainIcons"))
            writeIcon (render::drawPlainIcon (recipe, style), recipe, output.getChildFile ("icons").getChildFile (iconFileName (recipe["name"])));

        // Logos are drawn once, not per theme. The front palette is the dark one, because main
        // accepts the themes in that order only.
        for (const auto& recipe : listOf (manifest, "logos"))
            if (! writePng (render::drawLogo (recipe, style.palettes.front(), style), output.getChildFile ("logos").getChildFile (recipe["file"].toString())))
                fail ("cannot write the logo " + recipe["file"].toString());

        renderNamedPictures();

        // Both sheets get the same closing sections. The logos and named pictures are loaded back
        // from the written files, so the sheet shows what is really on disk and not an image still
        // in memory.
        for (auto& sheet : sheets)
        {
            sheet.sheet->startSection ("Plain icons");

            for (const auto& recipe : listOf (manifest, "plainIcons"))
                sheet.sheet->addSvg (output.getChildFile ("icons").getChildFile (iconFileName (recipe["name"])),
                                     (int) recipe["width"], (int) recipe["height"], false, true);

            sheet.sheet->startSection ("Logos");

            for (const auto& recipe : listOf (manifest, "logos"))
                sheet.sheet->addImage (juce::ImageFileFormat::loadFrom (output.getChildFile ("logos").getChildFile (recipe["file"].toString())), 1.0f, true);

            sheet.sheet->startSection ("Page pictures and the application icon");

            for (const auto& recipe : listOf (manifest, "namedImages"))
                sheet.sheet->addImage (juce::ImageFileFormat::loadFrom (output.getChildFile ("named").getChildFile (recipe["file"].toString())), 0.5f, false);

            if (! sheet.sheet->write (output.getChildFile ("contact-sheets"), sheet.name))
                fail ("cannot write the contact sheet of " + sheet.name);
        }
    }

private:
    // These refer to locals of main, which live until run has returned.
    const juce::var& manifest;
    const render::RenderStyle& style;
    juce::File output;

    struct NamedSheet
    {
        // The palette's folder name, which also goes to the sheet's write call and into the error
        // message.
        juce::String name;
        std::unique_ptr<render::ContactSheet> sheet;
    };

    // Filled by renderTheme and completed and written by run. The sheets stay open in between
    // because the shared pictures do not exist yet while a theme is being drawn.
    std::vector<NamedSheet> sheets;

    // Every failure of the class ends here and is caught in main, which prints the message and
    // returns 1.
    [[noreturn]] static void fail (const juce::String& message) { throw std::runtime_error (message.toStdString()); }

    // The recipe's width and height become the size of the SVG document, while the layers hold the
    // drawing itself.
    void writeIcon (const render::Layers& layers, const juce::var& recipe, const juce::File& file)
    {
        if (! writeText (render::writeSvg ((int) recipe["width"], (int) recipe["height"], layers), file))
            fail ("cannot write " + file.getFullPathName());
    }

    /** The named pictures of the dark theme (the program's first look) and
        the application icon files, each size of an icon drawn on its own. */
    void renderNamedPictures()
    {
        const auto& palette = style.palettes.front();
        const auto folder = output.getChildFile ("named");

        for (const auto& recipe : listOf (manifest, "namedImages"))
        {
            const auto kind = recipe["kind"].toString();
            const auto width = (int) recipe["width"], height = (int) recipe["height"];
            juce::Image image;

            // The page is drawn at its full 2600 x 1818 and only then rescaled, so the fixed
            // coordinates of its plates hold. Cropping comes before rescaling, so pageHeight
            // counts rows of the full page, not of the finished picture.
            if (kind == "page")
                image = render::rescaledCopy (render::drawPageBackground (palette, style), width, height);
            else if (kind == "pageCropped")
                image = render::rescaledCopy (render::cropPageBackground (render::drawPageBackground (palette, style), (int) recipe["pageHeight"]), width, height);
            else if (kind == "appIcon")
                image = render::drawAppIcon (width, palette, style);
            else
                fail ("unknown named picture kind " + kind);

            // drawAppIcon is given the width alone, so this check also catches an appIcon recipe
            // whose height differs from what was drawn.
            if (image.getWidth() != width || image.getHeight() != height)
                fail ("wrong size drawn for " + recipe["file"].toString());

            if (! writePng (image, folder.getChildFile (recipe["file"].toString())))
                fail ("cannot write " + recipe["file"].toString());
        }

        for (const auto& recipe : listOf (manifest, "appIcons"))
        {
            std::vector<render::IconPicture> pictures;

            // Each size is drawn anew instead of being scaled from a larger one. Without a list of
            // sizes the vector stays empty, which the check below refuses.
            if (const auto* sizes = recipe["sizes"].getArray())
                for (const auto& size : *sizes)
                    pictures.push_back ({ (int) size, pngBytes (render::drawAppIcon ((int) size, palette, style)) });

            const auto format = recipe["format"].toString();
            const auto bytes = format == "ico" ? render::writeIco (pictures) : render::writeIcns (pictures);
            const auto file = folder.getChildFile (recipe["file"].toString());

            // The tests run from left to right, so nothing is written for an empty icon or an
            // unknown format. An unknown format has by then gone through writeIcns, which may
            // already have thrown for a size it does not allow.
            if (pictures.empty() || (format != "ico" && format != "icns") || ! file.replaceWithData (bytes.getData(), bytes.getSize()))
                fail ("cannot write the application icon " + recipe["file"].toString());
        }
    }

    // Draws the images, then the icons, of one theme and adds them to a new sheet. Sheet sections
    // follow the order of the calls, so strips go in while they are drawn, and the pages wait for
    // the last section.
    void renderTheme (const render::Palette& palette)
    {
        auto sheet = std::make_unique<render::ContactSheet> (palette, style);
        const auto images = output.getChildFile ("images").getChildFile (palette.folder);
        const auto halfImages = output.getChildFile ("images").getChildFile ("Half").getChildFile (palette.folder);
        // Finished images by their manifest path, for this theme only. A juce::Image is a shared
        // handle, so keeping it here copies no pixels.
        std::map<juce::String, juce::Image> drawn;

        sheet->startSection (palette.folder + ": film strips, selectors and meters");

        for (const auto& recipe : listOf (manifest, "images"))
        {
            const auto kind = recipe["kind"].toString();
            const auto path = recipe["path"].toString();
            juce::Image image;

            // A cropped page takes its source from the images already drawn in this theme, so the
            // manifest must list the source first; otherwise drawn.at throws and the run ends.
            if (kind == "page")
                image = render::drawPageBackground (palette, style);
            else if (kind == "pageCropped")
                image = render::cropPageBackground (drawn.at (recipe["source"].toString()), (int) recipe["frameHeight"]);
            else if (kind == "modMatrix")
                image = render::drawModMatrixBackground (palette, style);
            else if (render::isStripKind (kind))
                image = render::drawStrip (recipe, palette, style);
            else
                fail ("unknown image kind " + kind + " of " + path);

            // Single pictures need a frame count too: a recipe without one reads as 0, the
            // expected height becomes 0 and the size check fails. A strip of 101 frames, each 64
            // pixels high, must measure 6464 pixels.
            const auto frames = (int) recipe["frames"];

            if (image.getWidth() != (int) recipe["frameWidth"] || image.getHeight() != (int) recipe["frameHeight"] * frames)
                fail ("wrong size drawn for " + path);

            if (! writePng (image, images.getChildFile (path)))
                fail ("cannot write " + images.getChildFile (path).getFullPathName());

            if (! writePng (render::halvedCopy (image), halfImages.getChildFile (path)))
                fail ("cannot write " + halfImages.getChildFile (path).getFullPathName());

            drawn[path] = image;

            // Pages and the matrix panel are left out here and shown in the backgrounds section,
            // scaled down.
            if (render::isStripKind (kind))
                sheet->addStrip (image, (int) recipe["frameHeight"], frames, recipe["surface"].toString() == "effect");
        }

        // Theme 0 gives "DM" and theme 1 "LM". The array has just these two entries, so the index
        // must stay within them; main's check of the themes sees to that.
        const auto prefix = juce::String (iconPrefixes[palette.theme]);

        for (const auto& recipe : listOf (manifest, "themedIcons"))
            writeIcon (render::drawThemedIcon (recipe, palette, style), recipe,
                       output.getChildFile ("icons").getChildFile (prefix + iconFileName (recipe["name"])));

        // These recipes give the file name in full, prefix and any subfolder included, so no name
        // is built from the resource. writeText creates the subfolder when it is needed.
        if (palette.folder == "LightMode")
            for (const auto& recipe : listOf (manifest, "lightOnlyIcons"))
                writeIcon (render::drawThemedIcon (recipe, palette, style), recipe,
                           output.getChildFile ("icons").getChildFile (recipe["file"].toString()));

        sheet->startSection (palette.folder + ": themed icons");

        // A second pass over the list, since the icons must be on disk before the sheet is handed
        // their files.
        for (const auto& recipe : listOf (manifest, "themedIcons"))
            sheet->addSvg (output.getChildFile ("icons").getChildFile (prefix + iconFileName (recipe["name"])),
                           (int) recipe["width"], (int) recipe["height"], recipe["surface"].toString() == "effect", false);

        sheet->startSection (palette.folder + ": backgrounds");

        for (const auto& recipe : listOf (manifest, "images"))
            if (! render::isStripKind (recipe["kind"].toString()))
                sheet->addImage (drawn.at (recipe["path"].toString()), 0.3f, false);

        // The sheet moves into the member list, still unwritten; run adds the shared sections and
        // writes it.
        sheets.push_back ({ palette.folder, std::move (sheet) });
    }
};
} // namespace

// Returns 2 for a wrong number of arguments, 1 for a failure while reading or drawing, and 0 on
// success. Errors go to the error stream, so the standard output carries the success line alone.
int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << "usage: yev_render_assets <manifest.json> <style.json> <font folder> <output folder>\n";
        return 2;
    }

    // getChildFile takes an absolute path as it stands, so the arguments may be absolute or
    // relative to the working directory.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto manifestFile = cwd.getChildFile (argv[1]);
    const auto styleFile = cwd.getChildFile (argv[2]);
    const auto fontFolder = cwd.getChildFile (argv[3]);
    const auto output = cwd.getChildFile (argv[4]);

    // Declared before the try block so that JUCE stays initialised until the style, its typefaces
    // and the renderer have been destroyed.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    try
    {
        juce::var manifest;

        if (const auto result = juce::JSON::parse (manifestFile.loadFileAsString(), manifest); result.failed() || ! manifest.isObject())
            throw std::runtime_error (("cannot read the manifest " + manifestFile.getFullPathName() + ": " + result.getErrorMessage()).toStdString());

        juce::StringArray themes;

        for (const auto& theme : listOf (manifest, "themes"))
            themes.add (theme.toString());

        // The comparison includes the order, because a theme's position serves as its index: it
        // picks the icon prefix and the entry of a shared colour pair, and the front palette
        // stands for the dark theme.
        if (themes != juce::StringArray { "DarkMode", "LightMode" })
            throw std::runtime_error ("the manifest's themes must be DarkMode and LightMode");

        render::RenderStyle style;

        // load reports trouble as text instead of throwing, so it is turned into an exception here
        // to share the one error path.
        if (const auto error = style.load (styleFile, fontFolder, themes); error.isNotEmpty())
            throw std::runtime_error (error.toStdString());

        Renderer (manifest, style, output).run();
    }
    catch (const std::exception& e)
    {
        std::cerr << "yev_render_assets: " << e.what() << "\n";
        return 1;
    }

    std::cout << "Rendered the assets into " << output.getFullPathName() << " in "
              << juce::String ((juce::Time::getMillisecondCounterHiRes() - started) / 1000.0, 2) << " s\n";
    return 0;
}
