/*
 * Drives the page from three sides, by simulated clicks and drags, by writes to the instance
 * settings tree and by direct changes to parameters and modulators, then reads the result back
 * from its components. The fixture's base class supplies the panel, the matrix, the mouse host and
 * the undo manager, and the tests start with MPE off and the settings view closed. Amounts and
 * settings are read straight after they are written, so the page has to react synchronously. One
 * numbering links the parts: the strip of slot n, for n from 0 to 12, belongs to heading n + 1 and
 * to slider n of a matrix row.
 */
#include <gtest/gtest.h>

#include "editor/modulation/ModTransformComponent.h"
#include "editor/modulation/YEV_KeytrackCentreSlider.h"
#include "editor/modulation/YEV_ModulationPanel.h"
#include "modulation/ModulationSlot.h"
#include "modulation/ModulatorIDs.h"
#include "support/ModulationPageStandIn.h"
#include "support/Waiting.h"

/*  The modulation page on a real processor: the strips follow the
    selection and edit the mappings, MPE relabels and re-lays the page, the
    two buttons write and show their settings, and the pressure times are
    edited without undo and follow patch loads. */

using namespace yev::test;

namespace
{
// Adds one helper to the shared suite, for the layout tests that care about what is on screen
// rather than about slot numbers.
class ModulationPage : public ModulationPageSuite
{
protected:
    /** x of every visible strip among slots 0-12, left to right, with its slot. */
    std::vector<YEV_ModulationPanel::StripPlace> shownStrips()
    {
        std::vector<YEV_ModulationPanel::StripPlace> shown;

        // Stops before slot 13 because the pad axes' strips stay visible with empty bounds;
        // counting them would add four entries that nobody sees.
        for (int slot = 0; slot < 13; ++slot)
            if (auto& strip = panel().getStrip (slot); strip.isVisible())
                shown.push_back ({ slot, strip.getX() });

        // Slot order is not screen order: key tracking is slot 1 but stands rightmost in the four
        // layouts, so the list has to be sorted by x before it is compared.
        std::sort (shown.begin(), shown.end(), [] (auto a, auto b) { return a.x < b.x; });
        return shown;
    }
};

/** A listener that counts property-change messages of one key. */
struct PropertyCounter : juce::ValueTree::Listener
{
    // Registers on the member and not on the tree passed in. JUCE keeps listeners per ValueTree
    // object, and the member refers to the same shared data, so changes made through other
    // references to it are still heard for as long as the counter lives.
    PropertyCounter (juce::ValueTree& t, juce::Identifier k) : tree (t), key (k) { tree.addListener (this); }
    ~PropertyCounter() override { tree.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        // Filters by key alone. JUCE also reports changes in child trees here, so a property of
        // the same name further down would count too.
        if (property == key)
            ++count;
    }

    juce::ValueTree tree;
    juce::Identifier key;
    // Counts messages, not writes: ValueTree sends nothing when a property is set to the value it
    // already has.
    int count = 0;
};
} // namespace

TEST_F (ModulationPage, TheTextsOfStripsHeadingsAndButtons)
{
    YEV_REQUIRE_TEST_DISPLAY();

    struct Strip
    {
        int slot;
        const char* name;
        const char* subLabel;
    };

    // Each row pairs a slot with its texts while MPE is off. Key tracking alone has SPREAD as its
    // sub-label; the other sixteen have CURVE.
    for (const auto s : { Strip { 0, "MW", "CURVE" }, Strip { 1, "KEY", "SPREAD" }, Strip { 2, "VELO", "CURVE" },
                          Strip { 3, "LIFT", "CURVE" }, Strip { 4, "AFT", "CURVE" }, Strip { 5, "TIMBRE", "CURVE" },
                          Strip { 6, "ENV A", "CURVE" }, Strip { 7, "ENV B", "CURVE" }, Strip { 8, "ENV C", "CURVE" },
                          Strip { 9, "LFO A", "CURVE" }, Strip { 10, "LFO B", "CURVE" }, Strip { 11, "LFO C", "CURVE" },
                          Strip { 12, "NOISE", "CURVE" }, Strip { 13, "OSC PAD X", "CURVE" },
                          Strip { 14, "OSC PAD Y", "CURVE" }, Strip { 15, "FILTER PAD X", "CURVE" },
                          Strip { 16, "FILTER PAD Y", "CURVE" } })
    {
        auto& strip = panel().getStrip (s.slot);
        EXPECT_EQ (strip.getName(), s.name);
        EXPECT_EQ (strip.getNameLabel().getText(), s.name);
        EXPECT_EQ (strip.getSubLabel().getText(), s.subLabel) << s.name;
        EXPECT_EQ ((int) strip.getSlotId(), s.slot);
    }

    // Listed by heading index, not by position on screen. Index 0 stands over the destination
    // names, so slot 0 (MW) is found at 1 and slot 12 (NOISE) at 13. The loop below reads this
    // array up to numHeadings, so a new heading needs a new entry here.
    const char* headings[] { "DESTINATION", "MW",    "KEY",   "VELO",  "LIFT",  "AFT",   "TIMBRE",
                             "ENV A",       "ENV B", "ENV C", "LFO A", "LFO B", "LFO C", "NOISE" };

    for (int i = 0; i < YEV_ModulationPanel::numHeadings; ++i)
        EXPECT_EQ (panel().getHeading (i).getText(), headings[i]);

    EXPECT_EQ (panel().getNameLabel().getText(), "PARAM NAME");
    EXPECT_EQ (panel().getModMatrixButton().getName(), "Mod Matrix Button");
    EXPECT_EQ (panel().getModSettingsButton().getName(), "Mod Settings Button");

    // The names are for the code; the tips say what the buttons show.
    EXPECT_EQ (panel().getModMatrixButton().getTooltipText(), "Modulation Matrix");
    EXPECT_EQ (panel().getModSettingsButton().getTooltipText(), "Modulation Source Settings");

    auto* centre = dynamic_cast<YEV_KeytrackCentreSlider*> (panel().getStrip (1).getExtraControl());
    // Stops the test here if the cast fails, as the next line dereferences the pointer.
    ASSERT_NE (centre, nullptr);
    EXPECT_EQ (centre->getTooltip(), "Centre");

    auto& pressure = panel().getPressureStrip();
    EXPECT_EQ (pressure.getRiseKnob().getName(), "Rise Time");
    EXPECT_EQ (pressure.getRiseKnob().getTooltipText(), "Rise Time");
    EXPECT_EQ (pressure.getFallKnob().getName(), "Fall Time");
    EXPECT_EQ (pressure.getFallKnob().getTooltipText(), "Fall Time");
}

TEST_F (ModulationPage, MpeRelabelsAndShowsTheMpeSources)
{
    YEV_REQUIRE_TEST_DISPLAY();

    auto& pressure = panel().getPressureStrip();

    // Ends on a second switch to MPE, so the way back from the plain labels is tested as well as
    // the first change.
    for (const bool mpe : { true, false, true })
    {
        setMpe (mpe);
        const auto what = juce::String ("mpe ") + (mpe ? "on" : "off");

        EXPECT_EQ (panel().getStrip (2).getNameLabel().getText(), mpe ? "STRIKE" : "VELO") << what;
        EXPECT_EQ (panel().getHeading (3).getText(), mpe ? "STRIKE" : "VELO") << what;
        EXPECT_EQ (panel().getStrip (4).getNameLabel().getText(), mpe ? "PRESS" : "AFT") << what;
        EXPECT_EQ (panel().getHeading (5).getText(), mpe ? "PRESS" : "AFT") << what;

        // Slots 3 (LIFT) and 5 (TIMBRE) appear only with MPE, and their headings, one index
        // higher, have to come and go with them.
        for (const int slot : { 3, 5 })
        {
            EXPECT_EQ (panel().getStrip (slot).isVisible(), mpe) << what << " slot " << slot;
            EXPECT_EQ (panel().getHeading (slot + 1).isVisible(), mpe) << what << " slot " << slot;
        }

        EXPECT_EQ (pressure.getRiseKnob().isVisible(), mpe) << what;
        EXPECT_EQ (pressure.getFallKnob().isVisible(), mpe) << what;
        // The sub-label and the two time knobs take turns, so exactly one side is visible in
        // either mode.
        EXPECT_EQ (pressure.getSubLabel().isVisible(), ! mpe) << what;
    }
}

TEST_F (ModulationPage, StripPositionsOfTheFourLayouts)
{
    YEV_REQUIRE_TEST_DISPLAY();

    using Places = std::vector<std::pair<int, int>>; // slot, x

    // One combination of the two switches with the strip width and the places it should give,
    // listed left to right as shownStrips() returns them.
    struct Case
    {
        bool mpe, settings;
        int width;
        Places places;
    };

    // Within a row the step is constant. Without MPE it is 110 pixels, from 46 to 46 + 10 * 110 =
    // 1146. The two extra MPE strips narrow it to 94, from 36 to 36 + 12 * 94 = 1164. In the
    // settings view the wider strips step by 216, or by 200 with MPE, where the last one starts at
    // 56 + 5 * 200 = 1056.
    const Case cases[] {
        { false, false, 72, { { 6, 46 }, { 7, 156 }, { 8, 266 }, { 9, 376 }, { 10, 486 }, { 11, 596 }, { 12, 706 },
                              { 0, 816 }, { 2, 926 }, { 4, 1036 }, { 1, 1146 } } },
        { true, false, 72, { { 6, 36 }, { 7, 130 }, { 8, 224 }, { 9, 318 }, { 10, 412 }, { 11, 506 }, { 12, 600 },
                             { 0, 694 }, { 2, 788 }, { 5, 882 }, { 4, 976 }, { 3, 1070 }, { 1, 1164 } } },
        { false, true, 184, { { 0, 46 }, { 2, 262 }, { 4, 478 }, { 1, 694 } } },
        { true, true, 184, { { 0, 56 }, { 2, 256 }, { 5, 456 }, { 4, 656 }, { 3, 856 }, { 1, 1056 } } },
    };

    for (const auto& c : cases)
    {
        setMpe (c.mpe);
        // Written without an undo manager and without a click, so the page has to follow the
        // property itself.
        instanceSettings().setProperty (StateIDs::isModSettingVisible, c.settings, nullptr);
        const auto what = juce::String ("mpe ") + (c.mpe ? "on" : "off") + ", settings " + (c.settings ? "on" : "off");

        const auto shown = shownStrips();
        // Has to be an assertion that ends the test: the loop indexes places by the number of
        // shown strips and would run past its end if there were more.
        ASSERT_EQ (shown.size(), c.places.size()) << what;

        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_EQ (shown[i].slot, c.places[i].first) << what << " strip " << i;
            EXPECT_EQ (shown[i].x, c.places[i].second) << what << " strip " << i;
            auto& strip = panel().getStrip (shown[i].slot);
            // Setting x to 0 leaves top, width and height to compare, since x was checked above.
            // All the strips share the top edge 24 and the height 152 in both views.
            EXPECT_EQ (strip.getBounds().withX (0), juce::Rectangle<int> (0, 24, c.width, 152)) << what;
        }

        // The pad axes' strips exist, visible, but take no space.
        for (int slot = 13; slot < 17; ++slot)
        {
            EXPECT_TRUE (panel().getStrip (slot).isVisible());
            EXPECT_TRUE (panel().getStrip (slot).getBounds().isEmpty());
        }
    }
}

TEST_F (ModulationPage, TheSettingsViewHidesTheTimedSourcesAndShowsTheCurveSide)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // The click is checked at both ends, in the stored property and in the view the panel reports.
    host->click (panel().getModSettingsButton());
    EXPECT_TRUE ((bool) instanceSettings().getProperty (StateIDs::isModSettingVisible));
    EXPECT_TRUE (panel().isSettingsView());

    for (int slot = 6; slot <= 12; ++slot)
        EXPECT_FALSE (panel().getStrip (slot).isVisible()) << slot;

    // These are the sources left in the settings view while MPE is off; slots 3 and 5 would join
    // them with MPE on.
    for (const int slot : { 0, 1, 2, 4 })
    {
        auto& strip = panel().getStrip (slot);
        EXPECT_EQ (strip.getWidth(), 184) << slot;
        // The curve side starts 80 pixels in and fills the strip, as 80 + 104 = 184. The sub-label
        // sits directly below the square curve editor, which ends at y = 104.
        EXPECT_EQ (strip.getSubLabel().getBounds(), juce::Rectangle<int> (80, 104, 104, 24)) << slot;

        // The curve editor of the slot's transform, whole inside the strip.
        auto* editor = strip.getTransformEditor();
        ASSERT_NE (editor, nullptr) << slot;
        EXPECT_TRUE (editor->isShowing()) << slot;
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (80, 0, 104, 104)) << slot;
        // Slot 1 has the key tracking editor, which must also pass the cast to the general editor
        // type on the next line; the other slots must have the general type only.
        EXPECT_EQ (dynamic_cast<KeytrackTransformComponent*> (editor) != nullptr, slot == 1) << slot;
        EXPECT_NE (dynamic_cast<ModTransformComponent*> (editor), nullptr) << slot;
    }

    // The pressure strip's sub-label gives way to the time knobs in MPE mode only.
    EXPECT_TRUE (panel().getStrip (0).getSubLabel().isVisible());
    EXPECT_TRUE (panel().getStrip (4).getSubLabel().isVisible());

    // Key tracking also shows its centre note.
    auto* centre = dynamic_cast<YEV_KeytrackCentreSlider*> (panel().getStrip (1).getExtraControl());
    ASSERT_NE (centre, nullptr);
    EXPECT_TRUE (centre->isShowing());
    // Reaches exactly to the bottom of the strip, as 126 + 26 = 152.
    EXPECT_EQ (centre->getBounds(), juce::Rectangle<int> (80, 126, 104, 26));

    // Only the six note and controller sources have curves, and no other strip a centre.
    for (int slot = 0; slot < 17; ++slot)
    {
        // Covers hidden strips too: slots 3 and 5 own an editor even while MPE is off and they are
        // not shown.
        EXPECT_EQ (panel().getStrip (slot).getTransformEditor() != nullptr, slot < 6) << slot;
        EXPECT_EQ (panel().getStrip (slot).getExtraControl() != nullptr, slot == 1) << slot;
    }

    // A second click has to bring back the envelope, LFO and noise strips that the first one hid.
    host->click (panel().getModSettingsButton());
    EXPECT_FALSE (panel().isSettingsView());

    for (int slot = 6; slot <= 12; ++slot)
        EXPECT_TRUE (panel().getStrip (slot).isVisible()) << slot;
}

TEST_F (ModulationPage, ASelectionAttachesEveryStripAndNamesTheParameter)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // Built with the matrix's first row selected, the strips wait for a selection.
    EXPECT_EQ (panel().getStrip (0).getAttachedParameter(), nullptr);

    auto& destination = param ("Filter A Q 3");

    // Gives each slot an amount of its own, from -0.8 at slot 0 through about 0 at slot 8 to 0.8
    // at slot 16, so a strip attached to the wrong slot would show up. The amounts are set before
    // the selection, so the strips must read them when they attach rather than wait for a change.
    for (int slot = 0; slot < 17; ++slot)
        destination.setModAmount (slot, -0.8f + 0.1f * (float) slot);

    select ("Filter A Q 3");

    for (int slot = 0; slot < 17; ++slot)
    {
        auto& strip = panel().getStrip (slot);
        EXPECT_EQ (strip.getAttachedParameter(), &destination) << slot;
        EXPECT_NEAR (strip.getAmountControl().getValue(), -0.8 + 0.1 * slot, 1.0e-3) << slot;
    }

    EXPECT_EQ (panel().getNameLabel().getText(), "FILTER A Q 3");

    // Longer names are cut to 45 characters.
    const auto expected = destination.getParameterName (45).toUpperCase();
    EXPECT_EQ (panel().getNameLabel().getText(), expected);

    // Takes the first parameter whose name is longer than 45 characters and stops. The selection
    // goes by ID, as the name may be the shortened one. If no name is that long, nothing is
    // checked here.
    for (auto* p : parameters().getParameterList())
        if (p->getParameterName (100).length() > 45)
        {
            select (p->getParameterID());
            EXPECT_EQ (panel().getNameLabel().getText(), p->getParameterName (45).toUpperCase());
            EXPECT_EQ (panel().getNameLabel().getText().length(), 45);
            break;
        }

    // Amounts changed elsewhere (the matrix, undo) reach the strips.
    select ("Filter A Q 3");
    // The parameter is already attached here, so the new amount can reach the strip only by a
    // change notification.
    destination.setModAmount (Modulation::LfoBSlot, 0.25f);
    EXPECT_FLOAT_EQ ((float) panel().getStrip (Modulation::LfoBSlot).getAmountControl().getValue(), 0.25f);
}

TEST_F (ModulationPage, AStripEditsTheMappingAndKeepsTheDeadZone)
{
    YEV_REQUIRE_TEST_DISPLAY();

    select ("Osc A Gain");
    auto& strip = panel().getStrip (Modulation::EnvCSlot);
    auto& destination = param ("Osc A Gain");

    // Starts from 0.3 so that arriving at zero is a real change; from an amount of zero the dead
    // zone checks would pass without the strip doing anything.
    destination.setModAmount (Modulation::EnvCSlot, 0.3f);
    ASSERT_FLOAT_EQ ((float) strip.getAmountControl().getValue(), 0.3f);
    // A value of 0.0004 lies within the dead zone, so both the mapping and the slider must land on
    // exactly 0. The synchronous notification makes the edit finish before the next line reads it.
    strip.getAmountControl().setValue (0.0004, juce::sendNotificationSync);
    EXPECT_EQ (destination.getModAmount (Modulation::EnvCSlot), 0.0f);
    EXPECT_EQ (strip.getAmountControl().getValue(), 0.0);
    // Drops the steps recorded so far, so the undo below can only take back the drag.
    undoManager().clearUndoHistory();

    const auto centre = WindowHost::centreOf (strip.getAmountControl());
    // Screen y grows downwards, so this drag lowers the amount from 0 to below -0.05.
    host->drag (strip.getAmountControl(), centre, centre + juce::Point<float> (0.0f, 20.0f));
    EXPECT_LT (destination.getModAmount (Modulation::EnvCSlot), -0.05f);
    // The matrix row of the selected parameter shows the same mapping and has to follow an edit
    // made on the strip.
    EXPECT_FLOAT_EQ ((float) matrix().getSelectedRow()->getSlider (Modulation::EnvCSlot).getValue(),
                     destination.getModAmount (Modulation::EnvCSlot));

    // The drag was one step.
    ASSERT_TRUE (undoManager().undo());
    // A single undo goes all the way back to 0, so the mouse moves of one drag must share one
    // transaction. The strip has to follow the undo as well.
    EXPECT_EQ (destination.getModAmount (Modulation::EnvCSlot), 0.0f);
    EXPECT_EQ (strip.getAmountControl().getValue(), 0.0);
}

TEST_F (ModulationPage, TheMatrixButtonSendsItsKeyOnEveryClick)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // Has to listen before the first click, or that click's message would be missed.
    PropertyCounter counter (instanceSettings(), StateIDs::isModMatrixVisible);

    host->click (panel().getModMatrixButton());
    EXPECT_EQ (counter.count, 1);
    EXPECT_TRUE ((bool) instanceSettings().getProperty (StateIDs::isModMatrixVisible));

    // The second click stores the opposite value. Storing true again would send no message, and
    // the count would stay at 1.
    host->click (panel().getModMatrixButton());
    EXPECT_EQ (counter.count, 2);
    EXPECT_FALSE ((bool) instanceSettings().getProperty (StateIDs::isModMatrixVisible));
}

TEST_F (ModulationPage, BothButtonsShowTheirSettingsFromTheStartAndOnEveryChange)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // Set directly in the tree and not by clicks, so the buttons must take their state from the
    // settings.
    instanceSettings().setProperty (StateIDs::isModMatrixVisible, true, nullptr);
    instanceSettings().setProperty (StateIDs::isModSettingVisible, true, nullptr);
    EXPECT_TRUE (panel().getModMatrixButton().getToggleState());
    EXPECT_TRUE (panel().getModSettingsButton().getToggleState());

    // A page built on those settings shows them at once.
    ModulationPageStandIn reopened (state(), parameters(), instanceSettings());
    EXPECT_TRUE (reopened.panel.getModMatrixButton().getToggleState());
    EXPECT_TRUE (reopened.panel.getModSettingsButton().getToggleState());

    instanceSettings().setProperty (StateIDs::isModMatrixVisible, false, nullptr);
    instanceSettings().setProperty (StateIDs::isModSettingVisible, false, nullptr);

    // Both pages listen to the same settings tree, so one write has to reach the two of them.
    for (auto* p : { &panel(), &reopened.panel })
    {
        EXPECT_FALSE (p->getModMatrixButton().getToggleState());
        EXPECT_FALSE (p->getModSettingsButton().getToggleState());
    }
}

TEST_F (ModulationPage, PressureTimesAreEditedWithoutUndoAndFollowPatchLoads)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // The time knobs sit beside the curve editor, in the settings view.
    setMpe (true);
    instanceSettings().setProperty (StateIDs::isModSettingVisible, true, nullptr);
    auto& pressure = panel().getPressureStrip();
    // The mouse drag below needs a knob that is really on screen, which takes MPE and the settings
    // view together.
    ASSERT_TRUE (pressure.getFallKnob().isShowing());
    // A reference to the values the modulator itself uses. They are atomic, hence load() in the
    // checks.
    auto& times = processor().getModulators().getSlot (Modulation::PressureSlot).getPressureParameters();

    EXPECT_DOUBLE_EQ (pressure.getRiseKnob().getMaximum(), 1.0);
    EXPECT_DOUBLE_EQ (pressure.getFallKnob().getMaximum(), 4.0);

    const auto centre = WindowHost::centreOf (pressure.getFallKnob());
    // An upward drag, as y gets smaller, so the fall time rises.
    host->drag (pressure.getFallKnob(), centre, centre - juce::Point<float> (0.0f, 40.0f));
    EXPECT_GT (times.fall.load(), 0.05f);
    EXPECT_FLOAT_EQ ((float) pressure.getFallKnob().getValue(), times.fall.load());
    // Means something only while the undo history is empty beforehand: the steps above must not
    // record anything either.
    EXPECT_FALSE (undoManager().canUndo());

    // Sets the other knob without the mouse, so the two ways of editing are both shown to leave
    // the undo history alone.
    pressure.getRiseKnob().setValue (0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (times.rise.load(), 0.5f);
    EXPECT_FALSE (undoManager().canUndo());

    // A patch's modulation state brings its own times.
    auto modulators = processor().getModulators().toValueTree();
    auto slotTree = modulators.getChild (Modulation::PressureSlot);
    // The pressure times are the fourth child of the slot's tree. The index depends on the order
    // in which the slot writes its state, so the validity check below catches a changed layout
    // before the properties are set.
    auto pressureTree = slotTree.getChild (3);
    ASSERT_TRUE (pressureTree.isValid());
    pressureTree.setProperty (ModulatorIDs::rise, 0.25, nullptr);
    pressureTree.setProperty (ModulatorIDs::fall, 3.0, nullptr);
    processor().getModulators().fromValueTree (modulators);

    // Loading has to notify the knobs, which held about 0.5 and the dragged fall time until now.
    EXPECT_FLOAT_EQ ((float) pressure.getRiseKnob().getValue(), 0.25f);
    EXPECT_FLOAT_EQ ((float) pressure.getFallKnob().getValue(), 3.0f);
}

TEST_F (ModulationPage, EveryStripFeedsItsScopeAtZoomTwo)
{
    YEV_REQUIRE_TEST_DISPLAY();

    for (int slot = 0; slot < 17; ++slot)
    {
        // The zoom belongs to the display in the processor's slot, not to the strip, so it is read
        // from there while the page exists.
        EXPECT_FLOAT_EQ (processor().getModulators().getSlot (slot).getDisplay().getZoom(), 2.0f) << slot;
        ASSERT_NE (panel().getStrip (slot).getScope(), nullptr);
        // Checks the parent as well, so a scope that ended up in another slot's strip would fail.
        EXPECT_EQ (panel().getStrip (slot).getScope()->getParentComponent(), &panel().getStrip (slot));
    }
}

TEST_F (ModulationPage, HeadingsStandOverTheMatrixColumns)
{
    YEV_REQUIRE_TEST_DISPLAY();

    EXPECT_EQ (panel().getNameLabel().getBounds(), juce::Rectangle<int> (28, 200, 256, 24));
    EXPECT_EQ (panel().getModMatrixButton().getBounds(), juce::Rectangle<int> (888, 184, 400, 48));
    EXPECT_EQ (panel().getModSettingsButton().getBounds(), juce::Rectangle<int> (1256, 24, 32, 128));
    // The headings end where the matrix starts, as 272 + 22 = 294, and the destination heading
    // shares its left edge of 32.
    EXPECT_EQ (matrix().getBounds(), juce::Rectangle<int> (32, 294, 1272, 676));
    EXPECT_EQ (panel().getHeading (0).getBounds(), juce::Rectangle<int> (32, 272, 152, 22));

    // One row is enough as the measure; the columns are taken from its sliders in both modes.
    auto* row = matrix().getRow (0);

    for (const bool mpe : { false, true })
    {
        setMpe (mpe);

        for (int slot = 0; slot < 13; ++slot)
        {
            auto& heading = panel().getHeading (slot + 1);
            auto& slider = row->getSlider (slot);
            EXPECT_EQ (heading.isVisible(), slider.isVisible()) << "mpe " << mpe << " slot " << slot;

            if (! slider.isVisible())
                continue;

            // Slider bounds are relative to the slider's own parent, so they are converted to the
            // page's coordinates before they are compared.
            const auto sliderInPage = panel().getLocalArea (&slider, slider.getLocalBounds());
            // Allows one pixel, as centres of whole-number bounds of different widths can round
            // apart.
            EXPECT_NEAR (heading.getBounds().getCentreX(), sliderInPage.getCentreX(), 1) << "mpe " << mpe << " slot " << slot;
            EXPECT_EQ (heading.getY(), 272);
        }

        // First and last columns as drawn: ENV A at 190, KEY at 1210 (78 wide).
        EXPECT_EQ (panel().getHeading (7).getX(), 190);
        EXPECT_EQ (panel().getHeading (2).getBounds(), juce::Rectangle<int> (1210, 272, 78, 22));
        // The outer columns stay put and the step between them changes. Eleven columns step by
        // 102, as 190 + 10 * 102 = 1210, and thirteen with MPE step by 85, as 190 + 12 * 85 =
        // 1210.
        EXPECT_EQ (panel().getHeading (8).getX(), mpe ? 275 : 292);
    }
}
