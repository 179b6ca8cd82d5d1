#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/*  An icon button made from image data (an SVG compiled into the program)
    whose states are drawn in colours chosen at run time.

    Icons are drawn in pure black (0xFF000000) where they take the state's
    colour. The button keeps a master drawable per state and remembers the
    colour each one carries now; recolouring replaces that colour in that
    master only, so states that happen to share a colour never confuse it,
    and parts of an icon in any other colour keep theirs. juce::DrawableButton
    draws copies of the masters, refreshed by updateImages.

    Used by the header's favourite heart (two icons, no over image), the
    footer's icon buttons and the browser's icon buttons. Message thread.
*/
namespace brenvo::gui
{
class DrawableButton : public juce::DrawableButton
{
public:
    /** One icon in three colours: pressed (and on), under the mouse, at rest. */
    DrawableButton (const void* data, size_t size, juce::Colour downColour, juce::Colour overColour,
                    juce::Colour normalColour);

    /** Two icons: the down one shows while pressed and on, the normal one
        otherwise (also under the mouse: there is no over image). */
    DrawableButton (const void* downData, size_t downSize, juce::Colour downColour, const void* normalData,
                    size_t normalSize, juce::Colour normalColour);

    ~DrawableButton() override;

    /** Recolours each master from the colour it carries now; the over
        colour is ignored when there is no over image. */
    void setColours (juce::Colour downColour, juce::Colour overColour, juce::Colour normalColour);

    /** Hands the masters to juce::DrawableButton for the current clicking
        mode: a button that toggles on click shows only its off (normal) and
        on (down) images. Call it again after changing that mode. */
    virtual void updateImages();

    /** Fits this rectangle of the icon's own coordinates into the button
        instead of the bounds of what the icon draws. Icons of one set that
        draw less than the others (a minus beside a plus) then keep the set's
        size and stroke weight rather than being stretched to the button. */
    void setIconArea (juce::Rectangle<float> areaInIconCoordinates);

    void resized() override;

    juce::Colour getDownColour() const noexcept { return down.colour; }
    juce::Colour getOverColour() const noexcept { return over.colour; }
    juce::Colour getNormalColour() const noexcept { return normal.colour; }

private:
    struct Master
    {
        std::unique_ptr<juce::Drawable> drawable;
        juce::Colour colour { 0xFF000000 };

        void recolour (juce::Colour newColour);
    };

    Master normal, over, down;
    juce::Rectangle<float> iconArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawableButton)
};
} // namespace brenvo::gui
