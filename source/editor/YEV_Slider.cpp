/*
 * Paints a slider and ties its selection to a shared tree: mouseDown writes the slider's name
 * there, and the tree's callback sets the selected flag and repaints. Painting goes from the body
 * to the MIDI-learn box to the brackets, so the brackets end up on top. The brackets need a
 * themeChanged call with theme 0 or 1 first. Step mode acts only through snapValue, on the range
 * that setStepMode builds.
 */
#include "editor/YEV_Slider.h"

#include "editor/ThemeColours.h"
#include "processor/StateIDs.h"

namespace
{
/** The brackets' outlines in an 18 x 18 box, top-left first, clockwise. */
constexpr std::array<const char*, YEV_Slider::numCorners> cornerPaths {
    "M1 17V11C1 5.47715 5.47715 1 11 1H17",
    "M17 17V11C17 5.47715 12.5228 1 7 1H1",
    "M17 1V7C17 12.5228 12.5228 17 7 17H1",
    "M1 1V7C1 12.5228 5.47715 17 11 17H17",
};

std::unique_ptr<juce::Drawable> makeCorner (const char* path, juce::Colour colour)
{
    // Passing false leaves the alpha out, as the six-digit SVG notation needs: 0xFFE0A84D becomes
    // #E0A84D. The stroke is therefore opaque whatever the colour's alpha.
    const auto svg = juce::String ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"18\" height=\"18\" viewBox=\"0 0 18 18\" fill=\"none\">"
                                   "<path d=\"")
                     + path + "\" stroke=\"#" + colour.toDisplayString (false) + "\" stroke-width=\"2\"/></svg>";

    if (const auto xml = juce::XmlDocument::parse (svg))
        return juce::Drawable::createFromSVG (*xml);

    return {};
}
} // namespace

// juce::Slider is the first base, so it is already built when the two other bases receive a
// reference to it.
YEV_Slider::YEV_Slider (juce::ValueTree& instanceSettingsTree)
    : brenvo::gui::TooltipClient (static_cast<juce::Slider&> (*this)),
      brenvo::gui::MidiMappable_GUI_Base (static_cast<juce::Slider&> (*this)),
      instanceSettings (instanceSettingsTree)
{
    instanceSettings.addListener (this);

    // Shift-drag is the fine adjustment.
    setVelocityModeParameters (1.0, 0, 0.0, true, juce::ModifierKeys::shiftModifier);
}

YEV_Slider::~YEV_Slider()
{
    instanceSettings.removeListener (this);
}

//==============================================================================
void YEV_Slider::setStepMode (bool shouldBeStepped, int numSteps)
{
    stepped = shouldBeStepped;
    // The interval is one over the gaps between points: 5 steps give 0.25, so 0.6 snaps to 0.5.
    // The floor of 2 keeps the divisor from reaching zero; a count of 1 gives the two ends only.
    stepRange = juce::NormalisableRange<double> (0.0, 1.0, 1.0 / (double) (juce::jmax (2, numSteps) - 1), 1.0, false);
    repaint();
}

double YEV_Slider::snapValue (double attemptedValue, juce::Slider::DragMode)
{
    if (stepped)
        return stepRange.snapToLegalValue (attemptedValue);

    return attemptedValue;
}

//==============================================================================
void YEV_Slider::mouseDown (const juce::MouseEvent& e)
{
    // The tree calls its listeners before setProperty returns, so the selection has moved by the
    // time the base class handles the press. The null undo manager keeps selection out of any undo
    // history.
    if (instanceSettings.isValid())
        instanceSettings.setProperty (StateIDs::selectedParamId, getName(), nullptr);

    juce::Slider::mouseDown (e);
}

void YEV_Slider::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& changedProperty)
{
    // Trees compare by the node they refer to. Changes in child trees reach this callback too, and
    // the same property on a child must not alter the selection.
    if (changedTree != instanceSettings || changedProperty != StateIDs::selectedParamId)
        return;

    // Each slider listening to the tree compares the new name with its own, so the one selected
    // before clears itself without being told. Sliders that share a name are selected together.
    selected = changedTree.getProperty (changedProperty).toString() == getName();
    repaint();
}

//==============================================================================
std::optional<juce::Colour> YEV_Slider::bracketColour (int theme)
{
    // An unknown theme gives no colour rather than the transparent one the pair would return, so
    // themeChanged keeps the brackets it already has.
    if (theme != 0 && theme != 1)
        return {};

    return ThemeColours::orangeAccent[theme];
}

void YEV_Slider::themeChanged (int theme)
{
    const auto colour = bracketColour (theme);

    if (! colour.has_value())
        return;

    for (size_t i = 0; i < corners.size(); ++i)
        corners[i] = makeCorner (cornerPaths[i], *colour);
}

//==============================================================================
juce::Rectangle<float> YEV_Slider::getLearnOverlayArea() const
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    return { 0.1f * width, 0.1f * height, juce::jmax (0.0f, 0.8f * width), juce::jmax (0.0f, 0.8f * height) };
}

void YEV_Slider::paint (juce::Graphics& g)
{
    paintBody (g);

    if (auto* manager = getMidiCCManager(); manager != nullptr && manager->isLearning() && midiOverlayEnabled)
    {
        const auto area = getLearnOverlayArea();
        paintOverlay (g, area, 0.7f * area.getHeight());
    }

    paintBrackets (g);
}

void YEV_Slider::paintBody (juce::Graphics& g)
{
    // As the framework slider paints itself, less the outline of the bar styles.
    const auto style = getSliderStyle();

    // In this style the framework's two buttons are child components that paint themselves, so
    // there is no body to draw.
    if (style == IncDecButtons)
        return;

    auto& lf = getLookAndFeel();
    const auto bounds = lf.getSliderLayout (*this).sliderBounds;

    if (isRotary())
    {
        const auto rotary = getRotaryParameters();
        lf.drawRotarySlider (g, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                             (float) valueToProportionOfLength (getValue()),
                             rotary.startAngleRadians, rotary.endAngleRadians, *this);
        return;
    }

    // Minimum and maximum values exist only in the two- and three-value styles; the others pass
    // the position of 0.0 in both places.
    const auto hasRange = isTwoValue() || isThreeValue();
    lf.drawLinearSlider (g, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                         getPositionOfValue (getValue()),
                         getPositionOfValue (hasRange ? getMinValue() : 0.0),
                         getPositionOfValue (hasRange ? getMaxValue() : 0.0),
                         style, *this);
}

void YEV_Slider::paintBrackets (juce::Graphics& g)
{
    if (! selected)
        return;

    // The four corners are drawn together or not at all; they are null until the first valid theme
    // arrives.
    for (const auto& corner : corners)
        if (corner == nullptr)
            return;

    // The right and bottom brackets stop 4 units short of the edges: on a slider 100 wide, right
    // is 96 and the corner starts at 96 - w. Corner 1 supplies the size for the others, whose
    // outlines are its mirror images.
    const auto right = juce::jmax (0, getWidth() - 4);
    const auto bottom = juce::jmax (0, getHeight() - 4);
    const auto w = (float) corners[1]->getWidth();
    const auto h = (float) corners[1]->getHeight();

    corners[0]->drawAt (g, 0.0f, 0.0f, 1.0f);
    corners[1]->drawAt (g, (float) right - w, 0.0f, 1.0f);
    corners[2]->drawAt (g, (float) right - w, (float) bottom - h, 1.0f);
    corners[3]->drawAt (g, 0.0f, (float) bottom - h, 1.0f);
}
