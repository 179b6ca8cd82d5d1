/*
 * Draws a button as one icon, either reloaded for each theme or parsed once from a given SVG.
 * Binding is a separate step, and it decides whether the button joins MIDI learn: setMidiCCManager
 * checks for the attachment. Painting puts the icon down first and the learn overlay over it.
 */
#include "editor/controls/YEV_IconButton.h"

#include <cstring>

#include "editor/ThemeAssets.h"
#include "editor/controls/ControlBinding.h"
#include "editor/controls/IconDrawing.h"

YEV_IconButton::YEV_IconButton (const juce::String& buttonName, const juce::String& themedIconName)
    : juce::Button (buttonName),
      brenvo::gui::MidiMappable_GUI_Base (static_cast<juce::Button&> (*this)),
      YEV_TooltipClient (static_cast<juce::Button&> (*this)),
      iconName (themedIconName)
{
    setTooltipText (buttonName);
    setClickingTogglesState (true);
}

YEV_IconButton::YEV_IconButton (const juce::String& buttonName, FixedSvg svg)
    : juce::Button (buttonName),
      brenvo::gui::MidiMappable_GUI_Base (static_cast<juce::Button&> (*this)),
      YEV_TooltipClient (static_cast<juce::Button&> (*this)),
      fixedIcon (true)
{
    setTooltipText (buttonName);
    // The pointer refers to the text held by svg.document, which lives until the constructor ends.
    // strlen counts bytes, which differ from characters once the text is not plain ASCII.
    const auto utf8 = svg.document.toRawUTF8();
    icon = createDrawableFromSvgData (utf8, (int) std::strlen (utf8));
}

YEV_IconButton::~YEV_IconButton()
{
    // Disconnects from the parameter before any other member goes, so no parameter change reaches
    // a half-destroyed button.
    attachment.reset();
}

void YEV_IconButton::bindTo (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    attachment = controls::attachButton (state, parameterID, *this);
}

void YEV_IconButton::themeChanged (int theme)
{
    // A fixed icon has no themed name to load, so reloading would replace the SVG given at
    // construction.
    if (! fixedIcon)
        icon = getThemedDrawable (theme, iconName);

    repaint();
}

void YEV_IconButton::paintLearnOverlay (juce::Graphics& g)
{
    if (auto* manager = getMidiCCManager(); manager != nullptr && manager->isLearning())
        paintOverlay (g, getLocalBounds().toFloat(), 0.8f * (float) getHeight());
}

void YEV_IconButton::setIconArea (juce::Rectangle<float> area)
{
    iconArea = area;
    repaint();
}

juce::Rectangle<float> YEV_IconButton::getIconArea() const
{
    // An empty area is the default and means the whole button, worked out at each call so that it
    // follows a resize.
    return iconArea.isEmpty() ? getLocalBounds().toFloat() : iconArea;
}

void YEV_IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    controls::drawIconFitted (g, icon.get(), getIconArea(), controls::iconOpacity (*this, highlighted, down));
    paintLearnOverlay (g);
}

// Call bindTo first: a manager passed to an unbound button is dropped, not kept for a later
// binding.
void YEV_IconButton::setMidiCCManager (brenvo::MidiCCManager* manager)
{
    // Only what a controller can move takes part in learning.
    if (attachment == nullptr)
        return;

    brenvo::gui::MidiMappable_GUI_Base::setMidiCCManager (manager);
    repaint();
}
