#include "ContactSheet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "Glyphs.h"

namespace render
{
namespace
{
constexpr int sheetWidth = 1600;
constexpr int gap = 12;
constexpr int iconScale = 2;
} // namespace

ContactSheet::ContactSheet (const Palette& p, const RenderStyle& s) : palette (p), style (s) {}

void ContactSheet::startSection (const juce::String& title)
{
    pendingRow = true;
    pendingTitle = title;
}

void ContactSheet::addSvg (const juce::File& svg, int width, int height, bool effectRow, bool recolourBlack)
{
    auto drawable = juce::Drawable::createFromSVG (*juce::parseXML (svg));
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
        image.clear (image.getBounds(), juce::Colours::red);
    }

    items.push_back ({ image, effectRow, std::exchange (pendingRow, false), std::exchange (pendingTitle, {}) });
}

void ContactSheet::addStrip (const juce::Image& strip, int frameHeight, int frames, bool effectRow)
{
    const auto width = strip.getWidth();
    juce::Image image (juce::Image::ARGB, width * 3 + 8, frameHeight, true);
    juce::Graphics g (image);
    int x = 0;

    for (const auto frame : { 0, (frames - 1) / 2, frames - 1 })
    {
        g.drawImage (strip, x, 0, width, frameHeight, 0, frame * frameHeight, width, frameHeight);
        x += width + 4;
    }

    items.push_back ({ image, effectRow, std::exchange (pendingRow, false), std::exchange (pendingTitle, {}) });
}

void ContactSheet::addImage (const juce::Image& source, float scale, bool effectRow)
{
    auto image = source.rescaled (juce::roundToInt ((float) source.getWidth() * scale), juce::roundToInt ((float) source.getHeight() * scale),
                                  juce::Graphics::highResamplingQuality);
    items.push_back ({ image, effectRow, std::exchange (pendingRow, false), std::exchange (pendingTitle, {}) });
}

bool ContactSheet::write (const juce::File& file) const
{
    // Lay out first, then paint, so the sheet is as tall as it needs to be.
    struct Placed
    {
        juce::Rectangle<int> area;
        const Item* item;
        int titleY;
    };

    std::vector<Placed> placed;
    int x = gap, y = gap, rowHeight = 0;

    for (const auto& item : items)
    {
        const auto w = item.image.getWidth() + 2 * gap, h = item.image.getHeight() + 2 * gap;
        int titleY = -1;

        if (item.newRow || x + w > sheetWidth - gap)
        {
            x = gap;
            y += rowHeight + (rowHeight > 0 ? gap : 0);
            rowHeight = 0;

            if (item.title.isNotEmpty())
            {
                titleY = y;
                y += 28;
            }
        }

        placed.push_back ({ { x, y, w, h }, &item, titleY });
        x += w + gap;
        rowHeight = juce::jmax (rowHeight, h);
    }

    juce::Image sheet (juce::Image::RGB, sheetWidth, y + rowHeight + gap, false);
    juce::Graphics g (sheet);
    g.fillAll (palette ("page"));

    for (const auto& p : placed)
    {
        if (p.titleY >= 0)
        {
            g.setColour (palette ("ink"));
            g.fillPath (textOutline (style.labelFont (18.0f), p.item->title, { (float) gap, (float) p.titleY, 600.0f, 24.0f }),
                        juce::AffineTransform::translation (-(600.0f - style.labelFont (18.0f).getStringWidthFloat (p.item->title)) * 0.5f, 0.0f));
        }

        g.setColour (palette (p.item->effectRow ? "effectPanel" : "panel"));
        g.fillRoundedRectangle (p.area.toFloat(), 8.0f);
        g.drawImageAt (p.item->image, p.area.getX() + gap, p.area.getY() + gap);
    }

    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (sheet, out);
}
} // namespace render
