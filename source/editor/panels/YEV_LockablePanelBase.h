#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/controls/YEV_DualIconButton.h"

/*  The editor side of a section lock (arpeggiator, Colour, Time, Space).

    A locked section keeps its settings when another patch loads: the
    processor's lock groups read the section's flag ("ArpLock", "ColourLock",
    "TimeLock" or "SpaceLock") in the instance settings and refuse every
    value a patch, the host or a controller tries to set. The panel only
    writes and shows that flag: its padlock switch writes it (no undo step:
    it is an instance setting, not part of the sound's history), and a
    translucent cover dims the panel and swallows its clicks while locked.

    The panel adds the cover, then the switch above it, so a locked panel can
    always be unlocked. Neither is read from the tree here: the editor
    re-announces every instance setting once the page is built, which brings
    each lockable panel to its stored state before it is first shown.

    Message thread only; the lock groups react inside the same notification.
*/

/** The padlock: an unbound two-icon toggle named "Lock". */
class YEV_LockSwitch : public YEV_DualIconButton
{
public:
    YEV_LockSwitch() : YEV_DualIconButton ("Lock", offIconName, onIconName) {}

    static constexpr const char* offIconName = "switch_padlock_fx_off_svg";
    static constexpr const char* onIconName = "switch_padlock_fx_on_svg";
};

/** The cover of a locked section: black at 40 % in a rounded rectangle. It
    takes every click over its area while visible. */
class YEV_LockOverlay : public juce::Component
{
public:
    YEV_LockOverlay (float opacityToUse, float cornerRadiusToUse)
        : opacity (opacityToUse), cornerRadius (cornerRadiusToUse)
    {
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colours::black.withAlpha (opacity));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerRadius);
    }

    const float opacity;
    const float cornerRadius;
};

class YEV_LockablePanelBase : public juce::ValueTree::Listener
{
public:
    YEV_LockablePanelBase (juce::ValueTree& instanceSettings, const juce::Identifier& lockProperty);
    ~YEV_LockablePanelBase() override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Writes the switch's state to the lock flag, without undo. */
    void lockSwitchClicked();

    YEV_LockSwitch& getLockSwitch() noexcept { return lockSwitch; }
    YEV_LockOverlay& getLockOverlay() noexcept { return lockOverlay; }

    static constexpr float coverOpacity = 0.4f, coverCornerRadius = 8.0f;

protected:
    /** Adds the cover over the whole panel and the switch above it, both
        visible; the derived panel calls this after its own controls. */
    void addLockComponents (juce::Component& panel);

    /** Places the cover over the panel and the switch at its rectangle. */
    void placeLockComponents (juce::Component& panel, juce::Rectangle<int> switchArea);

private:
    juce::ValueTree& settings;
    const juce::Identifier lockProperty;
    YEV_LockSwitch lockSwitch;
    YEV_LockOverlay lockOverlay { coverOpacity, coverCornerRadius };

    JUCE_DECLARE_NON_COPYABLE (YEV_LockablePanelBase)
};
