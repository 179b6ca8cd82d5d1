/*
 * Turns a glyph name into a list of paths ready to be filled, sized to a given box. drawGlyph
 * looks the name up in the table from drawings() and runs that entry's function on a fresh Pen.
 * The Pen maps box fractions to real coordinates, turns lines into outlines as they are drawn and
 * collects the shapes in out, in drawing order. Holes depend on the winding rule stored in a path,
 * so a caller has to keep that rule when filling. textOutline gives text the same form without
 * using a Pen.
 */
#include "Glyphs.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace render
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** Draws in fractions of its box: (0, 0) top left, (1, 1) bottom right. */
class Pen
{
public:
    // The area and the stroke width share the same units: the width is a real length, not a
    // fraction, so it does not grow with the box.
    Pen (juce::Rectangle<float> area, float strokeWidth) : box (area), stroke (strokeWidth) {}

    juce::Point<float> at (float fx, float fy) const
    {
        return { box.getX() + fx * box.getWidth(), box.getY() + fy * box.getHeight() };
    }

    // Lengths without the box's origin. Circles take wide() for both axes so they stay round: in a
    // box of 20 by 10, wide (0.1) is 2 but high (0.1) is 1.
    float wide (float f) const { return f * box.getWidth(); }
    float high (float f) const { return f * box.getHeight(); }

    void strokePath (const juce::Path& path)
    {
        juce::Path outline;
        // The line becomes an outline here, so later code fills strokes and solid shapes alike.
        // Transforming a path before this call leaves the line width even; transforming it
        // afterwards changes the width too.
        juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (outline, path);
        out.push_back (outline);
    }

    // Joins the points in the order given. With closed set, the last point is joined back to the
    // first with a proper corner instead of two round ends.
    void lines (std::initializer_list<juce::Point<float>> fractions, bool closed = false)
    {
        juce::Path path;
        bool first = true;

        for (auto f : fractions)
        {
            const auto p = at (f.x, f.y);

            if (first)
                path.startNewSubPath (p);
            else
                path.lineTo (p);

            first = false;
        }

        if (closed)
            path.closeSubPath();

        strokePath (path);
    }

    /** An arc around (fx, fy) with radius r in box widths, angles in turns
        clockwise from twelve o'clock. */
    juce::Path arcPath (float fx, float fy, float r, float fromTurns, float toTurns) const
    {
        juce::Path path;
        const auto c = at (fx, fy);
        // JUCE also measures these angles clockwise from the top, so turns need only the factor 2
        // pi: 0.25 becomes pi / 2, at three o'clock. The final true starts a new sub-path, so no
        // line leads in from elsewhere.
        path.addCentredArc (c.x, c.y, wide (r), wide (r), 0.0f, fromTurns * 2.0f * pi, toTurns * 2.0f * pi, true);
        return path;
    }

    void arc (float fx, float fy, float r, float fromTurns, float toTurns) { strokePath (arcPath (fx, fy, r, fromTurns, toTurns)); }

    // Takes the path as it is, with its own winding rule, which is how gear and metronome keep
    // their holes.
    void fill (const juce::Path& path) { out.push_back (path); }

    /** A line through `points` + 1 samples of a function of t in 0 ... 1
        giving box fractions. */
    template <typename Function>
    void curve (int points, Function&& fractionAt)
    {
        juce::Path path;

        // The <= includes both ends, so t reaches exactly 0 and 1. `points` must be above zero, as
        // it is the divisor.
        for (int i = 0; i <= points; ++i)
        {
            const auto f = fractionAt ((float) i / (float) points);
            const auto point = at (f.x, f.y);

            if (i == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }

        strokePath (path);
    }

    /** A closed polygon through box fractions. */
    juce::Path polygon (std::initializer_list<juce::Point<float>> fractions) const
    {
        juce::Path path;
        bool first = true;

        for (auto f : fractions)
        {
            if (first)
                path.startNewSubPath (at (f.x, f.y));
            else
                path.lineTo (at (f.x, f.y));

            first = false;
        }

        path.closeSubPath();
        return path;
    }

    void fillPolygon (std::initializer_list<juce::Point<float>> fractions, float corner = 0.0f)
    {
        const auto path = polygon (fractions);
        // The corner radius is a real length, unlike the points, so callers pass it through
        // wide(). Zero keeps the corners sharp.
        fill (corner > 0.0f ? path.createPathWithRoundedCorners (corner) : path);
    }

    void dot (float fx, float fy, float r)
    {
        juce::Path path;
        const auto c = at (fx, fy);
        // addEllipse wants the top left corner and the full size, hence the centre minus one
        // radius and twice the radius.
        path.addEllipse (c.x - wide (r), c.y - wide (r), 2.0f * wide (r), 2.0f * wide (r));
        fill (path);
    }

    /** An arrow head at the end of an arc (tip at angle `turns` on the arc,
        pointing along it: clockwise when `clockwise`). */
    void arcHead (float fx, float fy, float r, float turns, bool clockwise, float size)
    {
        const auto c = at (fx, fy);
        const auto a = turns * 2.0f * pi;
        const auto tip = c.getPointOnCircumference (wide (r), a);
        // The direction of travel along the circle. At the top (turns 0) it is (1, 0), to the
        // right, for clockwise, and the sign turns it round otherwise.
        const auto dir = juce::Point<float> (std::cos (a), std::sin (a)) * (clockwise ? 1.0f : -1.0f);
        const juce::Point<float> normal { std::sin (a), -std::cos (a) }; // outward
        const auto s = wide (size);
        juce::Path head;
        // Both barbs go back by s and sideways by s, so they stand at 45 degrees to the arc. At
        // the top, clockwise with s = 10, they end at (-10, -10) and (-10, 10) from the tip.
        head.startNewSubPath (tip - dir * s + normal * s);
        head.lineTo (tip);
        head.lineTo (tip - dir * s - normal * s);
        strokePath (head);
    }

    // Several drawings read the box directly for its centre, its proportions or an inset frame.
    juce::Rectangle<float> box;
    float stroke;
    // Finished shapes in drawing order. refreshAnticlockwise also rewrites them in place after
    // drawing.
    std::vector<juce::Path> out;
};

using Drawing = std::function<void (Pen&)>;

// Built around the origin pointing right, then turned, stretched to the box and moved to its
// centre. Turning comes before stretching, so a quarter turn points down and spans 0.72 of the box
// width and 0.36 of its height. Positive turns go clockwise, as y grows downwards.
void chevron (Pen& p, float angleTurns)
{
    juce::Path path;
    path.startNewSubPath (-0.18f, -0.36f);
    path.lineTo (0.18f, 0.0f);
    path.lineTo (-0.18f, 0.36f);
    path.applyTransform (juce::AffineTransform::rotation (angleTurns * 2.0f * pi)
                             .scaled (p.box.getWidth(), p.box.getHeight())
                             .translated (p.box.getCentre()));
    p.strokePath (path);
}

void filterCurve (Pen& p, bool highPass)
{
    juce::Path path;
    // The points below describe the low pass, flat and then falling to the right. For the high
    // pass x is mirrored, so the end at 0.9 lands at 0.1 and one set of numbers serves both.
    const auto flip = [highPass] (float x) { return highPass ? 1.0f - x : x; };
    path.startNewSubPath (p.at (flip (0.06f), 0.42f));
    path.lineTo (p.at (flip (0.42f), 0.42f));
    path.quadraticTo (p.at (flip (0.62f), 0.40f), p.at (flip (0.68f), 0.56f));
    path.lineTo (p.at (flip (0.9f), 0.9f));
    p.strokePath (path);
}

void heart (Pen& p, bool filled)
{
    juce::Path path;
    // The outline starts and ends in the dip between the lobes, running down the left side to the
    // tip and back up the right. The right side's x values are 1 minus the left's (0.38 and 0.62,
    // 0.04 and 0.96), so a change to one side needs its mirror on the other.
    path.startNewSubPath (p.at (0.5f, 0.28f));
    path.cubicTo (p.at (0.38f, 0.02f), p.at (0.02f, 0.06f), p.at (0.04f, 0.36f));
    path.cubicTo (p.at (0.06f, 0.6f), p.at (0.34f, 0.78f), p.at (0.5f, 0.96f));
    path.cubicTo (p.at (0.66f, 0.78f), p.at (0.94f, 0.6f), p.at (0.96f, 0.36f));
    path.cubicTo (p.at (0.98f, 0.06f), p.at (0.62f, 0.02f), p.at (0.5f, 0.28f));
    path.closeSubPath();

    if (filled)
        p.fill (path);
    else
        p.strokePath (path);
}

void tuningFork (Pen& p)
{
    // Two prongs joined by a rounded bow, and the stem.
    juce::Path path;
    path.startNewSubPath (p.at (0.38f, 0.08f));
    path.lineTo (p.at (0.38f, 0.46f));
    path.quadraticTo (p.at (0.38f, 0.66f), p.at (0.5f, 0.66f));
    path.quadraticTo (p.at (0.62f, 0.66f), p.at (0.62f, 0.46f));
    path.lineTo (p.at (0.62f, 0.08f));
    p.strokePath (path);
    // The stem starts at 0.66, the lowest point of the bow, so the two strokes meet.
    p.lines ({ { 0.5f, 0.66f }, { 0.5f, 0.94f } });
}

/** Undo (pointing back, to the left) or redo (mirrored): a line leaving
    the arrow head, turning round and coming back underneath. */
void roundArrow (Pen& p, bool redo)
{
    // Written for undo; redo mirrors x, which moves the tip from 0.14 to 0.86.
    const auto x = [redo] (float f) { return redo ? 1.0f - f : f; };
    juce::Path path;
    path.startNewSubPath (p.at (x (0.14f), 0.3f));
    path.lineTo (p.at (x (0.56f), 0.3f));
    path.cubicTo (p.at (x (0.94f), 0.3f), p.at (x (0.94f), 0.84f), p.at (x (0.56f), 0.84f));
    path.lineTo (p.at (x (0.3f), 0.84f));
    p.strokePath (path);
    // The middle point repeats the start of the line above, so the head sits exactly on its end.
    // Move both together.
    p.lines ({ { x (0.32f), 0.12f }, { x (0.14f), 0.3f }, { x (0.32f), 0.48f } });
}

void swirl (Pen& p, bool clockwise)
{
    // Signed turns: the sign picks the direction, and either way the line covers 0.74 of a turn.
    const auto from = clockwise ? 0.08f : -0.08f;
    const auto to = clockwise ? 0.82f : -0.82f;
    p.curve (48, [&] (float t)
             {
                 const auto a = (from + (to - from) * t) * 2.0f * pi;
                 // The radius grows from 0.14 to 0.42 as the line turns. The arrow head below is
                 // given 0.42 and the same end angle, so its tip falls on the end of the spiral.
                 const auto r = 0.14f + 0.28f * t;
                 // at() stretches y by the box height, so the width over height factor cancels
                 // that and keeps the radius in box widths. In a box of 20 by 10 a radius of 0.1
                 // becomes 0.2 of the height, which is 2, the same as across.
                 return juce::Point<float> (0.5f + r * std::sin (a), 0.5f - r * std::cos (a) * p.box.getWidth() / p.box.getHeight());
             });
    p.arcHead (0.5f, 0.5f, 0.42f, to, clockwise, 0.1f);
}

// Built on the first call and shared from then on. The names are the keys drawGlyph looks up, and
// a map built from a list keeps one entry per key, so a repeated name would be dropped without a
// message.
const std::map<juce::String, Drawing>& drawings()
{
    static const std::map<juce::String, Drawing> table {
        { "chevronUp", [] (Pen& p) { chevron (p, -0.25f); } },
        { "chevronDown", [] (Pen& p) { chevron (p, 0.25f); } },
        { "chevronLeft", [] (Pen& p) { chevron (p, 0.5f); } },
        { "chevronRight", [] (Pen& p) { chevron (p, 0.0f); } },
        { "hardSync", [] (Pen& p)
          {
              // A ramp cut short and restarted: the slave's reset.
              p.lines ({ { 0.08f, 0.74f }, { 0.42f, 0.3f }, { 0.42f, 0.74f }, { 0.76f, 0.3f }, { 0.76f, 0.74f }, { 0.92f, 0.53f } });
          } },
        { "retrigger", [] (Pen& p)
          {
              // From -0.72 turns, the same place as 0.28 or just past three o'clock, clockwise to
              // the top. The open part is the upper right, and the arrow head at the top points
              // into it.
              p.arc (0.54f, 0.52f, 0.3f, -0.72f, 0.0f);
              p.arcHead (0.54f, 0.52f, 0.3f, 0.0f, true, 0.12f);
              p.lines ({ { 0.12f, 0.18f }, { 0.12f, 0.86f } });
          } },
        { "padMenu", [] (Pen& p)
          {
              juce::Path frame;
              frame.addRoundedRectangle (p.box.reduced (p.wide (0.16f)), p.wide (0.12f));
              p.strokePath (frame);
              p.lines ({ { 0.5f, 0.26f }, { 0.5f, 0.74f } });
              p.lines ({ { 0.26f, 0.5f }, { 0.74f, 0.5f } });
              // Placed in the upper right quarter of the cross, clear of both lines.
              p.dot (0.64f, 0.36f, 0.08f);
          } },
        { "highPass", [] (Pen& p) { filterCurve (p, true); } },
        { "lowPass", [] (Pen& p) { filterCurve (p, false); } },
        { "power", [] (Pen& p)
          {
              // Leaves a gap of 0.2 turns at the top, which the upright bar passes through.
              p.arc (0.5f, 0.54f, 0.32f, 0.1f, 0.9f);
              p.lines ({ { 0.5f, 0.1f }, { 0.5f, 0.48f } });
          } },
        { "padlock", [] (Pen& p)
          {
              juce::Path body;
              body.addRoundedRectangle (p.at (0.2f, 0.44f).x, p.at (0.2f, 0.44f).y, p.wide (0.6f), p.high (0.46f), p.wide (0.08f));
              p.strokePath (body);
              juce::Path shackle;
              shackle.startNewSubPath (p.at (0.32f, 0.44f));
              shackle.lineTo (p.at (0.32f, 0.3f));
              // Without a final true the arc continues the current line, so the shackle is one
              // stroke. It runs over the top from x 0.32 to 0.68, which is 0.5 minus and plus the
              // radius, and so meets both straight sides.
              shackle.addCentredArc (p.at (0.5f, 0.3f).x, p.at (0.5f, 0.3f).y, p.wide (0.18f), p.wide (0.18f), 0.0f, -0.5f * pi, 0.5f * pi);
              shackle.lineTo (p.at (0.68f, 0.44f));
              p.strokePath (shackle);
              p.dot (0.5f, 0.66f, 0.06f);
          } },
        { "clockSync", [] (Pen& p)
          {
              juce::Path face;
              face.addEllipse (p.box.reduced (p.wide (0.12f)));
              p.strokePath (face);
              p.lines ({ { 0.5f, 0.26f }, { 0.5f, 0.5f }, { 0.68f, 0.6f } });
          } },
        { "swirlClockwise", [] (Pen& p) { swirl (p, true); } },
        { "swirlAnticlockwise", [] (Pen& p) { swirl (p, false); } },
        { "cross", [] (Pen& p)
          {
              p.lines ({ { 0.24f, 0.24f }, { 0.76f, 0.76f } });
              p.lines ({ { 0.76f, 0.24f }, { 0.24f, 0.76f } });
          } },
        { "faders", [] (Pen& p)
          {
              // Three sliders, read across a tall tab.
              const float xs[] { 0.28f, 0.5f, 0.72f };
              // Knob heights, paired by index with the slider positions above.
              const float knobs[] { 0.62f, 0.36f, 0.54f };

              for (int i = 0; i < 3; ++i)
              {
                  p.lines ({ { xs[i], 0.14f }, { xs[i], 0.86f } });
                  juce::Path knob;
                  const auto c = p.at (xs[i], knobs[i]);
                  // Measured in widths on both axes, so the knob keeps its shape however tall the
                  // tab is. Half of each size is taken off to centre it on c.
                  knob.addRoundedRectangle (c.x - p.wide (0.11f), c.y - p.wide (0.07f), p.wide (0.22f), p.wide (0.14f), p.wide (0.04f));
                  p.fill (knob);
              }
          } },
        { "riseArrow", [] (Pen& p)
          {
              p.lines ({ { 0.18f, 0.82f }, { 0.82f, 0.18f } });
              p.lines ({ { 0.42f, 0.18f }, { 0.82f, 0.18f }, { 0.82f, 0.58f } });
          } },
        { "fallArrow", [] (Pen& p)
          {
              p.lines ({ { 0.18f, 0.18f }, { 0.82f, 0.82f } });
              p.lines ({ { 0.82f, 0.42f }, { 0.82f, 0.82f }, { 0.42f, 0.82f } });
          } },
        { "loop", [] (Pen& p)
          {
              juce::Path track;
              // The corner radius of 0.2 is just under half the height of 0.44, so the ends are
              // almost half circles.
              track.addRoundedRectangle (p.at (0.14f, 0.28f).x, p.at (0.14f, 0.28f).y, p.wide (0.72f), p.high (0.44f), p.high (0.2f));
              p.strokePath (track);
              // The tip lies on the track's top edge at y 0.28 and points right, which makes the
              // loop read as clockwise.
              p.lines ({ { 0.5f, 0.18f }, { 0.6f, 0.28f }, { 0.5f, 0.38f } });
          } },
        { "polarity", [] (Pen& p)
          {
              // A full cycle over a centre line: the output swings both ways.
              p.lines ({ { 0.08f, 0.5f }, { 0.92f, 0.5f } });
              // The sine is subtracted because y grows downwards, so the first half of the cycle
              // rises: at t = 0.25 the line is at 0.18. The wave is inset to 0.14 ... 0.86,
              // shorter than the centre line.
              p.curve (32, [] (float t) { return juce::Point<float> (0.14f + 0.72f * t, 0.5f - 0.32f * std::sin (t * 2.0f * pi)); });
          } },
        { "saveTray", [] (Pen& p)
          {
              p.lines ({ { 0.5f, 0.08f }, { 0.5f, 0.6f } });
              p.lines ({ { 0.28f, 0.4f }, { 0.5f, 0.62f }, { 0.72f, 0.4f } });
              // An open tray: the walls stop at 0.62, level with the arrow's tip, and there is no
              // top edge.
              p.lines ({ { 0.1f, 0.62f }, { 0.1f, 0.9f }, { 0.9f, 0.9f }, { 0.9f, 0.62f } });
          } },
        { "gear", [] (Pen& p)
          {
              juce::Path gear;
              const auto c = p.box.getCentre();
              const auto outer = p.wide (0.46f), inner = p.wide (0.36f);
              constexpr int teeth = 8;

              for (int i = 0; i < teeth * 4; ++i)
              {
                  // Four points make one tooth, 32 in all at 11.25 degrees apart. The half step
                  // back puts points 0 and 1 at -5.625 and +5.625 degrees, which centres a tooth
                  // on twelve o'clock.
                  const auto a = ((float) i - 0.5f) / (float) (teeth * 4) * 2.0f * pi;
                  // Of each four points two lie on the outer circle and two on the inner, giving a
                  // flat tooth and then a flat gap.
                  const auto r = (i % 4 < 2) ? outer : inner;
                  const auto point = c.getPointOnCircumference (r, a);

                  if (i == 0)
                      gear.startNewSubPath (point);
                  else
                      gear.lineTo (point);
              }

              gear.closeSubPath();
              // The rounding comes before the hole is added, so it touches just the teeth.
              gear = gear.createPathWithRoundedCorners (p.wide (0.03f));
              gear.addEllipse (c.x - p.wide (0.15f), c.y - p.wide (0.15f), p.wide (0.3f), p.wide (0.3f));
              // Under the even-odd rule the circle inside the gear is crossed twice and stays
              // empty, whichever way it was drawn. With non-zero winding the hole could fill in.
              gear.setUsingNonZeroWinding (false);
              p.fill (gear);
          } },
        { "browse", [] (Pen& p)
          {
              juce::Path bars;
              bars.addRoundedRectangle (p.at (0.04f, 0.08f).x, p.at (0.04f, 0.08f).y, p.wide (0.2f), p.high (0.84f), p.wide (0.06f));
              bars.addRoundedRectangle (p.at (0.34f, 0.08f).x, p.at (0.34f, 0.08f).y, p.wide (0.2f), p.high (0.84f), p.wide (0.06f));
              p.fill (bars);
              juce::Path leaning;
              // Centred on the origin so that the rotation turns the bar about its own middle
              // before it is moved into place. The angle is in radians, not turns; being negative,
              // it tips the top left, towards the upright bars.
              leaning.addRoundedRectangle (-p.wide (0.1f), -p.high (0.42f), p.wide (0.2f), p.high (0.84f), p.wide (0.06f));
              leaning.applyTransform (juce::AffineTransform::rotation (-0.22f).translated (p.at (0.8f, 0.52f)));
              p.fill (leaning);
          } },
        { "heartOutline", [] (Pen& p) { heart (p, false); } },
        { "heartFilled", [] (Pen& p) { heart (p, true); } },
        { "triangleUp", [] (Pen& p) { p.fillPolygon ({ { 0.5f, 0.06f }, { 0.92f, 0.94f }, { 0.08f, 0.94f } }, p.wide (0.05f)); } },
        { "triangleDown", [] (Pen& p) { p.fillPolygon ({ { 0.08f, 0.06f }, { 0.92f, 0.06f }, { 0.5f, 0.94f } }, p.wide (0.05f)); } },
        { "metronome", [] (Pen& p)
          {
              // Filled shapes only, one path: the body, its window (a hole)
              // and the pendulum arm inside the window.
              auto shape = p.polygon ({ { 0.3f, 0.06f }, { 0.7f, 0.06f }, { 0.96f, 0.94f }, { 0.04f, 0.94f } })
                               .createPathWithRoundedCorners (p.wide (0.08f));
              shape.addPath (p.polygon ({ { 0.34f, 0.18f }, { 0.2f, 0.72f }, { 0.8f, 0.72f }, { 0.66f, 0.18f } }));
              juce::Path arm;
              // The arm's foot is at the origin, so it swings about the foot, which then lands at
              // (0.5, 0.66). The positive angle of 0.2 radians leans it to the right.
              arm.addRoundedRectangle (-p.wide (0.04f), -p.high (0.4f), p.wide (0.08f), p.high (0.4f), p.wide (0.03f));
              arm.applyTransform (juce::AffineTransform::rotation (0.2f).translated (p.at (0.5f, 0.66f)));
              shape.addPath (arm);
              // Even-odd filling gives the three layers: the body is inside one outline and
              // filled, the window inside two and empty, the arm inside three and filled again.
              // The arm has to stay within the window, since any part crossing into the body would
              // turn empty.
              shape.setUsingNonZeroWinding (false);
              p.fill (shape);
          } },
        { "tuningFork", [] (Pen& p) { tuningFork (p); } },
        { "tuningForkSounding", [] (Pen& p)
          {
              tuningFork (p);
              // Two arcs to the right, centred on 0.25 turns, then the same pair with negated
              // angles on the left. The larger arcs span 0.14 turns against 0.18 for the smaller.
              p.arc (0.5f, 0.28f, 0.26f, 0.16f, 0.34f);
              p.arc (0.5f, 0.28f, 0.38f, 0.18f, 0.32f);
              p.arc (0.5f, 0.28f, 0.26f, -0.34f, -0.16f);
              p.arc (0.5f, 0.28f, 0.38f, -0.32f, -0.18f);
          } },
        { "undo", [] (Pen& p) { roundArrow (p, false); } },
        { "redo", [] (Pen& p) { roundArrow (p, true); } },
        { "sort", [] (Pen& p)
          {
              p.lines ({ { 0.14f, 0.08f }, { 0.14f, 0.9f } });
              p.lines ({ { 0.04f, 0.74f }, { 0.14f, 0.9f }, { 0.24f, 0.74f } });
              const float lengths[] { 0.58f, 0.44f, 0.3f, 0.16f };

              for (int i = 0; i < 4; ++i)
              {
                  // Rows sit 0.24 apart, from 0.14 down to 0.86, and the lengths shrink with them.
                  const auto y = 0.14f + 0.24f * (float) i;
                  p.lines ({ { 0.38f, y }, { 0.38f + lengths[i], y } });
              }
          } },
        { "refresh", [] (Pen& p)
          {
              p.arc (0.5f, 0.5f, 0.3f, -0.2f, 0.2f);
              p.arcHead (0.5f, 0.5f, 0.3f, 0.2f, true, 0.1f);
              // The first arc moved on by half a turn. Each covers 0.4 turns, which leaves gaps of
              // 0.1 for the arrow heads.
              p.arc (0.5f, 0.5f, 0.3f, 0.3f, 0.7f);
              p.arcHead (0.5f, 0.5f, 0.3f, 0.7f, true, 0.1f);
          } },
        { "folder", [] (Pen& p)
          {
              const auto outline = p.polygon ({ { 0.06f, 0.12f }, { 0.38f, 0.12f }, { 0.48f, 0.26f }, { 0.94f, 0.26f }, { 0.94f, 0.9f }, { 0.06f, 0.9f } });
              // The corners are rounded on the path itself, before stroking, so the bends are
              // wider than the stroke's own round joints.
              p.strokePath (outline.createPathWithRoundedCorners (p.wide (0.04f)));
          } },
        { "bin", [] (Pen& p)
          {
              p.lines ({ { 0.08f, 0.2f }, { 0.92f, 0.2f } });
              p.lines ({ { 0.36f, 0.2f }, { 0.36f, 0.08f }, { 0.64f, 0.08f }, { 0.64f, 0.2f } });
              // The sides lean inwards from 0.18 to 0.24 and from 0.82 to 0.76, and the top is
              // left open because the lid line closes it.
              p.lines ({ { 0.18f, 0.2f }, { 0.24f, 0.92f }, { 0.76f, 0.92f }, { 0.82f, 0.2f } });
              p.lines ({ { 0.4f, 0.36f }, { 0.4f, 0.76f } });
              p.lines ({ { 0.6f, 0.36f }, { 0.6f, 0.76f } });
          } },
        { "hamburger", [] (Pen& p)
          {
              for (float y : { 0.12f, 0.5f, 0.88f })
                  p.lines ({ { 0.06f, y }, { 0.94f, y } });
          } },
        { "plus", [] (Pen& p)
          {
              p.lines ({ { 0.5f, 0.14f }, { 0.5f, 0.86f } });
              p.lines ({ { 0.14f, 0.5f }, { 0.86f, 0.5f } });
          } },
        { "minus", [] (Pen& p) { p.lines ({ { 0.14f, 0.5f }, { 0.86f, 0.5f } }); } },
        { "alpha", [] (Pen& p)
          {
              // A loop closing into a tail: the Greek alpha as a drawn line.
              juce::Path alpha;
              // One unbroken stroke: from the upper right end down round the bottom, up the left
              // and over the top, then across its own beginning and out into the tail.
              alpha.startNewSubPath (p.at (0.84f, 0.22f));
              alpha.cubicTo (p.at (0.7f, 0.5f), p.at (0.66f, 0.8f), p.at (0.42f, 0.8f));
              alpha.cubicTo (p.at (0.14f, 0.8f), p.at (0.12f, 0.5f), p.at (0.16f, 0.42f));
              alpha.cubicTo (p.at (0.22f, 0.26f), p.at (0.36f, 0.2f), p.at (0.46f, 0.2f));
              alpha.cubicTo (p.at (0.66f, 0.2f), p.at (0.7f, 0.5f), p.at (0.74f, 0.64f));
              alpha.quadraticTo (p.at (0.8f, 0.82f), p.at (0.9f, 0.8f));
              p.strokePath (alpha);
          } },
        { "menuDots", [] (Pen& p)
          {
              for (float x : { 0.2f, 0.5f, 0.8f })
              {
                  juce::Path dot;
                  const auto c = p.at (x, 0.5f);
                  // The radius comes from the height, unlike Pen::dot, so the dots fill a flat,
                  // wide box. In 30 by 10 the radius is 4 and the centres are 9 apart, just clear
                  // of each other. A box narrower than about 2.7 times its height makes them
                  // overlap.
                  const auto r = p.high (0.4f);
                  dot.addEllipse (c.x - r, c.y - r, 2 * r, 2 * r);
                  p.fill (dot);
              }
          } },
        // Knob faces: small symbols saying what the knob does.
        { "detune", [] (Pen& p)
          {
              // Two waves drifting apart.
              for (float shift : { -0.08f, 0.08f })
                  p.curve (24, [shift] (float t)
                           { return juce::Point<float> (0.12f + 0.76f * t, 0.5f + shift - 0.18f * std::sin ((t + shift) * 2.0f * pi)); });
          } },
        { "spread", [] (Pen& p)
          {
              p.lines ({ { 0.1f, 0.5f }, { 0.9f, 0.5f } });
              // Each head's middle point is an end of the line, so the arrows point outwards.
              p.lines ({ { 0.26f, 0.34f }, { 0.1f, 0.5f }, { 0.26f, 0.66f } });
              p.lines ({ { 0.74f, 0.34f }, { 0.9f, 0.5f }, { 0.74f, 0.66f } });
          } },
        { "glide", [] (Pen& p)
          {
              juce::Path curve;
              curve.startNewSubPath (p.at (0.1f, 0.76f));
              curve.lineTo (p.at (0.28f, 0.76f));
              // The control points share the heights of the ends they belong to, so the S leaves
              // and joins the flat parts without a kink.
              curve.cubicTo (p.at (0.5f, 0.76f), p.at (0.5f, 0.24f), p.at (0.72f, 0.24f));
              curve.lineTo (p.at (0.9f, 0.24f));
              p.strokePath (curve);
          } },
        { "crossover", [] (Pen& p)
          {
              // The low band falling and the high band rising through the
              // split point.
              juce::Path low, high;
              low.startNewSubPath (p.at (0.08f, 0.34f));
              low.lineTo (p.at (0.36f, 0.34f));
              low.quadraticTo (p.at (0.5f, 0.34f), p.at (0.72f, 0.84f));
              // The low band mirrored in x (0.08 becomes 0.92, 0.72 becomes 0.28), so the two
              // lines cross at the middle. Keep the pairs in step.
              high.startNewSubPath (p.at (0.92f, 0.34f));
              high.lineTo (p.at (0.64f, 0.34f));
              high.quadraticTo (p.at (0.5f, 0.34f), p.at (0.28f, 0.84f));
              p.strokePath (low);
              p.strokePath (high);
          } },
        { "pan", [] (Pen& p)
          {
              p.lines ({ { 0.1f, 0.5f }, { 0.9f, 0.5f } });
              p.lines ({ { 0.5f, 0.3f }, { 0.5f, 0.7f } });
              p.dot (0.12f, 0.5f, 0.07f);
              p.dot (0.88f, 0.5f, 0.07f);
          } },
        { "swirl", [] (Pen& p) { swirl (p, true); } },
        { "bitcrush", [] (Pen& p)
          {
              // Points alternate between a level run and an upright jump, climbing in one
              // direction, unlike sampleHold, whose levels go up and down.
              p.lines ({ { 0.1f, 0.78f }, { 0.3f, 0.78f }, { 0.3f, 0.58f }, { 0.5f, 0.58f }, { 0.5f, 0.4f }, { 0.7f, 0.4f }, { 0.7f, 0.22f }, { 0.9f, 0.22f } });
          } },
        { "sampleHold", [] (Pen& p)
          {
              p.lines ({ { 0.1f, 0.6f }, { 0.3f, 0.6f }, { 0.3f, 0.24f }, { 0.5f, 0.24f }, { 0.5f, 0.76f }, { 0.7f, 0.76f }, { 0.7f, 0.42f }, { 0.9f, 0.42f } });
          } },
        { "slew", [] (Pen& p)
          {
              juce::Path curve;
              curve.startNewSubPath (p.at (0.1f, 0.76f));
              curve.lineTo (p.at (0.3f, 0.76f));
              // The control point lies at the target height, close above the start, so the line
              // leaves steeply and then settles flat. That bend at the start sets it apart from
              // glide.
              curve.quadraticTo (p.at (0.34f, 0.24f), p.at (0.62f, 0.24f));
              curve.lineTo (p.at (0.9f, 0.24f));
              p.strokePath (curve);
          } },
        // Browser, header and editor symbols.
        { "closeBox", [] (Pen& p)
          {
              // A rounded square with a cross: the close of a small panel.
              juce::Path frame;
              frame.addRoundedRectangle (p.box.reduced (p.wide (0.04f)), p.wide (0.3f));
              p.strokePath (frame);
              p.lines ({ { 0.3f, 0.3f }, { 0.7f, 0.7f } });
              p.lines ({ { 0.7f, 0.3f }, { 0.3f, 0.7f } });
          } },
        { "cornerTopLeft", [] (Pen& p) { p.lines ({ { 0.12f, 0.88f }, { 0.12f, 0.12f }, { 0.88f, 0.12f } }); } },
        { "cornerTopRight", [] (Pen& p) { p.lines ({ { 0.12f, 0.12f }, { 0.88f, 0.12f }, { 0.88f, 0.88f } }); } },
        { "cornerBottomLeft", [] (Pen& p) { p.lines ({ { 0.12f, 0.12f }, { 0.12f, 0.88f }, { 0.88f, 0.88f } }); } },
        { "cornerBottomRight", [] (Pen& p) { p.lines ({ { 0.88f, 0.12f }, { 0.88f, 0.88f }, { 0.12f, 0.88f } }); } },
        { "moveHandle", [] (Pen& p)
          {
              // Four ways out of the middle: a handle that moves both axes.
              p.lines ({ { 0.5f, 0.14f }, { 0.5f, 0.86f } });
              p.lines ({ { 0.14f, 0.5f }, { 0.86f, 0.5f } });
              // Each of the four heads has its middle point on the end of a shaft, at 0.14 or
              // 0.86.
              p.lines ({ { 0.4f, 0.24f }, { 0.5f, 0.14f }, { 0.6f, 0.24f } });
              p.lines ({ { 0.4f, 0.76f }, { 0.5f, 0.86f }, { 0.6f, 0.76f } });
              p.lines ({ { 0.24f, 0.4f }, { 0.14f, 0.5f }, { 0.24f, 0.6f } });
              p.lines ({ { 0.76f, 0.4f }, { 0.86f, 0.5f }, { 0.76f, 0.6f } });
          } },
        { "account", [] (Pen& p)
          {
              juce::Path head;
              // Width for both sizes keeps the head round; 0.34 plus half of 0.32 centres it at
              // 0.5.
              head.addEllipse (p.at (0.34f, 0.1f).x, p.at (0.34f, 0.1f).y, p.wide (0.32f), p.wide (0.32f));
              p.strokePath (head);
              juce::Path body;
              body.startNewSubPath (p.at (0.12f, 0.92f));
              // The curve does not reach its control points: it peaks at 0.65, not 0.56, which
              // leaves room below the head. The bottom stays open.
              body.cubicTo (p.at (0.12f, 0.56f), p.at (0.88f, 0.56f), p.at (0.88f, 0.92f));
              p.strokePath (body);
          } },
        { "block", [] (Pen& p)
          {
              juce::Path ring;
              ring.addEllipse (p.box.reduced (p.wide (0.1f)));
              p.strokePath (ring);
              // In a square box the slash ends about 0.37 from the centre, just inside the ring's
              // radius of 0.4, so it does not stick out.
              p.lines ({ { 0.24f, 0.24f }, { 0.76f, 0.76f } });
          } },
        { "clock", [] (Pen& p)
          {
              juce::Path face;
              face.addEllipse (p.box.reduced (p.wide (0.08f)));
              p.strokePath (face);
              p.lines ({ { 0.5f, 0.24f }, { 0.5f, 0.5f }, { 0.7f, 0.62f } });
          } },
        { "arrowDown", [] (Pen& p)
          {
              p.lines ({ { 0.5f, 0.1f }, { 0.5f, 0.88f } });
              p.lines ({ { 0.22f, 0.6f }, { 0.5f, 0.88f }, { 0.78f, 0.6f } });
          } },
        { "arrowUp", [] (Pen& p)
          {
              // arrowDown mirrored in y: 0.1 becomes 0.9, 0.88 becomes 0.12 and 0.6 becomes 0.4.
              p.lines ({ { 0.5f, 0.9f }, { 0.5f, 0.12f } });
              p.lines ({ { 0.22f, 0.4f }, { 0.5f, 0.12f }, { 0.78f, 0.4f } });
          } },
        { "expand", [] (Pen& p)
          {
              p.lines ({ { 0.12f, 0.36f }, { 0.12f, 0.12f }, { 0.36f, 0.12f } });
              p.lines ({ { 0.64f, 0.12f }, { 0.88f, 0.12f }, { 0.88f, 0.36f } });
              p.lines ({ { 0.88f, 0.64f }, { 0.88f, 0.88f }, { 0.64f, 0.88f } });
              p.lines ({ { 0.36f, 0.88f }, { 0.12f, 0.88f }, { 0.12f, 0.64f } });
          } },
        { "retract", [] (Pen& p)
          {
              // The bends sit near the middle, at 0.38 and 0.62, where those of expand sit near
              // the box's corners at 0.12 and 0.88. That is what turns the four brackets inwards.
              p.lines ({ { 0.12f, 0.38f }, { 0.38f, 0.38f }, { 0.38f, 0.12f } });
              p.lines ({ { 0.62f, 0.12f }, { 0.62f, 0.38f }, { 0.88f, 0.38f } });
              p.lines ({ { 0.88f, 0.62f }, { 0.62f, 0.62f }, { 0.62f, 0.88f } });
              p.lines ({ { 0.38f, 0.88f }, { 0.38f, 0.62f }, { 0.12f, 0.62f } });
          } },
        { "flip", [] (Pen& p)
          {
              p.lines ({ { 0.5f, 0.08f }, { 0.5f, 0.92f } });
              p.fillPolygon ({ { 0.4f, 0.2f }, { 0.4f, 0.8f }, { 0.08f, 0.8f } }, p.wide (0.03f));
              // The filled triangle mirrored across the centre line (0.4 becomes 0.6, 0.08 becomes
              // 0.92), drawn as an outline. The true closes its third side.
              p.lines ({ { 0.6f, 0.2f }, { 0.6f, 0.8f }, { 0.92f, 0.8f } }, true);
          } },
        { "fx", [] (Pen& p)
          {
              // f and x drawn as lines.
              juce::Path f;
              f.startNewSubPath (p.at (0.44f, 0.14f));
              f.quadraticTo (p.at (0.26f, 0.1f), p.at (0.26f, 0.3f));
              f.lineTo (p.at (0.26f, 0.86f));
              p.strokePath (f);
              p.lines ({ { 0.12f, 0.42f }, { 0.42f, 0.42f } });
              p.lines ({ { 0.54f, 0.42f }, { 0.88f, 0.86f } });
              p.lines ({ { 0.88f, 0.42f }, { 0.54f, 0.86f } });
          } },
        { "keyboard", [] (Pen& p)
          {
              juce::Path frame;
              frame.addRoundedRectangle (p.box.reduced (p.wide (0.04f), p.high (0.16f)), p.wide (0.04f));
              p.strokePath (frame);

              for (float x : { 0.26f, 0.42f, 0.58f, 0.74f })
                  p.lines ({ { x, 0.5f }, { x, 0.84f } });

              for (float x : { 0.26f, 0.42f, 0.74f })
              {
                  juce::Path key;
                  // Takes x from one point and y from another, whose 0.0 has no effect. The key is
                  // 0.1 wide, centred on a dividing line, and reaches down to 0.52, just past the
                  // line's start at 0.5. The line at 0.58 gets no dark key.
                  key.addRectangle (p.at (x - 0.05f, 0.16f).x, p.at (0.0f, 0.16f).y, p.wide (0.1f), p.high (0.36f));
                  p.fill (key);
              }
          } },
        { "keyboardSquare", [] (Pen& p)
          {
              juce::Path frame;
              frame.addRoundedRectangle (p.box.reduced (p.wide (0.06f)), p.wide (0.1f));
              p.strokePath (frame);

              for (float x : { 0.35f, 0.5f, 0.65f })
                  p.lines ({ { x, 0.5f }, { x, 0.86f } });

              for (float x : { 0.35f, 0.65f })
              {
                  juce::Path key;
                  // Built as in keyboard, but from 0.14 to 0.52, again overlapping the start of
                  // the dividing line so that the two join.
                  key.addRectangle (p.at (x - 0.05f, 0.14f).x, p.at (0.0f, 0.14f).y, p.wide (0.1f), p.high (0.38f));
                  p.fill (key);
              }
          } },
        { "keyNotes", [] (Pen& p)
          {
              // Two beamed quavers.
              p.dot (0.28f, 0.76f, 0.11f);
              p.dot (0.74f, 0.66f, 0.11f);
              // Both stems and the upper beam in one stroke. The stems stand 0.1 right of the note
              // heads' centres, within their radius of 0.11, so they touch.
              p.lines ({ { 0.38f, 0.74f }, { 0.38f, 0.18f }, { 0.84f, 0.08f }, { 0.84f, 0.64f } });
              // The second beam is the first moved down by 0.14, which keeps the two parallel.
              p.lines ({ { 0.38f, 0.32f }, { 0.84f, 0.22f } });
          } },
        { "knob", [] (Pen& p)
          {
              // Symmetrical about the top, leaving 0.24 turns open at the bottom like the travel
              // of a rotary knob.
              p.arc (0.5f, 0.52f, 0.38f, -0.38f, 0.38f);
              p.lines ({ { 0.5f, 0.52f }, { 0.66f, 0.3f } });
          } },
        { "knobGroup", [] (Pen& p)
          {
              for (auto c : { juce::Point<float> (0.26f, 0.3f), juce::Point<float> (0.74f, 0.3f), juce::Point<float> (0.5f, 0.72f) })
              {
                  // The same open arc as knob at a smaller radius, placed on three centres in a
                  // triangle.
                  p.arc (c.x, c.y, 0.18f, -0.38f, 0.38f);
                  p.lines ({ { c.x, c.y }, { c.x + 0.08f, c.y - 0.1f } });
              }
          } },
        { "refreshAnticlockwise", [] (Pen& p)
          {
              // The clockwise arrows seen in a mirror.
              p.arc (0.5f, 0.5f, 0.3f, -0.2f, 0.2f);
              p.arcHead (0.5f, 0.5f, 0.3f, 0.2f, true, 0.1f);
              p.arc (0.5f, 0.5f, 0.3f, 0.3f, 0.7f);
              p.arcHead (0.5f, 0.5f, 0.3f, 0.7f, true, 0.1f);

              // Runs last, because it mirrors what is already in out. The pivot is the box's
              // centre line, and its y of 0 has no effect as y is scaled by 1. The arcs and heads
              // above repeat those of refresh, so a change there needs the same change here.
              for (auto& path : p.out)
                  path.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f, p.box.getCentreX(), 0.0f));
          } },
        { "search", [] (Pen& p)
          {
              juce::Path lens;
              lens.addEllipse (p.at (0.1f, 0.1f).x, p.at (0.1f, 0.1f).y, p.wide (0.52f), p.wide (0.52f));
              p.strokePath (lens);
              // In a square box the lens has its centre at 0.36 and a radius of 0.26, so its edge
              // on the diagonal is near 0.54 and the handle starts right beside it.
              p.lines ({ { 0.56f, 0.56f }, { 0.9f, 0.9f } });
          } },
        { "sequencer", [] (Pen& p)
          {
              // Eight steps of different heights.
              const float heights[] { 0.6f, 0.3f, 0.45f, 0.75f, 0.2f, 0.55f, 0.35f, 0.7f };

              for (int i = 0; i < 8; ++i)
              {
                  juce::Path step;
                  // Bars are 0.08 wide and 0.11 apart, leaving gaps of 0.03; the eighth ends at
                  // 0.91.
                  const auto x = 0.06f + 0.11f * (float) i;
                  // The bars stand on a common base at 0.9, so the top is 0.9 minus the height:
                  // 0.75 starts at 0.15.
                  step.addRectangle (p.at (x, 0.0f).x, p.at (0.0f, 0.9f - heights[i]).y, p.wide (0.08f), p.high (heights[i]));
                  p.fill (step);
              }
          } },
        { "wave", [] (Pen& p)
          {
              // One cycle from 0.08 to 0.92, rising first because the sine is subtracted.
              p.curve (40, [] (float t) { return juce::Point<float> (0.08f + 0.84f * t, 0.5f - 0.34f * std::sin (t * 2.0f * pi)); });
          } },
    };

    return table;
}
} // namespace

std::vector<juce::Path> drawGlyph (const juce::String& name, juce::Rectangle<float> box, float stroke)
{
    const auto found = drawings().find (name);

    // An unknown name throws instead of giving an empty glyph, so a misspelt name shows at once.
    // Callers have to catch it or let it end the run.
    if (found == drawings().end())
        throw std::runtime_error (("unknown glyph \"" + name + "\"").toStdString());

    // A new Pen for each call, so no shapes carry over from an earlier glyph.
    Pen pen (box, stroke);
    found->second (pen);
    return pen.out;
}

juce::Path textOutline (const juce::Font& font, const juce::String& text, juce::Rectangle<float> box)
{
    juce::GlyphArrangement glyphs;
    // One line at most, centred, and squeezed to no less than 0.7 of its width when it is too long
    // for the box; JUCE shortens it with an ellipsis if that is not enough.
    glyphs.addFittedText (font, text, box.getX(), box.getY(), box.getWidth(), box.getHeight(), juce::Justification::centred, 1, 0.7f);
    juce::Path outline;
    glyphs.createPath (outline);
    return outline;
}
} // namespace render
