/*
 * Binds a rotary slider's value straight to a tree property and replaces its usual look with a
 * text field and two arrows. The base class handles drags; mouseUp() then adds a step of one note,
 * wrapping at the ends of the range. Drawing takes its text from getTextFromValue(), and its
 * colours from the look, which themeChanged() fills in; until then they are transparent.
 */
#include "editor/modulation/YEV_KeytrackCentreSlider.h"

#include <cmath>

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "modulation/ModulatorIDs.h"
#include "modulation/MusicalTables.h"

namespace
{
constexpr float fieldCorner = 8.0f;
constexpr juce::uint8 fillAlpha = 0x33;
constexpr float arrowWidth = 16.0f;
constexpr float arrowHeight = 12.0f;
constexpr float arrowCorner = 3.0f;
constexpr float arrowInset = 8.0f;

/** A triangle in the box pointing left or right, its corners rounded. */
juce::Path makeArrow (juce::Rectangle<float> box, bool pointsRight)
{
    juce::Path arrow;
    const auto tipX = pointsRight ? box.getRight() : box.getX();
    const auto baseX = pointsRight ? box.getX() : box.getRight();
    arrow.startNewSubPath (baseX, box.getY());
    arrow.lineTo (tipX, box.getCentreY());
    arrow.lineTo (baseX, box.getBottom());
    arrow.closeSubPath();
    return arrow.createPathWithRoundedCorners (arrowCorner);
}
} // namespace

YEV_KeytrackCentreSlider::YEV_KeytrackCentreSlider (juce::ValueTree& keytrackTree)
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
    setTooltip ("Centre");
    setRange (0.0, 127.0, 1.0);
    setDoubleClickReturnValue (true, defaultCentre);
    // Shift swaps the drag into velocity mode for as long as it is held, in place of JUCE's
    // default modifier keys.
    setVelocityModeParameters (1.0, 0, 0.0, true, juce::ModifierKeys::shiftModifier);
    setMouseDragSensitivity (2000);
    setLookAndFeel (&look);
    getValueObject().referTo (keytrackTree.getPropertyAsValue (ModulatorIDs::centre, nullptr));
}

YEV_KeytrackCentreSlider::~YEV_KeytrackCentreSlider()
{
    // The look is a member and is destroyed before the Slider base, which must not be left
    // pointing at it.
    setLookAndFeel (nullptr);
}

juce::String YEV_KeytrackCentreSlider::getTextFromValue (double value)
{
    // Converting an infinity or NaN to int is undefined, so those skip the lookup. The cast drops
    // fractions: 60.7 is named as note 60.
    if (std::isfinite (value))
        if (const auto* name = noteNames.find ((int) value))
            return name;

    return juce::String (value, 0);
}

void YEV_KeytrackCentreSlider::mouseUp (const juce::MouseEvent& e)
{
    // The slider's own release ends its drag gesture; the step follows.
    juce::Slider::mouseUp (e);

    // A release outside the slider makes no step, so a press can be abandoned by moving away.
    if (! getLocalBounds().contains (e.getPosition()))
        return;

    const auto minimum = getMinimum();
    const auto maximum = getMaximum();
    double next;

    // With just two values, a click on either side gives the other one.
    if (maximum - minimum == 1.0 && getInterval() == 1.0)
    {
        next = getValue() == minimum ? maximum : minimum;
    }
    else
    {
        // In a slider 120 wide, x = 61 steps up and x = 60 steps down. From 127 a step up gives
        // 128, which wraps to 0; from 0 a step down gives -1, which wraps to 127.
        next = e.x > getWidth() / 2 ? std::floor (getValue() + 1.0) : std::floor (getValue() - 1.0);

        if (next < minimum)
            next = maximum;
        else if (next > maximum)
            next = minimum;
    }

    setValue (next, juce::sendNotificationAsync);
}

void YEV_KeytrackCentreSlider::themeChanged (int theme)
{
    look.textColour = ThemeColours::text[theme];
    look.fillColour = look.textColour.withAlpha (fillAlpha);
    repaint();
}

void YEV_KeytrackCentreSlider::LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                              float, float, float, juce::Slider& slider)
{
    const juce::Rectangle<float> area { (float) x, (float) y, (float) width, (float) height };

    g.setColour (fillColour);
    g.fillRoundedRectangle (area, fieldCorner);

    g.setColour (textColour);
    g.setFont (makeHikasamiFont());
    g.drawText (slider.getTextFromValue (slider.getValue()), area, juce::Justification::centred, false);

    const auto arrowY = area.getCentreY() - arrowHeight / 2.0f;
    // Each arrow is inset by 8 units: in an area 200 wide starting at 0, they cover 8 to 24 and
    // 176 to 192.
    g.fillPath (makeArrow ({ area.getX() + arrowInset, arrowY, arrowWidth, arrowHeight }, false));
    g.fillPath (makeArrow ({ area.getRight() - arrowInset - arrowWidth, arrowY, arrowWidth, arrowHeight }, true));
}
