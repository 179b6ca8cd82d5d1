#pragma once

#include <juce_graphics/juce_graphics.h>

#include "editor/YEV_KSV_LookAndFeel.h"

/*  The browser snapshots' sizes: font scales 1.0 and 1.5, each at the
    browser's size in the 2600-wide editor and at half of it, with the row
    colours and accent the checks look for. */
namespace yev::test::browser_snapshots
{
constexpr juce::uint32 background = 0xFF2B2B2B, dark = 0xFF383838;
inline const juce::Colour accent { plugin::components::YEV_KSV_LookAndFeel::accent };

struct Layout
{
    float fontScale;
    float scale;
};

inline const Layout layouts[] = { { 1.0f, 1.0f }, { 1.5f, 1.0f }, { 1.0f, 0.5f }, { 1.5f, 0.5f } };

inline juce::String snapshotName (const juce::String& what, const Layout& layout)
{
    return what + "_font" + juce::String (layout.fontScale, 1) + "_scale" + juce::String (layout.scale, 1);
}
} // namespace yev::test::browser_snapshots
