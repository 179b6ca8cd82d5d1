#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <utility>

#include "editor/PluginEditor.h"
#include "editor/controls/YEV_FilterSlider.h"
#include "editor/controls/YEV_Knob.h"
#include "editor/controls/YEV_LinearSliderLarge2.h"
#include "editor/controls/YEV_PadAssignableKnobMedium.h"
#include "editor/controls/YEV_ScaleDisplay.h"
#include "gui/bv_ForEachChildOfType.h"
#include "parameters/ParameterIDs.h"
#include "processor/StateIDs.h"
#include "support/ParameterSetting.h"
#include "support/EditorFixture.h"
#include "support/SharedProcessorSuite.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"

/*  Every text of the instrument page can be read at the default scale in
    both themes: values stay inside their knob's ring and clear of their
    labels, no text lies on a slider's track, and no label is cut off at its
    edges. A text's pixels are found by drawing its control with and
    without it (the value text replaced by nothing, the label hidden) and
    taking what differs. The rough edges of the last audit stay away at the
    scales 0.35 to 0.8 in both themes: the generative pad shows on its plate,
    a long destination in the matrix keeps its size, a long scale name stays
    clear of the menu arrow, the Time panel's loop drawing stays off the tap
    levels' texts, and an inactive UNISON fades into the page instead of
    looking pressed. Pictures of the whole editor at 0.5 and 0.75, with the
    modulation matrix open too, are written for review. */

using namespace yev::test;

namespace
{
constexpr float defaultScale = 0.5f;

/** The pixels (in the picture's own grid) where two pictures of a control
    differ: what one part of the drawing adds. */
class Ink
{
public:
    Ink (const Snapshot& with, const Snapshot& without) : scale (with.getScale())
    {
        const auto& a = with.getImage();
        const auto& b = without.getImage();

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (differs (a.getPixelAt (x, y), b.getPixelAt (x, y)))
                    pixels.add ({ x, y });
    }

    bool isEmpty() const { return pixels.isEmpty(); }

    /** The ink's pixels in the control's coordinates (pixel centres). */
    juce::Array<juce::Point<float>> inControl() const
    {
        juce::Array<juce::Point<float>> points;

        for (auto p : pixels)
            points.add ((p.toFloat() + juce::Point<float> (0.5f, 0.5f)) / scale);

        return points;
    }

    /** How many of its pixels the other ink shares. */
    int sharedWith (const Ink& other) const
    {
        int n = 0;

        for (auto p : pixels)
            if (other.pixels.contains (p))
                ++n;

        return n;
    }

    /** How many of its pixels lie in a rectangle of the control. */
    int inside (juce::Rectangle<float> area) const
    {
        const auto grid = (area * scale);
        int n = 0;

        for (auto p : pixels)
            if (grid.contains (p.toFloat() + juce::Point<float> (0.5f, 0.5f)))
                ++n;

        return n;
    }

    /** How many of its pixels lie on the outermost pixel rows or columns of
        a w x h picture (where text that runs past the edge is cut). */
    int onEdges (int w, int h) const
    {
        int n = 0;

        for (auto p : pixels)
            if (p.x == 0 || p.y == 0 || p.x == w - 1 || p.y == h - 1)
                ++n;

        return n;
    }

private:
    static bool differs (juce::Colour a, juce::Colour b)
    {
        constexpr int threshold = 48;
        return std::abs (a.getRed() - b.getRed()) > threshold || std::abs (a.getGreen() - b.getGreen()) > threshold
               || std::abs (a.getBlue() - b.getBlue()) > threshold || std::abs (a.getAlpha() - b.getAlpha()) > threshold;
    }

    float scale;
    juce::Array<juce::Point<int>> pixels;
};

/** What the slider's value text adds to the control's picture. */
Ink valueInk (juce::Component& control, juce::Slider& slider, float scale)
{
    const auto with = takeSnapshot (control, scale);
    const auto textFunction = slider.textFromValueFunction;
    slider.textFromValueFunction = [] (double) { return juce::String(); };
    slider.repaint();
    const auto without = takeSnapshot (control, scale);
    slider.textFromValueFunction = textFunction;
    return { with, without };
}

/** What the label adds to the control's picture. */
Ink labelInk (juce::Component& control, juce::Label& label, float scale)
{
    const auto with = takeSnapshot (control, scale);
    label.setVisible (false);
    const auto without = takeSnapshot (control, scale);
    label.setVisible (true);
    return { with, without };
}

/** How many pixels of a picture on a transparent ground are painted. */
int paintedPixels (const Snapshot& snapshot)
{
    const auto& image = snapshot.getImage();
    int n = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 48)
                ++n;

    return n;
}

/** Whether the label's box cuts its text at the top or bottom: drawn alone
    in a box taller by 8 units each way (same centre, same width, so the
    same font), the text shows more of itself. */
bool labelIsCut (juce::Label& label)
{
    const auto bounds = label.getBounds();
    const auto inBox = paintedPixels (takeSnapshot (label, defaultScale));
    label.setBounds (bounds.expanded (0, 8));
    const auto whole = paintedPixels (takeSnapshot (label, defaultScale));
    label.setBounds (bounds);
    return whole > inBox + inBox / 20 + 2;
}

/** Runs the check with the slider at positions from one end to the other
    (the texts of a range differ in width), then puts it back. */
void atPositionsAcrossTheRange (juce::Slider& slider, const std::function<void (const juce::String& text)>& check)
{
    const auto original = slider.getValue();

    for (int step = 0; step <= 10; ++step)
    {
        slider.setValue (slider.proportionOfLengthToValue ((double) step / 10.0), juce::dontSendNotification);
        check (slider.getTextFromValue (slider.getValue()));
    }

    slider.setValue (original, juce::dontSendNotification);
}

juce::String describe (const juce::Component& control, const juce::String& text)
{
    return control.getName() + " (" + text + ")";
}

/** Whether the component and every parent up to the root are visible. */
bool isShownWithin (const juce::Component& component, const juce::Component& root)
{
    for (auto* c = &component; c != nullptr && c != &root; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return true;
}

class EditorLegibility : public SharedProcessorSuite
{
protected:
    static std::unique_ptr<OpenEditor> open (int theme, double scale, bool matrixOpen = false)
    {
        auto& settings = processor().getUserSettings();
        settings.setDefaults();
        processor().getInstanceSettings().setDefaults();
        processor().getInstanceSettings().setProperty (StateIDs::isModMatrixVisible, matrixOpen);
        settings.setProperty (StateIDs::lightMode, theme);
        settings.setProperty (StateIDs::scaleFactor, scale);
        settings.setProperty (StateIDs::isExtended, true);
        auto editor = std::make_unique<OpenEditor> (processor());
        flushMessages();
        return editor;
    }

    static juce::Component& page (OpenEditor& open) { return open.editor().getPanel().getPage(); }

    template <typename Control>
    static juce::Array<Control*> visibleControls (juce::Component& root)
    {
        juce::Array<Control*> found;
        brenvo::gui::forEachChildOfType<Control> (&root, [&] (Control* c)
                                                  {
                                                      if (isShownWithin (*c, root))
                                                          found.add (c);
                                                  });
        return found;
    }
};

/** A ring knob's read-out stays inside its ring (clear of the arc) and off
    its label, at every value. */
template <typename Knob>
void checkRingKnob (Knob& knob, int theme)
{
    auto& slider = knob.getSlider();
    const auto bounds = slider.getBounds().toFloat();
    const auto size = juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto centre = bounds.getCentre();
    const auto inner = 0.45f * size - 2.0f; // the arc is 4 wide on the ring

    atPositionsAcrossTheRange (slider, [&] (const juce::String& text)
    {
        const auto value = valueInk (knob, slider, defaultScale);
        const auto what = describe (slider, text) + " " + themeName (theme);

        if (text.isNotEmpty())
        {
            EXPECT_FALSE (value.isEmpty()) << what;
        }

        int outside = 0;

        for (auto p : value.inControl())
            if (p.getDistanceFrom (centre) > inner)
                ++outside;

        EXPECT_EQ (outside, 0) << what << ": the value reaches the ring";

        const auto label = labelInk (knob, knob.getLabel(), defaultScale);
        EXPECT_EQ (value.sharedWith (label), 0) << what << ": value and label overlap";
    });
}

/** A fader with its label beside the value above (or below) its track. */
template <typename Fader>
void checkFader (Fader& fader, juce::Slider& slider, juce::Label& label, juce::Rectangle<float> track, int theme)
{
    atPositionsAcrossTheRange (slider, [&] (const juce::String& text)
    {
        const auto what = describe (slider, text) + " " + themeName (theme);
        const auto value = valueInk (fader, slider, defaultScale);
        const auto labelPixels = labelInk (fader, label, defaultScale);
        const auto w = (int) std::ceil ((float) fader.getWidth() * defaultScale);
        const auto h = (int) std::ceil ((float) fader.getHeight() * defaultScale);

        EXPECT_FALSE (value.isEmpty()) << what;
        EXPECT_FALSE (labelPixels.isEmpty()) << what;
        EXPECT_EQ (value.sharedWith (labelPixels), 0) << what << ": value and label overlap";
        EXPECT_EQ (value.inside (track), 0) << what << ": the value lies on the track";
        EXPECT_EQ (labelPixels.inside (track), 0) << what << ": the label lies on the track";
        EXPECT_EQ (value.onEdges (w, h), 0) << what << ": the value is cut at the control's edge";
        EXPECT_FALSE (labelIsCut (label)) << what << ": the label's box cuts its text";
    });
}
} // namespace

TEST_F (EditorLegibility, KnobReadOutsStayInsideTheirRings)
{
    for (const int theme : { 0, 1 })
    {
        auto shown = open (theme, defaultScale);

        const auto knobs = visibleControls<YEV_Knob> (page (*shown));
        const auto padKnobs = visibleControls<YEV_PadAssignableKnobMedium> (page (*shown));
        ASSERT_GT (knobs.size() + padKnobs.size(), 20);

        for (auto* knob : knobs)
            checkRingKnob (*knob, theme);

        for (auto* knob : padKnobs)
            checkRingKnob (*knob, theme);
    }
}

TEST_F (EditorLegibility, FaderTextsKeepOffTheirTracksAndEachOther)
{
    for (const int theme : { 0, 1 })
    {
        auto shown = open (theme, defaultScale);

        // Filter A's band row (FREQ, GAIN, Q of the band shown).
        const auto bandSliders = visibleControls<YEV_FilterSlider> (page (*shown));
        ASSERT_GE (bandSliders.size(), 3);

        for (auto* band : bandSliders)
            checkFader (*band, band->getSlider(), band->getLabel(),
                        { 8.0f, 26.0f, (float) band->getWidth() - 16.0f, 4.0f }, theme);

        // The depth faders of the envelope and LFO editors.
        const auto depthFaders = visibleControls<YEV_LinearSliderLarge2> (page (*shown));
        ASSERT_GE (depthFaders.size(), 1);

        for (auto* fader : depthFaders)
            checkFader (*fader, fader->getSlider(), fader->getLabel(),
                        { 8.0f, 6.0f, (float) fader->getWidth() - 16.0f, 4.0f }, theme);
    }
}

TEST_F (EditorLegibility, NoLabelIsCutAtItsEdges)
{
    for (const int theme : { 0, 1 })
    {
        auto shown = open (theme, defaultScale);
        int checked = 0;

        brenvo::gui::forEachChildOfType<juce::Label> (&page (*shown), [&] (juce::Label* label)
        {
            if (! isShownWithin (*label, page (*shown)) || label->getText().isEmpty() || label->getWidth() <= 0 || label->getHeight() <= 0
                || ! label->findColour (juce::Label::backgroundColourId).isTransparent())
                return;

            const auto snapshot = takeSnapshot (*label, defaultScale);
            const Snapshot blank (juce::Image (juce::Image::ARGB, snapshot.getImage().getWidth(),
                                               snapshot.getImage().getHeight(), true),
                                  defaultScale);
            const Ink ink (snapshot, blank);
            ++checked;

            // Left and right: the text is never cut short.
            int onSides = 0;

            for (auto p : ink.inControl())
                if (p.x * defaultScale < 1.0f || p.x * defaultScale > (float) snapshot.getImage().getWidth() - 1.0f)
                    ++onSides;

            EXPECT_EQ (onSides, 0) << label->getText() << " " << themeName (theme) << " is cut at its sides";
            EXPECT_FALSE (labelIsCut (*label)) << label->getText() << " " << themeName (theme) << " is cut at the top or bottom";
        });

        EXPECT_GT (checked, 50);
    }
}

TEST_F (EditorLegibility, TheOpenMatrixLeavesNoCutOffStripOfTheEffectsItCovers)
{
    for (const bool matrixOpen : { true, false })
    {
        auto shown = open (0, defaultScale, matrixOpen);
        auto& gui = shown->editor().getPanel().getPage();
        const auto matrixArea = gui.modulationPanel.getBounds();

        // Every panel the matrix overlaps is hidden while it is open.
        for (auto* panel : { static_cast<juce::Component*> (&gui.colourPanel), static_cast<juce::Component*> (&gui.timePanel),
                             static_cast<juce::Component*> (&gui.arpPanel), static_cast<juce::Component*> (&gui.spacePanel) })
        {
            const auto overlapped = matrixOpen && panel->getBounds().intersects (matrixArea);
            EXPECT_EQ (panel->isVisible(), ! overlapped) << panel->getName() << (matrixOpen ? " with" : " without") << " the matrix";
        }
    }
}

namespace
{
constexpr double auditScales[] { 0.35, 0.5, 0.8 };

/** The mean luminance (0 ... 255) of a picture's pixels in an area of the
    component's coordinates. */
float meanLuminance (const Snapshot& snapshot, juce::Rectangle<float> area)
{
    const auto grid = (area * snapshot.getScale()).toNearestInt().getIntersection (snapshot.getImage().getBounds());
    double sum = 0.0;
    int n = 0;

    for (int y = grid.getY(); y < grid.getBottom(); ++y)
        for (int x = grid.getX(); x < grid.getRight(); ++x)
        {
            sum += 255.0 * snapshot.getImage().getPixelAt (x, y).getPerceivedBrightness();
            ++n;
        }

    return n > 0 ? (float) (sum / n) : 0.0f;
}

/** The heights, in picture pixels, of the bands of rows that hold ink (the
    lines of a text on a transparent ground). */
juce::Array<int> inkLineHeights (const Snapshot& snapshot)
{
    const auto& image = snapshot.getImage();
    juce::Array<int> heights;
    int run = 0;

    for (int y = 0; y <= image.getHeight(); ++y)
    {
        bool ink = false;

        for (int x = 0; y < image.getHeight() && x < image.getWidth() && ! ink; ++x)
            ink = image.getPixelAt (x, y).getAlpha() > 96;

        if (ink)
            ++run;
        else if (run > 0)
            heights.add (std::exchange (run, 0));
    }

    return heights;
}

/** Painted pixels of a picture on a transparent ground, as positions in
    the picture's grid shifted by an offset (for pictures of a child). */
juce::Array<juce::Point<int>> paintedAt (const Snapshot& snapshot, juce::Point<int> offset = {})
{
    juce::Array<juce::Point<int>> points;
    const auto& image = snapshot.getImage();

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 64)
                points.add (offset + juce::Point<int> (x, y));

    return points;
}
} // namespace

TEST_F (EditorLegibility, TheGenerativePadShowsOnItsPlateInBothThemes)
{
    auto& state = processor().getParameters().getValueTreeState();
    setPlainValue (state, ParameterIDs::arpMode, 1.0f); // the pad's own mode: no cover over it

    for (const int theme : { 0, 1 })
        for (const auto scale : auditScales)
        {
            auto shown = open (theme, scale);
            auto& editor = shown->editor();
            auto& pad = editor.getPanel().getPage().arpPanel.generativePad;
            ASSERT_TRUE (isShownWithin (pad, editor));
            const auto snapshot = takeSnapshot (editor, 1.0f);
            const auto area = editor.getLocalArea (&pad, pad.getLocalBounds()).toFloat();
            const auto side = area.getWidth() / 8.0f;

            // The middle of the pad against the plate beside it.
            const auto inside = meanLuminance (snapshot, area.reduced (area.getWidth() / 4.0f));
            const auto beside = (meanLuminance (snapshot, area.withWidth (side).translated (-2.0f * side, 0.0f).reduced (0.0f, side))
                                 + meanLuminance (snapshot, area.withWidth (side).translated (area.getWidth() + side, 0.0f).reduced (0.0f, side)))
                                / 2.0f;
            EXPECT_GT (std::abs (inside - beside), 4.0f)
                << themeName (theme) << " at " << scale << ": the pad (" << inside << ") is lost on its plate (" << beside << ")";
        }

    setPlainValue (state, ParameterIDs::arpMode, 0.0f);
}

TEST_F (EditorLegibility, TheModulationSettingsTabShowsItsGlyphAtTheTabsSize)
{
    for (const int theme : { 0, 1 })
        for (const auto scale : auditScales)
        {
            auto shown = open (theme, scale);
            auto& button = shown->editor().getPanel().getPage().modulationPanel.getModSettingsButton();
            ASSERT_FALSE (button.getToggleState());

            // Off, the tab is an outline: what is painted inside it is the glyph.
            const auto picture = takeSnapshot (button, (float) scale);
            const auto& image = picture.getImage();
            const auto inside = image.getBounds().reduced (juce::roundToInt (6.0 * scale));
            int top = image.getHeight(), bottom = -1;

            for (int y = inside.getY(); y < inside.getBottom(); ++y)
                for (int x = inside.getX(); x < inside.getRight(); ++x)
                    if (image.getPixelAt (x, y).getAlpha() > 128)
                    {
                        top = juce::jmin (top, y);
                        bottom = juce::jmax (bottom, y);
                    }

            ASSERT_GE (bottom, top) << themeName (theme) << " at " << scale << ": no glyph";
            EXPECT_GE (bottom - top + 1, image.getHeight() / 5)
                << themeName (theme) << " at " << scale << ": the glyph is a speck in the tab";
        }
}

TEST_F (EditorLegibility, ALongDestinationInTheMatrixKeepsTheSizeOfAShortOne)
{
    for (const int theme : { 0, 1 })
        for (const auto scale : auditScales)
        {
            auto shown = open (theme, scale, true);
            auto& matrix = shown->editor().getPanel().getPage().modulationPanel.getMatrix();
            auto* longRow = matrix.findOrCreateRow ("Filter B Frequency", false);
            auto* shortRow = matrix.findOrCreateRow ("Osc B Gain", false);
            ASSERT_NE (longRow, nullptr);
            ASSERT_NE (shortRow, nullptr);

            const auto longLines = inkLineHeights (takeSnapshot (longRow->getNameLabel(), (float) scale));
            const auto shortLines = inkLineHeights (takeSnapshot (shortRow->getNameLabel(), (float) scale));
            ASSERT_FALSE (shortLines.isEmpty());
            ASSERT_FALSE (longLines.isEmpty());
            const auto tallest = [] (const juce::Array<int>& lines) { return *std::max_element (lines.begin(), lines.end()); };

            EXPECT_GE (tallest (longLines), tallest (shortLines) - 1)
                << themeName (theme) << " at " << scale << ": FILTER B FREQUENCY is drawn smaller than OSC B GAIN";

            // Two lines, FILTER B over FREQUENCY: no word is broken inside.
            EXPECT_EQ (longLines.size(), 2) << themeName (theme) << " at " << scale;
        }
}

TEST_F (EditorLegibility, ALongScaleNameStaysClearOfTheMenuArrow)
{
    auto shown = open (0, defaultScale);
    auto& display = shown->editor().getPanel().getPage().arpPanel.scale;
    const auto original = display.getValue();

    // The arrow's left end, as the display places it.
    const auto w = (float) display.getWidth();
    const auto h = (float) display.getHeight() - 40.0f;
    const auto a = 0.2f * w, s = h - 20.0f;
    const auto arrowLeft = (w - a + 10.0f) + (a - 20.0f - s) / 2.0f;

    for (const auto scale : auditScales)
    {
        display.setValue (0.0, juce::dontSendNotification); // "Off": a short name
        const auto off = takeSnapshot (display, (float) scale);

        for (const auto value : { 22.0, 86.0, 108.0 }) // "A Harmonic", "C# Mixolydian", "B Phrygian"
        {
            display.setValue (value, juce::dontSendNotification);
            const Ink name (takeSnapshot (display, (float) scale), off);
            EXPECT_FALSE (name.isEmpty());
            EXPECT_EQ (name.inside ({ arrowLeft - 1.0f, 0.0f, w, h }), 0)
                << YEV_ScaleDisplay::nameOf (value) << " at " << scale << " runs into the arrow";
        }
    }

    display.setValue (original, juce::dontSendNotification);
}

TEST_F (EditorLegibility, TheLoopDrawingStaysOffTheTapLevelTexts)
{
    auto& state = processor().getParameters().getValueTreeState();
    setPlainValue (state, ParameterIDs::timeMode, 1.0f);

    for (const int theme : { 0, 1 })
        for (const auto scale : auditScales)
        {
            auto shown = open (theme, scale);
            auto& time = shown->editor().getPanel().getPage().timePanel;
            ASSERT_EQ (time.getShownDrawing(), time.loopDrawing.get());

            // The drawing alone: the panel with its children hidden.
            juce::Array<juce::Component*> hidden;

            for (auto* child : time.getChildren())
                if (child->isVisible())
                {
                    hidden.add (child);
                    child->setVisible (false);
                }

            const auto drawing = paintedAt (takeSnapshot (time, (float) scale));

            for (auto* child : hidden)
                child->setVisible (true);

            ASSERT_GT (drawing.size(), 100);

            for (auto& level : time.tapLevels)
            {
                const auto offset = (level->getPosition().toFloat() * (float) scale).roundToInt();
                int crossed = 0;

                for (auto p : paintedAt (takeSnapshot (*level, (float) scale), offset))
                    if (drawing.contains (p))
                        ++crossed;

                EXPECT_EQ (crossed, 0) << level->getName() << " " << themeName (theme) << " at " << scale;
            }
        }

    setPlainValue (state, ParameterIDs::timeMode, 0.0f);
}

TEST_F (EditorLegibility, AnInactiveUnisonFadesIntoThePageInsteadOfLookingPressed)
{
    auto& state = processor().getParameters().getValueTreeState();

    for (const int theme : { 0, 1 })
        for (const auto scale : auditScales)
        {
            auto shown = open (theme, scale);
            auto& editor = shown->editor();
            auto& unison = editor.getPanel().getPage().controlPanel.getUnison();
            const auto area = editor.getLocalArea (&unison, unison.getLocalBounds()).toFloat();

            // The button against the page just left and right of it, active
            // and off, then made inactive by POLY.
            const auto lookOf = [&]
            {
                flushMessages();
                const auto snapshot = takeSnapshot (editor, 1.0f);
                const auto page = (meanLuminance (snapshot, area.withWidth (6.0f).translated (-10.0f, 0.0f))
                                   + meanLuminance (snapshot, area.withX (area.getRight() + 4.0f).withWidth (6.0f)))
                                  / 2.0f;
                return std::abs (meanLuminance (snapshot, area.reduced (area.getHeight() / 3.0f)) - page);
            };

            setPlainValue (state, "Unison", 0.0f);
            setPlainValue (state, ParameterIDs::voiceMode, 1.0f);
            ASSERT_TRUE (runMessagesUntil ([&] { return unison.isActive(); }));
            const auto activeOff = lookOf();
            setPlainValue (state, ParameterIDs::voiceMode, 2.0f);
            ASSERT_TRUE (runMessagesUntil ([&] { return ! unison.isActive(); }));
            const auto inactive = lookOf();

            EXPECT_LT (inactive, activeOff) << themeName (theme) << " at " << scale
                                            << ": the inactive button stands out more than the active one";
        }

    setPlainValue (state, ParameterIDs::voiceMode, 0.0f);
}

TEST_F (EditorLegibility, PicturesOfBothThemesAtTheDefaultAndALargerScale)
{
    for (const double scale : { 0.5, 0.75 })
    {
        for (const bool matrixOpen : { false, true })
        {
            for (const int theme : { 0, 1 })
            {
                auto shown = open (theme, scale, matrixOpen);
                auto& editor = shown->editor();
                const auto snapshot = takeSnapshot (editor, 1.0f);
                EXPECT_FALSE (snapshot.isBlank());
                snapshot.save (currentSuiteName(),
                               juce::String ("editor") + (matrixOpen ? "_matrix" : "") + "_scale" + juce::String (scale, 2),
                               themeName (theme));
            }
        }
    }
}
