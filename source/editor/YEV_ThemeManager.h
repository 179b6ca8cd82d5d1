#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  YEV_ThemeManager: tells every themed component of an editor which theme
    is current (0 dark, 1 light).

    The plug-in panel owns one per editor. After building its components it
    calls registerAllListeners once: every component in the tree that
    derives YEV_ThemeManager::Listener is found by a tree walk and told the
    theme, so a themed class needs no registration code of its own.
    Components made later (rows of the modulation matrix) are added by their
    owners and removed with removeListener when they go; the panel calls
    removeAllListeners first in its destructor, so nobody is told anything
    while the editor's components are destroyed.

    Message thread only. The list is JUCE's ListenerList: a listener removed
    while themeChanged runs is not called afterwards, and the others are
    neither skipped nor called twice. Weak-referenceable, so components that
    may outlive it can hold a WeakReference and unregister only while it
    exists.
*/
class YEV_ThemeManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Re-read colours, themed images and icons, and repaint. */
        virtual void themeChanged (int theme) = 0;
    };

    YEV_ThemeManager() = default;
    ~YEV_ThemeManager();

    /** Registers every Listener under root (depth-first, root excluded), none
        twice, then tells every registered listener the current theme, the
        last registered first. */
    void registerAllListeners (juce::Component* root);

    /** Adds one listener (a component built after registerAllListeners)
        without telling it anything; a listener already there stays once. */
    void addListener (Listener* listener);

    /** Unregisters one listener; a call in progress over the list stays valid. */
    void removeListener (Listener* listener);

    /** Unregisters everyone; a call in progress stops calling. */
    void removeAllListeners();

    /** Sets the theme and tells every registered listener, the last
        registered first. */
    void setTheme (int newTheme);

    int getTheme() const noexcept { return theme; }

    int getNumListeners() const noexcept { return listeners.size(); }
    bool isRegistered (Listener* listener) const { return listeners.contains (listener); }

private:
    void callThemeChanged();

    int theme = 0;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE (YEV_ThemeManager)
    JUCE_DECLARE_NON_COPYABLE (YEV_ThemeManager)
};
