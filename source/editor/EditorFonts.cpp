#include "editor/EditorFonts.h"

#include "gui/bv_EmbeddedFonts.h"

juce::Font makeHitchGroteskFont()
{
    return brenvo::gui::makeFont ("Hitch Grotesk", 20.0f).withPointHeight (20.0f).withExtraKerningFactor (0.02f);
}

juce::Font makeHikasamiFont()
{
    return brenvo::gui::makeFont ("Hikasami", 18.0f, "Bold").withPointHeight (18.0f);
}

juce::Font makeBoundedFont()
{
    return brenvo::gui::makeFont ("Bounded", 40.0f, "Bold").withPointHeight (40.0f);
}
