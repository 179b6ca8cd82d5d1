/*
 * Drives a SaveMenu through its fields, lists and focus order and compares the result with its
 * formState tree. Set-up writes two patches, rescans, tags their library entries and builds the
 * form last, so its lists have tags to offer. Text changes reach the tree through queued messages,
 * so tests turn the message loop before they compare. The view state and patch manager outlive the
 * form, which lets a test destroy it and build another over the same state.
 */
#include <gtest/gtest.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_SaveMenu.h"
#include "support/AlertDriver.h"
#include "support/BrowserListFixture.h"
#include "support/PatchFixtures.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

/*  The save form over a real patch manager: field limits, typed tags, the
    tag properties the lists write, loading an entry, focus order, the
    chosen save folder, the author drop-down, and the form coming back over
    the same view state. */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::SaveMenu;
using brenvo::ksv::SaveMenu_List;

namespace
{
// Builds the key of one numbered tag slot: "types" and 0 give "types0".
juce::Identifier indexed (const char* key, int i) { return juce::Identifier (juce::String (key) + juce::String (i)); }

class SaveForm : public BrowserListFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the patch files, the scan and the form all use what
        // it provides. Tagging follows the rescan, since it writes to the entries of the scanned
        // files.
        BrowserListFixture::SetUp();
        lead = writeFixturePatch (userFolder, "Lead", "User");
        pad = writeFixturePatch (userFolder, "Pad", "Strings");
        rescan();
        tagEntry (lead, "Ann", "Keys", { "Pluck", "Bright" });
        tagEntry (pad, "Bob", "Pads", { "Warm" });
        build();
    }

    void TearDown() override
    {
        // The form was built on the fixture's state, patch manager and alerts, so it has to go
        // before the base class tears those down.
        form.reset();
        BrowserListFixture::TearDown();
    }

    void tagEntry (const juce::File& file, const juce::String& author, const juce::String& category,
                   const juce::StringArray& types)
    {
        // The entry is a handle to the tree it was looked up from, so these writes go to the
        // library and not to a private copy.
        auto entry = entryOf (file);
        entry.setProperty (IDs::author, author, nullptr);
        entry.setProperty (IDs::category, category, nullptr);
        // Only as many slots are written as there are types. An empty array leaves the slots as
        // they were and clears nothing.
        for (int i = 0; i < types.size(); ++i)
            entry.setProperty (indexed ("types", i), types[i], nullptr);
    }

    void build()
    {
        // The new form is complete before the assignment drops an old one. A test that rebuilds
        // must reset form first, or two forms would briefly share the same view state.
        form = std::make_unique<SaveMenu> (guiState, *patchManager, alerts);
        form->setSize (2320, 592);
        form->initialiseLookAndFeel (&lnf, form.get());
        // The fields' change notices from the restore are queued; let them
        // land first.
        flushMessages (250);
    }

    // A missing property also reads as an empty string, so comparing with "" does not tell a
    // cleared key from an absent one.
    juce::String state (const juce::Identifier& key) { return form->formState[key].toString(); }

    int rowOf (SaveMenu_List& list, const juce::String& text)
    {
        // Rows and children of listTree share their numbering, so the child index is the row. A
        // text that is not in the list gives -1.
        return list.listTree.indexOf (list.findItemWithText (text));
    }

    juce::File lead, pad;
    std::unique_ptr<SaveMenu> form;
};
} // namespace

TEST_F (SaveForm, FieldsKeepTheirLimitAndWriteTheFormTree)
{
    const struct
    {
        brenvo::ksv::TextBar* bar;
        int limit;
        juce::Identifier key;
    } cases[] = {
        { &form->nameBar, 50, IDs::name },               { &form->authorBar, 30, IDs::author },
        { &form->notesBar, 200, IDs::notes },        { &form->macroLabelBar1, 15, IDs::macroLabel1 },
        { &form->macroLabelBar4, 15, IDs::macroLabel4 }, { &form->addTypeTag.editor, 15, {} },
    };

    // The tag editor's key is null because its text is not expected in the form tree. For that
    // case only the length is checked.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.limit);
        c.bar->setText ({}, true);
        // Ten characters too many go in: the name field is offered 60 and must keep 50.
        c.bar->insertTextAtCaret (juce::String::repeatedString ("x", c.limit + 10));
        EXPECT_TRUE (runMessagesUntil ([&] {
            return c.bar->getText().length() == c.limit && (c.key.isNull() || state (c.key) == c.bar->getText());
        }));
        // The same facts are checked again after the wait, so a timeout also reports the actual
        // length and text.
        EXPECT_EQ (c.bar->getText().length(), c.limit);

        if (c.key.isValid())
        {
            EXPECT_EQ (state (c.key), c.bar->getText());
        }
    }
}

TEST_F (SaveForm, ANameTypedRightAfterTheFormIsBuiltIsKept)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // What the name field showed before the typing: the name of a view
    // state as created, a name the form came back with, an emptied name,
    // the name of a patch selected meanwhile.
    const struct
    {
        const char* start;
        const char* restored; // none: the view state as created
        juce::String shown;
        bool selectLead;
    } cases[] = {
        { "view state as created", nullptr, "Untitled", false },
        { "restored name", "Keep Me", "Keep Me", false },
        { "emptied name", "", "", false },
        { "patch selected", "", "Lead", true },
    };

    // The cases share one view state and depend on their order. The first needs the state
    // untouched, so it must stay first. A null restored leaves the name alone, while "" writes an
    // empty name, which also clears the long name typed in the case before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);

        if (c.restored != nullptr)
        {
            form->nameBar.setText (c.restored, true);
            // The name must have reached the form tree before the form is destroyed, because the
            // next form is expected to show it again.
            ASSERT_TRUE (runMessagesUntil ([&] { return state (IDs::name) == c.restored; }));
        }

        form.reset();

        // The window is up before the form exists, so nothing turns the
        // message loop between building the form and the key presses.
        juce::Component holder;
        holder.setSize (2320, 592);
        WindowHost window (holder);
        ASSERT_TRUE (window.isReady());

        // build() is not used here, as it flushes messages. The typing has to meet the form while
        // the notices from its restore are still queued.
        form = std::make_unique<SaveMenu> (guiState, *patchManager, alerts);
        form->initialiseLookAndFeel (&lnf, form.get());
        form->setBounds (holder.getLocalBounds());
        holder.addAndMakeVisible (*form);

        if (c.selectLead)
            library().setSelected (lead.getFullPathName(), true);

        // No messages run before this check, so the field must show the expected name at once,
        // even after the selection just made.
        ASSERT_EQ (form->nameBar.getText(), c.shown);

        window.click (form->nameBar);
        ASSERT_TRUE (form->nameBar.hasKeyboardFocus (false));
        // Select-all makes the typing replace the shown name. Without it "Bass 1" would be
        // inserted into text such as "Untitled".
        window.pressKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        window.type ("Bass 1");
        EXPECT_TRUE (runMessagesUntil ([&] { return state (IDs::name) == "Bass 1"; }));
        EXPECT_EQ (form->nameBar.getText(), "Bass 1");
        EXPECT_EQ (state (IDs::name), "Bass 1");

        // Typing on keeps the limit of 50.
        window.type (juce::String::repeatedString ("x", 50));
        EXPECT_TRUE (runMessagesUntil ([&] { return state (IDs::name).length() == 50; }));
        // "Bass 1" takes 6 of the 50 characters, so only 44 of the 50 typed x's fit.
        EXPECT_EQ (form->nameBar.getText(), "Bass 1" + juce::String::repeatedString ("x", 44));
        EXPECT_EQ (state (IDs::name), form->nameBar.getText());

        // The form belongs to the fixture and lives on, so it is taken out of the holder before
        // the holder goes out of scope.
        holder.removeChildComponent (form.get());
    }
}

TEST_F (SaveForm, TypedTags)
{
    AlertDriver driver (alertParent);
    auto& editor = form->addTypeTag.editor;
    auto& button = form->addTypeTag.button;

    EXPECT_FALSE (button.isEnabled());
    // The leading space is deliberate input: it must survive in the tag, which makes " Glass" and
    // "Glass" two different tags further down.
    editor.setText (" Glass", true);
    EXPECT_TRUE (runMessagesUntil ([&] { return button.isEnabled(); }));
    form->addTag (editor, form->typesList);
    EXPECT_TRUE (form->typesList.findItemWithText (" Glass").isValid());
    EXPECT_TRUE (editor.isEmpty());
    EXPECT_TRUE (runMessagesUntil ([&] { return ! button.isEnabled(); }));
    // An added tag is also selected, which is why it turns up in the first types slot.
    EXPECT_EQ (state (indexed ("types", 0)), " Glass");

    const auto count = form->typesList.listTree.getNumChildren();
    // A tag the list already has is not added again, and its text stays in the editor. An accepted
    // tag empties the editor.
    editor.setText (" Glass", true);
    form->addTag (editor, form->typesList);
    EXPECT_EQ (form->typesList.listTree.getNumChildren(), count);
    EXPECT_EQ (editor.getText(), " Glass");

    editor.setText ("Glass", true);
    form->addTag (editor, form->typesList);
    EXPECT_EQ (form->typesList.listTree.getNumChildren(), count + 1);

    for (const auto* bad : { "a,b", "   " })
    {
        editor.setText (bad, true);
        form->addTag (editor, form->typesList);
        ASSERT_TRUE (runMessagesUntil ([&] { return driver.getNumOpen() == 1; }));
        EXPECT_EQ (driver.getTitles()[0], "WARNING");
        EXPECT_EQ (driver.getMessages()[0],
                   "Invalid tag name. Please do not use commas or exclusively whitespace characters");
        EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ({ "Close" }));
        ASSERT_TRUE (driver.press ("Close"));
        // The alert has to be gone before the next bad text is tried, because each pass waits for
        // exactly one open alert.
        ASSERT_TRUE (runMessagesUntil ([&] { return driver.getNumOpen() == 0; }));
        EXPECT_EQ (form->typesList.listTree.getNumChildren(), count + 1);
    }

    // Return adds the tag, through the button's click.
    form->addCollectionTag.editor.setText ("Mine", true);
    form->textEditorReturnKeyPressed (form->addCollectionTag.editor);
    ASSERT_TRUE (runMessagesUntil ([&] { return form->collectionList.findItemWithText ("Mine").isValid(); }));
    EXPECT_EQ (state (IDs::collection), "Mine");
}

TEST_F (SaveForm, TagSelectionsWriteTheFormTreeInListOrder)
{
    auto& types = form->typesList;
    // "Warm" is picked before "Bright", yet "Bright" must land in slot 0: the slots follow the row
    // order, not the order of the clicks.
    types.selectRowsBasedOnModifierKeys (rowOf (types, "Warm"), {}, false);
    types.selectRowsBasedOnModifierKeys (rowOf (types, "Bright"), {}, false);
    EXPECT_EQ (state (indexed ("types", 0)), "Bright");
    EXPECT_EQ (state (indexed ("types", 1)), "Warm");

    // Row 0 is "NO TAG". Picking it must empty all ten slots, not just the two filled above.
    types.selectItem (0, true);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (state (indexed ("types", i)), "");

    form->collectionList.selectItem (rowOf (form->collectionList, "Strings"), true);
    EXPECT_EQ (state (IDs::collection), "Strings");
    // Row 0 of the collections writes "User", whereas row 0 of the categories below writes an
    // empty string.
    form->collectionList.selectItem (0, true);
    EXPECT_EQ (state (IDs::collection), "User");

    form->categoryList.selectItem (rowOf (form->categoryList, "Pads"), true);
    EXPECT_EQ (state (IDs::category), "Pads");
    form->categoryList.selectItem (0, true);
    EXPECT_EQ (state (IDs::category), "");
}

TEST_F (SaveForm, LoadingAnEntry)
{
    form->resetListsOnLoad = true;
    auto entry = entryOf (lead);
    // An alpha of -1 in the entry must remove the property from the form tree, so the 7 set
    // beforehand has to disappear. Any leftover would show up in the hasProperty check. The later
    // value of 3 is carried over as it is.
    entry.setProperty (IDs::alpha, -1, nullptr);
    form->formState.setProperty (IDs::alpha, 7, nullptr);
    form->loadPatchIntoForm (entry);
    flushMessages();

    EXPECT_EQ (form->nameBar.getText(), "Lead");
    EXPECT_EQ (form->authorBar.getText(), "Ann");
    EXPECT_EQ (state (IDs::path), lead.getFullPathName());
    EXPECT_FALSE (form->formState.hasProperty (IDs::alpha));
    // The entry holds "Pluck" before "Bright", but the selection and the form tree's slots come
    // out in list order.
    EXPECT_EQ (form->typesList.getSelectedTexts(), juce::StringArray ({ "Bright", "Pluck" }));
    EXPECT_EQ (state (indexed ("types", 0)), "Bright");
    EXPECT_EQ (form->categoryList.getSelectedTexts(), juce::StringArray ({ "Keys" }));

    entry.setProperty (IDs::alpha, 3, nullptr);
    form->loadPatchIntoForm (entry);
    EXPECT_EQ ((int) form->formState[IDs::alpha], 3);

    // The Init patch leaves an empty form with no tags.
    juce::ValueTree init ("Entry");
    init.setProperty (IDs::path, patchManager->getInitPatchPath(), nullptr);
    // The entry does carry a name, so the empty name field below shows that "Init" is not copied
    // into the form.
    init.setProperty (IDs::name, "Init", nullptr);
    form->loadPatchIntoForm (init);
    flushMessages();
    EXPECT_EQ (form->nameBar.getText(), "");
    EXPECT_EQ (state (IDs::name), "");
    EXPECT_EQ (state (IDs::collection), "User");
    EXPECT_EQ (form->typesList.getSelectedTexts(), juce::StringArray ({ "NO TAG" }));
}

TEST_F (SaveForm, OnlyBecomingSelectedReloadsTheForm)
{
    library().setSelected (lead.getFullPathName(), true);
    flushMessages();
    EXPECT_EQ (form->nameBar.getText(), "Lead");

    form->nameBar.setText ("Typed", true);
    // The typed name differs from the entry's. If changing a property of the already selected
    // entry reloaded the form, "Lead" would replace it.
    entryOf (lead).setProperty (IDs::alpha, 3, nullptr);
    entryOf (lead).setProperty (IDs::favourite, true, nullptr);
    // A reload may be queued, so messages run before the check that nothing was overwritten.
    flushMessages();
    EXPECT_EQ (form->nameBar.getText(), "Typed");
    EXPECT_EQ (state (IDs::name), "Typed");
}

TEST_F (SaveForm, TabAndShiftTabStopAtTheEnds)
{
    auto traverser = form->createKeyboardFocusTraverser();
    auto* first = &form->addCollectionTag.editor;
    auto* last = &form->macroLabelBar4;

    // At either end the traverser returns the component itself. It neither wraps round nor returns
    // null, so focus stays where it is.
    EXPECT_EQ (traverser->getNextComponent (last), last);
    EXPECT_EQ (traverser->getPreviousComponent (first), first);
    EXPECT_EQ (traverser->getNextComponent (&form->notesBar), &form->macroLabelBar1);
    EXPECT_EQ (traverser->getPreviousComponent (&form->nameBar), &form->addTimbreTag.editor);
    EXPECT_EQ (traverser->getAllComponents (form.get()).size(), 11u);

    // Keyboard focus lives in a window on a screen.
    YEV_REQUIRE_TEST_DISPLAY();

    WindowHost window (*form);
    last->grabKeyboardFocus();
    // Focus can arrive later than the request, so the key is pressed only once the field really
    // has it.
    ASSERT_TRUE (runMessagesUntil ([&] { return last->hasKeyboardFocus (false); }));
    window.pressKey (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_TRUE (last->hasKeyboardFocus (false));
    first->grabKeyboardFocus();
    ASSERT_TRUE (runMessagesUntil ([&] { return first->hasKeyboardFocus (false); }));
    window.pressKey (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE (first->hasKeyboardFocus (false));
}

TEST_F (SaveForm, AChosenFolderBecomesTheSaveDirectory)
{
    juce::StringArray told;
    form->onSaveDirectoryChosen = [&] (juce::String path) { told.add (path); };
    const auto before = form->saveDirectory;

    // An empty juce::File is what a cancelled file chooser yields. It must leave the directory
    // alone and call no one.
    form->saveDirectoryChosen (juce::File());
    EXPECT_EQ (form->saveDirectory, before);
    EXPECT_TRUE (told.isEmpty());

    const auto folder = folders->userData().getChildFile ("My Saves");
    folder.createDirectory();
    form->saveDirectoryChosen (folder);
    EXPECT_EQ (form->saveDirectory, folder.getFullPathName());
    // The choice is recorded in three places: the form's own member, the manager's stored
    // properties and a single callback.
    EXPECT_EQ ((*patchManager->getProps()).getChildWithName (IDs::lastDirectorySaved)["state"].toString(),
               folder.getFullPathName());
    EXPECT_EQ (told, juce::StringArray ({ folder.getFullPathName() }));
}

TEST_F (SaveForm, AuthorDropDownOffersEachUserAuthorOnce)
{
    // A third patch by "Ann" gives the list a duplicate to drop. The authors are written after the
    // rescan, so the test does not depend on what a scan keeps.
    auto again = writeFixturePatch (userFolder, "Pad 2", "User");
    rescan();
    tagEntry (lead, "Ann", "Keys", {});
    tagEntry (pad, "Bob", "Pads", {});
    entryOf (again).setProperty (IDs::author, "Ann", nullptr);

    form->collectAuthors();
    EXPECT_EQ (form->authorAutoFill.values, (std::vector<juce::String> { "Ann", "Bob" }));

    // The choices count from 1, so 2 picks "Bob" at index 1. A juce::PopupMenu returns 0 when it
    // is dismissed, and that must leave the author unchanged.
    form->applyAuthorAutoFill (2);
    EXPECT_EQ (form->authorBar.getText(), "Bob");
    EXPECT_TRUE (runMessagesUntil ([&] { return state (IDs::author) == "Bob"; }));
    form->applyAuthorAutoFill (0);
    EXPECT_EQ (form->authorBar.getText(), "Bob");
}

TEST_F (SaveForm, ARebuiltFormShowsTheSameValuesAndSelections)
{
    form->nameBar.setText ("Keep Me", true);
    form->macroLabelBar2.setText ("Wobble", true);
    form->categoryList.selectItem (rowOf (form->categoryList, "Pads"), true);
    form->typesList.selectRowsBasedOnModifierKeys (rowOf (form->typesList, "Warm"), {}, false);
    form->typesList.selectRowsBasedOnModifierKeys (rowOf (form->typesList, "Pluck"), {}, false);
    // Queued text changes have to reach the view state before the form is destroyed, or the next
    // form could not restore them.
    flushMessages();

    form.reset();
    build();

    flushMessages();
    EXPECT_EQ (form->nameBar.getText(), "Keep Me");
    EXPECT_EQ (form->macroLabelBar2.getText(), "Wobble");
    EXPECT_EQ (state (IDs::name), "Keep Me");
    EXPECT_EQ (form->categoryList.getSelectedTexts(), juce::StringArray ({ "Pads" }));
    // The tags were picked as "Warm" then "Pluck" but come back in list order, and the slots
    // follow that order too.
    EXPECT_EQ (form->typesList.getSelectedTexts(), juce::StringArray ({ "Pluck", "Warm" }));
    EXPECT_EQ (state (indexed ("types", 0)), "Pluck");
}
