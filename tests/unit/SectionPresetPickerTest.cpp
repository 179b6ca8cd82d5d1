// The section preset pickers: what their menus list and in which order, how
// the arrows step, and what a save writes, refuses, asks and reports. The
// pickers are built on the shared product processor; their folders lie in
// the test's private shared-data folder.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/modulation/ComplexModPresetComponent.h"
#include "editor/modulation/SectionPresetComponents.h"
#include "modulation/Modulators.h"
#include "platform/bv_Platform.h"
#include "editor/ThemeColours.h"
#include "support/ControlsFixture.h"
#include "support/PopupChooser.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

namespace
{
using yev::test::ControlsSuite;

/** Records what the picker shows and answers every question with `answer`. */
struct PromptLog
{
    // One alert or question as the picker issued it. A plain message and a question share this
    // form, so a test can compare titles, texts and buttons in one list.
    struct Shown
    {
        juce::String title, message;
        juce::StringArray buttons;
    };

    // Kept in call order. The log is never emptied by the prompt itself, so a test clears it
    // before the step it wants to check.
    std::vector<Shown> shown;
    // Refusal is the default, so a test that sets no answer never agrees to replace a file.
    juce::String answer { "No" };
};

// Stands in for the picker's dialogues and answers at once, on the caller's stack. A save that
// asks a question has therefore finished when onSaveFileChosen returns, and the tests can check
// its outcome without running messages.
class RecordingPrompt : public PresetPrompt
{
public:
    explicit RecordingPrompt (std::shared_ptr<PromptLog> l) : log (std::move (l)) {}

    void tell (const juce::String& title, const juce::String& message, const juce::String& button) override
    {
        // The single button is stored as a list of one, the same form a question uses.
        log->shown.push_back ({ title, message, { button } });
    }

    void ask (const juce::String& title, const juce::String& message, const juce::StringArray& buttons,
              std::function<void (const juce::String&)> onAnswer) override
    {
        log->shown.push_back ({ title, message, buttons });
        // The answer is read when the question comes, not when the prompt is made, so a test can
        // change it between two saves of the same picker.
        onAnswer (log->answer);
    }

private:
    // Shared because the picker takes over the prompt itself, while the test goes on reading the
    // log and setting the answer.
    std::shared_ptr<PromptLog> log;
};

// Replaces the picker's prompt with a recording one and returns the log both sides hold. It must
// run before the first save that may ask or report something.
std::shared_ptr<PromptLog> recordPrompts (SectionPresetPicker& picker)
{
    auto log = std::make_shared<PromptLog>();
    picker.setPrompt (std::make_unique<RecordingPrompt> (log));
    return log;
}

juce::String sectionPreset (const juce::String& name, float padX = 0.5f)
{
    return "<FILTER_PRESET presetName=\"" + name + "\"><parameter_data><PARAM id=\"Filter Pad X\" value=\""
           + juce::String (padX) + "\"/></parameter_data><FilterMappings/></FILTER_PRESET>";
}

// The points are inserted as they stand, which lets a test build shapes with bad values, foreign
// elements or doubled attributes.
juce::String shapeFile (const juce::String& name, const juce::String& points)
{
    return "<LineGenerator name=\"" + name + "\">" + points + "</LineGenerator>";
}

// A line from (0, 0) to (1, 1). The cases for a nan point and for a foreign element add one bad
// entry to it, so that entry is what they test.
const juce::String twoPoints { "<Point x=\"0\" y=\"0\" power=\"0\"/><Point x=\"1\" y=\"1\" power=\"0\"/>" };

// Makes missing parent folders as well. The function returns void because ASSERT_TRUE needs that;
// a failure marks the test as failed but leaves only this helper, and the calling test runs on.
void writeFile (const juce::File& file, const juce::String& text)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText (text));
}

// One choosable item together with the sub-menu it sits in, so a test can check grouping, order
// and numbering in one pass.
struct MenuEntry
{
    juce::String subMenu, text;
    int id;
};

/** The combo box's items in menu order with their sub-menu names. */
std::vector<MenuEntry> menuEntries (SectionPresetPicker& picker)
{
    // The outer iterator stays on the top level and the inner one walks each sub-menu. Items that
    // lie directly on the top level are not collected, so a test that must exclude them needs
    // another check, such as the size of the preset list.
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator top (*picker.getComboBox().getRootMenu()); top.next();)
        if (top.getItem().subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator inner (*top.getItem().subMenu); inner.next();)
                entries.push_back ({ top.getItem().text, inner.getItem().text, inner.getItem().itemID });

    return entries;
}

/** Runs the action of the menu item with this ID, as choosing it does. */
bool chooseItem (SectionPresetPicker& picker, int itemId)
{
    // The second argument makes the iterator descend into sub-menus, where the presets are. The
    // result is false when no item has the ID or the item has no action, so callers assert on it.
    for (juce::PopupMenu::MenuItemIterator it (*picker.getComboBox().getRootMenu(), true); it.next();)
        if (it.getItem().itemID == itemId && it.getItem().action)
        {
            // The ID is set silently, so whatever gets loaded comes from the item's action below
            // and not from a change message of the box.
            picker.getComboBox().setSelectedId (itemId, juce::dontSendNotification);
            it.getItem().action();
            return true;
        }

    return false;
}

// Lists files and folders directly inside the folder, without descending. The result is sorted
// because the order of a directory search is not fixed, and two listings are compared for equality
// to show that a save left nothing behind.
juce::StringArray fileNames (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (f.getFileName());
    names.sort (true);
    return names;
}
} // namespace

class SectionPresetPickers : public ControlsSuite
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the lines below already use the data folder and
        // the processor.
        ControlsSuite::SetUp();

        // Every test starts without preset folders.
        for (const auto* name : { "Filter Presets", "Osc Presets", "Colour Presets", "Time Presets", "Space Presets",
                                  "LFO Shape Presets" })
            ASSERT_TRUE (dataFolder().getChildFile (name).deleteRecursively());

        // And with the shape line named as the suite found it: the shape
        // picker shows the name a case saved or loaded.
        static const auto found = lfoLine().getValueTree().createCopy();
        // The copy above is a function static, made once at the first SetUp of the run, before any
        // case here has renamed the line. It is a deep copy, so later edits of the live tree do
        // not reach it.
        auto line = lfoLine().getValueTree();

        // A line that had no name gets the property removed again, which is not the same as an
        // empty name. Passing nullptr for the undo manager keeps this repair out of the undo
        // history.
        if (found.hasProperty ("name"))
            line.setProperty ("name", found["name"], nullptr);
        else
            line.removeProperty ("name", nullptr);
    }

    static juce::File dataFolder() { return brenvo::platform::sharedProductFolder(); }
    static juce::File filterFolder() { return dataFolder().getChildFile ("Filter Presets"); }
    static juce::File shapeFolder() { return dataFolder().getChildFile ("LFO Shape Presets"); }

    // The tests read the menu straight after this call, so the files they want listed must be on
    // disk before it. Files written later need a rebuild or a save to show up.
    static std::unique_ptr<FilterPresetComponent> makeFilterPicker()
    {
        return std::make_unique<FilterPresetComponent> (state(), processor().getXYPadMappings(), processor().getPatchManager());
    }

    // A reference to the processor's own line and not a copy: what one case does to it is still
    // there in the next, which is why SetUp restores the name.
    static LineGenerator& lfoLine() { return processor().getModulators().getSlot (9).getLine(); }

    static std::unique_ptr<ComplexModPresetComponent> makeShapePicker()
    {
        return std::make_unique<ComplexModPresetComponent> (lfoLine(), processor().getPatchManager());
    }
};

TEST_F (SectionPresetPickers, SubfoldersInNameOrderFilesByPathIgnoringCaseUnreadableFilesTakeNoNumber)
{
    // The files are written out of order on purpose, so neither the order of creation nor a
    // case-sensitive sort, which would put "A" before "b" but "User" before "lower", gives the
    // expected list.
    writeFile (filterFolder().getChildFile ("Factory/b.xml"), sectionPreset ("b"));
    writeFile (filterFolder().getChildFile ("Factory/A.xml"), sectionPreset ("A"));
    writeFile (filterFolder().getChildFile ("Factory/c.xml"), sectionPreset ("c"));
    // The XML breaks off, so it cannot be parsed. By path it falls between "b" and "c", and "c"
    // must still get number 3: a refused file leaves no gap in the IDs.
    writeFile (filterFolder().getChildFile ("Factory/broken.xml"), "<FILTER_PRESET presetName=\"broken\"><parameter_data>");
    // The replacement yields value="0.5" value="0.5", a doubled attribute. Both values are the
    // same and harmless, so the doubling alone must keep the file out.
    writeFile (filterFolder().getChildFile ("Factory/twice.xml"),
               sectionPreset ("twice").replace ("value=", "value=\"0.5\" value="));
    // The content is a valid preset, so the file name's extension is the one thing that excludes
    // it.
    writeFile (filterFolder().getChildFile ("Factory/notes.txt"), sectionPreset ("not xml by name"));
    writeFile (filterFolder().getChildFile ("lower/d.xml"), sectionPreset ("d"));
    writeFile (filterFolder().getChildFile ("User/e.xml"), sectionPreset ("e"));
    // A valid preset outside any sub-folder. The helper above would not see it on the menu's top
    // level; the count of the preset list further down covers it.
    writeFile (filterFolder().getChildFile ("loose.xml"), sectionPreset ("loose"));
    ASSERT_TRUE (filterFolder().getChildFile ("Empty").createDirectory().wasOk());

    const auto picker = makeFilterPicker();
    const auto entries = menuEntries (*picker);

    // "lower" sorts between "Factory" and "User" only when case is ignored.
    const std::vector<std::tuple<const char*, const char*, int>> expected {
        { "Factory", "A", 1 }, { "Factory", "b", 2 }, { "Factory", "c", 3 }, { "lower", "d", 4 }, { "User", "e", 5 },
    };

    // An assertion and not an expectation, because the loop indexes both lists by the expected
    // size.
    ASSERT_EQ (entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (entries[i].subMenu, std::get<0> (expected[i]));
        EXPECT_EQ (entries[i].text, std::get<1> (expected[i]));
        // Numbering runs on across sub-menus: "Factory" ends with 3, so the first preset in
        // "lower" is 4.
        EXPECT_EQ (entries[i].id, std::get<2> (expected[i]));
    }

    // Five of the nine files written are usable, and the list behind the menu must hold just
    // those, so the four others are absent there too.
    EXPECT_EQ (picker->getPresetList().getNumChildren(), 5);
    EXPECT_EQ (picker->getComboBox().getText(), "Load Filter Preset");

    // Choosing an item applies its tree.
    ASSERT_TRUE (chooseItem (*picker, 4));
    // ID 4 is "d", the sole preset of "lower", so the right file is reached across a sub-menu
    // boundary.
    EXPECT_EQ (picker->getComboBox().getText(), "d");
}

TEST_F (SectionPresetPickers, ArrowsStepWithWrapAroundAndDoNothingWithoutItems)
{
    struct Case
    {
        // The number of presets, the selected ID before the step (0 for none), the step of 1 or
        // -1, and the ID expected afterwards.
        int n, current, direction, expected; // expected 0: nothing selected, nothing loaded
    };

    // With nothing selected, a step forward takes the first item and a step back the last: from 0
    // of 4, -1 gives 4. At the ends the step wraps, so 4 goes to 1 and 1 goes back to 4. With a
    // single item both directions land on it again.
    const std::vector<Case> cases {
        { 0, 0, 1, 0 }, { 0, 0, -1, 0 }, { 1, 0, 1, 1 }, { 1, 0, -1, 1 }, { 1, 1, 1, 1 }, { 1, 1, -1, 1 },
        { 4, 0, 1, 1 }, { 4, 0, -1, 4 }, { 4, 4, 1, 1 }, { 4, 1, -1, 4 }, { 4, 2, 1, 3 }, { 4, 3, -1, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("n " + juce::String (c.n) + ", from " + juce::String (c.current) + ", direction "
                      + juce::String (c.direction));
        // Each case starts from an empty folder, otherwise the four presets of one case would
        // remain in a later one with fewer.
        ASSERT_TRUE (filterFolder().deleteRecursively());
        ASSERT_TRUE (filterFolder().getChildFile ("Factory").createDirectory().wasOk());

        // Item k sets the pad's X to k / 10.
        for (int k = 1; k <= c.n; ++k)
            writeFile (filterFolder().getChildFile ("Factory/p" + juce::String (k) + ".xml"),
                       sectionPreset ("P" + juce::String (k), (float) k / 10.0f));

        // Zero matches no preset, since item k writes k / 10. The value afterwards thus tells
        // which preset was loaded, and 0 means that none was.
        setFromHost ("Filter Pad X", 0.0f);
        const auto picker = makeFilterPicker();

        // Selects without loading, so the pad's X is still 0 before the step. In the case of one
        // item already selected the ID stays 1 throughout, and only X going to 0.1 shows that the
        // step loaded the preset again.
        if (c.current > 0)
            picker->getComboBox().setSelectedId (c.current, juce::dontSendNotification);

        picker->stepPreset (c.direction);

        EXPECT_EQ (picker->getComboBox().getSelectedId(), c.expected);
        // Covers the empty menu as well: expected 0 gives 0.0, the value set before the step.
        EXPECT_NEAR (parameter ("Filter Pad X").getValue(), (float) c.expected / 10.0f, 1.0e-6f);
    }
}

TEST_F (SectionPresetPickers, TextsTitlesInitialFilesAndButtonNames)
{
    struct Case
    {
        const char* label;
        // A factory and not a finished picker, so that one picker at a time is made inside the
        // loop and is gone before the next.
        std::function<std::unique_ptr<SectionPresetPicker>()> make;
        const char* defaultText;
        const char* title;
        const char* initialFile; // under the data folder
        juce::StringArray buttons; // save, previous, next
    };

    // Returns a factory for one effect section. The name is captured as a pointer, which is fine
    // for the string literals passed here but would dangle for a temporary string.
    const auto effect = [] (const char* name)
    {
        return [name]() -> std::unique_ptr<SectionPresetPicker>
        { return std::make_unique<EffectPresetComponent> (state(), name, processor().getPatchManager()); };
    };

    const std::vector<Case> cases {
        { "filter", [] () -> std::unique_ptr<SectionPresetPicker> { return makeFilterPicker(); }, "Load Filter Preset",
          "Save Filter Preset", "Filter Presets/User/Filter Preset.xml",
          { "Filter Preset Save Button", "Filter Preset Prev Button", "Filter Preset Next Button" } },
        { "oscillator",
          [] () -> std::unique_ptr<SectionPresetPicker>
          { return std::make_unique<OscPresetComponent> (state(), processor().getXYPadMappings(), processor().getPatchManager()); },
          "Load Osc Preset", "Save Osc Preset", "Osc Presets/User/Osc Preset.xml",
          { "Osc Preset Save Button", "Osc Preset Prev Button", "Osc Preset Next Button" } },
        { "colour", effect ("Colour"), "Load FX Preset", "Save Colour Preset", "Colour Presets/User/Colour Preset.xml",
          { "Colour Preset Save", "Colour Preset Prev", "Colour Preset Next" } },
        { "time", effect ("Time"), "Load FX Preset", "Save Time Preset", "Time Presets/User/Time Preset.xml",
          { "Time Preset Save", "Time Preset Prev", "Time Preset Next" } },
        { "space", effect ("Space"), "Load FX Preset", "Save Space Preset", "Space Presets/User/Space Preset.xml",
          { "Space Preset Save", "Space Preset Prev", "Space Preset Next" } },
        { "shape", [] () -> std::unique_ptr<SectionPresetPicker> { return makeShapePicker(); }, "Load Shape Preset",
          "Save Preset", "LFO Shape Presets/User/LFO Preset.xml",
          { "Complex Mod Preset Save Button", "Complex Mod Preset Prev Button", "Complex Mod Preset Next Button" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto picker = c.make();
        // Refers to data of the picker, so it must not be used beyond this turn of the loop.
        const auto& texts = picker->getTexts();

        // A picker just made, as in an editor opened on a playing patch.
        EXPECT_EQ (picker->getComboBox().getText(), c.defaultText);

        // The rebuild now finds a folder that exists but holds no presets, and the box must still
        // show its default text.
        ASSERT_TRUE (picker->getPresetFolder().getChildFile ("Factory").createDirectory().wasOk());
        picker->rebuildMenu ({});
        EXPECT_EQ (picker->getComboBox().getText(), c.defaultText);
        EXPECT_EQ (texts.defaultText, c.defaultText);

        // After a patch change the default text again, and no selection.
        picker->getComboBox().setText ("Something Else", juce::dontSendNotification);
        // The foreign text set just before makes this check count: without it the box would show
        // the default text whether or not the call did anything.
        picker->patchChanged (nullptr);
        EXPECT_EQ (picker->getComboBox().getText(), c.defaultText);
        EXPECT_EQ (picker->getComboBox().getSelectedId(), 0);

        // The dialogue's title and first free file; the "User" folder is
        // made on the way. Nothing opens.
        const auto launch = picker->prepareSave();
        EXPECT_TRUE (launch.folderReady);
        EXPECT_EQ (launch.title, c.title);
        // SetUp removed the preset folders, so the plain name is free and carries no number.
        EXPECT_EQ (launch.initialFile, dataFolder().getChildFile (c.initialFile));
        EXPECT_TRUE (launch.initialFile.getParentDirectory().isDirectory());

        EXPECT_EQ (picker->getSaveButton().getName(), c.buttons[0]);
        EXPECT_EQ (picker->getPreviousButton().getName(), c.buttons[1]);
        EXPECT_EQ (picker->getNextButton().getName(), c.buttons[2]);
    }
}

// The same picker is asked three times while files appear behind its back, so prepareSave has to
// look at the disk on every call and cannot rely on its menu. Numbering starts at 2: after "Filter
// Preset.xml" comes "Filter Preset(2).xml".
TEST_F (SectionPresetPickers, TheInitialFileIsTheFirstFreeNumberedName)
{
    const auto picker = makeFilterPicker();
    const auto user = filterFolder().getChildFile ("User");

    // Nothing has been written yet, and the assertion after the next write relies on that:
    // prepareSave proposes a file but must not create it.
    EXPECT_EQ (picker->prepareSave().initialFile, user.getChildFile ("Filter Preset.xml"));
    writeFile (user.getChildFile ("Filter Preset.xml"), sectionPreset ("x"));
    EXPECT_EQ (picker->prepareSave().initialFile, user.getChildFile ("Filter Preset(2).xml"));
    writeFile (user.getChildFile ("Filter Preset(2).xml"), sectionPreset ("x"));
    EXPECT_EQ (picker->prepareSave().initialFile, user.getChildFile ("Filter Preset(3).xml"));
}

TEST_F (SectionPresetPickers, SavingWritesTheCleanedNameRefusesAsksAndReports)
{
    const auto user = filterFolder().getChildFile ("User");
    ASSERT_TRUE (user.createDirectory().wasOk());
    // Its parameter_data is empty, whereas a fresh save holds 29 entries, so an untouched file and
    // a replaced one cannot be confused.
    const juce::String oldText = "<FILTER_PRESET presetName=\"Old\"><parameter_data/></FILTER_PRESET>";

    // One save in a series. The cases share the picker and the folder and build on each other, so
    // their order matters.
    struct Case
    {
        const char* chosen;         // under "User"
        const char* answer;         // to a question
        const char* written;        // the file that must then hold a fresh preset; nullptr: none
        // After a refused or failed save this is still the name from the last successful one.
        const char* text;           // the combo box afterwards
        std::vector<const char*> titles; // alerts shown
        bool oldFileKept = false;   // RockRoll.xml still holds oldText
    };

    // The filter picker drops "&" and turns another extension into .xml. "&&" leaves no name and
    // gives a warning. "Rock&Roll" becomes "RockRoll", which exists: "No" keeps the old file,
    // "Yes" replaces it, and the next try asks again because the file is still there. The last
    // case fails on the folder.
    const std::vector<Case> cases {
        { "Bright Pad.xml", "No", "Bright Pad.xml", "Bright Pad", {} },
        { "Warm Pad.old", "No", "Warm Pad.xml", "Warm Pad", {} },
        { "&&.xml", "No", nullptr, "Warm Pad", { "WARNING" } },
        { "Rock&Roll.xml", "No", nullptr, "Warm Pad", { "WARNING" }, true },
        { "Rock&Roll.xml", "Yes", "RockRoll.xml", "RockRoll", { "WARNING" } },
        { "Rock&Roll.xml", "No", nullptr, "RockRoll", { "WARNING" } },
        { "blocked/Cannot.xml", "Yes", nullptr, "RockRoll", { "ERROR" } },
    };

    // Written before the picker is made, so this preset is in the menu from the start and
    // replacing it must not add a second entry.
    writeFile (user.getChildFile ("RockRoll.xml"), oldText);
    // A plain file with the name of the wanted folder makes the save into "blocked/" fail on any
    // platform, without depending on file permissions.
    writeFile (user.getChildFile ("blocked"), "a plain file where a folder should be");

    const auto picker = makeFilterPicker();
    const auto log = recordPrompts (*picker);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.chosen) + " answered " + c.answer);
        log->shown.clear();
        log->answer = c.answer;

        // Taken before each save, because earlier cases have already added files and menu entries.
        const auto before = fileNames (user);
        const auto entriesBefore = menuEntries (*picker).size();
        picker->onSaveFileChosen (user.getChildFile (c.chosen));

        std::vector<juce::String> titles;
        for (const auto& shown : log->shown)
            titles.push_back (shown.title);
        // The whole list is compared, so an extra alert fails the case just as a missing one does.
        EXPECT_EQ (titles, std::vector<juce::String> (c.titles.begin(), c.titles.end()));
        EXPECT_EQ (picker->getComboBox().getText(), c.text);

        if (c.written != nullptr)
        {
            const auto xml = juce::parseXML (user.getChildFile (c.written));
            // Stops the test if the file is missing or unreadable, since the lines below
            // dereference the result.
            ASSERT_NE (xml, nullptr);
            // The name stored inside is the cleaned one and matches the file: "Rock&Roll" must
            // read "RockRoll" in both places.
            EXPECT_EQ (xml->getStringAttribute ("presetName"), juce::File (c.written).getFileNameWithoutExtension());
            EXPECT_EQ (xml->getChildByName ("parameter_data")->getNumChildElements(), 29);
        }
        else
        {
            EXPECT_EQ (fileNames (user), before) << "nothing was written";
            EXPECT_EQ (menuEntries (*picker).size(), entriesBefore);
        }

        if (c.oldFileKept)
        {
            // Compared as text, so even a rewrite with equivalent XML would be noticed.
            EXPECT_EQ (user.getChildFile ("RockRoll.xml").loadFileAsString(), oldText);
        }
    }

    // What was asked and reported, word for word.
    log->shown.clear();
    log->answer = "No";
    // The three calls give one entry each, in this order: no name left, name taken, folder
    // blocked. The second one still asks because the series above left RockRoll.xml in place.
    picker->onSaveFileChosen (user.getChildFile ("&&.xml"));
    picker->onSaveFileChosen (user.getChildFile ("Rock&Roll.xml"));
    picker->onSaveFileChosen (user.getChildFile ("blocked/Cannot.xml"));
    // The entries are read by index below, so a wrong count must stop the test here.
    ASSERT_EQ (log->shown.size(), 3u);
    EXPECT_EQ (log->shown[0].message, "Please enter a name for the preset.");
    EXPECT_EQ (log->shown[0].buttons, juce::StringArray ("Close"));
    EXPECT_EQ (log->shown[1].message, "A preset named 'RockRoll' already exists in this folder.\nDo you want to replace it?");
    EXPECT_EQ (log->shown[1].buttons, juce::StringArray ("Yes", "No"));
    EXPECT_EQ (log->shown[2].message,
               "Could not save the preset file:\n" + user.getChildFile ("blocked/Cannot.xml").getFullPathName());

    // The menu lists what was saved into "User".
    juce::StringArray listed;
    for (const auto& entry : menuEntries (*picker))
        listed.add (entry.text);
    // "RockRoll" appears once although it was replaced, and the plain file "blocked" is not
    // listed.
    EXPECT_EQ (listed, juce::StringArray ("Bright Pad", "RockRoll", "Warm Pad"));

    // A cancelled dialogue does nothing.
    log->shown.clear();
    // An empty File is what the picker gets when the dialogue is cancelled; it must not lead to
    // the warning about a missing name.
    picker->onSaveFileChosen ({});
    EXPECT_TRUE (log->shown.empty());
}

TEST_F (SectionPresetPickers, ShapeSavesKeepTheNameAddXmlAndNameTheLineOnlyOnSuccess)
{
    const auto user = shapeFolder().getChildFile ("User");
    ASSERT_TRUE (user.createDirectory().wasOk());
    writeFile (user.getChildFile ("blocked"), "a plain file");

    // Gives the line a known shape to save, whatever earlier tests left in it.
    lfoLine().setTriangle();
    // A known name before the first save, so that each later change of it can be put down to the
    // picker.
    lfoLine().getValueTree().setProperty ("name", "Before", nullptr);
    const auto picker = makeShapePicker();
    const auto log = recordPrompts (*picker);

    struct Case
    {
        const char* chosen;
        const char* written; // nullptr: nothing
        const char* lineName;
        const char* title;   // the alert shown, if any
    };

    // Unlike the filter picker, this one keeps "&" and appends .xml to any other ending:
    // "Slow.old" becomes "Slow.old.xml" and the line is named "Slow.old". A blank name is refused,
    // and after both failures the line still bears the last saved name.
    const std::vector<Case> cases {
        { "My Shape", "My Shape.xml", "My Shape", nullptr },
        { "Rock&Roll.xml", "Rock&Roll.xml", "Rock&Roll", nullptr },
        { "Slow.old", "Slow.old.xml", "Slow.old", nullptr },
        { " .xml", nullptr, "Slow.old", "WARNING" },
        { "blocked/Shape.xml", nullptr, "Slow.old", "ERROR" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        log->shown.clear();
        const auto before = fileNames (user);
        picker->onSaveFileChosen (user.getChildFile (c.chosen));

        // Checked in every case, since a failed save must not rename the line the user is working
        // on.
        EXPECT_EQ (lfoLine().getValueTree()["name"].toString(), c.lineName);

        if (c.written != nullptr)
        {
            // What was saved must pass the validity check for shape files, here applied to the
            // finished file.
            EXPECT_TRUE (LineGenerator::isValidShapeFile (user.getChildFile (c.written)));
            EXPECT_EQ (picker->getComboBox().getText(), c.lineName);
        }
        else
        {
            EXPECT_EQ (fileNames (user), before);
        }

        // Also guards the access to the first entry below.
        ASSERT_EQ (log->shown.size(), c.title != nullptr ? 1u : 0u);
        if (c.title != nullptr)
        {
            EXPECT_EQ (log->shown[0].title, c.title);
        }
    }

    juce::StringArray listed;
    for (const auto& entry : menuEntries (*picker))
        listed.add (entry.text);
    EXPECT_EQ (listed, juce::StringArray ("My Shape", "Rock&Roll", "Slow.old"));
}

TEST_F (SectionPresetPickers, OnlyValidShapeFilesAreListedAndLoadingOneIsNoUndoStep)
{
    // 2049 points with x from 0 / 2048 to 2048 / 2048, so 0 to 1 in rising order and with ordinary
    // y and power values. The number of points is the thing at fault.
    juce::String many;
    for (int i = 0; i < 2049; ++i)
        many << "<Point x=\"" << juce::String ((double) i / 2048.0) << "\" y=\"0.5\" power=\"0\"/>";

    // The first file is valid and each of the others has its own defect: one point, a nan, a
    // foreign element, y above 1, too many points, no XML at all, a preset of another section, a
    // doubled attribute. All end in .xml, so the content must decide.
    const std::vector<std::pair<const char*, juce::String>> files {
        { "a valid.xml", shapeFile ("Valid", "<Point x=\"0\" y=\"0.2\" power=\"0\"/><Point x=\"0.5\" y=\"0.9\" power=\"3\"/>"
                                             "<Point x=\"1\" y=\"0.2\" power=\"0\"/>") },
        { "b one point.xml", shapeFile ("One", "<Point x=\"0\" y=\"0\" power=\"0\"/>") },
        { "c nan.xml", shapeFile ("NaN", "<Point x=\"nan\" y=\"0\" power=\"0\"/>" + twoPoints) },
        { "d foo.xml", shapeFile ("Foo", twoPoints + "<Foo x=\"0.5\" y=\"0.5\" power=\"0\"/>") },
        { "e high.xml", shapeFile ("High", "<Point x=\"0\" y=\"1.5\" power=\"0\"/><Point x=\"1\" y=\"1\" power=\"0\"/>") },
        { "f many.xml", shapeFile ("Many", many) },
        { "g text.xml", "x,y\n0,0\n1,1\n" },
        { "h osc preset.xml", "<OSC_PRESET presetName=\"Osc\"><parameter_data/></OSC_PRESET>" },
        { "i twice.xml", shapeFile ("Twice", "<Point x=\"0\" y=\"0\" power=\"0\" power=\"nan\"/><Point x=\"1\" y=\"1\" power=\"0\"/>") },
    };

    for (const auto& [name, text] : files)
        writeFile (shapeFolder().getChildFile ("Factory").getChildFile (name), text);

    const auto picker = makeShapePicker();
    const auto entries = menuEntries (*picker);
    // Eight refused files leave neither entries nor gaps, and the valid one gets ID 1.
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].text, "Valid");
    EXPECT_EQ (entries[0].id, 1);

    // Loading replaces the line and shows its name; undo does not bring the
    // old line back, since the load is no undo step.
    lfoLine().setTriangle();
    // Comes after setTriangle, so that any step that call may have left does not count against the
    // load.
    undoManager().clearUndoHistory();
    ASSERT_TRUE (chooseItem (*picker, 1));
    EXPECT_EQ (lfoLine().getValueTree()["name"].toString(), "Valid");
    // The three points of the valid file, so the old line was replaced and not added to.
    EXPECT_EQ (lfoLine().getValueTree().getNumChildren(), 3);
    EXPECT_EQ (picker->getComboBox().getText(), "Valid");
    EXPECT_EQ (undoTransactions(), 0);
    EXPECT_FALSE (undoManager().canUndo());

    // After a patch change the default text until the line changes again.
    picker->patchChanged (nullptr);
    EXPECT_EQ (picker->getComboBox().getText(), "Load Shape Preset");
    // The box has to follow the line's property at once; no messages are run between the change
    // and the check.
    lfoLine().getValueTree().setProperty ("name", "Edited", nullptr);
    EXPECT_EQ (picker->getComboBox().getText(), "Edited");
}

TEST_F (SectionPresetPickers, TheWholeDrawnNameOpensTheMenuAndTheArrowsTakeThePlatesHeight)
{
    YEV_REQUIRE_TEST_DISPLAY();
    // In menu order these become ID 1 "Deep Cut", 2 "Vowel Sweep" and 3 "Bright Pad", on which the
    // arrow clicks at the end rely.
    writeFile (filterFolder().getChildFile ("Factory/a.xml"), sectionPreset ("Deep Cut"));
    writeFile (filterFolder().getChildFile ("Factory/b.xml"), sectionPreset ("Vowel Sweep"));
    writeFile (filterFolder().getChildFile ("User/c.xml"), sectionPreset ("Bright Pad"));

    const auto picker = makeFilterPicker();
    picker->setBounds (0, 0, 272, 32);
    yev::test::applyTheme (*picker, 0);
    // Declared after the picker it shows, so it is destroyed first.
    yev::test::WindowHost host (*picker);
    ASSERT_TRUE (host.isReady());
    auto& box = picker->getComboBox();

    // The box opens its menu on the next message-loop turn after the press.
    const auto closeMenu = [&]
    {
        // Waits for the menu to be there before dismissing it; dismissing too early would do
        // nothing and the menu would open afterwards. The result is false if it never appears or
        // never closes.
        if (! yev::test::runMessagesUntil ([] { return yev::test::findMenuItem ("Factory") != nullptr; }, 3000))
            return false;

        juce::PopupMenu::dismissAllActiveMenus();
        return yev::test::runMessagesUntil ([&] { return ! box.isPopupActive(); }, 3000);
    };

    // The default text and a name as long as the plate: every column where
    // the name is drawn opens the menu when clicked, never steps.
    for (const juce::String name : { "Load Filter Preset", "A Long Preset Name Across The Plate" })
    {
        SCOPED_TRACE (name);
        box.setText (name, juce::dontSendNotification);
        // At scale 1 a pixel of the image is a unit of the component, so the columns found can be
        // used directly as click positions.
        const auto shot = yev::test::takeSnapshot (*picker, 1.0f);
        const auto ink = picker->getMenuLookAndFeel().getTextColour();
        // -1 stands for no ink found. If nothing is drawn, both stay -1 and the width check below
        // fails with a difference of 0.
        int first = -1, last = -1;

        // Columns of the text's ink between the plate's arrows.
        for (int x = 0; x < picker->getWidth(); ++x)
            for (int y = 4; y < picker->getHeight() - 4; ++y)
                if (const auto c = shot.getImage().getPixelAt (x, y);
                    box.getBounds().contains (x, y) && std::abs (c.getBrightness() - ink.getBrightness()) < 0.15f
                    && c.getAlpha() > 200)
                {
                    // Columns are visited from left to right, so the first hit is kept and the
                    // last one is overwritten each time: ink from 60 to 200 gives first 60 and
                    // last 200.
                    first = first < 0 ? x : first;
                    last = x;
                }

        ASSERT_GT (last - first, 40) << "the name is drawn";

        for (const auto x : { first, (first + last) / 2, last })
        {
            // The middle of the pixel column, at half the height of 32.
            host.click (*picker, { (float) x + 0.5f, 16.0f });
            EXPECT_TRUE (box.isPopupActive()) << "x " << x;
            // Had the click reached an arrow, a preset would have been selected.
            EXPECT_EQ (box.getSelectedId(), 0);
            // The menu must be gone before the next click, which would otherwise meet the open
            // menu and not the box.
            ASSERT_TRUE (closeMenu());
        }
    }

    // The arrows take clicks over at least the plate's height, at their far
    // corners too, and step.
    auto& previous = picker->getPreviousButton();
    auto& next = picker->getNextButton();

    for (auto* arrow : { &previous, &next })
    {
        EXPECT_GE (arrow->getWidth(), picker->getHeight());
        EXPECT_EQ (arrow->getHeight(), picker->getHeight());
    }

    // The middle one of three items, so a step either way arrives without wrapping. It is set
    // silently because only the selection is checked here.
    box.setSelectedId (2, juce::dontSendNotification);
    // The top right corner, the one facing the name; the clicks on the next arrow take its bottom
    // left and top right corners. The selection goes 2, 1, 2, 3.
    host.click (previous, { (float) previous.getWidth() - 1.0f, 1.0f });
    EXPECT_EQ (box.getSelectedId(), 1);
    host.click (next, { 1.0f, (float) next.getHeight() - 1.0f });
    EXPECT_EQ (box.getSelectedId(), 2);
    host.click (next, { (float) next.getWidth() - 1.0f, 1.0f });
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_FALSE (box.isPopupActive());
}

TEST_F (SectionPresetPickers, SubMenusShowTheirArrowAndOpenOnClick)
{
    YEV_REQUIRE_TEST_DISPLAY();
    writeFile (filterFolder().getChildFile ("Factory/a.xml"), sectionPreset ("Deep Cut", 0.25f));
    writeFile (filterFolder().getChildFile ("User/c.xml"), sectionPreset ("Bright Pad"));

    const auto picker = makeFilterPicker();

    // The arrow: ink at the right end of a sub-menu's item only.
    PresetMenuLF look;
    look.setColours (juce::Colours::white, juce::Colours::black, juce::Colours::grey);

    // Draws the same item with or without a sub-menu and counts bright pixels in the last 40 of
    // 200 columns. All other arguments stay equal, so a difference can come from the sub-menu flag
    // alone.
    const auto rightEndInk = [&look] (bool hasSubMenu)
    {
        // Cleared to transparent on creation, so untouched pixels have no brightness and do not
        // count.
        juce::Image image (juce::Image::ARGB, 200, 30, true);
        juce::Graphics g (image);
        look.drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, true, false, false, hasSubMenu, "Factory", {}, nullptr,
                                nullptr);
        int ink = 0;

        for (int x = 160; x < 200; ++x)
            for (int y = 0; y < 30; ++y)
                ink += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

        return ink;
    };

    EXPECT_GT (rightEndInk (true), 10);
    // Zero also shows that the word "Factory" ends before column 160, so the ink counted above is
    // not text.
    EXPECT_EQ (rightEndInk (false), 0);

    // Clicking the sub-menu's item opens it; its items can then be chosen.
    picker->setBounds (0, 0, 272, 32);
    yev::test::applyTheme (*picker, 0);
    yev::test::WindowHost host (*picker);
    ASSERT_TRUE (host.isReady());
    // Differs from the 0.25 of "Deep Cut", so the final check shows that the preset was really
    // loaded.
    setFromHost ("Filter Pad X", 0.0f);

    host.click (picker->getComboBox());
    ASSERT_TRUE (yev::test::runMessagesUntil ([] { return yev::test::findMenuItem ("Factory") != nullptr; }, 3000));
    // At once, on the release: not after the pointer has rested there.
    host.click (*yev::test::findMenuItem ("Factory"));
    // Checked without a further wait, so a sub-menu that opens by a hover delay would fail here.
    ASSERT_NE (yev::test::findMenuItem ("Deep Cut"), nullptr) << "the click opened the sub-menu";
    EXPECT_TRUE (picker->getComboBox().isPopupActive());

    // The function that would open the menu is empty because the menu is already open.
    ASSERT_TRUE (yev::test::chooseFromMenu (host, [] {}, "Deep Cut"));
    // The choice reaches the box through the message loop, so the text is waited for before the
    // parameter is read.
    EXPECT_TRUE (yev::test::runMessagesUntil ([&] { return picker->getComboBox().getText() == "Deep Cut"; }, 3000));
    EXPECT_NEAR (parameter ("Filter Pad X").getValue(), 0.25f, 1.0e-6f);
}

TEST_F (SectionPresetPickers, SnapshotOfAPickerWithItsMenuInBothThemes)
{
    writeFile (filterFolder().getChildFile ("Factory/a.xml"), sectionPreset ("Deep Cut"));
    writeFile (filterFolder().getChildFile ("Factory/b.xml"), sectionPreset ("Vowel Sweep"));
    writeFile (filterFolder().getChildFile ("User/c.xml"), sectionPreset ("Bright Pad"));

    const auto picker = makeFilterPicker();
    picker->setBounds (0, 0, 272, 32);
    // ID 2 is "Vowel Sweep", the row drawn as highlighted below, so the strip and the menu in the
    // picture agree.
    ASSERT_TRUE (chooseItem (*picker, 2));

    // The strip is 32 high, which leaves a gap of 8 above the menu. With four rows the picture is
    // 40 + 4 * 30 = 160 high.
    constexpr int rowHeight = 30, menuTop = 40;
    // Text and highlight of each row. An empty text stands for the separator.
    const std::vector<std::pair<juce::String, bool>> rows { { "Deep Cut", false }, { "Vowel Sweep", true },
                                                            { {}, false }, { "Bright Pad", false } };

    for (const int theme : { 0, 1 })
    {
        SCOPED_TRACE (yev::test::themeName (theme));
        yev::test::applyTheme (*picker, theme);
        auto& look = picker->getMenuLookAndFeel();

        const auto strip = yev::test::takeSnapshot (*picker);
        EXPECT_FALSE (strip.isBlank());
        const auto height = menuTop + rowHeight * (int) rows.size();
        const auto shot = yev::test::drawToSnapshot (
            272, height,
            [&] (juce::Graphics& g)
            {
                g.drawImageAt (strip.getImage(), 0, 0);
                // Origin and clip are changed for the menu alone and put back by restoreState.
                g.saveState();
                g.setOrigin (0, menuTop);
                g.reduceClipRegion (0, 0, 272, rowHeight * (int) rows.size()); // the menu's own window
                look.drawPopupMenuBackground (g, 272, rowHeight * (int) rows.size());

                for (size_t i = 0; i < rows.size(); ++i)
                {
                    const juce::Rectangle<int> area (0, rowHeight * (int) i, 272, rowHeight);
                    look.drawPopupMenuItem (g, area, rows[i].first.isEmpty(), true, rows[i].second, false, false,
                                            rows[i].first, {}, nullptr, nullptr);
                }
                g.restoreState();
            },
            juce::Colours::grey);

        shot.save ("SectionPresetPickers", "filter picker with menu", yev::test::themeName (theme));
        yev::test::takeSnapshot (*picker, 0.5f).save ("SectionPresetPickers", "filter picker half size",
                                                     yev::test::themeName (theme));

        EXPECT_FALSE (shot.isBlank());

        // The strip's rounded fill is the text colour at a fifth, the menu's
        // items are written in the text colour on the menu background, and
        // the highlighted item's fill is that background darkened.
        const auto text = ThemeColours::text[theme];
        const auto background = ThemeColours::presetMenuBackground[theme];
        // 0x33 is 51, and 51 / 255 is 0.2.
        EXPECT_EQ (picker->getFillColour(), text.withAlpha ((juce::uint8) 0x33));
        // Column 2 lies left of the text. Three below the menu's top is in the first, plain row;
        // the next check takes the same spot one row down, in the highlighted one.
        EXPECT_EQ (shot.colourAt (2, menuTop + 3), background);
        EXPECT_EQ (shot.colourAt (2, menuTop + rowHeight + 3), PresetMenuLF::highlighted (background));
        EXPECT_GT (shot.countColour ({ 0, menuTop, 272, rowHeight }, text, 24), 10) << "the first item's text";
        // The separator is a line across the menu in its colour (in the light
        // theme that colour is the menu background's own).
        const juce::Rectangle<int> separatorRow (0, menuTop + 2 * rowHeight, 272, rowHeight);
        // The row runs from y 100 to 130. 272 matching pixels are one line across the full width,
        // and the tolerance of 60 allows for blending at its edges.
        EXPECT_GE (shot.countColour (separatorRow, ThemeColours::textAlt[theme], 60), 272);
        EXPECT_EQ (look.getSeparatorColour(), ThemeColours::textAlt[theme]);
        // Applying a theme must not lose the name of the chosen preset.
        EXPECT_EQ (picker->getComboBox().getText(), "Vowel Sweep");
    }

    // An unknown theme makes every colour transparent.
    picker->themeChanged (5);
    EXPECT_EQ (picker->getFillColour(), juce::Colour (0x00000000));
    EXPECT_EQ (picker->getMenuLookAndFeel().getTextColour(), juce::Colour (0x00000000));
}
