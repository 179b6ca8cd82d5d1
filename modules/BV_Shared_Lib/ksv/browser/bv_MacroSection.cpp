/*
 * Builds four captioned rotary knobs, keeps their captions in step with the selected library entry
 * and lays them out in equal columns. The constructor creates the knobs and registers with the
 * library; from then on a property change on a selected entry leads through entryPropertyChanged
 * to updateLabels. Caption fonts come from the shared look and feel, so they are set once that is
 * present and again on a font-scale change.
 */
#include "bv_MacroSection.h"

#include "ksv/bv_KsvIDs.h"

namespace brenvo::ksv
{
MacroSection::MacroKnob::Slider::Slider() : brenvo::gui::TooltipClient (static_cast<juce::Component&> (*this)) {}

MacroSection::MacroKnob::Slider::~Slider() = default;

//==============================================================================
MacroSection::MacroSection (MDL_Manager* metadataLibrary) : library (metadataLibrary)
{
    if (library != nullptr)
        library->addListener (this);

    for (int n = 1; n <= numKnobs; ++n)
    {
        // Built in place because the slider cannot be copied. Growing a deque at its end leaves
        // earlier elements where they are, so the child pointers the component holds stay valid.
        auto& knob = knobs.emplace_back();
        addAndMakeVisible (knob);
        knob.setName ("Macro" + juce::String (n));
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.setRange (0.0, 1.0, 0.0);
        knob.setValue (0.0, juce::dontSendNotification);
        knob.setComponentID (juce::String (n));

        addAndMakeVisible (knob.label);
        knob.label.setText ("MACRO " + juce::String (n), juce::dontSendNotification);
        knob.label.setJustificationType (juce::Justification::centred);
        knob.label.setComponentID (juce::String (n));
    }
}

MacroSection::~MacroSection()
{
    if (library != nullptr)
        library->removeListener (this);
}

void MacroSection::entryPropertyChanged (juce::ValueTree& entry)
{
    // An entry losing its selection also arrives here and must not relabel the strip.
    if ((bool) entry.getProperty (IDs::selected, false))
        updateLabels (entry);
}

void MacroSection::updateLabels (const juce::ValueTree& entry)
{
    for (int n = 1; n <= numKnobs; ++n)
    {
        // Macros count from 1, knobs from 0: "macro_label1" goes to knobs[0]. A missing or empty
        // property falls back to "Macro 1", so no caption of the previous patch remains.
        const auto text = entry["macro_label" + juce::String (n)].toString();
        knobs[(size_t) n - 1].label.setText (text.isNotEmpty() ? text : "Macro " + juce::String (n),
                                             juce::dontSendNotification);
    }
}

void MacroSection::repaintKnobs()
{
    // The captions take the header font again, so they follow a new scale.
    lookAndFeelSet();

    for (auto& knob : knobs)
        knob.repaint();
}

void MacroSection::lookAndFeelSet()
{
    if (lnf == nullptr)
        return;

    for (auto& knob : knobs)
        knob.label.setFont (lnf->getHeaderFont());
}

void MacroSection::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::ResizableWindow::backgroundColourId));
    g.fillRect (getLocalBounds().expanded (1));
}

void MacroSection::resized()
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    const auto count = (int) knobs.size();
    const auto size = juce::roundToInt (0.8f * H);
    const auto eighth = juce::roundToInt (0.125f * W);
    const auto centreY = juce::roundToInt (0.4f * H);
    const auto captionHeight = juce::roundToInt (0.2f * H);
    const auto captionY = juce::roundToInt (0.875f * H);

    for (int i = 0; i < count; ++i)
    {
        auto& knob = knobs[(size_t) i];
        // With four knobs the factor runs 1, 3, 5, 7, the middles of four columns each two eighths
        // wide. A width of 400 gives centres at 51, 151, 251 and 351.
        const auto centreX = (2 * (i - count) + 9) * eighth + 1;
        knob.setBounds (juce::Rectangle<int> (size, size).withCentre ({ centreX, centreY }));
        knob.label.setBounds (juce::Rectangle<int> (size, captionHeight).withCentre ({ centreX, captionY }));
    }
}
} // namespace brenvo::ksv
