#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_TransformablePopup.h"

/*  brenvo::ksv::DraggableButton: a slider drawn as a browser button that
    shows its value as text. Dragging vertically changes the value; a
    mouse-up with Ctrl or the right button opens its popup, whose chosen
    item goes to onItemChosen (a dismissed popup does nothing).

    The bottom bar's audition note selector is one. Message thread only.
*/
namespace brenvo::ksv
{
class DraggableButton : public GUI_Base,
                        public juce::Slider
{
public:
    DraggableButton();

    TransformablePopup popup;
    std::function<void (int)> onItemChosen;
    std::function<juce::String (double)> textFromValue;

    juce::String getTextFromValue (double value) override;
    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (DraggableButton)
};
} // namespace brenvo::ksv
