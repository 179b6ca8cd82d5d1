/*
 * Checks how the header's sliders, buttons and popup menus look, mostly by calling the look's draw
 * methods on small images and reading single pixels or colour counts back. The two fixtures hold a
 * look and redraw one control or menu item per case, against a known background or a reference
 * image. HeaderStrip and MenuSample put the same drawing into components for saved snapshots, and
 * the last test opens a real menu from HeaderStrip's button, which needs a display and a running
 * message loop. Pixel positions follow from the sizes set here, so changing a size means working
 * them out again.
 */
#include <gtest/gtest.h>

#include <functional>

#include "gui/bv_EmbeddedFonts.h"
#include "gui/bv_HeaderComponent_LookAndFeel.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;
using brenvo::gui::HeaderComponent_LookAndFeel;

namespace
{
const juce::Colour base { 0xFF2B2B2B };
const juce::Colour text { 0xFFE8E2D8 };
// A magenta far from the greys, white and orange expected of the look, so a pixel that still shows
// it was not painted.
const juce::Colour canvas { 0xFFFF00FF };

// Tests that look for untouched pixels keep the default canvas. Others pass the colour that lies
// behind the drawing in the header, or a clear one to read alpha.
Snapshot render (int w, int h, const std::function<void (juce::Graphics&)>& draw, juce::Colour background = canvas)
{
    return drawToSnapshot (w, h, draw, background);
}

// Compares without tolerance, so 0 means the two images match exactly inside the area. The area
// must lie within both images, as no size is checked here.
int countDifferences (const Snapshot& a, const Snapshot& b, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += a.colourAt (x, y) != b.colourAt (x, y) ? 1 : 0;
    return n;
}

/** The header's value control: a rotary slider without text box. */
struct ValueControl : juce::Slider
{
    ValueControl() : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
    {
        // The range has to hold every value the tests set, since a Slider clamps to it. No
        // interval is given, so fractions such as 440.7 survive until the look formats them.
        setRange (-1000.0, 1000.0);
        setSize (100, 40);
    }
};
} // namespace

//==============================================================================
TEST (HeaderLookAndFeel, TheSchemeIsRederivedThenSixIdsSet)
{
    // Each channel of base is 0x2B = 43. Darker gives 43 / 1.1 = 39.09, cut to 39 = 0x27; brighter
    // gives 255 - 212 / 1.1 = 62.27, cut to 62 = 0x3E. The table below relies on both results.
    EXPECT_EQ (base.darker (0.1f).getARGB(), 0xFF272727u);
    EXPECT_EQ (base.brighter (0.1f).getARGB(), 0xFF3E3E3Eu);

    HeaderComponent_LookAndFeel lnf;
    // 0x00FFFFFF has alpha 0, so a DrawableButton that is on gets no fill behind it.
    const std::vector<std::pair<int, juce::uint32>> table {
        { juce::Slider::thumbColourId, 0xFFE8E2D8 },
        { juce::DrawableButton::backgroundOnColourId, 0x00FFFFFF },
        { juce::Slider::textBoxTextColourId, 0xFFE8E2D8 },
        { juce::ComboBox::backgroundColourId, 0xFF272727 },
        { juce::PopupMenu::backgroundColourId, 0xFF272727 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xFF3E3E3E },
        // From the new scheme, replacing what the base look set.
        { juce::TextButton::buttonColourId, 0xFF2B2B2B },
        { juce::PopupMenu::textColourId, 0xFFE8E2D8 },
        { juce::PopupMenu::highlightedTextColourId, 0xFFE8E2D8 },
        { juce::ScrollBar::thumbColourId, 0xFF2B2B2B },
        { juce::ResizableWindow::backgroundColourId, 0xFF2B2B2B },
    };

    EXPECT_TRUE (hasColours (lnf, table));
}

TEST (HeaderLookAndFeel, FontsAreSintonyAtTheirShares)
{
    HeaderComponent_LookAndFeel lnf;
    juce::TextButton button;
    juce::Label label;
    label.setSize (10, 40);
    // Despite its name this holds the latoRegular face. Comparing pointers below demands the very
    // same typeface object, so another face with an equal name would fail.
    const auto sintony = brenvo::gui::EmbeddedFonts::getInstance().getTypeface (brenvo::gui::FontFace::latoRegular).get();

    // The button font is 0.8 of the height passed in (30 gives 24) and the label font 0.65 of the
    // label's own height (40 gives 26). The label's width of 10 has no part in it.
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 30).getHeight(), 24.0f);
    EXPECT_FLOAT_EQ (lnf.getLabelFont (label).getHeight(), 26.0f);
    EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), 25.0f);

    for (const auto& f : { lnf.getTextButtonFont (button, 30), lnf.getLabelFont (label), lnf.getPopupMenuFont() })
        EXPECT_EQ (f.getTypefacePtr().get(), sintony);
}

/*  Lato has no "♪": the header's and the alerts' Sintony must draw it from a
    face that has it, not as Lato's missing-character box. The box is what
    the font draws for a code point no face carries. */
TEST (HeaderLookAndFeel, SymbolsLatoLacksDrawAsThemselvesNotAsItsBox)
{
    HeaderComponent_LookAndFeel lnf;
    juce::Label label;
    label.setSize (200, 60);

    // Draws one character with its baseline at y = 60, leaving room above for the 40 px font, so
    // whole images can be compared glyph against glyph.
    auto drawn = [] (const juce::Font& font, juce::juce_wchar c) {
        return render (80, 80, [&] (auto& g) {
            g.setColour (text);
            g.setFont (font);
            g.drawSingleLineText (juce::String::charToString (c), 10, 60);
        });
    };

    // 0x10FFFD is a private use code point at the very end of the Unicode range, which makes the
    // missing-character box appear on purpose.
    const juce::juce_wchar note = 0x266A, noSuchCharacter = 0x10FFFD;

    for (const auto& font : { lnf.getLabelFont (label), lnf.getPopupMenuFont(), brenvo::gui::makeFont ("Sintony", 40.0f, "Bold") })
    {
        // Three images are needed: the note must differ from the box, or the fallback failed, and
        // from a blank, or nothing was drawn. The box must differ from the blank too, otherwise
        // the first comparison would prove nothing.
        const auto box = drawn (font, noSuchCharacter);
        const auto noteImage = drawn (font, note);
        const auto blank = drawn (font, ' ');
        EXPECT_GT (countDifferences (box, blank, { 0, 0, 80, 80 }), 0) << "the box itself must show";
        EXPECT_GT (countDifferences (noteImage, box, { 0, 0, 80, 80 }), 50) << font.getTypefaceName();
        EXPECT_GT (countDifferences (noteImage, blank, { 0, 0, 80, 80 }), 50) << font.getTypefaceName();

        // The rest of the text stays in Lato, and a line mixing both keeps its width.
        EXPECT_EQ (font.getTypefacePtr()->getName(), "Lato");
        const auto symbol = juce::String::charToString (note);
        // The spaces are measured with the words beside them, so the three parts add up to exactly
        // the mixed line.
        EXPECT_NEAR (font.getStringWidthFloat ("Warm " + symbol + " Pad"),
                     font.getStringWidthFloat ("Warm ") + font.getStringWidthFloat (symbol) + font.getStringWidthFloat (" Pad"), 0.01f);
    }
}

//==============================================================================
/** A 100 x 40 value control: text in the first 80 px, arrows in the last 20. */
class HeaderValueControl : public ::testing::Test
{
protected:
    Snapshot draw (double value, bool enabled = true)
    {
        slider.setValue (value, juce::dontSendNotification);
        slider.setEnabled (enabled);
        // The slider position passed in stays at 0.5 whatever the value, so the digits drawn can
        // only come from the slider itself.
        return render (100, 40, [&] (auto& g) { lnf.drawRotarySlider (g, 0, 0, 100, 40, 0.5f, 0.0f, 1.0f, slider); }, base);
    }

    /** What the number alone looks like, right-aligned against x = 80. */
    Snapshot expectedText (const juce::String& digits)
    {
        return render (100, 40, [&] (auto& g) {
            const auto font = brenvo::gui::makeFont ("Sintony", 32.0f);
            // The box is exactly as wide as the digits and ends at x = 80, so left justification
            // inside it still aligns them right: digits 50 px wide start at x = 30. Wider text is
            // capped at 80 px, starts at 0 and gets an ellipsis.
            const auto w = juce::jmin (80.0f, font.getStringWidthFloat (digits));
            g.setColour (text);
            g.setFont (font);
            g.drawText (digits, juce::Rectangle<float> (80.0f - w, 0.0f, w, 40.0f), juce::Justification::centredLeft, true);
        }, base);
    }

    HeaderComponent_LookAndFeel lnf;
    ValueControl slider;
    // The two columns share the 100 px without overlap, so a difference in one can't be caused by
    // the other.
    const juce::Rectangle<int> textColumn { 0, 0, 80, 40 };
    const juce::Rectangle<int> arrowColumn { 80, 0, 20, 40 };
};

TEST_F (HeaderValueControl, TheNumberIsTruncatedTowardZeroAndRightAligned)
{
    struct Case
    {
        double value;
        const char* digits;
    };

    // The values tell truncation from its neighbours: rounding would give 441 and -4, and rounding
    // down would give -4 as well. 0.4 must still show a digit rather than nothing.
    for (const auto& c : { Case { 440.7, "440" }, Case { -3.9, "-3" }, Case { 0.4, "0" } })
    {
        const auto shot = draw (c.value);
        EXPECT_EQ (countDifferences (shot, expectedText (c.digits), textColumn), 0) << c.value;
        // Guards the comparison above, which two empty images would also pass.
        EXPECT_GT (shot.countColour (textColumn, text, 2), 10) << c.value;
    }
}

TEST_F (HeaderValueControl, ArrowsSitInTheirColumnOnlyWhileEnabled)
{
    const auto shot = draw (440.7);

    // Up (85, 19)-(90, 9)-(95, 19), down (85, 21)-(90, 31)-(95, 21).
    for (const auto p : { juce::Point<int> (89, 15), juce::Point<int> (86, 18), juce::Point<int> (93, 18),
                          juce::Point<int> (89, 24), juce::Point<int> (86, 21), juce::Point<int> (93, 21) })
        EXPECT_TRUE (hasColourAt (shot, p, text, 40)) << p.toString();

    // The first two points lie in the 2 px gap between the arrows, the next two beyond their tips
    // at y = 9 and y = 31, and the last two left of x = 85 and right of x = 95.
    for (const auto p : { juce::Point<int> (89, 19), juce::Point<int> (89, 20), juce::Point<int> (89, 7),
                          juce::Point<int> (89, 32), juce::Point<int> (83, 15), juce::Point<int> (96, 24) })
        EXPECT_TRUE (hasColourAt (shot, p, base)) << p.toString();

    const auto disabled = draw (440.7, false);
    // All 800 pixels of the column keep the background, while the number is drawn just as when
    // enabled.
    EXPECT_EQ (disabled.countColour (arrowColumn, base), 20 * 40);
    EXPECT_EQ (countDifferences (disabled, expectedText ("440"), textColumn), 0);
}

//==============================================================================
TEST (HeaderLookAndFeel, ButtonsShowAWhiteFrameOnlyWhenHoveredPressedOrOn)
{
    HeaderComponent_LookAndFeel lnf;
    juce::TextButton button ("Save");
    button.setSize (60, 30);

    struct Case
    {
        bool on, highlighted, down, framed;
    };

    // Each of the three states is turned on alone, so each has to bring up the frame by itself.
    for (const auto& c : { Case { false, false, false, false }, Case { true, false, false, true },
                           Case { false, true, false, true }, Case { false, false, true, true } })
    {
        button.setToggleState (c.on, juce::dontSendNotification);
        // Blue is passed as the background colour to show that it is ignored: without a frame all
        // 1800 pixels must still be canvas.
        const auto shot = render (60, 30, [&] (auto& g) { lnf.drawButtonBackground (g, button, juce::Colours::blue, c.highlighted, c.down); });

        if (c.framed)
        {
            // A 1 px outline of (3, 3, 54, 24).
            EXPECT_TRUE (hasColourAt (shot, { 3, 15 }, juce::Colours::white));
            EXPECT_TRUE (hasColourAt (shot, { 56, 15 }, juce::Colours::white));
            EXPECT_TRUE (hasColourAt (shot, { 30, 26 }, juce::Colours::white));
            EXPECT_TRUE (hasColourAt (shot, { 4, 15 }, canvas));
            EXPECT_TRUE (hasColourAt (shot, { 2, 15 }, canvas));
            // The top and bottom rows are 54 px each; the sides add 22 each, the height of 24 less
            // the two corners already counted. The total of 152 also rules out white anywhere
            // else.
            EXPECT_EQ (shot.countColour ({ 0, 0, 60, 30 }, juce::Colours::white), 2 * 54 + 2 * 22);
        }
        else
        {
            EXPECT_EQ (shot.countColour ({ 0, 0, 60, 30 }, canvas), 60 * 30);
        }
    }
}

//==============================================================================
/** A 200 x 24 item: r = (1, 1, 198, 22), the icon area (9, 9, 6, 6). */
class HeaderMenu : public ::testing::Test
{
protected:
    // The null text colour leaves the choice of label colour to the look. The default background
    // equals the menu's own, 0xFF272727.
    Snapshot item (bool active, bool highlighted, bool ticked, bool subMenu, juce::Colour background = base.darker (0.1f))
    {
        return render (200, 24, [&] (auto& g) {
            lnf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, active, highlighted, ticked, subMenu, "MMMM", {}, nullptr, nullptr);
        }, background);
    }

    juce::Rectangle<int> arrowStrip()
    {
        // The arrow's size follows the menu font's ascent, so the strip does too. With an ascent
        // of 20, a is 12 and the strip runs from x = 187 to the item's right edge.
        const auto a = (int) (0.6f * lnf.getPopupMenuFont().getAscent());
        return { 199 - a, 1, a + 1, 22 };
    }

    HeaderComponent_LookAndFeel lnf;
    const juce::Rectangle<int> textArea { 23, 1, 100, 22 };
    const juce::Colour orange { 0xFFFFA500 };
};

TEST_F (HeaderMenu, InactiveLabelsAreFaintHighlightedOnesFull)
{
    const auto maxAlpha = [] (const Snapshot& s, juce::Rectangle<int> area)
    {
        // The strongest pixel is taken because antialiased glyph edges are weaker than the text's
        // real opacity.
        int alpha = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                alpha = juce::jmax (alpha, (int) s.colourAt (x, y).getAlpha());
        return alpha;
    };

    const auto clear = juce::Colours::transparentBlack;
    // On a clear background the alpha read back is the label's own: 51 is 0.2 of 255, with 1
    // allowed for rounding.
    EXPECT_NEAR (maxAlpha (item (false, false, false, false, clear), textArea), 51, 1);
    EXPECT_EQ (maxAlpha (item (true, false, false, false, clear), textArea), 255);

    // By default highlighted and normal labels share one colour, so only a different one shows
    // which was used. The fixture is built anew for each test, so the change stays here.
    lnf.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xFF00FF00));
    for (const auto active : { true, false })
    {
        const auto highlighted = item (active, true, false, false);
        // x = 150 lies beyond textArea, so this pixel shows the highlight's fill and no glyph.
        EXPECT_TRUE (hasColourAt (highlighted, { 150, 2 }, juce::Colour (0xFF3E3E3E))) << active;
        EXPECT_GT (highlighted.countColour (textArea, juce::Colour (0xFF00FF00), 8), 20) << active;
    }
}

TEST_F (HeaderMenu, TheTickIsAnOrangeDotAndTheArrowTakesTheLabelColour)
{
    // Tick and submenu are asked for together, to show that the tick's orange doesn't carry over
    // into the arrow.
    const auto ticked = item (true, false, true, true);
    EXPECT_TRUE (hasColourAt (ticked, { 11, 11 }, orange));
    EXPECT_EQ (ticked.countColour (arrowStrip(), orange, 60), 0);
    EXPECT_GT (ticked.countColour (arrowStrip(), text, 4), 3);

    const auto highlighted = item (true, true, false, true);
    EXPECT_GT (highlighted.countColour (arrowStrip(), text, 4), 3) << "visible on the highlight";
}

//==============================================================================
namespace
{
/** A strip of the header: a value control, two buttons and a label. */
struct HeaderStrip : juce::Component
{
    HeaderStrip()
    {
        // The children have no look of their own and take this one from their parent.
        setLookAndFeel (&lnf);
        tempo.setValue (120.0);
        addAndMakeVisible (tempo);
        // Being on gives this button its frame without a mouse; browseButton stays off for
        // contrast.
        saveButton.setToggleState (true, juce::dontSendNotification);
        addAndMakeVisible (saveButton);
        addAndMakeVisible (browseButton);
        label.setText ("Tempo", juce::dontSendNotification);
        addAndMakeVisible (label);
        tempo.setBounds (80, 10, 100, 40);
        label.setBounds (10, 10, 70, 40);
        saveButton.setBounds (200, 12, 80, 36);
        browseButton.setBounds (290, 12, 90, 36);
        setSize (400, 60);
    }

    // Detaches the look before the members are destroyed, as the component must not outlive a look
    // it still refers to.
    ~HeaderStrip() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (base); }

    HeaderComponent_LookAndFeel lnf;
    ValueControl tempo;
    juce::TextButton saveButton { "Save" }, browseButton { "Browse" };
    juce::Label label;
};

/** The items of a header menu drawn as the menu window does. */
struct MenuSample : juce::Component
{
    MenuSample()
    {
        setLookAndFeel (&lnf);
        setSize (260, 6 * 30 + 10);
    }

    ~MenuSample() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        lnf.drawPopupMenuBackground (g, getWidth(), getHeight());
        struct Item
        {
            const char* text;
            bool separator, active, highlighted, ticked, subMenu;
        };
        const Item items[] { { "Default layout", false, true, false, true, false },
                             { "Studio layout", false, true, true, false, false },
                             { "", true, true, false, false, false },
                             { "Import...", false, true, false, false, true },
                             { "Export (no layout)", false, false, false, false, false },
                             { "Clear all", false, true, false, false, false } };
        // The items start 5 px down, so the ticked one covers y = 5 to 35 and the highlighted one
        // 35 to 65. The snapshot test reads those two bands.
        int y = 5;
        for (const auto& i : items)
        {
            const auto h = i.separator ? 10 : 30;
            lnf.drawPopupMenuItem (g, { 0, y, getWidth(), h }, i.separator, i.active, i.highlighted, i.ticked, i.subMenu,
                                   i.text, {}, nullptr, nullptr);
            y += h;
        }
    }

    HeaderComponent_LookAndFeel lnf;
};
} // namespace

TEST (HeaderLookAndFeelSnapshots, ValueControlAndMenu)
{
    HeaderStrip strip;
    MenuSample menu;

    // The same positions and limits serve both scales, so they are in the component's own units.
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto shot = takeSnapshot (strip, scale);
        shot.save (currentSuiteName(), "value_control", "default");
        EXPECT_FALSE (shot.isBlank());
        EXPECT_GT (shot.countColour ({ 80, 10, 80, 40 }, text, 2), 10) << "the number";
        // The frame is drawn 3 px inside a button: 200 + 3 for the one that is on, 290 + 3 for the
        // other.
        EXPECT_TRUE (hasColourAt (shot, { 203, 30 }, juce::Colours::white)) << "the button that is on";
        EXPECT_TRUE (hasColourAt (shot, { 293, 30 }, base)) << "the button that is off";

        const auto menuShot = takeSnapshot (menu, scale);
        menuShot.save (currentSuiteName(), "menu", "default");
        EXPECT_FALSE (menuShot.isBlank());
        EXPECT_GT (menuShot.countColour ({ 0, 5, 40, 30 }, juce::Colour (0xFFFFA500), 2), 4) << "tick dot";
        EXPECT_GT (menuShot.countColour ({ 0, 35, 260, 30 }, juce::Colour (0xFF3E3E3E)), 1000) << "highlight";
    }
}

TEST (HeaderLookAndFeelInAWindow, ARealMenuIsDrawnByTheLookAndTakesAClick)
{
    YEV_REQUIRE_TEST_DISPLAY();
    HeaderStrip strip;
    WindowHost host (strip);
    // -1 means that no result has come yet. A menu that closes without a choice reports 0, which
    // the final wait for 2 passes over.
    int chosen = -1;

    strip.saveButton.onClick = [&]
    {
        juce::PopupMenu menu;
        menu.setLookAndFeel (&strip.lnf);
        menu.addItem (1, "Default layout", true, true);
        menu.addItem (2, "Studio layout");
        menu.addSeparator();
        menu.addItem (3, "Export (no layout)", false);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&strip.saveButton), [&] (int r) { chosen = r; });
    };
    // A menu can be closed by the window system while it opens (focus moving
    // on the private display): the menu is then opened again, and the test
    // holds its windows through safe pointers only.
    bool clicked = false;

    for (int attempt = 0; attempt < 3 && ! clicked; ++attempt)
    {
        host.click (strip.saveButton);

        juce::Component::SafePointer<juce::Component> menuWindow;
        ASSERT_TRUE (runMessagesUntil ([&]
        {
            auto& desktop = juce::Desktop::getInstance();
            // The menu's window is known by its four children: three items and the separator. The
            // strip has four children as well, so it must be excluded by address.
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* c = desktop.getComponent (i); c != &strip && c->isShowing() && c->getNumChildComponents() == 4)
                    menuWindow = c;
            return menuWindow != nullptr;
        }));

        // Under the mouse the item lights up (the menu follows the pointer).
        juce::Component::SafePointer<juce::Component> studio (menuWindow->getChildComponent (1));
        host.moveTo (*studio);
        // The wait also ends when the menu closes, and that is tested first because the item goes
        // with its window. The check after it tells the two endings apart.
        const auto lit = runMessagesUntil ([&]
        { return menuWindow == nullptr || takeSnapshot (*menuWindow).countColour (studio->getBounds(), juce::Colour (0xFF3E3E3E)) > 100; }, 2000);

        if (menuWindow == nullptr)
            continue;

        EXPECT_TRUE (lit);
        const auto shot = takeSnapshot (*menuWindow);
        shot.save (currentSuiteName(), "open_menu", "default");
        EXPECT_GT (shot.countColour (menuWindow->getChildComponent (0)->getBounds(), juce::Colour (0xFFFFA500), 2), 4) << "tick dot";

        // Menus ignore a release in their first 250 ms, as no user is faster.
        flushMessages (300);

        // The menu may have closed while messages ran during the pause; the click is then left to
        // the next attempt.
        if (studio == nullptr)
            continue;

        host.click (*studio);
        clicked = true;
    }

    ASSERT_TRUE (clicked) << "the menu closed by itself three times";
    // The result arrives through a callback after the click, so messages must keep running until
    // then.
    EXPECT_TRUE (runMessagesUntil ([&] { return chosen == 2; }, 3000));
}
