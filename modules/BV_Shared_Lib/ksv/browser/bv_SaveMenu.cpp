/*
 * Gathers the tags, texts and macro labels of a patch in the formState tree. The menu listens to
 * the tree behind each tag list, and collectSelections turns a changed "selected" property into
 * form values; the name, author, notes and macro bars write their own keys as they are edited. In
 * the other direction, a selected library entry fills bars and lists through loadPatchIntoForm,
 * and a changed library rebuilds the lists. The form's content outlives the menu as a copy in the
 * GUI properties, written by the destructor and read back by restoreFormState during construction.
 */
#include "ksv/browser/bv_SaveMenu.h"

#include <BinaryData.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "platform/bv_Platform.h"

namespace brenvo::ksv
{
namespace
{
    const juce::Identifier stateProperty { "state" };
    const juce::String userCollection { "User" };

    // Appends the number to the key's text, so a key "x" with i = 3 becomes "x3". The type and
    // timbre slots, 0 to 9, are stored under such keys.
    juce::Identifier indexed (const juce::Identifier& key, int i)
    {
        return juce::Identifier (key.toString() + juce::String (i));
    }

    // Replaces the content but keeps the target's own node, so listeners and other handles to it
    // stay valid. The two trees must be different ones, since the target is emptied before the
    // source is read.
    void copyInto (juce::ValueTree& target, const juce::ValueTree& source)
    {
        target.removeAllProperties (nullptr);
        target.removeAllChildren (nullptr);
        target.copyPropertiesAndChildrenFrom (source, nullptr);
    }
} // namespace

//==============================================================================
TriangleButton::TriangleButton()
    : juce::ShapeButton ("Triangle", juce::Colour (0xFFFFFFFF), juce::Colour (0xFFFFFFFF), juce::Colour (0xFFFFFFFF))
{
    updateShape();
}

// The path is built only here, so this has to run again after flipped changes. With y growing
// downwards, the flipped triangle has its tip at top + height and points down; the other points
// up.
void TriangleButton::updateShape()
{
    juce::Path path;

    if (flipped)
        path.addTriangle (left, top, left + width / 2.0f, top + height, left + width, top);
    else
        path.addTriangle (left, top + height, left + width / 2.0f, top, left + width, top + height);

    setShape (path, true, true, false);
}

//==============================================================================
SaveMenu::AddTagComponent::AddTagComponent()
    : button (BinaryData::add_svg, (size_t) BinaryData::add_svgSize, "Add Tag")
{
    // There is nothing to add yet; textEditorTextChanged enables the button once the editor has
    // text.
    button.setEnabled (false);
}

void SaveMenu::WhiteBorder::paint (juce::Graphics& g)
{
    // The line is two pixels thick and centred two pixels from the right edge: at a width of 100
    // it covers 97 to 99.
    g.setColour (juce::Colour (0xFFFFFFFF));
    const auto x = (float) getWidth() - 2.0f;
    g.drawLine (x, 0.0f, x, (float) getHeight(), 2.0f);
}

SaveMenu::BV_FocusTraverser::BV_FocusTraverser (SaveMenu& f, std::vector<juce::Component*> order)
    : form (f), components (std::move (order))
{
}

juce::Component* SaveMenu::BV_FocusTraverser::getDefaultComponent (juce::Component*)
{
    // Names no first field of its own: whatever has the focus now, possibly nothing, is the
    // answer.
    return juce::Component::getCurrentlyFocusedComponent();
}

juce::Component* SaveMenu::BV_FocusTraverser::getNextComponent (juce::Component* current)
{
    const auto it = std::find (components.begin(), components.end(), current);

    // Focus does not wrap round: the last component, like one that is not in the order, is
    // returned as its own successor.
    if (it == components.end() || std::next (it) == components.end())
        return current;

    return *std::next (it);
}

juce::Component* SaveMenu::BV_FocusTraverser::getPreviousComponent (juce::Component* current)
{
    const auto it = std::find (components.begin(), components.end(), current);

    if (it == components.end() || it == components.begin())
        return current;

    return *std::prev (it);
}

//==============================================================================
SaveMenu::SaveMenu (std::shared_ptr<juce::ValueTree> gui, PatchManager& manager,
                    std::shared_ptr<brenvo::gui::AlertManager> alerts)
    : alertManager (std::move (alerts)),
      patchManager (manager),
      library (manager.getLibrary()),
      guiProperties (std::move (gui)),
      collectionList ("Edit_Col_VT", &manager, &manager.getLibrary(), guiProperties, IDs::colEditLBState),
      categoryList ("Edit_Cat_VT", &manager, &manager.getLibrary(), guiProperties, IDs::catEditLBState),
      typesList ("Edit_Type_VT", &manager, &manager.getLibrary(), guiProperties, IDs::typEditLBState),
      timbresList ("Edit_Timbre_VT", &manager, &manager.getLibrary(), guiProperties, IDs::timEditLBState),
      refreshButton (BinaryData::refreshclockwise_svg, (size_t) BinaryData::refreshclockwise_svgSize,
                     "Refresh Patches"),
      openDirectoryMenuButton (BinaryData::folder_svg, (size_t) BinaryData::folder_svgSize, "Open Directory Menu")
{
    library.addListener (this);

    // Selections travel through these listeners: a changed "selected" property in a list's tree
    // ends up in collectSelections.
    for (auto* list : { &collectionList, &categoryList, &typesList, &timbresList })
    {
        addAndMakeVisible (list);
        list->listTree.addListener (this);
    }

    for (auto* header : { &collectionHeader, &categoryHeader, &typesHeader, &timbresHeader, &metadataHeader })
        addAndMakeVisible (header);

    // A patch can carry up to ten types and ten timbres, but one collection and one category, so
    // only these two lists take several selections.
    typesList.setMultiSelect (true);
    timbresList.setMultiSelect (true);
    collectionList.focusPosition = -1;
    timbresList.focusPosition = 1;

    // If no directory was ever stored, the child is an invalid tree, its property reads as empty
    // and saveDirectory becomes an empty string.
    if (auto* props = patchManager.getProps().get())
        saveDirectory = props->getChildWithName (IDs::lastDirectorySaved)[stateProperty].toString();

    initAddNewComp (addCollectionTag, "Add Collection Tag", collectionList);
    initAddNewComp (addCategoryTag, "Add Category Tag", categoryList);
    initAddNewComp (addTypeTag, "Add Type Tag", typesList);
    initAddNewComp (addTimbreTag, "Add Timbre Tag", timbresList);

    initTextBar (nameBar, "Add Patch Name", 50, IDs::name);
    initTextBar (authorBar, "Add Author", 30, IDs::author);
    initTextBar (notesBar, "Add Notes", 200, IDs::notes);
    initTextBar (macroLabelBar1, "Add Macro", 15, IDs::macroLabel1);
    initTextBar (macroLabelBar2, "Add Macro", 15, IDs::macroLabel2);
    initTextBar (macroLabelBar3, "Add Macro", 15, IDs::macroLabel3);
    initTextBar (macroLabelBar4, "Add Macro", 15, IDs::macroLabel4);

    for (auto* header : { &nameHeader, &authorHeader, &notesHeader, &macroHeader1, &macroHeader2, &macroHeader3,
                          &macroHeader4 })
        addAndMakeVisible (header);

    // Has to be set before updateShape, which reads it to choose the triangle's direction.
    authorAutoFill.button.flipped = true;
    authorAutoFill.button.updateShape();
    authorAutoFill.popup.owner = this;
    authorAutoFill.button.onClick = [this] { showAuthorAutoFill(); };
    authorAutoFill.button.setTooltip ("Choose an Author");
    addAndMakeVisible (authorAutoFill.button);
    addAndMakeVisible (refreshButton);
    addAndMakeVisible (openDirectoryMenuButton);
    addAndMakeVisible (whiteBorder);

    // Comes after the list listeners and text bars are set up, so that a selection changed while
    // restoring already reaches formState.
    restoreFormState();
    patchManager.addListener (this);
}

SaveMenu::~SaveMenu()
{
    library.removeListener (this);

    if (guiProperties != nullptr)
    {
        // The form is stored as a copy in a child of the shared GUI properties, which the next
        // menu given the same properties reads in restoreFormState.
        auto stored = guiProperties->getOrCreateChildWithName (IDs::ivtState, nullptr);
        copyInto (stored, formState);
    }

    patchManager.removeListener (this);

    for (auto* list : { &collectionList, &categoryList, &typesList, &timbresList })
        list->listTree.removeListener (this);

    for (auto* tag : { &addCollectionTag, &addCategoryTag, &addTypeTag, &addTimbreTag })
        tag->editor.removeListener (this);

    authorAutoFill.popup.menu.setLookAndFeel (nullptr);
}

void SaveMenu::initAddNewComp (AddTagComponent& tag, const juce::String& placeholder, SaveMenu_List& list)
{
    tag.editor.setName ("textbar");
    tag.editor.setWantsKeyboardFocus (true);
    tag.editor.setHasFocusOutline (true);
    tag.editor.setPlaceholder (placeholder);
    tag.editor.maxLength = 15;
    tag.editor.addListener (this);
    addAndMakeVisible (tag.editor);

    tag.button.setEnabled (false);
    // The click handler holds tag and list by reference, so both must live as long as the button;
    // the constructor passes members of this menu.
    tag.button.onClick = [this, &tag, &list] { addTag (tag.editor, list); };
    addAndMakeVisible (tag.button);
}

void SaveMenu::initTextBar (TextBar& bar, const juce::String& placeholder, int maximumLength,
                            const juce::Identifier& key)
{
    bar.setName ("textbar");
    bar.setWantsKeyboardFocus (true);
    bar.setHasFocusOutline (true);
    bar.setPlaceholder (placeholder);
    bar.maxLength = maximumLength;
    // Each edit goes straight into formState under the bar's key, so no separate step collects the
    // texts. The key is captured by value because the parameter is gone when the callback runs.
    bar.onTextChanged = [this, &bar, key] { formState.setProperty (key, bar.getText(), nullptr); };
    addAndMakeVisible (bar);
}

void SaveMenu::restoreFormState()
{
    // The rows are read first: rebuilding the lists stores new ones.
    std::vector<juce::var> storedRows;

    // Without GUI properties an empty var is stored instead, which keeps one entry per list for
    // the index used further down.
    for (auto* list : { &collectionList, &categoryList, &typesList, &timbresList })
        storedRows.push_back (guiProperties != nullptr ? guiProperties->getProperty (list->stateKey) : juce::var());

    updateTags();

    const auto stored = guiProperties != nullptr ? guiProperties->getChildWithName (IDs::ivtState) : juce::ValueTree();

    // Without a stored form, formState is left as it is, while the bars at the end of this method
    // are still set to empty texts.
    if (stored.isValid())
        copyInto (formState, stored);

    size_t index = 0;

    for (auto* list : { &collectionList, &categoryList, &typesList, &timbresList })
    {
        // Sorting comes before selecting because selectItem goes by row number and sorting can
        // move the rows.
        list->sortItems();
        list->clearSelection();

        const auto rows = storedRows[index++];
        // Types and timbres add each stored row to the selection; for the other two lists a row
        // replaces what was selected before it.
        const auto adds = list == &typesList || list == &timbresList;

        // A value that is not an array selects nothing, and rows the list no longer has are
        // skipped: with 12 rows, a stored 3 and 40 select only row 3.
        if (const auto* array = rows.getArray())
            for (const auto& row : *array)
                if ((int) row >= 0 && (int) row < list->getNumRows())
                    list->selectItem ((int) row, ! adds);
    }

    const std::pair<TextBar*, juce::Identifier> fields[] = {
        { &nameBar, IDs::name },
        { &authorBar, IDs::author },
        { &notesBar, IDs::notes },
        { &macroLabelBar1, IDs::macroLabel1 },
        { &macroLabelBar2, IDs::macroLabel2 },
        { &macroLabelBar3, IDs::macroLabel3 },
        { &macroLabelBar4, IDs::macroLabel4 },
    };

    for (const auto& [bar, key] : fields)
        bar->setText (stored[key].toString(), true);
}

//==============================================================================
void SaveMenu::clearTextFields()
{
    // The second argument asks for a change message, the route by which listeners learn that a
    // text was set from code.
    for (auto* bar : { &nameBar, &authorBar, &notesBar, &macroLabelBar1, &macroLabelBar2, &macroLabelBar3,
                       &macroLabelBar4 })
        bar->setText ({}, true);
}

void SaveMenu::updateTags()
{
    rebuildTagLists (collectionList, categoryList, typesList, timbresList, library.library);
}

void SaveMenu::rebuildTagLists (SaveMenu_List& collections, SaveMenu_List& categories, SaveMenu_List& types,
                                SaveMenu_List& timbres, const juce::ValueTree& entries)
{
    // The last argument is true for the two tags an entry keeps under numbered keys, and false for
    // those with a single value.
    collections.populate (entries, IDs::collection, false);
    categories.populate (entries, IDs::category, false);
    types.populate (entries, IDs::types, true);
    timbres.populate (entries, IDs::timbres, true);

    // Remembered selections are put back only once the lists have their new rows.
    for (auto* list : { &collections, &categories, &types, &timbres })
        list->reselectRemembered();
}

void SaveMenu::loadPatchIntoForm (juce::ValueTree entry)
{
    // With the reset, each list starts from row 0 alone. Without it, earlier selections stay: the
    // patch's types and timbres are then added to them, and a collection or category is replaced
    // only if the patch's tag is found.
    if (resetListsOnLoad)
        for (auto* list : { &collectionList, &categoryList, &typesList, &timbresList })
            list->selectItem (0, true);

    clearTextFields();

    // The init patch is not a source of form values, so loading it stops at the cleared bars.
    if (entry[IDs::path].toString() == patchManager.getInitPatchPath())
        return;

    nameBar.setText (entry[IDs::name].toString(), true);
    authorBar.setText (entry[IDs::author].toString(), true);
    notesBar.setText (entry[IDs::notes].toString(), true);
    macroLabelBar1.setText (entry[IDs::macroLabel1].toString(), true);
    macroLabelBar2.setText (entry[IDs::macroLabel2].toString(), true);
    macroLabelBar3.setText (entry[IDs::macroLabel3].toString(), true);
    macroLabelBar4.setText (entry[IDs::macroLabel4].toString(), true);

    // The path and the favourite flag have neither a bar nor a list in this form, so they have to
    // be copied from the entry here.
    for (const auto& key : { IDs::name, IDs::path, IDs::author, IDs::collection, IDs::category, IDs::favourite })
        formState.setProperty (key, entry[key], nullptr);

    // A negative value is represented by a missing property: -1 removes the key, while 0 or 5 is
    // copied.
    if ((int) entry[IDs::alpha] < 0)
        formState.removeProperty (IDs::alpha, nullptr);
    else
        formState.setProperty (IDs::alpha, entry[IDs::alpha], nullptr);

    // All ten slots are copied, missing ones as empty values. A patch with two types therefore
    // also wipes slots 2 to 9 left over from an earlier patch.
    for (int i = 0; i < 10; ++i)
        formState.setProperty (indexed (IDs::types, i), entry[indexed (IDs::types, i)], nullptr);
    for (int i = 0; i < 10; ++i)
        formState.setProperty (indexed (IDs::timbres, i), entry[indexed (IDs::timbres, i)], nullptr);
    for (const auto& key : { IDs::macroLabel1, IDs::macroLabel2, IDs::macroLabel3, IDs::macroLabel4 })
        formState.setProperty (key, entry[key], nullptr);

    const std::pair<SaveMenu_List*, juce::Identifier> single[] = { { &collectionList, IDs::collection },
                                                                  { &categoryList, IDs::category } };

    // An empty tag is not looked up, and one the list does not hold leaves the list's selection
    // unchanged.
    for (const auto& [list, key] : single)
    {
        const auto text = entry[key].toString();
        const auto item = text.isNotEmpty() ? list->findItemWithText (text) : juce::ValueTree();

        if (item.isValid())
            list->selectItem (list->listTree.indexOf (item), true);
    }

    const std::pair<SaveMenu_List*, juce::Identifier> multi[] = { { &typesList, IDs::types },
                                                                 { &timbresList, IDs::timbres } };

    // Passing false keeps the rows already selected, so the patch's tags build up one after
    // another instead of replacing each other.
    for (const auto& [list, key] : multi)
    {
        for (int i = 0; i < 10; ++i)
        {
            const auto text = entry[indexed (key, i)].toString();
            const auto item = text.isNotEmpty() ? list->findItemWithText (text) : juce::ValueTree();

            if (item.isValid())
                list->selectItem (list->listTree.indexOf (item), false);
        }
    }
}

// Called for the item whose "selected" property changed; the item's parent tells which list it
// belongs to, so an item outside the four lists changes nothing.
void SaveMenu::collectSelections (juce::ValueTree& item)
{
    const auto value = (int) item[IDs::selected];
    const auto text = item[IDs::listData].toString();
    const auto parent = item.getParent();

    if (parent == collectionList.listTree)
    {
        // Only the item being switched on writes. Moving from "A" to "B" changes two items, and
        // ignoring the one switched off gives "B" in whichever order the changes arrive. The noTag
        // row stands for the "User" collection.
        if (value != 0)
            formState.setProperty (IDs::collection, text == SaveMenu_List::noTag ? userCollection : text, nullptr);
        return;
    }

    if (parent == categoryList.listTree)
    {
        // Works as for collections, except that the noTag row is stored as an empty category.
        if (value != 0)
            formState.setProperty (IDs::category, text == SaveMenu_List::noTag ? juce::String() : text, nullptr);
        return;
    }

    const auto key = parent == typesList.listTree ? IDs::types
                   : parent == timbresList.listTree ? IDs::timbres
                                                     : juce::Identifier();

    if (key.isNull())
        return;

    // Clears the slots before refilling them; otherwise going from three selected tags to two
    // would leave the third behind in slot 2.
    for (int i = 0; i < 10; ++i)
        formState.setProperty (indexed (key, i), juce::String(), nullptr);

    // When the changed item is the noTag row, the slots stay empty.
    if (text == SaveMenu_List::noTag)
        return;

    int next = 0;

    // Fills the slots without gaps, in list order: if the third and fifth rows are selected, they
    // go to slots 0 and 1. From the eleventh selected row on, tags are left out.
    for (const auto& child : parent)
    {
        if (next >= 10)
            break;

        if ((bool) child[IDs::selected])
            formState.setProperty (indexed (key, next++), child[IDs::listData].toString(), nullptr);
    }
}

void SaveMenu::addTag (TextBar& editor, SaveMenu_List& list)
{
    const auto text = editor.getText();

    // Trimming serves only to detect a blank text; an accepted tag is stored as typed, including
    // spaces around it.
    if (text.trim().isEmpty() || text.containsChar (','))
    {
        if (alertManager != nullptr)
            alertManager->showAlertWithButtons ("WARNING", invalidTagText, nullptr, { "Close" });
        return;
    }

    // A tag the list already has is not added again, and the editor then keeps its text.
    if (! list.findItemWithText (text).isValid())
    {
        juce::ValueTree item (SaveMenu_List::itemType);
        item.setProperty (IDs::listData, text, nullptr);
        // Starts unselected and is selected only after it is in the list: collectSelections reacts
        // to a change of this property and needs the parent to know the list.
        item.setProperty (IDs::selected, false, nullptr);
        list.listTree.appendChild (item, nullptr);
        list.sortItems();
        // The index is looked up after sorting, because the new item need not have stayed at the
        // end.
        list.selectItem (list.listTree.indexOf (item), false);
        editor.setText ({}, true);
    }

    if (auto* tag = addTagFor (editor))
        tag->button.moveKeyboardFocusToSibling (false);
}

//==============================================================================
void SaveMenu::chooseDirectory()
{
    // Kept in a member because the launch returns at once and the chooser object has to exist
    // until its result arrives.
    fileChooser = std::make_unique<juce::FileChooser> (chooserTitle, brenvo::platform::desktopFolder(), juce::String());
    // The menu can be deleted while the chooser is open; the pointer then turns null and the
    // result is dropped.
    juce::Component::SafePointer<SaveMenu> self (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                              [self] (const juce::FileChooser& chooser) {
                                  if (self != nullptr)
                                      self->saveDirectoryChosen (chooser.getResult());
                              });
}

void SaveMenu::saveDirectoryChosen (const juce::File& folder)
{
    // A cancelled chooser gives an empty File. A folder without a name of its own, such as the
    // root "/", is turned down too.
    if (folder == juce::File() || folder.getFileName().isEmpty())
        return;

    saveDirectory = folder.getFullPathName();

    // Stored with the patch manager's properties, from which the constructor reads it, and before
    // the callback, so that the callback finds both places up to date.
    if (auto* props = patchManager.getProps().get())
        props->getOrCreateChildWithName (IDs::lastDirectorySaved, nullptr)
            .setProperty (stateProperty, saveDirectory, nullptr);

    if (onSaveDirectoryChosen)
        onSaveDirectoryChosen (saveDirectory);
}

void SaveMenu::showAuthorAutoFill()
{
    // The authors are collected anew each time, so the menu matches the library as it is when the
    // popup opens.
    collectAuthors();

    juce::Component::SafePointer<SaveMenu> self (this);
    authorAutoFill.popup.showPopupMenu ([self] (int result) {
        if (self != nullptr)
            self->applyAuthorAutoFill (result);
    });
}

void SaveMenu::collectAuthors()
{
    authorAutoFill.values.clear();
    authorAutoFill.popup.menu.clear();
    const auto factory = patchManager.getFactoryDirectory();

    for (const auto& entry : library.library)
    {
        // Leaves out patches below the factory directory unless they belong to the "User"
        // collection; patches anywhere else count whatever their collection.
        if (entry[IDs::collection].toString() != userCollection
            && juce::File::createFileWithoutCheckingPath (entry[IDs::path].toString()).isAChildOf (factory))
            continue;

        const auto author = entry[IDs::author].toString();

        // Each author is listed once, at the place of the first entry that names them; the
        // comparison is case-sensitive.
        if (author.isNotEmpty()
            && std::find (authorAutoFill.values.begin(), authorAutoFill.values.end(), author)
                   == authorAutoFill.values.end())
            authorAutoFill.values.push_back (author);
    }

    // Item ids are the index plus one, because a popup menu reports 0 when it is dismissed: the
    // second author, at index 1, gets id 2.
    for (size_t i = 0; i < authorAutoFill.values.size(); ++i)
        authorAutoFill.popup.menu.addItem ((int) i + 1, authorAutoFill.values[i]);
}

void SaveMenu::applyAuthorAutoFill (int resultId)
{
    // Turns down 0 from a dismissed menu and ids beyond the collected authors, so the index below
    // stays in range.
    if (resultId <= 0 || resultId > (int) authorAutoFill.values.size())
        return;

    const auto& value = authorAutoFill.values[(size_t) resultId - 1];

    if (value.isNotEmpty())
        authorBar.setText (value, true);
}

//==============================================================================
SaveMenu::AddTagComponent* SaveMenu::addTagFor (juce::TextEditor& editor)
{
    // Compares addresses, so an editor that is not one of the four tag editors gives a null
    // pointer, which the callers test for.
    for (auto* tag : { &addCollectionTag, &addCategoryTag, &addTypeTag, &addTimbreTag })
        if (&tag->editor == &editor)
            return tag;

    return nullptr;
}

void SaveMenu::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == IDs::selected)
        collectSelections (tree);
}

void SaveMenu::textEditorTextChanged (juce::TextEditor& editor)
{
    // Spaces alone are enough to enable the button; addTag is where a blank text is refused.
    if (auto* tag = addTagFor (editor))
        tag->button.setEnabled (editor.getText().isNotEmpty());
}

void SaveMenu::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // Going through the button lets Return follow the same path as a click, and a disabled button
    // ignores it.
    if (auto* tag = addTagFor (editor))
        tag->button.triggerClick();
}

void SaveMenu::entryPropertyChanged (juce::ValueTree& entry)
{
    // Only an entry becoming the selected one reloads the form.
    if ((bool) entry[IDs::selected])
        loadPatchIntoForm (entry);
}

void SaveMenu::libraryChanged (juce::ValueTree&)
{
    // Rebuilding tries to bring back the selected tags, whereas texts typed into the bars are
    // dropped.
    updateTags();
    clearTextFields();
}

std::unique_ptr<juce::ComponentTraverser> SaveMenu::createKeyboardFocusTraverser()
{
    // Tab visits the four tag editors from left to right, then name, author, notes and the macro
    // labels. Lists and buttons are not part of the order.
    return std::make_unique<BV_FocusTraverser> (
        *this, std::vector<juce::Component*> { &addCollectionTag.editor, &addCategoryTag.editor, &addTypeTag.editor,
                                               &addTimbreTag.editor, &nameBar, &authorBar, &notesBar, &macroLabelBar1,
                                               &macroLabelBar2, &macroLabelBar3, &macroLabelBar4 });
}

//==============================================================================
void SaveMenu::paint (juce::Graphics& g)
{
    const auto background = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    g.setColour (background);
    // Drawn one pixel beyond each side, so that no edge is left unpainted.
    g.fillRect (getLocalBounds().expanded (1));

    // Scales each colour channel to four fifths and keeps the alpha: a red of 200 becomes 160.
    const auto darker = juce::Colour ((juce::uint8) (background.getRed() * 0.8f),
                                      (juce::uint8) (background.getGreen() * 0.8f),
                                      (juce::uint8) (background.getBlue() * 0.8f), background.getAlpha());
    const auto W = (float) getWidth(), H = (float) getHeight();
    g.setColour (darker);
    // The darker areas are the strip with the tag editors and the metadata column. Their shares
    // match resized, where four columns of 0.185 W make up 0.74 W.
    g.fillRect (0.0f, 0.89f * H, 0.74f * W, 0.11f * H);
    g.fillRect (0.74f * W, 0.0f, 0.26f * W, H);
}

void SaveMenu::resized()
{
    const auto W = getWidth(), H = getHeight();
    const auto nearest = [] (double x) { return juce::roundToInt (x); };
    // Holds a size between 0 and the space left, so rounding or a tiny window cannot give negative
    // or overhanging bounds.
    const auto limit = [] (int value, int left) { return juce::jmax (0, juce::jmin (value, left)); };

    // With W = 1000 and H = 400, each column is 185 wide, the header and the tag row are 40 high,
    // and the margin u is 2.
    const auto colW = limit (nearest (0.185 * W), W);
    const auto hdrH = limit (nearest (0.1 * H), H);
    const auto o = limit (nearest (0.1 * H), H - hdrH);
    const auto u = nearest (0.05 * nearest (0.1 * H));

    SaveMenu_List* lists[] = { &collectionList, &categoryList, &typesList, &timbresList };
    ListHeader* headers[] = { &collectionHeader, &categoryHeader, &typesHeader, &timbresHeader };
    AddTagComponent* tags[] = { &addCollectionTag, &addCategoryTag, &addTypeTag, &addTimbreTag };

    for (int i = 0; i < 4; ++i)
    {
        const auto x = i * colW;
        const auto w = limit (colW, W - x);
        headers[i]->setBounds (x, 0, w, hdrH);
        // The list takes what the header and tag row leave: 400 - 40 - 40 = 320.
        lists[i]->setBounds (x, hdrH, w, juce::jmax (0, H - hdrH - o));

        const auto ey = H - o + u - nearest (0.004278075 * H);
        const auto ew = juce::jmax (0, colW - 2 * u);
        const auto eh = juce::jmax (0, o - 2 * u);
        tags[i]->editor.setBounds (x + u, ey, ew, eh);

        // The add button lies over the right fifth of its editor: an editor 181 wide gives 36,
        // further limited to 0.04 W, which is 40 at W = 1000.
        const auto fifth = (int) (0.2 * ew);
        const auto inset = nearest (0.02 * H);
        tags[i]->button.setBounds (x + u + ew - fifth, ey + inset, juce::jmin (fifth, nearest (0.04 * W)),
                                   juce::jmax (0, eh - 2 * inset));
    }

    const auto metaW = limit (nearest (0.26 * W), W);
    const auto metaX = W - metaW;
    const auto rowH = nearest (0.1 * H);
    int y = 0;

    // Stacks components from the top: y moves down by the height just given, and the last ones are
    // cut short when the remaining height runs out.
    auto row = [&] (juce::Component& c, int rows = 1) {
        const auto h = limit (rowH * rows, H - y);
        c.setBounds (metaX, y, metaW, h);
        y += h;
    };

    row (metadataHeader);
    row (nameHeader);
    row (nameBar);
    row (authorHeader);
    row (authorBar);
    row (notesHeader);
    row (notesBar, 3);

    {
        // Places the button at the right end of the author header. With a width of 260, a is 32
        // and c is 195, which leaves 33 for the button.
        const auto b = authorHeader.getBounds();
        const auto a = juce::jmin (b.getWidth(), (int) (nearest (0.26 * W) * 0.125));
        const auto c = juce::jmin (b.getWidth() - a, (int) (0.75 * b.getWidth()));
        authorAutoFill.button.setBounds (b.getX() + a + c, b.getY() + u, juce::jmax (0, b.getWidth() - a - c),
                                         juce::jmax (0, b.getHeight() - (int) (0.75 * b.getHeight()) - 2 * u));
    }

    // Lies exactly over the timbre list, so its painted line falls on the border to the metadata
    // column.
    whiteBorder.setBounds (timbresList.getBounds());

    // Puts the two buttons in the outer thirds of the collection header. With colW = 185, s is 15
    // and a third is 62, so they start at 15 and 139, each 32 wide.
    const auto s = nearest (colW / 12.0);
    const auto v = nearest (0.03 * H);
    const auto third = nearest (colW / 3.0);
    openDirectoryMenuButton.setBounds (s, v, juce::jmax (0, third - 2 * s), juce::jmax (0, hdrH - 2 * v));
    refreshButton.setBounds (s + 2 * third, v, juce::jmax (0, third - 2 * s), juce::jmax (0, hdrH - 2 * v));
}
} // namespace brenvo::ksv
