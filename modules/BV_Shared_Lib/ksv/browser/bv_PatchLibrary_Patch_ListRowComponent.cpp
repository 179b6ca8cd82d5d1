/*
 * Shows one visible patch row and turns presses on it into marks and drags. updateRow binds the
 * component to a row number, takes the matching item from the list and brings icons, layout and
 * painting into line with it; the list may later give the same component another row. In
 * program-change mode a press changes the "multidrag" marks on the items, and the drag that
 * follows reads them to choose between a single and a group description. The marks live in the
 * items, not in this component.
 */
#include "ksv/browser/bv_PatchLibrary_Patch_ListRowComponent.h"

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_PatchLibrary_PatchList.h"

namespace brenvo::ksv
{
namespace
{
    constexpr juce::uint32 white = 0xFFFFFFFF, black = 0xFF000000, grey = 0xFF808080;

    void setIcon (juce::ImageButton& button, const juce::Image& normal, juce::Colour normalOverlay, const juce::Image& over,
                  juce::Colour overOverlay, const juce::Image& down, juce::Colour downOverlay)
    {
        button.setImages (false, true, true, normal, 1.0f, normalOverlay, over, 1.0f, overOverlay, down, 1.0f,
                          downOverlay);
    }
} // namespace

const BrowserIconSet& getRowIcons()
{
    static const BrowserIconSet icons = renderBrowserIcons();
    return icons;
}

PatchLibrary_Patch_ListRowComponent::PatchLibrary_Patch_ListRowComponent (PatchLibrary_PatchList& owner, int newRow)
    : list (owner)
{
    const auto& icons = getRowIcons();

    // ImageButton shows its down image while toggled on as well, so the filled heart doubles as
    // the favourite state.
    setIcon (favouriteButton, icons[heartOutlineIcon], juce::Colour (white), icons[heartOutlineIcon],
             juce::Colour (grey), icons[heartFilledIcon], juce::Colour (white));
    favouriteButton.setClickingTogglesState (true);
    favouriteButton.setTooltip ("Favourite Patch");
    // The item is read at click time, so a reused row component writes to the entry it shows now.
    favouriteButton.onClick = [this] {
        if (item.isValid())
            item.setProperty (IDs::favourite, favouriteButton.getToggleState(), nullptr);
    };
    addAndMakeVisible (favouriteButton);

    setIcon (alphaBadge, icons[alphaIcon], juce::Colour (white), icons[alphaIcon], juce::Colour (white),
             icons[alphaIcon], juce::Colour (white));
    alphaBadge.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (alphaBadge);

    setIcon (menuButton, icons[menuDotsIcon], juce::Colour (black), icons[menuDotsIcon], juce::Colour (grey),
             icons[menuDotsIcon], juce::Colour (black));
    menuButton.onClick = [this] { list.showPopup(); };
    menuButton.setTooltip ("Patch Options");
    addChildComponent (menuButton);

    updateRow (newRow);
}

bool PatchLibrary_Patch_ListRowComponent::isHighlighted() const
{
    return ! list.programChangeMode && row >= 0 && list.getSelectedRow (0) == row;
}

void PatchLibrary_Patch_ListRowComponent::updateRow (int newRow)
{
    const auto previousRow = row;
    row = newRow;
    item = list.itemAt (row);
    // Outside program-change mode, clicks on the row's bare area fall through to the list, while
    // the child buttons receive clicks in both modes.
    setInterceptsMouseClicks (list.programChangeMode, true);

    const auto highlighted = isHighlighted();

    // The constructor's white icons and hidden menu button already suit a plain row. A row that
    // loses the selection passes through here once more, to turn its black icons white and hide
    // the menu button.
    if (highlighted || wasHighlighted)
    {
        const auto& icons = getRowIcons();
        const auto c = juce::Colour (highlighted ? black : white);
        setIcon (favouriteButton, icons[heartOutlineIcon], c, icons[heartOutlineIcon], juce::Colour (grey),
                 icons[heartFilledIcon], c);
        setIcon (alphaBadge, icons[alphaIcon], c, icons[alphaIcon], c, icons[alphaIcon], c);
        menuButton.setVisible (highlighted);
    }

    favouriteButton.setToggleState ((bool) item[IDs::favourite], juce::dontSendNotification);
    alphaBadge.setVisible (item.hasProperty (IDs::alpha));
    wasHighlighted = row >= 0 && list.getSelectedRow (0) == row;
    layoutButtons();

    // The list updates every visible row when one is selected: only a row
    // that now shows something else is drawn again.
    const auto mode = list.programChangeMode;

    if (row != previousRow || highlighted != shownHighlighted || mode != shownInProgramChangeMode
        || ! shownItem.isEquivalentTo (item))
    {
        shownHighlighted = highlighted;
        shownInProgramChangeMode = mode;
        // A ValueTree is a handle to shared data. Keeping just the handle would compare the entry
        // with itself and never find a change, so the properties are cloned.
        shownItem = item.createCopy();
        repaint();
    }
}

void PatchLibrary_Patch_ListRowComponent::layoutButtons()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (w <= 0 || h <= 0)
        return;

    // Icons are placed from the right edge leftwards, each cell clamped to the width that remains.
    // At 800 by 50, x is 768, s 60, p 6, v 5 and H 40: the menu button gets (714, 11, 48, 28), the
    // heart (648, 5, 60, 40) and the badge (588, 5, 60, 40).
    const auto x = w - juce::jmin (w, juce::roundToInt (0.04f * (float) w));
    const auto s = juce::jmax (35, juce::roundToInt (0.075f * (float) w));
    const auto p = juce::roundToInt (0.1f * (float) s);
    const auto v = juce::roundToInt (0.1f * (float) h);
    const auto H = juce::jmax (0, h - 2 * v);

    const auto d = juce::jmin (x, s);
    menuButton.setBounds (x - d + p, v + p, juce::jmax (0, d - 2 * p), juce::jmax (0, H - 2 * p));

    const auto x1 = x - d;
    const auto e = juce::jmin (x1, s);
    favouriteButton.setBounds (x1 - e, v, e, H);

    const auto x2 = x1 - e;
    const auto f = juce::jmin (x2, s);
    alphaBadge.setBounds (x2 - f, v, f, H);
}

juce::Rectangle<int> PatchLibrary_Patch_ListRowComponent::getNameArea() const
{
    // A hidden badge gives its space to the name. At 800 pixels the name ends at 582 with the
    // badge and at 642 without it.
    const auto& firstIcon = alphaBadge.isVisible() ? (const juce::Component&) alphaBadge : favouriteButton;
    const auto gap = juce::roundToInt (0.1f * (float) firstIcon.getWidth());
    return getLocalBounds().withRight (juce::jmax (0, firstIcon.getX() - gap));
}

void PatchLibrary_Patch_ListRowComponent::paint (juce::Graphics& g)
{
    if (auto* look = list.getBrowserLookAndFeel())
        look->drawPatchRowOverlay (g, getWidth(), getHeight(), list.programChangeMode, isHighlighted(),
                                   PatchLibrary_List::getItemText (item), getNameArea());

    if (list.programChangeMode && (bool) item[IDs::multidrag])
    {
        g.setColour (juce::Colour (white));
        g.drawRoundedRectangle (3.0f, 3.0f, (float) juce::jmax (0, getWidth() - 6), (float) juce::jmax (0, getHeight() - 6),
                                8.0f, 2.0f);
    }
}

// Sets the marks before a possible drag. Ctrl flips this row alone and wins over Shift; Shift
// marks a range; a plain press on an unmarked row makes it the sole mark. A plain press on a
// marked row keeps the marks, so a group can be dragged.
void PatchLibrary_Patch_ListRowComponent::mouseDown (const juce::MouseEvent& event)
{
    if (! item.isValid())
        return;

    if (event.mods.isCtrlDown())
    {
        item.setProperty (IDs::multidrag, ! (bool) item[IDs::multidrag], nullptr);
    }
    else if (event.mods.isShiftDown())
    {
        if (list.hasMultiDragItems())
        {
            // The range starts at the row pressed last: after a press on row 3, Shift on row 6
            // marks 3 to 6 and moves the anchor to 6.
            list.markRows (list.dragAnchorRow >= 0 ? list.dragAnchorRow : row, row);
        }
        else
        {
            list.clearMultiDrag();
            list.markRows (0, row);
        }
    }
    else if (! (bool) item[IDs::multidrag])
    {
        list.clearMultiDrag();
        item.setProperty (IDs::multidrag, true, nullptr);
    }

    list.dragAnchorRow = row;
    list.repaint();
}

void PatchLibrary_Patch_ListRowComponent::mouseDrag (const juce::MouseEvent&)
{
    if (! item.isValid())
        return;

    const auto marked = list.countMultiDragItems();

    // A Ctrl press may just have unmarked this row; dragging it must not carry the other rows'
    // group.
    if (marked > 0 && ! (bool) item[IDs::multidrag])
        return;

    const auto text = PatchLibrary_List::getItemText (item);

    if (marked > 1)
    {
        dragDescription = multiDrag;
        dragLabel = text + " + " + juce::String (marked - 1) + " more";
    }
    else
    {
        dragDescription = singleDrag;
        dragLabel = text;
    }

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    if (container == nullptr || container->isDragAndDropActive())
        return;

    // A scale of 2.0 draws two image pixels per logical pixel: a 200-pixel row gives a 180-pixel
    // image shown 90 wide.
    container->startDragging (dragDescription, this, juce::ScaledImage (makeDragImage (dragLabel), 2.0), false);
}

juce::Image PatchLibrary_Patch_ListRowComponent::makeDragImage (const juce::String& label) const
{
    const auto w = juce::jmax (1, getWidth());
    const auto h = juce::jmax (1, getHeight());
    juce::Image image (juce::Image::RGB, w, h, true);

    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colour (white));
        g.setFont (0.8f * (float) h);
        g.drawText (label, 0, 0, w, h, juce::Justification::centredLeft, true);
    }

    return image.rescaled (juce::jmax (1, juce::roundToInt (0.9f * (float) w)),
                           juce::jmax (1, juce::roundToInt (0.9f * (float) h)));
}
} // namespace brenvo::ksv
