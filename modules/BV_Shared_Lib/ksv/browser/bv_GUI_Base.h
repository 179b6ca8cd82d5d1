#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ksv/bv_LookAndFeel.h"

/*  brenvo::ksv::GUI_Base: the base of every patch-browser component.

    It holds a pointer to the browser look-and-feel, through which the
    component asks for the browser's fonts, row heights and row drawing. The
    browser sets it on its top component with initialiseLookAndFeel, which
    pushes it down the component tree: each direct child that is a GUI_Base
    gets the pointer and its lookAndFeelSet call, then pushes it to its own
    children. A child that is not a GUI_Base ends the push for its whole
    subtree (wrap such children, or push to them from their owner).

    The browser's view state is one in-memory "GUIProperties" tree
    (createDefaultGuiProperties), kept in the patch manager's GUI-state slot
    so it outlives the editor; it is never written to disk.

    Message thread only.
*/
namespace brenvo::ksv
{
class PatchManager;

class GUI_Base
{
public:
    virtual ~GUI_Base() = default;

    /** After the look-and-feel pointer was set: re-read fonts and sizes. */
    virtual void lookAndFeelSet() {}

    /** Stores the look and its owner, gives the owner that look when it has
        another one, then pushes the look down the owner's tree. */
    void initialiseLookAndFeel (LookAndFeel* lookAndFeel, juce::Component* ownerComponent);

    /** Gives this object's look to the GUI_Base children of the component,
        and theirs, depth first. */
    void propagateLookAndFeel (juce::Component* component);

    LookAndFeel* getBrowserLookAndFeel() const noexcept { return lnf; }

protected:
    LookAndFeel* lnf = nullptr;
    juce::Component* owner = nullptr;
};

/** A browser list's scroll bar: 2.5 % of its width, or the look's default
    while it has no width. */
void applyListScrollBarThickness (juce::ListBox& list);

/** Fills the component (one pixel beyond each edge) with its look's
    window background: the ground of every browser panel. */
void fillPanelBackground (juce::Graphics& g, const juce::Component& panel);

/** A new "GUIProperties" tree with every key at its default. */
juce::ValueTree createDefaultGuiProperties();

/** A new "IVT_State" tree: the save form's fields at their defaults. */
juce::ValueTree createInitialValueTree();

/** The patch manager's view-state tree, created with the defaults the first
    time a browser asks for it. */
std::shared_ptr<juce::ValueTree> getOrCreateGuiProperties (PatchManager& patchManager);
} // namespace brenvo::ksv
