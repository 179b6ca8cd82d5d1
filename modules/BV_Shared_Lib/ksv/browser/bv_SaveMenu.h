#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "gui/bv_AlertManager.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/bv_PatchManager.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_IconButton.h"
#include "ksv/browser/bv_ListHeader.h"
#include "ksv/browser/bv_SaveMenu_List.h"
#include "ksv/browser/bv_TextBar.h"
#include "ksv/browser/bv_TransformablePopup.h"

/*  brenvo::ksv::SaveMenu: the browser's save form. It collects what a patch
    to be saved needs besides its sound (name, author, notes, four macro
    labels, collection, category, up to ten types and timbres, the folder to
    save into) into one form tree ("IVT"), which the save flows read. It
    saves nothing itself.

    Selecting a patch in the library fills the form from its entry (only
    when the entry becomes "selected"); the tag lists offer the library's
    tags, and new tags can be typed in under each list. The form tree and
    the lists' selections are kept in the view state ("IVT_State" and the
    lists' keys) when the form is destroyed and come back when it is built
    again over the same view state.

    Tab and Shift-Tab walk the add-tag editors, then the text fields (the
    four macro-label fields too, which have no place on screen) and stop at
    both ends.

    Message thread only.
*/
namespace brenvo::ksv
{
/** A white triangle drawn in code, pointing up, or down when flipped. */
class TriangleButton : public juce::ShapeButton
{
public:
    TriangleButton();

    /** Sets the shape again from the fields. */
    void updateShape();

    bool flipped = false;
    float left = 10.0f, top = 25.0f, width = 45.0f, height = 20.0f;
};

//==============================================================================
class SaveMenu : public GUI_Base,
                 public juce::Component,
                 public juce::ValueTree::Listener,
                 public PatchManager::Listener,
                 public juce::TextEditor::Listener,
                 public MDL_Manager::Listener
{
public:
    static inline const juce::String invalidTagText {
        "Invalid tag name. Please do not use commas or exclusively whitespace characters"
    };
    static inline const juce::String chooserTitle { "Select a directory to save your patch..." };
    static inline const juce::Identifier formType { "IVT" };

    SaveMenu (std::shared_ptr<juce::ValueTree> guiProperties, PatchManager& patchManager,
              std::shared_ptr<brenvo::gui::AlertManager> alertManager);
    ~SaveMenu() override;

    /** Drop-down of known authors beside the author field. */
    struct AutoFillComponent
    {
        TriangleButton button;
        std::vector<juce::String> values;
        TransformablePopup popup;
    };

    /** An editor with an "Add Tag" button under a tag list. */
    struct AddTagComponent
    {
        AddTagComponent();
        TextBar editor;
        IconButton button;
    };

    /** The separator at the right edge of the tag lists. */
    struct WhiteBorder : juce::Component
    {
        WhiteBorder() { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics&) override;
    };

    /** Walks the form's editors in a fixed order and stops at both ends. */
    struct BV_FocusTraverser : juce::ComponentTraverser
    {
        BV_FocusTraverser (SaveMenu& form, std::vector<juce::Component*> order);
        juce::Component* getDefaultComponent (juce::Component*) override;
        juce::Component* getNextComponent (juce::Component*) override;
        juce::Component* getPreviousComponent (juce::Component*) override;
        std::vector<juce::Component*> getAllComponents (juce::Component*) override { return components; }

        SaveMenu& form;
        std::vector<juce::Component*> components;
    };

    //==============================================================================
    std::function<void (juce::String)> onSaveDirectoryChosen;
    std::shared_ptr<brenvo::gui::AlertManager> alertManager;
    PatchManager& patchManager;
    MDL_Manager& library;
    std::shared_ptr<juce::ValueTree> guiProperties;
    juce::ValueTree formState { formType };

    SaveMenu_List collectionList, categoryList, typesList, timbresList;
    ListHeader collectionHeader { "Collection" }, categoryHeader { "Category" }, typesHeader { "Types" },
        timbresHeader { "Timbres" };
    ListHeader metadataHeader { "Metadata" };
    TextBar nameBar, authorBar, notesBar, macroLabelBar1, macroLabelBar2, macroLabelBar3, macroLabelBar4;
    ListHeader nameHeader { "Name" }, authorHeader { "Author" }, notesHeader { "Notes" }, macroHeader1 { "Macro 1" },
        macroHeader2 { "Macro 2" }, macroHeader3 { "Macro 3" }, macroHeader4 { "Macro 4" };
    bool resetListsOnLoad = false;
    AutoFillComponent authorAutoFill;
    AddTagComponent addCollectionTag, addCategoryTag, addTypeTag, addTimbreTag;
    juce::String saveDirectory;
    std::unique_ptr<juce::FileChooser> fileChooser;
    IconButton refreshButton, openDirectoryMenuButton;
    WhiteBorder whiteBorder;

    //==============================================================================
    virtual void loadPatchIntoForm (juce::ValueTree entry);
    void clearTextFields();
    void updateTags();
    /** The four lists from the library's entries, keeping their selections. */
    static void rebuildTagLists (SaveMenu_List& collections, SaveMenu_List& categories, SaveMenu_List& types,
                                 SaveMenu_List& timbres, const juce::ValueTree& entries);
    /** Opens the folder chooser; its result goes to saveDirectoryChosen. */
    void chooseDirectory();
    /** Takes a chosen folder: an empty result changes nothing. */
    void saveDirectoryChosen (const juce::File& folder);
    void addTag (TextBar& editor, SaveMenu_List& list);
    /** Offers each author of the library's user patches once. */
    void showAuthorAutoFill();
    /** The offered authors and their menu items, without showing the menu. */
    void collectAuthors();
    /** Takes the author at position id - 1; 0 (dismissed) does nothing. */
    void applyAuthorAutoFill (int resultId);

    //==============================================================================
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void entryPropertyChanged (juce::ValueTree& entry) override;
    void libraryChanged (juce::ValueTree& entry) override;

private:
    void initAddNewComp (AddTagComponent&, const juce::String& placeholder, SaveMenu_List& list);
    void initTextBar (TextBar&, const juce::String& placeholder, int maximumLength, const juce::Identifier& key);
    void restoreFormState();
    void collectSelections (juce::ValueTree& item);
    AddTagComponent* addTagFor (juce::TextEditor&);

    JUCE_DECLARE_NON_COPYABLE (SaveMenu)
};
} // namespace brenvo::ksv
