#pragma once

#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

class YEV_GUIBase;

/*  What the section panels do alike: a title label, children placed from
    a table of page rectangles, and the button that shows and hides a pad's
    mapping manager. Message thread only. */
namespace panels
{
/** Children in z-order with their page rectangles. */
using Layout = std::vector<std::pair<juce::Component*, juce::Rectangle<int>>>;

/** A section title: the title font, centred, taking no clicks. */
void addTitle (juce::Component& owner, juce::Label& title, const juce::String& text);

/** Adds the children in the layout's order, all visible but `hidden`. */
void addChildren (juce::Component& owner, const Layout& layout, const juce::Component* hidden = nullptr);

/** Gives every child its page rectangle in the panel's coordinates. */
void place (const YEV_GUIBase& panel, const Layout& layout);

/** The pad manager's button always shows its on state; a click shows or
    hides the manager. */
void wireManagerButton (juce::Button& button, juce::Component& manager);
} // namespace panels
