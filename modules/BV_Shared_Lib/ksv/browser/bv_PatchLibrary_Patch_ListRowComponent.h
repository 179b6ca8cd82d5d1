#pragma once

#include "ksv/bv_BrowserIcons.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The component over each visible row of the patch list: the favourite
    heart, the alpha badge and, on the selected row, the menu button. In
    program-change mode it takes the row's clicks itself (marking) and
    starts the drags onto program-change slots. Message thread only. */
namespace brenvo::ksv
{
class PatchLibrary_PatchList;

/** The process's row icons, rendered on first use. */
const BrowserIconSet& getRowIcons();

class PatchLibrary_Patch_ListRowComponent : public juce::Component
{
public:
    static constexpr const char* singleDrag = "ProgramChange";
    static constexpr const char* multiDrag = "ProgramChangeMulti";

    PatchLibrary_Patch_ListRowComponent (PatchLibrary_PatchList& list, int row);

    virtual void updateRow (int newRow);
    virtual void layoutButtons();

    void paint (juce::Graphics&) override;

    /** Where the name goes: the row left of its first icon, less a gap. */
    juce::Rectangle<int> getNameArea() const;
    void resized() override { layoutButtons(); }
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    int row = -1;
    juce::ValueTree item;
    PatchLibrary_PatchList& list;
    juce::String dragDescription { singleDrag };
    /** The text of the last drag's image. */
    juce::String dragLabel;
    juce::ImageButton favouriteButton, alphaBadge, menuButton;
    bool wasHighlighted = false;

private:
    /** What the row was last drawn for: its entry's properties (a copy),
        its highlight and the list's mode. */
    juce::ValueTree shownItem;
    bool shownHighlighted = false, shownInProgramChangeMode = false;

    bool isHighlighted() const;
    juce::Image makeDragImage (const juce::String& label) const;

    JUCE_DECLARE_NON_COPYABLE (PatchLibrary_Patch_ListRowComponent)
};
} // namespace brenvo::ksv
