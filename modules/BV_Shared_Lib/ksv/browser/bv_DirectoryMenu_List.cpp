/*
 * Shows the folder array as rows and offers actions on the selected one. The list is its own model
 * and reads the referenced array afresh on each paint or row update, so whoever edits that array
 * has to call refreshList afterwards. The row's button and a right-click both end in showPopup,
 * and the popup's items look up the selected row only when they run. Selection changes and
 * refreshes are passed on through onSelectionChanged.
 */
#include "ksv/browser/bv_DirectoryMenu_List.h"

#include "ksv/bv_PatchManager.h"
#include "ksv/browser/bv_PatchFileCount.h"
#include "platform/bv_Platform.h"

namespace brenvo::ksv
{
namespace
{
    const juce::String closeText { "Close" };

    // Stands in when there is no patch manager to supply icons. The set is static, so the returned
    // reference stays valid for any row built with it.
    const BrowserIconSet& noIcons()
    {
        static const BrowserIconSet empty {};
        return empty;
    }
} // namespace

//==============================================================================
DirectoryMenu_ListRowComponent::DirectoryMenu_ListRowComponent (DirectoryMenu_List& list, int rowNumber,
                                                                const BrowserIconSet& icons)
    : owningList (list), row (rowNumber)
{
    // The row's clicks belong to the list underneath; only the button takes its own.
    setInterceptsMouseClicks (false, true);

    // One image serves rest, hover and press; only the opaque overlay colour changes, from black
    // to dark grey and back to black. The first argument keeps the button's size out of setImages,
    // since resized sets it.
    const auto& dots = icons[largeMenuDotsIcon];
    moreButton.setImages (false, true, true, dots, 1.0f, juce::Colour (0xff000000), dots, 1.0f,
                          juce::Colour (0xff555555), dots, 1.0f, juce::Colour (0xff000000));
    moreButton.onClick = [this] { owningList.showPopup(); };
    moreButton.setTooltip ("Folder Options");
    // Added hidden; updateRow decides whether it shows.
    addChildComponent (moreButton);
}

// The list box reuses row components, so the row number and the button's visibility are both set
// again on each refresh. The explicit resized lays the button out even when the bounds did not
// change.
void DirectoryMenu_ListRowComponent::updateRow (int newRow)
{
    row = newRow;
    moreButton.setVisible (row >= 0 && owningList.isRowSelected (row));
    resized();
}

// Places the button near the right edge. At 400 by 40, cell is 30, right is 384, inset is 4 and
// margin is 3, so the button gets x 357, y 7, width 24 and height 26. The jmax calls keep tiny
// rows from giving negative sizes.
void DirectoryMenu_ListRowComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto cell = juce::roundToInt (0.075f * (float) w);
    const auto right = w - juce::roundToInt (0.04f * (float) w);
    const auto width = juce::jmin (cell, right);
    const auto inset = juce::roundToInt (0.1f * (float) h);
    const auto margin = juce::roundToInt (0.1f * (float) cell);

    moreButton.setBounds (right - width + margin, inset + margin, juce::jmax (0, width - 2 * margin),
                          juce::jmax (0, h - 2 * inset - 2 * margin));
}

//==============================================================================
DirectoryMenu_List::DirectoryMenu_List (juce::Array<juce::File>& directories, PatchManager* manager,
                                        AlertHandle alerts)
    : directoryList (directories), patchManager (manager), alertManager (std::move (alerts))
{
    setModel (this);
    popup.owner = this;
    initPopup();
    applyRowHeight();
}

DirectoryMenu_List::~DirectoryMenu_List()
{
    popup.menu.setLookAndFeel (nullptr);
    // The ListBoxModel base is destroyed before the ListBox base, so the list box must forget its
    // model here.
    setModel (nullptr);
}

// Clearing first lets a second call rebuild the menu instead of doubling its items. Each item
// carries its own action, which is why showPopup passes a callback that does nothing.
void DirectoryMenu_List::initPopup()
{
    popup.menu.clear();
    popup.menu.addItem (showFolderItem, [this] { showSelectedFolder(); });
    popup.menu.addItem (countFilesItem, [this] { countFilesInSelectedFolder(); });
    renumberPopupItems (popup.menu);
}

void DirectoryMenu_List::applyRowHeight()
{
    // Rows are twice the look's row height, so 20 gives 40. Until a look is set the height is 1,
    // as a list box cannot work with zero.
    setRowHeight (juce::jmax (1, lnf != nullptr ? 2 * lnf->getRowHeight() : 1));
}

void DirectoryMenu_List::refreshList()
{
    applyRowHeight();
    updateContent();
    // updateContent alone need not redraw rows whose number stayed the same, yet their paths may
    // have changed.
    repaint();

    if (onSelectionChanged)
        onSelectionChanged();
}

void DirectoryMenu_List::showPopup()
{
    juce::Component::SafePointer<DirectoryMenu_List> self (this);
    popup.showPopupMenu ([self] (int) {});
}

//==============================================================================
juce::String DirectoryMenu_List::getRowLabel (int row) const
{
    if (row >= 0 && row < rowLabels.size())
        return rowLabels[row];

    // Extra folders start at row 2, which becomes number 1.
    return extraRowLabel + juce::String (row - 1);
}

juce::String DirectoryMenu_List::getRowText (int row) const
{
    return getRowLabel (row) + "|  " + directoryList[row].getFullPathName();
}

bool DirectoryMenu_List::isRowMissing (int row) const
{
    // juce::Array returns an empty File for an index outside the list, so such a row counts as
    // missing.
    const auto folder = directoryList[row];
    return folder.getFullPathName().isEmpty() || ! folder.exists();
}

void DirectoryMenu_List::showSelectedFolder()
{
    // Checked when the item is chosen, so a folder that vanished while the popup was open is not
    // revealed.
    const auto row = getSelectedRow();

    if (row < 0 || row >= directoryList.size() || isRowMissing (row))
        return;

    brenvo::platform::revealToUser (directoryList[row]);
}

void DirectoryMenu_List::countFilesInSelectedFolder()
{
    const auto row = getSelectedRow();

    if (! alertManager || row < 0 || row >= directoryList.size())
        return;

    // The job works on its own copies; the list may be gone when it ends.
    struct Count
    {
        juce::File folder;
        PatchFileCount result;
    };

    auto count = std::make_shared<Count>();
    count->folder = directoryList[row];
    auto threadRecord = lastCountingThread;
    auto alerts = alertManager;

    // The first function runs on the alert's thread and touches only the shared Count and the
    // thread record. The second shows the number, but only for a complete count; otherwise nothing
    // appears.
    alertManager->showAlertWithThread (
        countingTitle,
        [count, threadRecord] (brenvo::gui::AlertWithThread* alert) {
            threadRecord->store (juce::Thread::getCurrentThreadId());
            count->result = countPatchFiles (count->folder, patchFilePattern, alert);
        },
        [count, alerts] {
            if (count->result.complete && alerts)
                alerts->showAlertWithButtons (countResultTitle, juce::String (count->result.files), {}, { closeText });
        });
}

//==============================================================================
void DirectoryMenu_List::lookAndFeelSet()
{
    applyRowHeight();
    updateContent();
}

void DirectoryMenu_List::resized()
{
    juce::ListBox::resized();

    // One percent of the width: 400 gives 4, while 30 rounds to 0 and falls back to the look's
    // default.
    const auto thickness = juce::roundToInt ((float) getWidth() * 0.01f);
    getViewport()->setScrollBarThickness (thickness > 0 ? thickness : getLookAndFeel().getDefaultScrollbarWidth());
}

int DirectoryMenu_List::getNumRows()
{
    return juce::jmax (0, directoryList.size());
}

void DirectoryMenu_List::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (lnf != nullptr && row >= 0 && row < getNumRows())
        lnf->drawDirectoryRow (row, g, width, height, getRowText (row), rowIsSelected, isRowMissing (row));
}

// The list box hands over the existing component, so this method must either return it or delete
// it. A null or foreign component fails the cast and is replaced by a new one; deleting null does
// nothing.
juce::Component* DirectoryMenu_List::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    if (row < 0 || row >= getNumRows())
    {
        delete existing;
        return nullptr;
    }

    auto* component = dynamic_cast<DirectoryMenu_ListRowComponent*> (existing);

    if (component == nullptr)
    {
        delete existing;
        component = new DirectoryMenu_ListRowComponent (*this, row,
                                                        patchManager != nullptr ? patchManager->getIcons() : noIcons());
    }

    component->updateRow (row);
    return component;
}

void DirectoryMenu_List::listBoxItemClicked (int, const juce::MouseEvent& event)
{
    // The list box selects the row before reporting the click, so the popup's items act on the row
    // that was clicked. The Ctrl test adds Ctrl-click on platforms where it is not already the
    // popup gesture.
    if (event.mods.isPopupMenu() || event.mods.isCtrlDown())
        showPopup();
}

void DirectoryMenu_List::backgroundClicked (const juce::MouseEvent&)
{
    deselectAllRows();
}

void DirectoryMenu_List::selectedRowsChanged (int)
{
    if (onSelectionChanged)
        onSelectionChanged();
}
} // namespace brenvo::ksv
