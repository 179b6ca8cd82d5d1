#pragma once

/*  brenvo::ksv::PatchBrowser: the shell of the patch browser.

    It owns every browser panel by value (macro strip, metadata display,
    library panel, save form, bottom bar, directory menu), builds them in a
    fixed order and wires them together with std::function members and plain
    pointers; no panel holds a reference to the shell. It decides which
    panel covers the library area (library, save form or directory menu),
    scales the whole browser by one font scale and the editor's transform,
    and writes the favourite, alpha and other metadata edits into the patch
    files.

    The view state is the patch manager's "GUIProperties" tree: the first
    browser built for a patch manager creates it, every later one (editor
    closed and opened again) takes that same tree, so the shown panel, the
    search text and the selections outlive the editor. The user's lasting
    choices live in the patch manager's "KSV_Props".

    Alerts: the browser makes its own alert manager over itself; the editor
    gives it its shared one instead (setAlertManager), and the panels follow
    because they hold copies of one retargetable handle, so an editor shows
    every alert through one manager.

    The save, rename and import flows are defined in bv_PatchBrowser_Flows.h,
    included at the end. Everything runs on the message thread, apart from
    the jobs of the thread alerts the flows and the library panel start.
*/

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/bv_AlertManager.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_LookAndFeel.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/bv_PatchManager.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_BrowserMessages.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_MacroSection.h"
#include "ksv/browser/bv_PatchBrowserParts.h"
#include "utilities/bv_SharedPointerHandle.h"

namespace brenvo::ksv
{
template <typename PatchLibrary, typename BottomBar, typename MetadataDisplay, typename DirectoryMenu, typename SaveMenu>
class PatchBrowser : public GUI_Base,
                     public juce::Component,
                     public PatchManager::Listener
{
public:
    using AlertHandle = brenvo::SharedPointerHandle<brenvo::gui::AlertManager>;
    using BrowserBorder = PatchBrowserBorder;
    using MetadataChange = std::function<void (juce::ValueTree&)>;

    /** The int is not used (the editor passes 4). */
    PatchBrowser (PatchManager& patchManager, int unused);
    ~PatchBrowser() override;

    //==============================================================================
    /** Selects (and so loads) the Init patch of the factory folder; false
        after a warning when there is none. */
    virtual bool loadInitPatch();
    virtual void setPatchFavState (bool favourite, juce::ValueTree entry);
    /** Writes the change into the entry's patch file, then into the library
        entry, the panels' copies, the form and, for the loaded patch, the
        current patch. Nothing but the file is changed when it is not
        written; the patch list's item is then set back from the entry. */
    virtual void modifyPatchMetadata (juce::ValueTree entry, MetadataChange change);
    /** Below 0 removes the alpha position. */
    void setPatchAlphaState (int alpha, juce::ValueTree entry);

    //==============================================================================
    /** The editor's scale; popups and program-change rows follow it. */
    void setBrowserTransform (juce::AffineTransform transform);
    juce::AffineTransform getBrowserTransform() const noexcept { return browserTransform; }

    /** 1.0 to 1.5: every font, row and popup of the browser grows with it. */
    void setFontScale (float scale);

    void showSaveMenu();
    void hideSaveMenu();
    bool isSaveMenuVisible() const;

    /** Shows the loaded patch as selected in the lists, form, macro strip
        and display, without loading anything. */
    void showCurrentPatch();

    void onOpenCollectionMenu();
    void onDirectoryMenuClosed();
    void onToggleProgramChange();

    /** Shows every alert of the browser and its panels through this
        manager from now on. */
    void setAlertManager (std::shared_ptr<brenvo::gui::AlertManager> manager);
    std::shared_ptr<brenvo::gui::AlertManager> getAlertManager() const { return alertManager; }

    //==============================================================================
    // Save, rename and import (bv_PatchBrowser_Flows.h).
    void doQuickSave();
    void doSaveAs();
    /** The save chooser's result; an empty file is a cancelled chooser. */
    void onSaveAsFileChosen (juce::File chosen);
    /** Saves the form into the folder; false when nothing was written. */
    bool savePatchToDirectory (const juce::String& folder, bool quickSave);
    void onAddSavedDirectory();
    void renamePatch (const juce::String& oldPath, const juce::String& newPath);
    void renameCollection (const juce::String& newName, const juce::String& oldName);
    void renameCollectionTask (brenvo::gui::AlertWithThread* alert);
    void onCollectionRenamed();
    void showImportAlert (int imported, int invalid, int duplicates, int failed = 0);

    //==============================================================================
    void showWarning (juce::String message) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;

    //==============================================================================
    PatchManager& getPatchManager() noexcept { return patchManager; }
    MDL_Manager& getLibrary() noexcept { return *metadataLibrary; }
    PatchLibrary& getPatchLibrary() noexcept { return libraryPanel; }
    BottomBar& getBottomBar() noexcept { return bottomBar; }
    SaveMenu& getSaveMenu() noexcept { return saveMenu; }
    DirectoryMenu& getDirectoryMenu() noexcept { return directoryMenu; }
    MetadataDisplay& getMetadataDisplay() noexcept { return metadataDisplay; }
    MacroSection& getMacroSection() noexcept { return macroSection; }
    juce::ImageComponent& getLogo() noexcept { return logo; }
    BrowserBorder& getBorder() noexcept { return border; }
    const std::shared_ptr<juce::ValueTree>& getGuiProperties() const noexcept { return guiProperties; }
    const std::shared_ptr<juce::ValueTree>& getBrowserProperties() const noexcept { return browserProperties; }

    //==============================================================================
    /** Writes a patch tree into a file; the library's writer (beside the
        file, checked, renamed over it) unless a test puts another here. */
    PatchMetadataWriter::Writer patchWriter = &MDL_Manager::writePatchFile;
    /** The patch manager's savePatch, renamePatchFile and
        updatePatchCollection, replaceable so tests can make them fail. */
    std::function<bool (const juce::ValueTree& userInput, const juce::String& folder, bool quickSave)> patchSaver;
    std::function<bool (const juce::ValueTree& nameSource, const juce::String& folder, const juce::String& oldPath)>
        patchRenamer;
    std::function<bool (const juce::ValueTree& entry, const juce::String& folder)> collectionRewriter;

    /** Called after every save; does nothing by default. */
    std::function<void()> onPatchSaved = [] {};

protected:
    juce::AffineTransform browserTransform;
    std::shared_ptr<juce::ValueTree> browserProperties;
    LookAndFeel lookAndFeel;
    std::shared_ptr<brenvo::gui::AlertManager> alertManager;
    AlertHandle alertHandle;
    PatchManager& patchManager;
    MDL_Manager* metadataLibrary = nullptr;
    juce::Array<juce::File>* directories = nullptr;
    std::shared_ptr<juce::ValueTree> guiProperties;

    MacroSection macroSection;
    MetadataDisplay metadataDisplay;
    PatchLibrary libraryPanel;
    SaveMenu saveMenu;
    BottomBar bottomBar;
    DirectoryMenu directoryMenu;
    juce::ImageComponent logo { "bvLogo" };

    std::unique_ptr<juce::FileChooser> saveChooser;
    juce::String newCollectionName, oldCollectionName;
    juce::ValueTree savedGuiState;
    BrowserBorder border;
    juce::String modifierKeyName { "Ctrl" };

    /** The GUI property as a bool. */
    bool guiFlag (const juce::Identifier& key) const;
    void setGuiFlag (const juce::Identifier& key, bool value);
    void showAlert (const juce::String& title, const juce::String& message);
    /** The patch list's item for the path set back from its library entry. */
    void restorePatchListItem (const juce::String& path);
    /** Edits the patch list's item for the path without the library panel
        forwarding the edit to the writers again. */
    void changePatchListItem (const juce::String& path, const std::function<void (juce::ValueTree&)>& edit);

private:
    void wireLibraryPanel();
    void wireBottomBar();
    void wireSaveMenu();
    void wireDirectoryMenu();
    void restoreShownPanel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchBrowser)
};
} // namespace brenvo::ksv

#include "ksv/browser/bv_PatchBrowser_Shell.h"
#include "ksv/browser/bv_PatchBrowser_Flows.h"
