/*
 * Drives the metadata display and the macro strip and reads back their labels, bounds, visibility
 * and pixels. Data reaches the panels in two ways: patch files are written, rescanned and selected
 * through the library, or a hand-built entry is passed straight to a panel where exact property
 * values matter. The files have to be written before rescan() and selected after it. The tests
 * change the font scale on the look the panels share, and the panels take it over when
 * refreshLabels() or repaintKnobs() is called. Hover and drag tests put a panel into a real window
 * first.
 */
#include <gtest/gtest.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_MacroSection.h"
#include "ksv/browser/bv_MetadataDisplay.h"
#include "support/BrowserListFixture.h"
#include "support/PatchFixtures.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"
#include "support/WindowedContent.h"

/*  The panels above the browser's lists over a real library: the metadata
    display (name, author, first line of the notes with its hover popup, the
    tag row that never wraps, clearing when patches go) and the macro strip
    (captions from the selected patch, knobs bound to nothing). */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::MacroSection;
using brenvo::ksv::MetadataDisplay;

namespace
{
/** Writes a user patch with these metadata properties set. */
juce::File writeTaggedPatch (const juce::File& folder, const juce::String& name,
                             std::initializer_list<std::pair<juce::Identifier, juce::String>> metadata)
{
    auto patch = makePatchTree (name, "User");
    // A ValueTree is a handle to shared data, so the properties set through this child end up in
    // the patch that is written below.
    auto tree = patch.getChildWithName (IDs::metadata);

    for (const auto& [key, value] : metadata)
        tree.setProperty (key, value, nullptr);

    // The file is named after the patch, so two patches in one folder need different names.
    const auto file = folder.getChildFile (name + ".xml");
    writePatchTree (patch, file);
    return file;
}

// Texts in knob order, so a whole strip can be compared in one expectation.
juce::StringArray captionsOf (const MacroSection& strip)
{
    juce::StringArray captions;
    for (const auto& knob : strip.knobs)
        captions.add (knob.label.getText());
    return captions;
}
} // namespace

// Holds one of each panel, built over the fixture's library and given the look by hand, as no
// browser is there to do it. The display is 1400 pixels wide, which the tag positions in the tests
// build on.
class MetadataPanels : public BrowserListFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: the panels below take the pointer to the library this sets up.
        BrowserListFixture::SetUp();
        display = std::make_unique<MetadataDisplay> (&library());
        display->setSize (1400, 210);
        display->initialiseLookAndFeel (&lnf, display.get());
        strip = std::make_unique<MacroSection> (&library());
        strip->setSize (800, 210);
        strip->initialiseLookAndFeel (&lnf, strip.get());

        // The browser's push of its look reaches the panels as its children.
        display->lookAndFeelSet();
        strip->lookAndFeelSet();
    }

    void TearDown() override
    {
        // The panels go before the fixture's own teardown, since they were built with a pointer to
        // its library.
        strip.reset();
        display.reset();
        BrowserListFixture::TearDown();
    }

    void select (const juce::File& file) { library().setSelected (file.getFullPathName(), true); }

    std::unique_ptr<MetadataDisplay> display;
    std::unique_ptr<MacroSection> strip;
};

//==============================================================================
TEST_F (MetadataPanels, TheSelectedPatchShowsItsTagsInOneRowWithTheEmptyPlainTypesSlot)
{
    const auto file = writeTaggedPatch (userFolder, "Glass Pad",
                                        { { IDs::category, "Pads" }, { IDs::types, "Bass,Lead" },
                                          { IDs::timbres, "Warm" }, { IDs::notes, "Soft and wide" } });
    rescan();
    select (file);

    EXPECT_EQ (display->nameValue.getText(), "Glass Pad");
    EXPECT_EQ (display->authorValue.getText(), "Tester");
    EXPECT_EQ (display->notesValue.getText(), "Soft and wide");

    // The order of the labels: category, the plain types text, the numbered types, then the
    // timbres. The file stores "Bass,Lead" as one text, and the library entry delivers it as two
    // tags.
    const juce::StringArray expected { "Pads", "", "Bass", "Lead", "Warm" };
    const auto& tags = display->tagLabels;
    // The row starts at 30 percent of the width, 0.3 * 1400 = 420; from there each tag must begin
    // exactly where the one before ends.
    auto x = juce::roundToInt (0.3 * display->getWidth());

    for (int i = 0; i < expected.size(); ++i)
    {
        const auto& tag = tags[(size_t) i];
        EXPECT_EQ (tag.getText(), expected[i]) << i;
        EXPECT_EQ (tag.getX(), x) << "tag " << i << " follows the one before";
        EXPECT_EQ (tag.getY(), tags[0].getY()) << "one row";
        EXPECT_GT (tag.getHeight(), 0);
        x = tag.getRight();
    }

    // The plain "types" text is empty in a library entry: a 10-pixel slot.
    EXPECT_EQ (tags[1].getWidth(), 10);
    // A tag with text is wider than the 10-pixel slot plus the spacing, because the width of the
    // text comes on top of both.
    EXPECT_GT (tags[0].getWidth(), 10 + (int) lnf.getBaseSpacing());

    for (size_t i = (size_t) expected.size(); i < tags.size(); ++i)
        EXPECT_TRUE (tags[i].getText().isEmpty()) << i;
}

TEST_F (MetadataPanels, ThePatchSelectedNextShowsNothingOfTheOneBefore)
{
    const auto many = writeTaggedPatch (userFolder, "Glass Pad",
                                        { { IDs::category, "Pads" }, { IDs::types, "Bass,Lead" },
                                          { IDs::timbres, "Warm,Bright,Airy" }, { IDs::notes, "Soft and wide" } });
    const auto few = writeTaggedPatch (userFolder, "Bare Saw", { { IDs::category, "Leads" } });
    rescan();
    select (many);
    // Category at 0, the empty slot at 1, Bass and Lead at 2 and 3, so the three timbres take 4 to
    // 6 and "Airy" is the last label filled. This makes sure there is old text to clear.
    ASSERT_EQ (display->tagLabels[6].getText(), "Airy");

    select (few);

    EXPECT_EQ (display->nameValue.getText(), "Bare Saw");
    EXPECT_TRUE (display->notesValue.getText().isEmpty());
    EXPECT_EQ (display->tagLabels[0].getText(), "Leads");
    const auto& tags = display->tagLabels;

    for (size_t i = 1; i < tags.size(); ++i)
    {
        EXPECT_TRUE (tags[i].getText().isEmpty()) << "tag " << i;
        // Either the 10 pixels of an empty slot or 0 for a label that is not placed.
        EXPECT_LE (tags[i].getWidth(), 10) << "tag " << i << " keeps no room for an old text";
    }
}

TEST_F (MetadataPanels, TagTextsLoseTheirCommasAndSurroundingBlanks)
{
    // A comma is removed, not treated as a separator: "Pa,ds" becomes one tag "Pads". Blanks go at
    // the ends but stay between words, and a text of nothing but commas or blanks ends up empty.
    const struct
    {
        const char* stored;
        const char* shown;
    } cases[] = {
        { "Pads", "Pads" }, { " Pads  ", "Pads" }, { "Pa,ds", "Pads" }, { ", Pads ,", "Pads" },
        { "Soft Pads", "Soft Pads" }, { ",", "" }, { "   ", "" },
    };

    for (const auto& c : cases)
    {
        // Built by hand, so the raw text reaches the display without the library splitting or
        // trimming it first.
        juce::ValueTree entry (IDs::patchEntry);
        entry.setProperty (IDs::name, "Any", nullptr);
        entry.setProperty (IDs::category, c.stored, nullptr);
        entry.setProperty ("timbres0", c.stored, nullptr);
        display->showEntry (entry);

        EXPECT_EQ (display->tagLabels[0].getText(), c.shown) << "category '" << c.stored << "'";
        // Index 2 because the entry has no numbered types: the category is 0, the plain types slot
        // 1, and the first timbre follows directly.
        EXPECT_EQ (display->tagLabels[2].getText(), c.shown) << "timbre '" << c.stored << "'";
    }
}

TEST_F (MetadataPanels, TagsThatDoNotFitMoveOutOfSightAndNoneIsCut)
{
    juce::ValueTree entry (IDs::patchEntry);
    entry.setProperty (IDs::category, "Atmospheric Textures", nullptr);

    for (int i = 0; i < 10; ++i)
        entry.setProperty ("types" + juce::String (i), "Type Number " + juce::String (i), nullptr);
    for (int i = 0; i < 10; ++i)
        entry.setProperty ("timbres" + juce::String (i), "Timbre " + juce::String (i), nullptr);

    display->setSize (1400, 210);
    display->showEntry (entry);

    const auto W = display->getWidth();
    const auto H = display->getHeight();
    int shown = 0;
    bool hiding = false;

    for (const auto& tag : display->tagLabels)
    {
        // The first tag of width 0 ends the row. From there on the rest must be hidden too, even a
        // shorter one that would still fit, so the visible tags are an unbroken start of the list.
        if (! hiding && tag.getWidth() == 0)
            hiding = true;

        if (hiding)
        {
            // Twice the width and height of the display, (2800, 420) here, with no size: outside
            // the visible area and not able to take the mouse.
            EXPECT_EQ (tag.getBounds(), juce::Rectangle<int> (2 * W, 2 * H, 0, 0)) << tag.getText();
            continue;
        }

        ++shown;
        EXPECT_LE (tag.getRight(), W) << tag.getText();
        // Holds for the empty slot as well, which has a bar of 0 and so a width of 10.
        EXPECT_EQ (tag.getWidth(), tag.getBarWidth() + 10) << "the whole text fits: " << tag.getText();
    }

    EXPECT_GE (shown, 3);
    EXPECT_TRUE (hiding) << "twenty long tags cannot all fit 1400 pixels";

    // The same entry on a display wide enough shows all 20 labels; of its
    // 22 texts (category, the empty plain types, ten types, ten timbres) the
    // last two are dropped.
    display->setSize (20000, 210);
    // showEntry() is not called again, so the resize alone has to lay out the tags and bring the
    // hidden ones back.
    for (const auto& tag : display->tagLabels)
        EXPECT_GT (tag.getWidth(), 0) << tag.getText();
    // The numbered types take 2 to 11 and the timbres start at 12, so the last label, 19, shows
    // number 19 - 12 = 7.
    EXPECT_EQ (display->tagLabels.back().getText(), "Timbre 7");
}

TEST_F (MetadataPanels, RemovingTheShownPatchClearsItAndOtherRemovalsLeaveIt)
{
    const auto file = writeTaggedPatch (userFolder, "Going",
                                        { { IDs::category, "Keys" }, { IDs::notes, "First\nSecond" } });
    const auto other = writeFixturePatch (userFolder, "Staying", "User");
    writeFixturePatch (userFolder, "Elsewhere", "Other Collection");
    rescan();
    select (file);
    ASSERT_EQ (display->nameValue.getText(), "Going");

    // Another patch or another collection goes: the loaded patch is untouched
    // and still described.
    library().removePatchFile (other.getFullPathName(), true, false);
    // Asserted, since a deletion that failed would leave the checks below with nothing to prove.
    ASSERT_TRUE (library().deleteCollection ("Other Collection"));

    EXPECT_EQ (display->nameValue.getText(), "Going");
    EXPECT_EQ (display->authorValue.getText(), "Tester");
    EXPECT_EQ (display->notesValue.getText(), "First");
    EXPECT_EQ (display->tagLabels[0].getText(), "Keys");

    library().removePatchFile (file.getFullPathName(), true, false);

    EXPECT_TRUE (display->nameValue.getText().isEmpty());
    EXPECT_TRUE (display->authorValue.getText().isEmpty());
    EXPECT_TRUE (display->notesValue.getText().isEmpty());
    for (const auto& tag : display->tagLabels)
        EXPECT_TRUE (tag.getText().isEmpty());
}

TEST_F (MetadataPanels, HoveringTheNotesShowsThemWholeOnlyWhenTheFirstLineIsWider)
{
    YEV_REQUIRE_TEST_DISPLAY();
    ShownChild window (*display);
    auto& host = *window.host;
    ASSERT_TRUE (host.isReady());

    // Looks at the visible flags, not the bounds, so a tag moved out of the row for lack of room
    // still counts as visible.
    const auto tagsVisible = [this]
    {
        for (const auto& tag : display->tagLabels)
            if (! tag.isVisible())
                return false;
        return display->tagsTitle.isVisible();
    };

    juce::ValueTree entry (IDs::patchEntry);
    entry.setProperty (IDs::category, "Pads", nullptr);
    // Mixed line ends: the label must stop at the first one, while the popup keeps the text
    // unchanged, both kinds included.
    entry.setProperty (IDs::notes, "Short\nSecond line\r\nThird line", nullptr);
    display->showEntry (entry);
    EXPECT_EQ (display->notesValue.getText(), "Short");
    EXPECT_EQ (display->notesPopup.getText(), "Short\nSecond line\r\nThird line");

    host.moveTo (display->notesValue);
    EXPECT_FALSE (display->notesPopup.isVisible()) << "a first line that fits needs no popup";
    EXPECT_TRUE (tagsVisible());
    host.moveOutside();

    // Grown until it is at least twice as wide as the label, so the first line is too wide
    // whatever typeface or label size is in use.
    juce::String longLine;
    while (display->notesValue.getFont().getStringWidthFloat (longLine) < 2.0f * (float) display->notesValue.getWidth())
        longLine << "much longer words ";
    entry.setProperty (IDs::notes, longLine + "\nSecond", nullptr);
    display->showEntry (entry);

    host.moveTo (display->notesValue);
    EXPECT_TRUE (display->notesPopup.isVisible());
    // While the popup is up, the label paints its background alone and the tags step aside; all of
    // this has to be undone when the mouse leaves.
    EXPECT_TRUE (display->notesValue.backgroundOnly);
    EXPECT_FALSE (display->tagsTitle.isVisible());
    EXPECT_FALSE (display->tagLabels[0].isVisible());

    // The popup lets the pointer through to the notes below it.
    host.moveTo (display->notesValue, { 5.0f, 5.0f });
    EXPECT_TRUE (display->notesPopup.isVisible());

    host.moveOutside();
    EXPECT_FALSE (display->notesPopup.isVisible());
    EXPECT_FALSE (display->notesValue.backgroundOnly);
    EXPECT_TRUE (tagsVisible());

    // A selection arriving while the mouse rests on the notes shows the popup at once.
    host.moveTo (display->notesValue);
    // The mouse does not move between these calls, so no enter event arrives. showEntry() itself
    // has to notice that the pointer is already over the notes.
    display->clearDisplay();
    display->showEntry (entry);
    EXPECT_TRUE (display->notesPopup.isVisible());
    host.moveOutside();

    // At a larger font scale a first line that still fits needs no popup.
    lnf.fontScale = 1.5f;
    display->refreshLabels();
    // The text ends just under 80 percent of the label, measured at scale 1.5. A width check that
    // applied the scale a second time would get up to 0.8 * 1.5 = 1.2 label widths and open the
    // popup wrongly.
    const auto available = 0.8f * (float) display->notesValue.getWidth();
    juce::String fitting = "Warm";
    while (lnf.getTextFont().getStringWidthFloat (fitting + " pad") < available)
        fitting << " pad";
    entry.setProperty (IDs::notes, fitting + "\nSecond", nullptr);
    display->showEntry (entry);
    host.moveTo (display->notesValue);
    EXPECT_FALSE (display->notesPopup.isVisible()) << fitting;
    host.moveOutside();
    lnf.fontScale = 1.0f;
}

//==============================================================================
TEST_F (MetadataPanels, CaptionsReadMacroUntilASelectionThenTheLabelOrMacroN)
{
    // Upper case is what a new strip shows; the fallback after a selection is spelled "Macro N",
    // so the two states can be told apart.
    EXPECT_EQ (captionsOf (*strip), juce::StringArray ({ "MACRO 1", "MACRO 2", "MACRO 3", "MACRO 4" }));

    // Label 2 has a text, label 3 is stored but empty, and 1 and 4 are not set. An empty label
    // must fall back just like one that is not there.
    const auto labelled = writeTaggedPatch (userFolder, "Labelled", { { IDs::macroLabel2, "Cutoff" }, { IDs::macroLabel3, "" } });
    const auto plain = writeFixturePatch (userFolder, "Plain", "User");
    rescan();

    select (labelled);
    EXPECT_EQ (captionsOf (*strip), juce::StringArray ({ "Macro 1", "Cutoff", "Macro 3", "Macro 4" }));

    // The second patch has no labels, so "Cutoff" must give way to "Macro 2" and not remain from
    // the patch before.
    select (plain);
    EXPECT_EQ (captionsOf (*strip), juce::StringArray ({ "Macro 1", "Macro 2", "Macro 3", "Macro 4" }));

    for (int n = 1; n <= 4; ++n)
    {
        auto& knob = strip->knobs[(size_t) n - 1];
        // Name and component ID count from 1 while the array counts from 0; the name has no space,
        // unlike the caption.
        EXPECT_EQ (knob.getName(), "Macro" + juce::String (n));
        EXPECT_EQ (knob.getComponentID(), juce::String (n));
        EXPECT_EQ (knob.label.getParentComponent(), strip.get()) << "captions are children of the strip";
        EXPECT_TRUE (knob.getTooltipText().isEmpty());
    }
}

TEST_F (MetadataPanels, AFavouriteChangeOfTheSelectedPatchDoesNotRelabel)
{
    const auto labelled = writeTaggedPatch (userFolder, "Labelled", { { IDs::macroLabel1, "Drive" } });
    rescan();
    select (labelled);
    ASSERT_EQ (strip->knobs[0].label.getText(), "Drive");

    // Captions made to differ from what a relabel would give.
    strip->updateLabels (juce::ValueTree (IDs::patchEntry));
    ASSERT_EQ (strip->knobs[0].label.getText(), "Macro 1");

    auto entry = entryOf (labelled);
    // Without a selected entry the strip would have no reason to relabel, and the test would pass
    // without showing anything.
    ASSERT_TRUE ((bool) entry[IDs::selected]);
    // A ValueTree reports a property only when its value changes. Going through true, false and
    // true gives at least two real changes, whatever the flag was before.
    entry.setProperty (IDs::favourite, true, nullptr);
    entry.setProperty (IDs::favourite, false, nullptr);
    entry.setProperty (IDs::favourite, true, nullptr);

    EXPECT_EQ (strip->knobs[0].label.getText(), "Macro 1");
}

TEST_F (MetadataPanels, TurningAKnobMovesOnlyTheKnob)
{
    YEV_REQUIRE_TEST_DISPLAY();
    const auto file = writeTaggedPatch (userFolder, "Current", { { IDs::macroLabel1, "Drive" } });
    rescan();
    select (file);

    // Four records of the state taken before the drag: parameters, view state, manager properties
    // and the current patch. They are copies, because a ValueTree handle would change along with
    // the original and always compare equal.
    const auto parametersBefore = processor->state().copyState().createXml()->toString();
    const auto viewBefore = guiState->createCopy();
    const auto propsBefore = manager().getProps()->createCopy();
    const auto patchBefore = manager().getCurrentPatch().createCopy();

    auto window = std::make_unique<ShownChild> (*strip);
    // Refers into the window, so it must not be used after window.reset() below.
    auto& host = *window->host;
    ASSERT_TRUE (host.isReady());

    auto& knob = strip->knobs[0];
    const auto centre = WindowHost::centreOf (knob);
    host.drag (knob, centre, centre.translated (0.0f, -120.0f));
    EXPECT_GT (knob.getValue(), 0.0) << "the knob turned";
    // Lets queued messages run before comparing, so that a change made asynchronously by the drag
    // would be seen.
    flushMessages();

    EXPECT_EQ (processor->state().copyState().createXml()->toString(), parametersBefore);
    EXPECT_TRUE (guiState->isEquivalentTo (viewBefore));
    EXPECT_TRUE (manager().getProps()->isEquivalentTo (propsBefore));
    EXPECT_TRUE (manager().getCurrentPatch().isEquivalentTo (patchBefore));
    EXPECT_EQ (knob.attachment, nullptr);
    window.reset();

    // A strip built again (editor reopened) starts at 0.
    MacroSection again (&library());
    // Knob values belong to the strip and are stored nowhere else, so the turn made above must not
    // appear in a new one.
    for (const auto& k : again.knobs)
        EXPECT_EQ (k.getValue(), 0.0);
}

TEST_F (MetadataPanels, CaptionsFollowTheFontScale)
{
    const auto height = strip->knobs[0].label.getFont().getHeight();
    EXPECT_FLOAT_EQ (height, lnf.getBaseHeaderHeight());

    lnf.fontScale = 1.5f;
    strip->repaintKnobs();
    // Set back before the check on purpose: the captions must keep the fonts they were given in
    // repaintKnobs(). With a base header height of 40 they stay at 60.
    lnf.fontScale = 1.0f;

    for (const auto& knob : strip->knobs)
        EXPECT_FLOAT_EQ (knob.label.getFont().getHeight(), 1.5f * height);
}

TEST_F (MetadataPanels, KnobsSitAtOddEighthsWithTheirCaptionsBelow)
{
    // At 200 high the knobs are squares of 0.8 * 200 = 160, and an eighth of the width is 100.
    strip->setSize (800, 200);
    const auto s = juce::roundToInt (0.8 * 200);

    for (int i = 0; i < 4; ++i)
    {
        const auto& knob = strip->knobs[(size_t) i];
        // Gives 101, 301, 501 and 701: the odd eighths, shifted by one pixel.
        const auto centreX = (2 * i + 1) * 100 + 1;
        EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (s, s).withCentre ({ centreX, 80 })) << i;
        // The first knob spans rows 0 to 160 and its caption 155 to 195, so the caption overlaps
        // the lower edge of the square by 5 pixels.
        EXPECT_EQ (knob.label.getBounds(), juce::Rectangle<int> (s, 40).withCentre ({ centreX, 175 })) << i;
    }
}

TEST_F (MetadataPanels, ALargerFontScaleGrowsTheLabelsAndTheirBars)
{
    juce::ValueTree entry (IDs::patchEntry);
    entry.setProperty (IDs::name, "Glass", nullptr);
    entry.setProperty (IDs::category, "Pads", nullptr);
    display->showEntry (entry);

    // Read at scale 1 as the reference; the checks after the change are ratios to these values.
    const auto textHeight = display->nameValue.getFont().getHeight();
    const auto titleHeight = display->nameTitle.getFont().getHeight();
    const auto tagWidth = display->tagLabels[0].getWidth();
    EXPECT_FLOAT_EQ (textHeight, lnf.getBaseTextHeight());
    EXPECT_FLOAT_EQ (titleHeight, lnf.getBaseHeaderHeight());

    lnf.fontScale = 1.5f;
    display->refreshLabels();

    EXPECT_FLOAT_EQ (display->nameValue.getFont().getHeight(), 1.5f * textHeight);
    EXPECT_FLOAT_EQ (display->nameTitle.getFont().getHeight(), 1.5f * titleHeight);
    EXPECT_GT (display->tagLabels[0].getWidth(), tagWidth);

    // The bar fits the text as drawn, the scale counted once.
    const auto drawn = lnf.getTextFont().getStringWidthFloat ("Pads");
    // The text is measured with the scaled font, so the scale is already in it. If "Pads" were 60
    // wide at 1.5 and the spacing 15, the bar would be 75; scaling again would make it 105. The
    // sum is cut to an integer, not rounded.
    EXPECT_EQ (display->tagLabels[0].getBarWidth(), (int) (lnf.getBaseSpacing() + drawn));
    lnf.fontScale = 1.0f;
}

TEST_F (MetadataPanels, PicturesShowTagBarsTitlesAndKnobs)
{
    juce::ValueTree entry (IDs::patchEntry);
    entry.setProperty (IDs::name, "Glass Pad", nullptr);
    entry.setProperty (IDs::author, "Tester", nullptr);
    entry.setProperty (IDs::notes, "Soft and wide", nullptr);
    entry.setProperty (IDs::category, "Pads", nullptr);
    entry.setProperty ("types0", "Bass", nullptr);
    entry.setProperty (IDs::selected, true, nullptr);
    // The entry is in no library, so it is marked as selected and handed to both panels directly.
    display->entryPropertyChanged (entry);
    strip->entryPropertyChanged (entry);
    // Any value above 0 would do; at 0 there would be no value arc to find in the second picture.
    strip->knobs[1].setValue (0.5);

    const auto picture = takeSnapshot (*display);
    picture.save (currentSuiteName(), "metadata", "browser");
    EXPECT_FALSE (picture.isBlank());

    // Each tag sits on a bar of the dark colour; the empty slot has none.
    const auto bar = lnf.getDarkColour().brighter (0.1f);
    const auto& pads = display->tagLabels[0];
    const auto& empty = display->tagLabels[1];
    // Sampled one pixel in from the left edge at half height, where the bar shows beside the text.
    // With a dark colour of 0xFF383838 the bar comes out as 0xFF4A4A4A.
    EXPECT_EQ (picture.colourAt (pads.getX() + 1, pads.getBounds().getCentreY()), bar);
    EXPECT_EQ (picture.colourAt (empty.getBounds().getCentre()), lnf.getBackgroundColour());

    // The titles are underlined in white along the lower edge.
    const auto& title = display->nameTitle;
    // The strip is half the title wide and 2 pixels high. For a title of 200 that is 100 * 2 = 200
    // pixels, of which more than 100 must be white, so the line has to fill more than one full
    // row.
    EXPECT_GT (picture.countColour ({ title.getX(), title.getBottom() - 2, title.getWidth() / 2, 2 }, juce::Colours::white, 8),
               title.getWidth() / 2);

    const auto knobs = takeSnapshot (*strip);
    knobs.save (currentSuiteName(), "macros", "browser");
    EXPECT_GT (knobs.countColour (strip->knobs[1].getBounds(), lnf.getAccentColour(), 8), 20)
        << "a turned knob shows its value arc and pointer in the accent";
}
