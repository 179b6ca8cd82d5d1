#pragma once

#include <memory>

#include "gui/bv_AlertManager.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_TransformablePopup.h"
#include "utilities/bv_SharedPointerHandle.h"

/*  brenvo::ksv::ProgramChange_List: the 128 MIDI program-change slots
    ("Slot1" to "Slot128" under "ProgChangeSlots" in the per-user browser
    properties). Patches dragged from the patch list fill them, one
    ("ProgramChange") or a marked group ("ProgramChangeMulti") from the
    slot they land on; a slot dragged onto another moves there ("Reorder");
    a slot's popup clears it.

    A slot holds a patch when its "path" is not empty, whatever the patch is
    called. Overwriting a slot that holds one asks first, until the user
    answers "OK & Hide", which is remembered in "ProgChangeOverwriteState".
    Everything a drop needs (names and paths, the slot moved) is taken when
    it lands, so the answer carries out exactly that drop even if the patch
    list or the rows changed meanwhile.

    Message thread only.
*/
namespace brenvo::ksv
{
class PatchManager;
class PatchLibrary_PatchList;
class ProgramChange_List;

class ProgramChangeComponent_ListRowComponent : public juce::Component, public juce::DragAndDropTarget
{
public:
    static constexpr const char* reorderDrag = "Reorder";

    explicit ProgramChangeComponent_ListRowComponent (ProgramChange_List& list);

    void initPopup();
    void setSlotIndex (int newIndex) { slotIndex = newIndex; }

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    /** The image a "Reorder" drag shows: the patch name in white. */
    juce::Image makeDragImage() const;

    ProgramChange_List* owner;
    TransformablePopup popup;
    bool highlighted = false;
    int slotIndex = -1;
    juce::String dragDescription { reorderDrag };

private:
    JUCE_DECLARE_NON_COPYABLE (ProgramChangeComponent_ListRowComponent)
};

//==============================================================================
class ProgramChange_List : public GUI_Base, public juce::ListBox, public juce::ListBoxModel
{
public:
    using AlertHandle = brenvo::SharedPointerHandle<brenvo::gui::AlertManager>;
    using SourceDetails = juce::DragAndDropTarget::SourceDetails;

    static constexpr int numSlots = 128;
    static inline const juce::String emptyName { "Empty" };
    static inline const juce::String questionTitle { "WARNING" };
    static inline const juce::String questionText {
        "The current drag operation will overwrite pre-existing slots. Do you want to continue?\n"
        "Press OK & Hide to to not show this message again when this plugin is reopened."
    };
    static inline const juce::String okText { "OK" }, okHideText { "OK & Hide" }, cancelText { "Cancel" };
    static inline const juce::String clearText { "Clear" };

    ProgramChange_List (AlertHandle alertManager, PatchManager* patchManager);
    ~ProgramChange_List() override;

    /** What a drop carries out, taken when it lands. */
    struct Drop
    {
        enum class Kind
        {
            single,
            multi,
            reorder
        };

        Kind kind = Kind::single;
        int target = -1;
        /** Copies of the dragged items ("ListData" and "path"), in order. */
        juce::Array<juce::ValueTree> items;
        juce::Component::SafePointer<PatchLibrary_PatchList> sourceList;
        int sourceSlot = -1;
    };

    void assignToSlot (const SourceDetails&, int target);
    void assignToMultipleSlots (const SourceDetails&, int target);
    void reorderSlots (const SourceDetails&, int target);

    void clearSlot (int slotIndex);
    bool isSlotAssigned (int slotIndex) const;
    void refreshList();
    void setBrowserTransform (juce::AffineTransform newTransform);
    /** The "Clear" popup's item height from the browser transform and font scale. */
    float getPopupItemHeight() const;

    juce::ValueTree getSlot (int slotIndex) const { return slots.getChild (slotIndex); }
    bool isQuestionOn() const;

    //==============================================================================
    void lookAndFeelSet() override;
    int getNumRows() override { return numSlots; }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;
    void resized() override;

    std::shared_ptr<juce::ValueTree> props;
    juce::ValueTree slots;
    AlertHandle alertManager;
    PatchManager* patchManager = nullptr;
    int pendingTarget = -1;
    juce::AffineTransform browserTransform;

private:
    /** Shows the question; OK and OK & Hide carry out the drop. */
    void ask (Drop drop);
    void carryOut (const Drop& drop);
    static Drop capture (const SourceDetails&, Drop::Kind kind, int target);

    JUCE_DECLARE_NON_COPYABLE (ProgramChange_List)
};
} // namespace brenvo::ksv
