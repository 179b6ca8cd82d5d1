/*
 * Spreads the browser look through the component tree and builds the default view state.
 * initialiseLookAndFeel starts at the owner and propagateLookAndFeel walks down from there; the
 * state functions create the tree that getOrCreateGuiProperties stores in the patch manager for
 * later callers to share.
 */
#include "ksv/browser/bv_GUI_Base.h"

#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_PatchManager.h"
#include "ksv/browser/bv_BrowserIDs.h"

namespace brenvo::ksv
{
void GUI_Base::initialiseLookAndFeel (LookAndFeel* lookAndFeel, juce::Component* ownerComponent)
{
    lnf = lookAndFeel;
    owner = ownerComponent;

    if (owner == nullptr)
        return;

    // getLookAndFeel also returns an inherited look, so an owner that already gets this one from a
    // parent is left alone.
    if (&owner->getLookAndFeel() != lookAndFeel)
        owner->setLookAndFeel (lookAndFeel);

    // Only the owner's children are visited; this object's own lookAndFeelSet is not called here.
    propagateLookAndFeel (owner);
}

void GUI_Base::propagateLookAndFeel (juce::Component* component)
{
    if (component == nullptr)
        return;

    for (auto* child : component->getChildren())
    {
        if (auto* base = dynamic_cast<GUI_Base*> (child))
        {
            // The pointer goes in before lookAndFeelSet, whose overrides read it. A component
            // added after this walk has no look until the next one.
            base->lnf = lnf;
            base->lookAndFeelSet();
            base->propagateLookAndFeel (child);
        }
    }
}

//==============================================================================
void applyListScrollBarThickness (juce::ListBox& list)
{
    // A width of 400 gives 10; a width that rounds to 0 takes the default.
    const auto thickness = juce::roundToInt ((float) list.getWidth() * 0.025f);
    list.getViewport()->setScrollBarThickness (thickness > 0 ? thickness
                                                             : list.getLookAndFeel().getDefaultScrollbarWidth());
}

void fillPanelBackground (juce::Graphics& g, const juce::Component& panel)
{
    g.setColour (panel.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    g.fillRect (panel.getLocalBounds().expanded (1));
}

juce::ValueTree createDefaultGuiProperties()
{
    juce::ValueTree tree (IDs::guiProperties);
    // Wraps the number in an array value, so each of these states is a list even with one entry.
    // patchLBState starts at -1, the others at 0.
    const auto oneInt = [] (int value) { return juce::var (juce::Array<juce::var> { value }); };

    tree.setProperty (IDs::addCollectionVisible, false, nullptr);
    tree.setProperty (IDs::saveMenuVisible, false, nullptr);
    tree.setProperty (IDs::searchBarText, juce::String(), nullptr);
    tree.setProperty (IDs::showProgChange, false, nullptr);
    tree.setProperty (IDs::colLBState, oneInt (0), nullptr);
    tree.setProperty (IDs::catLBState, oneInt (0), nullptr);
    tree.setProperty (IDs::typLBState, oneInt (0), nullptr);
    tree.setProperty (IDs::timLBState, oneInt (0), nullptr);
    tree.setProperty (IDs::patchLBState, oneInt (-1), nullptr);
    tree.setProperty (IDs::colEditLBState, oneInt (0), nullptr);
    tree.setProperty (IDs::catEditLBState, oneInt (0), nullptr);
    tree.setProperty (IDs::typEditLBState, oneInt (0), nullptr);
    tree.setProperty (IDs::timEditLBState, oneInt (0), nullptr);
    tree.setProperty (IDs::auditionModeActive, false, nullptr);
    tree.appendChild (createInitialValueTree(), nullptr);
    return tree;
}

juce::ValueTree createInitialValueTree()
{
    juce::ValueTree tree (IDs::ivtState);
    tree.setProperty (IDs::name, "Untitled", nullptr);
    tree.setProperty (IDs::author, juce::String(), nullptr);
    tree.setProperty (IDs::collection, "User", nullptr);
    tree.setProperty (IDs::category, juce::String(), nullptr);

    // Ten numbered properties for each of the two names, with suffixes 0 to 9.
    for (int i = 0; i < 10; ++i)
    {
        tree.setProperty (IDs::types.toString() + juce::String (i), juce::String(), nullptr);
        tree.setProperty (IDs::timbres.toString() + juce::String (i), juce::String(), nullptr);
    }

    return tree;
}

std::shared_ptr<juce::ValueTree> getOrCreateGuiProperties (PatchManager& patchManager)
{
    // A reference to the patch manager's own pointer, so the assignment below stores the new tree
    // there. A valid tree is returned with its values untouched.
    auto& slot = patchManager.getGuiProperties();

    if (slot == nullptr || ! slot->isValid())
        slot = std::make_shared<juce::ValueTree> (createDefaultGuiProperties());

    return slot;
}
} // namespace brenvo::ksv
