#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/OscilloscopeVisualiser.h"
#include "editor/YEV_ThemeManager.h"
#include "editor/modulation/ModAmountSliderLF.h"
#include "modulation/ModulationMapping.h"
#include "modulation/ModulationSource.h"

class ParameterBase;

namespace Modulation
{
class Slot;
class Transform;
} // namespace Modulation

namespace plugin
{
class Modulators;
}

/*  ModSourceAmountComponent: one source strip of the modulation page. It
    shows and edits how much its modulation slot moves the selected
    parameter (a bipolar amount control over a live scope of the source)
    and, in the page's settings view, the source's transform curve.

    The strip follows the attached parameter's mapping of its slot as a
    mapping listener, so undo, patch loads and the matrix reach it; edits go
    through the parameter's undoable amount edit, a new transaction per
    drag. Until the first attachment the control changes nothing.

    Layout (strip coordinates): the control and the scope share (0, 0, 72,
    128) with the name under them; a strip 184 wide also shows its curve
    editor at (80, 0, 104, 104) with the sub-label under it, and an extra
    control (the key tracking centre) at (80, 126, 104, 26).
    Message thread only.
*/
class ModSourceAmountComponent : public juce::Component,
                                 public YEV_ThemeManager::Listener,
                                 public Modulation::Mapping::Listener
{
public:
    static constexpr int narrowWidth = 72, wideWidth = 184, stripHeight = 152;

    ModSourceAmountComponent (juce::UndoManager* undoManager, plugin::Modulators& modulators,
                              Modulation::Slot_ID slotId, const juce::String& name, const juce::String& subLabelText);
    ~ModSourceAmountComponent() override;

    /** Makes the curve editor of the slot's transform (the key tracking
        editor for slot 1), shows the sub-label and lays the strip out. */
    virtual void createTransformEditor (Modulation::Transform& transform);

    /** Takes a control shown beside the curve editor (the key tracking centre). */
    void setExtraControl (std::unique_ptr<juce::Component> control);

    /** Follows and edits the parameter's mapping of this slot from now on. */
    void attachParameter (ParameterBase* parameter);
    ParameterBase* getAttachedParameter() const noexcept { return attachedParameter; }

    void modAmountChanged (int slotId, float amount) override;
    void themeChanged (int theme) override;
    void resized() override;

    Modulation::Slot_ID getSlotId() const noexcept { return slotId; }
    juce::Slider& getAmountControl() noexcept { return amountControl; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::Label& getSubLabel() noexcept { return subLabel; }
    juce::Component* getTransformEditor() const noexcept { return transformEditor.get(); }
    juce::Component* getExtraControl() const noexcept { return extraControl.get(); }
    Oscilloscope::Visualiser* getScope() const noexcept { return scope.get(); }
    ModAmountSliderLF& getAmountLookAndFeel() noexcept { return amountLookAndFeel; }

protected:
    /** Replaces the curve editor (shown and added) and lays out. */
    void setTransformEditor (std::unique_ptr<juce::Component> editor);

    juce::UndoManager* const undoManager;
    Modulation::Slot& slot;
    const Modulation::Slot_ID slotId;

    juce::Slider amountControl;
    ModAmountSliderLF amountLookAndFeel;
    juce::Label nameLabel, subLabel;
    ParameterBase* attachedParameter = nullptr;

    std::unique_ptr<Oscilloscope::Visualiser> scope;
    std::unique_ptr<juce::Component> transformEditor, extraControl;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModSourceAmountComponent)
};
