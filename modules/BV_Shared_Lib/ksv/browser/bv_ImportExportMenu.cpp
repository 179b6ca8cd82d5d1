/*
 * Lists the library's collections and exports, imports or deletes them. fillCollectionList builds
 * the rows from the library's entries; clicking a row stores its name in selectedCollection, which
 * export and delete read and a refill clears. Each action has one step that opens a chooser or
 * question and another that takes the answer later, so the callbacks hold a SafePointer and do
 * nothing once the pane is gone. Import runs on an alert's thread, and its outcome is stored
 * before reportImportResult reads it.
 */
#include "ksv/browser/bv_ImportExportMenu.h"

#include <unordered_set>

#include "ksv/bv_GzipValueTree.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_LibraryBounds.h"
#include "ksv/bv_PluginCode.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_PatchLibrary_List.h"
#include "platform/bv_Platform.h"

namespace brenvo::ksv
{
namespace
{
    const juce::String closeText { "Close" }, yesText { "Yes" }, noText { "No" }, deleteText { "Delete" },
        cancelText { "Cancel" };
} // namespace

//==============================================================================
ImportExportMenu_List::ImportExportMenu_List (juce::ValueTree collectionTree) : listTree (std::move (collectionTree))
{
    // A juce::ValueTree is a handle to shared data, so items added to the caller's tree belong to
    // this list too and show after the next updateContent.
    setModel (this);
    updateRowHeight();
}

ImportExportMenu_List::~ImportExportMenu_List()
{
    setModel (nullptr);
}

// Also refreshes the rows and repaints, so fillCollectionList uses it as its refresh after
// changing the tree.
void ImportExportMenu_List::updateRowHeight()
{
    setRowHeight (juce::jmax (1, lnf != nullptr ? 2 * lnf->getRowHeight() : 1));
    updateContent();
    repaint();
}

juce::String ImportExportMenu_List::getRowText (int row) const
{
    // A row outside the tree gives an invalid child, whose property reads as empty text.
    return listTree.getChild (row)[IDs::listData].toString();
}

void ImportExportMenu_List::lookAndFeelSet()
{
    updateRowHeight();
}

void ImportExportMenu_List::resized()
{
    juce::ListBox::resized();
    applyListScrollBarThickness (*this);
}

int ImportExportMenu_List::getNumRows()
{
    return juce::jmax (0, listTree.getNumChildren());
}

void ImportExportMenu_List::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (lnf != nullptr && row >= 0 && row < getNumRows())
        lnf->drawTagListRow (row, g, width, height, getRowText (row), rowIsSelected, false);
}

void ImportExportMenu_List::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (onItemClicked && row >= 0 && row < getNumRows())
        onItemClicked (getRowText (row));
}

void ImportExportMenu_List::backgroundClicked (const juce::MouseEvent&)
{
    deselectAllRows();
}

//==============================================================================
ImportExportMenu::ImportExportMenu (MDL_Manager* lib, const juce::String& text, AlertHandle alerts)
    : alertManager (std::move (alerts)),
      library (lib),
      cacheFilePath (text),
      exportExtension (makeCollectionExtension (getPluginCode())),
      importPatternSuffix (exportExtension)
{
    collectionList.onItemClicked = [this] (juce::String name) { selectedCollection = name; };
    exportButton.onClick = [this] { exportCollection (false); };
    importButton.onClick = [this] { importCollection(); };
    deleteButton.onClick = [this] { confirmDeleteCollection(); };

    addAndMakeVisible (header);
    addAndMakeVisible (collectionList);
    addAndMakeVisible (footer);
    addAndMakeVisible (exportButton);
    addAndMakeVisible (importButton);
    addAndMakeVisible (deleteButton);
}

ImportExportMenu::~ImportExportMenu() = default;

// Turns the code's four bytes into characters, highest byte first. 0x41424344 gives "ABCD" and so
// the extension ".ABCDCol".
juce::String ImportExportMenu::makeCollectionExtension (juce::uint32 pluginCode)
{
    juce::String code;

    for (int shift = 24; shift >= 0; shift -= 8)
        code += (juce::juce_wchar) ((pluginCode >> shift) & 0xff);

    return makeCollectionExtension (code);
}

juce::String ImportExportMenu::makeCollectionExtension (const juce::String& pluginCode)
{
    return "." + pluginCode + "Col";
}

// Keeps long text from a file from flooding an alert. Text exactly at the limit stays whole;
// longer text is cut there and gets three dots on top.
juce::String ImportExportMenu::quoteFromFile (const juce::String& text)
{
    return text.length() > quotedTextLimit ? text.substring (0, quotedTextLimit) + "..." : text;
}

//==============================================================================
void ImportExportMenu::fillCollectionList()
{
    collectionTree.removeAllChildren (nullptr);

    if (library != nullptr)
    {
        std::unordered_set<juce::String> listed;

        for (const auto& entry : library->library)
        {
            const auto collection = entry[IDs::collection].toString();

            // insert reports true only for a name not met before, so each collection gets one row,
            // in order of first appearance: entries in User, Pads, User give the rows User, Pads.
            if (listed.insert (collection).second)
            {
                juce::ValueTree item (listItemType);
                item.setProperty (IDs::listData, collection, nullptr);
                collectionTree.appendChild (item, nullptr);
            }
        }
    }

    // The old row number could now point at another collection, so the selection and the
    // remembered name are both dropped.
    collectionList.deselectAllRows();
    collectionList.updateRowHeight();
    selectedCollection = {};
}

//==============================================================================
void ImportExportMenu::exportCollection (bool fromCollectionPopup)
{
    // Clicking the list's background deselects the row but leaves selectedCollection set, so the
    // pane's own button also needs a selected row. With fromCollectionPopup, the remembered name
    // alone is enough.
    if (selectedCollection.isEmpty() || (! fromCollectionPopup && collectionList.getNumSelectedRows() == 0))
    {
        showError (noSelectionText);
        return;
    }

    // createLegalFileName drops characters that file names cannot hold, so "Pads/Soft" is offered
    // as "PadsSoft".
    const auto start = brenvo::platform::desktopFolder().getChildFile (
        juce::File::createLegalFileName (selectedCollection) + exportExtension);
    // Held in a member because launchAsync returns at once and the chooser must live until the
    // user answers.
    exportChooser = std::make_unique<juce::FileChooser> (exportTitle + selectedCollection, start,
                                                         "*" + exportExtension, true);

    juce::Component::SafePointer<ImportExportMenu> self (this);
    exportChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                    | juce::FileBrowserComponent::warnAboutOverwriting,
                                [self] (const juce::FileChooser& chooser) {
                                    if (self != nullptr)
                                        self->onExportFileChosen (chooser.getResult());
                                });
}

void ImportExportMenu::onExportFileChosen (const juce::File& chosen)
{
    // A cancelled chooser returns an empty File.
    if (chosen == juce::File() || chosen.getFileName().isEmpty())
        return;

    // Copied because the question below is answered later, when another row may be selected; the
    // export still writes the collection it was asked for.
    const auto collection = selectedCollection;

    if (collection.isEmpty())
    {
        showError (noSelectionText);
        return;
    }

    // Whatever extension was typed, the file gets the collection extension.
    exportBaseName = exportBaseNameFor (chosen, collection);

    if (exportBaseName.isEmpty())
    {
        showError (exportFailedText);
        return;
    }

    const auto target = brenvo::platform::childNamed (chosen.getParentDirectory(), exportBaseName + exportExtension);

    // The chooser warned about the file it returned; a different file of
    // that name is asked about here.
    if (target.exists() && target != chosen && alertManager)
    {
        juce::Component::SafePointer<ImportExportMenu> self (this);
        alertManager->showAlertWithButtons (
            "WARNING", "The file '" + target.getFileName() + "' already exists.\nDo you want to replace it?",
            [self, target, collection] (brenvo::gui::AlertWithButtons*, juce::TextButton* button) {
                // Answers are told apart by the button's text, so yesText has to be the string
                // passed in the button list. No button, or any other one, writes nothing.
                if (self != nullptr && button != nullptr && button->getButtonText() == yesText)
                    self->writeExport (target, collection);
            },
            { yesText, noText });
        return;
    }

    writeExport (target, collection);
}

// Cuts the name at its last dot, then trims spaces and leading dots, which would hide the file on
// some systems. " .Pads.xml" becomes "Pads". ".ABCDCol" leaves nothing, so the collection's name
// is used instead. That can end up empty as well, which onExportFileChosen reports as a failed
// export.
juce::String ImportExportMenu::exportBaseNameFor (const juce::File& chosen, const juce::String& collection)
{
    const auto name = chosen.getFileName();
    const auto lastDot = name.lastIndexOfChar ('.');
    const auto base = (lastDot >= 0 ? name.substring (0, lastDot) : name).trim().trimCharactersAtStart (".").trim();

    if (base.isNotEmpty())
        return base;

    return juce::File::createLegalFileName (collection.trim()).trim().trimCharactersAtStart (".").trim();
}

void ImportExportMenu::writeExport (const juce::File& target, const juce::String& collection)
{
    if (library == nullptr)
        return;

    // This call chooses what goes into the file; exportBank is given only the target, so it has to
    // come second.
    library->collectCollectionForExport (collection);
    // createDirectory also succeeds for a folder that already exists. If it fails, exportBank is
    // not called and the failure is reported.
    const auto written = target.getParentDirectory().createDirectory().wasOk() && library->exportBank (target);

    if (! alertManager)
        return;

    if (written)
        alertManager->showAlertWithButtons ("SUCCESS", exportWrittenText + target.getFileName() + "'.", {},
                                            { closeText });
    else
        showError (exportFailedText);
}

//==============================================================================
void ImportExportMenu::importCollection()
{
    // A member for the same reason as exportChooser: it has to outlive this call.
    importChooser = std::make_unique<juce::FileChooser> (importTitle, brenvo::platform::desktopFolder(),
                                                         "*" + importPatternSuffix, true);

    juce::Component::SafePointer<ImportExportMenu> self (this);
    importChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                [self] (const juce::FileChooser& chooser) {
                                    if (self != nullptr)
                                        self->onImportFileChosen (chooser.getResult());
                                });
}

void ImportExportMenu::onImportFileChosen (const juce::File& chosen)
{
    // The alert manager is required here, not just used for messages, since its alert runs the
    // import.
    if (chosen == juce::File() || chosen.getFileName().isEmpty() || library == nullptr || ! alertManager)
        return;

    importPath = chosen.getFullPathName();

    // The job gets its own copies; the pane may be gone when it ends.
    struct Import
    {
        juce::File file;
        juce::ValueTree libraryCopy;
        MDL_Manager::ImportCounts counts;
        int result = 0;
    };

    auto run = std::make_shared<Import>();
    run->file = chosen;
    // A deep copy made before the job starts, so the job reads a fixed state of the library and
    // not the live tree.
    run->libraryCopy = library->library.createCopy();
    // Only the pointer is copied, so the library itself must stay alive until the job ends.
    auto* lib = library;
    juce::Component::SafePointer<ImportExportMenu> self (this);

    alertManager->showAlertWithThread (
        importingTitle,
        [run, lib] (brenvo::gui::AlertWithThread* alert) {
            run->counts = {};
            run->result = lib->importBank (alert, run->file, run->counts, run->libraryCopy);
        },
        [run, self] {
            // Without the pane the outcome goes unreported, but whatever was imported stays.
            if (self == nullptr)
                return;

            self->importResult = run->result;
            self->importCounts = run->counts;
            self->reportImportResult (run->file.getFullPathName());
        });
}

// Turns a result code into the message for the alert. Only the other-instrument and
// collection-exists messages quote the file, so only they open it again; unknown codes get the
// unreadable text.
juce::String ImportExportMenu::getImportErrorText (int resultCode, const juce::String& path) const
{
    // What the file says about itself; its own name when it cannot be read
    // again.
    const auto fromFile = [&path] (const juce::Identifier& property) {
        // juce::File expects an absolute path, so anything else becomes an empty File.
        const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
        // Only the root's own properties are read: a collection may hold
        // thousands of patches.
        GzipRecordFileReader reader (file, getCollectionFileLimits());
        const auto tree = reader.readRoot();

        // Both the root's type and the property must be there. Otherwise the file name stands in,
        // so "Pads.ABCDCol" is quoted as "Pads".
        if (tree.hasType (IDs::collectionFile) && tree.hasProperty (property))
            return quoteFromFile (tree[property].toString());

        return quoteFromFile (file.getFileNameWithoutExtension());
    };

    switch (resultCode)
    {
        case MDL_Manager::importOtherInstrument:
            return otherInstrumentText + fromFile (IDs::instrument);
        case MDL_Manager::importNoUserFolder:
            return noUserFolderText;
        case MDL_Manager::importCollectionExists:
            return collectionExistsText + fromFile (IDs::name) + collectionExistsAdvice;
        case MDL_Manager::importNotACollection:
        default:
            return unreadableText;
    }
}

// Reads importResult and importCounts, so both must be set before the call. A failure shows an
// error and stops; on success the pane shows nothing itself and leaves the counts to
// onImportFinished.
void ImportExportMenu::reportImportResult (const juce::String& path)
{
    if (importResult != MDL_Manager::importDone)
    {
        showError (getImportErrorText (importResult, path));
        return;
    }

    if (onImportFinished)
        onImportFinished (importCounts.imported, importCounts.invalid, importCounts.duplicates, importCounts.failed);
}

//==============================================================================
void ImportExportMenu::confirmDeleteCollection()
{
    if (selectedCollection.isEmpty() || ! alertManager)
        return;

    // The question names no collection and is answered later, so the name is fixed now and a click
    // on another row cannot change what gets deleted.
    const auto collection = selectedCollection;
    juce::Component::SafePointer<ImportExportMenu> self (this);
    alertManager->showAlertWithButtons (
        "WARNING", deleteQuestion,
        [self, collection] (brenvo::gui::AlertWithButtons*, juce::TextButton* button) {
            if (self != nullptr && button != nullptr && button->getButtonText() == deleteText)
                self->deleteCollection (collection);
        },
        { deleteText, cancelText });
}

void ImportExportMenu::deleteCollection (const juce::String& collection)
{
    if (library == nullptr)
        return;

    const auto allMoved = library->deleteCollection (collection);
    // Refilled even when not all files could be moved, so the rows match what the library holds
    // now. This also clears selectedCollection.
    fillCollectionList();

    if (! allMoved)
        showError (PatchLibrary_List::collectionTrashErrorText);
}

// Without an alert manager the message is dropped.
void ImportExportMenu::showError (const juce::String& message)
{
    if (alertManager)
        alertManager->showAlertWithButtons ("ERROR", message, {}, { closeText });
}

//==============================================================================
void ImportExportMenu::paint (juce::Graphics& g)
{
    fillPanelBackground (g, *this);
}

void ImportExportMenu::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Taken once, at the first layout with a real size, and kept from then on, so the bars and
    // buttons keep their size when the pane is resized later. The height comes from the parent or,
    // without one, from the primary display.
    if (referenceWidth == 0 && referenceHeight == 0 && w > 0 && h > 0)
    {
        referenceWidth = w;

        if (auto* parent = getParentComponent())
            referenceHeight = parent->getHeight();
        else if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            referenceHeight = display->userArea.getHeight();
    }

    // With a reference height of 600, e is 60. A pane 600 high gets a header and footer of 60 and
    // a list of 480; one only 80 high keeps the header at 60, cuts the footer to 20 and leaves the
    // list none.
    const auto e = (int) (0.1 * referenceHeight);
    const auto t = juce::jmin (h, e);
    const auto f = juce::jmin (h - t, e);

    header.setBounds (0, 0, w, t);
    footer.setBounds (0, h - f, w, f);
    collectionList.setBounds (0, t, w, h - t - f);

    const auto m = (int) (0.1 * referenceWidth);
    const auto b = (int) (0.2 * referenceWidth);
    const auto v = (int) (0.015 * referenceHeight);
    // r is the width still free and x the next left edge. With pane and reference width both 300,
    // m is 30 and b is 60, so the buttons start at 30, 120 and 210, each 60 wide. If the pane
    // shrinks to 150, the second button gets 30 and the third 0, and none runs past the edge.
    auto r = juce::jmax (w, 0);
    auto x = 0;

    for (auto* button : { &exportButton, &importButton, &deleteButton })
    {
        const auto margin = juce::jmin (r, m);
        r -= margin;
        x += margin;

        const auto width = juce::jmin (b, r);
        // The footer's height less v above and below: 60 with v at 9 leaves 42. A footer smaller
        // than both gaps gives height 0.
        button->setBounds (x, h - f + v, width, juce::jmax (0, f - 2 * v));
        r -= width;
        x += width;
    }
}
} // namespace brenvo::ksv
