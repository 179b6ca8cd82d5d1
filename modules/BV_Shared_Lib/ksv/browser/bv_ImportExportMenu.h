#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/bv_AlertManager.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_ListHeader.h"
#include "utilities/bv_SharedPointerHandle.h"

/*  brenvo::ksv::ImportExportMenu: the collection pane at the right of the
    directory menu. It lists the library's collections (each once, in the
    library's order), writes one of them into a collection file, reads such
    a file back into the user folder and deletes a whole collection. The
    file format and the work belong to the metadata library; the pane picks
    the files, runs the import on the worker of an "IMPORTING..." alert and
    turns every result into a message.

    Collection files are named with the product's plug-in code and "Col"
    (".BvzkCol"). Each file chooser is split into a launch and a public
    handler that takes the chosen file, so the flows can be driven without
    a dialog; choosers start at the desktop. Export names the file after the
    chosen file's base name in the chosen folder, asks before it replaces a
    file the chooser did not warn about, and reports what happened. A
    finished import goes to onImportFinished (the shell shows the summary);
    a refused one is explained here, naming what the file says about itself
    (cut to a readable length), or the file's own name when it cannot be
    read again.

    Message thread only; the import job runs on the alert's worker and
    touches only its own copy of what it needs.
*/
namespace brenvo::ksv
{
/** The pane's list of collection names (children of the "expVT" tree). */
class ImportExportMenu_List : public GUI_Base,
                              public juce::ListBox,
                              public juce::ListBoxModel
{
public:
    explicit ImportExportMenu_List (juce::ValueTree collectionTree);
    ~ImportExportMenu_List() override;

    /** A click on a row, with its text; keyboard moves do not call it. */
    std::function<void (juce::String)> onItemClicked;
    juce::ValueTree listTree;

    /** Twice the look's row height (at least 1), then the content again. */
    void updateRowHeight();
    juce::String getRowText (int row) const;

    void lookAndFeelSet() override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void backgroundClicked (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (ImportExportMenu_List)
};

//==============================================================================
class ImportExportMenu : public GUI_Base,
                         public juce::Component
{
public:
    using AlertHandle = brenvo::SharedPointerHandle<brenvo::gui::AlertManager>;

    static inline const juce::Identifier listTreeType { "expVT" };
    static inline const juce::Identifier listItemType { "ExportListItem" };

    // The pane's texts.
    static inline const juce::String noSelectionText { "Please select a collection from the list." };
    static inline const juce::String exportTitle { "Export your collection: " };
    static inline const juce::String importTitle { "Import a collection" };
    static inline const juce::String importingTitle { "IMPORTING..." };
    static inline const juce::String otherInstrumentText { "The imported file belongs to a different instrument: " };
    static inline const juce::String unreadableText { "The imported file is corrupted and cannot be read." };
    static inline const juce::String noUserFolderText {
        "Could not place the imported patches in User Directory.\n"
        "Please add a valid User Directory location and re-attempt the import."
    };
    static inline const juce::String collectionExistsText { "A collection already exists with the name: " };
    static inline const juce::String collectionExistsAdvice {
        "\nTo avoid overwriting patches, please rename or remove the existing collection and try importing again."
    };
    static inline const juce::String deleteQuestion {
        "Move the selected collection to the trash?\nThis action cannot be undone."
    };
    static inline const juce::String exportWrittenText { "Collection exported to '" };
    static inline const juce::String exportFailedText { "Could not write the collection file." };
    /** Longest text taken from a collection file into a message. */
    static constexpr int quotedTextLimit = 100;

    /** The text is kept and not used (the browser passes the library's
        cache-file path). */
    ImportExportMenu (MDL_Manager* library, const juce::String& text, AlertHandle alertManager);
    ~ImportExportMenu() override;

    //==============================================================================
    /** A finished import: patches written, refused as invalid, skipped as
        duplicates, and accepted but not written. Set by the browser. */
    std::function<void (int imported, int invalid, int duplicates, int failed)> onImportFinished;
    AlertHandle alertManager;
    MDL_Manager* library = nullptr;
    int importResult = 0;
    juce::String importPath;
    juce::String cacheFilePath;
    juce::ValueTree collectionTree { listTreeType };
    juce::String exportBaseName;
    juce::String selectedCollection;
    juce::String exportExtension;
    juce::String importPatternSuffix;
    /** The last import's counts (the other-instrument names included). */
    MDL_Manager::ImportCounts importCounts;
    std::unique_ptr<juce::FileChooser> exportChooser;
    std::unique_ptr<juce::FileChooser> importChooser;
    ImportExportMenu_List collectionList { collectionTree };
    ListHeader header { "IMPORT/EXPORT COLLECTION" };
    ListHeader footer { juce::String() };
    juce::TextButton exportButton { "Export" };
    juce::TextButton importButton { "Import" };
    juce::TextButton deleteButton { "Delete" };
    int referenceWidth = 0;
    int referenceHeight = 0;

    //==============================================================================
    /** "." + the plug-in code's four characters + "Col". */
    static juce::String makeCollectionExtension (juce::uint32 pluginCode);
    static juce::String makeCollectionExtension (const juce::String& pluginCode);

    /** The library's collections, each once, in the library's order; the
        selected collection is emptied. */
    void fillCollectionList();

    /** The list takes the look's current row height (after a font change). */
    void updateRowHeight() { collectionList.updateRowHeight(); }

    /** Checks the selection and opens the save chooser. */
    void exportCollection (bool fromCollectionPopup);
    /** The save chooser's result: an empty file does nothing. */
    void onExportFileChosen (const juce::File& chosen);
    /** The name a collection file gets for the chosen file: the chosen name
        before its last dot, without leading dots or surrounding spaces; the
        collection's own name (as a legal file name) where nothing is left,
        so that an export never writes a nameless, hidden file. */
    static juce::String exportBaseNameFor (const juce::File& chosen, const juce::String& collection);
    /** Writes the collection to the file and reports the outcome. */
    void writeExport (const juce::File& target, const juce::String& collection);

    /** Opens the open-file chooser. */
    void importCollection();
    /** The open chooser's result: starts the import (an empty file does nothing). */
    void onImportFileChosen (const juce::File& chosen);
    /** After the import job: the callback with the counts, or the error. */
    void reportImportResult (const juce::String& path);
    /** The error text of a result code other than 0. */
    juce::String getImportErrorText (int resultCode, const juce::String& path) const;

    /** Asks before the selected collection goes to the trash. */
    void confirmDeleteCollection();
    /** Moves the collection's files to the trash, refills the list and
        reports files that stayed. */
    void deleteCollection (const juce::String& collection);

    void showError (const juce::String& message);
    void setAlertManager (AlertHandle newAlertManager) { alertManager = std::move (newAlertManager); }

    /** At most quotedTextLimit characters, "..." appended when cut. */
    static juce::String quoteFromFile (const juce::String& text);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE (ImportExportMenu)
};
} // namespace brenvo::ksv
