/*
 * Opens the plugin editor on a processor shared by the tests and checks the modulation page by its
 * state, its layout and its pixels. SetUp() puts the amounts, undo history and settings back to a
 * known start, because the processor outlives each test. A test then writes the settings it needs,
 * opens an editor, reaches the page through panelOf() and compares it with the parameters. The
 * snapshot test repeats this for each mix of theme, MPE and page form, first on the page alone and
 * then on the whole editor at half size.
 */
#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "editor/YEV_Slider.h"
#include "editor/modulation/YEV_ModulationPanel.h"
#include "gui/bv_ForEachChildOfType.h"
#include "processor/StateIDs.h"
#include "support/EditorFixture.h"
#include "support/ProcessorFixture.h"
#include "support/SharedProcessorSuite.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"

/*  The modulation page inside the real editor: a click on any control of
    the instrument page shows that parameter's modulation, a strip's drag
    sets the mapping, the two buttons come back as the settings say, and
    pictures of the page in every form for review (build/gui-snapshots),
    each checked: not blank, the selected row outlined in the theme's
    accent, the strips and the matrix inside their places of the page. */

using namespace yev::test;

namespace
{
class ModulationPageInEditor : public yev::test::SharedProcessorSuite
{
protected:
    void SetUp() override
    {
        for (auto* parameter : processor().getParameters().getParameterList())
            parameter->clearMatrixModulation();

        // Comes after the amounts are cleared, so that whatever earlier tests or the clearing
        // itself recorded cannot be undone into this test.
        processor().getParameters().getUndoManager().clearUndoHistory();
        processor().getUserSettings().setDefaults();
        processor().getInstanceSettings().setDefaults();
        // Has to follow setDefaults(), which would otherwise overwrite it.
        processor().getInstanceSettings().setProperty (StateIDs::isBrowserVisible, false);
    }

    static YEV_ModulationPanel& panelOf (PluginEditor& editor)
    {
        return editor.getPanel().getPage().modulationPanel;
    }

    // The result of the lookup is dereferenced directly, so the id must name an existing
    // parameter.
    static ParameterBase& param (const juce::String& id) { return *processor().getParameters().getParameter (id); }

};

/** The first visible parameter control of a section panel of the page. */
YEV_Slider* firstControlOf (juce::Component& panel)
{
    // The walk goes through all the sliders and cannot stop early; the null check on found keeps
    // the first match. isShowing() needs the parents visible too, so the editor has to be on
    // screen, and the size test passes over sliders too small to click. Returns null when nothing
    // fits.
    YEV_Slider* found = nullptr;

    brenvo::gui::forEachChildOfType<YEV_Slider> (&panel, [&found] (YEV_Slider* slider)
                                                 {
                                                     if (found == nullptr && slider->isShowing()
                                                         && slider->getWidth() > 8 && slider->getHeight() > 8)
                                                         found = slider;
                                                 });
    return found;
}
/** Pixels of the area that lie at least 40 % of the way from grey towards
    the accent (red well above blue, as the orange has it and neither
    theme's greys do). */
int countTinted (const Snapshot& snapshot, juce::Rectangle<int> area, juce::Colour accent)
{
    // The measure is red minus blue, which is 0 for a pure grey. For the accent E0A84D it is 224 -
    // 77 = 147, so a pixel counts from a difference of 59 upwards. The accent must have more red
    // than blue, or greys would count as well.
    const auto accentTint = (int) accent.getRed() - (int) accent.getBlue();
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = snapshot.colourAt (x, y);

            if (((int) c.getRed() - (int) c.getBlue()) * 10 >= accentTint * 4)
                ++count;
        }

    return count;
}
} // namespace

TEST_F (ModulationPageInEditor, ClickingAControlShowsItsModulationAndAStripSetsTheAmount)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // Written before the editor is created, so that it opens at this scale.
    processor().getUserSettings().setProperty (StateIDs::scaleFactor, 0.5);
    ShownEditor shown (processor());
    ASSERT_TRUE (shown.host().isReady());
    auto& page = panelOf (shown.editor());

    auto* control = firstControlOf (shown.editor().getPanel().getPage().mixerPanel);
    ASSERT_NE (control, nullptr);
    // A control's name is the id of its parameter, which is why it can be used for the lookup here
    // and compared with the matrix row's name below.
    auto& destination = param (control->getName());

    shown.host().click (*control);

    EXPECT_EQ (page.getNameLabel().getText(), destination.getParameterName (45).toUpperCase());
    ASSERT_NE (page.getMatrix().getSelectedRow(), nullptr);
    EXPECT_EQ (page.getMatrix().getSelectedRow()->getName(), control->getName());

    // Compares addresses: every strip must point at the clicked parameter itself, each for its own
    // slot.
    for (int slot = 0; slot < YEV_ModulationPanel::numStrips; ++slot)
        EXPECT_EQ (page.getStrip (slot).getAttachedParameter(), &destination) << slot;

    auto& strip = page.getStrip (Modulation::EnvBSlot);
    ASSERT_TRUE (strip.isShowing());
    const auto centre = WindowHost::centreOf (strip.getAmountControl());
    // y grows downwards, so subtracting 20 drags upwards and raises the amount. The check below
    // asks only for more than 0.05, since the exact amount depends on how far the control moves
    // per pixel.
    shown.host().drag (strip.getAmountControl(), centre, centre - juce::Point<float> (0.0f, 20.0f));

    EXPECT_GT (destination.getModAmount (Modulation::EnvBSlot), 0.05f);
    // The matrix row must follow an edit made in the strip. Its slider holds a double, hence the
    // cast before comparing with the float amount.
    EXPECT_FLOAT_EQ ((float) page.getMatrix().getSelectedRow()->getSlider (Modulation::EnvBSlot).getValue(),
                     destination.getModAmount (Modulation::EnvBSlot));
}

TEST_F (ModulationPageInEditor, AReopenedEditorShowsBothButtonsAsTheSettingsSay)
{
    processor().getUserSettings().setProperty (StateIDs::scaleFactor, 0.3);
    processor().getInstanceSettings().setProperty (StateIDs::isModMatrixVisible, true);
    processor().getInstanceSettings().setProperty (StateIDs::isModSettingVisible, true);
    processor().getInstanceSettings().setProperty (StateIDs::selectedParamId, "Osc B Gain");

    // The editor is closed at the end of each pass. The second opening shows that closing the
    // first one left the stored settings as they were.
    for (int opening = 0; opening < 2; ++opening)
    {
        OpenEditor open (processor());
        auto& page = panelOf (open.editor());

        EXPECT_TRUE (page.getModMatrixButton().getToggleState()) << opening;
        EXPECT_TRUE (page.getModSettingsButton().getToggleState()) << opening;
        EXPECT_TRUE (page.isSettingsView()) << opening;
        // With both settings on, the page takes its expanded height for the matrix and shows the
        // settings view at the same time.
        EXPECT_EQ (page.getHeight(), YEV_GUI_V2::expandedModulationHeight) << opening;
        EXPECT_EQ (page.getStrip (0).getAttachedParameter(), &param ("Osc B Gain")) << opening;
    }
}

TEST_F (ModulationPageInEditor, SnapshotsOfEveryForm)
{
    // The loop uses three of the four combinations. The fourth, with both on, is the one the
    // reopening test checks.
    struct Form
    {
        bool matrixOpen, settingsView;
    };

    // Rows to show: two modulated parameters, the second one selected.
    param ("Osc A Gain").setModAmount (Modulation::EnvBSlot, 0.5f);
    param ("Filter A Q 3").setModAmount (Modulation::LfoASlot, -0.35f);
    param ("Filter A Q 3").setModAmount (Modulation::KeytrackSlot, 1.0f);

    for (int theme = 0; theme < 2; ++theme)
        for (const bool mpe : { false, true })
            for (const auto form : { Form { false, false }, Form { true, false }, Form { false, true } })
            {
                const auto open = form.matrixOpen;
                auto& user = processor().getUserSettings();
                user.setProperty (StateIDs::lightMode, theme);
                user.setProperty (StateIDs::scaleFactor, 0.5);
                user.setProperty (StateIDs::isExtended, true);
                user.setProperty (StateIDs::mpe, mpe);
                processor().getInstanceSettings().setProperty (StateIDs::isModMatrixVisible, open);
                processor().getInstanceSettings().setProperty (StateIDs::isModSettingVisible, form.settingsView);
                // This parameter is selected in every pass, so its row has to carry the outline,
                // while the row of "Filter A Q 3" is modulated but must have none.
                processor().getInstanceSettings().setProperty (StateIDs::selectedParamId, "Osc A Gain");

                OpenEditor opened (processor());
                // Lets pending messages be handled before the pictures are taken, so that they
                // show the finished layout.
                flushMessages();
                auto& editor = opened.editor();
                auto& page = panelOf (editor);

                // Names the picture after its form, with the theme passed separately when saving.
                // The string below joins the two, so that a failure message tells which pass it
                // came from.
                const auto name = juce::String ("page_") + (open ? "matrix" : form.settingsView ? "settings" : "strips")
                                + (mpe ? "_mpe" : "");
                const auto what = name + " " + themeName (theme);

                // At design size.
                const auto snapshot = takeSnapshot (page);
                snapshot.save (currentSuiteName(), name, themeName (theme));
                // A fatal check: it leaves the test function, so the remaining forms are not
                // tried, because the pixel checks mean nothing on a blank picture.
                ASSERT_FALSE (snapshot.isBlank()) << what;
                EXPECT_GT (snapshot.countDistinctColours (16), 8) << what;

                const auto pageBounds = page.getLocalBounds();
                // These are the page's own units, which the editor's scale of 0.5 does not change.
                // Only the open matrix makes the page higher.
                EXPECT_EQ (pageBounds, juce::Rectangle<int> (0, 0, 1320, open ? 976 : 256)) << what;

                // Each shown strip inside the strip band, left of the settings button.
                const auto band = juce::Rectangle<int> (0, 24, YEV_ModulationPanel::settingsButtonArea.getX(), 152);
                int shownStrips = 0;

                for (int slot = 0; slot < 13; ++slot)
                {
                    if (auto& strip = page.getStrip (slot); strip.isVisible())
                    {
                        ++shownStrips;
                        EXPECT_TRUE (band.contains (strip.getBounds()))
                            << what << " strip " << slot << " at " << strip.getBounds().toString();
                    }
                }

                // MPE adds two strips in either view: 11 become 13, which is all of them, and the
                // 4 of the settings view become 6.
                EXPECT_EQ (shownStrips, form.settingsView ? (mpe ? 6 : 4) : (mpe ? 13 : 11)) << what;

                // Holds in every form: the matrix keeps its place even when closed. Only when it
                // is open must the page be high enough to contain it.
                EXPECT_EQ (page.getMatrix().getBounds(), YEV_ModulationPanel::matrixArea) << what;

                // theme is also the value written to lightMode, so the second colour belongs to
                // light mode.
                const auto accent = theme == 0 ? juce::Colour (0xFFE0A84Du) : juce::Colour (0xFFE9940Au);

                if (open)
                {
                    EXPECT_TRUE (pageBounds.contains (page.getMatrix().getBounds())) << what;

                    // The selected row's outline: its top edge in the accent.
                    auto* row = page.getMatrix().getSelectedRow();
                    ASSERT_NE (row, nullptr) << what;
                    EXPECT_EQ (row->getName(), "Osc A Gain") << what;
                    const auto rowArea = page.getLocalArea (row, row->getLocalBounds());
                    // Two lines of pixels, 3 below the row's top, starting 30 in from the left and
                    // ending 50 before the right so that the ends stay out. Both lines are
                    // counted, so asking for half the width means a quarter of the pixels: in a
                    // row 1000 wide, the strip is 920 wide and more than 460 of its 1840 pixels
                    // must match.
                    const auto topEdge = juce::Rectangle<int> (rowArea.getX() + 30, rowArea.getY() + 3,
                                                               rowArea.getWidth() - 80, 2);
                    EXPECT_GT (snapshot.countColour (topEdge, accent, 24), topEdge.getWidth() / 2)
                        << what << " at " << topEdge.toString() << ": " << toHex (snapshot.colourAt (topEdge.getCentre()));

                    // The other rows have no outline.
                    for (int i = 0; i < page.getMatrix().getNumRows(); ++i)
                        if (auto* other = page.getMatrix().getRow (i); other != row)
                        {
                            // The same strip of each other row, where a few stray matches below a
                            // tenth of the width are tolerated.
                            const auto area = page.getLocalArea (other, other->getLocalBounds());
                            const auto edge = juce::Rectangle<int> (area.getX() + 30, area.getY() + 3,
                                                                    area.getWidth() - 80, 2);
                            EXPECT_LT (snapshot.countColour (edge, accent, 24), edge.getWidth() / 10) << what;
                        }
                }

                // Through the editor's transform at half size.
                const auto whole = takeSnapshot (editor);
                // Converts the page's bounds through the editor's transform, which gives the part
                // of the whole picture to cut out: 1320 becomes 660, and 976 or 256 becomes 488 or
                // 128, with 1 allowed for rounding.
                const auto inEditor = editor.getLocalArea (&page, pageBounds);
                const auto crop = Snapshot (whole.getImage().getClippedImage (inEditor), 1.0f);
                crop.save (currentSuiteName(), name + "_half", themeName (theme));
                EXPECT_FALSE (crop.isBlank()) << what;
                EXPECT_NEAR (inEditor.getWidth(), 660, 1) << what;
                EXPECT_NEAR (inEditor.getHeight(), open ? 488 : 128, 1) << what;

                if (open)
                {
                    auto* row = page.getMatrix().getSelectedRow();
                    // Taken in the editor's coordinates first, then moved by the page's position,
                    // because the crop begins at the page's corner.
                    const auto rowArea = editor.getLocalArea (row, row->getLocalBounds()) - inEditor.getPosition();
                    // The insets are half of the 30 and 80 used at full size. The line at 3 to 5
                    // units now falls at about 1.5 to 2.5 pixels, so a height of 4 from the top of
                    // the row catches it wherever rounding puts it.
                    const auto topEdge = juce::Rectangle<int> (rowArea.getX() + 15, rowArea.getY(),
                                                               rowArea.getWidth() - 40, 4);

                    // At half size the 2-unit line shares its pixels with the
                    // background: count pixels pulled towards the orange.
                    EXPECT_GT (countTinted (crop, topEdge, accent), topEdge.getWidth() * 2 / 3)
                        << what << " half size at " << topEdge.toString() << ": " << toHex (crop.colourAt (topEdge.getCentre()));
                }
            }
}
