#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/*  brenvo::gui::Display: a value display on a juce::Slider. It draws its
    integer value as centred text (with an optional glow) and changes it by
    a vertical drag, one step per 10 pixels upwards, or, in click mode, by a
    click in its upper half (one up) or lower half (one down). Values are
    set with asynchronous notification. No text box.
*/
namespace brenvo::gui
{
class Display : public juce::Slider
{
public:
    Display();
    ~Display() override = default;

    /** The text height before fontHeightScale: half the height. */
    virtual float getFontHeight();

    void setInteractive (bool shouldBeInteractive) noexcept { interactive = shouldBeInteractive; }
    void setDragChangesValue (bool shouldDrag) noexcept { dragChangesValue = shouldDrag; }
    void setClickStepDisabled (bool disabled) noexcept { clickStepDisabled = disabled; }
    void setFontHeightScale (float scale) noexcept { fontHeightScale = scale; }
    void setGlow (juce::Colour colour, float radius) noexcept
    {
        glowColour = colour;
        glowRadius = radius;
    }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    static constexpr float pixelsPerStep = 10.0f;

protected:
    std::unique_ptr<juce::Slider::ScopedDragNotification> dragNotification;
    bool interactive = true;
    bool dragChangesValue = true;
    bool clickStepDisabled = false;
    bool clicked = false;
    bool clickedUpperHalf = false;
    float fontHeightScale = 1.0f;
    float glowRadius = 1.5f;
    juce::String valueText;
    juce::Font font;
    juce::Point<float> mouseDownPosition;
    juce::Point<float> lastDragPosition;
    juce::Image glowImage;
    float valueAtMouseDown = 0.0f;
    juce::Colour glowColour { 0x00000000 };

private:
    JUCE_DECLARE_NON_COPYABLE (Display)
};
} // namespace brenvo::gui
