/*
 * Turns static tables of parameter IDs, texts and page rectangles into the voice controls. Within
 * a table, index i ties a row to its control, from construction through placement in resized to
 * the indexed accessors. The selector texts are not written out here but derived from each
 * parameter's range by valueStrings, which the arpeggiator panel uses too. A listener on the voice
 * mode switches UNISON between active and inactive.
 */
#include "editor/panels/YEV_ControlPanel.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "parameters/ParameterIDs.h"

namespace
{
// Compared with the voice mode after rounding, so 1.9999 still counts as 2. It must match the
// parameter's own value order, or UNISON would go inactive under the wrong mode.
constexpr int polyVoiceMode = 2;
} // namespace

// Row order is the index for getKnob: 0 detune, 1 pan spread, 2 portamento. Each area has the 104
// x 80 size given in its strip's file name.
const std::array<YEV_ControlPanel::KnobRow, 3> YEV_ControlPanel::knobRows { {
    { "Detune", "DETUNE", "Knobs/Detune-104x80.png", { 2052, 864, 104, 80 } },
    { "Pan Spread", "PAN SPREAD", "Knobs/PanSpread-104x80.png", { 2180, 864, 104, 80 } },
    { "Portamento Time", "PORTA", "Knobs/Porta_104x80.png", { 2308, 864, 104, 80 } },
} };

const YEV_ControlPanel::Row YEV_ControlPanel::bendRangeRow { "Pitch Bend Range", "PB RANGE", { 1904, 1000, 136, 176 } };

// getUnison returns button 0 and getHold button 1, so these rows must keep their order.
const std::array<YEV_ControlPanel::Row, 2> YEV_ControlPanel::buttonRows { {
    { "Unison", "UNISON", { 2056, 1016, 96, 32 } },
    { "Hold", "HOLD", { 2320, 1016, 80, 32 } },
} };

const std::array<YEV_ControlPanel::Row, 3> YEV_ControlPanel::selectorRows { {
    { "Voice Mode", "", { 1908, 864, 128, 32 } },
    { "Voices", "", { 1924, 912, 96, 32 } },
    { "Pan Mode", "", { 2168, 1016, 136, 32 } },
} };

const YEV_ControlPanel::Row YEV_ControlPanel::volumeRow { "Master Volume", "VOLUME", { 2436, 856, 120, 120 } };
const YEV_ControlPanel::Row YEV_ControlPanel::transposeRow { "Transpose", "", { 2420, 1016, 154, 26 } };

// Captions are separate children, lined up by hand. The upper ones start at y 945, just under the
// knobs that end at 864 + 80 = 944, and DETUNE is centred at 2056 + 48 = 2104, as its knob is at
// 2052 + 52. Moving a control means moving its caption too.
const std::array<YEV_ControlPanel::LabelRow, 5> YEV_ControlPanel::labelRows { {
    { "VOICES", { 1908, 945, 128, 32 } },
    { "DETUNE", { 2056, 945, 96, 32 } },
    { "PAN SPREAD", { 2168, 945, 128, 32 } },
    { "PORTA", { 2312, 945, 96, 32 } },
    { "TRANSPOSE", { 2440, 1041, 112, 32 } },
} };

// An unknown parameter ID gives an empty list.
juce::StringArray YEV_ControlPanel::valueStrings (juce::AudioProcessorValueTreeState& state,
                                                  const juce::String& parameterID)
{
    juce::StringArray texts;

    if (auto* parameter = state.getParameter (parameterID))
    {
        const auto& range = parameter->getNormalisableRange();
        // A range without an interval is walked in whole steps, since a step of zero would never
        // end the loop.
        const auto step = range.interval > 0.0f ? range.interval : 1.0f;

        // The half step of slack keeps the last value despite float rounding: ten additions of 0.1
        // end slightly above 1.0 and would otherwise be dropped. For a range of 0 to 2 in steps of
        // 1 the limit is 2.5, so 0, 1 and 2 are listed and 3 is not. getText expects a normalised
        // value, hence the conversion.
        for (auto v = range.start; v <= range.end + step * 0.5f; v += step)
            texts.add (parameter->getText (parameter->convertTo0to1 (v), 64));
    }

    return texts;
}

// The voice mode listener is the last member declared and so the first destroyed, which means its
// callback cannot reach a button that is already gone.
YEV_ControlPanel::YEV_ControlPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent),
      bendRange (state, bendRangeRow.parameterID, bendRangeRow.text, juce::Colour (ThemeColours::fixedDark.dark)),
      volume (state, volumeRow.parameterID),
      transpose (state)
{
    setName ("YEV_ControlPanel");

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& row = knobRows[i];
        knobs[i] = std::make_unique<YEV_FilmStripKnob> (state, row.parameterID, row.text, 0, 80, row.strip, false);
        addAndMakeVisible (*knobs[i]);
    }

    addAndMakeVisible (bendRange);

    for (size_t i = 0; i < buttons.size(); ++i)
    {
        buttons[i] = std::make_unique<YEV_TextButton> (state, buttonRows[i].parameterID, buttonRows[i].text);
        addAndMakeVisible (*buttons[i]);
    }

    for (size_t i = 0; i < selectors.size(); ++i)
    {
        const juce::String id (selectorRows[i].parameterID);
        selectors[i] = std::make_unique<YEV_TextSelector> (state, id, valueStrings (state, id), false);
        addAndMakeVisible (*selectors[i]);
    }

    addAndMakeVisible (volume);
    addAndMakeVisible (transpose);

    for (size_t i = 0; i < labels.size(); ++i)
    {
        auto& label = labels[i];
        label.setFont (makeHikasamiFont());
        label.setText (labelRows[i].text, juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setEditable (false);
        // Clicks pass through to what lies behind. The TRANSPOSE caption starts at y 1041, inside
        // the switch that ends at 1016 + 26 = 1042, and it is added after that switch.
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    // This call and the voice mode callback dereference the button pointers, so both must follow
    // the loop that creates the buttons.
    getHold().setActive (true);

    // UNISON is inactive under POLY; its parameter is left as it is.
    if (auto* voiceMode = dynamic_cast<juce::RangedAudioParameter*> (state.getParameter (ParameterIDs::voiceMode)))
        voiceModeListener.setParameter (
            voiceMode, [this] (float mode) { getUnison().setActive (juce::roundToInt (mode) != polyVoiceMode); }, true);
}

// A control missing here would keep empty bounds and stay unseen, even though it was added as a
// child.
void YEV_ControlPanel::resized()
{
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (fromPage (knobRows[i].area));

    bendRange.setBounds (fromPage (bendRangeRow.area));

    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (fromPage (buttonRows[i].area));

    for (size_t i = 0; i < selectors.size(); ++i)
        selectors[i]->setBounds (fromPage (selectorRows[i].area));

    volume.setBounds (fromPage (volumeRow.area));
    transpose.setBounds (fromPage (transposeRow.area));

    for (size_t i = 0; i < labels.size(); ++i)
        labels[i].setBounds (fromPage (labelRows[i].area));
}

void YEV_ControlPanel::themeChanged (int theme)
{
    // Only the captions are coloured here. The theme number must be a valid index into the text
    // colours.
    for (auto& label : labels)
        label.setColour (juce::Label::textColourId, ThemeColours::text[theme]);
}
