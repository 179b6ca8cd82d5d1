#pragma once

/*  PatchManager: the patch library connected to this instrument's engine.

    Saving gathers "parameter_data" from the parameters and appends the
    "MODULATORS", "XYPadMappings" and "ArpState" trees; applying hands the same
    parts back, parameters first. Patches come from anywhere (user folders,
    imported collections, host states), so each part is checked for shape
    before an engine object sees it: parameter elements must name a known
    parameter and hold a finite number, "MODULATORS" must hold the 17 "Slot"
    children in order, pad mappings must name a parameter, a pad slot and a
    finite amount. A part that fails is skipped (the engine keeps what it
    had); the rest of the patch still loads.

    The processor builds it after the engine objects it points to and sets
    the four pointers right after construction.
*/

#include "ksv/bv_PatchManager.h"

#include <functional>

namespace plugin
{
class Parameters;
class Modulators;
class YEV_XYPadMappings;
} // namespace plugin

class Arpeggiator;

class PatchManager : public brenvo::ksv::PatchManager
{
public:
    using brenvo::ksv::PatchManager::PatchManager;
    ~PatchManager() override;

    void setEngine (plugin::Parameters* parameterSet, plugin::Modulators* modulatorSet,
                    plugin::YEV_XYPadMappings* padMappings, Arpeggiator* arp) noexcept;

    void appendProcessorState (juce::ValueTree& patch, const juce::ValueTree& userInput) override;
    juce::ValueTree getParameterData() override;
    void applyProcessorState (const juce::ValueTree& patch) override;
    void applyParameterData (const juce::ValueTree& parameterData) override;
    void loadDefaultPatch() override;

    /** Loads a patch from the library (a selection), with onLibraryLoad
        called with true before and false after. */
    void loadPatch (const juce::String& filePath) override;

    /** Told when a patch from the library is being applied (message thread). */
    std::function<void (bool loading)> onLibraryLoad;

    /** Told when a patch's parameter data has been applied, before the rest
        of the patch (on the thread that applies it). */
    std::function<void()> onParameterDataApplied;

    /** The factory patch a new instance starts with. */
    juce::File getDefaultPatchFile() const;

    /** The parts of a patch as the engine may take them (see above). */
    juce::ValueTree checkedParameterData (const juce::ValueTree& parameterData) const;
    static bool isCompleteModulatorTree (const juce::ValueTree& modulatorTree);
    juce::ValueTree checkedPadMappings (const juce::ValueTree& padTree) const;

    plugin::Parameters* parameters = nullptr;
    plugin::Modulators* modulators = nullptr;
    plugin::YEV_XYPadMappings* xyPadMappings = nullptr;
    Arpeggiator* arpeggiator = nullptr;
};
