#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/YEV_ThemeManager.h"

/*  YEV_ModViewSwitch: the A | B | C switch of the envelope and LFO panels.

    A click in the left, middle or right third writes 0, 1 or 2 to its key of
    the instance settings (without undo: which view is shown is no edit of
    the patch); the switch shows the image of the stored view, nothing for a
    value outside 0..2. Message thread only.
*/
class YEV_ModViewSwitch : public juce::Component,
                          public juce::ValueTree::Listener,
                          public YEV_ThemeManager::Listener
{
public:
    YEV_ModViewSwitch (juce::ValueTree& instanceSettings, const juce::Identifier& key);
    ~YEV_ModViewSwitch() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void themeChanged (int theme) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    int getViewIndex() const noexcept { return viewIndex; }

    /** The image shown now, or null. */
    const juce::Drawable* getShownImage() const noexcept;

    /** The view a click at x selects on a switch of width w. */
    static int viewAt (float x, float w) noexcept;

    /** A stored view as a number; -1 for anything that is not one (a host
        state read back from XML holds it as text). */
    static int viewOf (const juce::var& value);

    static const juce::StringArray& getIconNames();

private:
    juce::ValueTree settings;
    const juce::Identifier key;
    int viewIndex = 0;
    std::array<std::unique_ptr<juce::Drawable>, 3> images;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_ModViewSwitch)
};
