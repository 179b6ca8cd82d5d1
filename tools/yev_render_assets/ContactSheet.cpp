/*
 * Gathers pictures into titled sections and saves each section as one PNG of rounded tiles set in
 * rows. addSvg, addStrip and addImage each prepare a finished image and pass it to add, which
 * files it under the section started last. Nothing is laid out until write, which has paint
 * arrange and draw one section at a time. The palette and style are held by reference, so both
 * must outlive the sheet.
 */
#include "ContactSheet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "Glyphs.h"
#include "PageArt.h"

namespace render
{
namespace
{
constexpr int sheetWidth = 1400;
constexpr int gap = 12;

/** Small icons are shown twice their size, the large ones as they are. */
int iconScaleFor (int width, int height)
{
    // The longer side decides: 160 by 20 is doubled, 161 by 20 is not.
    return juce::jmax (width, height) <= 160 ? 2 : 1;
}
} // namespace

ContactSheet::ContactSheet (const Palette& p, const RenderStyle& s) : palette (p), style (s) {}

void ContactSheet::startSection (const juce::String& title)
{
    sections.push_back ({ title, {} });
}

void ContactSheet::add (const juce::Image& image, bool effectRow)
{
    // back() on an empty vector is undefined, so pictures added before any section get an untitled
    // one.
    if (sections.empty())
        startSection ({});

    sections.back().items.push_back ({ image, effectRow });
}

void ContactSheet::addSvg (const juce::File& svg, int width, int height, bool effectRow, bool recolourBlack)
{
    const auto xml = juce::parseXML (svg);
    auto drawable = xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
    const auto iconScale = iconScaleFor (width, height);
    juce::Image image (juce::Image::ARGB, width * iconScale, height * iconScale, true);

    if (drawable != nullptr)
    {
        // Plain icons take the state colour at run time: show them in ink.
        if (recolourBlack)
            drawable->replaceColour (juce::Colours::black, palette ("ink"));

        juce::Graphics g (image);
        drawable->draw (g, 1.0f, juce::AffineTransform::scale ((float) iconScale));
    }
    else
    {
        // An SVG that cannot be parsed shows as a red block in its place, and the sheet carries
        // on.
        image.clear (image.getBounds(), juce::Colours::red);
    }

    add (image, effectRow);
}

void ContactSheet::addStrip (const juce::Image& strip, int frameHeight, int frames, bool effectRow)
{
    const auto width = strip.getWidth();
    // First, middle and last: 64 frames show 0, 31 and 63, while two frames show 0, 0 and 1.
    const auto shown = frames > 1 ? std::vector<int> { 0, (frames - 1) / 2, frames - 1 } : std::vector<int> { 0 };
    juce::Image image (juce::Image::ARGB, (width + 8) * (int) shown.size() * 2, frameHeight * 2, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    int x = 0;

    for (const auto frame : shown)
    {
        // Frames are stacked downwards in the strip, so frame 3 of height 40 starts at row 120.
        g.drawImage (strip, x, 0, width, frameHeight, 0, frame * frameHeight, width, frameHeight);
        x += width + 8;
    }

    add (image, effectRow);
}

void ContactSheet::addImage (const juce::Image& source, float scale, bool effectRow)
{
    add (rescaledCopy (source, juce::roundToInt ((float) source.getWidth() * scale), juce::roundToInt ((float) source.getHeight() * scale)),
         effectRow);
}

juce::Image ContactSheet::paint (const Section& section) const
{
    // Lay out first, then paint, so the sheet is as tall as it needs to be.
    constexpr int titleHeight = 40;
    std::vector<juce::Rectangle<int>> areas;
    int x = gap, y = gap + titleHeight, rowHeight = 0;

    for (const auto& item : section.items)
    {
        const auto w = item.image.getWidth() + 2 * gap, h = item.image.getHeight() + 2 * gap;

        // The x > gap test keeps a tile wider than the sheet from wrapping out of a row that is
        // still empty.
        if (x + w > sheetWidth - gap && x > gap)
        {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }

        areas.push_back ({ x, y, w, h });
        x += w + gap;
        rowHeight = juce::jmax (rowHeight, h);
    }

    // The loop adds a row's height to y only on wrapping, so the last row is added here. The
    // pixels start uncleared because fillAll covers them.
    juce::Image sheet (juce::Image::RGB, sheetWidth, y + rowHeight + gap, false);
    juce::Graphics g (sheet);
    g.fillAll (palette ("page"));
    g.setColour (palette ("ink"));
    g.fillPath (textOutline (style.labelFont (24.0f), section.title, { (float) gap, 8.0f, (float) sheetWidth - 2.0f * gap, 28.0f }));

    for (size_t i = 0; i < section.items.size(); ++i)
    {
        const auto& item = section.items[i];
        g.setColour (palette (item.effectRow ? "effectPanel" : "panel"));
        g.fillRoundedRectangle (areas[i].toFloat(), 8.0f);
        g.drawImageAt (item.image, areas[i].getX() + gap, areas[i].getY() + gap);
    }

    return sheet;
}

bool ContactSheet::write (const juce::File& folder, const juce::String& name) const
{
    for (size_t i = 0; i < sections.size(); ++i)
    {
        const auto file = folder.getChildFile (name + "-" + juce::String ((int) i + 1) + ".png");
        // FileOutputStream appends to an existing file, so the old sheet has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (paint (sections[i]), out))
            return false;
    }

    return true;
}
} // namespace render
