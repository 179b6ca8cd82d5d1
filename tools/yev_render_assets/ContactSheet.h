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
    /** Starts a new sheet: each section is its own PNG, so each can be
        viewed at full size. */
    void startSection (const juce::String& title);

    /** Writes "<name>-<n>.png" per section into the folder. */
    bool write (const juce::File& folder, const juce::String& name) const;

private:
    struct Item
    {
        juce::Image image;
        bool effectRow;
    };

    struct Section
    {
        juce::String title;
        std::vector<Item> items;
    };

    const Palette& palette;
    const RenderStyle& style;
    std::vector<Section> sections;

    void add (const juce::Image& image, bool effectRow);
    juce::Image paint (const Section& section) const;
};
} // namespace render
