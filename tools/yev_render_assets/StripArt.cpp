/*
 * Draws film strips: one tall image per recipe with its frames stacked from top to bottom.
 * drawStrip chooses a drawing function by the recipe's kind and calls it once per frame, with the
 * graphics clipped and shifted so that each frame draws from its own origin. The frame functions
 * keep no state between frames; what changes comes from the frame's position or index. Colours
 * come from the palette and shared measures from the style.
 */
#include "StripArt.h"

#include <cmath>
#include <complex>
#include <functional>
#include <stdexcept>

#include "Glyphs.h"

namespace render
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// What a drawing function knows of its frame. The knob, filter mode and meter follow position, a
// share of the whole strip; the noise, routing and spark frames follow index, because their frames
// are separate pictures.
struct Frame
{
    juce::Graphics& g;
    float width, height;
    float position; // 0 ... 1
    int index;
};

// A recipe without a surface reads as an empty string and so takes the ordinary panel's colours.
bool onEffectRow (const juce::var& recipe)
{
    return recipe["surface"].toString() == "effect";
}

// The glyph's paths are filled, not stroked, so the line width has to be handed to drawGlyph.
void fillGlyph (juce::Graphics& g, const juce::String& glyph, juce::Rectangle<float> box, float stroke, juce::Colour colour)
{
    g.setColour (colour);

    for (const auto& path : drawGlyph (glyph, box, stroke))
        g.fillPath (path);
}

// Angles are in radians, clockwise from twelve o'clock. The final true starts a new sub-path, so
// no line runs in from the path's origin.
juce::Path arc (float cx, float cy, float radius, float from, float to)
{
    juce::Path path;
    path.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    return path;
}

/** The ring knob of the page, as a strip: track over the whole sweep, the
    value arc in the knob's label colour (from twelve o'clock when bipolar),
    an accent dot pointer inside the ring and the knob's symbol in the middle. */
void knobFrame (const Frame& f, const juce::var& recipe, const Palette& palette, const RenderStyle& style)
{
    const auto start = (float) style.geometry ("knobStartDegrees") * pi / 180.0f;
    const auto end = (float) style.geometry ("knobEndDegrees") * pi / 180.0f;
    const auto arcWidth = (float) style.geometry ("knobArcWidth");
    // The radius is that of the stroke's middle line, so the ring reaches half of arcWidth further
    // out. knobMargin must cover that half, or the frame's clip cuts the ring.
    const auto radius = juce::jmin (f.width, f.height) * 0.5f - (float) style.geometry ("knobMargin");
    const auto cx = f.width * 0.5f, cy = f.height * 0.5f;
    // The sweep is linear. With example ends of 210 and 510 degrees, position 0.5 gives 360, the
    // top of the knob.
    const auto angle = start + f.position * (end - start);
    const auto effect = onEffectRow (recipe);
    const juce::PathStrokeType ring (arcWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    f.g.setColour (palette (effect ? "effectTrack" : "track"));
    f.g.strokePath (arc (cx, cy, radius, start, end), ring);

    // Twelve o'clock counts as a full turn here, not as 0, so a bipolar knob needs a sweep written
    // past 360 degrees. Ends of -150 and 150 would show the same track but put the value arc's
    // origin outside the sweep.
    const auto from = (bool) recipe["bipolar"] ? 2.0f * pi : start;

    // Skips an arc of practically no length, at the start of the sweep or, for a bipolar knob, at
    // its centre.
    if (std::abs (angle - from) > 1.0e-4f)
    {
        f.g.setColour (palette.knobArc ((int) recipe["colourIndex"]));
        f.g.strokePath (arc (cx, cy, radius, juce::jmin (from, angle), juce::jmax (from, angle)), ring);
    }

    const auto pointerSize = (float) style.geometry ("pointerSize");
    // The dot's outer edge lies at radius - arcWidth - 2, which leaves a gap of half the arc width
    // plus 2 pixels to the ring's inner edge.
    const auto pointer = juce::Point<float> (cx, cy).getPointOnCircumference (radius - arcWidth - pointerSize * 0.5f - 2.0f, angle);
    f.g.setColour (palette ("accent"));
    f.g.fillEllipse (juce::Rectangle<float> (pointerSize, pointerSize).withCentre (pointer));

    const auto side = radius * 0.9f;
    fillGlyph (f.g, recipe["glyph"].toString(), juce::Rectangle<float> (side, side).withCentre ({ cx, cy }),
               (float) style.geometry ("iconStroke"), palette (effect ? "effectDimInk" : "dimInk"));
}

/** The response of the filter's mode blend (low-pass at 0, high-pass at 0.5,
    band-pass at 0.75, low-pass again at 1), in dB at a frequency relative to
    the cutoff, for the state-variable filter with a moderate resonance. */
float modeResponseDb (float mode, float relativeFrequency)
{
    // The point on the imaginary axis for this frequency, with the cutoff at 1. There the
    // denominator is 1.2i, so the pure low-pass has a gain of 1 / 1.2, about -1.6 dB.
    const std::complex<float> s (0.0f, relativeFrequency);
    const auto k = 1.2f;
    const auto denominator = s * s + k * s + 1.0f;
    const auto lp = 1.0f / denominator, bp = s / denominator, hp = s * s / denominator;
    std::complex<float> mixed;

    // The outputs are mixed as complex numbers, so their phases count. At mode 0.25 low-pass and
    // high-pass have equal shares and cancel at the cutoff, which draws a notch; mixing the
    // magnitudes would lose it. Neighbouring branches agree at 0.5 and 0.75, so the curve does not
    // jump.
    if (mode <= 0.5f)
        mixed = (1.0f - 2.0f * mode) * lp + 2.0f * mode * hp;
    else if (mode <= 0.75f)
        mixed = (1.0f - 4.0f * (mode - 0.5f)) * hp + 4.0f * (mode - 0.5f) * bp;
    else
        mixed = (1.0f - 4.0f * (mode - 0.75f)) * bp + 4.0f * (mode - 0.75f) * lp;

    // The floor of 0.0001, or -80 dB, keeps the logarithm finite where the mix cancels out.
    return 20.0f * std::log10 (juce::jmax (1.0e-4f, std::abs (mixed)));
}

void filterModeFrame (const Frame& f, const Palette& palette, const RenderStyle& style)
{
    const auto stroke = (float) style.geometry ("iconStroke");
    // The extra 7 pixels cut from the bottom make room for the position line and its dot.
    const auto area = juce::Rectangle<float> (f.width, f.height).reduced (4.0f, 3.0f).withTrimmedBottom (7.0f);
    juce::Path curve, fill;

    for (int i = 0; i <= 64; ++i)
    {
        const auto t = (float) i / 64.0f;
        // The frequency runs logarithmically from about 0.063 to 15.8 times the cutoff, with the
        // cutoff itself at the middle of the width.
        const auto db = juce::jlimit (-30.0f, 6.0f, modeResponseDb (f.position, std::pow (10.0f, -1.2f + 2.4f * t)));
        // The 36 dB range fills the height, with 6 dB at the top and -30 dB at the bottom, so 0 dB
        // lies a sixth of the way down.
        const auto point = juce::Point<float> (area.getX() + t * area.getWidth(), area.getY() + (6.0f - db) / 36.0f * area.getHeight());

        if (i == 0)
        {
            curve.startNewSubPath (point);
            // The fill starts in the bottom left corner and then follows the same points as the
            // curve, so that it can be closed along the bottom edge.
            fill.startNewSubPath (area.getBottomLeft());
        }
        else
        {
            curve.lineTo (point);
        }

        fill.lineTo (point);
    }

    fill.lineTo (area.getBottomRight());
    fill.closeSubPath();

    const auto ink = palette ("ink");
    f.g.setColour (ink.withAlpha (0.22f));
    f.g.fillPath (fill);
    f.g.setColour (ink);
    f.g.strokePath (curve, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Where the blend stands, so the low-pass ends of the sweep read apart.
    const auto y = f.height - 4.0f;
    f.g.setColour (palette ("track"));
    f.g.fillRoundedRectangle (area.getX(), y - 1.0f, area.getWidth(), 2.0f, 1.0f);
    f.g.setColour (palette ("accent"));
    f.g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre ({ area.getX() + f.position * area.getWidth(), y }));
}

/** A short trace of each noise colour, from a fixed seed. */
juce::Path noiseTrace (int type, juce::Rectangle<float> box)
{
    // The type is part of the seed, so each type has its own trace and repeats it in every run.
    // Adding, removing or reordering random draws below changes the finished pictures.
    juce::Random random (0x59455600 + type);
    constexpr int points = 48;
    std::vector<float> v (points);
    // Memory carried from point to point: slow is the smoothed value of type 1, held the last
    // sample taken in the default case.
    float slow = 0.0f, held = 0.0f;

    for (int i = 0; i < points; ++i)
    {
        const auto t = (float) i / (float) (points - 1);
        const auto white = random.nextFloat() * 2.0f - 1.0f;

        // Each case shapes the same kind of random sample. Type 1 smooths it and doubles the
        // result to regain height, type 2 flips the sign at every point, and types 5 and 7 draw a
        // second number to decide on rare peaks. The default case takes a new sample every sixth
        // point and keeps only its sign.
        switch (type)
        {
            case 0: v[(size_t) i] = white; break;                                                   // WHITE
            case 1: slow = 0.7f * slow + 0.3f * white; v[(size_t) i] = slow * 2.0f; break;            // PINK
            case 2: v[(size_t) i] = (i % 2 == 0 ? 1.0f : -1.0f) * (0.4f + 0.6f * std::abs (white)); break; // BLUE
            case 3: v[(size_t) i] = 0.8f * std::sin (t * 2.0f * pi * 1.5f) + 0.2f * white; break;     // SEA
            case 4: v[(size_t) i] = std::sin (t * pi) * white; break;                                 // WIND
            case 5: v[(size_t) i] = (random.nextFloat() < 0.16f ? white * 1.4f : 0.08f * white); break; // WATER
            case 6: v[(size_t) i] = 0.35f * white + 0.25f * std::sin (t * 2.0f * pi * 3.0f); break;   // TAPE
            case 7: v[(size_t) i] = (random.nextFloat() < 0.1f ? 1.0f : 0.0f) + 0.06f * white; break; // VINYL
            default: if (i % 6 == 0) held = white; v[(size_t) i] = held > 0.0f ? 0.8f : -0.8f; break; // BIT
        }
    }

    juce::Path trace;

    for (int i = 0; i < points; ++i)
    {
        const auto x = box.getX() + box.getWidth() * (float) i / (float) (points - 1);
        // The limit is needed because some types pass 1: type 5 reaches 1.4 and type 7 about 1.06.
        // Larger values are cut off at the edge of the box.
        const auto y = box.getCentreY() - 0.5f * box.getHeight() * juce::jlimit (-1.0f, 1.0f, v[(size_t) i]);

        if (i == 0)
            trace.startNewSubPath (x, y);
        else
            trace.lineTo (x, y);

        // Runs level to the next point's x, so the next line is vertical and the trace shows
        // square steps instead of slopes.
        if (type == 8 && i + 1 < points) // the held steps stay flat
            trace.lineTo (box.getX() + box.getWidth() * (float) (i + 1) / (float) (points - 1), y);
    }

    return trace;
}

// The frame's index picks both the trace and the caption, so the recipe's names must stand in the
// order of the cases in noiseTrace.
void noiseFrame (const Frame& f, const juce::var& recipe, const Palette& palette, const RenderStyle& style)
{
    // The noise section sits on the dark slab in both themes: its chips and
    // captions take the effect row's colours.
    const auto well = juce::Rectangle<float> (8.0f, 6.0f, f.width - 16.0f, 34.0f);
    f.g.setColour (palette ("effectWell"));
    f.g.fillRoundedRectangle (well, (float) style.geometry ("controlCorner"));
    f.g.setColour (palette ("accent"));
    f.g.strokePath (noiseTrace (f.index, well.reduced (8.0f, 7.0f)),
                    juce::PathStrokeType ((float) style.geometry ("iconStroke") * 0.75f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    f.g.setColour (palette ("lightInk"));
    // The caption's box spans y 42 to 62, below the well that ends at 40; a lower frame would clip
    // it.
    f.g.fillPath (textOutline (style.labelFont (14.0f), recipe["names"][f.index].toString(), { 0.0f, 42.0f, f.width, 20.0f }));
}

// Index 0 shows A before B, index 1 B before A, and any later index the two side by side. The
// coordinates are fixed, so the frame must be large enough for them: the caption's box ends at y
// 64.
void routingFrame (const Frame& f, const juce::var& recipe, const Palette& palette, const RenderStyle& style)
{
    const auto stroke = (float) style.geometry ("iconStroke");
    const auto corner = (float) style.geometry ("controlCorner") * 0.75f;
    const auto ink = palette ("ink");
    const auto line = juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    auto block = [&] (juce::Rectangle<float> r, const juce::String& letter)
    {
        f.g.setColour (ink);
        f.g.strokePath ([&] { juce::Path p; p.addRoundedRectangle (r, corner); return p; }(), line);
        f.g.fillPath (textOutline (style.labelFont (14.0f), letter, r));
    };

    auto arrow = [&] (juce::Point<float> from, juce::Point<float> to)
    {
        juce::Path p;
        p.startNewSubPath (from);
        p.lineTo (to);
        // A vector 5 pixels long pointing back along the shaft; the two ends must differ, or the
        // division is by zero. From (4, 24) to (16, 24) it is (-5, 0), and the head runs from (11,
        // 19) through the tip to (11, 29).
        const auto back = (from - to) / from.getDistanceFrom (to) * 5.0f;
        const juce::Point<float> side { -back.y, back.x };
        p.startNewSubPath (to + back + side);
        p.lineTo (to);
        p.lineTo (to + back - side);
        f.g.setColour (palette ("accent"));
        f.g.strokePath (p, line);
    };

    const auto midY = 24.0f;

    if (f.index < 2)
    {
        const auto first = f.index == 0 ? "A" : "B", second = f.index == 0 ? "B" : "A";
        arrow ({ 4.0f, midY }, { 16.0f, midY });
        block ({ 18.0f, midY - 12.0f, 28.0f, 24.0f }, first);
        arrow ({ 46.0f, midY }, { 66.0f, midY });
        block ({ 66.0f, midY - 12.0f, 28.0f, 24.0f }, second);
        arrow ({ 94.0f, midY }, { 108.0f, midY });
    }
    else
    {
        // The blocks are centred on y 12 and 36, the heights of the arrows and of the ends of the
        // split and join lines, so a change to one must be made to the others.
        block ({ 42.0f, 2.0f, 28.0f, 20.0f }, "A");
        block ({ 42.0f, 26.0f, 28.0f, 20.0f }, "B");
        f.g.setColour (ink);
        juce::Path split;
        split.startNewSubPath (8.0f, midY);
        split.lineTo (24.0f, midY);
        split.startNewSubPath (24.0f, 12.0f);
        split.lineTo (24.0f, 36.0f);
        split.startNewSubPath (88.0f, 12.0f);
        split.lineTo (88.0f, 36.0f);
        f.g.strokePath (split, line);
        arrow ({ 24.0f, 12.0f }, { 40.0f, 12.0f });
        arrow ({ 24.0f, 36.0f }, { 40.0f, 36.0f });
        arrow ({ 72.0f, 12.0f }, { 88.0f, 12.0f });
        arrow ({ 72.0f, 36.0f }, { 88.0f, 36.0f });
        arrow ({ 88.0f, midY }, { 106.0f, midY });
    }

    f.g.setColour (palette ("dimInk"));
    f.g.fillPath (textOutline (style.labelFont (11.0f), recipe["names"][f.index].toString(), { 0.0f, 50.0f, f.width, 14.0f }));
}

/** Segments lit from the bottom: frame k of n lights round (k / (n - 1) of
    the segments). The meters flank the volume knob, so each bar keeps to
    its strip's outer edge, clear of the knob's ring and value text. */
void meterFrame (const Frame& f, const juce::var& recipe, const Palette& palette, const RenderStyle& style)
{
    const auto segments = (int) style.geometry ("meterSegments");
    const auto gap = (float) style.geometry ("meterGap");
    const auto barWidth = 5.0f;
    const auto x = recipe["side"].toString() == "left" ? 1.0f : f.width - barWidth - 1.0f;
    const auto top = 2.0f, bottom = f.height - 2.0f;
    // The first frame lights nothing and the last everything. With 12 segments and 5 frames, frame
    // 1 has position 0.25 and lights 3.
    const auto lit = juce::roundToInt (f.position * (float) segments);

    for (int s = 0; s < segments; ++s)
    {
        // Segment 0 is the lowest. Both edges are rounded to whole pixels to stay sharp, and
        // neighbours round the same shared edge, so no error builds up along the bar. The gap is
        // taken from the lower end of each segment.
        const auto y0 = std::round (bottom - (bottom - top) * (float) (s + 1) / (float) segments);
        const auto y1 = std::round (bottom - (bottom - top) * (float) s / (float) segments) - gap;
        // The colour depends on the segment's upper edge, not on the frame. With 10 segments the
        // lower six are low, the seventh and eighth mid, and the top two high.
        const auto level = (float) (s + 1) / (float) segments;
        const auto on = palette (level > 0.86f ? "meterHigh" : level > 0.62f ? "meterMid" : "meterLow");
        f.g.setColour (s < lit ? on : palette ("meterOff"));
        f.g.fillRect (juce::Rectangle<float> (x, y0, barWidth, y1 - y0));
    }
}

/** The arpeggiator's spark: a small star at rest, then a burst of rays
    flying out and fading. */
void sparkFrame (const Frame& f, const Palette& palette, const RenderStyle& style)
{
    const auto c = juce::Point<float> (f.width * 0.5f, f.height * 0.5f);
    const auto line = juce::PathStrokeType ((float) style.geometry ("iconStroke"), juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (f.index == 0)
    {
        juce::Path star;

        for (int i = 0; i < 8; ++i)
        {
            // Radii of 9 and 3 alternate over eight corners, which makes a star with four points.
            const auto r = i % 2 == 0 ? 9.0f : 3.0f;
            const auto p = c.getPointOnCircumference (r, (float) i / 8.0f * 2.0f * pi);

            if (i == 0)
                star.startNewSubPath (p);
            else
                star.lineTo (p);
        }

        star.closeSubPath();
        f.g.setColour (palette ("lightInk"));
        f.g.fillPath (star);
        return;
    }

    // Counts on seven frames: the star at index 0 and the burst at 1 to 6, where t reaches 1.
    const auto t = (float) f.index / 6.0f;
    // The rays move outwards while they shorten: frame 1 draws them from about 3.7 to 11, frame 6
    // from 12 to 13.5.
    const auto inner = 2.0f + 10.0f * t, outer = inner + 7.0f * (1.0f - t) + 1.5f;
    juce::Path rays;

    for (int i = 0; i < 8; ++i)
    {
        // Odd frames are turned by half a step, 22.5 degrees, so the rays change places from frame
        // to frame.
        const auto a = ((float) i + 0.5f * (float) (f.index % 2)) / 8.0f * 2.0f * pi;
        rays.startNewSubPath (c.getPointOnCircumference (inner, a));
        rays.lineTo (c.getPointOnCircumference (juce::jmin (outer, 15.0f), a));
    }

    // The colour goes at most 60 percent of the way to the panel's, so the last frame is still
    // visible.
    f.g.setColour (palette ("accent").interpolatedWith (palette ("effectPanel"), t * 0.6f));
    f.g.strokePath (rays, line);
    f.g.fillEllipse (juce::Rectangle<float> (6.0f * (1.0f - t) + 1.0f, 6.0f * (1.0f - t) + 1.0f).withCentre (c));
}

// Uses neither position nor index, so every frame of such a strip looks the same. The five marks
// divide the groove into quarters: in a frame 116 pixels wide the groove is 100 wide and the marks
// stand 25 apart, each moved back half a pixel to centre it.
void sliderTrack (const Frame& f, const Palette& palette, const RenderStyle& style)
{
    const auto groove = juce::Rectangle<float> (8.0f, 13.0f, f.width - 16.0f, 6.0f);
    f.g.setColour (palette ("effectWell"));
    f.g.fillRoundedRectangle (groove, 3.0f);
    f.g.setColour (palette ("effectPanelEdge"));
    f.g.drawRoundedRectangle (groove, 3.0f, 1.0f);
    f.g.setColour (palette ("effectDimInk"));

    for (int i = 0; i <= 4; ++i)
        f.g.fillRect (juce::Rectangle<float> (groove.getX() + groove.getWidth() * (float) i / 4.0f - 0.5f, 24.0f, 1.0f, 4.0f));

    juce::ignoreUnused (style);
}
} // namespace

// Must name the same kinds as the chain in drawStrip. A kind missing here never gets there from
// the renderer, and one listed only here ends in the exception.
bool isStripKind (const juce::String& kind)
{
    return juce::StringArray { "knob", "filterMode", "noiseTypes", "filterRouting", "meter", "spark", "sliderTrack" }.contains (kind);
}

juce::Image drawStrip (const juce::var& recipe, const Palette& palette, const RenderStyle& style)
{
    const auto width = (int) recipe["frameWidth"], height = (int) recipe["frameHeight"], frames = (int) recipe["frames"];
    const auto kind = recipe["kind"].toString();
    juce::Image image (juce::Image::ARGB, width, height * frames, true);
    juce::Graphics g (image);

    for (int i = 0; i < frames; ++i)
    {
        // Restores the clip and origin after each frame; without it the shifts would add up from
        // frame to frame.
        juce::Graphics::ScopedSaveState state (g);
        // Set before the origin moves, so it is in the strip's coordinates. It keeps strokes that
        // overshoot a frame out of its neighbours.
        g.reduceClipRegion (0, i * height, width, height);
        g.setOrigin (0, i * height);
        // The first frame has position 0 and the last 1, so five frames stand at 0, 0.25, 0.5,
        // 0.75 and 1. A single frame gets 0, which avoids dividing by zero.
        const Frame frame { g, (float) width, (float) height, frames > 1 ? (float) i / (float) (frames - 1) : 0.0f, i };

        if (kind == "knob")
            knobFrame (frame, recipe, palette, style);
        else if (kind == "filterMode")
            filterModeFrame (frame, palette, style);
        else if (kind == "noiseTypes")
            noiseFrame (frame, recipe, palette, style);
        else if (kind == "filterRouting")
            routingFrame (frame, recipe, palette, style);
        else if (kind == "meter")
            meterFrame (frame, recipe, palette, style);
        else if (kind == "spark")
            sparkFrame (frame, palette, style);
        else if (kind == "sliderTrack")
            sliderTrack (frame, palette, style);
        else
            throw std::runtime_error (("unknown image kind " + kind).toStdString());
    }

    return image;
}
} // namespace render
