/*
 * Creates and drops the tooltip window as the pointer enters and leaves the root.
 */
#include "editor/EditorTooltips.h"

EditorTooltips::EditorTooltips (juce::Component& rootToWatch) : root (rootToWatch)
{
    root.addMouseListener (this, true);
}

EditorTooltips::~EditorTooltips()
{
    cancelPendingUpdate();
    root.removeMouseListener (this);
}

void EditorTooltips::show()
{
    // Cancels the check queued by leaving the previous control, so the window survives.
    cancelPendingUpdate();

    if (window == nullptr)
        window = std::make_unique<EditorTooltipWindow> (&root);
}

void EditorTooltips::handleAsyncUpdate()
{
    if (! root.isMouseOver (true))
        window.reset();
}
