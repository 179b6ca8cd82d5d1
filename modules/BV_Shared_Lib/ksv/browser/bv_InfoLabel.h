#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ksv/browser/bv_GUI_Base.h"

/*  The two label kinds of the metadata display.

    InfoLabel shows a value or a tag on a dark bar as wide as its text (the
    browser look's drawInfoLabel), can show several lines (the notes popup)
    or only its bar (the notes value while the popup covers it), and can
    report the mouse entering and leaving it to its owner.

    UnderlinedLabel is a title: the usual label drawing with a short line
    along its lower edge in the label's text colour.

    Message thread only.
*/
namespace brenvo::ksv
{
class InfoLabel : public GUI_Base,
                  public juce::Label
{
public:
    InfoLabel() = default;

    /** Run only while hoverCallbacksEnabled; the owner sets both first. */
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;
    bool hoverCallbacksEnabled = false;
    bool multiLine = false;
    bool backgroundOnly = false;

    /** The width of the bar behind the text: 0 for an empty text or without
        the browser look, else the look's base spacing plus the drawn text's
        width. */
    int getBarWidth() const;

    /** The text's width in the font it is drawn with (the browser look's
        text font, at the current font scale); 0 without the look. */
    float getDrawnTextWidth() const;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (InfoLabel)
};

class UnderlinedLabel : public juce::Label
{
public:
    UnderlinedLabel() = default;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (UnderlinedLabel)
};
} // namespace brenvo::ksv
