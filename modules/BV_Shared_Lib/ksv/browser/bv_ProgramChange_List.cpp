/*
 * Shows the program-change slots as list rows and changes them through drops and a clear popup. A
 * row component passes a drop to its list, which captures the drag source into a Drop, asks first
 * if an assigned slot is hit and the question is on, and then writes the slots in carryOut. The
 * Drop holds copies of patch names and paths because an answer may come after the source rows have
 * changed. Slots live in the patch manager's properties and are addressed by index; without those
 * properties no drop is written.
 */
#include "ksv/browser/bv_ProgramChange_List.h"

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_PatchManager.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_PatchLibrary_PatchList.h"
#include "ksv/browser/bv_PatchLibrary_Patch_ListRowComponent.h"

namespace brenvo::ksv
{
namespace
{
    const juce::Identifier overwriteState { "state" };

    // Copies just the name and path into a new node, so later edits to the list item, such as a
    // rename, do not reach a waiting drop.
    juce::ValueTree patchCopy (const juce::ValueTree& item)
    {
        juce::ValueTree copy (IDs::listItem);
        copy.setProperty (IDs::listData, item[IDs::listData].toString(), nullptr);
        copy.setProperty (IDs::path, item[IDs::path].toString(), nullptr);
        return copy;
    }

    // Passing the ValueTree by value copies only the handle, so these writes reach the shared slot
    // node.
    void assign (juce::ValueTree slot, const juce::ValueTree& item)
    {
        slot.setProperty (IDs::assignedPatch, item[IDs::listData].toString(), nullptr);
        slot.setProperty (IDs::path, item[IDs::path].toString(), nullptr);
    }
} // namespace

//==============================================================================
ProgramChangeComponent_ListRowComponent::ProgramChangeComponent_ListRowComponent (ProgramChange_List& list)
    : owner (&list)
{
    popup.owner = this;
    initPopup();
}

void ProgramChangeComponent_ListRowComponent::initPopup()
{
    popup.menu.clear();
    // slotIndex is read when the item is picked, so the popup built once still clears the right
    // slot after the row component is given another index.
    popup.menu.addItem (ProgramChange_List::clearText, [this] { owner->clearSlot (slotIndex); });
    renumberPopupItems (popup.menu);
}

bool ProgramChangeComponent_ListRowComponent::isInterestedInDragSource (const SourceDetails& details)
{
    const auto description = details.description.toString();
    return description == PatchLibrary_Patch_ListRowComponent::singleDrag
           || description == PatchLibrary_Patch_ListRowComponent::multiDrag || description == reorderDrag;
}

void ProgramChangeComponent_ListRowComponent::itemDragEnter (const SourceDetails&)
{
    highlighted = true;
    repaint();
}

void ProgramChangeComponent_ListRowComponent::itemDragExit (const SourceDetails&)
{
    highlighted = false;
    repaint();
}

void ProgramChangeComponent_ListRowComponent::itemDropped (const SourceDetails& details)
{
    const auto description = details.description.toString();

    if (description == PatchLibrary_Patch_ListRowComponent::singleDrag)
        owner->assignToSlot (details, slotIndex);
    else if (description == PatchLibrary_Patch_ListRowComponent::multiDrag)
        owner->assignToMultipleSlots (details, slotIndex);
    else if (description == reorderDrag)
        owner->reorderSlots (details, slotIndex);

    highlighted = false;
    repaint();
}

void ProgramChangeComponent_ListRowComponent::paint (juce::Graphics& g)
{
    if (auto* lnf = owner->getBrowserLookAndFeel())
        lnf->drawRowBackground (g, highlighted, getLocalBounds());
}

void ProgramChangeComponent_ListRowComponent::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu() && ! event.mods.isCtrlDown())
        return;

    highlighted = true;
    repaint();

    popup.itemHeight = owner->getPopupItemHeight();
    // The row component may be deleted while the menu is open, so the callback must check the
    // pointer. It only removes the highlight; the chosen item's own action does the clearing.
    juce::Component::SafePointer<ProgramChangeComponent_ListRowComponent> self (this);
    popup.showPopupMenu ([self] (int) {
        if (self == nullptr)
            return;

        self->highlighted = false;
        self->repaint();
    });
}

void ProgramChangeComponent_ListRowComponent::mouseDrag (const juce::MouseEvent&)
{
    if (! owner->isSlotAssigned (slotIndex))
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    // mouseDrag repeats during one gesture, so a drag already under way must not be started again.
    if (container == nullptr || container->isDragAndDropActive())
        return;

    container->startDragging (dragDescription, this, juce::ScaledImage (makeDragImage(), 2.0), false);
}

juce::Image ProgramChangeComponent_ListRowComponent::makeDragImage() const
{
    const auto w = juce::jmax (1, getWidth());
    const auto h = juce::jmax (1, getHeight());
    juce::Image image (juce::Image::ARGB, w, h, true);

    {
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xffffffff));
        g.setFont (g.getCurrentFont().withHeight (0.8f * (float) h));
        g.drawText (owner->getSlot (slotIndex)[IDs::assignedPatch].toString(), 0, 0, w, h,
                    juce::Justification::centredLeft, true);
    }

    return image.rescaled (juce::jmax (1, juce::roundToInt (0.9f * (float) w)),
                           juce::jmax (1, juce::roundToInt (0.9f * (float) h)));
}

//==============================================================================
ProgramChange_List::ProgramChange_List (AlertHandle alerts, PatchManager* manager)
    : alertManager (std::move (alerts)), patchManager (manager)
{
    if (patchManager != nullptr)
    {
        props = patchManager->getProps();

        // The handle refers to the child inside the properties, so slot writes change that tree
        // directly. If the child is absent, slots stays invalid and the list has no slots.
        if (props != nullptr)
            slots = props->getChildWithName (IDs::progChangeSlots);
    }

    setModel (this);
    getViewport()->setSingleStepSizes (20, getRowHeight());
}

ProgramChange_List::~ProgramChange_List()
{
    // The list is its own model, so it is detached before this class's part is destroyed and the
    // ListBox base could still call into it.
    setModel (nullptr);
}

// The question is on unless a false value is stored. Missing properties or a missing state node
// count as on, so overwriting is confirmed by default.
bool ProgramChange_List::isQuestionOn() const
{
    if (props == nullptr)
        return true;

    const auto state = props->getChildWithName (IDs::progChangeOverwriteState);
    return ! state.isValid() || (bool) state.getProperty (overwriteState, true);
}

bool ProgramChange_List::isSlotAssigned (int slotIndex) const
{
    const auto slot = slots.getChild (slotIndex);
    // The path decides, not the displayed name: clearSlot still sets a name, emptyName, but
    // empties the path. An index past the end yields an invalid node and counts as unassigned.
    return slot.isValid() && slot[IDs::path].toString().isNotEmpty();
}

//==============================================================================
ProgramChange_List::Drop ProgramChange_List::capture (const SourceDetails& details, Drop::Kind kind, int target)
{
    Drop drop;
    drop.kind = kind;
    drop.target = target;

    if (kind == Drop::Kind::reorder)
    {
        if (auto* row = dynamic_cast<ProgramChangeComponent_ListRowComponent*> (details.sourceComponent.get()))
            drop.sourceSlot = row->slotIndex;

        return drop;
    }

    auto* row = dynamic_cast<PatchLibrary_Patch_ListRowComponent*> (details.sourceComponent.get());

    if (row == nullptr)
        return drop;

    drop.sourceList = &row->list;

    if (kind == Drop::Kind::single)
    {
        if (row->item.isValid())
            drop.items.add (patchCopy (row->item));

        return drop;
    }

    for (const auto& item : row->list.buildMultiDragTree())
        drop.items.add (patchCopy (item));

    return drop;
}

void ProgramChange_List::assignToSlot (const SourceDetails& details, int target)
{
    pendingTarget = target;
    auto drop = capture (details, Drop::Kind::single, target);

    // Pressing the row marked it for dragging; once dropped (whatever the
    // answer to the question) it is a plain row again, without the outline
    // of marked rows. The drop holds its own copy of the patch.
    if (drop.sourceList != nullptr)
        drop.sourceList->clearMultiDrag();

    if (! slots.getChild (target).isValid() || drop.items.isEmpty())
        return;

    if (isSlotAssigned (target) && isQuestionOn())
        ask (std::move (drop));
    else
        carryOut (drop);
}

void ProgramChange_List::assignToMultipleSlots (const SourceDetails& details, int target)
{
    pendingTarget = target;
    // The marks stay until carryOut clears them, so cancelling the question keeps the group
    // marked, unlike a single drop.
    auto drop = capture (details, Drop::Kind::multi, target);

    if (! slots.getChild (target).isValid() || drop.items.isEmpty())
        return;

    bool overwrites = false;

    // Stops at the first assigned slot. Positions past the end count as unassigned: three patches
    // dropped on index 6 of 8 slots look at 6, 7 and 8, and only 6 and 7 can raise the question.
    for (int j = 0; j < drop.items.size() && ! overwrites; ++j)
        overwrites = isSlotAssigned (target + j);

    if (overwrites && isQuestionOn())
        ask (std::move (drop));
    else
        carryOut (drop);
}

void ProgramChange_List::reorderSlots (const SourceDetails& details, int target)
{
    pendingTarget = target;
    auto drop = capture (details, Drop::Kind::reorder, target);

    if (! slots.getChild (target).isValid() || drop.sourceSlot < 0)
        return;

    if (isSlotAssigned (target) && isQuestionOn())
        ask (std::move (drop));
    else
        carryOut (drop);
}

// The drop travels by copy in the callback and is carried out only after a confirming answer.
// Without an alert manager the question cannot be put, and the slots stay as they are.
void ProgramChange_List::ask (Drop drop)
{
    if (! alertManager)
        return;

    juce::Component::SafePointer<ProgramChange_List> self (this);
    alertManager->showAlertWithButtons (
        questionTitle, questionText,
        [self, drop] (brenvo::gui::AlertWithButtons*, juce::TextButton* button) {
            // The list may be gone when the answer comes, and a null button brings no answer to
            // act on.
            if (self == nullptr || button == nullptr)
                return;

            const auto answer = button->getButtonText();

            if (answer == okHideText && self->props != nullptr)
            {
                auto state = self->props->getOrCreateChildWithName (IDs::progChangeOverwriteState, nullptr);
                state.setProperty (overwriteState, false, nullptr);
            }

            if (answer == okText || answer == okHideText)
                self->carryOut (drop);
        },
        { okText, okHideText, cancelText });
}

void ProgramChange_List::carryOut (const Drop& drop)
{
    switch (drop.kind)
    {
        case Drop::Kind::single:
            if (auto slot = slots.getChild (drop.target); slot.isValid() && ! drop.items.isEmpty())
                assign (slot, drop.items.getFirst());
            break;

        case Drop::Kind::multi:
            // Slots past the last one are dropped; the marks go either way.
            for (int j = 0; j < drop.items.size(); ++j)
            {
                auto slot = slots.getChild (drop.target + j);

                // With three patches dropped on index 6 of 8, the loop ends here at index 8 with
                // two slots filled.
                if (! slot.isValid())
                    break;

                assign (slot, drop.items.getReference (j));
            }

            if (drop.sourceList != nullptr)
                drop.sourceList->clearMultiDrag();
            break;

        case Drop::Kind::reorder:
            // Copying a slot onto itself and then clearing the source would empty it.
            if (drop.target != drop.sourceSlot)
            {
                const auto source = slots.getChild (drop.sourceSlot);
                auto slot = slots.getChild (drop.target);

                if (source.isValid() && slot.isValid())
                {
                    // This moves rather than swaps: from index 2 to 5, the target takes over the
                    // source's patch and loses its own, and the source is then emptied. The node
                    // type is not a property, so the target keeps its slot name.
                    slot.copyPropertiesFrom (source, nullptr);
                    clearSlot (drop.sourceSlot);
                }
            }
            break;
    }

    refreshList();
}

// Replaces the slot with a fresh node instead of editing it, which drops any other properties it
// carried. Type names count from one, so index 4 becomes Slot5.
void ProgramChange_List::clearSlot (int slotIndex)
{
    if (slotIndex < 0 || slotIndex >= slots.getNumChildren())
        return;

    juce::ValueTree slot ("Slot" + juce::String (slotIndex + 1));
    slot.setProperty (IDs::assignedPatch, emptyName, nullptr);
    slot.setProperty (IDs::path, juce::String(), nullptr);

    slots.removeChild (slotIndex, nullptr);
    slots.addChild (slot, slotIndex, nullptr);
    refreshList();
}

//==============================================================================
void ProgramChange_List::refreshList()
{
    if (lnf != nullptr)
        setRowHeight (juce::jmax (1, lnf->getRowHeight()));

    getViewport()->setSingleStepSizes (20, getRowHeight());
    updateContent();
    repaint();
}

void ProgramChange_List::setBrowserTransform (juce::AffineTransform newTransform)
{
    browserTransform = newTransform;
    updateContent();
}

// Maps a base height of 50 through the browser's transform: with a pure scale of 1.5 and a
// fontScale of 1.2 the result is 75 times 1.2, or 90.
float ProgramChange_List::getPopupItemHeight() const
{
    auto x = 50.0f, y = 50.0f;
    browserTransform.transformPoint (x, y);
    return lnf != nullptr ? y * lnf->fontScale : y;
}

void ProgramChange_List::lookAndFeelSet()
{
    // The row height comes from the look and feel, so a change needs a new layout, not just a
    // repaint.
    refreshList();
}

void ProgramChange_List::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    const auto slot = slots.getChild (row);

    if (lnf == nullptr || ! slot.isValid())
        return;

    lnf->drawProgramChangeRow (row, g, width, height, slot[IDs::assignedPatch].toString(),
                               slot.getType().toString(), rowIsSelected, ! isSlotAssigned (row));
}

// ListBox hands over the existing component, which must be returned again or deleted here. A
// component can be reused for another row, which is why its slot index is set on each call that
// returns one.
juce::Component* ProgramChange_List::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    if (! slots.getChild (row).isValid())
    {
        delete existing;
        return nullptr;
    }

    auto* component = dynamic_cast<ProgramChangeComponent_ListRowComponent*> (existing);

    if (component == nullptr)
    {
        delete existing;
        component = new ProgramChangeComponent_ListRowComponent (*this);
    }

    component->setSlotIndex (row);
    component->popup.itemHeight = getPopupItemHeight();
    return component;
}

void ProgramChange_List::resized()
{
    juce::ListBox::resized();
    applyListScrollBarThickness (*this);
}
} // namespace brenvo::ksv
