/*
 * Draws single controls with the product's look into small offscreen pictures and compares chosen
 * pixels, areas and colour counts with values worked out from the drawing geometry. Most tests
 * call one draw method directly, so no window is needed, and the expected mixed colours are
 * blended over the same opaque black that the pictures start from. Sizes, fonts, thumb radii and
 * tooltip positions are checked as plain numbers. The snapshot tests at the end compose whole
 * components, save their pictures at two scales, and open a real popup menu. Wherever a look
 * becomes the process default, it has to be withdrawn before that look is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <BinaryData.h>

#include "editor/EditorFonts.h"
#include "editor/LookAndFeel.h"
#include "gui/bv_EmbeddedFonts.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
// Opaque black, so a translucent colour drawn on it has one known result, which the tests work out
// with canvas.overlaidWith (colour).
const juce::Colour canvas { 0xFF000000 };
// Angles run clockwise from twelve o'clock. From 220 to 500 degrees is a sweep of 280, so position
// 0.5 lands on 220 + 140 = 360, straight up, and position 1 on 500 - 360 = 140, at the lower
// right. The remaining 80 degrees are a gap centred on 180, the bottom.
const float startAngle = juce::degreesToRadians (220.0f);
const float endAngle = juce::degreesToRadians (500.0f);

// Starts the picture from the canvas colour. The alert test calls drawToSnapshot itself because it
// needs another background.
Snapshot render (int w, int h, const std::function<void (juce::Graphics&)>& draw)
{
    return drawToSnapshot (w, h, draw, canvas);
}

/** The pixel at a distance from a centre, at an angle from twelve o'clock, clockwise. */
juce::Colour colourAtPolar (const Snapshot& shot, juce::Point<float> centre, float radius, float degrees)
{
    // Pixel n covers the span from n up to n + 1, so rounding down finds the pixel that contains
    // the point. With centre (50, 30), radius 24 and 0 degrees the point is (50, 6), and that
    // pixel is read.
    const auto p = centre.getPointOnCircumference (radius, juce::degreesToRadians (degrees));
    return shot.colourAt ((int) std::floor (p.x), (int) std::floor (p.y));
}

/** Makes `look` the process default for one scope. */
struct ScopedDefaultLook
{
    // Keeps no record of an earlier default: the destructor passes nullptr, which puts JUCE's own
    // default back, so nested scopes would not restore the outer look. Declare it after the look
    // it is given, so that it is destroyed first and the process never points at a dead look.
    explicit ScopedDefaultLook (juce::LookAndFeel& look) { juce::LookAndFeel::setDefaultLookAndFeel (&look); }
    ~ScopedDefaultLook() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
};
} // namespace

//==============================================================================
TEST (ProductLookAndFeel, ColoursAndBases)
{
    LookAndFeel lnf;

    EXPECT_TRUE (hasColours (lnf, { { juce::ResizableWindow::backgroundColourId, 0xFF13121F },
                                    { juce::ScrollBar::thumbColourId, 0xFF383C3F },
                                    { juce::TooltipWindow::backgroundColourId, 0xFF383C3F } }));
    EXPECT_EQ (lnf.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::UIColour::widgetBackground)
                   .getARGB(),
               0xFF222121u);

    // The browser's look is its base, and tips ask it for their height.
    EXPECT_NE (dynamic_cast<brenvo::ksv::LookAndFeel*> (&lnf), nullptr);
    // The height is asked for twice, first through the interface and then through a real tip that
    // has the look set. The second check shows that the tip reaches the look's answer and doesn't
    // use a height of its own.
    auto* tipMethods = dynamic_cast<brenvo::gui::TooltipHandler::Tip::LookAndFeelMethods*> (&lnf);
    ASSERT_NE (tipMethods, nullptr);
    EXPECT_EQ (tipMethods->getTipHeight(), 57);
    brenvo::gui::TooltipHandler::Tip tip;
    tip.setLookAndFeel (&lnf);
    EXPECT_EQ (tip.getTipHeight(), 57);
    // The tip refers to the look without owning it, so the link is cut before either of them is
    // destroyed.
    tip.setLookAndFeel (nullptr);
}

TEST (ProductLookAndFeel, FontsComeFromTheRoleTable)
{
    LookAndFeel lnf;
    juce::ComboBox box;
    box.setSize (120, 30);
    juce::Label label;
    // A height of 33 is far from the table's 14, so a label font taken from the table would show
    // up below.
    label.setFont (juce::Font (33.0f));

    EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), 14.0f);
    // Comparing typeface pointers checks which font face was picked, whatever its height. The
    // heights are compared separately.
    EXPECT_EQ (lnf.getPopupMenuFont().getTypefacePtr(), brenvo::gui::makeFont ("Gilroy-Bold", 14.0f).getTypefacePtr());
    EXPECT_EQ (lnf.getComboBoxFont (box).getTypefacePtr(), lnf.getPopupMenuFont().getTypefacePtr());
    EXPECT_FLOAT_EQ (lnf.getLabelFont (label).getHeight(), 33.0f) << "labels keep their own font";

    juce::Label boxText;
    lnf.positionComboBoxText (box, boxText);
    // The box is 120 x 30. The text starts one pixel in from the left and top, is 30 - 2 = 28
    // high, and ends at x = 111, which leaves 9 pixels at the right.
    EXPECT_EQ (boxText.getBounds(), juce::Rectangle<int> (1, 1, 110, 28));
    EXPECT_FLOAT_EQ (boxText.getFont().getHeight(), 14.0f);

    // Point heights: a font of n points is taller in pixels than n.
    struct Case { const char* name; juce::Font font; const char* family; float points; };
    for (const auto& c : { Case { "values", makeHitchGroteskFont(), "Hitch Grotesk", 20.0f },
                           Case { "labels", makeHikasamiFont(), "Hikasami", 18.0f },
                           Case { "titles", makeBoundedFont(), "Bounded", 40.0f } })
    {
        SCOPED_TRACE (c.name);
        // The reference font is made at height 10 on purpose: only family and style decide the
        // typeface, so the height plays no part in this check.
        EXPECT_EQ (c.font.getTypefacePtr(), brenvo::gui::makeFont (c.family, 10.0f, c.font.getTypefaceStyle()).getTypefacePtr());
        // Setting the point height to c.points must leave the pixel height as it was, which shows
        // that the font already had that point height. The next check catches a size that was
        // applied as pixels by mistake.
        EXPECT_NEAR (c.font.withPointHeight (c.points).getHeight(), c.font.getHeight(), 0.01f);
        EXPECT_GT (c.font.getHeight(), c.points);
    }
    // JUCE takes this factor as a proportion of the font's height, so the gap between letters
    // grows with the font.
    EXPECT_FLOAT_EQ (makeHitchGroteskFont().getExtraKerningFactor(), 0.02f);
}

TEST (ProductLookAndFeel, ThumbRadiusBySliderStyle)
{
    LookAndFeel lnf;
    // Apart from LinearVertical, the radii are half the slider's thickness, rounded down and
    // limited to 12. Thickness is the height for the horizontal styles and the width for the
    // others: 100 x 9 gives 9 / 2 = 4, 100 x 40 gives 20 and so 12, and the vertical bar of 60 x
    // 10 gives 30 and so 12. LinearVertical has no thumb and gives 0, where the general rule would
    // give 12.
    struct Case { juce::Slider::SliderStyle style; int w, h, radius; };
    for (const auto& c : { Case { juce::Slider::LinearVertical, 40, 200, 0 },
                           Case { juce::Slider::LinearHorizontal, 100, 10, 5 },
                           Case { juce::Slider::LinearBar, 100, 40, 12 },
                           Case { juce::Slider::TwoValueHorizontal, 100, 9, 4 },
                           Case { juce::Slider::RotaryVerticalDrag, 9, 40, 4 },
                           Case { juce::Slider::LinearBarVertical, 60, 10, 12 } })
    {
        juce::Slider s (c.style, juce::Slider::NoTextBox);
        s.setSize (c.w, c.h);
        EXPECT_EQ (lnf.getSliderThumbRadius (s), c.radius) << c.style << " " << c.w << " x " << c.h;
    }
}

//==============================================================================
// A knob 100 x 60 draws in the centred 60 x 60 square (centre 50, 30): ticks
// from radius 27 to 22, track at 24 (3 thick), value arc 2.25 thick, body 42,
// ring 37.5, cap 19.5 across.
TEST (ProductLookAndFeel, RotaryKnobByPixels)
{
    LookAndFeel lnf;
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    const juce::Point<float> centre { 50.0f, 30.0f };

    // The position goes straight to the draw method as a proportion from 0 to 1. The slider's own
    // value is never set, so the pictures differ only in that argument.
    auto knobAt = [&] (float position)
    {
        return render (100, 60, [&] (juce::Graphics& g)
                       { lnf.drawRotarySlider (g, 0, 0, 100, 60, position, startAngle, endAngle, slider); });
    };

    const auto half = knobAt (0.5f);
    const auto ring = juce::Colour (LookAndFeel::tickColour);
    // The ring is expected as a blend of the tick colour over the body, so the check holds
    // whatever alpha the tick colour has.
    const auto ringOnBody = juce::Colour (LookAndFeel::knobBodyColour).overlaidWith (ring);

    // Each radius picks out one part of the knob: 8.5 lies inside the cap's 9.75, 15.5 between cap
    // and ring, and 18.75 on the ring, which is 37.5 across. 26.4 lies beyond the track's outer
    // edge at 24 + 1.5 = 25.5 but inside the ticks' outer end at 27. Flat areas must match exactly
    // or nearly so, while thin, smoothed shapes get a wider tolerance.
    struct Probe { const char* what; float radius, degrees; juce::Colour colour; int tolerance; };
    for (const auto& p : { Probe { "cap", 0.0f, 0.0f, juce::Colour (LookAndFeel::knobCapColour), 0 },
                           Probe { "cap edge", 8.5f, 45.0f, juce::Colour (LookAndFeel::knobCapColour), 2 },
                           Probe { "body", 15.5f, 100.0f, juce::Colour (LookAndFeel::knobBodyColour), 0 },
                           Probe { "ring", 18.75f, 100.0f, ringOnBody, 24 },
                           Probe { "track past the value", 24.0f, 90.0f, juce::Colour (LookAndFeel::trackColour), 3 },
                           Probe { "value arc near its start", 24.0f, 250.0f, juce::Colour (LookAndFeel::valueColour), 12 },
                           Probe { "tick beyond the track", 26.4f, 0.0f, canvas.overlaidWith (ring), 20 },
                           Probe { "gap at the bottom", 24.0f, 180.0f, canvas, 0 } })
        EXPECT_TRUE (coloursMatch (colourAtPolar (half, centre, p.radius, p.degrees), p.colour, p.tolerance))
            << p.what << ": " << toHex (colourAtPolar (half, centre, p.radius, p.degrees));

    // The square is centred: nothing left or right of it.
    EXPECT_EQ (half.countColour ({ 0, 0, 19, 60 }, canvas), 19 * 60);
    EXPECT_EQ (half.countColour ({ 81, 0, 19, 60 }, canvas), 19 * 60);

    // The value arc's middle colour: at the top of the knob it is at 0.5 of
    // the gradient's width, so the arc of a full knob is lighter there.
    const auto full = knobAt (1.0f);
    const auto top = colourAtPolar (full, centre, 24.0f, 0.0f);
    EXPECT_TRUE (coloursMatch (top, juce::Colour (LookAndFeel::valueMiddleColour), 12)) << toHex (top);
    // At 90 degrees the probe is at x = 50 + 24 = 74, where the arc has its main colour again, so
    // the middle colour belongs to the centre of the gradient and not to the whole arc.
    EXPECT_TRUE (coloursMatch (colourAtPolar (full, centre, 24.0f, 90.0f), juce::Colour (LookAndFeel::valueColour), 12));

    // At position 0 there is no value arc, only the track.
    const auto empty = knobAt (0.0f);
    // 270 degrees lies 50 degrees into the sweep, a place that the value arc covers as soon as the
    // position passes about 0.18.
    EXPECT_TRUE (coloursMatch (colourAtPolar (empty, centre, 24.0f, 270.0f), juce::Colour (LookAndFeel::trackColour), 3));

    // The pointer follows the value: up at 0.5, to the right at the end.
    EXPECT_TRUE (coloursMatch (colourAtPolar (half, centre, 13.0f, 0.0f), ringOnBody, 24));
    EXPECT_TRUE (coloursMatch (colourAtPolar (half, centre, 13.0f, 140.0f), juce::Colour (LookAndFeel::knobBodyColour), 0));
    EXPECT_TRUE (coloursMatch (colourAtPolar (full, centre, 13.0f, 140.0f), ringOnBody, 24));

    // 19 ticks, counted around the circle just outside the track.
    int ticks = 0;
    bool inTick = false;
    for (float degrees = 180.0f; degrees < 540.0f; degrees += 0.25f) // from the gap at the bottom
    {
        // Past the track's edge only ticks are lit, and the brightness limit ignores their faint
        // smoothed borders.
        const auto lit = colourAtPolar (half, centre, 26.4f, degrees).getBrightness() > 0.3f;
        ticks += lit && ! inTick ? 1 : 0;
        inTick = lit;
    }
    EXPECT_EQ (ticks, 19);
}

// LinearVertical is drawn as a bar with a number; bipolar ranges from the
// centre, a line along the bottom edge in the fill colour.
TEST (ProductLookAndFeel, VerticalSliderBarsByPixels)
{
    LookAndFeel lnf;
    const auto fill = lnf.findColour (juce::Slider::rotarySliderFillColourId);
    // With 200 pixels for the whole range, the expected columns follow from the value: -0.5 in -1
    // to 1 gives (0.5 / 2) * 200 = 50, and 2.5 in 0 to 10 gives 50 as well.
    constexpr int w = 200, h = 40;

    // The bar covers the columns from barFrom up to, but not including, barTo. Equal numbers mean
    // no bar at all, as for a bipolar value at its centre, or for a range with just two states,
    // which shows text alone even when it is on.
    struct Case { const char* what; double min, max, interval, value; int barFrom, barTo; };
    for (const auto& c : { Case { "bipolar at zero", -1.0, 1.0, 0.0, 0.0, 100, 100 },
                           Case { "bipolar at -0.5", -1.0, 1.0, 0.0, -0.5, 50, 100 },
                           Case { "bipolar at 0.5", -1.0, 1.0, 0.0, 0.5, 100, 150 },
                           Case { "bipolar at the bottom", -1.0, 1.0, 0.0, -1.0, 0, 100 },
                           Case { "unipolar at a quarter", 0.0, 10.0, 0.0, 2.5, 0, 50 },
                           Case { "unipolar full", 0.0, 10.0, 0.0, 10.0, 0, 200 },
                           Case { "two-state, on", 0.0, 1.0, 1.0, 1.0, 0, 0 } })
    {
        SCOPED_TRACE (c.what);
        juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        // The range has to come first, because setValue limits the value to the range in force.
        // Against a new slider's 0 to 10, a value of -0.5 would become 0.
        slider.setRange (c.min, c.max, c.interval);
        slider.setValue (c.value, juce::dontSendNotification);

        // The three slider positions are passed as zero, so a bar of the right width can only come
        // from the slider's own value and range.
        const auto shot = render (w, h, [&] (juce::Graphics& g)
                                  { lnf.drawLinearSlider (g, 0, 0, w, h, 0.0f, 0.0f, 0.0f, juce::Slider::LinearVertical, slider); });

        const juce::Rectangle<int> bottomRow { 0, h - 1, w, 1 };
        EXPECT_EQ (shot.countColour (bottomRow, fill, 1), c.barTo - c.barFrom) << "the strong line";
        // With an empty bar there are no end pixels to probe: barTo - 1 would lie outside the bar,
        // and for the two-state case outside the picture.
        if (c.barTo > c.barFrom)
        {
            EXPECT_TRUE (hasColourAt (shot, { c.barFrom, h - 1 }, fill, 1));
            EXPECT_TRUE (hasColourAt (shot, { c.barTo - 1, h - 1 }, fill, 1));
            // Row 2 is well above the strong line, so it shows the bar's body: the fill colour at
            // alpha 26 of 255, about a tenth, over the canvas.
            EXPECT_TRUE (hasColourAt (shot, { c.barFrom, 2 }, canvas.overlaidWith (fill.withAlpha ((juce::uint8) 26)), 1))
                << "the faint bar";
        }
        EXPECT_GT (shot.countColour ({ 0, 0, w, h }, juce::Colours::white, 8), 2) << "the number";
    }
}

TEST (ProductLookAndFeel, OtherLinearStylesAreTheBaseLooks)
{
    LookAndFeel lnf;
    juce::LookAndFeel_V4 v4;
    // Both looks draw this same slider, and neither is set on it, so colours looked up through the
    // slider are the same in both pictures. The position passed below, 60, is the value 0.3 of a
    // width of 200.
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.3);
    slider.setSize (200, 30);

    auto draw = [&] (juce::LookAndFeel& look)
    {
        return render (200, 30, [&] (juce::Graphics& g)
                       { look.drawLinearSlider (g, 0, 0, 200, 30, 60.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider); });
    };
    const auto ours = draw (lnf);
    const auto base = draw (v4);
    // Differences are summed up and checked once, so a failure reports how many of the 6000 pixels
    // differ and not one message per pixel.
    int differences = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            differences += ours.colourAt (x, y) != base.colourAt (x, y) ? 1 : 0;
    EXPECT_EQ (differences, 0);
}

TEST (ProductLookAndFeel, ComboBoxArrowSitsInTheUpperHalf)
{
    LookAndFeel lnf;
    juce::ComboBox box;
    box.setSize (120, 40);
    // A plain grey background and a white arrow make both easy to tell apart by colour and
    // brightness.
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::darkgrey);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);

    for (const bool enabled : { true, false })
    {
        box.setEnabled (enabled);
        const auto shot = render (120, 40, [&] (juce::Graphics& g) { lnf.drawComboBox (g, 120, 40, false, 0, 0, 0, 0, box); });
        // This counts the pixels in the arrow's zone that still have the background colour. Fewer
        // than 10 x 20 = 200 of them means that something was drawn over it.
        const auto arrowPixels = shot.countColour ({ 105, 0, 10, 20 }, juce::Colours::darkgrey, 4);
        EXPECT_LT (arrowPixels, 10 * 20) << "something drawn in the arrow's zone";
        // The area ends at row 37 of 40, which leaves the last two rows out because the box's
        // outline may run there.
        EXPECT_EQ (shot.countColour ({ 105, 20, 10, 18 }, juce::Colours::darkgrey), 10 * 18) << "the lower half is plain";
        // (110, 10) is the middle of the zone checked above. A disabled box must still draw its
        // arrow, but much dimmer, hence the two brightness limits.
        const auto arrowCentre = shot.colourAt (110, 10);
        if (enabled)
        {
            EXPECT_GT (arrowCentre.getBrightness(), 0.8f) << toHex (arrowCentre);
        }
        else
        {
            EXPECT_LT (arrowCentre.getBrightness(), 0.55f) << toHex (arrowCentre);
        }
    }
}

// Items 200 x 24: the tick disc in the square at the left, the highlight
// over the item, the text after the disc.
TEST (ProductLookAndFeel, PopupItemColours)
{
    LookAndFeel lnf;
    const juce::Colour highlight { LookAndFeel::popupHighlightColour };
    const juce::Colour text { LookAndFeel::popupTextColour };
    // Alpha 0x33 is 51 of 255, a fifth, so inactive text ends up as a dark grey on the canvas.
    const juce::Colour faint = canvas.overlaidWith (juce::Colour (0x33CBCFD3));

    // The last case is the unusual one: highlighting an inactive item gives it both the highlight
    // and the full text colour, so faint text needs an item that is neither active nor
    // highlighted.
    struct Case { const char* what; bool active, highlighted, ticked; juce::Colour background, textColour; };
    for (const auto& c : { Case { "plain", true, false, false, canvas, text },
                           Case { "highlighted", true, true, false, highlight, text },
                           Case { "ticked", true, false, true, canvas, text },
                           Case { "ticked and highlighted", true, true, true, highlight, text },
                           Case { "inactive", false, false, false, canvas, faint },
                           Case { "inactive but highlighted", false, true, false, highlight, text } })
    {
        SCOPED_TRACE (c.what);
        const auto shot = render (200, 24, [&] (juce::Graphics& g)
                                  { lnf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, c.active, c.highlighted, c.ticked,
                                                           false, "Mem Moves", {}, nullptr, nullptr); });

        // (190, 4) is right of the text and near the top, so it shows the item's background alone.
        // The corner pixel must stay canvas even when highlighted, because the highlight is inset
        // from the item's edge.
        EXPECT_TRUE (hasColourAt (shot, { 190, 4 }, c.background)) << toHex (shot.colourAt (190, 4));
        EXPECT_TRUE (hasColourAt (shot, { 0, 0 }, canvas)) << "the item's outer pixel";
        // (11, 11) is the middle of the 24 x 24 square that holds the tick disc. Without a tick,
        // the background has to show through there.
        EXPECT_TRUE (hasColourAt (shot, { 11, 11 }, c.ticked ? juce::Colour (LookAndFeel::popupTickColour) : c.background))
            << toHex (shot.colourAt (11, 11));

        const juce::Rectangle<int> textArea { 24, 1, 150, 22 };
        EXPECT_GT (shot.countColour (textArea, c.textColour, 3), 3) << "glyph pixels in the text colour";
        // Finding faint pixels isn't enough, since smoothed edges of full-colour text could match
        // them too. No pixel may come near the full text colour.
        if (c.textColour == faint)
        {
            EXPECT_EQ (shot.countColour (textArea, text, 40), 0);
        }
    }

    // An item's own colour wins; a separator is two lines.
    const juce::Colour own { 0xFFE9940A };
    // The last argument is a pointer to the item's colour, and nullptr in the calls above leaves
    // the choice to the look.
    const auto coloured = render (200, 24, [&] (juce::Graphics& g)
                                  { lnf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, false, false, false, "Mem Moves",
                                                           {}, nullptr, &own); });
    EXPECT_GT (coloured.countColour ({ 24, 1, 150, 22 }, own, 3), 3);

    const auto separator = render (200, 10, [&] (juce::Graphics& g)
                                   { lnf.drawPopupMenuItem (g, { 0, 0, 200, 10 }, true, true, false, false, false, {}, {}, nullptr, nullptr); });
    // Of the 10 rows, row 5 carries white at alpha 0x66, which is 102 of 255 or 40 percent. Row 3
    // has to stay empty, so the separator is a thin line in the middle and not a filled block.
    EXPECT_TRUE (hasColourAt (separator, { 100, 5 }, canvas.overlaidWith (juce::Colour (0x66FFFFFF))));
    EXPECT_TRUE (hasColourAt (separator, { 100, 3 }, canvas));
}

//==============================================================================
// The tooltip is as wide as its text in the value font plus 30, 57 high,
// placed by the pointer's quadrant of the parent area, then kept inside it.
TEST (ProductLookAndFeel, TooltipBoundsByQuadrant)
{
    LookAndFeel lnf;
    const juce::String text { "Filter Cutoff" };
    // The width depends on the font, so the cases are written in terms of w. The limits asserted
    // next keep them valid: below 300, a tip beginning at 624 ends before the parent's right edge
    // at 1100, and one placed left of 900 starts after 100. Above 60, the tip is too wide for its
    // first position in the narrow parent further down.
    const auto w = (int) std::ceil (makeHitchGroteskFont().getStringWidthFloat (text)) + 30;
    ASSERT_GT (w, 60);
    ASSERT_LT (w, 300);

    const juce::Rectangle<int> parent { 100, 50, 1000, 800 }; // centre (600, 450)
    // The offsets from the pointer are 24 to the right, w + 12 to the left, 6 below, and 57 + 6 =
    // 63 above. Pointer (300, 200) is left of and above the centre, so the tip goes to (324, 206).
    // Pointer (300, 2000) gives y = 1937, which is pulled back to 850 - 57 = 793. Pointer (0, 0)
    // gives (24, 6), which moves to the parent's corner (100, 50).
    struct Case { const char* what; juce::Point<int> pointer; juce::Rectangle<int> expected; };
    for (const auto& c : { Case { "upper left: right of and below the pointer", { 300, 200 }, { 324, 206, w, 57 } },
                           Case { "upper right: left of and below", { 900, 200 }, { 900 - (w + 12), 206, w, 57 } },
                           Case { "lower left: right of and above", { 300, 700 }, { 324, 700 - 63, w, 57 } },
                           Case { "lower right: left of and above", { 900, 700 }, { 900 - (w + 12), 637, w, 57 } },
                           Case { "the centre counts as upper left", { 600, 450 }, { 624, 456, w, 57 } },
                           Case { "kept off the right edge", { 590, 60 }, { 614, 66, w, 57 } },
                           Case { "near the bottom right corner", { 1095, 845 }, { 1095 - (w + 12), 845 - 63, w, 57 } },
                           Case { "a pointer outside, below", { 300, 2000 }, { 324, 850 - 57, w, 57 } },
                           Case { "a pointer outside, left and above", { 0, 0 }, { 100, 50, w, 57 } } })
        EXPECT_EQ (lnf.getTooltipBounds (text, c.pointer, parent), c.expected) << c.what;

    // A narrow parent: the tip moves back inside.
    const juce::Rectangle<int> narrow { 0, 0, w + 40, 200 };
    // One pixel left of the centre still selects the right-hand side. The tip would then run past
    // the parent's edge, so it is moved back to x = (w + 40) - w = 40, while y stays 20 + 6 = 26.
    const auto placed = lnf.getTooltipBounds (text, { narrow.getCentreX() - 1, 20 }, narrow);
    EXPECT_EQ (placed, juce::Rectangle<int> (40, 26, w, 57));
    EXPECT_TRUE (narrow.contains (placed));
}

TEST (ProductLookAndFeel, TooltipAndTipBackgroundUseTheDefaultLooksColours)
{
    LookAndFeel lnf;
    // The orange outline differs clearly from the grey fill, so the edge pixels checked below
    // can't pass by showing the fill.
    lnf.setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0xFFE9940A));
    lnf.setColour (juce::TooltipWindow::textColourId, juce::Colours::white);
    // Destroyed before lnf because it is declared after it, so the default is withdrawn while the
    // look still exists.
    ScopedDefaultLook asDefault (lnf);

    const auto shot = render (160, 57, [&] (juce::Graphics& g) { lnf.drawTooltip (g, "Tuning", 160, 57); });
    EXPECT_TRUE (hasColourAt (shot, { 8, 28 }, juce::Colour (0xFF383C3F))) << toHex (shot.colourAt (8, 28));
    EXPECT_TRUE (hasColourAt (shot, { 0, 28 }, juce::Colour (0xFFE9940A), 40)) << "the outline";
    EXPECT_GT (shot.countColour ({ 20, 5, 120, 47 }, juce::Colours::white, 8), 20) << "the text, centred";
    // The strip from x = 8 to 27 must be free of white. Together with the count above it shows
    // that the text is centred and not set from the left.
    EXPECT_EQ (shot.countColour ({ 8, 5, 20, 47 }, juce::Colours::white, 60), 0);

    const auto tip = render (100, 57, [&] (juce::Graphics& g) { lnf.drawTipBackground (g, { 0.0f, 0.0f, 100.0f, 57.0f }, 2.0f); });
    EXPECT_TRUE (hasColourAt (tip, { 50, 28 }, juce::Colour (0xFF383C3F)));
    EXPECT_TRUE (hasColourAt (tip, { 50, 0 }, juce::Colour (0xFFE9940A), 40));
}

TEST (ProductLookAndFeel, LargeTitleAlert)
{
    LookAndFeel lnf;
    const juce::Rectangle<int> bounds { 50, 50, 300, 200 };
    // Both rectangles are filled in by the draw call, which reports where the texts belong.
    juce::Rectangle<int> titleArea, messageArea;
    const auto shot = drawToSnapshot (400, 300, [&] (juce::Graphics& g)
                                      { lnf.drawAlertComponentLargeTitle (g, bounds, "Not drawn", "Loading the library",
                                                                          titleArea, messageArea); },
                                      juce::Colour (0xFFFF00FF));

    // Outside the alert's bounds the magenta background must be darkened by black at alpha 0x66,
    // or 40 percent, so the whole picture is dimmed and not just the panel.
    EXPECT_TRUE (hasColourAt (shot, { 10, 10 }, juce::Colour (0xFFFF00FF).overlaidWith (juce::Colour (0x66000000)), 1));
    // Moving inwards from the left edge at x = 50, the probes meet the accent strip after 2
    // pixels, black after 7 and the panel after 15.
    EXPECT_TRUE (hasColourAt (shot, { 52, 150 }, juce::Colour (LookAndFeel::alertAccentColour)));
    EXPECT_TRUE (hasColourAt (shot, { 57, 150 }, juce::Colours::black));
    EXPECT_TRUE (hasColourAt (shot, { 65, 235 }, juce::Colour (LookAndFeel::alertPanelColour)));
    // The message area is inset by 60 on both sides, 300 - 120 = 180 wide, and by 20 at the top,
    // 200 - 20 = 180 high, so it reaches the alert's lower edge.
    EXPECT_EQ (messageArea, juce::Rectangle<int> (110, 70, 180, 180));
    EXPECT_GT (shot.countColour (messageArea, juce::Colours::white, 8), 20) << "the message";

    // The logo at (65, 65), 40 high; its width from the image's proportions.
    const auto logo = juce::ImageCache::getFromMemory (BinaryData::BVgrey_png, BinaryData::BVgrey_pngSize);
    ASSERT_TRUE (logo.isValid());
    // Width over height is a whole-number division: an image of 250 x 100 counts as 2 and gives 2
    // * 200 * 0.25 = 100. An image taller than wide gives 0, which jmax raises to 1 below so that
    // the area isn't empty.
    const auto logoWidth = (int) ((float) (logo.getWidth() / logo.getHeight()) * 200.0f * 0.25f);
    const juce::Rectangle<int> logoArea { 65, 65, juce::jmax (1, logoWidth), 40 };
    EXPECT_LT (shot.countColour (logoArea, juce::Colour (LookAndFeel::alertPanelColour)), logoArea.getWidth() * 40);
}

//==============================================================================
namespace
{
/** The look's controls as the editor shows them: three knobs, three bars, a combo box. */
struct ControlsSample : juce::Component
{
    ControlsSample()
    {
        // Set on the parent, so the child controls added below inherit the look.
        setLookAndFeel (&lnf);
        const double knobValues[] { 0.0, 0.35, 1.0 };
        for (int i = 0; i < 3; ++i)
        {
            auto& k = knobs[(size_t) i];
            k.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            k.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            k.setRotaryParameters (startAngle, endAngle, true);
            k.setRange (0.0, 1.0);
            k.setValue (knobValues[i], juce::dontSendNotification);
            addAndMakeVisible (k);
            k.setBounds (10 + 90 * i, 10, 80, 80);
        }

        struct Bar { double min, max, interval, value; };
        // One bar for each way of drawing: from the centre, from the left edge, and the two-state
        // range that shows text without a bar.
        const Bar barCases[] { { -1.0, 1.0, 0.0, -0.4 }, { 0.0, 100.0, 0.0, 65.0 }, { 0.0, 1.0, 1.0, 1.0 } };
        for (int i = 0; i < 3; ++i)
        {
            auto& b = bars[(size_t) i];
            b.setSliderStyle (juce::Slider::LinearVertical);
            b.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            b.setRange (barCases[i].min, barCases[i].max, barCases[i].interval);
            b.setValue (barCases[i].value, juce::dontSendNotification);
            addAndMakeVisible (b); // laid out with this look's thumb radius
            b.setBounds (10 + 90 * i, 100, 80, 40);
        }

        // Item ids count from 1, since JUCE keeps 0 for "nothing selected", so id 2 is "Saw".
        combo.addItemList ({ "Sine", "Saw", "Square" }, 1);
        combo.setSelectedId (2, juce::dontSendNotification);
        addAndMakeVisible (combo);
        combo.setBounds (10, 150, 170, 28);
        setSize (290, 190);
    }

    // The destructor's body runs before the members are destroyed, so the component lets go of the
    // look while lnf is still alive.
    ~ControlsSample() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (lnf.findColour (juce::ResizableWindow::backgroundColourId)); }

    // Declared ahead of the controls and therefore destroyed after them, since they use it through
    // their parent.
    LookAndFeel lnf;
    std::array<juce::Slider, 3> knobs, bars;
    juce::ComboBox combo;
};

/** A popup menu's background and items, and a tooltip, drawn by the look. */
struct MenuAndTipSample : juce::Component
{
    MenuAndTipSample()
    {
        setSize (460, 200);
        // The tooltip takes its colours from the process default, so the sample installs its own
        // look there for its whole lifetime. Two samples alive at once would take the default from
        // each other.
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    }
    ~MenuAndTipSample() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (lnf.findColour (juce::ResizableWindow::backgroundColourId));
        lnf.drawPopupMenuBackground (g, 200, 180);

        struct Item { const char* text; bool separator, active, highlighted, ticked, subMenu; };
        const Item items[] { { "Default layout", false, true, false, true, false },
                             { "Studio layout", false, true, true, false, false },
                             { "Presets", false, true, false, false, true },
                             { "", true, true, false, false, false },
                             { "Import CC map", false, true, false, false, false },
                             { "Export (none)", false, false, false, false, false } };
        // Rows are stacked by adding heights: the ticked item covers 4 to 34, the highlighted one
        // 34 to 64, and the separator 94 to 104. The probes in the snapshot test rely on these
        // positions, so a change here has to be carried over there.
        int y = 4;
        for (const auto& i : items)
        {
            const auto h = i.separator ? 10 : 30;
            lnf.drawPopupMenuItem (g, { 0, y, 200, h }, i.separator, i.active, i.highlighted, i.ticked, i.subMenu, i.text,
                                   {}, nullptr, nullptr);
            y += h;
        }

        // The tooltip at the size the look asks its window to take.
        const auto tipBounds = lnf.getTooltipBounds (tooltipText, { 0, 0 }, { 0, 0, 1000, 1000 });
        // Origin and clip are saved and restored around each tip, because setOrigin works from the
        // current origin and the second tip would otherwise be shifted by the first.
        g.saveState();
        g.setOrigin (220, 20);
        g.reduceClipRegion (tipBounds.withZeroOrigin());
        lnf.drawTooltip (g, tooltipText, tipBounds.getWidth(), tipBounds.getHeight());
        g.restoreState();

        g.saveState();
        g.setOrigin (220, 100);
        // This call draws the background alone, so the sample adds a number itself to show the tip
        // as it looks in use.
        lnf.drawTipBackground (g, { 0.0f, 0.0f, 90.0f, 57.0f }, 2.0f);
        g.setColour (lnf.findColour (juce::TooltipWindow::textColourId));
        g.setFont (juce::Font (28.0f));
        g.drawText ("440", 0, 0, 90, 57, juce::Justification::centred);
        g.restoreState();
    }

    LookAndFeel lnf;
    const juce::String tooltipText { "Global Tuning (Hz)" };
};
} // namespace

// The look has no theme of its own: one set of pictures, at two scales.
TEST (ProductLookAndFeelSnapshots, ControlsMenuAndTips)
{
    ControlsSample controls;
    MenuAndTipSample menu;

    // Areas and points are given in the components' own coordinates, so the same numbers serve
    // both scales.
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto shot = takeSnapshot (controls, scale);
        // Saved before the checks, so the picture is there to look at when one of them fails.
        shot.save (currentSuiteName(), "controls", "unthemed");
        EXPECT_FALSE (shot.isBlank());
        EXPECT_GT (shot.countColour (controls.knobs[1].getBounds(), juce::Colour (LookAndFeel::valueColour), 12), 5)
            << "the value arc";
        EXPECT_EQ (shot.countColour (controls.knobs[0].getBounds(), juce::Colour (LookAndFeel::valueColour), 12), 0)
            << "no value arc at the start";
        EXPECT_TRUE (hasColourAt (shot, controls.knobs[2].getBounds().getCentre(), juce::Colour (LookAndFeel::knobCapColour), 2));
        // Trimming 38 of the bar's 40 rows leaves its bottom edge. The value 65 of 100 covers 52
        // of the 80 columns, so more than 40 pixels must match.
        EXPECT_GT (shot.countColour (controls.bars[1].getBounds().withTrimmedTop (38), controls.lnf.findColour (juce::Slider::rotarySliderFillColourId), 2), 40)
            << "the bar's line";
        EXPECT_GT (shot.countColour (controls.bars[2].getBounds(), juce::Colours::white, 8), 2) << "the two-state text";

        const auto menuShot = takeSnapshot (menu, scale);
        menuShot.save (currentSuiteName(), "menu_and_tips", "unthemed");
        EXPECT_FALSE (menuShot.isBlank());
        // The area is the second item, at y = 34 to 64, without its border. It holds 198 x 28 =
        // 5544 pixels, so 2000 leaves ample room for the text on top.
        EXPECT_GT (menuShot.countColour ({ 1, 35, 198, 28 }, juce::Colour (LookAndFeel::popupHighlightColour)), 2000)
            << "the highlight";
        EXPECT_GT (menuShot.countColour ({ 1, 5, 28, 28 }, juce::Colour (LookAndFeel::popupTickColour), 2), 4)
            << "the tick disc";
        // The tooltip's origin is (220, 20) and the tip's (220, 100), so these two points lie 8
        // and 6 pixels inside the left edges, at half of the height of 57.
        EXPECT_TRUE (hasColourAt (menuShot, { 228, 48 }, juce::Colour (0xFF383C3F))) << "the tooltip";
        EXPECT_TRUE (hasColourAt (menuShot, { 226, 128 }, juce::Colour (0xFF383C3F))) << "the tip";
    }
}

// A real menu, opened from a button with the look as the process default,
// as the editor shows its menus.
TEST (ProductLookAndFeelSnapshots, ARealMenuInAWindow)
{
    YEV_REQUIRE_TEST_DISPLAY();

    struct Strip : juce::Component
    {
        Strip()
        {
            addAndMakeVisible (button);
            button.setBounds (10, 10, 120, 30);
            setSize (300, 60);
        }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF13121F)); }
        juce::TextButton button { "Layouts" };
    };

    LookAndFeel lnf;
    // The menu is given no look of its own, so it draws with the process default.
    ScopedDefaultLook asDefault (lnf);
    Strip strip;
    WindowHost host (strip);
    ASSERT_TRUE (host.isReady());
    // showMenuAsync returns at once and the menu lives on in its own window, so the test has to
    // find that window among the desktop's components.
    strip.button.onClick = [&]
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Default layout", true, true);
        menu.addItem (2, "Studio layout");
        menu.addSeparator();
        menu.addItem (3, "Import CC map", false);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&strip.button));
    };
    host.click (strip.button);

    juce::Component* menuWindow = nullptr;
    // The menu's window is recognised by its four children: three items and the separator. The
    // strip is excluded, and a window that isn't showing yet is passed over until a later try.
    ASSERT_TRUE (runMessagesUntil ([&]
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != &strip && c->isShowing() && c->getNumChildComponents() == 4)
                menuWindow = c;
        return menuWindow != nullptr;
    }));

    // The menu owns its windows and items: hold them only as safe pointers.
    juce::Component::SafePointer<juce::Component> window { menuWindow };
    // Children follow the order in which items were added: 0 is the ticked item, 1 "Studio
    // layout", 2 the separator and 3 the inactive item.
    juce::Component::SafePointer<juce::Component> studio { menuWindow->getChildComponent (1) };
    host.moveTo (*studio);
    const juce::Colour highlight { LookAndFeel::popupHighlightColour };
    // The highlight appears only after mouse messages have been handled, so the window is drawn
    // again on each try. The null checks come first, because the menu could close and delete its
    // components while messages run.
    EXPECT_TRUE (runMessagesUntil ([&]
    { return window != nullptr && studio != nullptr && takeSnapshot (*window).countColour (studio->getBounds(), highlight) > 100; },
                                   2000));

    for (const auto scale : { 1.0f, 2.0f })
    {
        ASSERT_NE (window, nullptr);
        const auto shot = takeSnapshot (*window, scale);
        shot.save (currentSuiteName(), "open_menu", "unthemed");
        EXPECT_GT (shot.countColour (window->getChildComponent (0)->getBounds(), juce::Colour (LookAndFeel::popupTickColour), 2), 2)
            << "the tick disc";
        const auto inactive = window->getChildComponent (3)->getBounds();
        EXPECT_EQ (shot.countColour (inactive, juce::Colour (LookAndFeel::popupTextColour), 30), 0) << "the inactive item is faint";
        EXPECT_GT (shot.countColour (window->getChildComponent (0)->getBounds(), juce::Colour (LookAndFeel::popupTextColour), 30), 5);
    }

    // The open menu draws with lnf and is attached to the strip's button. It is dismissed, and the
    // pending messages are handled, before those locals are destroyed.
    juce::PopupMenu::dismissAllActiveMenus();
    flushMessages();
}
