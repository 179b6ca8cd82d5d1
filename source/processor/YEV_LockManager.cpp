#include "YEV_LockManager.h"

#include "StateIDs.h"
#include "parameters/ParameterIDLists.h"
#include "utilities/bv_ProcessorParameter.h"

namespace
{
const juce::Identifier isLockedProp { "isLocked" };
}

YEV_LockManager::YEV_LockManager (juce::AudioProcessorValueTreeState& state, juce::ValueTree instanceSettings,
                                  juce::ValueTree& arpeggiatorState)
    : valueTreeState (state),
      settings (std::move (instanceSettings)),
      arpState (arpeggiatorState)
{
    // The stored lock values take effect with the next property change (a
    // restored host state or the editor resending its settings).
    settings.addListener (this);
}

YEV_LockManager::~YEV_LockManager()
{
    settings.removeListener (this);
}

void YEV_LockManager::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    const bool value = (bool) tree.getProperty (property);

    if (property == StateIDs::arpLock)
        setArpLocked (value);
    else if (property == StateIDs::colourLock)
        setParametersLocked (ParameterIDLists::getColourIDs(), value);
    else if (property == StateIDs::timeLock)
        setParametersLocked (ParameterIDLists::getTimeIDs(), value);
    else if (property == StateIDs::spaceLock)
        setParametersLocked (ParameterIDLists::getSpaceIDs(), value);
}

void YEV_LockManager::setParametersLocked (const juce::StringArray& parameterIDs, bool shouldBeLocked)
{
    for (const auto& id : parameterIDs)
        if (auto* lockable = dynamic_cast<brenvo::ProcessorParameterBase*> (valueTreeState.getParameter (id)))
            lockable->setLocked (shouldBeLocked);
}

void YEV_LockManager::setArpLocked (bool shouldBeLocked)
{
    // "Arp Scale" stays free: it follows the patch even with the arpeggiator locked.
    setParametersLocked (ParameterIDLists::getArpIDs(), shouldBeLocked);

    // An absent flag already reads as unlocked; writing it anyway would make
    // a restored state differ from the one it was saved from.
    if ((bool) arpState.getProperty (isLockedProp, false) != shouldBeLocked)
        arpState.setProperty (isLockedProp, shouldBeLocked, nullptr);
}
