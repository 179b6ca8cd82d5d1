/*
 * Connects two sliders and a switch to the processor's settings, tuning and tempo objects, with a
 * path each way. A knob's move goes out through its onValueChange handler; a change from elsewhere
 * comes back through a listener callback and is set with dontSendNotification, so it does not run
 * that handler again. The constructor sets ranges and stored values before it assigns the
 * handlers.
 */
#include "editor/PluginFooter.h"

#include "processor/PluginProcessor.h"
#include "utilities/bv_ApproxEqual.h"

namespace plugin::components
{
namespace
{
    PluginProcessor& processorOf (juce::AudioProcessorValueTreeState& state)
    {
        // A reference cast has no null result: a processor of another type throws std::bad_cast.
        return dynamic_cast<PluginProcessor&> (state.processor);
    }
} // namespace

PluginFooter::PluginFooter (juce::AudioProcessorValueTreeState& state)
    : brenvo::gui::PluginFooterComponent (state, processorOf (state).isStandalone()),
      instanceSettings (processorOf (state).getInstanceSettings()),
      dawSyncHandler (processorOf (state).getDawSyncHandler()),
      timeInfo (processorOf (state).getTimeInfo()),
      globalTuning (processorOf (state).getGlobalTuning())
{
    instanceSettings.addListener (this);

    tuningSlider.setRange (minTuning, maxTuning, 1.0);
    // A single click with Alt held resets the knob too, not only a double-click.
    tuningSlider.setDoubleClickReturnValue (true, defaultTuning, juce::ModifierKeys::altModifier);
    tuningSlider.setTooltip ("Global Tuning (Hz)");
    // Shows the stored tuning at once; the editor's re-send of the settings
    // then confirms it. Opening the editor writes nothing.
    tuningSlider.setValue ((double) instanceSettings.getProperty (StateIDs::referenceToneTuning),
                           juce::dontSendNotification);
    tuningSlider.onValueChange = [this] { tuningKnobMoved(); };

    referenceToneButton.setToggleState ((bool) instanceSettings.getProperty (StateIDs::referenceToneState),
                                        juce::dontSendNotification);

    dawSyncHandler.addListener (this);

    tempoSlider.setRange (minTempo, maxTempo, 1.0);
    // (500 - 30) * 2 = 940 drag units for the full range.
    tempoSlider.setMouseDragSensitivity (tempoDragSensitivity);
    tempoSlider.setDoubleClickReturnValue (true, defaultTempo, juce::ModifierKeys::altModifier);
    tempoSlider.setTooltip ("Tempo");
    tempoSlider.setValue (cachedTempo.load(), juce::dontSendNotification);
    tempoSlider.onValueChange = [this] { tempoKnobMoved(); };
}

PluginFooter::~PluginFooter()
{
    instanceSettings.removeListener (this);
    dawSyncHandler.removeListener (this);
    // Comes last, as a tempo change that arrived before the removal can still have an update
    // queued.
    cancelPendingUpdate();
}

void PluginFooter::tuningKnobMoved()
{
    const auto frequency = (float) tuningSlider.getValue();
    instanceSettings.setProperty (StateIDs::referenceToneTuning, frequency);

    if (! brenvo::approximatelyEqual (frequency, globalTuning.getFrequency()))
        globalTuning.setFrequency (frequency);
}

void PluginFooter::tempoKnobMoved()
{
    const auto bpm = (float) tempoSlider.getValue();
    dawSyncHandler.setTempo ((double) bpm, juce::sendNotificationAsync);
    timeInfo.setBpm (bpm, juce::sendNotificationAsync);
}

void PluginFooter::setReferenceToneState (bool isOn)
{
    instanceSettings.setProperty (StateIDs::referenceToneState, isOn);
}

void PluginFooter::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    brenvo::gui::PluginFooterComponent::valueTreePropertyChanged (tree, property);

    // Trees compare by identity, not content, so a same-named property of a child or another tree
    // stops here.
    if (tree != instanceSettings.getTree())
        return;

    if (property == StateIDs::referenceToneState)
        referenceToneButton.setToggleState ((bool) tree.getProperty (property), juce::dontSendNotification);
    else if (property == StateIDs::referenceToneTuning)
        tuningSlider.setValue ((double) tree.getProperty (property), juce::dontSendNotification);
}

void PluginFooter::tempoChanged (double)
{
    // The argument goes unused: triggers merge, so tempos 120, 121 and 122 arriving before the
    // message thread runs give one handleAsyncUpdate, which reads the cache as it then stands.
    triggerAsyncUpdate();
}

void PluginFooter::handleAsyncUpdate()
{
    // The slider's range and step apply: 520 shows as 500, 120.4 as 120.
    tempoSlider.setValue (cachedTempo.load(), juce::dontSendNotification);
}
} // namespace plugin::components
