/*
 * Lays out the browser's command strip and switches it between its three button sets. Several
 * controls share one place, so a mode has to be set after construction to leave just one of each
 * pair visible. Audition state makes a round trip: a click on the toggle writes a property of the
 * view state, and the listener installed by setGuiProperties() passes the value to the player and
 * back to the toggle. The note selector instead writes its note straight into the player.
 */
#include "bv_BottomBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "ksv/browser/bv_BrowserIDs.h"

namespace brenvo::ksv
{
namespace
{
    constexpr int middleC = 60;

    const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    int nearest (double x)
    {
        return juce::roundToInt (x);
    }

    /** A width limited to what is left of the bar from x, and to at least 0. */
    int fit (int width, int x, int W)
    {
        // With W at 400, a width of 30 at x 390 becomes 10, and at x 410 it becomes 0.
        return juce::jmax (0, juce::jmin (width, W - x));
    }
} // namespace

//==============================================================================
BottomBar::AuditionComponent::AuditionComponent (AuditionProcessor* player) : auditionProcessor (player)
{
    addAndMakeVisible (auditionToggle);
    addAndMakeVisible (noteButton);
    auditionToggle.setClickingTogglesState (true);
    auditionToggle.setTooltip ("Audition Patches");

    noteButton.setRange (0.0, 127.0, 1.0);
    noteButton.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    noteButton.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // A double-click, or a single click with Alt held, returns the selector to note 60.
    noteButton.setDoubleClickReturnValue (true, (double) middleC, juce::ModifierKeys::altModifier);
    noteButton.setVelocityBasedMode (false);
    // Plain drags map distance to value; holding Shift switches to velocity mode.
    noteButton.setVelocityModeParameters (1.0, 0, 0.0, true, juce::ModifierKeys::shiftModifier);

    buildNoteMenu();
    noteButton.popup.owner = this;

    noteButton.onItemChosen = [this] (int itemId)
    {
        // A popup menu reports 0 when it is dismissed without a choice. Item IDs are therefore the
        // note number plus one: note 0 has ID 1, and ID 61 sets note 60.
        if (itemId <= 0)
            return;

        noteButton.popup.tickedItemId = itemId;
        noteButton.setValue ((double) (itemId - 1), juce::sendNotificationSync);

        if (auditionProcessor != nullptr)
            auditionProcessor->noteNumber = itemId - 1;
    };

    // Runs the handler once by hand so that the value and the ticked item start from the player's
    // note, or from middle C without a player.
    noteButton.onItemChosen ((auditionProcessor != nullptr ? auditionProcessor->noteNumber : middleC) + 1);

    noteButton.textFromValue = [] (double value) { return getNoteName ((int) value); };
    // Covers changes made by dragging, which do not pass through onItemChosen.
    noteButton.onValueChange = [this]
    {
        if (auditionProcessor != nullptr)
            auditionProcessor->noteNumber = (int) noteButton.getValue();
    };
}

juce::String BottomBar::AuditionComponent::getNoteName (int noteNumber)
{
    // This check also protects the array index below, since a negative number would give a
    // negative remainder.
    if (noteNumber < 0 || noteNumber > 127)
        return {};

    // For 61 the remainder 1 picks "C#" and 61 / 12 - 1 gives 4, so the name is "C#4".
    return juce::String (noteNames[noteNumber % 12]) + juce::String (noteNumber / 12 - 1);
}

void BottomBar::AuditionComponent::buildNoteMenu()
{
    for (int octave = 0; octave <= 10; ++octave)
    {
        juce::PopupMenu notes;

        // The last octave is cut short: it starts at 120 and stops at 127, so "Octave 9" has eight
        // notes, C to G.
        for (int i = 12 * octave; i < juce::jmin (128, 12 * octave + 12); ++i)
            notes.addItem (i + 1, noteNames[i % 12], true, false);

        noteButton.popup.menu.addSubMenu ("Octave " + juce::String (octave - 1), notes);
    }
}

void BottomBar::AuditionComponent::lookAndFeelSet()
{
    // paint() draws nothing until a look-and-feel is set, so its arrival has to trigger a repaint.
    repaint();
}

void BottomBar::AuditionComponent::paint (juce::Graphics& g)
{
    if (lnf == nullptr)
        return;

    const auto W = getWidth();
    const auto H = getHeight();
    const auto L = juce::jmin (W, W / 2);
    const auto height = juce::jmin ((float) H, (float) nearest (0.8 * H) * lnf->fontScale);

    g.setColour (juce::Colours::white);
    const juce::String text ("Audition");
    // The lower limit keeps the font height above zero while the component has no height. The text
    // is then fitted to the left half, which resized() leaves free for it.
    g.setFont (LookAndFeel::fitToWidth (lnf->getHeaderFont().withHeight (juce::jlimit (0.1f, 10000.0f, height)), text,
                                        (float) L));
    g.drawText (text, 0, 0, L, H, juce::Justification::centredRight, true);
}

void BottomBar::AuditionComponent::resized()
{
    // The left half is for the caption, the note selector sits at the right edge and the toggle
    // goes between them. At 160 by 40, L is 80, d is 6 and h is 28; the selector is 49 wide at x
    // 111.
    const auto W = getWidth();
    const auto H = getHeight();
    const auto L = juce::jmin (W, W / 2);
    const auto d = nearest (0.15 * H);
    const auto h = juce::jmax (0, H - 2 * d);
    const auto n = juce::jmin (W - L, (int) (1.75 * h));
    noteButton.setBounds (W - n, d, n, h);

    const auto f = W - L - n;
    // A quarter of the free space is kept as a gap before the selector. With 31 free, 7 are kept
    // and f2 is 24, so the toggle is 24 wide and ends at 104.
    const auto f2 = f - juce::jmin (f, (int) (0.25 * f));
    const auto t = juce::jmin (f2, h);
    auditionToggle.setBounds (L + f2 - t, d, t, h);
}

//==============================================================================
BottomBar::BottomBar (AuditionProcessor* player)
    : auditionComponent (player),
      programChangeAvailable (isProgramChangeAvailable())
{
    addAndMakeVisible (prevButton);
    addAndMakeVisible (nextButton);
    addAndMakeVisible (initPatchButton);
    addAndMakeVisible (randomButton);
    addAndMakeVisible (auditionComponent);

    if (programChangeAvailable)
        addAndMakeVisible (progChangeButton);

    addAndMakeVisible (closeButton);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (clearBoxesButton);
    addAndMakeVisible (versionLabel);
    versionLabel.setText ("KSV v2.0", juce::dontSendNotification);

    auditionComponent.auditionToggle.onClick = [this]
    {
        // Only the property is written here; the player is switched by the listener that watches
        // it. Until a view state is set, a click changes nothing but the toggle.
        if (guiProperties != nullptr)
            guiProperties->setProperty (IDs::auditionModeActive, auditionComponent.auditionToggle.getToggleState(), nullptr);
    };
}

BottomBar::~BottomBar()
{
    // The listener is declared before the tree it watches: leave the tree
    // while this bar's reference still keeps it alive.
    guiPropertiesListener.onPropertyChanged = nullptr;

    if (guiPropertiesListener.tree != nullptr)
        guiPropertiesListener.tree->removeListener (&guiPropertiesListener);

    guiPropertiesListener.tree = nullptr;
}

// The constructor stores the result, so a later change of the wrapper type affects only bars built
// after it.
bool BottomBar::isProgramChangeAvailable()
{
    return juce::PluginHostType::jucePlugInClientCurrentWrapperType != juce::AudioProcessor::wrapperType_VST3;
}

// Each of the three mode methods sets the visibility of all controls except closeButton, so modes
// can follow one another in any order.
void BottomBar::setBrowseMode()
{
    for (auto* button : { &prevButton, &nextButton, &initPatchButton, &randomButton })
        button->setVisible (true);

    auditionComponent.setVisible (true);
    // Showing this without the check would undo the constructor's decision to leave the button
    // out.
    progChangeButton.setVisible (programChangeAvailable);
    saveButton.setVisible (false);
    clearBoxesButton.setVisible (false);
    versionLabel.setVisible (false);
}

void BottomBar::setSaveMode()
{
    for (auto* button : { &prevButton, &nextButton, &initPatchButton })
        button->setVisible (true);

    randomButton.setVisible (false);
    auditionComponent.setVisible (false);
    progChangeButton.setVisible (false);
    saveButton.setVisible (true);
    clearBoxesButton.setVisible (true);
    versionLabel.setVisible (false);
}

void BottomBar::setAlternateMode()
{
    for (auto* button : { &prevButton, &nextButton, &initPatchButton, &randomButton, &progChangeButton })
        button->setVisible (false);

    auditionComponent.setVisible (false);
    saveButton.setVisible (false);
    clearBoxesButton.setVisible (false);
    versionLabel.setVisible (true);
}

void BottomBar::setGuiProperties (std::shared_ptr<juce::ValueTree> viewState)
{
    guiProperties = std::move (viewState);

    if (guiProperties == nullptr)
        return;

    // The callback has to be in place before the tree is attached and its properties are sent, or
    // the stored value would not reach the player and toggle.
    guiPropertiesListener.onPropertyChanged = [this] (juce::ValueTree& tree, const juce::Identifier& property)
    {
        // A ValueTree listener also hears changes in child trees, so the tree is compared as well
        // as the property.
        if (guiProperties == nullptr || tree != *guiProperties || property != IDs::auditionModeActive)
            return;

        const auto active = (bool) tree[property];

        if (auto* player = auditionComponent.auditionProcessor)
            player->setActive (active);

        // The toggle is set silently, so following the property does not run onClick and write it
        // again.
        auditionComponent.auditionToggle.setToggleState (active, juce::dontSendNotification);
    };

    guiPropertiesListener.attachTo (*guiProperties);
    guiPropertiesListener.sendAllPropertyChanges (false);
}

void BottomBar::paint (juce::Graphics& g)
{
    const auto background = findColour (juce::ResizableWindow::backgroundColourId);
    // Each colour channel is cut to 80 percent and truncated, 200 to 160 and 101 to 80, while the
    // alpha is kept.
    const auto darker = [] (juce::uint8 c) { return (juce::uint8) (c * 0.8); };
    g.setColour (juce::Colour (darker (background.getRed()), darker (background.getGreen()),
                               darker (background.getBlue()), background.getAlpha()));
    g.fillRect (getLocalBounds().expanded (1));
}

void BottomBar::resized()
{
    // Positions scale with the bar's width. At 800 by 40, mx and my are 10, slot is 80, nav is 30
    // and gap is 224, which puts "Prev" at 80, "Next" at 110 and "Close" at 374.
    const auto W = getWidth();
    const auto H = getHeight();
    const auto mx = nearest (0.0125 * W);
    const auto my = nearest (0.25 * H);
    const auto buttonHeight = juce::jmax (0, H - 2 * my);
    const auto slot = nearest (0.1 * W);
    const auto nav = nearest (0.0375 * W);
    const auto gap = nearest (0.28 * W);

    const auto place = [&] (juce::Component& c, int x, int width) { c.setBounds (x, my, fit (width, x, W), buttonHeight); };

    place (initPatchButton, mx, slot - 2 * mx);
    place (prevButton, slot, nav);
    place (nextButton, slot + nav, nav);
    place (closeButton, slot + 2 * nav + gap + mx, slot - 2 * mx);

    place (progChangeButton, W - slot + mx, slot - 2 * mx);
    place (randomButton, W - 2 * slot + mx, slot - 2 * mx);

    // The audition control is one and a half buttons wide and grows to the left. At 800 wide, A is
    // 60, so it spans 540 to 630 and "Random" follows at 650.
    const auto A = slot - 2 * mx;
    place (auditionComponent, W - 3 * slot + mx - A / 2, A + A / 2);

    // These three reuse the place of a control that is hidden whenever they are shown, so a change
    // to the mode methods must keep each pair exclusive.
    saveButton.setBounds (progChangeButton.getBounds());
    clearBoxesButton.setBounds (randomButton.getBounds());
    versionLabel.setBounds (initPatchButton.getBounds());
}
} // namespace brenvo::ksv
