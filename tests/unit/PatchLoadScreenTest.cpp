#include <gtest/gtest.h>

#include <iterator>

#include "editor/PluginEditor.h"
#include "dsp/Wavetable.h"
#include "processor/StateIDs.h"
#include "support/EditorFixture.h"
#include "support/ScreenPixels.h"
#include "support/SharedProcessorSuite.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

/*  Factory patches loaded by clicks on their rows in the open editor's
    browser, on the private display. A load draws again only what it
    changed; what the window then shows on the screen, with the browser
    closed, must be what an editor opened afresh on the loaded patch shows:
    every changed value drawn, and no control, label or graph left with an
    old picture. The modulation matrix is open for every other load: its
    rows, their order, its view and the selected row with the modulation
    page's strips are judged too. */

using namespace yev::test;

namespace
{
const juce::File buildData { YEV_BUILD_DATA_DIR };

class PatchLoadScreen : public SharedProcessorSuite
{
protected:
    static void SetUpTestSuite()
    {
        SharedProcessorSuite::SetUpTestSuite();
        ASSERT_TRUE (harness->installFactoryLibrary (buildData, 48000.0, 512));
    }

    void SetUp() override
    {
        processor().getInstanceSettings().setDefaults();
        processor().getInstanceSettings().setProperty (StateIDs::isBrowserVisible, true);
        processor().getUserSettings().setProperty (StateIDs::ksvFontSize, 0);
        processor().getUserSettings().setProperty (StateIDs::scaleFactor, 0.5);
    }

    static brenvo::ksv::PatchLibrary_List& patchList (ShownEditor& shown)
    {
        return shown.editor().getPanel().getBrowser().getPatchLibrary().getPatchList();
    }

    /** The new waveforms handed over and every pending picture on the
        screen, the pointer away from the window. */
    static void settle (ShownEditor& shown)
    {
        shown.host().moveOutside();
        runMessagesUntil ([] { return ! processor().isBuildingTablesInBackground(); }, 10000);
        flushMessages (200);
        shown.host().getPeer().performAnyPendingRepaintsNow();
        flushMessages (200);
    }

    static juce::Image screenOf (ShownEditor& shown)
    {
        return readScreenPixels (shown.editor().getScreenBounds());
    }

    /** What this test does not judge, on the screen image of the editor:
        the waveform displays (drawn again when the new tables are handed
        over, a moment that differs from one opening to the next). */
    static juce::RectangleList<int> unjudgedAreas (ShownEditor& shown)
    {
        juce::RectangleList<int> areas;
        auto& editor = shown.editor();

        std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (dynamic_cast<Wavetable::Listener*> (child) != nullptr)
                    areas.add (child->getScreenBounds() - editor.getScreenPosition());
                else
                    visit (*child);
            }
        };

        visit (editor);
        return areas;
    }

    /** Pixels whose colour differs by more than a step of antialiasing. */
    static int differingPixels (const juce::Image& a, const juce::Image& b, const juce::RectangleList<int>& skipped,
                                juce::Rectangle<int>& where)
    {
        int differing = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                if (skipped.containsPoint ({ x, y }))
                    continue;

                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

                if (juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                std::abs (p.getBlue() - q.getBlue()))
                    > 48)
                {
                    where = differing++ == 0 ? juce::Rectangle<int> (x, y, 1, 1) : where.getUnion ({ x, y, 1, 1 });
                }
            }

        return differing;
    }
};
} // namespace

TEST_F (PatchLoadScreen, AfterEachLoadByClickTheScreenShowsWhatAFreshEditorShows)
{
    YEV_REQUIRE_TEST_DISPLAY();
    int numRows = 0;

    {
        ShownEditor shown (processor());
        numRows = patchList (shown).getNumRows();
    }

    ASSERT_GE (numRows, 8) << "the factory library is listed";

    // Patches far apart in the list, so that each load changes much: other
    // knobs, lines, filters, waveforms, tags and rows.
    const int rows[] { 0, numRows / 3, numRows - 1, numRows / 2 };

    for (int load = 0; load < (int) std::size (rows); ++load)
    {
        const auto row = rows[load];
        const bool matrixOpen = load % 2 == 1;
        juce::Image loaded, fresh;
        juce::String name;
        juce::RectangleList<int> unjudged;
        processor().getInstanceSettings().setProperty (StateIDs::isModMatrixVisible, matrixOpen);

        {
            processor().getInstanceSettings().setProperty (StateIDs::isBrowserVisible, true);
            ShownEditor shown (processor());
            auto& list = patchList (shown);
            list.scrollToEnsureRowIsOnscreen (row);
            flushMessages (50);
            shown.host().click (list, list.getRowPosition (row, true).getCentre().toFloat());
            settle (shown);
            name = processor().getPatchManager().getCurrentPatchName();
            ASSERT_EQ (list.getSelectedRow(), row);

            // The browser closed, as the user does to see the sound's panels.
            processor().getInstanceSettings().setProperty (StateIDs::isBrowserVisible, false);
            settle (shown);
            ASSERT_FALSE (shown.editor().getPanel().getBrowser().isVisible());
            loaded = screenOf (shown);
            unjudged = unjudgedAreas (shown);
        }

        {
            ShownEditor shown (processor());
            settle (shown);
            fresh = screenOf (shown);
        }

        ASSERT_TRUE (loaded.isValid() && fresh.isValid());
        ASSERT_EQ (loaded.getBounds(), fresh.getBounds());
        juce::Rectangle<int> where;
        const auto differing = differingPixels (loaded, fresh, unjudged, where);

        if (differing > 0)
        {
            Snapshot (loaded, 1.0f).save (currentSuiteName(), "loaded_" + juce::String (row), "dark");
            Snapshot (fresh, 1.0f).save (currentSuiteName(), "fresh_" + juce::String (row), "dark");
        }

        EXPECT_EQ (differing, 0) << name << " (row " << row << (matrixOpen ? ", matrix open" : "")
                                 << "): differing pixels within " << where.toString();
    }
}
