/*
 * Keeps the quickSave flag and the caption in step through setQuickSave(), which both mouse
 * handlers call before passing the event on to juce::TextButton.
 */
#include "bv_AltButton.h"

namespace brenvo::ksv
{
AltButton::AltButton() : juce::TextButton (saveText) {}

void AltButton::setQuickSave (bool shouldQuickSave)
{
    quickSave = shouldQuickSave;
    setButtonText (shouldQuickSave ? quickSaveText : saveText);
}

void AltButton::mouseMove (const juce::MouseEvent& e)
{
    setQuickSave (e.mods.isCtrlDown());
    juce::TextButton::mouseMove (e);
}

void AltButton::mouseExit (const juce::MouseEvent& e)
{
    setQuickSave (false);
    juce::TextButton::mouseExit (e);
}
} // namespace brenvo::ksv
