#pragma once

#include "RenderStyle.h"

namespace render
{
/** A review sheet of one theme: every icon parsed back from its written SVG
    (so what the sheet shows is what the editor's parser sees), frames 0,
    middle and last of every strip, the logos and small copies of the
    backgrounds, each on the surface it sits on in the editor. */
class ContactSheet
{
public:
    ContactSheet (const Palette& palette, const RenderStyle& style);

    void addSvg (const juce::File& svg, int width, int height, bool effectRow, bool recolourBlack);
    void addStrip (const juce::Image& strip, int frameHeight, int frames, bool effectRow);
    void addImage (const juce::Image& image, float scale, bool effectRow);
    void startSection (const juce::String& title);

    bool write (const juce::File& file) const;

private:
    struct Item
    {
        juce::Image image;
        bool effectRow;
        bool newRow;
        juce::String title;
    };

    const Palette& palette;
    const RenderStyle& style;
    std::vector<Item> items;
    bool pendingRow = false;
    juce::String pendingTitle;
};
} // namespace render
