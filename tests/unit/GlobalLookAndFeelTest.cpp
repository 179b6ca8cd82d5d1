/*
 * Checks the GUI look by calling its draw methods directly, without a window on screen, and
 * reading single pixels or colour counts from the picture they leave. Tests hand render a lambda
 * that draws, and get back a snapshot to query with hasColourAt and countColour. What pixels
 * cannot show is caught by two recorders: one collects the fonts reaching the renderer, the other
 * the alert areas before and after layout. Typefaces are compared by object identity with the
 * embedded ones. The font test also changes JUCE's global default look and typeface cache, and has
 * to put both back before it ends.
 */
#include <gtest/gtest.h>

#include <functional>

#include <BinaryData.h>

#include "gui/bv_EmbeddedFonts.h"
#include "gui/bv_GlobalLookAndFeel.h"
#include "support/Snapshots.h"

using namespace yev::test;
using brenvo::gui::GlobalLookAndFeel;

namespace
{
const juce::Colour accent { 0xFFFE5000 };
const juce::Colour surface { 0xFF1F201F };
const juce::Colour canvas { 0xFFFF00FF }; // never drawn by the look

// Unless told otherwise the picture starts in magenta, so a pixel that was left unpainted cannot
// be mistaken for a painted one. The menu tests pass the menu's background instead, because their
// expected colours are blends with it.
Snapshot render (int w, int h, const std::function<void (juce::Graphics&)>& draw, juce::Colour background = canvas)
{
    return drawToSnapshot (w, h, draw, background);
}

/** A software renderer that remembers every font it is given. */
struct FontRecorder : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void setFont (const juce::Font& font) override
    {
        // Repeats are kept, so readers of the list must cope with duplicates. The call is then
        // forwarded, since the renderer still needs the font to draw the text.
        fonts.add (font);
        juce::LowLevelGraphicsSoftwareRenderer::setFont (font);
    }

    juce::Array<juce::Font> fonts;
};

/** Records the areas drawAlertComponent receives and leaves. */
struct AreaRecorder : GlobalLookAndFeel
{
    // Works because the look's alert variants reach this virtual method on the same object, so the
    // recorder sees the areas they pass on.
    void drawAlertComponent (juce::Graphics& g, juce::Rectangle<int> bounds, juce::String title, juce::String message,
                             juce::Rectangle<int>& titleArea, juce::Rectangle<int>& messageArea) override
    {
        // Both areas are in-out references that the base call may overwrite, so the incoming
        // values have to be copied first.
        received = { titleArea, messageArea };
        GlobalLookAndFeel::drawAlertComponent (g, bounds, title, message, titleArea, messageArea);
        left = { titleArea, messageArea };
    }

    std::pair<juce::Rectangle<int>, juce::Rectangle<int>> received, left;
};

// The raw pointer serves only for identity checks: a font passes when it uses this very typeface
// object, not merely one with the same name.
juce::Typeface* embedded (brenvo::gui::FontFace face)
{
    return brenvo::gui::EmbeddedFonts::getInstance().getTypeface (face).get();
}
} // namespace

//==============================================================================
TEST (GlobalLookAndFeel, ColourIdsAndTheDerivedShades)
{
    // Pins JUCE's shading arithmetic, since the tests below use the results as literals. brighter
    // (0.03) moves red 31 to 255 - 224 / 1.03 = 37.5, cut to 37 or 0x25; darker (0.4) gives 31 /
    // 1.4 = 22.1, so 22 or 0x16.
    EXPECT_EQ (surface.brighter (0.03f).getARGB(), 0xFF252625u);
    EXPECT_EQ (surface.brighter (0.3f).getARGB(), 0xFF525352u);
    EXPECT_EQ (surface.darker (0.4f).getARGB(), 0xFF161616u);
    EXPECT_EQ (surface.withBrightness (0.2f).getARGB(), 0xFF313331u);
    EXPECT_EQ (surface.withBrightness (0.1f).getARGB(), 0xFF191A19u);

    GlobalLookAndFeel lnf;
    // The popup background is the surface brightened by 0.03 and its highlight the surface
    // brightened by 0.3, both checked above.
    const std::vector<std::pair<int, juce::uint32>> table {
        { juce::ComboBox::backgroundColourId, 0xFF1F201F },
        { juce::ComboBox::buttonColourId, 0xFF1F201F },
        { juce::ListBox::backgroundColourId, 0xFF1F201F },
        { juce::PopupMenu::backgroundColourId, 0xFF252625 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xFF525352 },
        { juce::PopupMenu::textColourId, 0xFFFFFFFF },
        { juce::PopupMenu::highlightedTextColourId, 0xFFFFFFFF },
        { juce::PopupMenu::headerTextColourId, 0xFFFFFFFF },
        { juce::TextButton::textColourOnId, 0xFFFFFFFF },
        { juce::TextButton::textColourOffId, 0xFFFFFFFF },
        { juce::TextButton::buttonColourId, 0xFF252625 },
        { juce::ScrollBar::thumbColourId, 0xFFFE5000 },
        { juce::ProgressBar::backgroundColourId, 0xFF1F201F },
        { juce::ProgressBar::foregroundColourId, 0xFFFE5000 },
        // Derived from the dark scheme before its widget background changed.
        { juce::TextEditor::backgroundColourId, 0xFF263238 },
    };

    EXPECT_TRUE (hasColours (lnf, table));

    // The scheme reports a new widget background while the text editor id in the table keeps the
    // old one. Deriving the ids again from the changed scheme would therefore break the table
    // check.
    EXPECT_EQ (lnf.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::UIColour::widgetBackground),
               juce::Colour (0xFF2B2929));
}

//==============================================================================
TEST (GlobalLookAndFeel, ButtonFrameScalesWithWidthAndTheFaceFollowsTheState)
{
    GlobalLookAndFeel lnf;

    struct Case
    {
        int width;
        int frame;
    };

    // The frame is not simply proportional: 300 px gives 6, but 100 px gives 4 where the same 2
    // percent would give 2.
    for (const auto& c : { Case { 300, 6 }, Case { 100, 4 } })
    {
        juce::TextButton button ("OK");
        button.setSize (c.width, 40);
        const auto shot = render (c.width, 40, [&] (auto& g) { lnf.drawButtonBackground (g, button, juce::Colours::blue, false, false); });
        // Only half the frame width is visible on each side. At width 300 half is 3, so column 2
        // is the last accent one and column 3 the first of the face; on the right the change falls
        // between 296 and 297.
        const auto half = c.frame / 2;

        EXPECT_TRUE (hasColourAt (shot, { half - 1, 20 }, accent)) << c.width;
        EXPECT_TRUE (hasColourAt (shot, { half, 20 }, juce::Colour (0xFF161616))) << c.width;
        EXPECT_TRUE (hasColourAt (shot, { c.width - half - 1, 20 }, juce::Colour (0xFF161616))) << c.width;
        EXPECT_TRUE (hasColourAt (shot, { c.width - half, 20 }, accent)) << c.width;
        EXPECT_TRUE (hasColourAt (shot, { c.width / 2, half - 1 }, accent)) << c.width;
        EXPECT_TRUE (hasColourAt (shot, { c.width / 2, 40 - half }, accent)) << c.width;
        // The face's corners are rounded by the whole frame width.
        EXPECT_FALSE (hasColourAt (shot, { half, half }, juce::Colour (0xFF161616))) << c.width;
        // Blue was passed in as the background colour, so finding none shows that the look paints
        // its own shades instead.
        EXPECT_EQ (shot.countColour ({ 0, 0, c.width, 40 }, juce::Colours::blue), 0);
    }

    struct State
    {
        bool highlighted, down;
        juce::uint32 face;
    };

    juce::TextButton button ("OK");
    button.setSize (300, 40);

    // At rest the face is the surface darkened by 0.4, under the mouse it has brightness 0.2, and
    // pressed 0.1. The last case sets both flags: pressed wins over highlighted.
    for (const auto& s : { State { false, false, 0xFF161616 }, State { true, false, 0xFF313331 },
                           State { false, true, 0xFF191A19 }, State { true, true, 0xFF191A19 } })
    {
        const auto shot = render (300, 40, [&] (auto& g) { lnf.drawButtonBackground (g, button, {}, s.highlighted, s.down); });
        EXPECT_TRUE (hasColourAt (shot, { 150, 20 }, juce::Colour (s.face))) << s.highlighted << s.down;
    }
}

TEST (GlobalLookAndFeel, TextEditorsGetAnAccentFrameScaledByTheirWidth)
{
    GlobalLookAndFeel lnf;
    juce::TextEditor editor;
    editor.setSize (400, 40);
    const auto shot = render (400, 40, [&] (auto& g) { lnf.fillTextEditorBackground (g, 400, 40, editor); });

    // Frame 0.005 x 400 = 2 px on every side.
    const juce::Colour face { 0xFF161616 };
    // The full 2 px show here, unlike the button's halved frame: columns 0 and 1 are accent, the
    // face runs from 2 to 397, and 398 is accent again.
    EXPECT_TRUE (hasColourAt (shot, { 1, 20 }, accent));
    EXPECT_TRUE (hasColourAt (shot, { 2, 20 }, face));
    EXPECT_TRUE (hasColourAt (shot, { 397, 20 }, face));
    EXPECT_TRUE (hasColourAt (shot, { 398, 20 }, accent));
    // The horizontal edges also take their thickness from the width. Taken from the height of 40
    // it would be 0.2 px, and row 1 would not be full accent.
    EXPECT_TRUE (hasColourAt (shot, { 200, 1 }, accent));
    EXPECT_TRUE (hasColourAt (shot, { 200, 37 }, face));
    EXPECT_TRUE (hasColourAt (shot, { 200, 38 }, accent));
}

//==============================================================================
/** One 200 x 24 menu item: r = (1, 1, 198, 22), the icon area (10, 10, 4, 4). */
class GlobalLookAndFeelMenu : public ::testing::Test
{
protected:
    // Draws one ordinary row, not a separator, with no shortcut text and a null text colour, so
    // the label colour has to come from the look's colour ids.
    Snapshot item (bool active, bool highlighted, bool ticked, bool subMenu, const juce::Drawable* icon = nullptr,
                   const juce::String& text = "MMMM")
    {
        return render (200, 24, [&] (auto& g) {
            lnf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, active, highlighted, ticked, subMenu, text, {}, icon, nullptr);
        }, menuBackground);
    }

    /** The strip the sub-menu arrow is drawn in. */
    juce::Rectangle<int> arrowStrip() const
    {
        // The arrow's size follows the menu font, so the strip is computed from the ascent. An
        // ascent of 10 would give a = 6 and columns 193 to 199.
        const auto a = (int) (0.6f * brenvo::gui::makeSintonyFont().getAscent());
        return { 199 - a, 1, a + 1, 22 };
    }

    // GoogleTest builds a new fixture for each test, so colours changed on this look in one test
    // do not reach the next.
    GlobalLookAndFeel lnf;
    const juce::Colour menuBackground { 0xFF252625 };
    const juce::Rectangle<int> iconSquare { 1, 1, 22, 22 };
    // Begins where iconSquare ends, at 1 + 22 = 23, so pixels of the dot or icon are not counted
    // as label pixels.
    const juce::Rectangle<int> textArea { 23, 1, 120, 22 };
};

TEST_F (GlobalLookAndFeelMenu, ATickIsAnAccentDotAndAnIconReplacesIt)
{
    const auto ticked = item (true, false, true, false);
    EXPECT_TRUE (hasColourAt (ticked, { 12, 12 }, accent));
    EXPECT_EQ (ticked.countColour (iconSquare, juce::Colours::white, 40), 0) << "no tick shape";
    // The 6 x 6 square spans 9 to 14 and so holds the 4 x 4 dot with 1 px around it. Equal counts
    // mean the rest of the row has no accent.
    EXPECT_EQ (ticked.countColour ({ 0, 0, 200, 24 }, accent, 2), ticked.countColour ({ 9, 9, 6, 6 }, accent, 2));

    juce::DrawableRectangle icon;
    icon.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    icon.setFill (juce::Colours::blue);

    // The row is ticked and has an icon as well. Blue in the centre and no accent nearby show that
    // the icon takes the dot's place rather than being drawn over or beside it.
    const auto withIcon = item (true, false, true, false, &icon);
    EXPECT_TRUE (hasColourAt (withIcon, { 12, 12 }, juce::Colours::blue));
    EXPECT_EQ (withIcon.countColour (iconSquare, accent, 40), 0);
}

TEST_F (GlobalLookAndFeelMenu, TheLabelKeepsTheMenuTextColourHighlightedOrInactive)
{
    // Two strong, different colours make it visible which of the two ids the label was drawn with.
    lnf.setColour (juce::PopupMenu::textColourId, juce::Colour (0xFF00FF00));
    lnf.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xFFFF0000));

    const auto highlighted = item (true, true, false, false);
    EXPECT_TRUE (hasColourAt (highlighted, { 100, 2 }, juce::Colour (0xFF525352)));
    EXPECT_GT (highlighted.countColour (textArea, juce::Colour (0xFF00FF00), 8), 20);
    EXPECT_EQ (highlighted.countColour (textArea, juce::Colour (0xFFFF0000), 100), 0);

    const auto inactive = item (false, false, false, false);
    // The small tolerance is what detects fading: at half opacity green would fall to about 146,
    // midway between the background's 38 and 255, and would not be counted.
    EXPECT_GT (inactive.countColour (textArea, juce::Colour (0xFF00FF00), 8), 20) << "full strength";
}

TEST_F (GlobalLookAndFeelMenu, TheArrowIsFaintWhenInactiveAndAccentAfterADot)
{
    // White at 0.3 over the menu background: red becomes 37 + 0.3 x 218, about 102.
    const auto faint = menuBackground.interpolatedWith (juce::Colours::white, 0.3f);

    const auto inactive = item (false, false, false, true);
    EXPECT_GT (inactive.countColour (arrowStrip(), faint, 3), 3);
    // The wide tolerance also counts the softened edge pixels of a white arrow, yet leaves out the
    // faint one, which is about 153 away from white in each channel.
    EXPECT_EQ (inactive.countColour (arrowStrip(), juce::Colours::white, 120), 0) << "nothing brighter than 0.3";
    EXPECT_GT (inactive.countColour (textArea, juce::Colours::white, 2), 10);

    // A ticked row draws its arrow in full accent, so being inactive no longer fades it.
    for (const auto active : { true, false })
    {
        const auto ticked = item (active, false, true, true);
        EXPECT_GT (ticked.countColour (arrowStrip(), accent, 2), 3) << active;
        EXPECT_TRUE (hasColourAt (ticked, { 12, 12 }, accent)) << active;
    }
}

TEST_F (GlobalLookAndFeelMenu, SeparatorIsADarkAndALightLineInTheMiddle)
{
    const auto shot = render (200, 10, [&] (auto& g) {
        lnf.drawPopupMenuItem (g, { 0, 0, 200, 10 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    }, menuBackground);

    // In a 10 px row the two lines meet at the middle, on rows 4 and 5. Black at 0.2 takes red
    // from 37 to about 30, white at 0.4 to about 124; the tolerance of 1 allows for rounding.
    EXPECT_TRUE (hasColourAt (shot, { 100, 4 }, menuBackground.overlaidWith (juce::Colour (0x33000000)), 1));
    EXPECT_TRUE (hasColourAt (shot, { 100, 5 }, menuBackground.overlaidWith (juce::Colour (0x66FFFFFF)), 1));
    EXPECT_TRUE (hasColourAt (shot, { 100, 3 }, menuBackground));
    EXPECT_TRUE (hasColourAt (shot, { 4, 4 }, menuBackground)) << "5 px margin";
}

//==============================================================================
TEST (GlobalLookAndFeel, SquareProgressBarsAreTheBaseDrawingOthersAPill)
{
    GlobalLookAndFeel lnf;
    // The bar keeps a reference to this variable, so it must outlive the bar. The fill drawn below
    // comes from the 0.5 passed to drawProgressBar.
    double progress = 0.5;
    juce::ProgressBar bar (progress);
    // Colours a component looks up come from the look it is attached to, so the bar has to use the
    // one under test.
    bar.setLookAndFeel (&lnf);

    bar.setSize (200, 200);
    const auto square = render (200, 200, [&] (auto& g) { lnf.drawProgressBar (g, bar, 200, 200, 0.5, {}); });
    EXPECT_TRUE (hasColourAt (square, { 100, 100 }, canvas)) << "the base's ring leaves the middle";
    EXPECT_FALSE (hasColourAt (square, { 100, 2 }, canvas));

    bar.setSize (200, 20);
    const auto pill = render (200, 20, [&] (auto& g) { lnf.drawProgressBar (g, bar, 200, 20, 0.5, {}); });
    // An outline 1 px wide centred on y = 1 covers 0.5 to 1.5, half of row 0 and half of row 1.
    // Both show an even mix of surface and accent, with red near (31 + 254) / 2 = 142.
    const auto halfOutline = surface.interpolatedWith (accent, 0.5f);

    // Progress 0.5 of 200 px ends the fill at x = 100, so 50 lies inside it and 150 beyond.
    EXPECT_TRUE (hasColourAt (pill, { 50, 10 }, accent));
    EXPECT_TRUE (hasColourAt (pill, { 150, 10 }, surface));
    // The 1 px outline is centred on the line 1 px inside the edge.
    EXPECT_TRUE (hasColourAt (pill, { 150, 0 }, halfOutline, 10));
    EXPECT_TRUE (hasColourAt (pill, { 150, 1 }, halfOutline, 10));
    EXPECT_TRUE (hasColourAt (pill, { 150, 2 }, surface));
    EXPECT_TRUE (hasColourAt (pill, { 150, 18 }, halfOutline, 10));
    EXPECT_TRUE (hasColourAt (pill, { 0, 0 }, canvas, 60)) << "rounded ends";

    // JUCE expects components to let go of a look before that look is destroyed.
    bar.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (GlobalLookAndFeel, AlertAreasFontsAndLogoOf400By300)
{
    GlobalLookAndFeel lnf;
    juce::Image image (juce::Image::ARGB, 400, 300, true);
    FontRecorder recorder (image);
    juce::Rectangle<int> titleArea, messageArea;

    {
        juce::Graphics g (recorder);
        lnf.drawAlertComponent (g, { 0, 0, 400, 300 }, "TITLE", "A message", titleArea, messageArea);
    }

    // Both areas went in empty and were filled in by the call.
    EXPECT_EQ (titleArea, juce::Rectangle<int> (100, 15, 200, 45));
    EXPECT_EQ (messageArea, juce::Rectangle<int> (80, 90, 240, 105));

    juce::Array<float> heights;
    for (const auto& f : recorder.fonts)
        heights.addIfNotAlreadyThere (f.getHeight());
    // The loop below looks only at fonts of these two heights and would pass without checking
    // anything if neither had been used.
    EXPECT_TRUE (heights.contains (36.0f));
    EXPECT_TRUE (heights.contains (22.5f));

    for (const auto& f : recorder.fonts)
    {
        // Exact comparison of floats works here because 36 and 22.5 are both represented exactly.
        if (f.getHeight() == 36.0f)
        {
            EXPECT_EQ (f.getTypefacePtr().get(), embedded (brenvo::gui::FontFace::sansCondensed)) << "Oswald";
        }
        else if (f.getHeight() == 22.5f)
        {
            EXPECT_EQ (f.getTypefacePtr().get(), embedded (brenvo::gui::FontFace::latoRegular)) << "Sintony";
        }
    }

    // A long message wraps at its full width and is never squeezed.
    recorder.fonts.clear();
    {
        juce::Graphics g (recorder);
        lnf.drawAlertComponent (g, { 0, 0, 400, 300 }, "TITLE",
                                "A message long enough to need several lines in its area, wrapped at word boundaries",
                                titleArea, messageArea);
    }
    for (const auto& f : recorder.fonts)
    {
        if (f.getHeight() == 22.5f)
        {
            // JUCE's fitted text can narrow glyphs to save lines, which would show up as a
            // horizontal scale below 1.
            EXPECT_FLOAT_EQ (f.getHorizontalScale(), 1.0f);
        }
    }

    // Without texts: the surface, the logo stretched into (15, 15, 150, 60)
    // and the 2 px accent outline, nothing else.
    juce::Rectangle<int> t, m;
    const auto plain = render (400, 300, [&] (auto& g) { lnf.drawAlertComponent (g, { 0, 0, 400, 300 }, {}, {}, t, m); });
    const auto expected = render (400, 300, [&] (auto& g) {
        g.fillAll (surface);
        const auto logo = juce::ImageCache::getFromMemory (BinaryData::BVlogowhiteorangedot_png,
                                                           BinaryData::BVlogowhiteorangedot_pngSize);
        // Integer division, so any ratio from 2 to just under 3 passes. A failure leaves only this
        // lambda; the unfinished picture then also fails the comparison below.
        ASSERT_EQ (logo.getWidth() / logo.getHeight(), 2);
        g.drawImage (logo, { 15.0f, 15.0f, 150.0f, 60.0f }, juce::RectanglePlacement::stretchToFit);
        g.setColour (accent);
        g.drawRect (0, 0, 400, 300, 2);
    });

    // Differences are summed so that a mismatch gives one failure, not up to 120000 messages.
    int differences = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            differences += plain.colourAt (x, y) != expected.colourAt (x, y) ? 1 : 0;
    EXPECT_EQ (differences, 0);
    // Of the 9000 pixels in the logo's area some must stay surface and some must not, so two
    // equally blank pictures cannot pass.
    EXPECT_GT (plain.countColour ({ 15, 15, 150, 60 }, surface), 0);
    EXPECT_LT (plain.countColour ({ 15, 15, 150, 60 }, surface), 150 * 60) << "the logo shows";
}

TEST (GlobalLookAndFeel, AlertVariantsPassTheirOwnAreas)
{
    AreaRecorder lnf;
    juce::Rectangle<int> callerTitle { 1, 2, 3, 4 }, callerMessage { 5, 6, 7, 8 };

    render (400, 300, [&] (auto& g) { lnf.drawAlertComponentWithTextbox (g, { 0, 0, 400, 300 }, "T", "M", callerTitle, callerMessage); });
    // The caller's title was (1, 2, 3, 4), so an empty area here shows that the variant drops it.
    // The base then fills in its standard title area, as left.first confirms.
    EXPECT_TRUE (lnf.received.first.isEmpty());
    EXPECT_EQ (lnf.received.second, juce::Rectangle<int> (80, 90, 240, 60));
    EXPECT_EQ (lnf.left.first, juce::Rectangle<int> (100, 15, 200, 45));

    render (400, 300, [&] (auto& g) { lnf.drawAlertComponentLargeTitle (g, { 0, 0, 400, 300 }, "T", "M", callerTitle, callerMessage); });
    // Compared with the standard layout the title grows by 75 px, from 45 to 120, and the message
    // moves down by the same 75, from 90 to 165, keeping its height.
    EXPECT_EQ (lnf.received.first, juce::Rectangle<int> (100, 15, 200, 120));
    EXPECT_EQ (lnf.received.second, juce::Rectangle<int> (80, 165, 240, 105));

    // A given area is used as it is.
    juce::Rectangle<int> title { 10, 10, 100, 20 }, message;
    // Only the message area is empty, so only that one is filled in; each area is decided on its
    // own.
    render (400, 300, [&] (auto& g) { lnf.drawAlertComponent (g, { 0, 0, 400, 300 }, "T", "M", title, message); });
    EXPECT_EQ (title, juce::Rectangle<int> (10, 10, 100, 20));
    EXPECT_EQ (message, juce::Rectangle<int> (80, 90, 240, 105));
}

TEST (GlobalLookAndFeel, ALogoThatCannotBeDecodedLeavesTheAlertWithoutIt)
{
    GlobalLookAndFeel lnf;
    // Static storage keeps these bytes valid for the whole run, whatever the look does with the
    // pointer.
    static const char notAnImage[] = "not an image at all";
    lnf.setAlertLogo (notAnImage, sizeof (notAnImage));

    juce::Rectangle<int> t, m;
    const auto shot = render (400, 300, [&] (auto& g) { lnf.drawAlertComponent (g, { 0, 0, 400, 300 }, {}, {}, t, m); });
    // The whole interior within the 2 px outline must be plain surface, so no placeholder stands
    // in for the logo. The accent pixel below shows that drawing still went on to the outline.
    EXPECT_EQ (shot.countColour ({ 2, 2, 396, 296 }, surface), 396 * 296);
    EXPECT_TRUE (hasColourAt (shot, { 0, 150 }, accent));
}

//==============================================================================
TEST (GlobalLookAndFeel, FontsAreTheEmbeddedFacesWhicheverLookIsTheDefault)
{
    using brenvo::gui::FontFace;
    juce::LookAndFeel_V4 plain;
    GlobalLookAndFeel lnf;
    juce::TextButton button;
    button.setSize (100, 40);
    juce::Label label;
    label.setSize (100, 50);
    juce::ComboBox box;
    box.setSize (100, 30);

    // The order matters: lnf comes last and is still the default after the loop, which the lookups
    // by family name there depend on.
    for (auto* defaultLook : { static_cast<juce::LookAndFeel*> (&plain), static_cast<juce::LookAndFeel*> (&lnf) })
    {
        juce::LookAndFeel::setDefaultLookAndFeel (defaultLook);
        // Typefaces resolved under the previous default would otherwise be served from the cache
        // and hide the effect of the change.
        juce::Typeface::clearTypefaceCache();

        EXPECT_EQ (lnf.getPopupMenuFont().getTypefacePtr().get(), embedded (FontFace::latoRegular));
        EXPECT_EQ (lnf.getTextButtonFont (button, 40).getTypefacePtr().get(), embedded (FontFace::sansCondensed));
        EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 40).getHeight(), 20.0f);
        EXPECT_EQ (lnf.getLabelFont (label).getTypefacePtr().get(), embedded (FontFace::sansCondensed));
        EXPECT_FLOAT_EQ (lnf.getLabelFont (label).getHeight(), 20.0f);
        EXPECT_FLOAT_EQ (lnf.getComboBoxFont (box).getHeight(), 30.0f);
        EXPECT_FLOAT_EQ (brenvo::gui::makeOswaldFont().getHeight(), 14.0f);
        EXPECT_EQ (brenvo::gui::makeOswaldFont().getTypefacePtr().get(), embedded (FontFace::sansCondensed));
    }

    // With ours as the default, fonts made by family name elsewhere resolve too.
    EXPECT_EQ (juce::Font ("Sintony", 14.0f, juce::Font::plain).getTypefacePtr().get(), embedded (FontFace::latoRegular));
    EXPECT_EQ (juce::Font ("Oswald", 14.0f, juce::Font::plain).getTypefacePtr().get(), embedded (FontFace::sansCondensed));

    // The default look is global and lnf is about to go out of scope, so it has to be released
    // here. Clearing the cache keeps typefaces found through it from reaching later tests.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}

TEST (GlobalLookAndFeel, ResizableWindowsShowTheWindowColour)
{
    GlobalLookAndFeel lnf;
    // Passing false keeps the window off the desktop, so the test opens nothing on screen.
    juce::ResizableWindow window ("w", false);
    const auto shot = render (50, 50, [&] (auto& g) { lnf.drawResizableWindowBorder (g, 50, 50, juce::BorderSize<int> (4), window); });
    // All 50 x 50 = 2500 pixels must match, not just the 4 px border, and the colour is the
    // changed widget background of the scheme.
    EXPECT_EQ (shot.countColour ({ 0, 0, 50, 50 }, juce::Colour (0xFF2B2929)), 2500);
}
