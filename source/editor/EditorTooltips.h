#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/EditorTooltipWindow.h"

/*  The editor's tooltip window, there only while the pointer is over the
    editor.

    JUCE's tooltip window looks for the component under the pointer every
    123 ms, and it listens to the desktop's mouse, whose timer asks the
    display where the pointer is every 100 ms. An editor the pointer has
    left needs neither: the window is made when the pointer enters the root
    or any component below it, and let go (with any tip it shows) once the
    pointer is over none of them, checked after the exit has been handled,
    so a move from one control to the next keeps it. Message thread only.
*/
class EditorTooltips : private juce::MouseListener,
                       private juce::AsyncUpdater
{
public:
    explicit EditorTooltips (juce::Component& root);
    ~EditorTooltips() override;

    /** The window while the pointer is over the editor, else null. */
    EditorTooltipWindow* getWindow() const noexcept { return window.get(); }

private:
    void mouseEnter (const juce::MouseEvent&) override { show(); }
    void mouseMove (const juce::MouseEvent&) override { show(); }
    void mouseExit (const juce::MouseEvent&) override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override;

    void show();

    juce::Component& root;
    std::unique_ptr<EditorTooltipWindow> window;

    JUCE_DECLARE_NON_COPYABLE (EditorTooltips)
};
