#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

/*  The browser's row icons as images: the patch list's heart, alpha badge
    and menu dots, and the collection list's menu dots, rendered from the
    embedded black SVGs into transparent squares (the icon inset by a
    quarter of the side, centred, proportions kept). The rows tint them
    with their buttons' overlay colours. Message thread. */
namespace brenvo::ksv
{
enum BrowserIcon
{
    heartFilledIcon = 0,
    heartOutlineIcon = 1,
    alphaIcon = 2,
    menuDotsIcon = 3,
    largeMenuDotsIcon = 4
};

using BrowserIconSet = std::array<juce::Image, 5>;

/** A fresh set: sides 50, 50, 50, 50 and 75. */
BrowserIconSet renderBrowserIcons();
} // namespace brenvo::ksv
