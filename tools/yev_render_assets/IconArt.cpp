#include "IconArt.h"

#include <stdexcept>

#include "Glyphs.h"

namespace render
{
namespace
{
struct Inks
{
    juce::Colour outline, content, fill;
    bool filled = false;
};

juce::String accentName (const juce::var& recipe)
{
    return recipe.hasProperty ("accent") ? recipe["accent"].toString() : juce::String ("accent");
}

/** Ink for outlines and symbols off the accent: the panel's ink on the
    plates, the light ink on the dark surfaces (the effect row, and the
    header strip, which is dark in both themes). */
juce::Colour offInk (const juce::var& recipe, const Palette& palette)
{
    const auto surface = recipe["surface"].toString();
    return surface == "effect" || surface == "header" ? palette ("lightInk") : palette ("ink");
}

void addPaths (Layers& layers, const std::vector<juce::Path>& paths, juce::Colour colour)
{
    for (const auto& path : paths)
        layers.push_back ({ path, colour });
}

juce::Path outlineOf (const juce::Path& shape, float stroke)
{
    juce::Path outline;
    juce::PathStrokeType (stroke).createStrokedPath (outline, shape);
    return outline;
}

float labelHeight (float boxHeight)
{
    return juce::jlimit (10.0f, 15.0f, boxHeight * 0.36f);
}

Layers toggle (const juce::var& recipe, const Palette& palette, const RenderStyle& style, float w, float h)
{
    const auto stroke = (float) style.geometry ("iconStroke");
    const auto shapeName = recipe["shape"].toString();
    const auto bounds = juce::Rectangle<float> (w, h).reduced (stroke * 0.5f);

    juce::Path shape;

    if (shapeName == "circle")
    {
        const auto d = juce::jmin (bounds.getWidth(), bounds.getHeight());
        shape.addEllipse (bounds.withSizeKeepingCentre (d, d));
    }
    else
    {
        const auto corner = shapeName == "pill" ? bounds.getHeight() * 0.5f : (float) style.geometry ("controlCorner");
        shape.addRoundedRectangle (bounds, corner);
    }

    // A slot button keeps its slot's colour in its ring when off too, so the
    // four pads read apart at a glance; its text stays in ink to be read.
    const auto accent = palette (accentName (recipe));
    const auto ink = offInk (recipe, palette);
    const auto ring = accentName (recipe) != "accent" ? accent : ink;

    Layers layers;
    juce::Colour contentColour;

    if ((bool) recipe["on"])
    {
        layers.push_back ({ shape, accent });
        contentColour = palette ("accentInk");
    }
    else
    {
        layers.push_back ({ outlineOf (shape, stroke), ring });
        contentColour = ink;
    }

    if (recipe.hasProperty ("glyph"))
    {
        // A tall tab gives its glyph a taller box, so the glyph reads at the
        // tab's size rather than as a speck in its middle.
        const auto side = juce::jmin (w, h) * (shapeName == "pill" ? 0.6f : 0.56f);
        const auto box = h > 2.0f * w ? juce::Rectangle<float> (w * 0.7f, juce::jmin (h * 0.5f, w * 1.4f))
                                      : juce::Rectangle<float> (side, side);
        addPaths (layers, drawGlyph (recipe["glyph"].toString(), box.withCentre ({ w * 0.5f, h * 0.5f }), stroke), contentColour);
    }

    if (recipe.hasProperty ("label"))
    {
        const auto text = recipe["label"].toString();
        const auto area = bounds.reduced (juce::jmin (4.0f, w * 0.1f), 2.0f);
        layers.push_back ({ textOutline (style.labelFont (labelHeight (h)), text, area), contentColour });
    }

    return layers;
}

Layers segmented (const juce::var& recipe, const Palette& palette, const RenderStyle& style, float w, float h)
{
    const auto stroke = (float) style.geometry ("iconStroke");
    const auto bounds = juce::Rectangle<float> (w, h).reduced (stroke * 0.5f);
    const auto corner = bounds.getHeight() * 0.5f;
    const auto* labels = recipe["labels"].getArray();

    if (labels == nullptr || labels->isEmpty())
        throw std::runtime_error ("a segmented icon needs labels");

    const auto count = labels->size();
    const auto lit = (int) recipe["lit"];
    const auto ink = offInk (recipe, palette);
    const auto segmentWidth = bounds.getWidth() / (float) count;

    Layers layers;
    juce::Path frame;
    frame.addRoundedRectangle (bounds, corner);
    layers.push_back ({ outlineOf (frame, stroke), ink });

    // The lit segment: the frame's inside clipped to the segment, inset so a
    // thin gap of ground shows between it and the frame.
    const auto inset = stroke * 1.5f;
    auto segment = juce::Rectangle<float> (bounds.getX() + segmentWidth * (float) lit, bounds.getY(), segmentWidth, bounds.getHeight()).reduced (inset);
    juce::Path litShape;
    litShape.addRoundedRectangle (segment, corner - inset);
    layers.push_back ({ litShape, palette ("accent") });

    for (int i = 0; i < count; ++i)
    {
        const auto area = juce::Rectangle<float> (bounds.getX() + segmentWidth * (float) i, bounds.getY(), segmentWidth, bounds.getHeight()).reduced (6.0f, 2.0f);
        const auto colour = i == lit ? palette ("accentInk") : ink;
        layers.push_back ({ textOutline (style.labelFont (juce::jlimit (10.0f, 16.0f, h * 0.4f)), (*labels)[i].toString(), area), colour });
    }

    return layers;
}

Layers diagram (const juce::var& recipe, const Palette& palette, const RenderStyle& style, float w, float h)
{
    const auto colour = palette ("diagram");
    const auto stroke = (float) style.geometry ("iconStroke") * 2.0f;
    Layers layers;

    auto strokeLine = [&] (const juce::Path& path)
    {
        juce::Path outline;
        juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (outline, path);
        layers.push_back ({ outline, colour });
    };

    const auto name = recipe["diagram"].toString();
    const auto baseline = h * 0.62f;

    juce::Path axis;
    axis.startNewSubPath (w * 0.04f, baseline);
    axis.lineTo (w * 0.96f, baseline);
    strokeLine (axis);

    if (name == "taps")
    {
        // Four taps, each quieter than the one before.
        for (int tap = 0; tap < 4; ++tap)
        {
            const auto x = w * (0.2f + 0.2f * (float) tap);
            const auto height = h * 0.46f * std::pow (0.72f, (float) tap);
            juce::Path bar;
            bar.startNewSubPath (x, baseline);
            bar.lineTo (x, baseline - height);
            strokeLine (bar);
            juce::Path head;
            head.addEllipse (x - stroke * 2.0f, baseline - height - stroke * 2.0f, stroke * 4.0f, stroke * 4.0f);
            layers.push_back ({ head, colour });
        }
    }
    else if (name == "loop")
    {
        // A loop round all four taps that closes on the time line. Its sides
        // run in the clear strips left of the first tap's level and right of
        // the last tap's time, and its top above the taps, so it crosses none
        // of the texts the Time panel lays over the drawing.
        juce::Path loop;
        const auto left = w * 0.0125f, right = w * 0.9725f, top = h * 0.08f;
        loop.addRoundedRectangle (left, top, right - left, baseline - top, h * 0.08f);
        strokeLine (loop);
        juce::Path head;
        const auto tip = juce::Point<float> (w * 0.54f, h * 0.08f);
        head.startNewSubPath (tip.translated (-h * 0.06f, -h * 0.06f));
        head.lineTo (tip);
        head.lineTo (tip.translated (-h * 0.06f, h * 0.06f));
        strokeLine (head);
    }
    else
    {
        throw std::runtime_error (("unknown diagram " + name).toStdString());
    }

    return layers;
}
} // namespace

Layers drawThemedIcon (const juce::var& recipe, const Palette& palette, const RenderStyle& style)
{
    const auto w = (float) (int) recipe["width"];
    const auto h = (float) (int) recipe["height"];
    const auto kind = recipe["kind"].toString();

    if (kind == "toggle")
        return toggle (recipe, palette, style, w, h);

    if (kind == "segmented")
        return segmented (recipe, palette, style, w, h);

    if (kind == "diagram")
        return diagram (recipe, palette, style, w, h);

    if (kind == "glyph")
    {
        const auto stroke = (float) style.geometry ("iconStroke");
        Layers layers;
        addPaths (layers, drawGlyph (recipe["glyph"].toString(), juce::Rectangle<float> (w, h).reduced (stroke), stroke), palette (recipe["colour"].toString()));
        return layers;
    }

    throw std::runtime_error (("unknown icon kind " + kind + " of " + recipe["name"].toString()).toStdString());
}

Layers drawPlainIcon (const juce::var& recipe, const RenderStyle& style)
{
    const auto w = (float) (int) recipe["width"];
    const auto h = (float) (int) recipe["height"];
    const auto stroke = (float) style.geometry ("plainIconStroke");
    Layers layers;

    // A word mark (the maker's name in black) rather than a symbol.
    if (recipe.hasProperty ("text"))
    {
        const auto word = recipe["text"].toString();
        const auto font = style.titleFont (h * 0.62f).withExtraKerningFactor (0.08f);
        layers.push_back ({ textOutline (font, word, juce::Rectangle<float> (w, h).reduced (h * 0.08f)), juce::Colours::black });
        return layers;
    }

    addPaths (layers, drawGlyph (recipe["glyph"].toString(), juce::Rectangle<float> (w, h).reduced (stroke * 0.5f + 0.5f), stroke), juce::Colours::black);
    return layers;
}
} // namespace render
