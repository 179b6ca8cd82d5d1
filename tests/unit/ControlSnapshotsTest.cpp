/*
 * Renders a sheet of editor controls to pictures and checks them pixel by pixel. The fixture first
 * sets parameters and adds four mappings, and the test then builds the sheet on that state. The
 * sheet gives each control a rectangle of its own and keeps a pointer to it, and both checks walk
 * that list. One looks for drawing inside each rectangle under two themes and saves the pictures;
 * the other hides one control at a time and compares the result with a full picture. Rectangles
 * must not overlap, or a neighbour's pixels would count for the wrong control.
 */
#include <gtest/gtest.h>

#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_FilmStripKnob.h"
#include "editor/controls/YEV_FilmStripSelector.h"
#include "editor/controls/YEV_Knob.h"
#include "editor/controls/YEV_LinearSliderLarge2.h"
#include "editor/controls/YEV_PadAssignDraggable.h"
#include "editor/controls/YEV_PadAssignableKnobLarge.h"
#include "editor/controls/YEV_PadAssignableLinearSliderLarge.h"
#include "editor/controls/YEV_PadAssignableLinearSliderSmall.h"
#include "editor/controls/YEV_SliderMedium.h"
#include "editor/controls/YEV_TextButton.h"
#include "editor/controls/YEV_TextSelector.h"
#include "editor/controls/YEV_TextSlider.h"
#include "editor/controls/YEV_TransposeSwitch.h"
#include "support/ControlsFixture.h"
#include "support/Snapshots.h"

using namespace yev::test;

namespace
{
/** Every kind of control on one sheet, some of them assigned to a pad. */
struct ControlSheet : juce::Component
{
    // A further control needs a member, an initialiser here and a call to place in the body.
    // Without that call it is neither shown nor checked.
    ControlSheet (juce::AudioProcessorValueTreeState& s, plugin::Parameters& p, juce::ValueTree& settings)
        : knob (s, "Detune", "DETUNE", false),
          padKnob (s, p, "Osc A Shape Mod", "SHAPE MOD", false, true, false, true),
          largeKnob (s, p, "Filter B Frequency", "FREQUENCY", true, true),
          stripKnob (s, "Pan Spread", "SPREAD", 0, 80, "Knobs/PanSpread-104x80.png", true),
          noise (s, "Noise Osc Type", "Menus/noise_type_104x80.png", 9, "", true),
          routing (s, "Filter Routing", "Switches/switch_filter_routing_112x80.png", 3, "ROUTING", false),
          voiceMode (s, "Voice Mode", { "MONO", "LEGATO", "POLY" }, false),
          modMode (s, "Mod Osc Frequency Mode", { "KEY", "FREE", "LFO" }, true),
          sync (s, "Osc A Sync", "Oscillator A Sync", "osc_sync_off_svg", "osc_sync_on_svg"),
          unison (s, "Unison", "UNISON"),
          hold (s, "Hold", "HOLD"),
          transpose (s),
          padFader (s, p, "Osc A Gain"),
          smallFader (s, p, "Filter A Gain 1"),
          axisX (s, "Osc Pad X"),
          axisY (s, "Filter Pad Y"),
          large (s, "Master Volume", "VOLUME", juce::Colours::white),
          large2 (s, "Portamento Time", "GLIDE", juce::Colours::white),
          textSlider (s, "Pitch Bend Range", "BEND", false),
          tallText (s, "Pitch Bend Range", "BEND", true),
          handleX (settings, 13),
          handleY (settings, 14),
          handleFX (settings, 15),
          handleFY (settings, 16)
    {
        // Neighbours keep a gap: this knob ends at x = 130 and the next starts at 140. The lowest
        // edge is 384 and the rightmost 830, so the sheet of 840 by 400 holds them all.
        place (knob, 10, 10, 120, 121);
        place (padKnob, 140, 10, 120, 121);
        place (largeKnob, 270, 10, 152, 161);
        place (stripKnob, 430, 10, 104, 112);
        place (noise, 540, 10, 104, 112);
        place (routing, 650, 10, 112, 112);
        place (voiceMode, 10, 190, 200, 40);
        place (modMode, 220, 190, 200, 40);
        place (sync, 430, 190, 48, 24);
        place (unison, 490, 190, 120, 40);
        place (hold, 620, 190, 120, 40);
        place (transpose, 10, 250, 160, 24);
        place (padFader, 180, 250, 136, 48);
        place (smallFader, 330, 250, 120, 56);
        place (axisX, 460, 250, 200, 24);
        place (axisY, 770, 10, 24, 200);
        place (large, 10, 310, 136, 74);
        place (large2, 160, 320, 136, 48);
        place (textSlider, 310, 320, 200, 30);
        place (tallText, 800, 10, 30, 200);
        place (handleX, 520, 320, 24, 24);
        place (handleY, 550, 320, 24, 24);
        place (handleFX, 580, 320, 24, 24);
        place (handleFY, 610, 320, 24, 24);
        // SetUp sets both parameters to 1, so this flag is what the two buttons are given
        // differently.
        unison.setActive (false);
        hold.setActive (true);
        setSize (840, 400);
    }

    void place (juce::Component& c, int x, int y, int w, int h)
    {
        addAndMakeVisible (c);
        c.setBounds (x, y, w, h);
        controls.add (&c);
    }

    void paint (juce::Graphics& g) override { g.fillAll (background); }

    juce::Colour background;
    // Points at the members below and owns nothing. The order of the place calls is the order in
    // which the checks visit the controls.
    juce::Array<juce::Component*> controls;

    YEV_Knob knob;
    YEV_PadAssignableKnobMedium padKnob;
    YEV_PadAssignableKnobLarge largeKnob;
    YEV_FilmStripKnob stripKnob;
    YEV_FilmStripSelector noise, routing;
    YEV_TextSelector voiceMode, modMode;
    YEV_DualIconButton sync;
    YEV_TextButton unison, hold;
    YEV_TransposeSwitch transpose;
    YEV_PadAssignableLinearSliderLarge padFader;
    YEV_PadAssignableLinearSliderSmall smallFader;
    YEV_SliderMedium axisX, axisY;
    YEV_LinearSliderLarge large;
    YEV_LinearSliderLarge2 large2;
    // Both edit the same parameter; the last constructor argument differs, and the box turns with
    // it, 200 by 30 against 30 by 200.
    YEV_TextSlider textSlider, tallText;
    // Built with the numbers 13 to 16, the same ones SetUp passes to addMapping, so each handle
    // has a mapping with its number.
    YEV_PadAssignDraggable handleX, handleY, handleFX, handleFY;
};

class ControlSnapshots : public ControlsSuite
{
protected:
    void SetUp() override
    {
        ControlsSuite::SetUp();
        addMapping (oscMappings(), "Osc A Shape Mod", 13, 0.3);
        addMapping (oscMappings(), "Osc A Gain", 14, -0.2);
        addMapping (filterMappings(), "Filter B Frequency", 15, 0.25);
        addMapping (filterMappings(), "Filter A Gain 1", 16, 0.4);
        setFromHost ("Unison", 1.0f);
        setFromHost ("Hold", 1.0f);
        setFromHost ("Osc A Sync", 1.0f);
        setFromHost ("Osc A Shape Mod", 0.3f);
        // The parameter's own value 1 is converted to its 0 to 1 form first; a bare 1.0f would
        // mean the top of the range.
        setFromHost ("Transpose", parameter ("Transpose").convertTo0to1 (1.0f));
        // A fatal failure in SetUp keeps the test body from running, so no sheet is drawn from a
        // state that still lags behind the parameters.
        ASSERT_TRUE (waitForStateToFollowParameters());
    }

    /** Pixels of the area that are not (about) the colour. */
    static int countUnlike (const Snapshot& shot, juce::Rectangle<int> area, juce::Colour colour)
    {
        // The tolerance of 8 absorbs small deviations from the background. A 24 by 24 handle has
        // 576 pixels, so with the limit of 20 used below at most 555 of them may match the
        // background. The area is used as picture coordinates, which takes one picture pixel per
        // component unit.
        return area.getWidth() * area.getHeight() - shot.countColour (area, colour, 8);
    }

    /** Pixels that differ between two pictures of the same size. */
    static juce::RectangleList<int> differences (const Snapshot& a, const Snapshot& b)
    {
        // Compares exactly, without the tolerance used above. Each pixel is visited once, so the
        // single-pixel rectangles cannot overlap and merging can be skipped.
        juce::RectangleList<int> changed;

        for (int y = 0; y < a.getImage().getHeight(); ++y)
            for (int x = 0; x < a.getImage().getWidth(); ++x)
                if (a.getImage().getPixelAt (x, y) != b.getImage().getPixelAt (x, y))
                    changed.addWithoutMerging ({ x, y, 1, 1 });

        return changed;
    }
};

TEST_F (ControlSnapshots, SheetInBothThemes)
{
    ControlSheet sheet (state(), parameters(), processor().getInstanceSettings().getTree());
    const juce::Colour backgrounds[] = { juce::Colour (0xFF17181A), juce::Colour (0xFFDDE3E6) };

    for (int theme : { 0, 1 })
    {
        sheet.background = backgrounds[theme];
        applyTheme (sheet, theme);
        const auto shot = takeSnapshot (sheet);
        shot.save ("controls", "sheet", themeName (theme));
        EXPECT_FALSE (shot.isBlank());

        // Every control draws something of its own in its place.
        for (auto* control : sheet.controls)
            EXPECT_GT (countUnlike (shot, control->getBounds(), backgrounds[theme]), 20)
                << themeName (theme) << " " << control->getName();
    }

    // Hiding a control changes pixels inside its rectangle and nowhere else.
    applyTheme (sheet, 0);
    // The loop above ended on the second theme, so theme and background both go back to the first
    // before the reference picture is taken.
    sheet.background = backgrounds[0];
    const auto full = takeSnapshot (sheet);

    for (auto* control : sheet.controls)
    {
        control->setVisible (false);
        // The control is shown again right after this picture and before the checks, so the next
        // round differs from the full picture by its own control only.
        const auto changed = differences (full, takeSnapshot (sheet));
        control->setVisible (true);

        EXPECT_FALSE (changed.isEmpty()) << control->getName();
        // Tests the bounding box of all changes, so one stray pixel is enough to fail. The first
        // knob covers x from 10 to 129; a change at x = 130 would fall outside.
        EXPECT_TRUE (control->getBounds().contains (changed.getBounds())) << control->getName();
    }
}
} // namespace
