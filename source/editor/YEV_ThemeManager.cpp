#include "editor/YEV_ThemeManager.h"

#include "gui/bv_ForEachChildOfType.h"

YEV_ThemeManager::~YEV_ThemeManager()
{
    removeAllListeners();
}

void YEV_ThemeManager::registerAllListeners (juce::Component* root)
{
    brenvo::gui::forEachChildOfType<Listener> (root, [this] (Listener* listener) { addListener (listener); });
    callThemeChanged();
}

void YEV_ThemeManager::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener); // never twice: the list adds a listener only once
}

void YEV_ThemeManager::removeListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.remove (listener);
}

void YEV_ThemeManager::removeAllListeners()
{
    // One by one first, so a call in progress over the list keeps its place
    // right, then emptied: that call finds nobody left and stops.
    const auto copy = listeners.getListeners();

    for (auto* listener : copy)
        if (listeners.contains (listener))
            listeners.remove (listener);

    listeners.clear();
}

void YEV_ThemeManager::setTheme (int newTheme)
{
    theme = newTheme;
    callThemeChanged();
}

void YEV_ThemeManager::callThemeChanged()
{
    // ListenerList calls the last added first.
    listeners.call ([t = theme] (Listener& l) { l.themeChanged (t); });
}
