#include "AppIconArt.h"

#include <cmath>

namespace render
{
juce::Image drawAppIcon (int size, const Palette& palette, const RenderStyle& style)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto s = (float) size;

    // The tile: the page colour with the panel's fall of light and edge.
    const auto tile = juce::Rectangle<float> (s, s).reduced (s * 0.04f);
    const auto corner = s * 0.2f;
    g.setGradientFill (juce::ColourGradient::vertical (palette ("panel").brighter (0.12f), tile.getY(),
                                                       palette ("page"), tile.getBottom()));
    g.fillRoundedRectangle (tile, corner);
    g.setColour (palette ("panelEdge"));
    g.drawRoundedRectangle (tile.reduced (s * 0.01f), corner, juce::jmax (1.0f, s * 0.02f));

    // Wavetable frames: one cycle each, morphing from a sine towards a
    // square, stacked back to front and fading into the tile.
    constexpr int frames = 5;
    const auto area = tile.reduced (s * 0.14f, s * 0.22f);
    const juce::Colour inks[] { palette ("oscPadX"), palette ("oscPadY") };

    for (int f = frames - 1; f >= 0; --f)
    {
        const auto shift = (float) f * s * 0.045f;
        const auto morph = (float) f / (float) (frames - 1);
        juce::Path wave;
        const int steps = juce::jmax (16, size / 2);

        for (int i = 0; i <= steps; ++i)
        {
            const auto phase = (float) i / (float) steps;
            const auto sine = std::sin (phase * juce::MathConstants<float>::twoPi);
            const auto squarish = std::tanh (sine * (1.0f + 6.0f * morph)) / std::tanh (1.0f + 6.0f * morph);
            const auto x = area.getX() + shift + phase * (area.getWidth() - s * 0.18f);
            const auto y = tile.getY() + tile.getHeight() * 0.38f - shift - squarish * area.getHeight() * 0.26f;

            if (i == 0)
                wave.startNewSubPath (x, y);
            else
                wave.lineTo (x, y);
        }

        const auto ink = inks[f % 2].interpolatedWith (palette ("page"), morph * 0.6f);
        g.setColour (ink);
        g.strokePath (wave, juce::PathStrokeType (juce::jmax (1.0f, s * 0.028f), juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }

    // The letter, with the accent dot of the wordmark beside it. Too small
    // to read below 32 pixels: the smallest sizes keep the waves alone.
    if (size >= 32)
    {
        const auto font = style.titleFont (s * 0.42f);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "Y", 0.0f, 0.0f);
        juce::Path letter;
        glyphs.createPath (letter);
        const auto bounds = letter.getBounds();
        letter.applyTransform (juce::AffineTransform::translation (tile.getCentreX() - bounds.getCentreX(),
                                                                   tile.getBottom() - s * 0.1f - bounds.getBottom()));
        g.setColour (palette ("logoInk"));
        g.fillPath (letter);

        const auto d = s * 0.07f;
        const auto letterBounds = letter.getBounds();
        g.setColour (palette ("logoDot"));
        g.fillEllipse (letterBounds.getRight() + d * 0.5f, letterBounds.getBottom() - d, d, d);
    }

    return image;
}
} // namespace render
