/*
 * Joins a toggling button to a parameter and lays a cover over it that shows only while the
 * control is inactive. themeChanged puts the colours into the button's look-and-feel, which picks
 * the on or off pair from the toggle state and its own active flag. setActive switches cover,
 * button and look-and-feel together and leaves the attachment alone.
 */
#include "editor/controls/YEV_TextButton.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"

YEV_TextButton::YEV_TextButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                const juce::String& buttonText)
    : brenvo::gui::MidiMappable_GUI_Base (static_cast<juce::Component&> (*this))
{
    setName (parameterID);
    button.setLookAndFeel (&lf);
    attachment = controls::attachButton (state, parameterID, button);
    button.setWantsKeyboardFocus (false);
    button.setButtonText (buttonText);
    button.setClickingTogglesState (true);

    lockOverlay.opacity = 0.4f;
    lockOverlay.cornerSize = 8.0f;

    addAndMakeVisible (button);
    // Added after the button so that it lies above it; addAndMakeVisible also shows it, hence the
    // hiding on the next line.
    addAndMakeVisible (lockOverlay);
    lockOverlay.setVisible (false);
    overlay.toFront (false);
}

YEV_TextButton::~YEV_TextButton()
{
    attachment.reset();
    // lf is declared after button and so is destroyed before it; the button has to let go of it
    // first.
    button.setLookAndFeel (nullptr);
}

void YEV_TextButton::resized()
{
    button.setBounds (getLocalBounds());
    lockOverlay.setBounds (getLocalBounds());
}

void YEV_TextButton::paintOverChildren (juce::Graphics& g)
{
    // Over the button, which fills the control: drawn under it, the box would never show.
    if (auto* manager = getMidiCCManager(); manager != nullptr && manager->isLearning())
    {
        // A tenth is cut from every side: a control of 100 by 30 gives a box of 80 by 24 and a
        // last argument of 16.8.
        const auto area = getLocalBounds().toFloat().reduced (0.1f * (float) getWidth(), 0.1f * (float) getHeight());
        paintOverlay (g, area, 0.7f * area.getHeight());
    }
}

namespace
{
constexpr juce::uint32 inactiveLightCover = 0xFFE4E9EB;
} // namespace

void YEV_TextButton::themeChanged (int theme)
{
    lf.textColour = ThemeColours::text[theme];
    // Alpha 0x33 is 51 of 255, so the off background is the text colour at 20 %.
    lf.backgroundColour = ThemeColours::text[theme].withAlpha ((juce::uint8) 0x33);
    lf.onTextColour = ThemeColours::switchBackground[theme];
    lf.onBackgroundColour = ThemeColours::orangeAccent[theme];

    // The cover fades an inactive button into the page: black on the dark
    // page, the light page's own grey on the light one, where black would
    // make it look pressed.
    lockOverlay.colour = juce::Colour (theme == 0 ? 0xFF000000u : inactiveLightCover);
    lockOverlay.repaint();
}

void YEV_TextButton::setActive (bool shouldBeActive)
{
    active = shouldBeActive;
    lockOverlay.setVisible (! active);
    button.setEnabled (active);
    lf.active = active;
    button.repaint();
    repaint();
}

//==============================================================================
void YEV_TextButton::TextButtonLF::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool,
                                                         bool)
{
    // The on colour needs both conditions: a button that is on but inactive keeps its toggle state
    // and is still drawn as off. drawButtonText makes the same test, so text and background stay a
    // matching pair.
    g.setColour (b.getToggleState() && active ? onBackgroundColour : backgroundColour);
    g.fillRoundedRectangle (b.getLocalBounds().toFloat(), 8.0f);
}

void YEV_TextButton::TextButtonLF::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setFont (makeHikasamiFont());
    g.setColour (b.getToggleState() && active ? onTextColour : textColour);
    g.drawFittedText (b.getButtonText(), b.getLocalBounds(), juce::Justification::centred, 1);
}
