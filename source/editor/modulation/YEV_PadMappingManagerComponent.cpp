/*
 * Puts two matrices, one for the X slot and one for the Y slot, over the same pad tree and shows
 * them in turn in a single viewport. A tab click ends in showTab, which swaps the viewed matrix
 * together with its remove button, drag handle and scroll bar colour. Removing assignments edits
 * just the tree; the matrices hear of it as tree listeners and drop their rows themselves. A theme
 * change reaches both matrices, and the two cached slot colours are kept for the next tab switch.
 */
#include "editor/modulation/YEV_PadMappingManagerComponent.h"

#include <BinaryData.h>

#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"
#include "modulation/YEV_XYPadMappings.h"
#include "parameters/Parameters.h"
#include "processor/StateIDs.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xFF292C2F;

// A ValueTree is a reference-counted handle, so the result shares its data with the tree behind
// the mappings object: what is removed through it disappears there too, and listeners on other
// handles to it are told.
juce::ValueTree padTreeOf (juce::AudioProcessorValueTreeState& state, bool filterPad)
{
    auto& pads = controls::padMappingsOf (state);
    return filterPad ? pads.getFilterMappings() : pads.getOscMappings();
}
} // namespace

juce::String YEV_PadMappingManagerComponent::closeIconSvg()
{
    return juce::String::fromUTF8 (BinaryData::close_XYPad_24x24_svg, BinaryData::close_XYPad_24x24_svgSize)
        .replace ("#000000", "#a8afb2");
}

// Members are initialised in the order of their declaration, and this list leans on it: filterPad
// comes first because getXSlot() and getYSlot() read it, and mappingTree must be set before the
// matrices that receive it. The colours start with theme 0 until themeChanged brings another.
YEV_PadMappingManagerComponent::YEV_PadMappingManagerComponent (juce::AudioProcessorValueTreeState& state,
                                                                plugin::Parameters& parameterSet, bool isFilterPad)
    : filterPad (isFilterPad),
      parameters (parameterSet),
      undoManager (&parameterSet.getUndoManager()),
      xColour (getPadSlotColour (getXSlot(), 0)),
      yColour (getPadSlotColour (getYSlot(), 0)),
      mappingTree (padTreeOf (state, isFilterPad)),
      xMatrix (parameterSet, mappingTree, getXSlot()),
      yMatrix (parameterSet, mappingTree, getYSlot()),
      xTab ("X", isFilterPad ? "X_button_Filter_off_svg" : "X_button_OSC_off_svg",
            isFilterPad ? "X_button_Filter_on_svg" : "X_button_OSC_on_svg"),
      yTab ("Y", isFilterPad ? "Y_button_Filter_off_svg" : "Y_button_OSC_off_svg",
            isFilterPad ? "Y_button_Filter_on_svg" : "Y_button_OSC_on_svg"),
      removeAllXButton ("REMOVE ALL X", isFilterPad ? "remove_all_filterX_88x24_svg" : "remove_all_OSCX_88x24_svg"),
      removeAllYButton ("REMOVE ALL Y", isFilterPad ? "remove_all_filterY_88x24_svg" : "remove_all_OSCY_88x24_svg"),
      closeButton ("Close Manager Button", YEV_IconButton::FixedSvg { closeIconSvg() }),
      xHandle (controls::instanceSettingsOf (state), getXSlot()),
      yHandle (controls::instanceSettingsOf (state), getYSlot())
{
    setName ("YEV_PadMappingManagerComponent");

    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);

    // The tabs show which axis is on; only the manager switches them.
    for (auto* tab : { &xTab, &yTab })
    {
        tab->setClickingTogglesState (false);
        addAndMakeVisible (*tab);
    }

    xTab.onClick = [this] { showXTab(); };
    yTab.onClick = [this] { showYTab(); };

    for (auto* button : { &removeAllXButton, &removeAllYButton })
    {
        button->setClickingTogglesState (false);
        addChildComponent (*button);
    }

    removeAllXButton.onClick = [this] { removeAllX(); };
    removeAllYButton.onClick = [this] { removeAllY(); };

    // Its name is a component name; the tip says what it does.
    closeButton.setTooltipText ("Close Pad Assignments");
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible (closeButton);

    addChildComponent (xHandle);
    addChildComponent (yHandle);

    // Comes last because it gives the viewport its first matrix and makes the X button and X
    // handle visible, which were added hidden above.
    showXTab();
}

YEV_PadMappingManagerComponent::~YEV_PadMappingManagerComponent()
{
    // The matrices are declared after the viewport and so are destroyed before it. Detaching here
    // means the viewport is not left showing a member that is already going away.
    viewport.setViewedComponent (nullptr, false);
}

void YEV_PadMappingManagerComponent::showTab (bool x)
{
    // Without notification, so that setting the state cannot come back as another tab action.
    xTab.setToggleState (x, juce::dontSendNotification);
    yTab.setToggleState (! x, juce::dontSendNotification);
    removeAllXButton.setVisible (x);
    xHandle.setVisible (x);
    removeAllYButton.setVisible (! x);
    yHandle.setVisible (! x);

    auto& scrollBar = viewport.getVerticalScrollBar();
    scrollBar.setColour (juce::ScrollBar::thumbColourId, x ? xColour : yColour);

    // The matrix keeps its width when it changes hands.
    auto& matrix = x ? xMatrix : yMatrix;

    // Passing false leaves ownership here: the matrices are members, and the viewport must not
    // delete them when the content is swapped.
    if (viewport.getViewedComponent() != &matrix)
        viewport.setViewedComponent (&matrix, false);

    scrollBar.repaint();
}

void YEV_PadMappingManagerComponent::showXTab()
{
    showTab (true);
}

void YEV_PadMappingManagerComponent::showYTab()
{
    showTab (false);
}

void YEV_PadMappingManagerComponent::removeAllOfSlot (int slot)
{
    // Separates the removal from earlier edits, so that one undo brings back just the assignments
    // taken here.
    undoManager->beginNewTransaction();

    // A removal moves the next child to the same index: look at it again.
    for (int i = 0; i < mappingTree.getNumChildren();)
    {
        // For slot 13 and children with slots 13, 14, 13: index 0 is removed, the 14 now at index
        // 0 is kept, and the last 13 is removed at index 1. A child without the property reads as
        // slot 0 and stays. Each removal calls the matrices' listeners at once, so rows go during
        // the loop.
        if ((int) mappingTree.getChild (i)[StateIDs::padModSlotID] == slot)
            mappingTree.removeChild (i, undoManager);
        else
            ++i;
    }
}

void YEV_PadMappingManagerComponent::removeAllX()
{
    removeAllOfSlot (getXSlot());
}

void YEV_PadMappingManagerComponent::removeAllY()
{
    removeAllOfSlot (getYSlot());
}

void YEV_PadMappingManagerComponent::close()
{
    // Hiding leaves the chosen tab and the rows as they are, and the matrices keep following the
    // tree meanwhile.
    setVisible (false);
}

void YEV_PadMappingManagerComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (backgroundColour));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 10.0f);
}

void YEV_PadMappingManagerComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    xTab.setBounds (8, 8, 24, 24);
    yTab.setBounds (w - 32, 8, 24, 24);
    // Leaves 40 units above for the tabs and 40 below for the buttons and the handle.
    viewport.setBounds (8, 40, w - 16, h - 80);

    // Both matrices get the width, including the one not on show, because a matrix keeps its own
    // width when it resizes to its rows. Position and height are passed back unchanged: the
    // viewport scrolls by the one, and the number of rows sets the other.
    for (auto* matrix : { &xMatrix, &yMatrix })
        matrix->setBounds (matrix->getX(), matrix->getY(), w - 16, matrix->getHeight());

    // Centred: for w = 200 the left edge is 184 / 2 - 36 = 56 and the right edge 144, around the
    // middle at 100. Both buttons can share the place since showTab shows one at a time.
    const juce::Rectangle<int> removeAllArea { (w - 16) / 2 - 36, h - 32, 88, 24 };
    removeAllXButton.setBounds (removeAllArea);
    removeAllYButton.setBounds (removeAllArea);
    closeButton.setBounds (8, h - 32, 24, 24);
    xHandle.setBounds (w - 32, h - 32, 24, 24);
    yHandle.setBounds (w - 32, h - 32, 24, 24);
}

void YEV_PadMappingManagerComponent::themeChanged (int theme)
{
    xColour = getPadSlotColour (getXSlot(), theme);
    yColour = getPadSlotColour (getYSlot(), theme);

    // Only the matrix on show lies in the component tree; the other one is
    // told here so it is right when its tab is chosen.
    xMatrix.themeChanged (theme);
    yMatrix.themeChanged (theme);

    // The bar belongs to whichever axis is on show, so the tab's state picks the colour, as
    // showTab does.
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId,
                                                xTab.getToggleState() ? xColour : yColour);
    repaint();
}
