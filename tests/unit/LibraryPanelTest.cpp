/*
 * Drives the patch browser panel and compares the rows of its lists with names worked out by hand.
 * Tests write patch files, rescan, build a panel with makePanel and then act on it through
 * selections, search text, buttons or alert answers. Patches pass four filters in turn,
 * collection, category, types and timbres, and a change in one refills the lists below it. Some
 * actions arrive through the message loop, so those tests run messages until the panel reports the
 * new state and then check it. One long test recomputes the expected lists with defineView after
 * each step.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_LibraryDialogueTexts.h"
#include "ksv/browser/bv_PatchLibrary.h"
#include "ksv/browser/bv_PatchLibrary_Patch_ListRowComponent.h"
#include "ksv/bv_LookAndFeel.h"
#include "platform/bv_Platform.h"
#include "support/AlertDriver.h"
#include "support/BrowserListFixture.h"
#include "support/PatchFixtures.h"
#include "support/Snapshots.h"
#include "support/TreeChangeThreads.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

/*  The library panel over a real patch manager on temporary folders: the
    selection cascade and its end states, the AND/OR modes, search, sort,
    the stored choices, the restore of selections, the layout, the rescan
    with its reports, the program-change column and the forwarding of row
    edits. Alerts are answered through the real alert manager. */

namespace juce
{
// Readable failures for lists of names.
inline void PrintTo (const StringArray& texts, std::ostream* os)
{
    *os << "{" << texts.joinIntoString ("|") << "}";
}
} // namespace juce

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
namespace Texts = brenvo::ksv::LibraryDialogueTexts;
using brenvo::ksv::PatchLibrary;
using brenvo::ksv::PatchLibrary_List;

namespace
{
// Types and timbres are comma-separated lists in one string, as the patch file holds them. The
// constructor lets a call give three texts and leave the author at "Tester".
struct Tags
{
    Tags (juce::String c, juce::String ty, juce::String ti, juce::String a = "Tester")
        : category (std::move (c)), types (std::move (ty)), timbres (std::move (ti)), author (std::move (a))
    {
    }

    juce::String category, types, timbres, author;
};

// Keeps the order of the rows and includes the "ALL" row, so a comparison with its result checks
// the sorting as well.
juce::StringArray textsOf (const juce::ValueTree& tree)
{
    juce::StringArray texts;
    for (const auto& item : tree)
        texts.add (item[IDs::listData].toString());
    return texts;
}

// Reads the selected property stored on the items, not the list box's own selection. The two are
// kept apart on purpose here: the long sequence test compares one with the other.
juce::StringArray selectedTexts (const PatchLibrary_List& list)
{
    juce::StringArray texts;
    for (const auto& item : list.listTree)
        if ((bool) item[IDs::selected])
            texts.add (item[IDs::listData].toString());
    return texts;
}

// Natural order ignores case, so "Deep pad" comes before "Deep Sub". Expected names that are
// compared with a sorted list have to be written in this order.
juce::StringArray sorted (juce::StringArray texts)
{
    texts.sortNatural();
    return texts;
}

// The comparison respects case, so "Bass" and "bass" find different rows. Gives -1 when no row has
// the text, which tests use to show that a row is absent.
int rowOf (const PatchLibrary_List& list, const juce::String& text)
{
    for (int i = 0; i < list.listTree.getNumChildren(); ++i)
        if (PatchLibrary_List::getItemText (list.listTree.getChild (i)) == text)
            return i;
    return -1;
}
} // namespace

class LibraryPanel : public BrowserListFixture
{
protected:
    // The patch name is also the file name, so two calls with the same name need different folders
    // to give two files. An empty folder argument means the user folder. The library learns of the
    // file at the next rescan, not here.
    juce::File writeTagged (const juce::String& name, const juce::String& collection, const Tags& tags,
                            const juce::File& folder = {})
    {
        auto patch = makePatchTree (name, collection);
        auto metadata = patch.getChildWithName (IDs::metadata);
        metadata.setProperty (IDs::category, tags.category, nullptr);
        metadata.setProperty (IDs::types, tags.types, nullptr);
        metadata.setProperty (IDs::timbres, tags.timbres, nullptr);
        metadata.setProperty (IDs::author, tags.author, nullptr);
        metadata.setProperty (IDs::notes, juce::String(), nullptr);
        const auto file = (folder == juce::File() ? userFolder : folder).getChildFile (name + ".xml");
        writePatchTree (patch, file);
        return file;
    }

    /** A small library: two collections, tags with overlaps. */
    void writeSmallLibrary()
    {
        // The overlaps matter to the expected lists: Bass is on Deep Sub and Reese, Lead on Reese
        // and Saw Lead, and Wobble has "bass" in lower case. Ann and Bob each have one patch; the
        // other three belong to "Tester".
        writeTagged ("Deep Sub", "Low", { "Basses", "Bass", "Dark" });
        writeTagged ("Reese", "Low", { "Basses", "Bass,Lead", "Dark,Gritty" });
        writeTagged ("Soft pad", "High", { "Pads", "Pad", "Warm", "Ann" });
        writeTagged ("Saw Lead", "High", { "Leads", "Lead", "Bright", "Bob" });
        writeTagged ("Wobble", "High", { "Basses", "bass", "Gritty" });
        rescan();
    }

    // Panels made within one test share guiState and the manager. A second panel therefore starts
    // from the choices the first one stored, which the restore tests rely on.
    std::unique_ptr<PatchLibrary> makePanel()
    {
        auto panel = std::make_unique<PatchLibrary> (manager().getDirectories(), manager(), guiState, alerts);
        panel->setSize (1500, 600);
        panel->initialiseLookAndFeel (&lnf, panel.get());
        return panel;
    }

    // Sorted by name whatever sort the panel uses. Tests about the sort order read the list tree
    // with textsOf instead.
    static juce::StringArray shownPatches (PatchLibrary& panel) { return sorted (textsOf (panel.getPatchList().listTree)); }

    // Selecting goes through the list box, so the panel hears of it as it would from a user. A
    // missing text fails here, but ASSERT_GE leaves just this helper and the test goes on.
    static void select (PatchLibrary_List& list, const juce::String& text, bool addToSelection = false)
    {
        const auto row = rowOf (list, text);
        ASSERT_GE (row, 0) << text.toStdString();
        // The last argument of selectRow says whether to deselect the other rows first, hence the
        // negation.
        list.selectRow (row, false, ! addToSelection);
    }

    // The text has to be in the list: for a missing one rowOf gives -1, and deselecting that row
    // changes nothing.
    static void deselect (PatchLibrary_List& list, const juce::String& text) { list.deselectRow (rowOf (list, text)); }

    // A ValueTree is a handle to shared data, so a property set on the returned tree lands in the
    // manager's own properties. The sequence test resets the AND/OR states this way.
    juce::ValueTree props() { return *manager().getProps(); }
};

//==============================================================================
TEST_F (LibraryPanel, AllCopiesTheLibraryAndDeselectingItEmptiesTheView)
{
    writeSmallLibrary();
    auto panel = makePanel();
    auto& collections = panel->getCollectionList();

    EXPECT_EQ (selectedTexts (collections), juce::StringArray ("ALL"));
    EXPECT_EQ (panel->getFilteredEntries (PatchLibrary::collectionStage).size(), 5u);
    EXPECT_EQ (shownPatches (*panel).size(), 5);
    EXPECT_EQ (textsOf (collections.listTree), juce::StringArray ({ "ALL", "High", "Low" }));

    // Row 0 is "ALL". With no row selected the first filter lets nothing through, so the stages
    // after it are empty too, although their own lists were not touched.
    collections.deselectRow (0);
    EXPECT_TRUE (panel->getFilteredEntries (PatchLibrary::collectionStage).empty());
    EXPECT_TRUE (panel->getFilteredEntries (PatchLibrary::timbresStage).empty());
    EXPECT_EQ (shownPatches (*panel).size(), 0);
}

TEST_F (LibraryPanel, ACollectionRefillsTheListsBelowWithAllSelected)
{
    writeSmallLibrary();
    auto panel = makePanel();

    // Picks a type first so that the collection change has something to undo. Without it, finding
    // "ALL" selected in the types list below would show nothing.
    select (panel->getTypesList(), "Bass");
    select (panel->getCollectionList(), "High");

    // High holds Soft pad, Saw Lead and Wobble, so Pads, Leads and Basses remain. The types come
    // from the same three patches, which leaves the lower-case "bass" of Wobble and drops "Bass".
    EXPECT_EQ (textsOf (panel->getCategoryList().listTree), juce::StringArray ({ "ALL", "Basses", "Leads", "Pads" }));
    EXPECT_EQ (textsOf (panel->getTypesList().listTree), juce::StringArray ({ "ALL", "bass", "Lead", "Pad" }));
    for (auto* list : { &panel->getCategoryList(), &panel->getTypesList(), &panel->getTimbresList() })
        EXPECT_EQ (selectedTexts (*list), juce::StringArray ("ALL"));

    EXPECT_EQ (shownPatches (*panel), juce::StringArray ({ "Saw Lead", "Soft pad", "Wobble" }));

    // Two collections at once, then one of them dropped again.
    select (panel->getCollectionList(), "Low", true);
    // High has three patches and Low has two, so both together give the whole library of five.
    EXPECT_EQ (shownPatches (*panel).size(), 5);
    deselect (panel->getCollectionList(), "High");
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ({ "Deep Sub", "Reese" }));
}

TEST_F (LibraryPanel, AndOrModesAndTagsThatDifferInCase)
{
    writeSmallLibrary();
    auto panel = makePanel();
    auto& types = panel->getTypesList();

    // Bass and bass are two tags.
    EXPECT_GE (rowOf (types, "Bass"), 0);
    EXPECT_GE (rowOf (types, "bass"), 0);

    // In OR mode the two tags add up: Bass gives Deep Sub and Reese, Lead gives Reese and Saw
    // Lead, and Reese counts once. Wobble stays out because its tag is "bass".
    select (types, "Bass");
    select (types, "Lead", true);
    EXPECT_FALSE (panel->isTypeAndMode());
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ({ "Deep Sub", "Reese", "Saw Lead" }));

    // Deselecting Bass keeps the patches that also carry Lead.
    deselect (types, "Bass");
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ({ "Reese", "Saw Lead" }));
    // Both tags have to be selected again before the switch, or AND over Lead alone would give the
    // same patches as OR.
    select (types, "Bass", true);

    // triggerClick posts a message and returns before the click has happened, so the mode changes
    // only once messages have run.
    panel->typeAndButton.triggerClick();
    runMessagesUntil ([&] { return panel->isTypeAndMode(); });
    ASSERT_TRUE (panel->isTypeAndMode());
    EXPECT_EQ (panel->typeAndButton.getButtonText(), "AND");
    // Switching the mode must leave the selected tags alone; the patch list is what changes. Reese
    // is the one patch with both tags.
    EXPECT_EQ (sorted (selectedTexts (types)), juce::StringArray ({ "Bass", "Lead" }));
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ("Reese"));

    panel->typeAndButton.triggerClick();
    runMessagesUntil ([&] { return ! panel->isTypeAndMode(); });
    EXPECT_EQ (panel->typeAndButton.getButtonText(), "OR");
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ({ "Deep Sub", "Reese", "Saw Lead" }));
}

TEST_F (LibraryPanel, TagsAtHighIndexAndTagsNamedTwice)
{
    // The fillers t0 to t9 take the first ten places and push Far behind them, so its index needs
    // two digits.
    writeTagged ("Many", "C", { "Keys", "t0,t1,t2,t3,t4,t5,t6,t7,t8,t9,Far", "Warm" });
    writeTagged ("Twice", "C", { "Keys", "Echo,Echo", "Warm,Warm" });
    writeTagged ("Plain", "C", { "Keys", "Echo", "Cold" });
    rescan();
    auto panel = makePanel();
    auto& types = panel->getTypesList();
    auto& timbres = panel->getTimbresList();

    // A tag at index 10 is added and removed in OR mode.
    select (types, "Far");
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ("Many"));
    select (types, "Echo", true);
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ({ "Many", "Plain", "Twice" }));
    deselect (types, "Far");
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ({ "Plain", "Twice" }));

    // In AND mode an entry naming a tag twice is listed once.
    panel->timbreAndButton.triggerClick();
    runMessagesUntil ([&] { return panel->isTimbreAndMode(); });
    // Echo is still selected in the types list from the steps above. Many has Warm without Echo
    // and Plain has Echo without Warm, which leaves Twice. It names both tags two times, so the
    // unsorted comparison below would show a second row.
    select (timbres, "Warm");
    EXPECT_EQ (textsOf (panel->getPatchList().listTree), juce::StringArray ("Twice"));
    EXPECT_EQ (panel->getFilteredEntries (PatchLibrary::timbresStage).size(), 1u);
}

TEST_F (LibraryPanel, ABlankTagInAFileHidesNoTagAfterIt)
{
    // Hand-edited lists: a blank piece between commas, a blank first piece.
    writeTagged ("Gapped", "C", { "Keys", "Bass, ,Lead", " ,Warm" });
    // Shares no tag with Gapped, so each of the selections below has a patch to filter out.
    writeTagged ("Plain", "C", { "Keys", "Pad", "Cold" });
    rescan();
    auto panel = makePanel();
    auto& types = panel->getTypesList();
    auto& timbres = panel->getTimbresList();

    ASSERT_GE (rowOf (types, "Lead"), 0);
    ASSERT_GE (rowOf (timbres, "Warm"), 0);
    // The blank pieces must not turn into a row of their own; rowOf gives -1 for a text that is
    // not listed.
    EXPECT_LT (rowOf (types, " "), 0);

    select (types, "Lead");
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ("Gapped"));
    select (timbres, "Warm");
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ("Gapped"));
}

TEST_F (LibraryPanel, SearchByNameAuthorAndTheWholeLibrary)
{
    writeSmallLibrary();
    // Puts a second "pad" into the library, this time in Low. The plain search with Low selected
    // then finds one patch and the "~" search finds two, so the two kinds of search cannot be
    // confused.
    writeTagged ("Deep pad", "Low", { "Basses", "Bass", "Dark" });
    rescan();
    auto panel = makePanel();
    auto& search = panel->getSearchBar();

    select (panel->getCollectionList(), "Low");
    ASSERT_EQ (shownPatches (*panel), juce::StringArray ({ "Deep pad", "Deep Sub", "Reese" }));

    // The editor reports changes from the message loop, as typing does.
    search.setText ("PAD", true);
    runMessagesUntil ([&] { return panel->getSearchText() == "PAD"; });
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ("Deep pad"));
    // The text is also stored in guiState, from where a later panel takes it up.
    EXPECT_EQ ((*guiState)[IDs::searchBarText].toString(), "PAD");

    // "~pad" looks through the whole library for "pad", tag filters ignored.
    search.setText ("~pad", true);
    runMessagesUntil ([&] { return panel->getSearchText() == "~pad"; });
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ({ "Deep pad", "Soft pad" }));

    // A lone "~" lists the whole library.
    search.setText ("~", true);
    runMessagesUntil ([&] { return panel->getSearchText() == "~"; });
    // The five patches of the small library and the added Deep pad.
    EXPECT_EQ (shownPatches (*panel).size(), 6);

    // Choosing Author re-runs the search at once.
    search.setText ("~ann", true);
    runMessagesUntil ([&] { return panel->getSearchText() == "~ann"; });
    // No patch name holds "ann". The next call searches the authors instead and finds Soft pad,
    // which lies in High although Low is selected, because of the "~".
    EXPECT_EQ (shownPatches (*panel).size(), 0);
    search.onSearchOptionChosen (brenvo::ksv::SearchBar::byAuthor);
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ("Soft pad"));
    EXPECT_EQ (panel->getSearchProperty(), IDs::author);

    // A dismissed menu keeps the option.
    search.onSearchOptionChosen (0);
    EXPECT_EQ (panel->getSearchProperty(), IDs::author);
    EXPECT_EQ (search.optionsPopup.tickedItemId, (int) brenvo::ksv::SearchBar::byAuthor);

    // Emptying the field shows the collection's view again.
    search.setText ({}, true);
    runMessagesUntil ([&] { return panel->getSearchText().isEmpty(); });
    // Low is still selected underneath the searches, so its three patches return: Deep Sub, Reese
    // and Deep pad.
    EXPECT_EQ (shownPatches (*panel).size(), 3);
}

TEST_F (LibraryPanel, TypedSearchKeysReachThePatchList)
{
    YEV_REQUIRE_TEST_DISPLAY();
    writeSmallLibrary();
    auto panel = makePanel();
    WindowHost host (*panel);
    ASSERT_TRUE (host.isReady());

    // The click comes before the keys so that the search field has the keyboard focus when they
    // arrive.
    host.click (panel->getSearchBar());
    host.type ("sAw");
    ASSERT_TRUE (runMessagesUntil ([&] { return panel->getSearchText() == "sAw"; }));
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ("Saw Lead"));

    // Two backspaces shorten "sAw" to "s". Four names hold that letter in either case; Wobble is
    // the one without it.
    host.pressKey (juce::KeyPress (juce::KeyPress::backspaceKey));
    host.pressKey (juce::KeyPress (juce::KeyPress::backspaceKey));
    ASSERT_TRUE (runMessagesUntil ([&] { return panel->getSearchText() == "s"; }));
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ({ "Deep Sub", "Reese", "Saw Lead", "Soft pad" }));
}

TEST_F (LibraryPanel, ClicksWithModifiersDriveTheCascade)
{
    YEV_REQUIRE_TEST_DISPLAY();
    writeSmallLibrary();
    auto panel = makePanel();
    WindowHost host (*panel);
    ASSERT_TRUE (host.isReady());

    auto& types = panel->getTypesList();
    const auto rowCentre = [] (PatchLibrary_List& list, const juce::String& text) {
        // With true, the row's rectangle is relative to the list component and takes scrolling
        // into account, which makes its centre usable as a click position on the list.
        return list.getRowPosition (rowOf (list, text), true).toFloat().getCentre();
    };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;

    // A plain click replaces the selection, here "ALL", while the Ctrl-click adds to it. The
    // result is the same as with select and its addToSelection argument.
    host.click (types, rowCentre (types, "Bass"));
    host.click (types, rowCentre (types, "Lead"), ctrl);
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ({ "Deep Sub", "Reese", "Saw Lead" }));

    host.click (panel->typeAndButton);
    ASSERT_TRUE (runMessagesUntil ([&] { return panel->isTypeAndMode(); }));
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ("Reese"));

    // A plain click on a collection starts the lower lists over at "ALL".
    auto& collections = panel->getCollectionList();
    host.click (collections, rowCentre (collections, "High"));
    EXPECT_EQ (selectedTexts (types), juce::StringArray ("ALL"));
    // The test has not switched the types back from AND, yet all three patches of High show,
    // because a selected "ALL" lets everything through in both modes.
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ({ "Saw Lead", "Soft pad", "Wobble" }));
}

//==============================================================================
namespace
{
/** One patch of the filter-sequence library, as written to its file. */
struct SequencePatch
{
    const char* name;
    const char* collection;
    const char* category;
    // Several tags stand in one text with commas between them; defineView splits them. The
    // category, in contrast, is compared as one whole tag.
    const char* types;
    const char* timbres;
};

// Three collections whose categories, types and timbres overlap.
const SequencePatch sequenceLibrary[] = {
    { "Chime", "Glass Garden", "Bell", "Wide,Soft", "Bright" },
    { "Shard", "Glass Garden", "Pluck", "Wide", "Bright,Cold" },
    { "Frost", "Glass Garden", "Pad", "Soft", "Cold" },
    { "Rumble", "Bank 07", "Bass", "Mono", "Dark" },
    { "Growl", "Bank 07", "Bass", "Mono,Wide", "Dark,Gritty" },
    { "Halo", "Bank 07", "Pad", "Wide,Soft", "Warm" },
    { "Pick", "Dust", "Pluck", "Mono", "Bright,Warm" },
    { "Mist", "Dust", "Pad", "Soft", "Warm,Cold" },
    { "Tape Pad", "Dust", "Pad", "Wide,Soft,Mono", "Warm,Dark" },
};

/** What the selections define, worked out from the patches directly: a
    list lets everything through while "ALL" is selected, nothing while
    nothing is; otherwise the patches with a selected tag (OR) or with every
    selected tag (AND). The category list holds the categories of the
    patches the collections let through, the types list the types of those
    the categories let through too, the timbres list likewise; each starts
    with "ALL". A search keeps the names that hold its text, ignoring case;
    one that begins with "~" looks through the whole library for the rest. */
struct DefinedView
{
    // The three tag lists include their "ALL" row. All four lists leave defineView in natural
    // order, so a test has to sort the panel's rows before it compares them.
    juce::StringArray patches, categories, types, timbres;
};

// The input of defineView. The test fills it from what the panel shows as selected after a step,
// not from the step itself.
struct Selections
{
    juce::StringArray lists[4]; // collection, category, types, timbres
    bool typesAnd = false, timbresAnd = false;
    juce::String search;
};

// Decides one filter for one patch. With Wide and Soft selected and a patch tagged Wide, OR
// returns true at Wide, while AND passes Wide, misses Soft and returns false. Tags are compared
// with case.
bool letsThrough (const juce::StringArray& tags, const juce::StringArray& selected, bool andMode)
{
    // Comes before the other checks, so "ALL" wins even when another row is selected next to it.
    if (selected.contains ("ALL"))
        return true;

    // Needed for AND mode: with nothing selected the loop would not run, and the last line would
    // let everything through.
    if (selected.isEmpty())
        return false;

    for (const auto& s : selected)
    {
        if (andMode && ! tags.contains (s))
            return false;
        if (! andMode && tags.contains (s))
            return true;
    }

    // Reached in AND mode when no selected tag was missing, and in OR mode when none was found.
    // The answer is thus the mode itself.
    return andMode;
}

// Works from sequenceLibrary alone and asks the panel nothing, so it is an independent answer.
// With Bank 07 and Bass selected and "ALL" in the other two lists, it gives the patches Growl and
// Rumble, the categories ALL, Bass and Pad, the types ALL, Mono and Wide, and the timbres ALL,
// Dark and Gritty.
DefinedView defineView (const Selections& sel)
{
    DefinedView view;
    const auto addAll = [] (juce::StringArray& to, const juce::StringArray& from) {
        for (const auto& t : from)
            to.addIfNotAlreadyThere (t);
    };
    view.categories.add ("ALL");
    view.types.add ("ALL");
    view.timbres.add ("ALL");

    // The "~" is cut off before the comparison: "~pa" looks for "pa". An empty text is contained
    // in each name, so without a search the filters alone decide.
    const auto searchAll = sel.search.startsWithChar ('~');
    const auto text = searchAll ? sel.search.substring (1) : sel.search;

    for (const auto& p : sequenceLibrary)
    {
        const auto types = juce::StringArray::fromTokens (p.types, ",", "");
        const auto timbres = juce::StringArray::fromTokens (p.timbres, ",", "");
        // Each line includes the result of the one before, so a patch stopped by an early filter
        // cannot pass a later one. Collection and category are single tags and have no AND mode,
        // hence the fixed false.
        const bool collection = letsThrough (juce::StringArray (p.collection), sel.lists[0], false);
        const bool category = collection && letsThrough (juce::StringArray (p.category), sel.lists[1], false);
        const bool type = category && letsThrough (types, sel.lists[2], sel.typesAnd);
        const bool timbre = type && letsThrough (timbres, sel.lists[3], sel.timbresAnd);

        // A tag list is filled from what the filter before it lets through, not from its own
        // selection. Choosing Bass therefore leaves Pad in the category list, where the user can
        // still click it.
        if (collection)
            view.categories.addIfNotAlreadyThere (p.category);
        if (category)
            addAll (view.types, types);
        if (type)
            addAll (view.timbres, timbres);

        // A "~" search skips the result of the four filters but leaves the tag lists as the
        // selections define them. A plain search narrows what the filters let through.
        if ((searchAll || timbre) && juce::String (p.name).containsIgnoreCase (text))
            view.patches.add (p.name);
    }

    for (auto* texts : { &view.patches, &view.categories, &view.types, &view.timbres })
        texts->sortNatural();

    return view;
}

/** One thing the user does. */
struct UserStep
{
    enum Kind
    {
        click,     // a plain click on the row with the text in list `list`
        ctrlClick, // the same with Ctrl held: adds or removes the row
        toggleTypesAndOr,
        toggleTimbresAndOr,
        search // the search field's text becomes `text`
    };

    Kind kind;
    // Matters for the two kinds of click; the search and the toggles carry 0 here and do not use
    // it.
    int list;
    // For a click, the text of the row to find. For a search, the whole new content of the field
    // and not just the characters added.
    juce::String text;
};

UserStep clickOn (int list, const char* text) { return { UserStep::click, list, text }; }
UserStep ctrlClickOn (int list, const char* text) { return { UserStep::ctrlClick, list, text }; }
UserStep typeSearch (const char* text) { return { UserStep::search, 0, text }; }
const UserStep typesAndOr { UserStep::toggleTypesAndOr, 0, {} };
const UserStep timbresAndOr { UserStep::toggleTimbresAndOr, 0, {} };
// Indices into the test's array of list pointers and into Selections::lists. The order of both
// arrays has to match these numbers.
constexpr int col = 0, cat = 1, typ = 2, tim = 3;
} // namespace

// Whatever order the user clicks, searches and toggles in, every step ends
// with the patch list and the tag lists that its final selection defines.
TEST_F (LibraryPanel, EverySequenceOfClicksSearchesAndTogglesShowsWhatItsFinalSelectionDefines)
{
    // A right-click opens the list's menu, which needs a screen to sit on.
    YEV_REQUIRE_TEST_DISPLAY();

    // The files are written and scanned once for the whole test. The sequences change the view and
    // not the library, so each one just needs its view state reset.
    for (const auto& p : sequenceLibrary)
        writeTagged (p.name, p.collection, { p.category, p.types, p.timbres });
    rescan();

    const juce::StringArray everyone = sorted (juce::StringArray ({ "Chime", "Shard", "Frost", "Rumble", "Growl", "Halo",
                                                                     "Pick", "Mist", "Tape Pad" }));
    const struct
    {
        // Goes into the failure trace together with the step number, so a failed check names the
        // sequence and the step it happened in.
        const char* what;
        std::vector<UserStep> steps;
        juce::StringArray shownAtTheEnd; // empty: only the defined view is checked
    } sequences[] = {
        { "a collection, then ALL", { clickOn (col, "Glass Garden"), clickOn (col, "ALL") }, everyone },
        { "a category, then ALL", { clickOn (cat, "Bell"), clickOn (cat, "ALL") }, everyone },
        { "a collection and a category, then the collection's ALL",
          { clickOn (col, "Bank 07"), clickOn (cat, "Bass"), clickOn (col, "ALL") }, everyone },
        { "a type, a search cleared, then ALL",
          { clickOn (typ, "Wide"), typeSearch ("a"), typeSearch (""), clickOn (typ, "ALL") }, everyone },
        { "a timbre, then ALL", { clickOn (tim, "Cold"), clickOn (tim, "ALL") }, everyone },
        { "collections added and removed with Ctrl, down to none",
          { clickOn (col, "Dust"), ctrlClickOn (col, "Glass Garden"), ctrlClickOn (col, "Dust"),
            ctrlClickOn (col, "Glass Garden") },
          everyone },
        { "types in OR, AND, OR, then ALL",
          { clickOn (typ, "Wide"), ctrlClickOn (typ, "Soft"), typesAndOr, typesAndOr, typesAndOr,
            ctrlClickOn (typ, "Wide"), clickOn (typ, "ALL") },
          {} },
        { "timbres in AND under a type, then a collection",
          { typesAndOr, clickOn (typ, "Wide"), clickOn (tim, "Bright"), timbresAndOr, ctrlClickOn (tim, "Cold"),
            clickOn (col, "Glass Garden"), ctrlClickOn (tim, "Bright"), timbresAndOr },
          {} },
        { "ALL taken back with Ctrl over a type, then a toggle",
          { clickOn (typ, "Mono"), ctrlClickOn (typ, "ALL"), typesAndOr, ctrlClickOn (typ, "Soft") }, {} },
        { "a search across a collection change, then cleared",
          { typeSearch ("i"), clickOn (col, "Bank 07"), clickOn (cat, "Pad"), typeSearch ("~pa"), clickOn (col, "ALL"),
            typeSearch ("") },
          everyone },
        { "a category under two collections, one dropped",
          { clickOn (col, "Glass Garden"), ctrlClickOn (col, "Dust"), clickOn (cat, "Pluck"), ctrlClickOn (col, "Glass Garden"),
            clickOn (typ, "Mono") },
          {} },
    };

    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE (sequence.what);

        // Each sequence starts from a fresh view: "ALL" everywhere, OR, no search.
        guiState->copyPropertiesAndChildrenFrom (brenvo::ksv::createDefaultGuiProperties(), nullptr);
        // The AND/OR states live in the manager's properties and not in guiState, so the reset
        // above does not reach them. Both resets have to come before makePanel, because a new
        // panel takes its modes and selections from there.
        auto andOr = props().getOrCreateChildWithName (IDs::andOrStates, nullptr);
        andOr.setProperty (IDs::typeAndFilterState, "or", nullptr);
        andOr.setProperty (IDs::timbreAndFilterState, "or", nullptr);
        auto panel = makePanel();
        // Has to stand in the order of col, cat, typ and tim, since the steps address the lists by
        // these numbers.
        PatchLibrary_List* lists[] = { &panel->getCollectionList(), &panel->getCategoryList(), &panel->getTypesList(),
                                       &panel->getTimbresList() };
        auto& search = panel->getSearchBar();
        int stepNumber = 0;

        for (const auto& step : sequence.steps)
        {
            SCOPED_TRACE ("step " + juce::String (++stepNumber).toStdString());

            if (step.kind == UserStep::click || step.kind == UserStep::ctrlClick)
            {
                auto& list = *lists[step.list];
                // Looked up anew at each step, because the step before may have refilled the list
                // and moved its rows.
                const auto row = rowOf (list, step.text);
                ASSERT_GE (row, 0) << step.text;
                const auto mods = step.kind == UserStep::ctrlClick ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier)
                                                                    : juce::ModifierKeys();

                // What a row does with a click: a selected row takes the
                // click on release, then the list hears of it.
                list.selectRowsBasedOnModifierKeys (row, mods, list.isRowSelected (row));
                const auto now = juce::Time::getCurrentTime();
                const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f,
                                              0.0f, 0.0f, 0.0f, &list, &list, now, {}, now, 1, false);
                list.listBoxItemClicked (row, event);
            }
            else if (step.kind == UserStep::search)
            {
                // Sets the text without a notification and then calls the handler directly. The
                // view is thus up to date at once, without running the message loop between steps.
                search.setText (step.text, false);
                panel->textEditorTextChanged (search);
            }
            else
            {
                auto& button = step.kind == UserStep::toggleTypesAndOr ? panel->typeAndButton : panel->timbreAndButton;
                // Here too the state is set silently, so the handler runs just once, through the
                // call below.
                button.setToggleState (! button.getToggleState(), juce::dontSendNotification);
                button.onClick();
            }

            // The final selection, as the list boxes show it.
            Selections selections;
            // The selection is read back instead of derived from the steps. The check then holds
            // whatever the lists make of a click, such as a Ctrl-click on "ALL".
            for (int i = 0; i < 4; ++i)
            {
                // A sparse set of row numbers: rows[r] is the r-th selected row, which is then
                // turned into its text.
                const auto rows = lists[i]->getSelectedRows();
                for (int r = 0; r < rows.size(); ++r)
                    selections.lists[i].add (PatchLibrary_List::getItemText (lists[i]->listTree.getChild (rows[r])));

                // The selected property on the items has to agree with the rows marked in the list
                // box.
                EXPECT_EQ (sorted (selectedTexts (*lists[i])), sorted (selections.lists[i])) << "items follow list " << i;
            }
            selections.typesAnd = panel->isTypeAndMode();
            selections.timbresAnd = panel->isTimbreAndMode();
            selections.search = panel->getSearchText();

            const auto defined = defineView (selections);
            EXPECT_EQ (shownPatches (*panel), defined.patches);
            EXPECT_EQ (sorted (textsOf (lists[cat]->listTree)), defined.categories);
            EXPECT_EQ (sorted (textsOf (lists[typ]->listTree)), defined.types);
            EXPECT_EQ (sorted (textsOf (lists[tim]->listTree)), defined.timbres);
            // The collection list stands above the other filters, so no step may shorten it. It is
            // compared unsorted, which also fixes "ALL" as the first row.
            EXPECT_EQ (textsOf (lists[col]->listTree), juce::StringArray ({ "ALL", "Bank 07", "Dust", "Glass Garden" }));
        }

        if (! sequence.shownAtTheEnd.isEmpty())
        {
            // A check that does not depend on the panel's own selection. For the collections
            // removed down to none, everyone is expected although an empty selection lets nothing
            // through, so the clicks must have led to a selection that lets the whole library
            // pass.
            EXPECT_EQ (shownPatches (*panel), sequence.shownAtTheEnd);
        }

        // A Ctrl-click on a collection opens its menu, as it should; the
        // menus must not stay open over the tests that follow.
        juce::PopupMenu::dismissAllActiveMenus();
    }
}

TEST_F (LibraryPanel, SortAndModeChoicesPersistInTheBrowserProperties)
{
    writeSmallLibrary();
    {
        // The block destroys the first panel before the second is made, so the second can know the
        // choices only from what was stored.
        auto panel = makePanel();
        ASSERT_TRUE (pickMenuItem (panel->sortPopup.menu, "Z - A"));
        // The stored number is the id of the menu item. The second panel has to tick the same
        // item, 2, in its own menu.
        EXPECT_EQ ((int) props().getChildWithName (IDs::patchSortState)[IDs::id], 2);
        EXPECT_EQ (textsOf (panel->getPatchList().listTree),
                   juce::StringArray ({ "Wobble", "Soft pad", "Saw Lead", "Reese", "Deep Sub" }));

        panel->timbreAndButton.triggerClick();
        runMessagesUntil ([&] { return panel->isTimbreAndMode(); });
        // The two modes are stored separately: a click on the timbres button must leave the types
        // at "or".
        EXPECT_EQ (props().getChildWithName (IDs::andOrStates)[IDs::timbreAndFilterState].toString(), "and");
        EXPECT_EQ (props().getChildWithName (IDs::andOrStates)[IDs::typeAndFilterState].toString(), "or");
    }

    auto panel = makePanel();
    EXPECT_TRUE (panel->isTimbreAndMode());
    EXPECT_FALSE (panel->isTypeAndMode());
    EXPECT_EQ (panel->timbreAndButton.getButtonText(), "AND");
    EXPECT_EQ (panel->sortPopup.tickedItemId, 2);
    EXPECT_EQ (textsOf (panel->getPatchList().listTree),
               juce::StringArray ({ "Wobble", "Soft pad", "Saw Lead", "Reese", "Deep Sub" }));

    ASSERT_TRUE (pickMenuItem (panel->sortPopup.menu, "A - Z"));
    EXPECT_EQ (textsOf (panel->getPatchList().listTree),
               juce::StringArray ({ "Deep Sub", "Reese", "Saw Lead", "Soft pad", "Wobble" }));
}

TEST_F (LibraryPanel, ANewPanelRestoresTheStoredSelectionsAndSearch)
{
    writeSmallLibrary();
    {
        // Three choices that leave one patch together: Low has Deep Sub and Reese, Lead keeps
        // Reese, and "ree" is part of its name.
        auto panel = makePanel();
        select (panel->getCollectionList(), "Low");
        select (panel->getTypesList(), "Lead");
        panel->getSearchBar().setText ("ree", true);
        // The text reaches the panel through the message loop, so the panel has to live until then
        // or there would be nothing to restore.
        runMessagesUntil ([&] { return panel->getSearchText() == "ree"; });
    }

    auto panel = makePanel();
    // Choosing a collection normally resets the lists below it to "ALL". The restore has to end
    // with both Low and Lead selected, so its collection step must not wipe out the stored type.
    EXPECT_EQ (selectedTexts (panel->getCollectionList()), juce::StringArray ("Low"));
    EXPECT_EQ (selectedTexts (panel->getCategoryList()), juce::StringArray ("ALL"));
    EXPECT_EQ (selectedTexts (panel->getTypesList()), juce::StringArray ("Lead"));
    EXPECT_EQ (panel->getSearchBar().getText(), "ree");
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ("Reese"));
}

TEST_F (LibraryPanel, ColumnsShareTheWidthWithDivisorFiveOrSix)
{
    auto panel = makePanel();
    panel->setSize (1200, 500);

    const auto W = 1200.0f;
    const struct
    {
        bool programChange;
        float divisor;
    } cases[] = { { false, 5.0f }, { true, 6.0f }, { false, 5.0f } };

    // The column is hidden, shown and hidden again. The third case checks that the layout returns
    // to what it was before.
    for (const auto& c : cases)
    {
        panel->showProgramChangeList (c.programChange);
        EXPECT_EQ (panel->getColumnDivisor(), c.divisor);
        EXPECT_EQ (panel->isShowingProgramChangeList(), c.programChange);

        // Each of the first four columns gives up 0.015 of the width and the patch list gains
        // 0.06, which is the sum. At a width of 1200, divisor five gives 222 and 312 pixels, and 4
        // * 222 + 312 is 1200. Divisor six gives 182 and 272, which leaves 200 for the sixth
        // column.
        const auto colW = (int) ((1.0f / c.divisor - 0.015f) * W);
        const auto patchW = (int) ((1.0f / c.divisor + 0.06f) * W);
        // The headers take the top 50 pixels, which leaves 450 of the 500 for the lists.
        EXPECT_EQ (panel->getCollectionList().getBounds(), juce::Rectangle<int> (0, 50, colW, 450));
        EXPECT_EQ (panel->getTimbresList().getBounds(), juce::Rectangle<int> (3 * colW, 50, colW, 450));
        EXPECT_EQ (panel->getPatchList().getBounds(), juce::Rectangle<int> (4 * colW, 50, patchW, 450));
        EXPECT_EQ (panel->collectionHeader.getBounds(), juce::Rectangle<int> (0, 0, colW, 50));
        EXPECT_EQ (panel->getProgramChangeList().isVisible(), c.programChange);
        EXPECT_EQ (panel->clearSlotsButton.isVisible(), c.programChange);

        if (c.programChange)
        {
            EXPECT_EQ (panel->getProgramChangeList().getBounds(),
                       juce::Rectangle<int> (4 * colW + patchW, 50, (int) (W / 6.0f), 450));
            EXPECT_EQ (panel->getProgramChangeList().getRight(), 1200);
            EXPECT_EQ (panel->clearSlotsButton.getRight(), 1200);
        }
        else
        {
            EXPECT_EQ (panel->getPatchList().getRight(), 1200);
        }
    }

    EXPECT_TRUE (panel->getPatchList().programChangeMode == false);
}

TEST_F (LibraryPanel, AfterADeleteTheListKeepsItsScrollFractionAndTagSelections)
{
    // Even numbers that are not multiples of three are in collection Even with type Other. That is
    // 40 less 14, so 26 patches show, enough to make the list scroll.
    for (int i = 0; i < 80; ++i)
        writeTagged ("Patch " + juce::String (i), i % 2 == 0 ? "Even" : "Odd", { "Keys", i % 3 == 0 ? "Three" : "Other", "Warm" });
    rescan();

    auto panel = makePanel();
    select (panel->getCollectionList(), "Even");
    select (panel->getTypesList(), "Other");
    const auto shown = panel->getPatchList().getNumRows();
    ASSERT_GT (shown, 20);

    auto* viewport = panel->getPatchList().getViewport();
    // A function and not a stored number, because the content gets shorter with the deletion. The
    // position is compared as a fraction of the range that holds at that moment.
    const auto range = [viewport] { return viewport->getViewedComponent()->getHeight() - viewport->getViewHeight(); };
    ASSERT_GT (range(), 0);
    viewport->setViewPosition (0, range() / 2);

    // Patch 2 is in Even and has type Other, so it is one of the rows shown and the list loses
    // exactly one.
    ASSERT_TRUE (library().removePatchFile (userFolder.getChildFile ("Patch 2.xml").getFullPathName(), true, true));

    EXPECT_EQ (panel->getPatchList().getNumRows(), shown - 1);
    EXPECT_EQ (selectedTexts (panel->getCollectionList()), juce::StringArray ("Even"));
    EXPECT_EQ (selectedTexts (panel->getTypesList()), juce::StringArray ("Other"));
    // Positions are whole pixels, so the fraction can only be kept approximately.
    EXPECT_NEAR ((double) viewport->getViewPositionY() / (double) range(), 0.5, 0.02);
}

//==============================================================================
TEST_F (LibraryPanel, RowEditsAreForwardedToTheBrowser)
{
    writeSmallLibrary();
    auto panel = makePanel();

    juce::Array<std::pair<bool, juce::String>> favourites;
    juce::Array<std::pair<int, juce::String>> alphas;
    // Notes the name of the item with each call, so the checks below cover which row was reported
    // as well as the value.
    panel->onFavouriteChanged = [&] (bool favourite, juce::ValueTree& item) {
        favourites.add ({ favourite, item[IDs::listData].toString() });
    };
    panel->onAlphaChanged = [&] (int alpha, juce::ValueTree& item) { alphas.add ({ alpha, item[IDs::listData].toString() }); };

    // Editing the item's tree directly stands in for the row's own controls: the panel reacts to
    // the property change, whoever makes it.
    auto item = panel->getPatchList().listTree.getChild (0);
    const auto name = item[IDs::listData].toString();
    item.setProperty (IDs::favourite, "1", nullptr);
    item.setProperty (IDs::favourite, "0", nullptr);
    item.setProperty (IDs::alpha, 3, nullptr);
    // A removed alpha is reported as -1, so the receiver can tell "no colour value" from a set one
    // such as 3.
    item.removeProperty (IDs::alpha, nullptr);

    ASSERT_EQ (favourites.size(), 2);
    EXPECT_EQ (favourites[0], std::make_pair (true, name));
    EXPECT_EQ (favourites[1], std::make_pair (false, name));
    ASSERT_EQ (alphas.size(), 2);
    EXPECT_EQ (alphas[0], std::make_pair (3, name));
    EXPECT_EQ (alphas[1], std::make_pair (-1, name));

    // Tag lists hold no rows of their own to edit.
    panel->getTypesList().listTree.getChild (0).setProperty (IDs::favourite, "1", nullptr);
    EXPECT_EQ (favourites.size(), 2);
}

TEST_F (LibraryPanel, ClearAllSlotsAsksFirst)
{
    writeSmallLibrary();
    auto panel = makePanel();
    panel->showProgramChangeList (true);
    auto& slots = panel->getProgramChangeList();
    // The first and the last slot of the MIDI program range, so that a clear which stops short at
    // either end is noticed.
    slots.getSlot (0).setProperty (IDs::path, "/a.xml", nullptr);
    slots.getSlot (127).setProperty (IDs::path, "/b.xml", nullptr);

    AlertDriver driver (alertParent);
    panel->clearSlotsButton.triggerClick();
    ASSERT_TRUE (runMessagesUntil ([&] { return driver.getNumOpen() == 1; }));
    EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ({ "Clear", "Cancel" }));
    ASSERT_TRUE (driver.press ("Cancel"));
    EXPECT_TRUE (slots.isSlotAssigned (0));

    // Calls the function directly, without a posted click, so the alert can be answered without
    // waiting first.
    panel->confirmClearProgramChanges();
    ASSERT_TRUE (driver.press ("Clear"));
    EXPECT_FALSE (slots.isSlotAssigned (0));
    EXPECT_FALSE (slots.isSlotAssigned (127));
}

//==============================================================================
class LibraryRescan : public LibraryPanel
{
protected:
    void rescanThroughThePanel (PatchLibrary& panel, AlertDriver& driver, int expectedAlerts)
    {
        // The rescan runs behind an alert of its own. The wait ends when that alert is gone and
        // exactly the expected number of reports is open, so a missing or an extra report runs
        // into the timeout.
        panel.refreshFromPatchFiles();
        ASSERT_TRUE (runMessagesUntil ([&] {
            return driver.getNumOpen() == expectedAlerts && ! driver.getTitles().contains ("REFRESHING...");
        }, 20000));
    }
};

TEST_F (LibraryRescan, DuplicatesListElevenNamesAndInvalidFilesAreAllListed)
{
    writeSmallLibrary();
    auto panel = makePanel();
    AlertDriver driver (alertParent);

    // Fifteen files hold the same name and collection. One of them stays in the library, so 14 are
    // reported as duplicates.
    for (int i = 0; i < 15; ++i)
        writePatchTree (makePatchTree ("Twin", "Clones"), userFolder.getChildFile ("twin" + juce::String (i) + ".xml"));

    juce::Array<juce::File> invalid;
    for (int i = 0; i < 15; ++i)
    {
        // The first five go into a subfolder, which shows that the report gives paths relative to
        // the library folder, such as "Old/broken0.xml".
        const auto folder = i < 5 ? userFolder.getChildFile ("Old") : userFolder;
        invalid.add (folder.getChildFile ("broken" + juce::String (i) + ".xml"));
        // A patch without a collection is what the scan counts as invalid here.
        writePatchTree (makePatchTree ("Broken " + juce::String (i), {}), invalid.getLast());
    }

    rescanThroughThePanel (*panel, driver, 2);
    EXPECT_GE (rowOf (panel->getCollectionList(), "Clones"), 0);
    EXPECT_EQ (selectedTexts (panel->getCollectionList()), juce::StringArray ("ALL"));

    const auto messages = driver.getMessages();
    EXPECT_EQ (driver.getTitles(), juce::StringArray ({ "WARNING", "WARNING" }));

    const auto duplicates = messages[0];
    EXPECT_TRUE (duplicates.startsWith ("14 patch(es) with identical Name and Collection detected.\n"));
    EXPECT_TRUE (duplicates.endsWith (", ..."));
    // Each listed name is followed by a comma and a space, so eleven commas mean eleven names. The
    // "..." after them stands for the other three.
    EXPECT_EQ (duplicates.fromFirstOccurrenceOf ("\n\n", false, false).retainCharacters (",").length(), 11);
    EXPECT_EQ (driver.getButtonTexts (0), juce::StringArray ("Close"));

    const auto question = messages[1];
    EXPECT_TRUE (question.startsWith ("15 invalid patch(es) detected.\nWould you like to move these files to trash?\n\n"));
    // Unlike the duplicates, the invalid files are not cut off after eleven: the user is asked to
    // move them and has to see each one.
    for (const auto& file : invalid)
        EXPECT_TRUE (question.contains (file.getRelativePathFrom (userFolder) + ", ")) << file.getFileName();
    EXPECT_TRUE (question.contains ("Old/broken0.xml, "));
    EXPECT_EQ (driver.getButtonTexts (1), juce::StringArray ({ "Yes", "No" }));

    ASSERT_TRUE (driver.press ("Yes"));
    for (const auto& file : invalid)
    {
        EXPECT_FALSE (file.exists()) << file.getFileName();
        // The trash keeps its content in a folder "files". A file from the Old subfolder arrives
        // there under its plain name.
        EXPECT_TRUE (brenvo::platform::trashFolder().getChildFile ("files").getChildFile (file.getFileName()).existsAsFile());
    }
    EXPECT_TRUE (userFolder.getChildFile ("Deep Sub.xml").existsAsFile());
}

TEST_F (LibraryRescan, AnythingButYesKeepsTheFilesAndFilesThatStayAreReported)
{
    auto panel = makePanel();
    AlertDriver driver (alertParent);
    const auto first = userFolder.getChildFile ("bad1.xml");
    const auto second = userFolder.getChildFile ("Sub/bad2.xml");
    writePatchTree (makePatchTree ("Bad 1", {}), first);
    writePatchTree (makePatchTree ("Bad 2", {}), second);

    // Answering No leaves both files in place, so the next rescan finds them again and asks the
    // same question.
    rescanThroughThePanel (*panel, driver, 1);
    ASSERT_TRUE (driver.press ("No"));
    EXPECT_TRUE (first.existsAsFile());
    EXPECT_TRUE (second.existsAsFile());

    rescanThroughThePanel (*panel, driver, 1);
    ASSERT_TRUE (pressWithoutTrash (driver, "Yes"));
    ASSERT_TRUE (runMessagesUntil ([&] { return driver.getNumOpen() == 1 && driver.getTitles()[0] == "ERROR"; }));
    const auto report = driver.getMessages()[0];
    // Both orders are accepted, because the order in which the scan meets the two folders is not
    // fixed.
    EXPECT_TRUE (report == "2 files could not be moved to the trash:\n\nbad1.xml\nSub/bad2.xml"
                 || report == "2 files could not be moved to the trash:\n\nSub/bad2.xml\nbad1.xml")
        << report;
    EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ("Close"));
    EXPECT_TRUE (first.existsAsFile());
    EXPECT_TRUE (second.existsAsFile());
}

//==============================================================================
TEST_F (LibraryPanel, ExactTextsOfTheLibraryDialogues)
{
    auto panel = makePanel();
    AlertDriver driver (alertParent);
    auto& lib = library();

    // Fills the library's list directly instead of scanning. The paths need not exist, since the
    // table below answers No.
    const auto legacy = [&] {
        lib.legacyFiles = { "/old/a.ksv", "/old/b.ksv" };
        return panel->launchLegacyPatchesDialogue();
    };
    const auto duplicates = [&] {
        lib.legacyFiles.clear();
        // The second name starts with its dot, so it has no extension to cut off and is shown
        // whole. Both lists of names here are short, so the message ends with ", " and without
        // "...".
        lib.duplicateFiles = { userFolder.getChildFile ("Warm Pad.xml").getFullPathName(),
                               userFolder.getChildFile (".hidden").getFullPathName() };
        lib.invalidFiles.clear();
        return panel->launchInvalidPatchesDialogue();
    };
    const auto invalid = [&] {
        lib.duplicateFiles.clear();
        lib.invalidFiles = { userFolder.getChildFile ("Sub/Bad.xml").getFullPathName() };
        return panel->launchInvalidPatchesDialogue();
    };
    // confirmClearProgramChanges returns nothing, while the table expects a bool, so success is
    // reported here.
    const auto clearSlots = [&] {
        panel->confirmClearProgramChanges();
        return true;
    };

    const struct
    {
        const char* action;
        std::function<bool()> run;
        juce::String title, message;
        juce::StringArray buttons;
        juce::String press;
    } rows[] = {
        { "legacy files", legacy, "WARNING",
          "2 legacy patches/banks detected.\n Would you like to convert them to be compatible with this instrument?\n"
          "(These will be saved into your default save location).",
          { "Yes", "No" }, "No" },
        { "duplicates", duplicates, "WARNING",
          "2 patch(es) with identical Name and Collection detected.\nOnly one version of these patches will be "
          "available. Consider renaming the patches or saving them into unique collections.\n\nWarm Pad, .hidden, ",
          { "Close" }, "Close" },
        { "invalid files", invalid, "WARNING",
          "1 invalid patch(es) detected.\nWould you like to move these files to trash?\n\nSub/Bad.xml, ",
          { "Yes", "No" }, "No" },
        { "clear slots", clearSlots, "WARNING", "Clear all Program Change assignments?\nThis action cannot be undone.",
          { "Clear", "Cancel" }, "Cancel" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.action);
        ASSERT_TRUE (row.run());
        ASSERT_TRUE (runMessagesUntil ([&] { return driver.getNumOpen() == 1; }));
        EXPECT_EQ (driver.getTitles()[0], row.title);
        EXPECT_EQ (driver.getMessages()[0], row.message);
        EXPECT_EQ (driver.getButtonTexts(), row.buttons);
        // The answers in the table decline or just close the alert, so no conversion, move or
        // clearing starts.
        ASSERT_TRUE (driver.press (row.press));
        // The alert has to be gone before the next row runs, because the checks count open alerts
        // and read the one at index 0.
        ASSERT_TRUE (runMessagesUntil ([&] { return driver.getNumOpen() == 0; }));
    }

    // Nothing to report: no alert.
    lib.invalidFiles.clear();
    // The duplicates are already empty, cleared by the row for invalid files, so with these two
    // all three lists have nothing to report.
    lib.legacyFiles.clear();
    EXPECT_FALSE (panel->launchLegacyPatchesDialogue());
    EXPECT_FALSE (panel->launchInvalidPatchesDialogue());
    EXPECT_EQ (driver.getNumOpen(), 0);
}

TEST_F (LibraryPanel, ConvertingLegacyPatchesEndsWithTheInvalidFileQuestion)
{
    auto panel = makePanel();
    AlertDriver driver (alertParent);
    library().legacyFiles = { "/old/a.ksv" };
    // Set before the conversion starts, so that the question has a file to name when the
    // conversion is over.
    library().invalidFiles = { userFolder.getChildFile ("Bad.xml").getFullPathName() };

    ASSERT_TRUE (panel->launchLegacyPatchesDialogue());
    ASSERT_TRUE (driver.press ("Yes"));
    // The text is checked along with the count, because an open alert alone could be a different
    // one shown on the way.
    ASSERT_TRUE (runMessagesUntil ([&] {
        return driver.getNumOpen() == 1 && driver.getMessages()[0].startsWith ("1 invalid patch(es) detected.");
    }, 20000));
    ASSERT_TRUE (driver.press ("No"));
}

TEST (LibraryDialogueTexts, ShownNamesAndRelativePaths)
{
    const juce::File root ("/tmp/lib");
    // The matching folder stands second, so a lookup that tries just the first folder would fail.
    const juce::Array<juce::File> folders { juce::File ("/tmp/other"), root };

    const struct
    {
        juce::String path, shown, relative;
    } cases[] = {
        { "/tmp/lib/Warm Pad.xml", "Warm Pad", "Warm Pad.xml" },
        { "/tmp/lib/Sub/v1.2 Lead.xml", "v1.2 Lead", "Sub/v1.2 Lead.xml" },
        { "/tmp/lib/.hidden", ".hidden", ".hidden" },
        { "/tmp/lib/noext", "noext", "noext" },
        { "/elsewhere/x.xml", "x", "/elsewhere/x.xml" },
    };

    for (const auto& c : cases)
    {
        // Only the last extension is dropped, so "v1.2 Lead" keeps its dot. For a path outside
        // both folders the relative name is the full path.
        EXPECT_EQ (Texts::shownName (juce::File (c.path)), c.shown) << c.path;
        EXPECT_EQ (Texts::relativeName (juce::File (c.path), folders), c.relative) << c.path;
    }

    std::vector<juce::String> paths;
    // Twelve paths, p0 to p11, are one more than fits: the report ends after p10 with "...". With
    // p11 removed, the eleven that remain are listed in full and the dots go away.
    for (int i = 0; i < 12; ++i)
        paths.push_back ("/tmp/lib/p" + juce::String (i) + ".xml");
    EXPECT_TRUE (Texts::duplicatesReport (paths).endsWith ("p9, p10, ..."));
    paths.pop_back();
    EXPECT_TRUE (Texts::duplicatesReport (paths).endsWith ("p9, p10, "));
}

TEST_F (LibraryRescan, OnlyOurOwnBrokenPatchesAreOfferedForTheTrash)
{
    auto panel = makePanel();
    AlertDriver driver (alertParent);

    const auto extra = folders->root().getChildFile ("Extra Patches");
    extra.createDirectory();
    // Added after the panel was built, so the rescan has to read the folders as they are when it
    // starts.
    manager().getDirectories().add (extra);
    const auto notAPatch = extra.getChildFile ("notes.xml");
    notAPatch.replaceWithText ("<settings volume=\"3\"/>");
    const auto foreign = extra.getChildFile ("foreign.xml");
    // Lacks a collection just as the file "ours.xml" does, and differs in its name and in
    // "OtherSynth". That text is what has to keep it out of the question about the trash.
    writePatchTree (makePatchTree ("Foreign", {}, "OtherSynth"), foreign);
    const auto ours = extra.getChildFile ("ours.xml");
    writePatchTree (makePatchTree ("Ours", {}), ours);
    // A valid patch in the same folder: its collection appearing in the list shows that the folder
    // was scanned at all.
    writeTagged ("Good", "Extra", { "Keys", "Piano", "Warm" }, extra);

    rescanThroughThePanel (*panel, driver, 1);
    EXPECT_GE (rowOf (panel->getCollectionList(), "Extra"), 0);
    EXPECT_EQ (driver.getMessages()[0],
               "1 invalid patch(es) detected.\nWould you like to move these files to trash?\n\nours.xml, ");
    ASSERT_TRUE (driver.press ("No"));
    EXPECT_TRUE (notAPatch.existsAsFile());
    EXPECT_TRUE (foreign.existsAsFile());
}

TEST_F (LibraryRescan, TheLibraryChangesOnlyOnTheMessageThread)
{
    writeSmallLibrary();
    auto panel = makePanel();
    AlertDriver driver (alertParent);

    // Held in an optional so that the test can end the recording early. It is constructed in place
    // and starts after the small library is loaded, so that setup is not counted.
    std::optional<TreeChangeThreads> recorder (std::in_place, library().library);
    writeTagged ("Fresh", "New", { "Keys", "Piano", "Warm" });
    userFolder.getChildFile ("Reese.xml").deleteFile();

    panel->refreshFromPatchFiles();
    // Waits for the new collection to appear in the panel, which happens after the scan has been
    // adopted and the lists are refilled.
    ASSERT_TRUE (runMessagesUntil ([&] { return rowOf (panel->getCollectionList(), "New") >= 0; }, 20000));
    // Both counts are copied out first, because the recorder is destroyed on the next line.
    const auto changes = recorder->getNumChanges(), offMessageThread = recorder->getNumChangesOffTheMessageThread();
    recorder.reset();

    EXPECT_GT (changes, 0);
    EXPECT_EQ (offMessageThread, 0);
    EXPECT_EQ (shownPatches (*panel), juce::StringArray ({ "Deep Sub", "Fresh", "Saw Lead", "Soft pad", "Wobble" }));
    EXPECT_EQ (driver.getNumOpen(), 0);
}

//==============================================================================
TEST_F (LibraryPanel, TheAndOrButtonsKeepOneFontSizeInBothStates)
{
    writeSmallLibrary();
    auto panel = makePanel();
    panel->setSize (2020, 640);

    for (auto* button : { &panel->typeAndButton, &panel->timbreAndButton })
    {
        // Asks for the font anew at each call, since the look and feel may take the button's
        // current text into account. "AND" is longer than "OR" and must not come out smaller.
        const auto height = [&] { return lnf.getTextButtonFont (*button, button->getHeight()).getHeight(); };
        const auto text = button->getButtonText();
        const auto before = height();

        // What a click does: the toggle flips, then its handler runs.
        button->setToggleState (! button->getToggleState(), juce::dontSendNotification);
        button->onClick();

        EXPECT_NE (button->getButtonText(), text);
        EXPECT_FLOAT_EQ (height(), before) << text << " / " << button->getButtonText();
    }
}

TEST_F (LibraryPanel, WithTheProgramChangeColumnTitlesAndNamesKeepClearOfTheIcons)
{
    writeTagged ("A patch name far too long for the narrow six-column patch list", "Low", { "Basses", "Bass", "Dark" });
    rescan();
    auto panel = makePanel();
    panel->setSize (2020, 640);
    panel->showProgramChangeList (true);

    // Each title fits the part of its header that no button covers.
    const std::vector<std::pair<brenvo::ksv::ListHeader*, std::vector<juce::Component*>>> headers {
        { &panel->collectionHeader, { &panel->collectionMenuButton, &panel->refreshButton } },
        { &panel->typesHeader, { &panel->typeAndButton } },
        { &panel->timbresHeader, { &panel->timbreAndButton } },
        { &panel->programChangeHeader, { &panel->clearSlotsButton } },
    };

    for (const auto& [header, buttons] : headers)
    {
        // The title area is relative to its header. Adding the header's position brings it into
        // the panel's coordinates, the ones the buttons' bounds are compared in.
        const auto area = header->getTitleArea() + header->getPosition();
        const auto font = brenvo::ksv::LookAndFeel::fitToWidth (lnf.getHeaderFont(), header->title, (float) area.getWidth());
        EXPECT_LE (font.getStringWidthFloat (header->title), (float) area.getWidth()) << header->title;
        // Keeps the fit honest: a title shrunk to almost nothing would also pass the width check.
        EXPECT_GE (font.getHeight(), 0.5f * lnf.getHeaderFont().getHeight()) << header->title;

        for (auto* button : buttons)
            EXPECT_FALSE (area.intersects (button->getBounds())) << header->title;
    }

    // A long name ends before the row's heart, in the list's own font.
    auto& list = panel->getPatchList();
    ASSERT_TRUE (list.programChangeMode);
    // A lambda called on the spot, so that row can be const. It searches by the start of the name,
    // as the full one is long.
    const auto row = [&] {
        for (int i = 0; i < list.getNumRows(); ++i)
            if (PatchLibrary_List::getItemText (list.listTree.getChild (i)).startsWith ("A patch name"))
                return i;
        return -1;
    }();
    ASSERT_GE (row, 0);
    auto* rowComponent = dynamic_cast<brenvo::ksv::PatchLibrary_Patch_ListRowComponent*> (list.getComponentForRowNumber (row));
    ASSERT_NE (rowComponent, nullptr);
    EXPECT_LE (rowComponent->getNameArea().getRight(), rowComponent->favouriteButton.getX());

    // The name's ink (the row with it less the row without it) is all left
    // of that edge.
    const auto withName = takeSnapshot (*rowComponent);
    auto item = rowComponent->item;
    // Kept so that the name can be put back after the second picture. The item shares its data
    // with the list, so the empty text would otherwise stay there.
    const auto name = item[IDs::listData];
    item.setProperty (IDs::listData, juce::String(), nullptr);
    const auto withoutName = takeSnapshot (*rowComponent);
    item.setProperty (IDs::listData, name, nullptr);
    withName.save (currentSuiteName(), "six-column-row", "dark");

    int inkRight = -1;
    // Icons and background are the same in both pictures and cancel out. What differs is the drawn
    // name, and the largest x of such a pixel is its right end.
    for (int y = 0; y < withName.getImage().getHeight(); ++y)
        for (int x = 0; x < withName.getImage().getWidth(); ++x)
            if (withName.getImage().getPixelAt (x, y) != withoutName.getImage().getPixelAt (x, y))
                inkRight = juce::jmax (inkRight, x);

    // inkRight stays at -1 when the pictures are equal. This check keeps a name that was not drawn
    // at all from passing the next one.
    EXPECT_GT (inkRight, 0);
    EXPECT_LT (inkRight, rowComponent->favouriteButton.getX());
}
