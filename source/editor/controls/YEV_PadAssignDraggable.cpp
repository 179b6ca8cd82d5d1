/*
 * A handle whose slot number decides both its icon and what its drag carries. The constructor
 * turns the number into an icon name and a description text, themeChanged loads the icon, and
 * mouseDrag hands the description to the enclosing drag container.
 */
#include "editor/controls/YEV_PadAssignDraggable.h"

#include "editor/ThemeAssets.h"
#include "editor/controls/IconDrawing.h"

YEV_PadAssignDraggable::YEV_PadAssignDraggable (juce::ValueTree& settings, int type)
    : juce::Button ("BLAH"),
      YEV_TooltipClient (static_cast<juce::Button&> (*this)),
      iconName (iconNameForSlot (type)),
      description (juce::String (type)),
      slotType (type),
      instanceSettings (settings)
{
    setTooltipText ("Drag to a parameter to assign");
}

YEV_PadAssignDraggable::~YEV_PadAssignDraggable() = default;

juce::String YEV_PadAssignDraggable::iconNameForSlot (int type)
{
    // An unlisted slot gets an empty icon name, but its number still becomes the description.
    switch (type)
    {
        case 13: return "OSCX_drag_24x24_svg";
        case 14: return "OSCY_drag_24x24_svg";
        case 15: return "filterX_drag_24x24_svg";
        case 16: return "filterY_drag_24x24_svg";
        default: return {};
    }
}

void YEV_PadAssignDraggable::themeChanged (int theme)
{
    icon = getThemedDrawable (theme, iconName);
    repaint();
}

void YEV_PadAssignDraggable::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    controls::drawIconFitted (g, icon.get(), getLocalBounds().toFloat(), controls::iconOpacity (*this, highlighted, down));
}

void YEV_PadAssignDraggable::mouseDrag (const juce::MouseEvent&)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    // mouseDrag comes repeatedly during one gesture, so a new drag starts only when none is
    // running; without a container above the handle nothing happens. The empty image makes JUCE
    // use a snapshot of this handle, and false keeps the drag inside the application's windows.
    if (container != nullptr && ! container->isDragAndDropActive())
        container->startDragging (description, this, juce::ScaledImage(), false);
}
