#pragma once

#include "ksv/bv_LookAndFeel.h"

/*  The patch browser's look in this product: the browser look with the
    product's orange accent. The base fills its colour table while it is
    being built, before this accent exists, so the constructor fills it
    again. Message thread only. */
namespace plugin::components
{
class YEV_KSV_LookAndFeel : public brenvo::ksv::LookAndFeel
{
public:
    static constexpr juce::uint32 accent = 0xFFE9940A;

    YEV_KSV_LookAndFeel() { applyColours(); }
    ~YEV_KSV_LookAndFeel() override = default;

    juce::Colour getAccentColour() override { return juce::Colour (accent); }

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_KSV_LookAndFeel)
};
} // namespace plugin::components
