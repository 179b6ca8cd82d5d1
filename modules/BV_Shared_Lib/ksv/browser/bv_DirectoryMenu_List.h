#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/bv_AlertManager.h"
#include "ksv/bv_BrowserIcons.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_TransformablePopup.h"
#include "utilities/bv_SharedPointerHandle.h"

/*  brenvo::ksv::DirectoryMenu_List: the rows of the directory menu, one per
    folder of the patch manager's folder list (held by reference, so it
    always shows the list as it is): "Factory Directory", "User Directory",
    then "Extra Directory 1", 2, ... each followed by the folder's path. A
    row whose folder is empty or gone is drawn as missing.

    The selected row carries a menu button; it and a right-click (or
    Ctrl-click) open the row popup: "Show Folder" reveals the folder in the
    file manager (through the platform's reveal, which tests replace), and
    "No. of Files" counts the patch files below the folder, hidden ones and
    those in subfolders included, on the worker of a "COUNTING..." alert so
    a large tree never stalls the editor; the count is then shown.

    Message thread only, apart from the counting job.
*/
namespace brenvo::ksv
{
class PatchManager;
class DirectoryMenu_List;

/** The directory row's menu button, shown on the selected row only. */
class DirectoryMenu_ListRowComponent : public juce::Component
{
public:
    DirectoryMenu_ListRowComponent (DirectoryMenu_List& list, int row, const BrowserIconSet& icons);

    /** Takes a row (reused components) and shows the button when it is selected. */
    void updateRow (int newRow);
    void resized() override;

    DirectoryMenu_List& owningList;
    juce::ImageButton moreButton;
    int row = -1;

private:
    JUCE_DECLARE_NON_COPYABLE (DirectoryMenu_ListRowComponent)
};

//==============================================================================
class DirectoryMenu_List : public GUI_Base,
                           public juce::ListBox,
                           public juce::ListBoxModel
{
public:
    using AlertHandle = brenvo::SharedPointerHandle<brenvo::gui::AlertManager>;

    static inline const juce::String factoryRowLabel { "Factory Directory" };
    static inline const juce::String userRowLabel { "User Directory" };
    static inline const juce::String extraRowLabel { "Extra Directory " };
    static inline const juce::String showFolderItem { "Show Folder" };
    static inline const juce::String countFilesItem { "No. of Files" };
    static inline const juce::String countingTitle { "COUNTING..." };
    static inline const juce::String countResultTitle { "Compatible Files Found" };
    /** The files the library scans for. */
    static inline const juce::String patchFilePattern { "*.xml" };

    DirectoryMenu_List (juce::Array<juce::File>& directoryList, PatchManager* patchManager, AlertHandle alertManager);
    ~DirectoryMenu_List() override;

    juce::Array<juce::File>& directoryList;
    PatchManager* patchManager = nullptr;
    AlertHandle alertManager;
    juce::StringArray rowLabels { factoryRowLabel, userRowLabel };
    TransformablePopup popup;
    /** After every change of the selection and every refresh. */
    std::function<void()> onSelectionChanged;

    /** The thread the last count ran on (for checking it left the message
        thread); null before the first. Shared with the job, which may end
        after the list has gone. */
    std::shared_ptr<std::atomic<juce::Thread::ThreadID>> lastCountingThread {
        std::make_shared<std::atomic<juce::Thread::ThreadID>> (nullptr)
    };

    //==============================================================================
    /** Row height, content, repaint, then onSelectionChanged. */
    void refreshList();
    void showPopup();
    void initPopup();

    /** "Factory Directory|  /path" and so on. */
    juce::String getRowText (int row) const;
    juce::String getRowLabel (int row) const;
    /** An empty path or one that does not exist. */
    bool isRowMissing (int row) const;

    /** "Show Folder": reveals the selected folder when it exists. */
    void showSelectedFolder();
    /** "No. of Files": counts in a thread alert, then shows the count. */
    void countFilesInSelectedFolder();

    //==============================================================================
    void lookAndFeelSet() override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected,
                                             juce::Component* existingComponentToUpdate) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void backgroundClicked (const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;

private:
    void applyRowHeight();

    JUCE_DECLARE_NON_COPYABLE (DirectoryMenu_List)
};
} // namespace brenvo::ksv
