/*
 * Shares one processor harness across a test suite and brings it back to a known start before each
 * test. Resetting sets parameters through their host-facing call, waits until the state tree has
 * caught up, and only then clears the undo history. The free functions walk a component tree to
 * wire MIDI learn and theme, and HostWatch counts a parameter's gestures while it lives.
 */
#include "ControlsFixture.h"

#include "Waiting.h"
#include "editor/YEV_ThemeManager.h"
#include "gui/bv_ForEachChildOfType.h"
#include "gui/bv_MidiMappable_GUI_Base.h"
#include "modulation/YEV_XYPadMappings.h"

namespace yev::test
{
void ControlsSuite::SetUpTestSuite()
{
    harness = std::make_unique<ProcessorHarness>();
}

void ControlsSuite::TearDownTestSuite()
{
    harness.reset();
}

void ControlsSuite::SetUp()
{
    processor().getMidiCCManager().setLearning (false);
    oscMappings().removeAllChildren (nullptr);
    filterMappings().removeAllChildren (nullptr);

    // The cast reaches the framework's parameter list, since the product processor's own
    // getParameters returns its parameter set instead.
    for (auto* p : static_cast<juce::AudioProcessor&> (processor()).getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            ranged->setValueNotifyingHost (ranged->getDefaultValue());

    // The tree is filled later, through the undo manager. Clearing the history before that has
    // finished would let the reset itself turn up as transactions in the test.
    ASSERT_TRUE (waitForStateToFollowParameters());
    undoManager().clearUndoHistory();
}

PluginProcessor& ControlsSuite::processor() { return harness->processor(); }
juce::AudioProcessorValueTreeState& ControlsSuite::state() { return parameters().getValueTreeState(); }
plugin::Parameters& ControlsSuite::parameters() { return processor().getParameters(); }
juce::UndoManager& ControlsSuite::undoManager() { return parameters().getUndoManager(); }
juce::ValueTree& ControlsSuite::oscMappings() { return processor().getXYPadMappings().getOscMappings(); }
juce::ValueTree& ControlsSuite::filterMappings() { return processor().getXYPadMappings().getFilterMappings(); }

juce::RangedAudioParameter& ControlsSuite::parameter (const juce::String& id)
{
    auto* p = state().getParameter (id);
    jassert (p != nullptr);
    return *p;
}

void ControlsSuite::setFromHost (const juce::String& id, float normalised)
{
    parameter (id).setValueNotifyingHost (normalised);
}

juce::ValueTree ControlsSuite::addMapping (juce::ValueTree& padTree, const juce::String& id, int slot,
                                           std::optional<double> amount)
{
    juce::ValueTree mapping ("MAPPING");
    mapping.setProperty ("ParameterID", id, nullptr);
    mapping.setProperty ("ModSlotID", slot, nullptr);

    // Without an amount the property stays absent, which is not the same as an amount of 0.
    if (amount.has_value())
        mapping.setProperty ("ModAmount", *amount, nullptr);

    // Appended last, so a listener on the pad tree sees a complete mapping.
    padTree.appendChild (mapping, nullptr);
    return mapping;
}

bool ControlsSuite::waitForStateToFollowParameters()
{
    return runMessagesUntil (
        []
        {
            for (auto* p : static_cast<juce::AudioProcessor&> (processor()).getParameters())
            {
                auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);

                // Parameters without a range have no ID to look up in the tree.
                if (ranged == nullptr)
                    continue;

                // The tree stores values in the parameter's own units, so the normalised value is
                // converted before comparing: on a linear -24..24 range, 0.75 has to be stored as
                // 12. An ID with no child gives a void value, which counts as not yet followed.
                const auto stored = state().state.getChildWithProperty ("id", ranged->paramID).getProperty ("value");

                if (stored.isVoid()
                    || std::abs ((float) (double) stored - ranged->convertFrom0to1 (ranged->getValue())) > 1.0e-4f)
                    return false;
            }

            return true;
        });
}

int ControlsSuite::undoTransactions()
{
    // One description per transaction that can be undone; undone ones waiting for redo are not
    // counted.
    return undoManager().getUndoDescriptions().size();
}

//==============================================================================
HostWatch::HostWatch (juce::RangedAudioParameter& watched) : parameter (watched)
{
    // The counter is registered by address until the destructor, so the watched parameter must
    // outlive this object.
    parameter.addListener (&counter);
}

HostWatch::~HostWatch()
{
    parameter.removeListener (&counter);
}

juce::StringArray mappingsOf (const juce::ValueTree& padTree)
{
    juce::StringArray found;

    for (const auto& child : padTree)
        found.add (child["ParameterID"].toString() + "/" + child["ModSlotID"].toString());

    return found;
}

void connectMidiLearn (juce::Component& root, brenvo::MidiCCManager* manager)
{
    // The root itself is tried first, then the components below it.
    if (auto* own = dynamic_cast<brenvo::gui::MidiMappable_GUI_Base*> (&root))
        own->setMidiCCManager (manager);

    brenvo::gui::forEachChildOfType<brenvo::gui::MidiMappable_GUI_Base> (
        &root, [manager] (brenvo::gui::MidiMappable_GUI_Base* m) { m->setMidiCCManager (manager); });
}

void applyTheme (juce::Component& root, int theme)
{
    if (auto* own = dynamic_cast<YEV_ThemeManager::Listener*> (&root))
        own->themeChanged (theme);

    brenvo::gui::forEachChildOfType<YEV_ThemeManager::Listener> (
        &root, [theme] (YEV_ThemeManager::Listener* l) { l->themeChanged (theme); });
    root.repaint();
}
} // namespace yev::test
