#include "editor/controls/YEV_ScaleDisplay.h"

#include <cmath>

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"
#include "gui/bv_EmbeddedFonts.h"
#include "modulation/MusicalTables.h"
#include "parameters/ParameterIDs.h"

const std::array<const char*, 9> YEV_ScaleDisplay::menuScaleTexts {
    "Major", "Harmonic", "Melodic", "Natural", "Aeolian", "Dorian", "Ioanian", "Mixolydian", "Phyrgian"
};

namespace
{
constexpr int offItemID = 1;
constexpr double maximumValue = 108.0;
constexpr int labelHeight = 40;
} // namespace

YEV_ScaleDisplay::YEV_ScaleDisplay (juce::AudioProcessorValueTreeState& state)
{
    setRange (0.0, maximumValue, 0.0);
    setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    attachment = controls::attachSlider (state, ParameterIDs::arpScale, *this);

    label.setColour (juce::Label::textColourId, juce::Colour (initialLabelColour));
    controls::addLabel (*this, label, "SCALE");

    // Item 2 + root + 12 x scale selects value 1 + root + 12 x scale.
    menu.addItem (offItemID, "OFF");

    for (int root = 0; root < (int) pitchClassNames.size(); ++root)
    {
        juce::PopupMenu scales;

        for (int scale = 0; scale < (int) menuScaleTexts.size(); ++scale)
            scales.addItem (2 + root + 12 * scale, menuScaleTexts[(size_t) scale]);

        menu.addSubMenu (pitchClassNames[(size_t) root], scales);
    }
}

YEV_ScaleDisplay::~YEV_ScaleDisplay() = default;

juce::String YEV_ScaleDisplay::nameOf (double value)
{
    const auto index = std::isnan (value) ? 0 : (int) juce::jlimit (0.0, maximumValue, std::trunc (value));
    return scaleNames[index];
}

void YEV_ScaleDisplay::setFromUser (double newValue)
{
    // The attachment begins the host gesture (and a new undo transaction)
    // on a drag start and passes the value on at once when it is set
    // synchronously: the edit is then one gesture and one undo step.
    const juce::Slider::ScopedDragNotification gesture (*this);
    setValue (newValue, juce::sendNotificationSync);
    repaint();
}

void YEV_ScaleDisplay::menuItemChosen (int itemID)
{
    if (itemID <= 0)
        return;

    setFromUser ((double) (itemID - 1));
}

void YEV_ScaleDisplay::mouseDown (const juce::MouseEvent& e)
{
    dragStarted = false;

    if (hasChoosableItems() && (e.mods.isLeftButtonDown() || e.mods.isCtrlDown()))
    {
        juce::Component::SafePointer<YEV_ScaleDisplay> safeThis (this);
        showPopup ([safeThis] (int itemID)
                   {
                       if (safeThis != nullptr)
                           safeThis->menuItemChosen (itemID);
                   });
        return;
    }

    mouseDownPosition = e.position;
    valueAtMouseDown = (float) getValue();
    dragStarted = true;
}

void YEV_ScaleDisplay::mouseDrag (const juce::MouseEvent& e)
{
    // Only a press that did not open the menu starts a drag.
    if (! dragChangesValue || ! dragStarted)
        return;

    if (dragNotification == nullptr)
        dragNotification = std::make_unique<juce::Slider::ScopedDragNotification> (*this);

    lastDragPosition = e.position;
    const auto dragged = (double) valueAtMouseDown + (double) ((mouseDownPosition.y - e.position.y) / pixelsPerStep);
    const auto snapped = snapValue (juce::jlimit (getMinimum(), getMaximum(), dragged), juce::Slider::absoluteDrag);

    // Synchronous, so the value reaches the host inside the drag's gesture.
    setValue (std::trunc (snapped), juce::sendNotificationSync);
    repaint();
}

void YEV_ScaleDisplay::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isDoubleClickReturnEnabled() && isEnabled())
        juce::Slider::mouseDoubleClick (e); // "Off", inside one drag gesture
    else
        brenvo::gui::PopupDisplay::mouseDoubleClick (e);
}

void YEV_ScaleDisplay::resized()
{
    label.setBounds (0, 40, 144, 32);
}

void YEV_ScaleDisplay::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) juce::jmax (0, getHeight() - juce::jmin (getHeight(), labelHeight));

    g.setColour (fillColour);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 9.0f);

    g.setColour (outlineColour);
    g.drawRoundedRectangle (2.0f, 2.0f, juce::jmax (w - 4.0f, 0.0f), juce::jmax (h - 4.0f, 0.0f), 6.0f, 2.0f);

    // The menu arrow takes the right end; the name is centred in the rest,
    // and a long one ("A Harmonic", "C# Mixolydian") is set smaller rather
    // than run under the arrow.
    const auto s = juce::jmax (h - 20.0f, 0.0f);
    const auto a = juce::jmin (w, 0.2f * w);
    const auto name = nameOf (getValue());
    const auto textArea = juce::Rectangle<float> (0.0f, 0.0f, juce::jmax (0.0f, w - a), h).reduced (4.0f, 0.0f);
    auto nameFont = brenvo::gui::makeFont ("Gilroy-Bold", juce::jmax (0.1f, 0.7f * h));

    if (const auto width = nameFont.getStringWidthFloat (name); width > textArea.getWidth() && width > 0.0f)
        nameFont = nameFont.withHeight (juce::jmax (0.1f, nameFont.getHeight() * textArea.getWidth() / width));

    g.setFont (nameFont);
    g.drawText (name, textArea, juce::Justification::centred, true);

    const auto x0 = (w - a + 10.0f) + (juce::jmax (a - 20.0f, 0.0f) - s) / 2.0f;

    juce::Path arrow;
    arrow.addTriangle (x0, s + 10.0f, x0 + s, s + 10.0f, x0 + s / 2.0f, 10.0f);
    arrow = arrow.createPathWithRoundedCorners (5.0f);
    arrow.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi, x0 + s / 2.0f, s / 2.0f + 10.0f));
    g.fillPath (arrow);
}

void YEV_ScaleDisplay::themeChanged (int theme)
{
    outlineColour = ThemeColours::textAlt[theme];
    fillColour = outlineColour.withAlpha ((juce::uint8) 0x33);
    label.setColour (juce::Label::textColourId, outlineColour);
    repaint();
}
