/*
 * Shows the current patch name, or the welcome text while that name is empty or there is no patch
 * manager.
 */
#include "editor/PatchWindow.h"

#include "processor/PluginProcessor.h"

namespace
{
brenvo::ksv::PatchManager* patchManagerOf (juce::AudioProcessorValueTreeState& state)
{
    // A processor of another type yields null, which showPatchName checks for before asking for a
    // name.
    if (auto* processor = dynamic_cast<PluginProcessor*> (&state.processor))
        return &processor->getPatchManager();

    return nullptr;
}
} // namespace

PatchWindow::PatchWindow (juce::AudioProcessorValueTreeState& parameterState)
    : Parameter_Display (parameterState, patchManagerOf (parameterState))
{
    PatchWindow::attachToPatchManager();
    PatchWindow::showPatchName();
}

void PatchWindow::showPatchName()
{
    const auto name = patchManager != nullptr ? patchManager->getCurrentPatchName() : juce::String();
    showText (name.isEmpty() ? juce::String (welcomeText) : name);
    mainLabel.setJustificationType (juce::Justification::left);
}
