/*
 * Lays out one of two look-alike oscillator panels from a Design, which supplies the parameter
 * prefix and the row heights, while the x positions and sizes are the same for both. The
 * constructor joins the prefix to each suffix to bind the controls to their parameters. On
 * resized, pageAreas and getControls give two lists that are matched by index, so a control added
 * to one needs its rectangle at the same place in the other.
 */
#include "editor/panels/YEV_OscillatorABPanel.h"

#include "editor/panels/PanelLayout.h"
#include "editor/ThemeColours.h"

const YEV_OscillatorABPanel::Design YEV_OscillatorABPanel::designA { "Osc A", "OSC A", "Oscillator A Sync",
                                                                     YEV_WaveformDisplay::oscA, 264, 88, 80, 258, 80,
                                                                     260 };
const YEV_OscillatorABPanel::Design YEV_OscillatorABPanel::designB { "Osc B", "OSC B", "Oscillator B Sync",
                                                                     YEV_WaveformDisplay::oscB, 568, 600, 624, 570, 664,
                                                                     564 };

// Each suffix starts with a space because id joins it straight to the prefix: "Osc B" and " FM"
// give "Osc B FM", whose knob sits at x 764 and y 664, the knobsY of designB.
const std::array<YEV_OscillatorABPanel::KnobRow, 4> YEV_OscillatorABPanel::knobRows { {
    { " Waveshape", "WAVESHAPE", 492, false, false },
    { " Shape Mod", "SHAPE MOD", 628, true, true },
    { " FM", "FM", 764, false, true },
    { " AM", "AM", 900, true, true },
} };

namespace
{
juce::String id (const YEV_OscillatorABPanel::Design& d, const char* suffix)
{
    // The prefix becomes a juce::String first, since + cannot join two C strings.
    return juce::String (d.prefix) + suffix;
}
} // namespace

// Only a reference to d is kept, so the Design must outlive the panel; designA and designB are
// static and do.
YEV_OscillatorABPanel::YEV_OscillatorABPanel (juce::AudioProcessorValueTreeState& state,
                                              plugin::Parameters& parameters, juce::Component* pageComponent,
                                              const Design& d)
    : YEV_GUIBase (state, pageComponent),
      design (d),
      waveform (state, id (d, " Waveform"), id (d, " Waveshape"), d.oscillator),
      frequency (state, parameters, id (d, " Frequency"), "FREQUENCY", false, true),
      fineTune (state, parameters, id (d, " Fine Tune")),
      sync (state, id (d, " Sync"), d.syncName, syncOffIcon, syncOnIcon)
{
    setName (juce::String ("YEV_Oscillator") + (d.oscillator == YEV_WaveformDisplay::oscA ? "A" : "B") + "Panel");

    panels::addTitle (*this, title, d.title);
    addAndMakeVisible (waveform);
    addAndMakeVisible (frequency);
    addAndMakeVisible (fineTune);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& row = knobRows[i];
        knobs[i] = std::make_unique<YEV_PadAssignableKnobMedium> (state, parameters, id (d, row.suffix), row.text,
                                                                  false, row.centreTick, false, row.blueLabel);
        addAndMakeVisible (*knobs[i]);
    }

    addAndMakeVisible (sync);
}

std::vector<juce::Rectangle<int>> YEV_OscillatorABPanel::pageAreas() const
{
    std::vector<juce::Rectangle<int>> areas { { 848, design.titleY, 168, 40 },
                                              { 48, design.waveformY, 216, 176 },
                                              { 324, design.frequencyY, 152, 160 },
                                              { 332, design.fineTuneY, 136, 50 } };

    for (const auto& row : knobRows)
        areas.push_back ({ row.x, design.knobsY, 120, 120 });

    areas.push_back ({ 780, design.syncY, 36, 36 });
    return areas;
}

std::vector<juce::Component*> YEV_OscillatorABPanel::getControls()
{
    std::vector<juce::Component*> controls { &title, &waveform, &frequency, &fineTune };

    for (auto& knob : knobs)
        controls.push_back (knob.get());

    controls.push_back (&sync);
    return controls;
}

void YEV_OscillatorABPanel::resized()
{
    const auto areas = pageAreas();
    const auto controls = getControls();

    // Both lists hold 4 + 4 + 1 = 9 entries. The loop's bound comes from controls alone, so areas
    // must never be the shorter one.
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->setBounds (fromPage (areas[i]));
}

void YEV_OscillatorABPanel::themeChanged (int theme)
{
    // theme indexes the colour table directly, so it must be a valid theme number.
    title.setColour (juce::Label::textColourId, ThemeColours::text[theme]);
}
