/*
 * Checks the values that the browser looks report and the pixels that their row, knob and text bar
 * hooks paint. The value tests build a look on the stack and compare its getters and colour ids
 * with constants. The drawing tests run one hook inside drawToSnapshot() at a fixed size, then
 * sample or count colours at coordinates tied to the expected layout, so changing a margin or
 * strip width means choosing new coordinates here. Where glyph shapes make single pixels
 * unreliable, inkColour() and rightmostColumnOf() reduce a picture to one colour or one column.
 * The tests share constants and helpers but no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "editor/LookAndFeel.h"
#include "editor/YEV_KSV_LookAndFeel.h"
#include "gui/bv_EmbeddedFonts.h"
#include "gui/bv_FontRoles.h"
#include "ksv/bv_LookAndFeel.h"
#include "support/Snapshots.h"

/*  The browser look: its colour table (and the product's accent), sizes,
    fonts, and the drawing hooks drawn into images and looked at by pixel. */

using namespace yev::test;

namespace
{
constexpr juce::uint32 background = 0xFF2B2B2B, dark = 0xFF383838, white = 0xFFFFFFFF;
// Both follow from the background through juce::Colour::brighter(), which turns a channel c into
// 255 - (255 - c) / (1 + amount). For 0x2B = 43 and 0.4 that is 255 - 212 / 1.4 = 103.6, cut to
// 103 = 0x67; 0.75 gives 133.9, cut to 133 = 0x85. A new background needs both worked out again.
constexpr juce::uint32 brighter04 = 0xFF676767, brighter075 = 0xFF858585;

// Pairs of colour id and expected ARGB value. The accent reaches four entries (list outline,
// scroll bar thumb, progress foreground and caret); the rest are fixed, which lets one table serve
// looks that differ in their accent.
std::vector<std::pair<int, juce::uint32>> colourTable (juce::uint32 accent)
{
    return {
        { juce::ListBox::textColourId, white },
        { juce::ListBox::outlineColourId, accent },
        { juce::ListBox::backgroundColourId, 0x00FFFFFF },
        { juce::Label::textColourId, white },
        { juce::TextButton::textColourOnId, white },
        { juce::TextButton::textColourOffId, white },
        { juce::TextButton::buttonColourId, background },
        { juce::ScrollBar::thumbColourId, accent },
        { juce::ScrollBar::backgroundColourId, background },
        { juce::ResizableWindow::backgroundColourId, background },
        { juce::TextEditor::backgroundColourId, brighter04 },
        { juce::TextEditor::textColourId, white },
        { juce::PopupMenu::backgroundColourId, background },
        { juce::PopupMenu::highlightedBackgroundColourId, brighter075 },
        { juce::PopupMenu::textColourId, white },
        { juce::PopupMenu::highlightedTextColourId, white },
        { juce::PopupMenu::headerTextColourId, white },
        { juce::Slider::textBoxOutlineColourId, 0x00FFFFFF },
        { juce::ProgressBar::backgroundColourId, dark },
        { juce::ProgressBar::foregroundColourId, accent },
        { juce::CaretComponent::caretColourId, accent },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, brighter075 },
        { juce::DirectoryContentsDisplayComponent::textColourId, white },
        { juce::DirectoryContentsDisplayComponent::highlightedTextColourId, white },
        { juce::DrawableButton::backgroundOnColourId, 0x00000000 },
        { juce::DrawableButton::backgroundColourId, 0x00000000 },
    };
}

/** The pixel of the area that differs most from the background colour. */
juce::Colour inkColour (const Snapshot& snapshot, juce::Rectangle<int> area, juce::Colour backgroundColour)
{
    juce::Colour ink = backgroundColour;
    // Lies below any possible distance, so the first pixel is taken even if it equals the
    // background. An empty area leaves the loop unused and returns the background colour.
    int largest = -1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = snapshot.colourAt (x, y);
            // Sum of the three channel distances, alpha left out. White on 0xFF383838 gives 3 *
            // 199 = 597 and a half-blended edge pixel about half of that, so the solid core of a
            // stroke wins over its antialiased edge.
            const auto d = std::abs (c.getRed() - backgroundColour.getRed())
                           + std::abs (c.getGreen() - backgroundColour.getGreen())
                           + std::abs (c.getBlue() - backgroundColour.getBlue());

            if (d > largest)
            {
                largest = d;
                ink = c;
            }
        }

    return ink;
}

/** The rightmost column with a pixel of that colour (-1 without one). */
int rightmostColumnOf (const Snapshot& snapshot, juce::Colour colour, int tolerance)
{
    const auto& image = snapshot.getImage();

    // Tests one-pixel-wide columns over the full image height, from the right edge inwards, so the
    // first match is already the answer.
    for (int x = image.getWidth() - 1; x >= 0; --x)
        if (snapshot.countColour ({ x, 0, 1, image.getHeight() }, colour, tolerance) > 0)
            return x;

    return -1;
}
} // namespace

//==============================================================================
TEST (BrowserLookAndFeel, ColourTableWithTheBaseAndTheProductAccent)
{
    brenvo::ksv::LookAndFeel base;
    plugin::components::YEV_KSV_LookAndFeel product;

    EXPECT_EQ (base.getAccentColour().getARGB(), 0xFFFE5000u);
    EXPECT_EQ (product.getAccentColour().getARGB(), 0xFFE9940Au);
    // One table for both looks: a product look that changed a listed colour other than the accent
    // would fail here.
    EXPECT_TRUE (hasColours (base, colourTable (0xFFFE5000)));
    EXPECT_TRUE (hasColours (product, colourTable (0xFFE9940A)));

    EXPECT_EQ (base.getBackgroundColour().getARGB(), background);
    EXPECT_EQ (base.getDarkColour().getARGB(), dark);
    EXPECT_EQ (base.getLightColour().getARGB(), 0xFFE3E3E3u);
    EXPECT_EQ (base.getTextColour().getARGB(), white);
    EXPECT_EQ (base.getOffWhiteColour().getARGB(), 0xFFE8E2D8u);
    EXPECT_FLOAT_EQ (base.textMarginRatio, 0.015f);
    EXPECT_FLOAT_EQ (base.getCornerSize(), 8.0f);
    EXPECT_FLOAT_EQ (base.getBaseSpacing(), 15.0f);
}

TEST (BrowserLookAndFeel, RowHeightsAndFontsFollowTheFontScale)
{
    brenvo::ksv::LookAndFeel lnf;
    // 36 * 1.1 = 39.6 has to come out as 40, so this case catches a row height that is cut to an
    // integer instead of rounded.
    const struct { float scale; int rowHeight; } cases[] = { { 1.0f, 36 }, { 1.1f, 40 }, { 1.5f, 54 } };

    for (const auto& c : cases)
    {
        // Set after construction, so the getters must work the scale in when they are called; a
        // height cached by the constructor would fail from the second case on.
        lnf.fontScale = c.scale;
        EXPECT_EQ (lnf.getRowHeight(), c.rowHeight) << c.scale;
        EXPECT_FLOAT_EQ (lnf.getTextFont().getHeight(), 30.0f * c.scale) << c.scale;
        EXPECT_FLOAT_EQ (lnf.getHeaderFont().getHeight(), 40.0f * c.scale) << c.scale;
    }

    using namespace brenvo::gui;
    const auto& fonts = EmbeddedFonts::getInstance();
    // Compares typeface pointers, not names: the font has to use the very object the embedded set
    // hands out, so an installed font of the same name does not pass.
    EXPECT_EQ (lnf.getTextFont().getTypefacePtr().get(), fonts.getTypeface (findFontFace ("User Text", "Regular")).get());
    EXPECT_EQ (lnf.getBoldTextFont().getTypefacePtr().get(), fonts.getTypeface (findFontFace ("User Text", "Bold")).get());
    EXPECT_EQ (lnf.getHeaderFont().getTypefacePtr().get(), fonts.getTypeface (findFontFace ("Oswald", "Regular")).get());

    juce::Label label;
    // The scale is still 1.5 from the last case, so label and popup menu fonts are expected at 45.
    // A hook that returned the unscaled 30 would fail.
    EXPECT_FLOAT_EQ (lnf.getLabelFont (label).getHeight(), lnf.getTextFont().getHeight());
    EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), lnf.getTextFont().getHeight());
}

TEST (BrowserLookAndFeel, TheProductLookKeepsTheBrowserOperationsAndTheMakersColours)
{
    LookAndFeel productLook;
    brenvo::gui::GlobalLookAndFeel makersLook;
    // The same object seen as the browser's look. The sizes and accent below are read through this
    // reference, the general colours further down through productLook.
    auto& browserLook = static_cast<brenvo::ksv::LookAndFeel&> (productLook);

    EXPECT_EQ (browserLook.getRowHeight(), 36);
    // The plain browser accent, not the 0xFFE9940A that YEV_KSV_LookAndFeel brings.
    EXPECT_EQ (browserLook.getAccentColour().getARGB(), 0xFFFE5000u);
    EXPECT_FLOAT_EQ (browserLook.getTextFont().getHeight(), 30.0f);

    // Outside the browser the editor keeps the maker's colours, apart from
    // those the product sets itself.
    for (const int id : { (int) juce::TextButton::buttonColourId, (int) juce::PopupMenu::backgroundColourId,
                          (int) juce::TextEditor::backgroundColourId, (int) juce::ListBox::backgroundColourId })
        EXPECT_EQ (productLook.findColour (id), makersLook.findColour (id)) << juce::String::toHexString (id);
}

//==============================================================================
TEST (BrowserLookAndFeelDrawing, TagRowStripAndMarker)
{
    plugin::components::YEV_KSV_LookAndFeel lnf;
    const auto accent = juce::Colour (plugin::components::YEV_KSV_LookAndFeel::accent);

    // Row 0 is dark; the strip at the right end has the background colour.
    const auto wide = drawToSnapshot (200, 36, [&] (juce::Graphics& g) { lnf.drawTagListRow (0, g, 200, 36, "Bass", false, true); });
    EXPECT_TRUE (hasColourAt (wide, { 198, 10 }, juce::Colour (background)));
    EXPECT_TRUE (hasColourAt (wide, { 190, 10 }, juce::Colour (dark)));
    // The marker: accent at the bottom right, left of the strip.
    EXPECT_TRUE (hasColourAt (wide, { 193, 34 }, accent));
    // Same column near the top of the row: the marker may not run up the full height.
    EXPECT_FALSE (hasColourAt (wide, { 193, 4 }, accent));

    const auto unmarked = drawToSnapshot (200, 36, [&] (juce::Graphics& g) { lnf.drawTagListRow (0, g, 200, 36, "Bass", false, false); });
    EXPECT_EQ (unmarked.countColour ({ 0, 0, 200, 36 }, accent), 0);

    // Under 40 pixels with its border (w + 2) there is no strip.
    const auto narrow = drawToSnapshot (37, 36, [&] (juce::Graphics& g) { lnf.drawTagListRow (0, g, 37, 36, "", false, false); });
    // 37 + 2 = 39 is just under the limit. The dark fill then has to reach the last column, 36,
    // which the next check samples.
    EXPECT_EQ (narrow.countColour ({ 0, 0, 37, 36 }, juce::Colour (background)), 0);
    EXPECT_TRUE (hasColourAt (narrow, { 36, 10 }, juce::Colour (dark)));

    // A selected row is brighter.
    const auto selected = drawToSnapshot (200, 36, [&] (juce::Graphics& g) { lnf.drawTagListRow (1, g, 200, 36, "", true, false); });
    // The empty name keeps glyphs away from the sampled pixel, so this is the pure fill of the
    // row.
    EXPECT_TRUE (hasColourAt (selected, { 100, 10 }, juce::Colour (background).brighter (0.75f)));
}

TEST (BrowserLookAndFeelDrawing, DirectoryRowsWithoutBarAndMissing)
{
    brenvo::ksv::LookAndFeel lnf;
    const juce::String text = "Patches Of Mine";
    // Measured with the font the row is expected to use, so the limits below move with the
    // typeface instead of being fixed pixel numbers.
    const auto textWidth = lnf.getTextFont().getStringWidthFloat (text);

    const auto whole = drawToSnapshot (600, 36, [&] (juce::Graphics& g) { lnf.drawDirectoryRow (0, g, 600, 36, text, false, false); });
    const auto lastInk = rightmostColumnOf (whole, juce::Colours::white, 60);
    // The text is expected to start at column 29. For a measured width of 200 the last white
    // column must lie from 190 to 230: less means the name was cut or squeezed, more means
    // something white, such as a bar, stands to the right of it.
    EXPECT_GT (lastInk, 29 + (int) (0.8f * textWidth));
    EXPECT_LE (lastInk, 29 + (int) std::ceil (textWidth) + 1);

    const auto missing = drawToSnapshot (600, 36, [&] (juce::Graphics& g) { lnf.drawDirectoryRow (0, g, 600, 36, text, false, true); });
    // Pure red is looked for in both pictures. The count on the ordinary row guards against a
    // colour that is there regardless of the missing flag.
    EXPECT_GT (missing.countColour ({ 0, 0, 600, 36 }, juce::Colour (0xFFFF0000), 10), 0);
    EXPECT_EQ (whole.countColour ({ 0, 0, 600, 36 }, juce::Colour (0xFFFF0000), 10), 0);
}

TEST (BrowserLookAndFeelDrawing, FreeProgramChangeSlotsAreDimmedAndMoreSoWhenSelected)
{
    brenvo::ksv::LookAndFeel lnf;
    // Covers the left part of the row, where the name is drawn, and stops at column 155 so that
    // the second text does not affect the measured ink.
    const juce::Rectangle<int> nameArea { 5, 0, 150, 36 };

    const auto draw = [&] (bool selected, bool free) {
        return drawToSnapshot (500, 36, [&] (juce::Graphics& g) {
            lnf.drawProgramChangeRow (0, g, 500, 36, "Empty", "Slot1", selected, free);
        });
    };

    const auto rowColour = juce::Colour (dark);
    const auto occupied = inkColour (draw (false, false), nameArea, rowColour).getBrightness();
    const auto free = inkColour (draw (false, true), nameArea, rowColour).getBrightness();
    // The reference has to be the fill of the selected row. Measured against the unselected 0x38,
    // the fill itself, 0x8D in each channel, would already be 3 * 85 = 255 away and could be taken
    // for ink.
    const auto freeSelected = inkColour (draw (true, true), nameArea, rowColour.brighter (0.75f)).getBrightness();
    const auto occupiedSelected = inkColour (draw (true, false), nameArea, rowColour.brighter (0.75f)).getBrightness();

    // Compares brightness in order instead of fixing exact colours, so the dimming can be tuned as
    // long as occupied stays above free, and free above free and selected.
    EXPECT_GT (occupied, free);
    EXPECT_GT (free, freeSelected);
    EXPECT_GT (occupiedSelected, freeSelected);
}

TEST (BrowserLookAndFeelDrawing, SelectedPatchRowIsWhiteWithBlackText)
{
    brenvo::ksv::LookAndFeel lnf;
    const auto selected = drawToSnapshot (400, 36, [&] (juce::Graphics& g) {
        lnf.drawPatchListRow (1, g, 400, 36, 340, "Warm Pad", true);
    });

    EXPECT_TRUE (hasColourAt (selected, { 200, 18 }, juce::Colours::white));
    // Columns 200 and 380 lie on both sides of the 340 passed to the hook, so the white fill has
    // to continue past that position up to the strip.
    EXPECT_TRUE (hasColourAt (selected, { 380, 18 }, juce::Colours::white));
    EXPECT_GT (selected.countColour ({ 5, 0, 150, 36 }, juce::Colours::black, 40), 0);
    // The strip on the right keeps the background.
    EXPECT_TRUE (hasColourAt (selected, { 397, 18 }, juce::Colour (background)));

    const auto plain = drawToSnapshot (400, 36, [&] (juce::Graphics& g) {
        lnf.drawPatchListRow (1, g, 400, 36, 340, "Warm Pad", false);
    });
    // The background is 0x2B = 43 per channel away from black, just beyond the tolerance of 40, so
    // the row fill does not count as black text.
    EXPECT_EQ (plain.countColour ({ 5, 0, 150, 36 }, juce::Colours::black, 40), 0);
    EXPECT_FALSE (hasColourAt (plain, { 200, 18 }, juce::Colours::white, 20));
}

TEST (BrowserLookAndFeelDrawing, RotaryPointerLowerLeftAtZeroLowerRightAtOne)
{
    brenvo::ksv::LookAndFeel lnf;
    const auto accent = juce::Colour (brenvo::ksv::LookAndFeel::defaultAccent);
    juce::Slider slider;
    slider.setSize (200, 200);

    const auto knobAt = [&] (float position) {
        return drawToSnapshot (200, 200, [&] (juce::Graphics& g) {
            // The last two numbers are the start and end angles. JUCE measures them clockwise from
            // the top, so 0 would point straight up; the expected corners therefore require the
            // hook to use a sweep of its own.
            lnf.drawRotarySlider (g, 0, 0, 200, 200, position, 0.0f, 1.0f, slider);
        });
    };

    // Both points are 51 pixels sideways and 51 down from the centre (100, 100), which is on the
    // diagonals at a radius of about 72.
    const juce::Point<int> lowerLeft { 49, 151 }, lowerRight { 151, 151 };
    const auto atZero = knobAt (0.0f);
    const auto atOne = knobAt (1.0f);

    EXPECT_TRUE (hasColourAt (atZero, lowerLeft, accent, 2));
    // The absence checks use a tolerance of 40 against 2 for the presence checks, so even a
    // blended trace of the accent in the wrong corner fails.
    EXPECT_FALSE (hasColourAt (atZero, lowerRight, accent, 40));
    EXPECT_TRUE (hasColourAt (atOne, lowerRight, accent, 2));
    EXPECT_FALSE (hasColourAt (atOne, lowerLeft, accent, 40));
}

TEST (BrowserLookAndFeelDrawing, TextBarBackgroundPlaceholderAndCounter)
{
    brenvo::ksv::LookAndFeel lnf;
    juce::TextEditor editor;
    editor.setLookAndFeel (&lnf);
    editor.setSize (400, 60);

    const auto withCounter = drawToSnapshot (400, 60, [&] (juce::Graphics& g) {
        lnf.drawTextBarBackground (g, editor, { 0, 0, 400, 60 }, true, " Add Patch Name", 50);
    });
    const auto withoutCounter = drawToSnapshot (400, 60, [&] (juce::Graphics& g) {
        lnf.drawTextBarBackground (g, editor, { 0, 0, 400, 60 }, false, " Add Patch Name", 0);
    });

    EXPECT_TRUE (hasColourAt (withoutCounter, { 200, 30 }, juce::Colour (brighter04)));
    // The counter sits in the bottom-left corner of the inset area; without
    // a limit nothing is drawn there, and without the placeholder neither.
    const juce::Rectangle<int> counterBox { 5, 40, 98, 15 }, placeholderArea { 5, 5, 200, 30 };
    const auto fill = juce::Colour (brighter04);
    // Expects all 98 * 15 = 1470 pixels of the box to have the fill colour, so a single stray
    // glyph pixel fails. The two areas do not overlap (rows 5 to 34 and 40 to 54), which lets
    // counter and placeholder be judged separately.
    EXPECT_EQ (withoutCounter.countColour (counterBox, fill), counterBox.getWidth() * counterBox.getHeight());
    EXPECT_LT (withCounter.countColour (counterBox, fill), counterBox.getWidth() * counterBox.getHeight());
    EXPECT_EQ (withoutCounter.countColour (placeholderArea, fill), placeholderArea.getWidth() * placeholderArea.getHeight());
    EXPECT_LT (withCounter.countColour (placeholderArea, fill), placeholderArea.getWidth() * placeholderArea.getHeight());
    // Detaches the editor while the look still exists; JUCE expects a look not to be in use when
    // it is destroyed.
    editor.setLookAndFeel (nullptr);
}

TEST (BrowserLookAndFeel, TheCurrentCollectionMarkerLiesInsideItsRow)
{
    brenvo::ksv::LookAndFeel lnf;
    const int w = 300, h = lnf.getRowHeight();

    // The row drawn at the top of a taller image, nothing clipped: the
    // marker's ink must all be in the row, none on the border below it,
    // where the next row would cover it.
    const auto shot = yev::test::drawToSnapshot (w, 2 * h, [&] (juce::Graphics& g) {
        lnf.drawTagListRow (1, g, w, h, "Glass Garden", false, true);
    });
    const auto accent = lnf.getAccentColour();

    // The lower limit scales with the row: at a height of 36 it is 1296 / 8 = 162 pixels. Without
    // it, a marker that was not drawn at all would pass the check below.
    EXPECT_GT (shot.countColour ({ 0, 0, w, h }, accent, 8), h * h / 8) << "the marker";
    EXPECT_EQ (shot.countColour ({ 0, h, w, h }, accent, 8), 0) << "marker ink below its row";
}

TEST (BrowserLookAndFeel, TheListFontDrawsTheSymbolsUsersType)
{
    // A symbol the face lacks is drawn as the face's missing glyph, the same
    // whatever the character: compared with a private-use character, which
    // no face has.
    brenvo::ksv::LookAndFeel lnf;
    const auto font = lnf.getTextFont();
    const auto draw = [&font] (juce::juce_wchar c) {
        return yev::test::drawToSnapshot (60, 50, [&] (juce::Graphics& g) {
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText (juce::String::charToString (c), 0, 0, 60, 50, juce::Justification::centred, false);
        }, juce::Colours::black);
    };
    // Goes by the size of the first image, which is enough because draw() makes every picture 60
    // by 50.
    const auto same = [] (const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    const auto missing = draw (0xE000);

    // Notes, a star, a check mark, an arrow, and an accented Latin, a Greek and a Cyrillic letter.
    // The check shows that something other than the missing glyph was drawn, not that it is the
    // right shape.
    for (const juce::juce_wchar c : { 0x266A, 0x266B, 0x2605, 0x2713, 0x2192, 0x00E9, 0x03B1, 0x0416 })
        EXPECT_FALSE (same (draw (c).getImage(), missing.getImage())) << "U+" << juce::String::toHexString ((int) c);
}
