/*
 * Turns a click into a stored number and a stored number into a picture. mouseUp only writes the
 * setting; the tree's change message then brings the new index back through
 * valueTreePropertyChanged, which repaints, so a change written elsewhere takes the same path.
 */
#include "editor/modulation/YEV_ModViewSwitch.h"

#include "editor/ThemeAssets.h"

YEV_ModViewSwitch::YEV_ModViewSwitch (juce::ValueTree& instanceSettings, const juce::Identifier& k)
    : settings (instanceSettings), key (k)
{
    setName ("View Switch");
    viewIndex = viewOf (settings.getProperty (key, 0));
    settings.addListener (this);
    themeChanged (0);
}

YEV_ModViewSwitch::~YEV_ModViewSwitch()
{
    settings.removeListener (this);
}

const juce::StringArray& YEV_ModViewSwitch::getIconNames()
{
    static const juce::StringArray names { "switch_abc_1_svg", "switch_abc_2_svg", "switch_abc_3_svg" };
    return names;
}

int YEV_ModViewSwitch::viewOf (const juce::var& value)
{
    if (value.isString())
    {
        const auto text = value.toString().trim();
        // The digit test comes first because getIntValue reads 0 from text without a number: "2"
        // gives 2, while "-1" and "abc" give -1.
        return text.isNotEmpty() && text.containsOnly ("0123456789") ? text.getIntValue() : -1;
    }

    // A bool is none of these types and gives -1; a double loses its fraction, so 1.7 becomes 1.
    return value.isInt() || value.isInt64() || value.isDouble() ? (int) value : -1;
}

int YEV_ModViewSwitch::viewAt (float x, float w) noexcept
{
    if (x < w / 3.0f)
        return 0;

    // With w = 90 the borders are 30 and 60, and x = 60 already gives 2. Positions outside the
    // switch fall to the nearest end.
    return x < 2.0f * w / 3.0f ? 1 : 2;
}

void YEV_ModViewSwitch::mouseUp (const juce::MouseEvent& e)
{
    settings.setProperty (key, viewAt (e.position.x, (float) getWidth()), nullptr);
}

const juce::Drawable* YEV_ModViewSwitch::getShownImage() const noexcept
{
    return juce::isPositiveAndBelow (viewIndex, (int) images.size()) ? images[(size_t) viewIndex].get() : nullptr;
}

void YEV_ModViewSwitch::paint (juce::Graphics& g)
{
    if (auto* image = getShownImage())
        image->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void YEV_ModViewSwitch::themeChanged (int theme)
{
    for (size_t i = 0; i < images.size(); ++i)
        images[i] = getThemedDrawable (theme, getIconNames()[(int) i]);

    repaint();
}

void YEV_ModViewSwitch::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == settings && property == key)
    {
        viewIndex = viewOf (settings.getProperty (key));
        repaint();
    }
}
