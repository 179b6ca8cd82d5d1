/*
 * Keeps one master drawable for each state, recolours it in place and hands it to the base button,
 * which shows its own copies. A colour change therefore needs two steps in order: recolour the
 * masters, then updateImages. When an icon area is set, resized replaces the base's fit with one
 * based on that area.
 */
#include "gui/bv_DrawableButton.h"

namespace brenvo::gui
{
void DrawableButton::Master::recolour (juce::Colour newColour)
{
    // A state without an image, such as over in the two-icon button, also keeps its recorded
    // colour.
    if (drawable == nullptr)
        return;

    // The stored colour is the search key for the next change, so it is updated only after the
    // replacement: black to red, then red to blue.
    drawable->replaceColour (colour, newColour);
    colour = newColour;
}

DrawableButton::DrawableButton (const void* data, size_t size, juce::Colour downColour, juce::Colour overColour,
                                juce::Colour normalColour)
    : juce::DrawableButton ("button", juce::DrawableButton::ImageFitted)
{
    // The data is parsed once per state because recolouring changes a drawable in place; a shared
    // one would give all states the same colour.
    normal.drawable = juce::Drawable::createFromImageData (data, size);
    over.drawable = juce::Drawable::createFromImageData (data, size);
    down.drawable = juce::Drawable::createFromImageData (data, size);
    setColours (downColour, overColour, normalColour);
}

DrawableButton::DrawableButton (const void* downData, size_t downSize, juce::Colour downColour, const void* normalData,
                                size_t normalSize, juce::Colour normalColour)
    : juce::DrawableButton ("button", juce::DrawableButton::ImageFitted)
{
    down.drawable = juce::Drawable::createFromImageData (downData, downSize);
    normal.drawable = juce::Drawable::createFromImageData (normalData, normalSize);
    setColours (downColour, {}, normalColour);
}

DrawableButton::~DrawableButton()
{
    // The base's copies go with the base; the masters first.
    normal.drawable.reset();
    over.drawable.reset();
    down.drawable.reset();
}

void DrawableButton::setColours (juce::Colour downColour, juce::Colour overColour, juce::Colour normalColour)
{
    normal.recolour (normalColour);
    over.recolour (overColour);
    down.recolour (downColour);
    updateImages();
}

void DrawableButton::setIconArea (juce::Rectangle<float> areaInIconCoordinates)
{
    iconArea = areaInIconCoordinates;
    resized();
}

void DrawableButton::resized()
{
    // The base sets its own transform on the image, so it must run before the fit below.
    juce::DrawableButton::resized();

    if (iconArea.isEmpty())
        return;

    // The base fitted the shown image to its drawn bounds; fit the icon
    // area instead, centred and in proportion as the base does.
    const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                         .getTransformToFit (iconArea, getImageBounds());

    // A 24 by 24 icon area in bounds of 48 by 30 is scaled by 1.25 to 30 by 30, leaving 9 on the
    // left and right.
    for (auto* child : getChildren())
        if (auto* image = dynamic_cast<juce::Drawable*> (child))
            image->setTransform (fit);
}

void DrawableButton::updateImages()
{
    // The fifth image is the one for the on state, so the down master serves there in both modes.
    if (getClickingTogglesState())
        setImages (normal.drawable.get(), nullptr, nullptr, nullptr, down.drawable.get());
    else
        setImages (normal.drawable.get(), over.drawable.get(), down.drawable.get(), nullptr, down.drawable.get());
}
} // namespace brenvo::gui
