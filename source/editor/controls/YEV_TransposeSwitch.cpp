/*
 * Shows an integer parameter as five dots and sets it from clicks. A click does not touch the
 * shown value: mouseUp writes the parameter, and the listener brings the new value back, stores it
 * and repaints. Changes from elsewhere take the same path.
 */
#include "editor/controls/YEV_TransposeSwitch.h"

#include "editor/ThemeColours.h"
#include "parameters/ParameterIDs.h"

YEV_TransposeSwitch::YEV_TransposeSwitch (juce::AudioProcessorValueTreeState& state)
    : brenvo::gui::MidiMappable_GUI_Base (static_cast<juce::Component&> (*this)),
      parameterState (&state)
{
    setName (ParameterIDs::transpose);

    // Without the parameter no listener is set and the value stays 0, so the middle dot is ringed.
    if (auto* parameter = state.getParameter (ParameterIDs::transpose))
        parameterListener.setParameter (
            parameter,
            [this] (float newValue)
            {
                value = juce::roundToInt (newValue);
                repaint();
            },
            true);
}

YEV_TransposeSwitch::~YEV_TransposeSwitch() = default;

int YEV_TransposeSwitch::positionAt (float x, int width) noexcept
{
    const auto zone = (float) width / 5.0f;

    // Each test is against the right edge of a fifth: at width 160 the edges are 32, 64, 96 and
    // 128, so x = 70 gives 0. An x left of the switch gives -2 and one beyond its right edge 2.
    for (int position = -2; position < 2; ++position)
        if (x < zone * (float) (position + 3))
            return position;

    return 2;
}

void YEV_TransposeSwitch::paint (juce::Graphics& g)
{
    for (int position = -2; position <= 2; ++position)
    {
        const juce::Rectangle<float> dot ((float) dotLeft (position), 0.0f, (float) dotWidth, (float) dotHeight);

        if (position != value)
        {
            g.setColour (dotColour);
            g.fillEllipse (dot);
            continue;
        }

        g.setColour (selectedFill);
        g.fillEllipse (dot);
        g.setColour (ringColour);
        // A stroke straddles its outline, so the ellipse shrinks by half the thickness to keep the
        // ring inside the dot.
        g.drawEllipse (dot.reduced (ringThickness / 2.0f), ringThickness);
    }

    if (auto* manager = getMidiCCManager(); manager != nullptr && manager->isLearning())
        paintOverlay (g, getLocalBounds().toFloat(), 0.8f * (float) getHeight());
}

void YEV_TransposeSwitch::mouseUp (const juce::MouseEvent& e)
{
    auto* parameter = parameterState->getParameter (ParameterIDs::transpose);

    if (parameter == nullptr)
        return;

    // The host call takes a normalised value: in a linear range of -2 to 2, position 1 becomes
    // 0.75.
    lastClick = parameter->convertTo0to1 ((float) positionAt (e.position.x, getWidth()));

    // As an attachment sets a parameter: one undo step, one host gesture.
    if (parameterState->undoManager != nullptr)
        parameterState->undoManager->beginNewTransaction();

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (lastClick);
    parameter->endChangeGesture();
}

void YEV_TransposeSwitch::themeChanged (int theme)
{
    ringColour = ThemeColours::orangeAccent[theme];
    selectedFill = ThemeColours::switchBackground[theme];
    dotColour = ThemeColours::text[theme].withAlpha ((juce::uint8) 0x33);
}
