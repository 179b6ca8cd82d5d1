#pragma once

#include <memory>

#include "ksv/bv_MDL_Manager.h"
#include "ksv/browser/bv_GUI_Base.h"

/*  brenvo::ksv::SaveMenu_List: one of the save form's four tag pickers
    (Collection, Category, Types, Timbres). Its items ("SaveMenuListItem",
    text in "ListData") are the distinct values of one tag over the library,
    with "NO TAG" on row 0; the list mirrors its selection into the items'
    "selected" marks, which the form follows, and into the view state under
    its state key.

    The list is never without a selection: deselecting the last tag selects
    "NO TAG", picking a tag drops it. Types and Timbres take up to ten tags;
    an eleventh is deselected at once. When the library changes, the form
    runs populate and then reselectRemembered, which brings back the tags
    that were selected before, where they still exist.

    Message thread only.
*/
namespace brenvo::ksv
{
class PatchManager;

class SaveMenu_List : public GUI_Base,
                      public juce::ListBox,
                      public juce::ListBoxModel,
                      public juce::ValueTree::Listener
{
public:
    /** Text and type of row 0. */
    static inline const juce::String noTag { "NO TAG" };
    static inline const juce::Identifier itemType { "SaveMenuListItem" };
    /** Most tags a multi-selection list takes. */
    static constexpr int selectionLimit = 10;

    SaveMenu_List (const juce::Identifier& treeType, PatchManager* patchManager, MDL_Manager* library,
                   std::shared_ptr<juce::ValueTree> guiState, const juce::Identifier& stateKey);
    ~SaveMenu_List() override;

    int focusPosition = 0;
    PatchManager* patchManager = nullptr;
    MDL_Manager* library = nullptr;
    std::shared_ptr<juce::ValueTree> guiState;
    juce::Identifier stateKey;
    bool limitSelection = false;
    juce::ValueTree listTree;
    juce::StringArray rememberedTexts { juce::String() };

    //==============================================================================
    void lookAndFeelSet() override;

    /** Multiple selection, toggling clicks and the ten-tag limit together. */
    void setMultiSelect (bool shouldBeMulti);

    /** Rebuilds the items from the library: "NO TAG", then each distinct
        non-empty value of key (key0 to key9 when multi-valued), sorted. */
    void populate (const juce::ValueTree& libraryTree, const juce::Identifier& key, bool multiValued);
    void reselectRemembered();
    void selectItem (int row, bool deselectOthersFirst);
    void clearSelection();
    void refresh();
    void sortItems();

    /** The first item with exactly this text, or an invalid tree. */
    juce::ValueTree findItemWithText (const juce::String& text) const;
    /** The texts of the selected rows, in row order. */
    juce::StringArray getSelectedTexts() const;

    //==============================================================================
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRow) override;

    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { refresh(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { refresh(); }

private:
    void applySelection (int lastRow);
    bool populating = false;

    JUCE_DECLARE_NON_COPYABLE (SaveMenu_List)
};
} // namespace brenvo::ksv
