#pragma once

#include <functional>
#include <memory>

#include "gui/bv_AlertManager.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/browser/bv_DirectoryMenu_List.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_IconButton.h"
#include "ksv/browser/bv_ImportExportMenu.h"
#include "ksv/browser/bv_ListHeader.h"
#include "utilities/bv_SharedPointerHandle.h"

/*  brenvo::ksv::DirectoryMenu: the browser panel where the user picks the
    folders the library scans: the factory folder (row 0), the user folder
    (row 1) and any number of extra folders. It edits the patch manager's
    folder list in place (the patch manager stores it with its properties);
    the browser takes a snapshot when it opens the menu and rescans on
    closing only when the list differs from it.

    A folder that lies inside a listed folder (or is one) is refused, so no
    patch is scanned twice; a listed folder's parent is welcome. Removing
    the factory or user row leaves an empty row in its place, which the next
    added folder fills. The right part hosts the collection import and
    export pane.

    Each folder chooser is split into a launch and a public handler taking
    the chosen folder; choosers start at the desktop and pick folders.

    Message thread only.
*/
namespace brenvo::ksv
{
class PatchManager;
class SaveMenu;

class DirectoryMenu : public GUI_Base,
                      public juce::Component
{
public:
    using AlertHandle = brenvo::SharedPointerHandle<brenvo::gui::AlertManager>;

    static inline const juce::String addChooserTitle { "Select a directory to add to the browser" };
    static inline const juce::String replaceChooserTitle { "Select a new directory to replace the selected row" };
    static inline const juce::String coveredText {
        "This directory already exists in the list or as a subfolder in a existing directory\n"
        "Cannot add it to the Directory list again."
    };
    static inline const juce::String resetQuestion {
        "This will reset the Factory and User Directory back to their default locations.\nDo you want to continue?"
    };
    static inline const juce::String saveLocationPrefix { "Save Location: " };

    /** A separator at the right edge of the folder list; clicks pass through. */
    class WhiteBorder : public juce::Component
    {
    public:
        WhiteBorder() { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics&) override;
    };

    /** The text is handed to the import and export pane (the browser passes
        the library's cache-file path). */
    DirectoryMenu (PatchManager& patchManager, juce::Array<juce::File>& directoryList,
                   std::shared_ptr<juce::ValueTree> guiProperties, MDL_Manager* library, const juce::String& text,
                   AlertHandle alertManager);
    ~DirectoryMenu() override;

    //==============================================================================
    PatchManager& patchManager;
    std::shared_ptr<juce::ValueTree> guiProperties;
    juce::Array<juce::File>& directoryList;
    /** Taken by the browser when it opens the menu. */
    juce::Array<juce::File> directorySnapshot;
    AlertHandle alertManager;
    MDL_Manager* library = nullptr;
    DirectoryMenu_List directoryListBox;
    juce::Label saveLocationLabel;
    IconButton changeSavingDirectoryButton;
    juce::TextButton closeButton { "CLOSE" };
    IconButton addExtraDirectoryButton;
    IconButton removeExtraDirectoryButton;
    juce::TextButton resetButton { "RESET" };
    juce::TextButton editButton { "EDIT" };
    ListHeader header { "DIRECTORIES TO USE" };
    ListHeader footer { juce::String() };
    std::unique_ptr<juce::FileChooser> folderChooser;
    juce::File lastChosenPath;
    WhiteBorder whiteBorder;
    ImportExportMenu importExportMenu;
    /** Set by the browser after construction; kept, not used here. */
    juce::Component* bottomBar = nullptr;
    /** Set by the browser; "Change Saving Directory" opens its chooser. */
    SaveMenu* saveMenu = nullptr;

    //==============================================================================
    void setSaveLocationLabel (const juce::String& path);

    /** Copies the folder list (the browser does so when it opens the menu). */
    void takeDirectorySnapshot();
    /** Another count, or any path different as text. */
    bool directoriesDifferFromSnapshot() const;

    /** "Add Extra Directory": opens the folder chooser. */
    void addExtraDirectory();
    /** Its result: adds the folder, or fills an empty factory or user row
        when that row is selected. An empty file does nothing. */
    void onAddDirectoryChosen (const juce::File& folder);
    /** "EDIT": opens the chooser for the selected row. */
    void replaceDirectory();
    /** Its result: replaces the selected row. An empty file does nothing. */
    void onReplaceDirectoryChosen (const juce::File& folder);
    /** "Remove Extra Directory". */
    void removeSelectedDirectory();
    /** "RESET": asks, then resetDirectories. */
    void confirmResetDirectories();
    void resetDirectories();
    /** "Change Saving Directory": the save form's folder chooser. */
    void changeSavingDirectory();

    /** The folder equals an entry or lies inside one (at any depth). */
    bool isDirectoryCovered (const juce::File& folder) const;
    void addDirectory (const juce::File& folder);
    void replaceSelectedDirectory (const juce::File& folder);

    /** "Remove Extra Directory" and "EDIT" need a selected row. */
    void updateButtonStates();

    /** Both lists take the look's current row height. */
    void refreshListsForFontScale();

    /** The alert manager the menu, its list and the pane show alerts with. */
    void setAlertManager (AlertHandle newAlertManager);

    //==============================================================================
    /** The save-location label takes the browser's text font. */
    void lookAndFeelSet() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /** Refuses a covered folder with the warning; otherwise remembers it. */
    bool takeChosenFolder (const juce::File& folder);
    void launchFolderChooser (const juce::String& title, std::function<void (const juce::File&)> handler);

    JUCE_DECLARE_NON_COPYABLE (DirectoryMenu)
};
} // namespace brenvo::ksv
