#include "PageArt.h"

namespace render
{
namespace
{
/** Everything from this height down is the dark effect slab. */
constexpr int effectRowTop = 1096;

void plate (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill, juce::Colour edge, const RenderStyle& style)
{
    const auto corner = (float) style.geometry ("panelCorner");
    const auto edgeWidth = (float) style.geometry ("panelEdgeWidth");
    // A faint fall of light from the top edge.
    g.setGradientFill (juce::ColourGradient::vertical (fill.brighter (0.05f), area.getY(), fill, area.getY() + juce::jmin (160.0f, area.getHeight())));
    g.fillRoundedRectangle (area, corner);
    g.setColour (edge);
    g.drawRoundedRectangle (area.reduced (edgeWidth * 0.5f), corner, edgeWidth);
}
} // namespace

const std::vector<juce::Rectangle<int>>& modOscRowSlabs()
{
    static const std::vector<juce::Rectangle<int>> slabs { { 32, 322, 244, 236 },    // noise
                                                           { 512, 322, 512, 236 } }; // Mod Osc
    return slabs;
}

const std::vector<juce::Rectangle<int>>& padWells()
{
    static const std::vector<juce::Rectangle<int>> wells { { 312, 344, 176, 176 },     // oscillator pad
                                                           { 1664, 376, 176, 176 } }; // filter pad
    return wells;
}

const std::vector<juce::Rectangle<int>>& effectPadWells()
{
    static const std::vector<juce::Rectangle<int>> wells { { 144, 1240, 176, 176 } }; // the arpeggiator's generative pad
    return wells;
}

const std::vector<PagePlate>& pagePlates()
{
    static const std::vector<PagePlate> plates {
        { { 16, 16, 1024, 792 }, false },    // oscillators
        { { 1056, 16, 160, 792 }, false },   // mixer
        { { 1232, 16, 640, 792 }, false },   // filters
        { { 1887, 16, 698, 389 }, false },   // envelopes
        { { 1887, 420, 698, 389 }, false },  // LFOs
        { { 16, 824, 432, 258 }, false },    // noise LFO
        { { 1887, 824, 698, 258 }, false },  // control
        { { 464, 824, 1320, 256 }, false },  // modulation (collapsed)
        { { 16, 1096, 432, 704 }, true },    // arpeggiator
        { { 464, 1096, 616, 704 }, true },   // Colour
        { { 1096, 1096, 776, 704 }, true },  // Time
        { { 1888, 1096, 696, 704 }, true },  // Space
    };

    jassert (std::all_of (plates.begin(), plates.end(), [] (const auto& p) { return p.effectRow == (p.area.getY() >= effectRowTop); }));
    return plates;
}

juce::Image drawPageBackground (const Palette& palette, const RenderStyle& style)
{
    juce::Image image (juce::Image::RGB, 2600, 1818, false);
    juce::Graphics g (image);
    g.fillAll (palette ("page"));

    for (const auto& p : pagePlates())
        plate (g, p.area.toFloat(), palette (p.effectRow ? "effectPanel" : "panel"), palette (p.effectRow ? "effectPanelEdge" : "panelEdge"), style);

    // The noise and Mod Osc sections between Osc A and Osc B draw their
    // titles and knobs in one fixed light grey in both themes, so they sit on
    // slabs of the effect row's dark in both (the pad between them, whose
    // manager button is themed, stays on the plate).
    for (const auto& slab : modOscRowSlabs())
        plate (g, slab.toFloat(), palette ("effectPanel"), palette ("effectPanelEdge"), style);

    // The XY pads sit in wells like every other display: the pad draws only
    // its handle.
    const auto corner = (float) style.geometry ("controlCorner");

    auto drawWells = [&] (const std::vector<juce::Rectangle<int>>& wells, juce::Colour fill, juce::Colour edge)
    {
        for (const auto& well : wells)
        {
            g.setColour (fill);
            g.fillRoundedRectangle (well.toFloat(), corner);
            g.setColour (edge);
            g.drawRoundedRectangle (well.toFloat().reduced (0.5f), corner, 1.0f);
        }
    };

    drawWells (padWells(), palette ("well"), palette ("panelEdge"));
    drawWells (effectPadWells(), palette ("effectWell"), palette ("effectPanelEdge"));

    return image;
}

juce::Image cropPageBackground (const juce::Image& page, int height)
{
    juce::Image image (juce::Image::RGB, page.getWidth(), height, true);
    juce::Graphics g (image);
    g.drawImageAt (page, 0, 0);
    return image;
}

juce::Image drawModMatrixBackground (const Palette& palette, const RenderStyle& style)
{
    juce::Image image (juce::Image::ARGB, 1320, 976, true);
    juce::Graphics g (image);
    plate (g, { 0.0f, 0.0f, 1320.0f, 976.0f }, palette ("panel"), palette ("panelEdge"), style);

    const auto band = (float) style.geometry ("headingHeight");
    g.setColour (palette ("heading"));
    g.fillRect (juce::Rectangle<float> (32.0f, 272.0f, 1272.0f, band));

    const auto corner = (float) style.geometry ("controlCorner");
    const juce::Rectangle<float> well (32.0f, 294.0f, 1272.0f, 676.0f);
    g.setColour (palette ("well"));
    g.fillRoundedRectangle (well, corner);
    g.setColour (palette ("panelEdge"));
    g.drawRoundedRectangle (well.reduced (0.5f), corner, 1.0f);
    return image;
}

juce::Image rescaledCopy (const juce::Image& image, int width, int height)
{
    return image.convertedToFormat (juce::Image::ARGB).rescaled (width, height, juce::Graphics::highResamplingQuality);
}

juce::Image halvedCopy (const juce::Image& image)
{
    juce::Image half (image.getFormat(), image.getWidth() / 2, image.getHeight() / 2, true);
    const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (half, juce::Image::BitmapData::writeOnly);

    // Byte by byte: the channels are averaged alike whatever their order,
    // and premultiplied colour stays within its alpha.
    for (int y = 0; y < to.height; ++y)
    {
        const auto* upper = from.getLinePointer (2 * y);
        const auto* lower = from.getLinePointer (2 * y + 1);
        auto* out = to.getLinePointer (y);

        for (int x = 0; x < to.width; ++x)
            for (int c = 0; c < to.pixelStride; ++c)
            {
                const auto left = 2 * x * from.pixelStride + c, right = left + from.pixelStride;
                const auto sum = upper[left] + upper[right] + lower[left] + lower[right];
                out[x * to.pixelStride + c] = (juce::uint8) ((sum + 2) / 4);
            }
    }

    return half;
}

juce::Image drawLogo (const juce::var& recipe, const Palette& palette, const RenderStyle& style)
{
    const auto width = (int) recipe["width"], height = (int) recipe["height"];
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    const auto hasDot = recipe.hasProperty ("dot");
    const auto font = style.titleFont ((float) height * 0.5f).withExtraKerningFactor (0.08f);
    const auto text = juce::String ("BRENVO");
    const auto textWidth = font.getStringWidthFloat (text);
    const auto dotSize = font.getHeight() * 0.22f;
    const auto totalWidth = textWidth + (hasDot ? dotSize * 1.6f : 0.0f);
    // The share of the width the word may take: the alerts draw their
    // title from a quarter of their width, right after this logo, so the
    // light logo leaves its right part clear.
    const auto share = recipe.hasProperty ("share") ? (float) recipe["share"] : 0.9f;
    const auto scale = juce::jmin (1.0f, (float) width * share / totalWidth);
    const auto left = ((float) width - totalWidth * scale) * 0.5f;
    const auto baseline = (float) height * 0.5f + font.getAscent() * scale * 0.36f;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path word;
    glyphs.createPath (word);
    word.applyTransform (juce::AffineTransform::scale (scale).translated (left, baseline));
    g.setColour (palette (recipe["ink"].toString()));
    g.fillPath (word);

    if (hasDot)
    {
        const auto d = dotSize * scale;
        g.setColour (palette (recipe["dot"].toString()));
        g.fillEllipse (left + (textWidth + dotSize * 0.6f) * scale, baseline - d, d, d);
    }

    return image;
}
} // namespace render
