#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/modulation/YEV_ModulationPanel.h"
#include "modulation/Modulators.h"
#include "parameters/Parameters.h"
#include "processor/PluginProcessor.h"
#include "processor/StateIDs.h"
#include "support/ControlsFixture.h"

namespace yev::test
{
/** The modulation page as the instrument page holds it, without the rest of
    the editor: a theme manager that outlives it, and a stand-in for the
    instrument page's origin placed so that the page's design rectangles map
    as they do in the editor. The page is 1320 x 976 (the open form) at
    (0, 0), in design units. Message thread only. */
struct ModulationPageStandIn : juce::Component
{
    static constexpr int pageX = 464, pageY = 824;

    ModulationPageStandIn (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters, juce::ValueTree&)
        : panel (state, themeManager, parameters, &pageOrigin,
                 static_cast<PluginProcessor&> (state.processor).getModulators())
    {
        addChildComponent (pageOrigin);
        addAndMakeVisible (panel);
        setSize (YEV_ModulationPanel::pageWidth, 976);
    }

    void resized() override
    {
        pageOrigin.setBounds (-pageX, -pageY, 1, 1);
        panel.setBounds (getLocalBounds());
    }

    YEV_ThemeManager themeManager;
    juce::Component pageOrigin;
    YEV_ModulationPanel panel;
};

/** Each test starts with no modulation at all, MPE off, the default instance
    settings and an empty undo history, then shows a fresh page. */
class ModulationPageSuite : public ControlsOnScreen<ModulationPageStandIn>
{
protected:
    void SetUp() override
    {
        for (auto* parameter : parameters().getParameterList())
        {
            parameter->clearMatrixModulation();

            for (int slot = Modulation::ParameterAdapter::firstPadSlot; slot < Modulation::numSlots; ++slot)
                parameter->setModAmount (slot, 0.0f);

            parameter->updateModulatedState();
        }

        processor().getInstanceSettings().setDefaults();
        processor().getUserSettings().setProperty (StateIDs::mpe, false);

        ControlsOnScreen<ModulationPageStandIn>::SetUp();
        undoManager().clearUndoHistory();
    }

    YEV_ModulationPanel& panel() { return page->panel; }
    ModMatrixComponent& matrix() { return page->panel.getMatrix(); }
    static juce::ValueTree& instanceSettings() { return processor().getInstanceSettings().getTree(); }

    static ParameterBase& param (const juce::String& id)
    {
        auto* p = parameters().getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    /** What a click on a control of the instrument page does. */
    static void select (const juce::String& id)
    {
        instanceSettings().setProperty (StateIDs::selectedParamId, id, nullptr);
    }

    static void setMpe (bool mpe) { processor().getUserSettings().setProperty (StateIDs::mpe, mpe); }
};
} // namespace yev::test
