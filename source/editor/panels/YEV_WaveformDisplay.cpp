#include "editor/panels/YEV_WaveformDisplay.h"

#include "dsp/YEV_AudioSampleManager.h"
#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"
#include "processor/PluginProcessor.h"

namespace
{
Wavetable* bankOf (juce::AudioProcessorValueTreeState& state, YEV_WaveformDisplay::OscillatorID id)
{
    auto* processor = controls::findProcessor (state);

    if (processor == nullptr)
        return nullptr;

    auto& samples = processor->getSynth().getSampleManager();

    switch (id)
    {
        case YEV_WaveformDisplay::oscA: return &samples.getBankA();
        case YEV_WaveformDisplay::oscB: return &samples.getBankB();
        case YEV_WaveformDisplay::modOsc: return &samples.getBankMod();
    }

    return nullptr;
}

constexpr juce::uint32 modOscForeground = 0xFFC3CCD0;
} // namespace

YEV_WaveformDisplay::YEV_WaveformDisplay (juce::AudioProcessorValueTreeState& state,
                                          const juce::String& waveformParameterID,
                                          const juce::String& waveshapeParameterID, OscillatorID oscillator)
    : YEV_RotaryKnob (state, waveformParameterID),
      wavetable (bankOf (state, oscillator)),
      oscillatorID (oscillator)
{
    // The slider keeps the value and marks the click zone; the display
    // takes the clicks itself.
    slider.setInterceptsMouseClicks (false, false);
    slider.setVisible (false);

    if (wavetable != nullptr)
    {
        wavetable->removeListener (this);
        wavetable->addListener (this);
    }

    if (auto* waveshape = state.getParameter (waveshapeParameterID))
    {
        waveshapeListener.setParameter (waveshape, [this] (float value) { showFrame (value); }, true);
        wavetableChanged();
    }
}

YEV_WaveformDisplay::~YEV_WaveformDisplay()
{
    if (wavetable != nullptr)
        wavetable->removeListener (this);
}

void YEV_WaveformDisplay::showFrame (float waveshape)
{
    shownFrame = juce::jlimit (0, 255, (int) waveshape);

    // Name and cycle come from one waveform, whichever thread loads the next.
    const auto shown = wavetable != nullptr ? wavetable->getShown() : nullptr;
    const auto* samples = shown != nullptr ? shown->getFrameBlock (shownFrame) + Wavetable::frameSamplesOffset : nullptr;
    const auto name = shown != nullptr ? shown->name : juce::String();

    // A patch load tells the display of its frame and again when the new
    // waveform arrives: a cycle and name it already shows are not drawn again.
    if ((samples == nullptr || std::equal (cycle.begin(), cycle.end(), samples)) && name == shownName)
        return;

    if (samples != nullptr)
        std::copy (samples, samples + cycleLength, cycle.begin());

    shownName = name;
    picture.valid = false;
    repaint();
}

void YEV_WaveformDisplay::wavetableChanged()
{
    showFrame (waveshapeListener.getStoredValue());
}

void YEV_WaveformDisplay::resized()
{
    const auto h = juce::roundToInt ((float) getHeight() * 0.25f);
    slider.setBounds (0, h, getWidth(), getHeight() - 2 * h);
    picture.valid = false;
}

void YEV_WaveformDisplay::mouseUp (const juce::MouseEvent& e)
{
    stepToNextChoice (e);
}

void YEV_WaveformDisplay::themeChanged (int theme)
{
    if (oscillatorID == modOsc)
    {
        foreground = juce::Colour (modOscForeground);
        background = theme == 1 ? ThemeColours::blueAccent[1].withAlpha ((juce::uint8) 0x33) : juce::Colour (0x00000000u);
    }
    else
    {
        foreground = ThemeColours::text[theme];
        background = theme == 1 ? ThemeColours::text[1].withAlpha ((juce::uint8) 0x33) : juce::Colour (0x00000000u);
    }

    repaint();
}

void YEV_WaveformDisplay::updatePicture (float scale)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // Arrows: a triangle in a 16 x 12 box at each side, pointing outwards.
    auto bounds = juce::Rectangle<float> (0.0f, 0.0f, w, h);
    auto rightStrip = bounds.removeFromRight (juce::jmin (bounds.getWidth(), 24.0f));
    auto leftStrip = bounds.removeFromLeft (juce::jmin (bounds.getWidth(), 24.0f));
    const auto shrink = [] (juce::Rectangle<float> r)
    { return r.reduced (juce::jmin (4.0f, r.getWidth() / 2.0f), juce::jmin (4.0f, r.getHeight() / 2.0f)); };
    const auto leftBox = shrink (leftStrip).withSizeKeepingCentre (16.0f, 12.0f);
    const auto rightBox = shrink (rightStrip).withSizeKeepingCentre (16.0f, 12.0f);

    const auto x0 = leftBox.getX(), y0 = leftBox.getY();
    juce::Path triangle;
    triangle.addTriangle (x0, y0 + 12.0f, x0 + 16.0f, y0 + 12.0f, x0 + 8.0f, y0);
    picture.leftArrow = triangle.createPathWithRoundedCorners (3.0f);
    picture.leftArrow.applyTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, x0 + 8.0f, y0 + 6.0f));
    picture.rightArrow = picture.leftArrow;
    picture.rightArrow.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi, x0 + 8.0f, y0 + 6.0f)
                                           .translated (rightBox.getCentreX() - leftBox.getCentreX(), 0.0f));

    // The name along the bottom, as wide as the display allows; the cycle
    // keeps above it, so the two never cross.
    picture.name = shownName.toUpperCase();
    const auto halfSizeAtLeast = fitFontToWidth (makeHikasamiFont(), picture.name, w - 8.0f, 0.5f);

    // A name still too wide at half size (SINE TO TRIANGLE on the Mod Osc)
    // is narrowed to fit rather than cut at the display's edges.
    picture.nameFont = narrowFontToWidth (halfSizeAtLeast, halfSizeAtLeast.getStringWidthFloat (picture.name), w - 8.0f);
    const auto capHeight = 0.73f * picture.nameFont.getAscent();
    picture.baseline = h - juce::jmax (3.0f, 0.04f * h);
    const auto waveBottom = picture.name.isEmpty() ? h - 2.0f : picture.baseline - capHeight - 4.0f;

    // The cycle. Its horizontal span runs to r.width, as the display has
    // always drawn it; values -1 ... 1 span the room above the name.
    const auto whole = juce::Rectangle<float> (0.0f, 0.0f, w, h);
    const auto r = oscillatorID == modOsc ? whole.reduced (0.125f * w, 0.06f * h) : whole.reduced (0.06f * w, 0.0f);
    const auto top = r.getY() + 3.0f;
    const auto middle = (top + juce::jmax (top, waveBottom - 2.0f)) / 2.0f;
    const auto halfSpan = juce::jmax (0.0f, waveBottom - 2.0f - top) / 2.0f;

    juce::Path wave;
    wave.preallocateSpace (3 * cycleLength + 3);

    for (int i = 0; i < cycleLength; ++i)
    {
        const auto x = r.getX() + (float) i * (r.getWidth() - r.getX()) / (float) cycleLength;
        const auto y = middle - juce::jlimit (-1.0f, 1.0f, cycle[(size_t) i]) * halfSpan;

        if (i == 0)
            wave.startNewSubPath (x, y);
        else
            wave.lineTo (x, y);
    }

    // As Graphics::strokePath strokes it, at the device scale it is drawn at.
    picture.stroke.clear();
    juce::PathStrokeType (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (picture.stroke, wave, {}, scale);
    picture.scale = scale;
    picture.valid = true;
}

void YEV_WaveformDisplay::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! picture.valid || picture.scale != scale)
        updatePicture (scale);

    g.setColour (background);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 7.0f);
    g.setColour (foreground);
    g.fillPath (picture.leftArrow);
    g.fillPath (picture.rightArrow);
    g.fillPath (picture.stroke);

    if (picture.name.isNotEmpty())
    {
        g.setFont (picture.nameFont);
        g.drawSingleLineText (picture.name, juce::roundToInt ((float) getWidth() / 2.0f), juce::roundToInt (picture.baseline),
                              juce::Justification::horizontallyCentred);
    }
}
