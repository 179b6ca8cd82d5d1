#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  brenvo::ksv::AltButton: the bottom bar's "Save" button. Moving the mouse
    over it with Ctrl held turns it into "Quick Save" (quickSave set);
    moving without Ctrl, or leaving it, turns it back. The text changes only
    on mouse movement, so pressing Ctrl over a still mouse keeps the state.
    Message thread only.
*/
namespace brenvo::ksv
{
class AltButton : public juce::TextButton
{
public:
    static constexpr const char* saveText = "Save";
    static constexpr const char* quickSaveText = "Quick Save";

    AltButton();

    bool quickSave = false;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    void setQuickSave (bool shouldQuickSave);

    JUCE_DECLARE_NON_COPYABLE (AltButton)
};
} // namespace brenvo::ksv
