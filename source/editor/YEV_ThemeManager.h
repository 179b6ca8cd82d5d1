#pragma once

/*  Stand-in: only the listener interface of the theme manager, so that the
    themed controls compile before the manager itself is in. The manager's
    own header replaces this file whole. */
class YEV_ThemeManager
{
public:
    /** Every themed component: theme 0 dark, 1 light. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void themeChanged (int theme) = 0;
    };
};
