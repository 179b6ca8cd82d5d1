#include <gtest/gtest.h>

#include <cmath>

#include "editor/PluginEditor.h"
#include "editor/ThemeAssets.h"
#include "editor/ThemeColours.h"
#include "editor/controls/YEV_FilmStripKnob.h"
#include "editor/panels/YEV_WaveformDisplay.h"
#include "gui/bv_ForEachChildOfType.h"
#include "gui/bv_ImageDesignScale.h"
#include "gui/bv_GlobalLookAndFeel.h"
#include "gui/bv_PluginFooterComponent.h"
#include "processor/StateIDs.h"
#include "support/EditorFixture.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"
#include "support/SharedProcessorSuite.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"

/*  Pictures of the whole editor in both themes, at two scales, extended and
    collapsed, and with an alert open, written to build/gui-snapshots for
    review. Each is checked: it is not blank, the header and footer strips
    begin with their grey, every panel slot shows the theme's background
    image at that place (where the section is still empty), and the two
    themes differ there. At half the design size or less the editor holds
    the archive's half-size images (a quarter of the pixels to decode and
    keep) and looks as it does with the design-size ones; above it, the
    design-size ones. Only the page background it shows is held. */

using namespace yev::test;

namespace
{
constexpr int headerHeight = 72, footerHeight = 40;
const juce::Colour stripGrey { brenvo::gui::PluginFooterComponent::backgroundColour };

class EditorSnapshots : public yev::test::SharedProcessorSuite
{
protected:
    /** The built sample archive and the factory section presets are in
        place, so the pictures show what a user sees: the waveform displays
        their cycle and name, the preset pickers their "Load ..." text. */
    static void SetUpTestSuite()
    {
        SharedProcessorSuite::SetUpTestSuite();
        const juce::File built (YEV_BUILD_DATA_DIR);
        ASSERT_TRUE (harness->installBuiltData (built));
        const auto product = harness->folders().sharedData().getChildFile ("Brenvo/YEV");

        for (const auto* folder : { "Osc Presets", "Filter Presets", "LFO Shape Presets", "Colour Presets", "Time Presets", "Space Presets" })
            ASSERT_TRUE (built.getChildFile (folder).createSymbolicLink (product.getChildFile (folder), true)) << folder;
    }

    /** Opens an editor with these settings; it draws with them at once. */
    static std::unique_ptr<OpenEditor> open (int theme, double scale, bool extended, bool browserShown = false)
    {
        auto& settings = processor().getUserSettings();
        settings.setDefaults();
        processor().getInstanceSettings().setDefaults();
        processor().getInstanceSettings().setProperty (StateIDs::isBrowserVisible, browserShown);
        settings.setProperty (StateIDs::lightMode, theme);
        settings.setProperty (StateIDs::scaleFactor, scale);
        settings.setProperty (StateIDs::isExtended, extended);
        auto editor = std::make_unique<OpenEditor> (processor());

        // The test screen is smaller than the larger scales: the editor is
        // given the size a larger screen would show.
        auto& shown = editor->editor();
        shown.setSize (juce::roundToInt (scale * 2600.0), juce::roundToInt (scale * shown.getDesignHeight()));
        flushMessages();
        return editor;
    }

};

juce::String layoutName (double scale, bool extended)
{
    return juce::String ("editor_") + (extended ? "extended" : "collapsed") + "_scale" + juce::String (scale, 2);
}

/** The mean colour of the image pixels inside a rectangle (clipped). */
juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    double r = 0, g = 0, b = 0;
    int n = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
            ++n;
        }

    if (n == 0)
        return {};

    return juce::Colour ((juce::uint8) juce::roundToInt (r / n), (juce::uint8) juce::roundToInt (g / n),
                         (juce::uint8) juce::roundToInt (b / n));
}

/** What the page background shows around a page point: the theme's image
    as the page places it (centred, fitted), averaged over the area that
    one editor pixel block of `pixels` covers at the editor's scale. */
juce::Colour expectedBackground (const juce::Image& background, juce::Rectangle<int> pageBounds,
                                 juce::Point<int> pagePoint, float scale, int pixels)
{
    const auto toPage = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                            .getTransformToFit (background.getBounds().toFloat(), pageBounds.toFloat());
    const auto imagePoint = pagePoint.toFloat().transformedBy (toPage.inverted());
    const auto span = (float) pixels / scale / toPage.mat00;
    return meanColour (background, juce::Rectangle<float> (span, span).withCentre (imagePoint).toNearestInt());
}

/** The snapshot's mean colour over a block of editor pixels around a point. */
juce::Colour snapshotMean (const Snapshot& snapshot, juce::Point<int> editorPoint, int pixels)
{
    return meanColour (snapshot.getImage(),
                       juce::Rectangle<int> (pixels, pixels).withCentre (editorPoint));
}

/** The sample points of a slot: its centre and two inner points, those
    that lie on the page (the bottom row is clipped when collapsed). */
/** Whether a page point lies on one of the panel's visible controls (or
    its own children): there the control draws, not the background. */
bool onAControl (juce::Component& page, juce::Component& panel, juce::Point<int> point)
{
    for (auto* child : panel.getChildren())
        if (child->isVisible()
            && (page.getLocalArea (child, child->getLocalBounds()).expanded (2).contains (point)
                || onAControl (page, *child, point)))
            return true;

    return false;
}

juce::Array<juce::Point<int>> samplePoints (juce::Rectangle<int> slot, juce::Rectangle<int> pageBounds)
{
    juce::Array<juce::Point<int>> points;

    for (auto p : { slot.getCentre(), slot.getRelativePoint (0.25f, 0.25f), slot.getRelativePoint (0.75f, 0.75f) })
        if (pageBounds.reduced (4).contains (p))
            points.add (p);

    return points;
}

/** Pixel checks that hold for every editor picture. */
void checkEditorPicture (const Snapshot& snapshot, PluginEditor& editor, int theme, const juce::String& what,
                         juce::Rectangle<int> coveredPanelArea = {})
{
    ASSERT_FALSE (snapshot.isBlank()) << what;

    const auto scale = (float) editor.getWidth() / 2600.0f;
    const auto width = editor.getWidth();

    // The strips' top rows are the strip grey: the header's and the
    // footer's gradients start 4 design units below their tops. A pixel row
    // that reaches into the gradient is allowed its share of the difference.
    const auto checkStripTop = [&] (float stripTop, const char* strip)
    {
        const auto row = (int) std::ceil (stripTop * scale);
        const auto rowSpan = 1.0f / scale;
        const auto greyShare = juce::jlimit (0.0f, 1.0f, (stripTop + 4.0f - (float) row / scale) / rowSpan);
        const auto tolerance = 2 + (int) std::ceil (18.0f * (1.0f - greyShare));
        EXPECT_GT (snapshot.countColour ({ 0, row, width, 1 }, stripGrey, tolerance), width * 8 / 10)
            << what << ": " << strip << " row " << row << " is " << toHex (snapshot.colourAt ((int) (width / 2), row));
    };

    checkStripTop (0.0f, "header");
    checkStripTop (editor.getDesignHeight() - (float) footerHeight, "footer");

    // Every slot shows the page background wherever no control of its panel lies.
    auto& page = editor.getPanel().getPage();
    const auto background = page.extended ? getThemedImage (theme, plugin::panels::PluginPanel::backgroundNames[0])
                                          : getThemedImage (theme, plugin::panels::PluginPanel::backgroundNames[1]);
    ASSERT_TRUE (background.isValid()) << what;
    const auto pageBounds = page.getLocalBounds();
    constexpr int block = 3;

    for (int i = 0; i < YEV_GUI_V2::numSectionPanels; ++i)
        for (auto point : samplePoints (page.getDesignArea (i), pageBounds))
        {
            // A built section draws its controls over the background.
            if (page.getSectionPanels()[(size_t) i]->getNumChildComponents() > 0)
                continue;

            if (coveredPanelArea.contains (point + juce::Point<int> (0, headerHeight))
                || onAControl (page, *page.getSectionPanels()[(size_t) i], point))
                continue;

            const auto editorPoint = (point + juce::Point<int> (0, headerHeight)).toFloat() * scale;
            const auto seen = snapshotMean (snapshot, editorPoint.toInt(), block);
            const auto expected = expectedBackground (background, pageBounds, point, scale, block);
            EXPECT_TRUE (coloursMatch (seen, expected, 10))
                << what << ": slot " << page.getSectionPanels()[(size_t) i]->getName() << " at " << point.toString()
                << " shows " << toHex (seen) << ", the background " << toHex (expected);
        }
}
} // namespace

TEST_F (EditorSnapshots, BothThemesAtTwoScalesExtendedAndCollapsed)
{
    for (const double scale : { 0.3, 0.35, 0.5, 0.8 })
        for (const bool extended : { true, false })
        {
            Snapshot pictures[2];

            for (int theme = 0; theme < 2; ++theme)
            {
                const auto what = layoutName (scale, extended) + " " + themeName (theme);
                auto shown = open (theme, scale, extended);
                auto& editor = shown->editor();
                ASSERT_EQ (editor.getWidth(), juce::roundToInt (scale * 2600.0)) << what;

                pictures[theme] = takeSnapshot (editor);
                pictures[theme].save (currentSuiteName(), layoutName (scale, extended), themeName (theme));
                checkEditorPicture (pictures[theme], editor, theme, what);
            }

            // The themes differ inside the slots.
            const auto oscillators = (YEV_GUI_V2::designAreas[0].getCentre() + juce::Point<int> (0, headerHeight)).toFloat()
                                     * (float) scale;
            EXPECT_FALSE (coloursMatch (pictures[0].colourAt (oscillators.toInt()), pictures[1].colourAt (oscillators.toInt()), 10))
                << layoutName (scale, extended);
        }
}

/** Pixels of a picture's edge columns, within its lower rows, that carry
    opaque ink: a text cut by the picture's edge leaves ink there. */
int inkOnSideEdges (const Snapshot& snapshot, float lowerShare)
{
    const auto& image = snapshot.getImage();
    int count = 0;

    for (int y = (int) ((1.0f - lowerShare) * (float) image.getHeight()); y < image.getHeight(); ++y)
        for (const auto x : { 0, image.getWidth() - 1 })
            if (image.getPixelAt (x, y).getAlpha() > 0x80)
                ++count;

    return count;
}

TEST_F (EditorSnapshots, EveryWaveformsNameStaysInsideItsDisplay)
{
    auto& state = processor().getParameters().getValueTreeState();

    for (const double scale : { 0.35, 0.5, 0.8 })
        for (int theme = 0; theme < 2; ++theme)
        {
            auto shown = open (theme, scale, true);
            auto& oscillators = shown->editor().getPanel().getPage().oscillatorPanel;
            const std::pair<YEV_WaveformDisplay*, const char*> displays[] {
                { &oscillators.oscA.getWaveform(), "Osc A Waveform" },
                { &oscillators.oscB.getWaveform(), "Osc B Waveform" },
                { &oscillators.modOsc.getWaveform(), "Mod Osc Waveform" },
            };

            for (int waveform = 0; waveform < 7; ++waveform)
                for (const auto& [display, parameterID] : displays)
                {
                    ASSERT_TRUE (setPlainValue (state, parameterID, (float) waveform));
                    flushMessages();

                    // The name runs along the bottom fifth, over a fill
                    // that is at most faint.
                    const auto picture = takeSnapshot (*display, (float) scale);
                    EXPECT_EQ (inkOnSideEdges (picture, 0.2f), 0)
                        << parameterID << " " << waveform << " " << themeName (theme) << " at " << scale
                        << ": the name is cut at the display's sides";
                }
        }

    for (const auto* parameterID : { "Osc A Waveform", "Osc B Waveform", "Mod Osc Waveform" })
        setPlainValue (state, parameterID, 0.0f);

    flushMessages();
}

TEST_F (EditorSnapshots, AnOpenAlertInBothThemes)
{
    for (int theme = 0; theme < 2; ++theme)
    {
        auto shown = open (theme, 0.5, true);
        auto& editor = shown->editor();
        auto& panel = editor.getPanel();
        panel.getAlertManager()->showAlertWithButtons ("Clear MIDI CC Mappings",
                                                      "Do you really want to clear all MIDI CC mappings?", {},
                                                      { "Yes", "No" });
        flushMessages();

        const auto snapshot = takeSnapshot (editor);
        snapshot.save (currentSuiteName(), "editor_alert", themeName (theme));
        checkEditorPicture (snapshot, editor, theme, "alert " + themeName (theme),
                            panel.getAlertManager()->getAlertBounds().expanded (20));

        // The alert lies centred over the editor in the maker's dark surface.
        const auto alertArea = panel.getAlertManager()->getAlertBounds().toFloat() * 0.5f;
        const auto alertPixels = (int) (alertArea.getWidth() * alertArea.getHeight());
        EXPECT_GT (snapshot.countColour (alertArea.toNearestInt(), juce::Colour (brenvo::gui::GlobalLookAndFeel::backgroundColour), 3),
                   alertPixels / 3);

        // The logo's dot and the title's first letter keep apart: the
        // title starts a quarter of the width in, beside the logo.
        const auto area = alertArea.toNearestInt();
        const auto logoRight = area.getX() + (int) (0.5f * (15.0f + area.getHeight()));
        const auto inkIn = [&] (int x, auto&& isInk)
        {
            for (int y = area.getY() + area.getHeight() / 10; y < area.getY() + area.getHeight() / 5; ++y)
                if (isInk (snapshot.getImage().getPixelAt (x, y)))
                    return true;

            return false;
        };
        const auto isDot = [] (juce::Colour c) { return coloursMatch (c, ThemeColours::orangeAccent[0], 40); };
        const auto isText = [] (juce::Colour c) { return c.getBrightness() > 0.6f; };

        int dotRight = -1;

        for (int x = area.getX(); x < logoRight; ++x)
            if (inkIn (x, isDot))
                dotRight = x;

        ASSERT_GE (dotRight, 0) << themeName (theme) << ": the logo's dot";
        int titleLeft = dotRight + 1;

        while (titleLeft < area.getRight() && ! inkIn (titleLeft, isText))
            ++titleLeft;

        EXPECT_GE (titleLeft - dotRight, 6) << themeName (theme) << ": the logo runs into the title";
    }
}

TEST_F (EditorSnapshots, TheOpenBrowserDimsThePageFromTheFirstPicture)
{
    for (int theme = 0; theme < 2; ++theme)
    {
        auto shown = open (theme, 0.5, true, true);
        auto& editor = shown->editor();
        const auto snapshot = takeSnapshot (editor);
        snapshot.save (currentSuiteName(), "editor_browser", themeName (theme));

        // Beside the browser (it takes 90 % of the page) the page shows
        // through the overlay, black at 0.4.
        const auto background = getThemedImage (theme, plugin::panels::PluginPanel::backgroundNames[0]);
        const auto& page = editor.getPanel().getPage();

        for (const auto point : { juce::Point<int> (65, 400), juce::Point<int> (2535, 1200) })
        {
            const auto editorPoint = ((point + juce::Point<int> (0, headerHeight)).toFloat() * 0.5f).toInt();
            const auto expected = expectedBackground (background, page.getLocalBounds(), point, 0.5f, 3)
                                      .interpolatedWith (juce::Colours::black, 0.4f);
            const auto seen = snapshotMean (snapshot, editorPoint, 3);
            EXPECT_TRUE (coloursMatch (seen, expected, 10))
                << themeName (theme) << " at " << point.toString() << ": " << toHex (seen) << " for " << toHex (expected);
        }
    }
}

namespace
{
/** The design scales of every film-strip knob's strip in the editor. */
juce::Array<float> knobStripScales (PluginEditor& editor)
{
    juce::Array<float> scales;
    brenvo::gui::forEachChildOfType<YEV_FilmStripKnob> (&editor, [&scales] (YEV_FilmStripKnob* knob)
                                                        { scales.add (brenvo::gui::getDesignScale (knob->getLookAndFeelForTests().getStrip())); });
    return scales;
}

/** Per channel: the mean difference of two same-sized pictures inside an
    area (the whole pictures when empty) and the share of its pixels that
    differ by more than `limit` in any channel. */
std::pair<double, double> difference (const juce::Image& a, const juce::Image& b, int limit,
                                      juce::Rectangle<int> area = {})
{
    area = area.isEmpty() ? a.getBounds() : area.getIntersection (a.getBounds());
    double sum = 0.0;
    int far = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int d[] { std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                            std::abs (p.getBlue() - q.getBlue()) };
            sum += (d[0] + d[1] + d[2]) / 3.0;
            far += juce::jmax (d[0], d[1], d[2]) > limit ? 1 : 0;
        }

    const auto n = (double) juce::jmax (1, area.getWidth() * area.getHeight());
    return { sum / n, far / n };
}

/** The share of a dial's pixels that may differ between the two image sets
    (their filters round differently at the edges of the drawing). */
constexpr double maxDialFarShare = 0.05;

/** Each film-strip knob's dial (its slider, without the label) in the
    editor's pixels, named by its parameter. */
std::vector<std::pair<juce::String, juce::Rectangle<int>>> knobDials (PluginEditor& editor)
{
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> dials;
    brenvo::gui::forEachChildOfType<YEV_FilmStripKnob> (&editor, [&] (YEV_FilmStripKnob* knob)
    {
        auto& slider = knob->getSlider();
        auto shown = true;

        for (juce::Component* c = &slider; c != nullptr && c != &editor; c = c->getParentComponent())
            shown = shown && c->isVisible();

        if (shown)
            dials.emplace_back (slider.getName().isNotEmpty() ? slider.getName() : knob->getLabel().getText(),
                                editor.getLocalArea (&slider, slider.getLocalBounds()));
    });
    return dials;
}
} // namespace

TEST_F (EditorSnapshots, AtHalfScaleTheHalfSizeSetLooksLikeTheDesignSizeSet)
{
    for (int theme = 0; theme < 2; ++theme)
    {
        auto shown = open (theme, 0.5, true);
        auto& editor = shown->editor();
        auto& panel = editor.getPanel();

        const auto scales = knobStripScales (editor);
        ASSERT_FALSE (scales.isEmpty());

        for (const auto scale : scales)
            EXPECT_EQ (scale, 2.0f) << "theme " << theme;

        const auto background = panel.getPage().background.getImage();
        ASSERT_TRUE (background.isValid());
        EXPECT_EQ (brenvo::gui::getDesignBounds (background), juce::Rectangle<int> (2600, 1818));
        EXPECT_EQ (background.getWidth(), 1300);

        const auto half = takeSnapshot (editor);
        half.save (currentSuiteName(), "editor_half_size_images", themeName (theme));

        panel.setImageDetail (ImageDetail::full);
        flushMessages();

        for (const auto scale : knobStripScales (editor))
            EXPECT_EQ (scale, 1.0f) << "theme " << theme;

        const auto full = takeSnapshot (editor);
        full.save (currentSuiteName(), "editor_design_size_images", themeName (theme));

        ASSERT_EQ (half.getImage().getBounds(), full.getImage().getBounds());
        const auto [mean, farShare] = difference (half.getImage(), full.getImage(), 24);
        EXPECT_LT (mean, 1.0) << "theme " << theme;
        // Beyond the filters' rounding, only a control's fading highlight
        // may differ between the two pictures.
        EXPECT_LT (farShare, 0.01) << "theme " << theme;

        // Knob by knob: a single dial showing another frame or another
        // strip in one of the sets is far from the other set in a good part
        // of its pixels, which the whole picture's share would not notice.
        const auto dials = knobDials (editor);
        ASSERT_FALSE (dials.empty());

        for (const auto& [name, area] : dials)
        {
            const auto [dialMean, dialFarShare] = difference (half.getImage(), full.getImage(), 24, area);
            EXPECT_LT (dialFarShare, maxDialFarShare) << name << ", theme " << theme;
            EXPECT_LT (dialMean, 4.0) << name << ", theme " << theme;
        }
    }
}

TEST_F (EditorSnapshots, TheSetFollowsTheScaleAndOnlyTheShownBackgroundIsHeld)
{
    struct Case
    {
        double scale;
        float designScale;
    };

    for (const auto& c : { Case { 0.5, 2.0f }, Case { 0.35, 2.0f }, Case { 0.8, 1.0f } })
    {
        auto shown = open (0, c.scale, false);
        auto& editor = shown->editor();
        auto& page = editor.getPanel().getPage();

        for (const auto scale : knobStripScales (editor))
            EXPECT_EQ (scale, c.designScale) << "scale " << c.scale;

        // Collapsed: the cropped background alone.
        EXPECT_FALSE (page.backgroundImages[0].isValid()) << "scale " << c.scale;
        ASSERT_TRUE (page.backgroundImages[1].isValid()) << "scale " << c.scale;
        EXPECT_EQ (brenvo::gui::getDesignBounds (page.backgroundImages[1]), juce::Rectangle<int> (2600, 1092));
    }

    // A user drags the window larger: the design-size set comes in, and
    // back at half scale the half-size set again.
    auto shown = open (1, 0.5, true);
    auto& editor = shown->editor();
    editor.setSize (2080, (int) (0.8f * editor.getDesignHeight()));
    flushMessages();

    for (const auto scale : knobStripScales (editor))
        EXPECT_EQ (scale, 1.0f);

    EXPECT_EQ (brenvo::gui::getDesignScale (editor.getPanel().getPage().background.getImage()), 1.0f);

    editor.setSize (1300, (int) (0.5f * editor.getDesignHeight()));
    flushMessages();

    for (const auto scale : knobStripScales (editor))
        EXPECT_EQ (scale, 2.0f);
}
