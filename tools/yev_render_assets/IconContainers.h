#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace render
{
/** One square picture of an icon file: its size in pixels and its PNG bytes. */
struct IconPicture
{
    int size = 0;
    juce::MemoryBlock png;
};

/** A Windows icon file (.ico) holding the pictures as PNG entries (sizes up
    to 256; 256 is written as 0, as the format says). */
juce::MemoryBlock writeIco (const std::vector<IconPicture>& pictures);

/** A macOS icon file (.icns) holding the pictures as PNG elements; only the
    sizes with a PNG element type are allowed (16, 32, 64, 128, 256, 512,
    1024). Throws std::runtime_error for another size. */
juce::MemoryBlock writeIcns (const std::vector<IconPicture>& pictures);
} // namespace render
